/*
 * Turns the count of openers into swings; a new swing first kills the pivot's running tweens, so
 * opening and closing never pull against each other.
 */
#include "park/doors.h"

#include "platform/tween.h"

namespace Scripts::Profiles::Doors {

using platform::Ease;
using platform::Tweens;

void CountedDoor::Open() {
  if (++openers_ == 1) Swing(true);
}

void CountedDoor::Close() {
  if (openers_ > 0) --openers_;
  if (openers_ == 0) Swing(false);
}

void DoorSystem::Awake() {
  // The closed scale must be read before Swing(false), which already scales the pivot towards it.
  if (doorPivot) startingScale = doorPivot->localScale();
  Swing(false);
}

void DoorSystem::Swing(bool open) {
  if (!doorPivot) return;
  Tweens::KillAll(*doorPivot);
  Tweens::Scale(*doorPivot, open ? openingScale : startingScale, delay).SetEase(Ease::Linear);
}

void PurpleCarDoor::Swing(bool open) {
  if (!doorPivot) return;
  Tweens::KillAll(*doorPivot);
  Tweens::LocalMove(*doorPivot, open ? openPos : closePos, openingDelay).SetEase(Ease::Linear);
}

}  // namespace Scripts::Profiles::Doors

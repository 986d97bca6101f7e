#include "park/doors.h"

#include "platform/tween.h"

namespace Scripts::Profiles::Doors {

using platform::Ease;
using platform::Tweens;

void DoorSystem::Awake() {
  if (doorPivot) startingScale = doorPivot->localScale();
  Close();
}

void DoorSystem::Open() {
  if (!doorPivot) return;
  Tweens::KillAll(*doorPivot);
  Tweens::Scale(*doorPivot, openingScale, delay).SetEase(Ease::Linear);
}

void DoorSystem::Close() {
  if (!doorPivot) return;
  Tweens::KillAll(*doorPivot);
  Tweens::Scale(*doorPivot, startingScale, delay).SetEase(Ease::Linear);
}

void PurpleCarDoor::Open() {
  if (!doorPivot) return;
  Tweens::KillAll(*doorPivot);
  Tweens::LocalMove(*doorPivot, openPos, openingDelay).SetEase(Ease::Linear);
}

void PurpleCarDoor::Close() {
  if (!doorPivot) return;
  Tweens::KillAll(*doorPivot);
  Tweens::LocalMove(*doorPivot, closePos, openingDelay).SetEase(Ease::Linear);
}

}  // namespace Scripts::Profiles::Doors

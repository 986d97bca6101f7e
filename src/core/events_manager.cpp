#include "core/events_manager.h"

#include "platform/time.h"

namespace Scripts::Managers {

namespace {
// Starts haptics and reserves the tween capacity (kTweenCapacity tweens, kSequenceCapacity sequences).
// MERGE: wire to the haptics and tween services once they land.
void InitialiseFeedbackServices(platform::World& /*world*/) {}
}  // namespace

void EventsManager::Awake() { world().time().targetFrameRate = kTargetFrameRate; }

void EventsManager::Start() {
  InitialiseFeedbackServices(world());  // MERGE: haptics init + tween capacity 3750/500
}

void EventsManager::ReloadTheScene() { ReplayBusEvent(); }

}  // namespace Scripts::Managers

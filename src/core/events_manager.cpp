/*
 * Sets the frame rate on creation, prepares haptics and tween capacity on first run, and answers a
 * reload request by raising the route replay event.
 */
#include "core/events_manager.h"

#include "platform/haptics.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace Scripts::Managers {

void EventsManager::Awake() { world().time().targetFrameRate = kTargetFrameRate; }

void EventsManager::Start() {
  platform::Haptics::Initialise();
  platform::Tweens::SetCapacity(kTweenCapacity, kSequenceCapacity);
}

void EventsManager::ReloadTheScene() { ReplayBusEvent(); }

}  // namespace Scripts::Managers

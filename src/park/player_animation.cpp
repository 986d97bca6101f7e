/*
 * Passes movement, serving and riding on to the character's animator. SetRideAnimations picks the
 * animation set and remembers the state in _curState; CheckForInTrigger relies on that memory to
 * restore the pose when the player leaves a spot. Without an animator the calls do nothing
 * visible, but the state is still tracked.
 */
#include "park/player_animation.h"

#include <stdexcept>

#include "core/events_manager.h"
#include "platform/animation.h"

namespace Scripts::Systems::Player {

using Managers::EventsManager;
using State = Scripts::PlayerState;

namespace {
const int kMoveBlend = platform::Animator::StringToHash("MoveBlend");
const int kServe = platform::Animator::StringToHash("Serve");
}  // namespace

void PlayerAnimation::OnEnable() {
  EventsManager::OnPlayerWave.Add(this, &PlayerAnimation::PlayServeAnim);
  EventsManager::OnPlayerTrigger.Add(this, &PlayerAnimation::CheckForInTrigger);
}

void PlayerAnimation::OnDisable() {
  EventsManager::OnPlayerWave.Remove(this, &PlayerAnimation::PlayServeAnim);
  EventsManager::OnPlayerTrigger.Remove(this, &PlayerAnimation::CheckForInTrigger);
}

void PlayerAnimation::PlayStrafeAnim(float value) {
  if (playerAnim) playerAnim->SetFloat(kMoveBlend, value);
}

void PlayerAnimation::SetIk(bool toEnable) {
  if (auto* ik = Ik()) ik->SetIk(toEnable);
}

void PlayerAnimation::SetRideAnimations(State state) {
  const std::string* set = nullptr;
  switch (state) {
    case State::ByFoot:
      set = &normalAnim;
      break;
    case State::RidingChopper:
      set = &chopperAnim;
      break;
    case State::RidingSkateboard:
      set = &boardAnim;
      break;
    case State::RidingOneWheelCycle:
      set = &cycleAnim;
      break;
    case State::RidingHoverboard:
      set = &hoverAnim;
      break;
    // Thrown before _curState changes, so an unknown state leaves the remembered one intact.
    default:
      throw std::out_of_range("PlayerAnimation: no such player state");
  }
  _curState = state;
  if (playerAnim) playerAnim->SetAnimationSet(*set);
}

void PlayerAnimation::PlayServeAnim() {
  if (playerAnim) playerAnim->SetTrigger(kServe);
}

void PlayerAnimation::CheckForInTrigger(bool isIn) {
  if (isIn) {
    SetIk(false);
    // Sets the walking set directly instead of calling SetRideAnimations(ByFoot), which would
    // overwrite _curState and lose the vehicle to return to on leaving.
    if (playerAnim) playerAnim->SetAnimationSet(normalAnim);
    return;
  }
  SetIk(_curState == State::RidingChopper);
  SetRideAnimations(_curState);
}

}  // namespace Scripts::Systems::Player

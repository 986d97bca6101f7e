/*
 * Drives the player from stick input through turning, moving, animation and ride wheels, once per
 * Update. Each state sets the base values speed and turnSpeed, while motion uses the working
 * copies _curSpeed and _curRotSpeed, which StopMovement zeroes and ResumeMovement refills. Three
 * separate things can hold the character still: zero working speeds, the _stop flag and a disabled
 * controller, and lifting one does not lift the others. Events from panels, rewards, upgrades and
 * service spots call the handlers that set or clear them.
 */
#include "park/player_movement.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/events_manager.h"
#include "core/game_state_handler.h"
#include "core/pref_keys.h"
#include "park/cash_stacking_system.h"
#include "park/park_data.h"
#include "park/player_animation.h"
#include "park/ride_enabler.h"
#include "platform/input.h"
#include "platform/motion.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace Scripts::Systems::Player {

using Managers::EventsManager;
using platform::PlayerPrefs;
using platform::Quat;
using platform::Vec3;

namespace {

// The rotation, x and z tweens of a serve share this length, so the completion of one stands for
// all three.
constexpr float kFaceSpotSeconds = 0.15f;
constexpr float kSlowStickLength = 0.4f;  // below this the walk blend is the slow one
constexpr float kSlowBlend = 0.3f;

const Scriptables::Data::PlayerSpeedData& SpeedsOf(const Scriptables::Data::PlayerSpeedData* data) {
  // Static because a reference is returned; a local default would be gone by the time the caller
  // reads it.
  static const Scriptables::Data::PlayerSpeedData kBuiltIn{};
  return data ? *data : kBuiltIn;
}

}  // namespace

// Every Add here needs its matching Remove in OnDisable, or the event would go on calling a
// component that is switched off.
void PlayerMovement::OnEnable() {
  EventsManager::OnPlayerWave.Add(this, &PlayerMovement::LookAtFront);
  EventsManager::OnStartNewAction.Add(this, &PlayerMovement::HideJoystick);
  EventsManager::OnReturnToNormal.Add(this, &PlayerMovement::ShowJoystick);
  EventsManager::OnChangeGameState.Add(this, &PlayerMovement::HideBasedOnState);
  EventsManager::OnReward.Add(this, &PlayerMovement::CheckForRewards);
  EventsManager::OnSwitchTheCamera.Add(this, &PlayerMovement::CheckForSwitching);
  EventsManager::OnBackToFoot.Add(this, &PlayerMovement::ResetTheState);
  EventsManager::OnUpgradeThePlayer.Add(this, &PlayerMovement::GiveTheSpeedUpgrade);
  EventsManager::OnCloseRewardPanel.Add(this, &PlayerMovement::ResetMovementAfterAd);
}

void PlayerMovement::OnDisable() {
  EventsManager::OnPlayerWave.Remove(this, &PlayerMovement::LookAtFront);
  EventsManager::OnStartNewAction.Remove(this, &PlayerMovement::HideJoystick);
  EventsManager::OnReturnToNormal.Remove(this, &PlayerMovement::ShowJoystick);
  EventsManager::OnChangeGameState.Remove(this, &PlayerMovement::HideBasedOnState);
  EventsManager::OnReward.Remove(this, &PlayerMovement::CheckForRewards);
  EventsManager::OnSwitchTheCamera.Remove(this, &PlayerMovement::CheckForSwitching);
  EventsManager::OnBackToFoot.Remove(this, &PlayerMovement::ResetTheState);
  EventsManager::OnUpgradeThePlayer.Remove(this, &PlayerMovement::GiveTheSpeedUpgrade);
  EventsManager::OnCloseRewardPanel.Remove(this, &PlayerMovement::ResetMovementAfterAd);
}

void PlayerMovement::Start() {
  int ride = PlayerPrefs::GetInt(PrefKeys::RideType, 0);
  // A missing key or a number outside 1 to 4 falls back to defaultStateOfPlayer, so the cast never
  // sees a stray stored value.
  curPlayerWalkingState = ride >= 1 && ride <= 4 ? static_cast<PlayerState>(ride) : defaultStateOfPlayer;
  SetValuesBasedOnState();
}

void PlayerMovement::SetValuesBasedOnState() {
  const PlayerState state = curPlayerWalkingState;
  if (playerAnimation) {
    playerAnimation->SetIk(state == PlayerState::RidingChopper);
    playerAnimation->SetRideAnimations(state);
  }
  // This has to run before GetCurrentRide below, which returns the model chosen here.
  if (rideEnabler) rideEnabler->EnableTheRide(state);
  if (cashStackingSystem) cashStackingSystem->SetPlayerState(state);

  const auto& data = SpeedsOf(playerSpeedData);
  switch (state) {
    case PlayerState::ByFoot:
      speed = StoredFootSpeed();
      turnSpeed = data.turnSpeedNormal;
      break;
    case PlayerState::RidingChopper:
      speed = data.moveSpeedChopper;
      turnSpeed = data.turnSpeedChopper;
      break;
    case PlayerState::RidingSkateboard:
    case PlayerState::RidingHoverboard:
      speed = data.moveSpeedBoard;
      turnSpeed = data.turnSpeedBoard;
      break;
    case PlayerState::RidingOneWheelCycle:
      speed = data.moveSpeedCycle;
      turnSpeed = data.turnSpeedCycle;
      break;
    default:
      throw std::out_of_range("PlayerMovement: no such player state");
  }

  _myCurRide = rideEnabler ? rideEnabler->GetCurrentRide() : nullptr;
  // The working speeds are refilled as well, so a change of state also ends the standstill left by
  // StopMovement.
  _curSpeed = speed;
  _curRotSpeed = turnSpeed;
}

// Upgrades only ever raise the walking speed from its configured value up to the cap; anything else stored
// (a negative, a NaN, infinity) would put the player through the walls.
float PlayerMovement::StoredFootSpeed() const {
  const float normal = SpeedsOf(playerSpeedData).moveSpeedNormal;
  // The upper bound is never below the lower one: 5 and a cap of 9 give 5 to 9, while a cap of 4
  // would give 5 to 5.
  return PlayerPrefs::GetFloat(PrefKeys::PlayerSpeed, normal, normal, std::max(normal, maxSpeedOnFoot),
                               platform::OutOfRange::Clamp);
}

void PlayerMovement::ChangeStateTo(PlayerState state) {
  curPlayerWalkingState = state;
  // Stored at once, so Start restores the same ride in the next session.
  PlayerPrefs::SetInt(PrefKeys::RideType, static_cast<int>(state));
  SetValuesBasedOnState();
}

void PlayerMovement::Update() {
  // Comes before the controller check because a running turn has the controller disabled; ending
  // it here lets the same frame already move.
  if (joystick && turning() && (joystick->Horizontal() != 0.0f || joystick->Vertical() != 0.0f)) EndTheTurn();
  if (_stop || !controller || !controller->enabled()) return;
  const float dt = platform::Time::deltaTime();

  // 1. Input and the move blend.
  if (joystick) {
    _input = Vec3(joystick->Horizontal(), 0.0f, joystick->Vertical());
    const float m = glm::length(_input);
    if (m > 0.0f) {
      // The blend has just two walking levels, although the speed follows the stick smoothly: a
      // length of 0.3 gives 0.3, and 0.4 already gives 1.
      _animVal = m < kSlowStickLength ? kSlowBlend : 1.0f;
      if (cashStackingSystem) cashStackingSystem->SetSmoothness(true);
    } else {
      _animVal = 0.0f;
      if (cashStackingSystem) cashStackingSystem->SetSmoothness(false);
    }
    // The clamp keeps a long frame from overshooting: at rate 8, a frame of 0.016 s covers 0.128
    // of the gap, and one of 0.125 s or more lands on the target.
    _animSpeed = glm::mix(_animSpeed, _animVal, std::clamp(animLerpSpeed * dt, 0.0f, 1.0f));
    if (playerAnimation) playerAnimation->PlayStrafeAnim(_animSpeed);
  }
  const float m = glm::length(_input);

  // 2. Look toward the stick (yaw only).
  platform::Node& self = node();
  // A centred stick keeps the last facing; without this test atan2(0, 0) would swing the character
  // back to yaw 0.
  if (m > 0.0f) {
    // With x first, the yaw is measured from +z: stick (0, 1) gives 0 degrees and (1, 0) gives 90.
    // At 720 deg/s a frame of 1/60 s turns at most 12 degrees.
    Quat look = glm::angleAxis(std::atan2(_input.x, _input.z), Vec3(0, 1, 0));
    self.SetRotation(platform::RotateTowards(self.rotation(), look, _curRotSpeed * dt));
  }

  // 3. Move along the facing, never sideways; the character stays on its local ground.
  controller->Move(self.forward() * (m * _curSpeed * dt));
  Vec3 p = self.localPosition();
  p.y = 0.0f;
  self.SetLocalPosition(p);

  // 4. The vehicle's wheels.
  if (_myCurRide) _myCurRide->Move(_input.x, _input, _curSpeed);
}

// Leaves the controller as it is; if that was disabled elsewhere, the character still waits for
// StopController(true).
void PlayerMovement::TurnOn() {
  ResumeMovement();
  _stop = false;
}

void PlayerMovement::TurnOff() {
  StopMovement();
  _stop = true;
}

void PlayerMovement::StopController(bool toEnable) {
  if (controller) controller->SetEnabled(toEnable);
}

bool PlayerMovement::IsMoving() const { return glm::length(_input) > 0.0f; }

// Leaves speed and turnSpeed alone so that ResumeMovement can restore them. Update keeps running,
// which is why the joystick's input is reset too: a deflection still held would play the walk on
// the spot.
void PlayerMovement::StopMovement() {
  _curSpeed = 0.0f;
  _curRotSpeed = 0.0f;
  _animVal = 0.0f;
  _animSpeed = 0.0f;
  if (playerAnimation) playerAnimation->PlayStrafeAnim(0.0f);
  _input = Vec3(0.0f);
  if (joystick) {
    joystick->Hide();
    joystick->ResetInput();
  }
}

void PlayerMovement::ResumeMovement() {
  if (joystick) joystick->Show();
  _curSpeed = speed;
  _curRotSpeed = turnSpeed;
}

void PlayerMovement::CheckForSwitching(bool takeover) {
  if (takeover) {
    StopMovement();
    return;
  }
  // Without the mode handler the mode is unknown: stay stopped rather than walk during the bus ride.
  auto* handler = Managers::GameStateHandler::Instance.get();
  if (handler && handler->curState == GameState::ParkState) ResumeMovement();
}

// The stop drops input held from before the panel, and the resume reloads the working speeds;
// _stop stays as it was.
void PlayerMovement::ResetMovementAfterAd(int /*amount*/) {
  StopMovement();
  ResumeMovement();
}

void PlayerMovement::HideJoystick(ActionType action) {
  StopController(false);
  // Needed beside the disabled controller: a serve's turn that finishes now enables the controller
  // again, and this flag still holds the player until ShowJoystick or TurnOn.
  _stop = true;
  if (joystick && (action == ActionType::BalloonFilling || action == ActionType::GiftOpening))
    joystick->Hide();
}

// Lifts both locks of HideJoystick, but not zero working speeds, which need ResumeMovement or a
// change of state.
void PlayerMovement::ShowJoystick() {
  StopController(false);
  StopController(true);
  if (joystick) joystick->Show();
  _stop = false;
}

// Changes only what is visible; walking itself is allowed or forbidden through TurnOn and TurnOff.
void PlayerMovement::HideBasedOnState(GameState state) {
  if (!joystick) return;
  if (state == GameState::ParkState)
    joystick->Show();
  else
    joystick->Hide();
}

void PlayerMovement::LookAtFront() {
  platform::Node* target = curTriggerTarget.get();
  if (!target || !isInATrigger) return;
  // Update returns while the controller is off, so it cannot fight the tweens over position and
  // rotation.
  StopController(false);
  platform::Node& self = node();
  const Vec3 at = target->position();
  for (platform::Tween& t : _turn) t.Kill();  // a serve during the last one's turn starts it over
  _turn[0] =
      platform::Tweens::Rotate(self, target->rotation(), kFaceSpotSeconds).SetEase(platform::Ease::Linear);
  _turn[1] = platform::Tweens::MoveX(self, at.x, kFaceSpotSeconds).SetEase(platform::Ease::Linear);
  _turn[2] = platform::Tweens::MoveZ(self, at.z, kFaceSpotSeconds)
                 .SetEase(platform::Ease::Linear)
                 .OnComplete([self = platform::Ref<PlayerMovement>(this)] {
                   // The component may be destroyed before the tween ends, hence the Ref and its
                   // test.
                   if (self) self->StopController(true);
                 });
}

void PlayerMovement::EndTheTurn() {
  // Without this guard a call outside a turn would enable a controller that HideJoystick or a
  // spot's drift has disabled.
  if (!turning()) return;
  for (platform::Tween& t : _turn) t.Kill();
  StopController(true);
}

void PlayerMovement::CheckForRewards(RewardedType type) {
  switch (type) {
    case RewardedType::Hoverboard:
      ChangeStateTo(PlayerState::RidingHoverboard);
      break;
    case RewardedType::Chopper:
      ChangeStateTo(PlayerState::RidingChopper);
      break;
    case RewardedType::Cycle:
      ChangeStateTo(PlayerState::RidingOneWheelCycle);
      break;
    case RewardedType::Skateboard:
      ChangeStateTo(PlayerState::RidingSkateboard);
      break;
    // Other rewards arrive through the same event and leave the ride alone.
    default:
      break;
  }
}

void PlayerMovement::ResetTheState() { ChangeStateTo(defaultStateOfPlayer); }

void PlayerMovement::GiveTheSpeedUpgrade(XpUpgradeType type) {
  if (type != XpUpgradeType::PlayerSpeed) return;
  if (curPlayerWalkingState == PlayerState::ByFoot) {
    // With 10 percent, 5 becomes 5.5 and then 6.05; 8.5 would become 9.35 and is cut to 9. Only
    // the base speed changes here, and _curSpeed takes it at the next ResumeMovement or change of
    // state.
    speed = std::min(speed + speed * speedIncrementPercent / 100.0f, maxSpeedOnFoot);
    PlayerPrefs::SetFloat(PrefKeys::PlayerSpeed, speed);
    return;
  }
  // Riding: the walking speed grows as it would on foot; the vehicle keeps its own speed.
  float foot = StoredFootSpeed();
  // The member speed holds the vehicle's value now, so the upgrade starts from the stored walking
  // speed instead.
  PlayerPrefs::SetFloat(PrefKeys::PlayerSpeed,
                        std::min(foot + foot * speedIncrementPercent / 100.0f, maxSpeedOnFoot));
}

}  // namespace Scripts::Systems::Player

// player_movement.h — the player's character in the park: joystick locomotion on foot or on a vehicle.
//
// Turns toward the stick and always moves along its facing; stops and resumes when panels, camera zooms
// and shop actions take over; faces a service spot when the player serves; applies the walking-speed
// upgrade. The game mode switches it through IEnabler (StateAdjuster).
//
// A speed upgrade taken while riding raises the stored walking speed ("PlayerSpeed", capped) and leaves the
// vehicle's speed alone; the walking speed applies when the player is back on foot.
#pragma once

#include "core/enums.h"
#include "core/interfaces.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace platform {
class CharacterController;
class Joystick;
}  // namespace platform

namespace Scripts::Scriptables::Data {
struct PlayerSpeedData;
}

namespace Scripts::Systems::Player {

class CashStackingSystem;
class PlayerAnimation;
class RideEnabler;

// A vehicle model that spins its wheels while ridden.
using IRideable = Scripts::Interfaces::IRideable;

class PlayerMovement : public platform::Component, public Scripts::Interfaces::IEnabler {
 public:
  using PlayerState = Scripts::PlayerState;  // shared in core/enums.h, so users need not include this file

  // Set by the content builder: references.
  const Scripts::Scriptables::Data::PlayerSpeedData* playerSpeedData = nullptr;  ///< none: built-in speeds
  platform::CharacterController* controller = nullptr;  ///< its enabled flag is also the "may move" switch
  RideEnabler* rideEnabler = nullptr;
  PlayerAnimation* playerAnimation = nullptr;
  platform::Joystick* joystick = nullptr;  ///< none: the character stays still
  CashStackingSystem* cashStackingSystem = nullptr;

  // Set by the content builder: values.
  PlayerState defaultStateOfPlayer = PlayerState::ByFoot;
  float speedIncrementPercent = 10.0f;  ///< [%, >= 0] added per speed upgrade
  float maxSpeedOnFoot = 9.0f;          ///< [units/s] cap of the upgraded walking speed
  float animLerpSpeed = 8.0f;           ///< [1/s] blend rate of the move animation

  // Run-time state read by others.
  PlayerState curPlayerWalkingState = PlayerState::ByFoot;
  float speed = 5.0f;                              ///< [units/s] base move speed of the current state
  float turnSpeed = 0.0f;                          ///< [deg/s] base turn speed of the current state
  platform::Ref<platform::Node> curTriggerTarget;  ///< set by the service spot the player stands on
  bool isInATrigger = false;

  // IEnabler (the game mode): resume and allow / stop and forbid.
  void TurnOn() override;
  void TurnOff() override;

  void StopController(bool toEnable);  ///< enable or disable the character controller
  bool IsMoving() const;               ///< the stick is deflected
  float currentSpeed() const { return _curSpeed; }
  float currentTurnSpeed() const { return _curRotSpeed; }
  float animSpeed() const { return _animSpeed; }  ///< the blended "MoveBlend" value
  float animTarget() const { return _animVal; }   ///< the target of the move blend: 0, 0.3 or 1
  bool stopped() const { return _stop; }
  platform::Vec3 input() const { return _input; }

  // Event handlers (subscribed while active).
  void LookAtFront();  ///< the serve's turn onto the spot, ended early by any input (EndTheTurn)
  // Stops the serve's turn where it is and gives the player back his controller: the stick, or anyone who
  // puts the player elsewhere, wins over the turn.
  void EndTheTurn();
  bool turning() const { return _turn[0].IsActive() || _turn[1].IsActive() || _turn[2].IsActive(); }
  void HideJoystick(ActionType action);
  void ShowJoystick();
  void HideBasedOnState(GameState state);
  void CheckForRewards(RewardedType type);
  void CheckForSwitching(bool takeover);
  void ResetTheState();
  void GiveTheSpeedUpgrade(XpUpgradeType type);
  void ResetMovementAfterAd(int amount);

  void StopMovement();
  void ResumeMovement();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  float StoredFootSpeed() const;  ///< "PlayerSpeed", checked against moveSpeedNormal..maxSpeedOnFoot
  void SetValuesBasedOnState();
  void ChangeStateTo(PlayerState state);  ///< store "RideType" and apply

  float _curSpeed = 0.0f;
  float _curRotSpeed = 0.0f;
  platform::Vec3 _input{0.0f};
  bool _stop = false;
  float _animVal = 0.0f;
  float _animSpeed = 0.0f;
  platform::Ref<IRideable> _myCurRide;
  platform::Tween _turn[3];  ///< the serve's turn: rotation, x, z
};

}  // namespace Scripts::Systems::Player

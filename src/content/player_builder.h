// player_builder.h — the player and everything the game hangs on him, built once for the park and for the
// tests' small parks.
//
//   content::PlayerRigConfig config{.speeds = &speeds, .stackData = &stack, .offsets = &offsets, ...};
//   content::PlayerRig rig = content::BuildPlayerRig(world, &parkRoot, config);
//
// Layout: "StackPivot" (the tower's notes, in world space) and "Player" (tag "Player") under `parent`. The
// player carries the CharacterController (his contact volume), PlayerMovement, PlayerAnimation, the
// Animator, RideEnabler, PlayerCollisionDetection and a StateAdjuster; the four vehicle models (hidden);
// "Stack" with the CashStackingSystem and its own StateAdjuster; "PickUp" with the pick-up capsule and
// CollisionForCash, so cash piles only ever meet that capsule and unlock spots only the controller; and
// "OwnPile", his own unsaved pile. With a figure the tower's attachment points are the figure's parts;
// without one they are bare nodes at fixed places (the tests' player has no look).
//
// Everything is built under an inactive player node and switched on at the end, so every component wakes
// with its fields set. The records are not copied: they must outlive the player.
#pragma once

#include <string>

#include "content/park_def.h"
#include "content/tuning.h"
#include "core/enums.h"
#include "platform/scene.h"

namespace platform {
class Animator;
class CharacterController;
class Collider;
class Joystick;
}  // namespace platform

namespace Scripts::Scriptables {
class Utility;
}
namespace Scripts::Scriptables::Data {
struct CashOffsetData;
struct PlayerSpeedData;
class PlayerStackData;
struct RewardData;
}  // namespace Scripts::Scriptables::Data
namespace Scripts::Systems {
class CashGenerationSystem;
}
namespace Scripts::Systems::Player {
class CashStackingSystem;
class CollisionForCash;
class PlayerAnimation;
class PlayerCollisionDetection;
class PlayerMovement;
class RideEnabler;
}  // namespace Scripts::Systems::Player
namespace Scripts::Systems::Player::PlayerRides {
class BoardRide;
class ChopperRide;
class CycleRide;
}  // namespace Scripts::Systems::Player::PlayerRides

namespace content {

struct PlayerRigConfig {
  const Scripts::Scriptables::Data::PlayerSpeedData* speeds = nullptr;  ///< none: built-in speeds
  const Scripts::Scriptables::Data::PlayerStackData* stackData = nullptr;
  const Scripts::Scriptables::Data::CashOffsetData* offsets = nullptr;
  const Scripts::Scriptables::Data::RewardData* rewards = nullptr;
  const Scripts::Scriptables::Utility* utility =
      nullptr;                        ///< spawn catalogue of restored notes; none: cashPrefab
  const FigureDef* figure = nullptr;  ///< none: no look, bare attachment points
  std::string figureFile;             ///< names the content file in a missing-part error
  platform::Joystick* joystick = nullptr;
  PlayerDef player;         ///< place, facing and movement tunables (its figure name is not read)
  PlayerStackTuning stack;  ///< the tower and the pick-up capsule
  Scripts::PlayerState defaultState = Scripts::PlayerState::ByFoot;
  int ownPileId = 0;  ///< prefsId of his own pile (never saved)
  std::string cashPrefab = "CashNote";
  bool stateAdjusters = true;  ///< the player and the tower switch off outside the park mode
};

// The player and his parts, as built.
struct PlayerRig {
  platform::Node* root = nullptr;
  platform::CharacterController* controller = nullptr;
  Scripts::Systems::Player::PlayerMovement* movement = nullptr;
  Scripts::Systems::Player::PlayerAnimation* animation = nullptr;
  platform::Animator* animator = nullptr;
  Scripts::Systems::Player::RideEnabler* rides = nullptr;
  Scripts::Systems::Player::PlayerRides::ChopperRide* chopper = nullptr;
  Scripts::Systems::Player::PlayerRides::BoardRide* skateboard = nullptr;
  Scripts::Systems::Player::PlayerRides::CycleRide* cycle = nullptr;
  Scripts::Systems::Player::PlayerRides::BoardRide* hoverboard = nullptr;
  platform::Node* walkingVfx = nullptr;
  Scripts::Systems::Player::PlayerCollisionDetection* contact = nullptr;
  Scripts::Systems::Player::CashStackingSystem* stack = nullptr;
  Scripts::Systems::Player::CollisionForCash* pickUp = nullptr;
  platform::Collider* pickUpVolume = nullptr;
  Scripts::Systems::CashGenerationSystem* ownPile = nullptr;
  platform::Joystick* joystick = nullptr;
  platform::Node* stackingPos = nullptr;
  platform::Node* stackingPivot = nullptr;
  platform::Node* spawnPos = nullptr;
  platform::Node* backPack = nullptr;
  platform::Node* backpackMoney = nullptr;
};

// `parent` null: at the world's root. A figure without a needed part throws ContentError.
PlayerRig BuildPlayerRig(platform::World& world, platform::Node* parent, const PlayerRigConfig& config);

}  // namespace content

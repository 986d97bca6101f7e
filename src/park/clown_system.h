// clown_system.h — the clown: a path-finding agent who wanders the park, drops notes into a pile of his
// own while he idles, and runs to the player when the pile is full so that the player's pick-up volume
// meets it, then strolls off again.
//
// Who calls it: the hub (ChangedState: he acts only in the park mode, and freezes where he is in the
// other; below levelToShowAfter he is not about at all, so the first routes' economy is the player's own),
// the content builders, the simulator's dump.
//
// The states, every frame after the updates while enableSystem is set:
//   Idle               "MoveBlend" 0; a note and a unit into the pile every cashGenerationDelay seconds
//                      while it holds no more than cashLimit notes; after randomMovementDelay a stroll to a
//                      random point of parkAccessingArea; with cashLimit notes or more, off to the player
//   MovingToRandomPos  "MoveBlend" 0.5; within accuracy of the point: Idle
//   MovingToPlayer     "MoveBlend" 1 at runningSpeed toward the player; within 1 unit: a new stroll
// The pile is an ordinary pile (saved, picked up by contact), so a full pile after a restart sends him to
// the player at once.
#pragma once

#include "core/enums.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace platform {
class Animator;
class NavAgent;
class NavDestination;
}  // namespace platform

namespace Scripts::Systems {

class CashGenerationSystem;

class ClownSystem : public platform::Component {
 public:
  enum class ClownStates : int { Idle = 0, MovingToRandomPos = 1, MovingToPlayer = 2 };
  static constexpr float kTimerThreshold = 0.1f;  ///< [s] a countdown below this has finished
  static constexpr float kPlayerReach = 1.0f;     ///< [units] close enough to the player

  // Set by the content builder.
  ClownStates curClownState = ClownStates::Idle;
  platform::Animator* animator = nullptr;
  platform::NavDestination* destinationSetter = nullptr;
  platform::Node* playerTarget = nullptr;
  platform::NavAgent* agent = nullptr;
  CashGenerationSystem* cashGenerationSystem = nullptr;
  int cashLimit = 10;                  ///< [notes, >= 1] a pile this full sends him to the player
  float normalSpeed = 2.0f;            ///< [m/s, > 0]
  float runningSpeed = 5.0f;           ///< [m/s, > 0]
  float accuracy = 0.8f;               ///< [m, > 0] arrival at a stroll's point
  float cashGenerationDelay = 2.0f;    ///< [s, > 0] between two notes
  float randomMovementDelay = 8.0f;    ///< [s, > 0] idling between two strolls
  platform::Bounds parkAccessingArea;  ///< the strolls' points lie in this box (height ignored)
  int levelToShowAfter = 1;            ///< [route number] he is about from this level ("CurLevelCount") on
  platform::Node* body = nullptr;      ///< his figure, shown only from that level

  bool enableSystem = false;  ///< he acts only while set (the park mode)

  void ChangedState(GameState state);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void EnableAi(bool on);
  void GoTo(platform::Node* follow, platform::Vec3 point);
  void StrollToRandomPoint();
  void IdleStep(float dt);
  void StrollStep();
  void ChaseStep();
  int NotesInPile() const;

  platform::Vec3 _target{0.0f};
  float _curCashTimer = 0.0f;
  float _curPosTimer = 0.0f;
};

const char* ClownStateName(ClownSystem::ClownStates state);

}  // namespace Scripts::Systems

/*
 * Runs a clown who drops cash while standing, strolls between random points and runs to the player
 * once his pile shows enough notes. LateUpdate performs one step of the current state per frame:
 * idling leads to a stroll or a chase, a stroll ends in idling, and a chase ends in a new stroll.
 * ChangedState switches the whole cycle on and off without resetting the state, so an interrupted
 * walk can go on later.
 */
#include "park/clown_system.h"

#include <glm/geometric.hpp>

#include "core/events_manager.h"
#include "core/point_generator.h"
#include "core/pref_keys.h"
#include "park/cash_generation_system.h"
#include "platform/animation.h"
#include "platform/nav.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace Scripts::Systems {

using Scripts::Managers::EventsManager;

namespace {

const int kMoveBlend = platform::Animator::StringToHash("MoveBlend");

// Distance on the ground: the agent's height on the mesh does not count.
float GroundDistance(platform::Vec3 a, platform::Vec3 b) {
  return glm::length(platform::Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

const char* ClownStateName(ClownSystem::ClownStates state) {
  switch (state) {
    case ClownSystem::ClownStates::Idle:
      return "Idle";
    case ClownSystem::ClownStates::MovingToRandomPos:
      return "MovingToRandomPos";
    case ClownSystem::ClownStates::MovingToPlayer:
      return "MovingToPlayer";
  }
  return "";
}

void ClownSystem::Awake() {
  // Both timers start full, so the first note and the first stroll each wait a whole delay.
  _curCashTimer = cashGenerationDelay;
  _curPosTimer = randomMovementDelay;
  EnableAi(false);
  if (agent) agent->SetMaxSpeed(normalSpeed);
  // Nothing runs until a game state event reaches ChangedState.
  enableSystem = false;
}

void ClownSystem::OnEnable() { EventsManager::OnChangeGameState.Add(this, &ClownSystem::ChangedState); }
void ClownSystem::OnDisable() { EventsManager::OnChangeGameState.Remove(this, &ClownSystem::ChangedState); }

void ClownSystem::ChangedState(GameState state) {
  const bool about = platform::PlayerPrefs::GetInt(PrefKeys::CurLevelCount, 1) >= levelToShowAfter;
  // The body depends on the level alone, so he stays visible, though frozen, outside the park
  // state.
  if (body) body->SetActive(about);
  enableSystem = about && state == GameState::ParkState;
  // Frozen in the other mode: he stands where he is until the park comes back.
  if (!enableSystem) {
    // An idle clown is left with his agent off; only one who was walking gets it back.
    EnableAi(false);
  } else if (curClownState != ClownStates::Idle) {
    EnableAi(true);
  }
}

void ClownSystem::EnableAi(bool on) {
  if (!agent) return;
  agent->SetEnabled(on);
  agent->SetStopped(!on);
}

// Counts the notes shown, not the units the pile holds.
int ClownSystem::NotesInPile() const {
  return cashGenerationSystem ? static_cast<int>(cashGenerationSystem->cashMade.size()) : 0;
}

// The destination goes through the setter, which the navigation follows every frame (a point given to the
// agent alone would be taken back to the setter's).
void ClownSystem::GoTo(platform::Node* follow, platform::Vec3 point) {
  if (destinationSetter) {
    destinationSetter->target = follow;
    destinationSetter->point = point;
  }
  if (agent) agent->SetDestination(follow ? follow->position() : point);
}

void ClownSystem::StrollToRandomPoint() {
  // Kept in _target because StrollStep measures arrival against it and sends it again each frame.
  _target = Scripts::Helpers::PointGenerator::RandomPointInBounds(parkAccessingArea);
  GoTo(nullptr, _target);
  if (agent) agent->SetMaxSpeed(normalSpeed);
  curClownState = ClownStates::MovingToRandomPos;
}

void ClownSystem::IdleStep(float dt) {
  if (animator) animator->SetFloat(kMoveBlend, 0.0f);
  if (cashGenerationSystem && NotesInPile() <= cashLimit) {
    // The timer counts down by frame time; once below the threshold it is refilled and one unit is
    // dropped at his feet.
    if (_curCashTimer < kTimerThreshold) {
      _curCashTimer = cashGenerationDelay;
      cashGenerationSystem->AddCash(1, node());
    } else {
      _curCashTimer -= dt;
    }
  }
  if (_curPosTimer >= kTimerThreshold) {
    _curPosTimer -= dt;
  } else {
    _curPosTimer = randomMovementDelay;
    EnableAi(true);
    StrollToRandomPoint();
  }
  // Tested last, so a full pile wins over a stroll begun just above: the speed and state set here
  // replace the stroll's. With a limit of 10, the tenth note shown sends him to the player.
  if (NotesInPile() >= cashLimit) {
    _curCashTimer = cashGenerationDelay;
    if (agent) agent->SetMaxSpeed(runningSpeed);
    EnableAi(true);
    curClownState = ClownStates::MovingToPlayer;
  }
}

void ClownSystem::StrollStep() {
  if (animator) animator->SetFloat(kMoveBlend, 0.5f);
  EnableAi(true);
  // A point he cannot reach (inside a kiosk, past a wall) ends the stroll where his path ends, or he
  // would walk on the spot for ever.
  const bool blocked = agent && agent->hasDestination() && !agent->pathPending() && agent->pathPartial() &&
                       GroundDistance(node().position(), agent->pathEnd()) < accuracy;
  if (blocked || GroundDistance(node().position(), _target) < accuracy) {
    EnableAi(false);
    if (agent) agent->SetMaxSpeed(normalSpeed);
    curClownState = ClownStates::Idle;
    return;
  }
  GoTo(nullptr, _target);
}

void ClownSystem::ChaseStep() {
  // Without a player target the chase ends at once and becomes a stroll. If the pile is still full
  // when he next idles, IdleStep sends him after the player again.
  if (playerTarget && GroundDistance(node().position(), playerTarget->position()) >= kPlayerReach) {
    if (animator) animator->SetFloat(kMoveBlend, 1.0f);
    GoTo(playerTarget, playerTarget->position());
    return;
  }
  if (agent) agent->SetMaxSpeed(normalSpeed);
  StrollToRandomPoint();
}

void ClownSystem::LateUpdate() {
  if (!enableSystem) return;
  switch (curClownState) {
    case ClownStates::Idle:
      IdleStep(platform::Time::deltaTime());
      break;
    case ClownStates::MovingToRandomPos:
      StrollStep();
      break;
    case ClownStates::MovingToPlayer:
      ChaseStep();
      break;
  }
}

}  // namespace Scripts::Systems

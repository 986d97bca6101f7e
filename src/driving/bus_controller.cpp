/*
 * Drives the bus along its spline route while the player holds the primary input, and moves it
 * between route start, checkpoints and wrecks. Hub events bound while the component is enabled
 * call the handlers, and Update turns the held input into follower speed. Two switches gate
 * motion: _takeInput lets Update run, and the follower's own follow flag lets it advance.
 * _previousSplinePos carries the return point from the last start or checkpoint to the reset after
 * a wreck.
 */
#include "driving/bus_controller.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "core/events_manager.h"
#include "driving/bus_system.h"
#include "driving/levels.h"
#include "platform/input.h"
#include "platform/invoke.h"
#include "platform/log.h"
#include "platform/time.h"

namespace Scripts::Systems::Bus {

using Managers::EventsManager;

void BusController::Awake() {
  _myBus = node().GetComponent<BusSystem>();
  if (!follower) follower = node().GetComponent<platform::SplineFollower>();
  _takeInput = false;
  _previousSplinePos = startDistance;
}

// The cast picks the PutToStart overload without arguments; OnDisable must name the same one for
// its Remove to match. The closing StopTheBus leaves the bus still until a start or reset sets it
// going.
void BusController::OnEnable() {
  EventsManager::OnChangeGameState.Add(this, &BusController::StartTakingInput);
  EventsManager::OnBusReachedEnd.Add(this, &BusController::StopTheBus);
  EventsManager::OnPassedABusPoint.Add(this, &BusController::SavePreviousPoint);
  EventsManager::OnResetBusAfterDeath.Add(this, &BusController::LoadPreviousPos);
  EventsManager::OnTakeDamage.Add(this, &BusController::CheckForDamage);
  EventsManager::OnReplayBus.Add(this, static_cast<void (BusController::*)()>(&BusController::PutToStart));
  StopTheBus();
}

void BusController::OnDisable() {
  EventsManager::OnChangeGameState.Remove(this, &BusController::StartTakingInput);
  EventsManager::OnBusReachedEnd.Remove(this, &BusController::StopTheBus);
  EventsManager::OnPassedABusPoint.Remove(this, &BusController::SavePreviousPoint);
  EventsManager::OnResetBusAfterDeath.Remove(this, &BusController::LoadPreviousPos);
  EventsManager::OnTakeDamage.Remove(this, &BusController::CheckForDamage);
  EventsManager::OnReplayBus.Remove(this, static_cast<void (BusController::*)()>(&BusController::PutToStart));
  StopTheBus();
}

// Null without a BusSystem on the node, so callers test the result.
platform::Collider* BusController::OwnVolume() const { return _myBus ? _myBus->myCollider() : nullptr; }

void BusController::StopTheBus() {
  _move = false;
  _takeInput = false;
  if (follower) follower->follow = false;
}

void BusController::Update() {
  if (!_takeInput || !follower) return;
  const auto& input = platform::Input::Get();
  _move = input.primaryHeld() && !input.IsPrimaryOverUI();
  // Hands over the speed blended in the previous frame; this frame's blend takes effect on the
  // next.
  follower->followSpeed = _curMoveSpeed;
  // The clamp keeps a long frame from overshooting the target. With acceleration 2 and a 0.1 s
  // frame, t is 0.2, so a moveSpeed of 10 gives 2, then 3.6.
  const float t = std::clamp(acceleration * platform::Time::deltaTime(), 0.0f, 1.0f);
  if (_move)
    _curMoveSpeed = glm::mix(_curMoveSpeed, moveSpeed, t);
  else if (_curMoveSpeed > kResidualSpeed)
    _curMoveSpeed = glm::mix(_curMoveSpeed, 0.0f, t);
}

void BusController::PutToStart(GameState /*state*/) {
  _move = false;
  _takeInput = false;
  ShowAtTheStart();
  platform::StartRoutine(*this, PutToStartRoutine());
}

void BusController::ShowAtTheStart() {
  platform::SplineRoute* route = areaAdjuster ? areaAdjuster->GetActiveSpline() : nullptr;
  if (follower) follower->SetRoute(route);
  if (route && tailWagon)
    if (auto* p = tailWagon->positioner()) p->SetRoute(route);
  // Placed now, not only after the wait: SetRoute alone shows the bus at the route's distance 0.
  if (route) PlaceAtTheStart();
}

platform::Routine BusController::PutToStartRoutine() {
  co_await platform::Wait(kStartDelay);
  if (follower) follower->RebuildImmediate();
  PlaceAtTheStart();
  _takeInput = true;
  if (follower) follower->follow = true;
  platform::Log::Line("Bus Put To The Start On Spline!");
}

void BusController::PutToStart() { PlaceAtTheStart(); }

// A new route or a reload starts from the level's start, which is also the point a wreck comes back to
// until the next checkpoint: a checkpoint of the last route (or distance 0) would skip or repeat its stops.
void BusController::PlaceAtTheStart() {
  if (!follower) return;
  follower->SetDistance(areaAdjuster ? areaAdjuster->GetStartingDistance() : 0.0f);
  _previousSplinePos = follower->fraction();
}

void BusController::StartTakingInput(GameState state) {
  // Only input is switched on here; follow is set by PutToStartRoutine or the delayed step of
  // LoadPreviousPos.
  if (state == GameState::DrivingState) {
    _takeInput = true;
    return;
  }
  if (follower) {
    follower->followSpeed = 0.0f;
    follower->follow = false;
  }
  _takeInput = false;
}

void BusController::SavePreviousPoint() {
  if (follower) _previousSplinePos = follower->fraction();
}

void BusController::LoadPreviousPos() {
  // Moves the bus before its volume is enabled, so the volume does not come back at the wreck.
  if (follower) follower->SetFraction(_previousSplinePos);
  if (auto* v = OwnVolume()) v->SetEnabled(true);
  platform::DelayedCalls::After(*this, kResumeDelay, [this] {
    _takeInput = true;
    if (follower) follower->follow = true;
  });
}

void BusController::CheckForDamage(ObstacleType type) {
  // Other obstacle types leave the drive untouched. A whole wreck keeps volume and follower off
  // until LoadPreviousPos restores them.
  if (type != ObstacleType::WholeDamage) return;
  _takeInput = false;
  if (auto* v = OwnVolume()) v->SetEnabled(false);
  if (follower) follower->follow = false;
}

}  // namespace Scripts::Systems::Bus

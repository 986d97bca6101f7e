/*
 * Runs one visitor's current state each frame and passes the calls of booths and rides on to its
 * CustomerRequirement, which holds the data the states work on. A change of state leaves the old
 * one before entering the new one. EnsureCreated has to find the requirement first, since most of
 * the forwarding methods use it unchecked.
 */
#include "visitors/customer_state_manager.h"

#include "platform/time.h"
#include "visitors/customer_requirement.h"
#include "visitors/item_positioner.h"

namespace Scripts::Systems::Customers {

void CustomerStateManager::Awake() { EnsureCreated(); }

// Made with the person, even while its visitor part is off (a bus passenger): it waits outside until then.
void CustomerStateManager::EnsureCreated() {
  // Makes repeated calls harmless. If the requirement is not found, no state is set, and
  // LateUpdate tries again on the next frame.
  if (_requirement) return;
  _requirement = node().GetComponent<CustomerRequirement>();
  if (!_requirement) return;
  SwitchToNewState(WaitingOutsideState);
  _curTimer = waitingTimeThreshold;
}

void CustomerStateManager::SwitchToNewState(Scripts::Interfaces::IState& newState) {
  // Asking for the current state does nothing: it is neither left nor entered again.
  if (_curState == &newState) return;
  if (_curState) _curState->ExitState(*this);
  // Stored before EnterState, so a state that switches onward while being entered is itself left
  // properly.
  _curState = &newState;
  newState.EnterState(*this);
}

// Enters the state afresh even when the visitor is already moving up, so a second call heads for
// the new target; SwitchToNewState would ignore it. The old state is left before the target
// changes.
void CustomerStateManager::MoveAheadInTheLine(platform::Node& newTarget) {
  if (_curState) _curState->ExitState(*this);
  _requirement->curTarget = &newTarget;
  _curState = &_movingAheadInLine;
  _movingAheadInLine.EnterState(*this);
}

void CustomerStateManager::AllowToEnterThePark() {
  // Restarts EnteringPark even if it is already current, unlike SwitchToNewState.
  if (_curState) _curState->ExitState(*this);
  _curState = &EnteringPark;
  EnteringPark.EnterState(*this);
}

void CustomerStateManager::AddRides() { _requirement->AddRides(); }

bool CustomerStateManager::IsVip() const { return _requirement && _requirement->isVip; }

void CustomerStateManager::SetCurSwingToRide(Scripts::Systems::IRide* ride) {
  _requirement->curSwingToRide = ride;
}

bool CustomerStateManager::PopulateWithRidingData(platform::Node* movingPos, platform::Node* ridingPos,
                                                  platform::Node* exitPos) {
  // All three are stored even if some are null; the result is true only when none is missing.
  _requirement->curTarget = movingPos;
  _requirement->ridingTarget = ridingPos;
  _requirement->rideExitTarget = exitPos;
  return movingPos && ridingPos && exitPos;
}

void CustomerStateManager::PlaceTheItem(ItemType itemType, platform::Node& itemToPlace) {
  if (auto* hands = node().GetComponent<ItemPositioner>()) hands->PlaceTheItem(itemType, itemToPlace);
}

void CustomerStateManager::LeaveTheShop(ItemType bought) {
  // A purchase uses up one wish. With two wishes and index 1, the index becomes 2 and CheckForExit
  // announces the departure, yet the visitor still passes through EnteringPark next.
  ++_requirement->curRideIndex;
  _requirement->CheckForExit();
  if (bought == ItemType::Balloon) _requirement->PlayPickAnimation();
  if (bought == ItemType::Bottle) _requirement->PlayDrinkAnim();
  SwitchToNewState(EnteringPark);
}

bool CustomerStateManager::IsWaitingIdle() const {
  return _curState == &LookingForRide || _curState == &EnteringPark;
}

void CustomerStateManager::DestroyObject() { world().Destroy(node()); }

const char* CustomerStateManager::CurrentStateName() const {
  const Scripts::Interfaces::IState* s = _curState;
  if (s == &LookingForRide) return "LookingForRide";
  if (s == &WaitingOutsideState) return "WaitingOutsidePark";
  if (s == &WaitingInLineState) return "WaitingInLine";
  if (s == &EnteringPark) return "EnteringPark";
  if (s == &ExitingPark) return "ExitingPark";
  if (s == &TakingARide) return "TakingARide";
  if (s == &TookRide) return "TookRide";
  if (s == &WanderingThePark) return "WanderingThePark";
  if (s == &MovingToTarget) return "MovingToTarget";
  if (s == &_movingAheadInLine) return "MovingAheadInLine";
  if (s == &EnteringTheRide) return "EnteringTheRide";
  if (s == &MovingToRide) return "MovingToRide";
  return "";
}

void CustomerStateManager::LateUpdate() {
  if (!_curState) EnsureCreated();
  if (!_curState) return;
  _curState->UpdateState(*this);
  // Tested after the update, which may have switched states. Any other state refills the timer, so
  // each search starts with the full wait.
  if (_curState == &LookingForRide) {
    // Tested before subtracting: with a 6 s wait and frames of 0.5 s, twelve frames bring the
    // timer to 0 and the thirteenth shows the anger and refills it.
    if (_curTimer < kTimerThreshold) {
      _curTimer = waitingTimeThreshold;
      _requirement->ReactOnLateServing();
    } else {
      _curTimer -= platform::Time::deltaTime();
    }
  } else {
    _curTimer = waitingTimeThreshold;
  }
}

}  // namespace Scripts::Systems::Customers

/*
 * Moves a visitor from the entry line through the park to its rides and finally out, each state
 * deciding when the next one takes over. The states keep their progress in the shared
 * CustomerRequirement, where one state leaves the target, timer or flag that the next one reads. A
 * state that finds a place writes curTarget and orders the walk before it switches. A finished
 * ride leads back to EnteringPark until the requirement reports the visitor done.
 */
#include "visitors/customer_states.h"

#include "core/events_manager.h"
#include "core/presentation_links.h"
#include "core/ride_links.h"
#include "platform/random.h"
#include "platform/time.h"
#include "visitors/customer_requirement.h"
#include "visitors/customer_state_manager.h"
#include "visitors/rides_manager.h"

namespace Scripts::Systems::Customers::States {

using Scripts::Managers::EventsManager;
using Scripts::Managers::RidesManager;

namespace {
constexpr float kThreshold = CustomerStateManager::kTimerThreshold;
// Fetched at each use and possibly null, so callers test it before asking for a place.
RidesManager* Rides() { return RidesManager::Instance; }
}  // namespace

// Has to run first in each state's entry: the updates and exits reach the visitor through _req
// alone.
void StateBase::EnterState(CustomerStateManager& manager) { _req = &manager.GetRequirement(); }

// WaitingOutsidePark ------------------------------------------------------------------------------------

void WaitingOutsidePark::EnterState(CustomerStateManager& m) {
  StateBase::EnterState(m);
  _req->EnableTheAgent(false);
}

void WaitingOutsidePark::UpdateState(CustomerStateManager& m) {
  RidesManager* rides = Rides();
  if (!rides) return;
  platform::Node* point = rides->CheckForEntryPointInThePark(m);
  // No place yet: the visitor stays outside and asks again on the next update.
  if (!point) return;
  // MovingToTarget's entry only turns the agent on, so the target and the walk must be set here,
  // before the switch.
  _req->curTarget = point;
  _req->MoveTheTargetTo();
  m.SwitchToNewState(m.MovingToTarget);
}

void WaitingOutsidePark::ExitState(CustomerStateManager&) { _req->EnableTheAgent(true); }

// MovingToTarget ----------------------------------------------------------------------------------------

void MovingToTarget::EnterState(CustomerStateManager& m) {
  StateBase::EnterState(m);
  _req->EnableTheAgent(true);
}

void MovingToTarget::UpdateState(CustomerStateManager& m) {
  if (!_req->CheckForDistance()) {
    // Repeated on each update until arrival, so the agent comes back on even if it was turned off
    // during the walk.
    _req->EnableTheAgent(true);
    return;
  }
  _req->FaceTheLine();
  m.SwitchToNewState(m.WaitingInLineState);
}

void MovingToTarget::ExitState(CustomerStateManager&) { _req->EnableTheAgent(false); }

// WaitingInLine -----------------------------------------------------------------------------------------

void WaitingInLine::EnterState(CustomerStateManager& m) {
  StateBase::EnterState(m);
  _req->EnableTheAgent(false);
}

// Waiting polls nothing; the visitor leaves through calls on the manager such as
// AllowToEnterThePark, MoveAheadInTheLine or SwitchToEnteringTheRide.
void WaitingInLine::UpdateState(CustomerStateManager&) {}

void WaitingInLine::ExitState(CustomerStateManager&) { _req->EnableTheAgent(true); }

// MovingAheadInLine -------------------------------------------------------------------------------------

void MovingAheadInLine::EnterState(CustomerStateManager& m) {
  StateBase::EnterState(m);
  _req->EnableTheAgent(true);
  _req->MoveTheTargetTo();
}

void MovingAheadInLine::UpdateState(CustomerStateManager& m) {
  if (!_req->CheckForDistance()) return;
  _req->FaceTheLine();
  m.SwitchToNewState(m.WaitingInLineState);
}

void MovingAheadInLine::ExitState(CustomerStateManager&) { _req->EnableTheAgent(false); }

// EnteringPark ------------------------------------------------------------------------------------------

void EnteringPark::EnterState(CustomerStateManager& m) {
  StateBase::EnterState(m);
  _req->SetRandomTargetInThePark();
}

void EnteringPark::UpdateState(CustomerStateManager& m) {
  // Wishes are tried on every update of the walk, before the arrival test, so a ride with room can
  // claim the visitor long before it reaches the random point.
  if (!_req->ridesIndex.empty()) {
    if (RidesManager* rides = Rides()) {
      if (platform::Node* to = rides->CheckForWaitingPointOnAllRides(_req->ridesIndex, m)) {
        _req->curTarget = to;
        _req->MoveTheTargetTo();
        m.SwitchToNewState(m.MovingToRide);
        // Without this return the arrival test below could follow the switch and pull the visitor
        // out of MovingToRide again.
        return;
      }
    }
  }
  if (_req->CheckForDistance(_req->randomWaitingPoint)) m.SwitchToNewState(m.LookingForRide);
}

void EnteringPark::ExitState(CustomerStateManager&) { _req->EnableTheAgent(false); }

// LookingForRide ----------------------------------------------------------------------------------------

void LookingForRide::EnterState(CustomerStateManager& m) {
  StateBase::EnterState(m);
  _req->EnableTheAgent(false);
  m.node().SetParent(nullptr, true);
  // Run on entry so that the first update already sees whether the visitor is done.
  _req->CheckForExit();
  _req->curTimerForLooking = _req->GetRandomTimeForWaiting();
}

void LookingForRide::UpdateState(CustomerStateManager& m) {
  // The flag means that the visitor is done with the park, not that it has had one ride: TookRide
  // sends it back to EnteringPark while this is false.
  if (_req->hasTakenTheRide) {
    m.SwitchToNewState(m.ExitingPark);
    return;
  }
  if (_req->curTimerForLooking >= kThreshold) {
    _req->curTimerForLooking -= platform::Time::deltaTime();
    return;
  }
  // Refilled before the search, so a failed search waits a new random time instead of asking the
  // rides on every frame.
  _req->curTimerForLooking = _req->GetRandomTimeForWaiting();
  if (_req->ridesIndex.empty()) return;
  RidesManager* rides = Rides();
  if (!rides) return;
  if (platform::Node* to = rides->CheckForWaitingPointOnAllRides(_req->ridesIndex, m)) {
    _req->curTarget = to;
    _req->MoveTheTargetTo();
    m.SwitchToNewState(m.MovingToRide);
  }
}

void LookingForRide::ExitState(CustomerStateManager&) { _req->EnableTheAgent(true); }

// MovingToRide ------------------------------------------------------------------------------------------

void MovingToRide::EnterState(CustomerStateManager& m) {
  StateBase::EnterState(m);
  _req->MoveTheTargetTo();
}

void MovingToRide::UpdateState(CustomerStateManager& m) {
  // Uses the ride's own checking distance, since the visitor only has to come near before it asks
  // for its actual spot.
  if (!_req->CheckForDistance(_req->GetRideCheckingDistance())) return;
  if (_req->hasTakenTheRide) {
    m.SwitchToNewState(m.ExitingPark);
    return;
  }
  if (_req->ridesIndex.empty()) return;
  RidesManager* rides = Rides();
  // The spot is requested on arrival, not when the walk began. A missing manager, no chosen ride
  // or no spot all give null, and the visitor wanders off.
  platform::Node* point = rides && _req->curSwingToRide
                              ? rides->GiveActualRideSpotToThePlayer(*_req->curSwingToRide, m)
                              : nullptr;
  if (point) {
    _req->curTarget = point;
    _req->MoveTheTargetTo();
    m.SwitchToNewState(m.MovingToTarget);
  } else {
    m.SwitchToNewState(m.WanderingThePark);
  }
}

void MovingToRide::ExitState(CustomerStateManager&) { _req->EnableTheAgent(false); }

// WanderingThePark --------------------------------------------------------------------------------------

void WanderingThePark::EnterState(CustomerStateManager& m) {
  StateBase::EnterState(m);
  _req->SetRandomTargetInThePark();
}

void WanderingThePark::UpdateState(CustomerStateManager& m) {
  // Unlike EnteringPark, no ride is tried on the way; the next search waits for LookingForRide's
  // first timer to run out.
  if (_req->CheckForDistance(_req->randomWaitingPoint)) m.SwitchToNewState(m.LookingForRide);
}

void WanderingThePark::ExitState(CustomerStateManager&) { _req->EnableTheAgent(false); }

// EnteringTheRide ---------------------------------------------------------------------------------------

void EnteringTheRide::EnterState(CustomerStateManager& m) {
  StateBase::EnterState(m);
  _req->EnableTheAgent(true);
  // curTarget is the moving position that PopulateWithRidingData stored, so that call must come
  // before this state is entered.
  _req->MoveTheTargetTo();
}

void EnteringTheRide::UpdateState(CustomerStateManager& m) {
  if (!_req->CheckForDistance()) return;
  _req->FaceTheLine();
  m.SwitchToNewState(m.TakingARide);
}

void EnteringTheRide::ExitState(CustomerStateManager&) { _req->EnableTheAgent(false); }

// TakingARide -------------------------------------------------------------------------------------------

void TakingARide::EnterState(CustomerStateManager& m) {
  StateBase::EnterState(m);
  _req->EnableTheAgent(false);
  _req->RideTheSwing();
  _req->curTimer = _req->timePerRide;
  if (platform::Random::Range(0, CustomerStateManager::kHappySoundRoll) <
      CustomerStateManager::kHappySoundBelow)
    if (auto* audio = Scripts::Managers::IAudioManager::Instance.get()) audio->PlayOneShot("Happy");
  _req->SpawnHappyVfx();
}

void TakingARide::UpdateState(CustomerStateManager& m) {
  // Seating is repeated on each update, the last one included, so the visitor stays with a seat
  // that moves.
  _req->RideTheSwing();
  // A ride of 5 s ends after about 4.9 s, when less than 0.1 s is left; a timePerRide of 0 ends on
  // the first update.
  if (_req->curTimer < kThreshold) {
    _req->curTimer = _req->timePerRide;
    m.SwitchToNewState(m.TookRide);
  } else {
    _req->curTimer -= platform::Time::deltaTime();
  }
}

void TakingARide::ExitState(CustomerStateManager&) {
  _req->EnableTheAgent(false);
  // Placed in the exit so that the visitor steps off whichever state follows, and before
  // TookRide's entry moves on to the next wish.
  _req->StepOutOfTheSwing();
}

// TookRide ----------------------------------------------------------------------------------------------

void TookRide::EnterState(CustomerStateManager& m) {
  StateBase::EnterState(m);
  // The finished ride must be counted before CheckForExit judges whether the visitor is done:
  // after a first ride the index goes from 0 to 1. The event comes last, so its listeners find
  // both already updated.
  ++_req->curRideIndex;
  _req->CheckForExit();
  EventsManager::CustomerInvokeEvent();
}

void TookRide::UpdateState(CustomerStateManager& m) {
  // The decision falls on the update after the entry, so the visitor spends a frame in this state
  // between rides.
  if (_req->hasTakenTheRide)
    m.SwitchToNewState(m.ExitingPark);
  else
    m.SwitchToNewState(m.EnteringPark);
}

void TookRide::ExitState(CustomerStateManager&) { _req->EnableTheAgent(true); }

// ExitingPark -------------------------------------------------------------------------------------------

void ExitingPark::EnterState(CustomerStateManager& m) {
  StateBase::EnterState(m);
  _req->EnableTheAgent(true);
  if (_req->parkExitPos) _req->MoveTheTargetTo(*_req->parkExitPos);
  // Announced when the visitor sets off for the exit, while its object still exists, not when it
  // is destroyed.
  EventsManager::PersonLeftTheParkEvent(*_req);
}

void ExitingPark::UpdateState(CustomerStateManager& m) {
  // Without an exit position the visitor is removed on the first update; testing for null first
  // also protects the position() call.
  if (!_req->parkExitPos || _req->CheckForDistance(_req->parkExitPos->position())) m.DestroyObject();
}

void ExitingPark::ExitState(CustomerStateManager&) {}

}  // namespace Scripts::Systems::Customers::States

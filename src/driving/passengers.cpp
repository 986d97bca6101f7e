/*
 * Takes a passenger from the bus stop to a seat and later from the bus into the park. SetStateTo
 * does the work of entering a state; LateUpdate measures distances each frame and picks the next
 * one. BusStopSystem stocks the waiting passengers, and its LoadingRoutine hands them the bus and
 * its door one per frame. Stop and passengers share isBusTriggering: once it turns false, loading
 * ends and those still walking to the door turn back. The walk into the park starts at
 * ReachingExitPos and needs outsidePoint and randomWaitingPos set beforehand.
 */
#include "driving/passengers.h"

#include <glm/glm.hpp>

#include "core/events_manager.h"
#include "core/point_generator.h"
#include "core/visitor_links.h"
#include "driving/bus_system.h"
#include "driving/obstacles.h"
#include "platform/animation.h"
#include "platform/nav.h"

namespace Scripts::Systems::Bus {

using Managers::EventsManager;
using platform::Vec3;
using PassengerState = PassengerAI::PassengerState;

namespace {
constexpr const char* kStrafe = "StrafeAnim";
const platform::Quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
}  // namespace

// Returns null when the catalogue has no templates or the spawned person has no PassengerAI, so
// callers must test the result.
PassengerAI* SpawnPassenger(const Scriptables::Utility& utility, Vec3 position) {
  if (utility.customerTemplates.empty()) return nullptr;
  platform::Node& n = utility.SpawnCustomerNode(position);
  if (auto* setter = n.GetComponent<Customers::ICustomerSetter>()) setter->EnablePassengerPart();
  return n.GetComponent<PassengerAI>();
}

// ---------------------------------------------------------------------------------------------------------
// PassengerAI
// ---------------------------------------------------------------------------------------------------------

void PassengerAI::Awake() {
  // References already assigned are kept; the lookup fills in the empty ones from the passenger's
  // own node.
  if (!agent) agent = node().GetComponent<platform::NavAgent>();
  if (!destination) destination = node().GetComponent<platform::NavDestination>();
  if (!ragdollProfile) ragdollProfile = node().GetComponent<Profiles::Obstacles::RagdollProfile>();
}

void PassengerAI::OnEnable() {
  EventsManager::OnReplayBus.Add(this, &PassengerAI::RemoveFromBusStop);
  // UnLoadThePassenger has two overloads; the cast selects the one that takes the obstacle kind.
  // OnDisable has to name the same overload to remove this subscription.
  EventsManager::OnTakeDamage.Add(
      this, static_cast<void (PassengerAI::*)(ObstacleType)>(&PassengerAI::UnLoadThePassenger));
}

void PassengerAI::OnDisable() {
  EventsManager::OnReplayBus.Remove(this, &PassengerAI::RemoveFromBusStop);
  EventsManager::OnTakeDamage.Remove(
      this, static_cast<void (PassengerAI::*)(ObstacleType)>(&PassengerAI::UnLoadThePassenger));
}

void PassengerAI::Start() {
  Speed(moveSpeed);
  // A state given before Start is kept. Without the flag, a passenger already sent to the bus
  // would be put back to waiting here.
  if (!stateSet_) SetStateTo(PassengerState::WaitingOnStop);
}

void PassengerAI::Agent(bool on) {
  if (agent) {
    agent->SetEnabled(on);
    agent->SetStopped(!on);
  }
  if (destination) destination->SetEnabled(on);
}

void PassengerAI::WalkTo(platform::Node* target) {
  if (destination) destination->target = target;
}

void PassengerAI::WalkTo(Vec3 point) {
  if (!destination) return;
  // Drops the followed node, so that the point is the goal left to walk to.
  destination->target = nullptr;
  destination->point = point;
}

void PassengerAI::Speed(float metresPerSecond) {
  if (agent) agent->SetMaxSpeed(metresPerSecond);
}

void PassengerAI::Walking(bool on) {
  if (animator) animator->SetFloat(kStrafe, on ? 1.0f : 0.0f);
}

float PassengerAI::DistanceTo(Vec3 p) const { return glm::distance(node().position(), p); }

bool PassengerAI::StopHasBus() const { return myBusSystem && myBusSystem->isBusTriggering; }

void PassengerAI::SetStateTo(PassengerState state) {
  // Asking for the current state again does nothing, so entry work is not repeated. stateSet_ lets
  // the very first call through even for WaitingOnStop, which curState_ already holds by default.
  if (stateSet_ && state == curState_) return;
  stateSet_ = true;
  curState_ = state;
  switch (state) {
    case PassengerState::WaitingOnStop:
      Agent(false);
      Walking(false);
      break;
    case PassengerState::ReachingBus:
      Agent(true);
      Walking(true);
      WalkTo(targetToMoveAt.get());
      break;
    case PassengerState::ReachingPoint:
      // The passenger counts as loaded from here, while still walking to the seat, so a replay no
      // longer removes it with those left at the stop. No goal is set here: LateUpdate sets it
      // before entering this state.
      if (curBus) curBus->LoadThePassengerToTheBus(*this);
      _isLoaded = true;
      Agent(true);
      Walking(true);
      break;
    case PassengerState::StandingOnPoint:
      Agent(false);
      _isLoaded = true;
      Walking(false);
      break;
    case PassengerState::ReturningToStartPoint:
      Agent(true);
      Walking(true);
      // With the default moveSpeed of 3, the way back is walked at 1 unit/s.
      Speed(moveSpeed / 3.0f);
      WalkTo(startWaitingPos.get());
      break;
    case PassengerState::LeavingBus:
      // Sets no speed, so a passenger coming from ReachingExitPos keeps its doubled pace.
      Agent(true);
      WalkTo(randomWaitingPos);
      break;
    case PassengerState::ReachedPark:
      break;
    case PassengerState::ReachingExitPos:
      Walking(true);
      Agent(true);
      WalkTo(outsidePoint);
      Speed(moveSpeed * 2.0f);
      break;
  }
}

void PassengerAI::LateUpdate() {
  switch (curState_) {
    case PassengerState::ReachingBus: {
      platform::Node* door = targetToMoveAt.get();
      if (!door) {
        SetStateTo(PassengerState::ReturningToStartPoint);
        break;
      }
      // Still on the way: the stop is asked each frame whether the bus is there, so a departure
      // turns the passenger round in mid-walk.
      if (DistanceTo(door->position()) > accuracy) {
        if (StopHasBus()) {
          WalkTo(door);
        } else {
          SetStateTo(PassengerState::ReturningToStartPoint);
        }
        break;
      }
      // Reaching the door is not enough: the bus may have left in this very frame, or its
      // reference may be empty.
      if (!StopHasBus() || !curBus) {
        SetStateTo(PassengerState::ReturningToStartPoint);
        break;
      }
      curBus->CheckForSizing(true);
      node().SetParent(door, true);
      // The seat and the goal are set before the state changes, because entering ReachingPoint
      // does not choose a target. If the bus gives no seat, the door serves as the goal here and
      // in the ReachingPoint step.
      targetToStandAt = curBus->GetSeatingPoint();
      WalkTo(targetToStandAt ? targetToStandAt.get() : door);
      SetStateTo(PassengerState::ReachingPoint);
      break;
    }
    case PassengerState::ReachingPoint: {
      platform::Node* seat = targetToStandAt ? targetToStandAt.get() : targetToMoveAt.get();
      if (!seat) break;
      // Tighter than the 0.6 default of accuracy, so the final snap onto the seat moves the
      // passenger less than 0.25 units.
      if (DistanceTo(seat->position()) < kSeatReach) {
        node().SetParent(seat, false);
        node().SetLocalPosition(Vec3(0.0f));
        node().SetLocalRotation(kIdentity);
        SetStateTo(PassengerState::StandingOnPoint);
      } else {
        WalkTo(seat);
      }
      break;
    }
    case PassengerState::ReturningToStartPoint:
      // A passenger who missed the bus does not rejoin waitingPassengers; it is destroyed on
      // coming within 0.5 units of the return point.
      if (startWaitingPos && DistanceTo(startWaitingPos->position()) < kReturnReach) {
        Agent(false);
        Walking(false);
        curState_ = PassengerState::WaitingOnStop;
        node().world().Destroy(node());
      }
      break;
    case PassengerState::ReachingExitPos:
      if (DistanceTo(outsidePoint) > accuracy)
        Walking(true);
      else
        SetStateTo(PassengerState::LeavingBus);
      break;
    case PassengerState::LeavingBus:
      if (DistanceTo(randomWaitingPos) > accuracy) {
        Walking(true);
        break;
      }
      Agent(false);
      Walking(false);
      // The state changes before the event goes out, so the next step takes the ReachedPark branch
      // and the arrival is reported once.
      curState_ = PassengerState::ReachedPark;
      EventsManager::PassengerUnLoadedEvent();
      break;
    case PassengerState::ReachedPark: {
      Vec3 p = node().position();
      // Puts the person at world height 0 before the visitor part takes over.
      node().SetPosition(Vec3(p.x, 0.0f, p.z));
      if (auto* setter = node().GetComponent<Customers::ICustomerSetter>())
        setter->EnableCustomerPart();
      else
        SetEnabled(false);  // no visitor part on this person: it stays where it arrived
      break;
    }
    case PassengerState::WaitingOnStop:
    case PassengerState::StandingOnPoint:
      break;
  }
}

void PassengerAI::RemoveFromBusStop() {
  // _isLoaded is not cleared once set, so a replay spares those who boarded, including any who
  // have since reached the park.
  if (!_isLoaded) node().world().Destroy(node());
}

void PassengerAI::GoLimp(Vec3 direction) {
  Agent(false);
  Walking(false);
  SetEnabled(false);  // the passenger part is done: no state step, no more events
  // Someone already limp is not thrown a second time; a person without a limp-body switch is
  // destroyed at once.
  if (ragdollProfile && !ragdollProfile->isLimp())
    ragdollProfile->EnableRagDoll(true, direction);
  else if (!ragdollProfile)
    node().world().Destroy(node());
}

void PassengerAI::UnLoadThePassenger() {
  if (_isLoaded) GoLimp(node().up());
}

void PassengerAI::UnLoadThePassenger(ObstacleType type) {
  // Lesser damage leaves passengers aboard. The state test is needed as well, because a passenger
  // walking into the park still has _isLoaded set.
  if (type != ObstacleType::WholeDamage || !_isLoaded) return;
  if (curState_ != PassengerState::ReachingPoint && curState_ != PassengerState::StandingOnPoint) return;
  GoLimp(node().up());
}

// Unlike the unload calls, a direct hit does not ask whether the passenger is loaded, so it also
// reaches people waiting at the stop.
void PassengerAI::DestroyTheItem(Vec3 direction) { GoLimp(direction); }

// ---------------------------------------------------------------------------------------------------------
// BusStopSystem
// ---------------------------------------------------------------------------------------------------------

void BusStopSystem::Awake() { _myCol = node().GetComponent<platform::Collider>(); }

void BusStopSystem::OnEnable() {
  EventsManager::OnReplayBus.Add(this, &BusStopSystem::ResetCustomers);
  EventsManager::OnResetBusAfterDeath.Add(this, &BusStopSystem::DontUseThis);
  ResetCustomers();
}

void BusStopSystem::OnDisable() {
  EventsManager::OnReplayBus.Remove(this, &BusStopSystem::ResetCustomers);
  EventsManager::OnResetBusAfterDeath.Remove(this, &BusStopSystem::DontUseThis);
}

// Also runs when the stop is enabled, so a new stop and a replayed one are stocked the same way.
void BusStopSystem::ResetCustomers() {
  isBusTriggering = false;
  if (_myCol) _myCol->SetEnabled(true);
  // Covers those still waiting; passengers already sent to the bus have left this list and answer
  // the replay through their own subscription.
  for (auto& p : waitingPassengers)
    if (p) p->node().SetActive(false);
  waitingPassengers.clear();
  if (utility) {
    for (int i = 0; i < customersCount; ++i) {
      // Without a positioner, passengers appear at the stop's own position and face the way it
      // does.
      Vec3 at = node().position();
      platform::Quat facing = node().rotation();
      if (positioner) {
        at = Helpers::PointGenerator::RandomPointInBounds(positioner->bounds());
        facing = positioner->node().localRotation();
      }
      PassengerAI* p = SpawnPassenger(*utility, at);
      // A failed spawn ends the restock, leaving the stop with fewer than customersCount
      // passengers.
      if (!p) break;
      p->node().SetRotation(facing);
      waitingPassengers.push_back(p);
      p->node().SetParent(&node(), true);
      p->startWaitingPos = startingPos;
      p->myBusSystem = this;
    }
  }
  ChangeColor(false);
}

void BusStopSystem::ChangeColor(bool isTriggering) {
  if (stopPointMesh) stopPointMesh->color = isTriggering ? collisionColor : normalColor;
}

void BusStopSystem::StartLoadingPassengers(BusSystem& bus) {
  if (waitingPassengers.empty()) return;
  platform::StartRoutine(*this, LoadingRoutine(&bus));
}

platform::Routine BusStopSystem::LoadingRoutine(platform::Ref<BusSystem> bus) {
  if (!bus) co_return;
  _busReachingPos = bus->GetReachingPos();
  // The last in the list goes first, one per frame, so four passengers set off over four frames.
  // isBusTriggering must be true before loading starts, or nobody is sent. If the bus leaves
  // midway, the rest stay in the list for another try.
  while (isBusTriggering && !waitingPassengers.empty() && bus) {
    platform::Ref<PassengerAI> p = waitingPassengers.back();
    waitingPassengers.pop_back();
    if (p) {
      // Door and bus are set before the state, since entering ReachingBus walks to targetToMoveAt
      // at once.
      p->targetToMoveAt = _busReachingPos;
      p->curBus = bus;
      p->SetStateTo(PassengerState::ReachingBus);
    }
    co_await platform::NextFrame();
  }
}

void BusStopSystem::DontUseThis() {
  // A stop whose volume is still enabled keeps its passengers. One whose volume is off is emptied,
  // and the volume stays off until ResetCustomers enables it.
  if (!_myCol || _myCol->enabled()) return;
  for (auto& p : waitingPassengers)
    if (p) p->node().SetActive(false);
  waitingPassengers.clear();
  isBusTriggering = false;
  ChangeColor(false);
}

}  // namespace Scripts::Systems::Bus

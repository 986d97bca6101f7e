// passengers.h — a bus stop and its waiting passengers (BusStopSystem), and one passenger's way from the
// stop into the bus and from the bus into the park (PassengerAI).
//
// Who calls it: the bus's body volume starts loading at a stop and marks the bus in or out of it; the bus
// seats, throws off and unloads its passengers; the hub's OnReplayBus restocks stops and removes passengers
// who had not boarded; OnResetBusAfterDeath and OnTakeDamage reach stops and passengers.
//
// A passenger who reached its waiting point at the park raises PassengerUnLoadedEvent once and switches its
// person to the visitor part (ICustomerSetter on the same node); a person without one simply stays there.
#pragma once

#include <vector>

#include "core/enums.h"
#include "core/interfaces.h"
#include "core/utility.h"
#include "platform/mesh.h"
#include "platform/physics.h"
#include "platform/routine.h"

namespace platform {
class Animator;
class NavAgent;
class NavDestination;
}  // namespace platform
namespace Scripts::Profiles::Obstacles {
class RagdollProfile;
}

namespace Scripts::Systems::Bus {

class BusSystem;
class BusStopSystem;

class PassengerAI : public platform::Component, public Interfaces::IDestroyable {
 public:
  enum class PassengerState : int {
    WaitingOnStop = 0,
    ReachingBus = 1,
    ReachingPoint = 2,
    StandingOnPoint = 3,
    ReturningToStartPoint = 4,
    LeavingBus = 5,
    ReachedPark = 6,
    ReachingExitPos = 7,
  };
  static constexpr float kSeatReach = 0.25f;   ///< units from the seat that count as seated
  static constexpr float kReturnReach = 0.5f;  ///< units from the stop's return point where a passenger goes

  platform::Ref<Profiles::Obstacles::RagdollProfile> ragdollProfile;
  platform::Ref<platform::Animator> animator;  ///< "StrafeAnim" 1 walking, 0 standing
  // The person's walker, shared with its visitor part: straight where no mesh is (a route's pavement), in
  // the crowd once on one (the park's forecourt).
  platform::Ref<platform::NavAgent> agent;
  platform::Ref<platform::NavDestination> destination;
  float moveSpeed = 3.0f;  ///< units/s walking [Limit: > 0]; a third of it walking back, twice to the park
  float accuracy = 0.6f;   ///< units, arrival distance at each walk's target [Limit: > 0]
  platform::Ref<BusStopSystem> myBusSystem;
  platform::Ref<BusSystem> curBus;
  platform::Ref<platform::Node> targetToMoveAt, targetToStandAt, startWaitingPos;
  platform::Vec3 randomWaitingPos{0.0f}, outsidePoint{0.0f};

  PassengerState curState() const { return curState_; }
  bool isLoaded() const { return _isLoaded; }
  void SetStateTo(PassengerState state);
  void RemoveFromBusStop();
  void UnLoadThePassenger();
  void UnLoadThePassenger(ObstacleType type);
  void DestroyTheItem(platform::Vec3 direction) override;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Agent(bool on);
  void WalkTo(platform::Node* target);  ///< follow a node
  void WalkTo(platform::Vec3 point);
  void Speed(float metresPerSecond);
  void Walking(bool on);
  void GoLimp(platform::Vec3 direction);
  bool StopHasBus() const;
  float DistanceTo(platform::Vec3 p) const;
  PassengerState curState_ = PassengerState::WaitingOnStop;
  bool stateSet_ = false;
  bool _isLoaded = false;
};

// A passenger from the catalogue's person templates with its passenger part switched on.
PassengerAI* SpawnPassenger(const Scriptables::Utility& utility, platform::Vec3 position);

class BusStopSystem : public platform::Component {
 public:
  const Scriptables::Utility* utility = nullptr;
  int customersCount = 4;                        ///< passengers stocked at each restock [Limit: >= 0]
  platform::Ref<platform::Collider> positioner;  ///< passengers appear inside its bounds
  std::vector<platform::Ref<PassengerAI>> waitingPassengers;
  platform::Ref<platform::Node> startingPos;
  platform::Ref<platform::MeshRenderer> stopPointMesh;
  platform::Color normalColor{0.95f, 0.85f, 0.3f, 1.0f};
  platform::Color collisionColor{0.3f, 0.85f, 0.4f, 1.0f};
  bool isBusTriggering = false;

  void StartLoadingPassengers(BusSystem& bus);
  void ChangeColor(bool isTriggering);
  void ResetCustomers();
  void DontUseThis();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Routine LoadingRoutine(platform::Ref<BusSystem> bus);
  platform::Ref<platform::Collider> _myCol;
  platform::Ref<platform::Node> _busReachingPos;
};

}  // namespace Scripts::Systems::Bus

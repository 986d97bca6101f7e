// bus_system.h — the bus's passengers, seats and wagons (BusSystem), the game's wagon with its seats, and
// the bus's detachable parts thrown in a wreck.
//
// Who calls it: passengers board through CheckForSizing / GetSeatingPoint / LoadThePassengerToTheBus; the
// bus's body volume starts the unloading at the route's end; the hub's OnTakeDamage, OnRevivePlayer,
// OnReplayBus and OnChangeGameState reach it; the bus selector empties it at the start of each drive.
//
// The wagon chain is always: the bus body (head), the added wagons in order, the tail part. The seats are
// the bus's own, followed by each added wagon's.
#pragma once

#include <string>
#include <vector>

#include "core/enums.h"
#include "core/interfaces.h"
#include "core/utility.h"
#include "platform/invoke.h"
#include "platform/physics.h"
#include "platform/spline.h"

namespace Scripts::Managers {
class AreaAdjuster;
}

namespace Scripts::Systems::Bus {

class PassengerAI;

// A link of the bus's chain with seats of its own.
class Wagon : public platform::Wagon {
 public:
  std::vector<platform::Ref<platform::Node>> moreLoadingPoints;
};

// One piece of the bus model that flies off in a wreck and is put back at its place afterwards.
class BusPart : public platform::Component {
 public:
  static constexpr float kThrowImpulse = 2.0f;  ///< up × this, N·s
  void Awake() override;
  void DestroyParts();    // shown, simulated, thrown up
  void RepositionPart();  // back at its place, kinematic, unturned, hidden

 private:
  platform::Ref<platform::Rigidbody> _part;
  platform::Vec3 _ogPos{0.0f};
};

class BusDamage : public platform::Component {
 public:
  std::vector<platform::Ref<BusPart>> allBusParts;
  void AddParts();
  void RemoveParts();
};

class BusSystem : public platform::Component {
 public:
  static constexpr int kFirstRouteVisitors = 5;
  static constexpr int kSecondRouteVisitors = 20;
  static constexpr int kFirstRouteFare = 30;  ///< units dropped on the pile at the end of route 1
  static constexpr int kSecondRouteFare = 45;
  static constexpr float kParkStateDelay = 0.5f;      ///< s, from the switch to the park to emptying the bus
  static constexpr float kResetAfterDeath = 2.5f;     ///< s, from a wreck to the rebuild at the saved point
  static constexpr float kReviveDelay = 0.15f;        ///< s, from the watched video to the passengers back
  static constexpr float kRespawnEffectDelay = 0.1f;  ///< s, from the revive to its effect

  // Tunables and references.
  std::string wagonTemplate;          ///< world template of an added wagon
  float singleTailOffset = 4.0f;      ///< units along the route, tail behind the body, no wagon [Limit: >= 0]
  float firstWagonOffset = 6.0f;      ///< units, first wagon behind the body [Limit: >= 0]
  float wagonsOffset = 5.0f;          ///< units, each further wagon behind the one in front [Limit: >= 0]
  float multiWagonTailOffset = 4.0f;  ///< units, tail behind the last wagon [Limit: >= 0]
  const Scriptables::Utility* utility = nullptr;
  std::vector<platform::Ref<platform::Node>> loadingPoints;  ///< the bus's own seats, then each wagon's
  platform::Ref<platform::Node> busReachingPos;              ///< where boarding passengers walk to
  platform::Ref<platform::Component> cashSystem;             ///< the park's pile (an ICashPile)
  platform::Ref<Managers::AreaAdjuster> adjuster;
  platform::Ref<platform::Collider> col;  ///< the area in front of the park where arrivals wait
  platform::Ref<Wagon> tailPart, frontWagon;
  platform::Ref<platform::Node> busBodyPivot, normalBus;
  platform::Ref<BusDamage> busDamage;

  // Run-time state.
  std::vector<platform::Ref<PassengerAI>> ridingPassengers;  ///< boarding order
  std::vector<platform::Ref<Wagon>> addedCarts;              ///< front to back

  // Seats and wagons.
  void CheckForSizing(bool toIncrease);
  platform::Node* GetSeatingPoint();
  platform::Node* GetReachingPos() const { return busReachingPos.get(); }
  void LoadThePassengerToTheBus(PassengerAI& passenger);
  void StartUnloadingThePassengers();
  void ResetBusState();
  void ResetBusState(GameState state);
  // Damage and revive.
  void GiveDamageToTheBus(ObstacleType type);
  void RevivePlayerInvoker();
  void ReviveThePlayer();
  void DestroyTheItem();  // the wreck
  // The slight-damage rock of a pivot (the body's, or a part's).
  static void RockPivot(platform::Node& pivot);

  int curLoadingPointIndex() const { return _curLoadingPointIndex; }
  int previousCartsCount() const { return _previousCartsCount; }
  int previousCustomersCount() const { return _previousCustomersCount; }
  size_t passengerCount() const;
  platform::Collider* myCollider() const { return _myCollider.get(); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void AddWagon();
  void ClearWagons(bool destroy);
  void ClearPassengers();
  void SetOwnVolume(bool on);
  void RebuildTheBody();
  void CancelPendingRebuild();
  int _curLoadingPointIndex = 0;
  platform::DelayedCalls::Handle _rebuild = 0;  ///< the rebuild 2.5 s after a wreck, while pending
  int _previousCartsCount = 0;
  int _previousCustomersCount = 0;
  platform::Ref<platform::Collider> _myCollider;
};

}  // namespace Scripts::Systems::Bus

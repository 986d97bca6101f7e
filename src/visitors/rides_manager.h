// rides_manager.h — the park's registry of attractions and entry booths: it makes each visitor's wish list,
// finds an attraction with room for the next wish, hands out waiting points, and supplies random points in
// and outside the park and the park's exit.
//
// Who calls it: attractions and entry booths register through core's IRidesRegistry when they first run;
// the visitor states and CustomerRequirement call it directly (RidesManager::Instance); the content builder
// sets the areas and the exit.
#pragma once

#include <vector>

#include "core/interfaces.h"
#include "core/ride_links.h"
#include "platform/scene.h"

namespace platform {
class Collider;
}

namespace Scripts::Systems::Customers {
class CustomerRequirement;
class CustomerStateManager;
}  // namespace Scripts::Systems::Customers

namespace Scripts::Managers {

class RidesManager : public platform::Component, public IRidesRegistry {
 public:
  static constexpr int kShopPercent = 70;  ///< [%, 0..100] chance (of 101 rolls) that a shop is offered

  inline static platform::WorldStatic<RidesManager*> Instance;

  // Set by the content builder.
  platform::Ref<Scripts::Interfaces::ICashPile> tipCash;
  platform::Collider* waitingAreaOutsidePark = nullptr;
  std::vector<platform::Collider*> randomWaitingAreasInPark;
  platform::Node* parkExitingPoint = nullptr;

  // Run-time.
  std::vector<platform::Ref<Scripts::Systems::IRide>> availableRides;  ///< in registration order
  std::vector<platform::Ref<IEntryBooth>> entryBoothReceptions;

  // IRidesRegistry.
  void AddRideInTheList(Scripts::Systems::IRide& ride) override;
  void AddEntryPointsInList(IEntryBooth& entryBooth) override;
  void GiveTipToPlayer(int amount, platform::Node& pivot) override;

  void AssignRides(Scripts::Systems::Customers::CustomerRequirement& customer);
  // One pick of a list-making: a shop at 70 %, else the highest priority not yet given out in this list.
  void GetRandomRideBasedOnPriority(Scripts::Systems::Customers::CustomerRequirement& customer);
  platform::Node* CheckForWaitingPointOnAllRides(const std::vector<int>& allRequiredRides,
                                                 Scripts::Systems::Customers::CustomerStateManager& customer);
  platform::Node* GiveActualRideSpotToThePlayer(Scripts::Systems::IRide& myRequiredRide,
                                                Scripts::Systems::Customers::CustomerStateManager& customer);
  platform::Node* CheckForEntryPointInThePark(Scripts::Systems::Customers::CustomerStateManager& customer);
  platform::Vec3 GetRandomPointInThePark();
  platform::Vec3 GetRandomPointOutsideThePark();
  platform::Node* GetParkExitingPoint() const { return parkExitingPoint; }
  void AddNewRandomPoint(platform::Collider& colliderNew) override {
    randomWaitingAreasInPark.push_back(&colliderNew);
  }

  void Awake() override;
  void OnDestroy() override;

 private:
  platform::Vec3 PointIn(const platform::Collider& area);

  std::vector<int> _prioritiesList;
  int _curPercent = kShopPercent;
};

}  // namespace Scripts::Managers

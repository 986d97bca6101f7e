// persons_manager.h — the park's visitor population: counts outside and inside, the lists of visitors
// inside, restore at load and save at every change, the population limit (idle visitors sent home over
// several frames), VIP arrival in a car, and extra visitors from a reward or after a bus trip.
//
// The saved record ("Persons", PersonsData, in the store's default file) is written once at the end of each
// frame in which anything changed (the counts, a wish list, an entry or a departure), rebuilt from the lists
// then: a kill loses at most that frame, and a thousand visitors changing in one frame cost one write.
//
// Who calls it: the event hub; the bus and the screens through core's IPersonsManager; the game mode
// through IPersonsCounter; the simulator's `visitors add` (AddCustomersOutside).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/game_state_handler.h"
#include "core/save_data.h"
#include "core/visitor_links.h"
#include "platform/scene.h"

namespace platform {
class Label;
}
namespace Scripts::Scriptables {
class Utility;
}
namespace Scripts::Scriptables::Data {
struct AgentData;
}

namespace Scripts::Systems::Customers {
class CustomerRequirement;
class CustomerStateManager;
class VipCar;
}  // namespace Scripts::Systems::Customers

namespace Scripts::Managers {

class RidesManager;

class PersonsManager : public platform::Component, public IPersonsManager, public IPersonsCounter {
 public:
  static constexpr int kRewardVisitors = 15;  ///< [visitors] the Customers reward brings, even past the limit
  static constexpr float kRewardDelay = 0.1f;     ///< [s] from the reward to the visitors
  static constexpr float kFirstLookDelay = 1.0f;  ///< [s] from the first run to the bus pointer
  static constexpr float kVipCarSeconds = 2.0f;   ///< [s] the car's drive to its stop
  static constexpr int kVipPickCountAbove = 1;    ///< "PickCount" must exceed this for a VIP
  static constexpr float kVipZoomSeconds = 3.0f;  ///< [s] SpawnVipCustomer's look at the car

  inline static platform::WorldStatic<PersonsManager*> Instance;

  // Set by the content builder.
  platform::Label* personsCount = nullptr;
  platform::Node* vipCustomerSpawnPos = nullptr;
  platform::Node* vipCustomerMovePos = nullptr;
  platform::Node* vipCarStartPos = nullptr;
  platform::Ref<Scripts::Systems::Customers::VipCar> vipCar;
  const Scripts::Scriptables::Utility* utility = nullptr;
  platform::Ref<RidesManager> _ridesManager;
  std::shared_ptr<Scripts::Scriptables::Data::PersonsData> personsData;  ///< the scene's record: the default
  int maxPersonsInPark = 60;  ///< [visitors, 1..1000] inside, VIPs and outside together
  // The visitors' shared walk: the TouristSpeed upgrade raises it here, once, then every visitor takes it up
  // (each visitor raising the one record would compound the upgrade once per visitor). None: no upgrade.
  Scripts::Scriptables::Data::AgentData* agentData = nullptr;

  // IPersonsManager.
  int spawnCountAfterReachingEnd() const override { return _spawnCountAfterReachingEnd; }
  void SetSpawnCountAfterReachingEnd(int count) override {
    _spawnCountAfterReachingEnd = count < 0 ? 0 : count;
  }
  void SavePersonsData() override;
  // IPersonsCounter.
  int GetTotalPersons() const override;
  bool ParkIsFull() const override;

  platform::Node* GetFirstCustomerToEnterThePark() const;
  void AddExtraCustomers();
  // Brings a VIP whatever the conditions, sounding the horn at the stop, and has the camera look at the car
  // for kVipZoomSeconds (the park's VIP-showing pile calls it on its cue).
  void SpawnVipCustomer();
  // `count` visitors made at random points of the outside waiting area, as many as the limit leaves room
  // for (the simulator's `visitors add`).
  void AddCustomersOutside(int count);
  // The visitors a route still owes after a restart: never capped, as at the route's end.
  void SpawnCustomersOutside(int count) override;

  // Event handlers.
  void SetPersonsCount(bool enteredPark);
  void AddCustomerOutsideThePark();
  void SaveCustomerStateData();
  void SaveRideState(Scripts::Systems::SwingSystemBase& ride);  ///< OnEnjoyedTheRide
  void AddIntoTheList(Scripts::Systems::Customers::CustomerRequirement& customer);
  void AddTheVipCustomer();
  void CheckForCounting(Scripts::Systems::Customers::CustomerRequirement& customer);
  void CheckForVipCustomer(GameState state);
  void CheckForMaxCustomers(GameState state);
  void UpgradeTheTouristsSpeed(XpUpgradeType type);
  void RewardCustomers(RewardedType type);
  void SpawnMoreCustomer();
  void RemoveExtraPeeps();

  // Read by tests and the simulator.
  int personInsidePark() const { return _personInsidePark; }
  int personsOutsidePark() const { return _personsOutsidePark; }
  const std::vector<platform::Ref<Scripts::Systems::Customers::CustomerRequirement>>& sceneCustomers() const {
    return _sceneCustomers;
  }
  const std::vector<platform::Ref<Scripts::Systems::Customers::CustomerRequirement>>& vipCustomers() const {
    return _vipCustomers;
  }
  Scripts::Systems::Customers::CustomerStateManager* curVipCustomer() const { return _curVipCustomer.get(); }
  int recordWrites() const { return _recordWrites; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // Writes the record when this frame changed it (the end-of-frame stage calls it).
  void WriteRecordIfChanged();

 private:
  void LoadPersonsData();
  void UpdateLabel();
  bool Nobody() const { return GetTotalPersons() <= 0; }
  void IndicateForBusARide();
  void BringVip(bool withHorn);
  void RebuildRidesData();
  void DropGone();
  void MakeOutside(int count);
  int RoomUnderTheLimit(int count) const;  ///< `count`, or fewer with one log line

  platform::Ref<Scripts::Systems::Customers::CustomerStateManager> _curVipCustomer;
  std::vector<platform::Ref<Scripts::Systems::Customers::CustomerRequirement>> _sceneCustomers;
  std::vector<platform::Ref<Scripts::Systems::Customers::CustomerRequirement>> _vipCustomers;
  int _personInsidePark = 0;
  int _personsOutsidePark = 0;
  int _spawnCountAfterReachingEnd = 0;
  bool _recordChanged = false;
  bool _removingExtra = false;  // sending a visitor home re-enters through its departure events
  std::vector<platform::Ref<Scripts::Systems::Customers::CustomerRequirement>> _toSendHome;
  int _recordWrites = 0;
};

}  // namespace Scripts::Managers

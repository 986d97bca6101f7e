// save_data.h — the game's saved data objects (the SaveClass family).
//
// Who calls it: the owners of saved data (unlock and upgrade spots, the shops, the visitor manager), which
// load and save these through platform::SaveFile under the object's name, and DataManager, which resets
// every registered object with ClearData. Each object is shared by reference (std::shared_ptr) between the
// components that use it; load into it with SaveFile::LoadInto so it keeps its identity and its name.
//
// Every field of a saved object is saved (the name is the key, not a field). from_json is strict: a missing
// field or a value of the wrong type fails the whole object, and the store then gives the default.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Scripts::Scriptables::Data {

// The save-file key of the visitor data, which goes to the store's default file.
inline constexpr std::string_view PersonsKey = "Persons";

// "GameData/" + fileName + extension: the file of an owner whose tunable file name is `fileName`.
// Throws std::invalid_argument when the name would leave GameData/.
std::string SaveFilePath(std::string_view fileName);

// Base of every saved data object.
class SaveClass {
 public:
  SaveClass() = default;
  explicit SaveClass(std::string objectName) : name(std::move(objectName)) {}
  virtual ~SaveClass() = default;
  SaveClass(const SaveClass&) = default;
  SaveClass& operator=(const SaveClass&) = default;

  // Back to the state of a new game.
  virtual void ClearData() {}

  std::string name;  ///< the object's name; its key in the save file
};

// One unlock spot.
class UnlockData : public SaveClass {
 public:
  using SaveClass::SaveClass;
  void ClearData() override;  // isUnlocked false, remainingPrice back to price

  bool isUnlocked = false;      ///< the spot has been paid for
  bool overrideUnlock = false;  ///< tunable: treat the spot as unlocked
  int price = 0;                ///< full price, cash [Limit: >= 0]
  int remainingPrice = 0;       ///< cash still to pay [Limit: 0..price]
  // The tween ease carried in the record, as the ease enumeration's value; the game never reads it, so the
  // record does not depend on the tween header.
  int easeType = 0;
};

// One helper upgrade of a waiting line.
class UpgradeData : public SaveClass {
 public:
  using SaveClass::SaveClass;
  void ClearData() override;  // isUnlocked false, curAdsCount 0

  bool isUnlocked = false;  ///< the helper has been obtained
  int price = 0;            ///< price, cash [Limit: >= 0]
  int adsCount = 0;         ///< rewarded videos needed instead of cash [Limit: >= 0]
  int curAdsCount = 0;      ///< rewarded videos watched so far [Limit: >= 0]
};

// A stock shop.
class MachineData : public SaveClass {
 public:
  using SaveClass::SaveClass;
  void ClearData() override;  // itemsRemaining back to defaultItems

  int itemsRemaining = 0;  ///< items left in the shop [Limit: >= 0]
  int defaultItems = 0;    ///< tunable stock of a new game [Limit: >= 0]
  int itemsAfterAd = 0;    ///< tunable stock granted by the rewarded refill [Limit: >= 0]
};

// One visitor's ride wishes, inside PersonsData.
struct DataClass {
  DataClass() = default;
  DataClass(std::vector<int> rides, int rideIndex) : totalRides(std::move(rides)), curRideIndex(rideIndex) {}
  bool operator==(const DataClass&) const = default;

  std::vector<int> totalRides;  ///< indices of the rides this visitor wants
  int curRideIndex = 0;         ///< position reached in totalRides [Limit: 0..totalRides.size()]
};

// The visitors.
class PersonsData : public SaveClass {
 public:
  using SaveClass::SaveClass;
  void AddEachPersonData(std::vector<int> totalRides, int curRideIndex);
  void ClearAllStateData();   // empties ridesData alone
  void ClearData() override;  // also zeroes the counts, empties vipBodyIndices, logs "Clear Data"

  std::vector<DataClass> ridesData;  ///< one per visitor in the park: ordinary ones, then VIPs, in list order
  std::vector<int> vipBodyIndices;   ///< VIP visitors' body choices
  int personsInsidePark = 0;         ///< [Limit: >= 0]
  int personsOutsidePark = 0;        ///< visitors waiting outside [Limit: >= 0]
  int vipCustomersCount = 0;         ///< [Limit: >= 0]
};

// The carried stack (not saved to a file: its counts persist through the preference store).
class PlayerStackData : public SaveClass {
 public:
  using SaveClass::SaveClass;
  void ClearData() override;  // both counts 0

  int stackCount = 0;    ///< notes in the carried stack [Limit: >= 0]
  int totalCounter = 0;  ///< running count of notes [Limit: >= 0]
};

// A group of shared objects reset together (not saved to a file). lineUpgrades has one entry per entry of
// lineUnlocks; null entries are allowed and skipped.
class DataContainer : public SaveClass {
 public:
  using SaveClass::SaveClass;
  void ClearData() override;

  std::shared_ptr<UnlockData> mainUnlocker;
  std::vector<std::shared_ptr<UnlockData>> lineUnlocks;
  std::vector<std::shared_ptr<UpgradeData>> lineUpgrades;
  std::shared_ptr<MachineData> machineSaveData;
};

void to_json(nlohmann::json& j, const UnlockData& d);
void from_json(const nlohmann::json& j, UnlockData& d);
void to_json(nlohmann::json& j, const UpgradeData& d);
void from_json(const nlohmann::json& j, UpgradeData& d);
void to_json(nlohmann::json& j, const MachineData& d);
void from_json(const nlohmann::json& j, MachineData& d);
void to_json(nlohmann::json& j, const DataClass& d);
void from_json(const nlohmann::json& j, DataClass& d);
void to_json(nlohmann::json& j, const PersonsData& d);
void from_json(const nlohmann::json& j, PersonsData& d);

}  // namespace Scripts::Scriptables::Data

/*
 * Resets the game's data objects to a new game and converts those kept in files to and from JSON.
 * ClearData puts progress back but leaves prices, default stock and other tunables alone; a
 * container passes the call on to the objects it shares. Reading goes through the Read overloads,
 * which check presence, type and int range and throw at the first mismatch. The object's name is
 * neither written nor read here, so decoding leaves it as it was.
 */
#include "core/save_data.h"

#include <climits>

#include "platform/log.h"
#include "platform/savefile.h"

namespace Scripts::Scriptables::Data {

using json = nlohmann::json;

std::string SaveFilePath(std::string_view fileName) { return platform::SaveFileStore::PathFor(fileName); }

void UnlockData::ClearData() {
  isUnlocked = false;
  // Depends on price being set already: a spot at price 500 with 120 left to pay goes back to 500.
  remainingPrice = price;
}

void UpgradeData::ClearData() {
  isUnlocked = false;
  curAdsCount = 0;
}

void MachineData::ClearData() { itemsRemaining = defaultItems; }

void PersonsData::AddEachPersonData(std::vector<int> totalRides, int curRideIndex) {
  ridesData.emplace_back(std::move(totalRides), curRideIndex);
}

void PersonsData::ClearAllStateData() { ridesData.clear(); }

void PersonsData::ClearData() {
  // Unlike ClearAllStateData alone, a full reset must also drop the counts, or they would describe
  // visitors whose wishes are gone.
  ClearAllStateData();
  vipBodyIndices.clear();
  personsInsidePark = 0;
  personsOutsidePark = 0;
  vipCustomersCount = 0;
  platform::Log::Line("Clear Data");
}

void PlayerStackData::ClearData() {
  stackCount = 0;
  totalCounter = 0;
}

void DataContainer::ClearData() {
  if (mainUnlocker) mainUnlocker->ClearData();
  for (size_t i = 0; i < lineUnlocks.size(); ++i) {
    if (lineUnlocks[i]) lineUnlocks[i]->ClearData();
    // The bounds check covers a shorter upgrade list: with three unlocks and two upgrades, index 2
    // resets only its unlock.
    if (i < lineUpgrades.size() && lineUpgrades[i]) lineUpgrades[i]->ClearData();
  }
  // The two lists are meant to match; a longer upgrade list is still cleared rather than left half-reset.
  for (size_t i = lineUnlocks.size(); i < lineUpgrades.size(); ++i)
    if (lineUpgrades[i]) lineUpgrades[i]->ClearData();
  if (machineSaveData) machineSaveData->ClearData();
}

// ---------------------------------------------------------------------------------------------------------
// JSON. Strict on types: a bool is not a number and a float is not an int, so a value of the wrong shape
// fails the object instead of loading as something else.
// ---------------------------------------------------------------------------------------------------------

namespace {

[[noreturn]] void WrongType(const char* field, const char* expected, const json& v) {
  // Throws the library's own exception type, so a handler for json::exception catches this as well
  // as the out_of_range that at() throws for a missing field.
  throw json::type_error::create(
      302, std::string(field) + ": expected " + expected + ", got " + v.type_name(), nullptr);
}

int ReadInt(const json& v, const char* field) {
  if (!v.is_number_integer()) WrongType(field, "an integer", v);
  // Compared in the value's own signedness: a huge unsigned number read as long long could wrap to
  // a negative and pass. 3000000000 is rejected here, whereas get<int>() would silently narrow it.
  if (v.is_number_unsigned() ? v.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)
                             : (v.get<long long>() < INT_MIN || v.get<long long>() > INT_MAX))
    WrongType(field, "an integer in the int range", v);
  return v.get<int>();
}

void Read(const json& j, const char* field, int& out) { out = ReadInt(j.at(field), field); }

void Read(const json& j, const char* field, bool& out) {
  const json& v = j.at(field);
  if (!v.is_boolean()) WrongType(field, "a boolean", v);
  out = v.get<bool>();
}

void Read(const json& j, const char* field, std::vector<int>& out) {
  const json& v = j.at(field);
  if (!v.is_array()) WrongType(field, "an array of integers", v);
  // Filled aside and moved in at the end, so a bad element leaves the caller's vector unchanged.
  std::vector<int> values;
  values.reserve(v.size());
  for (const json& e : v) values.push_back(ReadInt(e, field));
  out = std::move(values);
}

}  // namespace

void to_json(json& j, const UnlockData& d) {
  // Each entry is a pair starting with a string, which makes the library build an object, not an
  // array.
  j = json{{"isUnlocked", d.isUnlocked},
           {"overrideUnlock", d.overrideUnlock},
           {"price", d.price},
           {"remainingPrice", d.remainingPrice},
           {"easeType", d.easeType}};
}

void from_json(const json& j, UnlockData& d) {
  Read(j, "isUnlocked", d.isUnlocked);
  Read(j, "overrideUnlock", d.overrideUnlock);
  Read(j, "price", d.price);
  Read(j, "remainingPrice", d.remainingPrice);
  Read(j, "easeType", d.easeType);
}

void to_json(json& j, const UpgradeData& d) {
  j = json{{"isUnlocked", d.isUnlocked},
           {"price", d.price},
           {"adsCount", d.adsCount},
           {"curAdsCount", d.curAdsCount}};
}

void from_json(const json& j, UpgradeData& d) {
  Read(j, "isUnlocked", d.isUnlocked);
  Read(j, "price", d.price);
  Read(j, "adsCount", d.adsCount);
  Read(j, "curAdsCount", d.curAdsCount);
}

void to_json(json& j, const MachineData& d) {
  j = json{{"itemsRemaining", d.itemsRemaining},
           {"defaultItems", d.defaultItems},
           {"itemsAfterAd", d.itemsAfterAd}};
}

void from_json(const json& j, MachineData& d) {
  Read(j, "itemsRemaining", d.itemsRemaining);
  Read(j, "defaultItems", d.defaultItems);
  Read(j, "itemsAfterAd", d.itemsAfterAd);
}

// Built member by member: an initialiser list copies every value once more (the population record holds a
// thousand of these and is written in any frame that changed it).
void to_json(json& j, const DataClass& d) {
  j = json::object();
  j["totalRides"] = d.totalRides;
  j["curRideIndex"] = d.curRideIndex;
}

void from_json(const json& j, DataClass& d) {
  Read(j, "totalRides", d.totalRides);
  Read(j, "curRideIndex", d.curRideIndex);
}

void to_json(json& j, const PersonsData& d) {
  j = json::object();
  json& rides = j["ridesData"] = json::array();
  rides.get_ref<json::array_t&>().reserve(d.ridesData.size());
  // Each record is built directly in its array slot, which starts as null, so no temporary is
  // copied.
  for (const DataClass& r : d.ridesData) to_json(rides.emplace_back(), r);
  j["vipBodyIndices"] = d.vipBodyIndices;
  j["personsInsidePark"] = d.personsInsidePark;
  j["personsOutsidePark"] = d.personsOutsidePark;
  j["vipCustomersCount"] = d.vipCustomersCount;
}

void from_json(const json& j, PersonsData& d) {
  const json& rides = j.at("ridesData");
  if (!rides.is_array()) WrongType("ridesData", "an array", rides);
  // Decoded into a local list that replaces the old one only after every other field has been
  // read; a throw before then leaves d.ridesData as it was.
  std::vector<DataClass> ridesData;
  ridesData.reserve(rides.size());
  for (const json& r : rides) from_json(r, ridesData.emplace_back());
  Read(j, "vipBodyIndices", d.vipBodyIndices);
  Read(j, "personsInsidePark", d.personsInsidePark);
  Read(j, "personsOutsidePark", d.personsOutsidePark);
  Read(j, "vipCustomersCount", d.vipCustomersCount);
  d.ridesData = std::move(ridesData);
}

}  // namespace Scripts::Scriptables::Data

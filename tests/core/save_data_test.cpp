/*
 * Checks how saved objects return to a new game and how they travel through the JSON save file.
 * The builders make objects with visible progress; the reset tests then show which fields count as
 * progress and which are settings that stay. The round trip loads the same records into fresh
 * objects, then feeds in malformed ones that must change nothing. The last test fixes the
 * preference keys, because stored values can only be found again under the same strings.
 */
#include "core/save_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/pref_keys.h"
#include "platform/log.h"
#include "platform/savefile.h"
#include "platform/scene.h"

using namespace Scripts::Scriptables::Data;
using platform::SaveFile;
using json = nlohmann::json;

namespace {

std::shared_ptr<UnlockData> Unlock(int price, int remaining) {
  auto d = std::make_shared<UnlockData>("Unlock");
  d->isUnlocked = true;
  d->overrideUnlock = true;
  d->price = price;
  d->remainingPrice = remaining;
  d->easeType = 4;
  return d;
}

std::shared_ptr<UpgradeData> Upgrade(int ads) {
  auto d = std::make_shared<UpgradeData>("Upgrade");
  d->isUnlocked = true;
  d->price = 300;
  d->adsCount = ads;
  // One advert short of the target; with ads = 1 this is 0, so only isUnlocked is left for a reset
  // to change.
  d->curAdsCount = ads - 1;
  return d;
}

PersonsData Crowd() {
  PersonsData p("Persons");
  p.AddEachPersonData({2, 0, 1}, 1);
  p.AddEachPersonData({3}, 0);
  p.vipBodyIndices = {4, 1};
  p.personsInsidePark = 2;
  p.personsOutsidePark = 5;
  p.vipCustomersCount = 1;
  return p;
}

}  // namespace

TEST(SaveData, ClearDataResetsToANewGame) {
  platform::World w;
  SaveClass base("base");
  base.ClearData();  // does nothing, and is callable through the base
  EXPECT_EQ(base.name, "base");

  auto unlock = Unlock(500, 120);
  // Called through the base to prove the override is reached by virtual dispatch.
  static_cast<SaveClass&>(*unlock).ClearData();
  EXPECT_FALSE(unlock->isUnlocked);
  EXPECT_EQ(unlock->remainingPrice, 500);  // back to the full price
  EXPECT_EQ(unlock->price, 500);           // which is kept
  EXPECT_TRUE(unlock->overrideUnlock);
  EXPECT_EQ(unlock->easeType, 4);

  auto upgrade = Upgrade(3);
  upgrade->ClearData();
  EXPECT_FALSE(upgrade->isUnlocked);
  EXPECT_EQ(upgrade->curAdsCount, 0);
  EXPECT_EQ(upgrade->price, 300);
  EXPECT_EQ(upgrade->adsCount, 3);

  MachineData machine("Balloons");
  machine.itemsRemaining = 2;
  machine.defaultItems = 10;
  machine.itemsAfterAd = 25;
  machine.ClearData();
  // Stock goes back to defaultItems, neither to 0 nor to the 25 given by itemsAfterAd.
  EXPECT_EQ(machine.itemsRemaining, 10);
  EXPECT_EQ(machine.itemsAfterAd, 25);

  PlayerStackData stack;
  stack.stackCount = 7;
  stack.totalCounter = 70;
  stack.ClearData();
  EXPECT_EQ(stack.stackCount, 0);
  EXPECT_EQ(stack.totalCounter, 0);
}

TEST(SaveData, PersonsClearAllStateDataKeepsCountsClearDataDoesNot) {
  platform::World w;
  PersonsData p = Crowd();
  p.ClearAllStateData();
  EXPECT_TRUE(p.ridesData.empty());
  EXPECT_EQ(p.vipBodyIndices, (std::vector<int>{4, 1}));
  EXPECT_EQ(p.personsInsidePark, 2);
  EXPECT_EQ(p.personsOutsidePark, 5);
  EXPECT_EQ(p.vipCustomersCount, 1);
  EXPECT_FALSE(w.Get<platform::LogCapture>().Contains("Clear Data"));

  // Filled again, since the first clear already emptied the rides.
  p = Crowd();
  p.ClearData();
  EXPECT_TRUE(p.ridesData.empty());
  EXPECT_TRUE(p.vipBodyIndices.empty());
  EXPECT_EQ(p.personsInsidePark + p.personsOutsidePark + p.vipCustomersCount, 0);
  EXPECT_EQ(w.Get<platform::LogCapture>().lines(), (std::deque<std::string>{"Clear Data"}));
}

// The container clears the shared objects themselves (the spots see it), upgrades index by index with the
// unlocks, skipping empty entries; a longer upgrade list is cleared too instead of being read past.
TEST(SaveData, DataContainerClearsSharedObjectsIndexByIndex) {
  auto spot = Unlock(100, 10);
  DataContainer c;
  c.mainUnlocker = spot;
  c.lineUnlocks = {Unlock(200, 0), nullptr, Unlock(300, 5)};
  // Each gap is covered: index 1 has an upgrade but no unlock, index 2 an unlock but no upgrade,
  // and index 3 lies past the end of the unlocks.
  c.lineUpgrades = {Upgrade(2), Upgrade(3), nullptr, Upgrade(4)};
  c.machineSaveData = std::make_shared<MachineData>("Gifts");
  c.machineSaveData->defaultItems = 6;
  c.ClearData();
  EXPECT_EQ(spot->remainingPrice, 100);
  EXPECT_FALSE(spot->isUnlocked);
  EXPECT_EQ(c.lineUnlocks[0]->remainingPrice, 200);
  EXPECT_EQ(c.lineUnlocks[2]->remainingPrice, 300);
  for (size_t i : {0u, 1u, 3u}) {
    EXPECT_FALSE(c.lineUpgrades[i]->isUnlocked) << i;
    EXPECT_EQ(c.lineUpgrades[i]->curAdsCount, 0) << i;
  }
  EXPECT_EQ(c.machineSaveData->itemsRemaining, 6);

  DataContainer empty;  // nothing present: nothing to clear, nothing to crash on
  empty.lineUpgrades = {Upgrade(1)};
  empty.ClearData();
  EXPECT_FALSE(empty.lineUpgrades[0]->isUnlocked);
}

// Every field survives a save and a load into the shared object, which keeps its name; a record of the
// wrong shape leaves the object as it was.
TEST(SaveData, JsonRoundTripThroughTheSaveFile) {
  platform::World w;
  const std::string file = SaveFilePath("Unlocks");
  EXPECT_EQ(file, "GameData/Unlocks.json");
  // A name that climbs out of the GameData folder is refused.
  EXPECT_THROW(SaveFilePath("../Unlocks"), std::invalid_argument);

  auto unlock = Unlock(500, 120);
  auto upgrade = Upgrade(3);
  MachineData machine("Bottles");
  machine.itemsRemaining = 3;
  machine.defaultItems = 8;
  machine.itemsAfterAd = 20;
  SaveFile::SaveCached(unlock->name, *unlock, file);
  // Both records share one file and are told apart by name, so storing the second must not
  // displace the first.
  SaveFile::SaveCached(upgrade->name, *upgrade, file);
  SaveFile::StoreCachedFile(file);
  SaveFile::Save(machine.name, machine, SaveFilePath("Machines"));
  SaveFile::Save(PersonsKey, Crowd());

  UnlockData u("Unlock");
  SaveFile::LoadInto("Unlock", file, u);
  EXPECT_EQ(json(u), json(*unlock));
  EXPECT_EQ(u.name, "Unlock");
  UpgradeData g("Upgrade");
  SaveFile::LoadInto("Upgrade", file, g);
  EXPECT_EQ(json(g), json(*upgrade));
  MachineData m("Bottles");
  SaveFile::LoadInto("Bottles", SaveFilePath("Machines"), m);
  EXPECT_EQ(json(m), json(machine));
  PersonsData p("Persons");
  SaveFile::LoadInto(PersonsKey, SaveFile::kDefaultFile, p);
  // Compared directly as well, because a JSON comparison cannot notice a field that both sides
  // fail to write.
  EXPECT_EQ(p.ridesData, Crowd().ridesData);
  EXPECT_EQ(json(p), json(Crowd()));

  // Types are strict: a number is not a bool, a float not an int, a missing field fails the record.
  auto& store = w.Get<platform::SaveFileStore>();
  // A null value is only a marker here: it makes the loop erase easeType instead of storing null.
  for (auto [field, value] :
       {std::pair<const char*, json>{"isUnlocked", 1}, {"price", 2.5}, {"easeType", nullptr}}) {
    json bad = json(*unlock);
    if (value.is_null())
      bad.erase(field);
    else
      bad[field] = value;
    store.Save("Bad", bad, file);
    UnlockData kept("Bad");
    // The record's own price is 500 in the isUnlocked and easeType cases, so a 9 that survives
    // shows that no field reaches the object before the whole record has been accepted.
    kept.price = 9;
    SaveFile::LoadInto("Bad", file, kept);
    EXPECT_EQ(kept.price, 9) << field;
    EXPECT_FALSE(kept.isUnlocked) << field;
  }
  // One string among the ride numbers spoils the whole record. The remaining fields are valid but
  // empty or zero, so a partial load would differ from Crowd().
  store.Save("Persons", json{{"ridesData", {{{"totalRides", {1, "x"}}, {"curRideIndex", 0}}}},
                             {"vipBodyIndices", json::array()},
                             {"personsInsidePark", 0},
                             {"personsOutsidePark", 0},
                             {"vipCustomersCount", 0}});
  PersonsData q = Crowd();
  SaveFile::LoadInto(PersonsKey, SaveFile::kDefaultFile, q);
  EXPECT_EQ(json(q), json(Crowd()));
}

TEST(PrefKeys, PrefixedKeysJoinWithNothingBetween) {
  using namespace Scripts::PrefKeys;
  // The letter case is part of the key: this one starts lower case, CurMode does not.
  EXPECT_EQ(Cash(3), "cash3");
  EXPECT_EQ(CashAmount(12), "cashAmount12");
  EXPECT_EQ(CurMode("Area_2"), "CurModeArea_2");
  EXPECT_EQ(BusBought(0), "BusBought0");
  EXPECT_EQ(CashPerCustomer("FerrisWheel"), "CashPerCustomerFerrisWheel");
  EXPECT_EQ(GotHelper("BalloonData"), "GotHelperBalloonData");
  EXPECT_EQ(HelperTimer("BalloonData"), "HelperTimerBalloonData");
}

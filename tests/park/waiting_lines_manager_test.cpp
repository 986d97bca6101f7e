// The waiting-line ladder of a booth: only the next line or helper to buy is shown, worked out from what
// has been bought, again after each unlock.
#include "park/waiting_lines_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events_manager.h"
#include "core/save_data.h"
#include "park/unlock_profile.h"
#include "park/upgrade_profile.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "support/world_fixture.h"

namespace {

using Scripts::Managers::EventsManager;
using Scripts::Profiles::Purchase::UnlockProfile;
using Scripts::Profiles::Purchase::UpgradeProfile;
using Scripts::Scriptables::Data::UnlockData;
using Scripts::Scriptables::Data::UpgradeData;
using Scripts::Systems::WaitingLinesManager;

// What has been bought of a three-line ladder, and which spot the ladder must show ("" for none).
struct Case {
  bool line1, helper0, line2, helper1, helper2;
  std::string shown;
  bool override1 = false;  // line 1's record says it needs no buying
};

class WaitingLinesTest : public test_support::WorldFixture {
 protected:
  // `helper0`: line 0 has its helper spot in the ladder (else its booth's helper is hired elsewhere).
  void Build(const Case& c, size_t entries = 3, bool helper0 = true) {
    root = &world().CreateNode("Booth");
    root->SetActive(false);
    manager = &root->AddComponent<WaitingLinesManager>();
    const bool lineBought[] = {true, c.line1, c.line2};
    const bool helperBought[] = {c.helper0, c.helper1, c.helper2};
    for (size_t i = 0; i < entries; ++i) {
      Scripts::Scriptables::WaitingUnlocker u;
      platform::Node& line = world().CreateNode("Line" + std::to_string(i), root);
      line.SetActive(lineBought[i] || (i == 1 && c.override1));
      u.line = &line;
      if (i > 0) u.lineUnlocker = &Line(i, lineBought[i], i == 1 && c.override1, line);
      if (i > 0 || helper0) u.helperUnlocker = &Helper(i, helperBought[i]);
      manager->waitingUnlocks.push_back(u);
    }
    root->SetActive(true);
    Step();
  }

  UnlockProfile& Line(size_t i, bool bought, bool overridden, platform::Node& item) {
    platform::Node& n = world().CreateNode("LineSpot" + std::to_string(i), root);
    auto& spot = n.AddComponent<UnlockProfile>();
    auto record = std::make_shared<UnlockData>(n.name());
    record->price = 400;
    record->remainingPrice = 400;
    record->isUnlocked = bought;
    record->overrideUnlock = overridden;
    records.push_back(record);
    spot.unlockData = record;
    spot.fileName = n.name();
    spot.associatedItem = &item;
    spot.unlockCol = &n.AddComponent<platform::SphereCollider>(1.0f);
    return spot;
  }

  UpgradeProfile& Helper(size_t i, bool bought) {
    platform::Node& n = world().CreateNode("HelperSpot" + std::to_string(i), root);
    auto& helper = n.AddComponent<UpgradeProfile>();
    auto record = std::make_shared<UpgradeData>(n.name());
    record->adsCount = 1;
    record->isUnlocked = bought;
    helperRecords.push_back(record);
    helper.upgradeData = record;
    helper.filename = n.name();
    return helper;
  }

  // The names of the spots shown, joined with spaces.
  std::string Shown() const {
    std::string out;
    for (const auto& u : manager->waitingUnlocks)
      for (platform::Node* n : {u.lineUnlocker ? &u.lineUnlocker->node() : nullptr,
                                u.helperUnlocker ? &u.helperUnlocker->node() : nullptr})
        if (n && n->activeSelf()) out += (out.empty() ? "" : " ") + n->name();
    return out;
  }

  platform::Node* root = nullptr;
  WaitingLinesManager* manager = nullptr;
  std::vector<std::shared_ptr<UnlockData>> records;
  std::vector<std::shared_ptr<UpgradeData>> helperRecords;
};

TEST_F(WaitingLinesTest, OnlyTheNextStepOfTheLadderIsShown) {
  const Case cases[] = {
      {false, false, false, false, false, "LineSpot1"},
      {true, false, false, false, false, "HelperSpot0"},
      {true, true, false, false, false, "LineSpot2"},
      {true, true, true, false, false, "HelperSpot1"},
      {true, true, true, true, false, "HelperSpot2"},
      {true, true, true, true, true, ""},
      // An overridden line counts as bought and is never offered.
      {false, false, false, false, false, "HelperSpot0", true},
  };
  for (const Case& c : cases) {
    NewWorld();
    records.clear();
    helperRecords.clear();
    Build(c);
    EXPECT_EQ(Shown(), c.shown) << c.line1 << c.helper0 << c.line2 << c.helper1 << c.helper2 << c.override1;
  }
}

TEST_F(WaitingLinesTest, ATwoLineLadderEndsWithTheSecondHelper) {
  Build({true, true, false, false, false, ""}, 2);
  EXPECT_EQ(Shown(), "HelperSpot1");
}

// The first line's helper is hired at a spot outside the ladder: the ladder goes from line 1 to its helper,
// and never offers that helper before its line is there.
TEST_F(WaitingLinesTest, ALadderWhoseFirstLineIsStaffedElsewhere) {
  const Case cases[] = {
      {false, false, false, false, false, "LineSpot1"},
      {true, false, false, false, false, "HelperSpot1"},
      {true, false, false, true, false, ""},
  };
  for (const Case& c : cases) {
    NewWorld();
    records.clear();
    helperRecords.clear();
    Build(c, 2, false);
    EXPECT_EQ(Shown(), c.shown) << c.line1 << c.helper1;
  }
}

TEST_F(WaitingLinesTest, AnUnlockAnywhereMovesTheLadderOnATenthOfASecondLater) {
  Build({true, false, false, false, false, ""});
  ASSERT_EQ(Shown(), "HelperSpot0");
  // Something else changed the ladder's ground (here line 1 went away); nothing moves until an unlock.
  manager->waitingUnlocks[1].line->SetActive(false);
  Step(10);
  EXPECT_EQ(Shown(), "HelperSpot0");
  EventsManager::ItemUnlockedEvent(*manager->waitingUnlocks[0].helperUnlocker);
  Step(3);
  EXPECT_EQ(Shown(), "HelperSpot0");  // not yet
  Step(5);
  EXPECT_EQ(Shown(), "");  // line 1 is bought but gone: nothing further to offer
}

}  // namespace

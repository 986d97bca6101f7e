// Experience on the real content through the simulator: a ride's unlock brings its points to the bar, a
// full bar is claimed with the XP button for a rank and its upgrade, each upgrade of the cycle reaches the
// part of the game it changes and is stored, and rank and cycle survive a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/sim_fixtures.h"

namespace {

using nlohmann::json;

class ProgressionScenario : public test_support::SimProgram {
 protected:
  ProgressionScenario() : SimProgram("parkline-progression") {}
};

// In the park with a full bar (the real park needs 30 points a rank).
const std::string kFullBar = "set-int CurState 1\nset-int XpAmount 30\nrestart\nstep 2\n";

TEST_F(ProgressionScenario, UnlockingARideBringsItsPointsToTheBar) {
  std::vector<json> d =
      Run("set-int CurState 1\nset-int TotalCash 200\nrestart\nstep 2\nmove-player-to Spot_Carousel\nwait 2\n"
          "dump\nwait 6\ndump\n");
  ASSERT_EQ(d.size(), 2u) << Err();
  EXPECT_EQ(d[0]["spots"]["Spot_Carousel"]["unlocked"], true);
  EXPECT_EQ(d[1]["xp"]["points"], 10);
  EXPECT_EQ(d[1]["xp"]["claimable"], false);
  EXPECT_EQ(d[1]["prefs"]["XpAmount"], 10);
}

TEST_F(ProgressionScenario, EachClaimAppliesTheNextUpgradeAndStoresIt) {
  // A ride to earn more per visitor and visitors to walk faster; then four claims, one per upgrade of the
  // cycle, each after a restart with a full bar.
  std::string script =
      "set-int CurState 1\nset-int TotalCash 200\nrestart\nstep 2\nmove-player-to Spot_Carousel\nwait 2\n"
      "set-int XpAmount 0\nrestart\nstep 2\ndump\n";
  for (int i = 0; i < 4; ++i)
    script +=
        "set-int XpAmount 30\nrestart\nstep 2\nvisitors add 3\npress XpButton\nwait 2.5\ndump\npress XpNext\n"
        "wait 1\n";
  script += "restart\nstep 2\ndump\n";
  std::vector<json> d = Run(script);
  ASSERT_EQ(d.size(), 6u) << Err();
  const json& before = d[0];
  EXPECT_EQ(before["xp"]["rank"], 1);
  EXPECT_EQ(before["xp"]["nextUpgrade"], "PlayerSpeed");

  // What each upgrade stores where its listener keeps it.
  const char* upgrades[] = {"PlayerSpeed", "PickingRadius", "SwingReward", "TouristSpeed"};
  for (int i = 0; i < 4; ++i) {
    const json& after = d[1 + i];
    EXPECT_EQ(after["xp"]["rank"], 2 + i) << upgrades[i];
    EXPECT_EQ(after["xp"]["points"], 0) << upgrades[i];
    EXPECT_EQ(after["prefs"]["RankNumber"], 2 + i) << upgrades[i];
    EXPECT_EQ(after["prefs"]["RankIndex"], (i + 1) % 4) << upgrades[i];
  }
  EXPECT_GT(d[1]["prefs"]["PlayerSpeed"].get<double>(), before["player"]["speed"].get<double>());
  EXPECT_TRUE(d[2]["prefs"].contains("PickRadius"));
  bool incomeStored = false;
  for (auto& [key, value] : d[3]["prefs"].items())
    if (key.rfind("CashPerCustomer", 0) == 0) incomeStored = true;
  EXPECT_TRUE(incomeStored) << d[3]["prefs"].dump();
  EXPECT_TRUE(d[4]["prefs"].contains("TouristsSpeed"));

  const json& restarted = d[5];
  EXPECT_EQ(restarted["xp"]["rank"], 5);
  EXPECT_EQ(restarted["xp"]["nextUpgrade"], "PlayerSpeed");
  EXPECT_DOUBLE_EQ(restarted["player"]["speed"].get<double>(), d[1]["prefs"]["PlayerSpeed"].get<double>());
}

TEST_F(ProgressionScenario, TheUpgradePanelHoldsThePlayerUntilNext) {
  std::vector<json> d =
      Run(kFullBar + "press XpButton\njoystick 0 1\nwait 2.5\ndump\npress XpNext\nwait 0.5\ndump\n");
  ASSERT_EQ(d.size(), 2u) << Err();
  EXPECT_EQ(d[0]["player"]["speed"], 0.0);
  EXPECT_GT(d[1]["player"]["speed"].get<double>(), 5.0);
}

}  // namespace

// A ride's reward claimed before any ride is bought reached no listener: the rides bought afterwards take
// it up, and it stays with them across a restart.
TEST_F(ProgressionScenario, ARideRewardClaimedBeforeAnyRideReachesTheRidesBoughtLater) {
  std::vector<json> d = Run(
      "set-int CurState 1\nset-int RankIndex 2\nset-int XpAmount 30\nset-int TotalCash 200\nrestart\nstep 2\n"
      "dump\npress XpButton\nwait 2.5\npress XpNext\nwait 1\nmove-player-to Spot_Carousel\nwait 3\ndump\n"
      "restart\nstep 2\ndump\n");
  ASSERT_EQ(d.size(), 3u) << Err();
  EXPECT_EQ(d[0]["xp"]["nextUpgrade"], "SwingReward");
  EXPECT_EQ(d[0]["spots"]["Spot_Carousel"]["unlocked"], false);
  EXPECT_EQ(d[0]["rides"]["Carousel"]["price"], 4);
  ASSERT_EQ(d[1]["spots"]["Spot_Carousel"]["unlocked"], true);
  for (const json& after : {d[1], d[2]}) {
    ASSERT_TRUE(after["rides"].contains("Carousel")) << after["rides"].dump();
    EXPECT_EQ(after["rides"]["Carousel"]["price"], 5);  // 4 as built, one reward
  }
  EXPECT_EQ(d[2]["prefs"]["CashPerCustomerMerryGoRound"], 5);
}

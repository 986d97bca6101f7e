// The build-order guide after the tutorial, on the real content through the simulator: the spots are shown
// one at a time, the arrow and one short zoom come when the wallet can pay the current one, a spot paid out
// of turn changes nothing, an area spot has the camera on the wall before the next spot is offered, and a
// restart shows every spot up to the stored one with the walls of the areas passed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/sim_fixtures.h"

namespace {

using nlohmann::json;

class BuildOrder : public test_support::InProcessSim {
 protected:
  BuildOrder() : InProcessSim("parkline-build-order") {}

  void StartAt(int unlockIndex, int cash) {
    std::string lines = test_support::PastTheTutorial(unlockIndex) +
                        "set-int CurState 1\nset-int Added 1\nset-int TotalCash " + std::to_string(cash) +
                        "\nrestart\nstep 2";
    size_t from = 0;
    for (size_t at; (at = lines.find('\n', from)) != std::string::npos; from = at + 1)
      Run(lines.substr(from, at - from));
    Run(lines.substr(from));
  }
  json Tutorial() { return Dump()["tutorial"]; }
};

TEST_F(BuildOrder, TheWalletThatReachesThePricePointsAtTheSpotAndZoomsOnce) {
  StartAt(0, 100);
  Run("wait 2");
  const json spots = Dump()["spots"];
  const int trees = spots["Spot_Trees"]["price"].get<int>();
  ASSERT_GT(trees, 300);
  json t = Tutorial();
  EXPECT_EQ(t["shown"], json::array({"Spot_Trees"}));
  EXPECT_NE(t["target"], "Spot_Trees");  // an empty park: the bus area is pointed at
  EXPECT_EQ(t["zooming"], false);

  Run("raise OnCloseRewardPanel " + std::to_string(trees - 200));  // 100 short
  Run("wait 0.2");
  EXPECT_NE(Tutorial()["target"], "Spot_Trees");
  Run("raise OnCloseRewardPanel 200");  // 100 over
  Run("wait 0.2");
  t = Tutorial();
  EXPECT_EQ(t["target"], "Spot_Trees");
  EXPECT_EQ(t["zooming"], true);
  Run("wait 1.5");
  Run("raise OnCloseRewardPanel 50");  // further cash: the arrow stays, no second zoom
  Run("wait 0.2");
  t = Tutorial();
  EXPECT_EQ(t["target"], "Spot_Trees");
  EXPECT_EQ(t["zooming"], false);

  // Paid: the next spot is shown and stored; the arrow moves on once the wallet can pay it.
  Run("move-player-to Spot_Trees");
  Run("wait 3");
  t = Tutorial();
  EXPECT_EQ(t["unlockIndex"], 1);
  EXPECT_EQ(Dump()["prefs"]["CurUnlockingIndex"], 1);
  EXPECT_EQ(t["shown"], json::array({"Spot_BalloonShop"}));  // the paid spot switched itself off
  ASSERT_GT(spots["Spot_BalloonShop"]["price"].get<int>(), 150);
  EXPECT_NE(t["target"], "Spot_BalloonShop");  // 150 left: short of the shop
}

TEST_F(BuildOrder, ASpotPaidOutOfTurnChangesNothing) {
  StartAt(0, 0);
  Run("wait 2");
  Run("raise OnCloseRewardPanel 5000");
  Run("wait 0.2");
  ASSERT_EQ(Tutorial()["target"], "Spot_Trees");
  Run("move-player-to Hire_TicketHelper");  // not in the build order
  Run("move-player-to Spot_Carousel");      // a tutorial spot: paid already or not, not the current one
  Run("wait 2");
  const json t = Tutorial();
  EXPECT_EQ(t["unlockIndex"], 0);
  EXPECT_EQ(t["target"], "Spot_Trees");
}

TEST_F(BuildOrder, AnAreaSpotShowsTheWallBeforeTheNextSpotIsOffered) {
  StartAt(10, 0);  // Spot_NorthLawn, then Spot_NorthFountain: the reward below pays for both
  Run("wait 2");
  const json spots = Dump()["spots"];
  const int both =
      spots["Spot_NorthLawn"]["price"].get<int>() + spots["Spot_NorthFountain"]["price"].get<int>();
  Run("raise OnCloseRewardPanel " + std::to_string(both));
  Run("wait 0.2");
  ASSERT_EQ(Tutorial()["target"], "Spot_NorthLawn");
  Run("move-player-to Spot_NorthLawn");
  ASSERT_TRUE(Until([](const json& d) { return d["spots"]["Spot_NorthLawn"]["unlocked"] == true; }, 3.0f));
  const double paid = Dump()["time"].get<double>();
  // 1 s later the wall moves with the camera on it for 5 s; the next spot comes 6 s after that.
  ASSERT_TRUE(Until([](const json& d) { return d["expansions"]["moving"] == true; }, 2.0f));
  EXPECT_TRUE(Tutorial()["zooming"]);
  Run("wait 4.5");
  EXPECT_TRUE(Tutorial()["zooming"]);
  EXPECT_NE(Tutorial()["target"], "Spot_NorthFountain");
  ASSERT_TRUE(Until([](const json& d) { return d["tutorial"]["target"] == "Spot_NorthFountain"; }, 4.0f));
  EXPECT_NEAR(Dump()["time"].get<double>() - paid, 7.0, 0.25);
}

TEST_F(BuildOrder, ARestartShowsTheSpotsUpToTheStoredOneAndTheWallsPassed) {
  struct Case {
    int index;
    std::vector<std::string> shown;
    int expansions;
  };
  const Case cases[] = {
      {3, {"Spot_Trees", "Spot_BalloonShop", "Spot_FerrisWheel", "Spot_Benches"}, 0},
      {10,
       {"Spot_Trees", "Spot_BalloonShop", "Spot_FerrisWheel", "Spot_Benches", "Spot_BottleShop",
        "Spot_Teacups", "Spot_Fountain", "Spot_GiftShop", "Spot_PlaneRound", "Spot_PirateShip",
        "Spot_NorthLawn"},
       0},
      {11,
       {"Spot_Trees", "Spot_BalloonShop", "Spot_FerrisWheel", "Spot_Benches", "Spot_BottleShop",
        "Spot_Teacups", "Spot_Fountain", "Spot_GiftShop", "Spot_PlaneRound", "Spot_PirateShip",
        "Spot_NorthLawn", "Spot_NorthFountain"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    StartAt(c.index, 0);
    const json d = Dump();
    EXPECT_EQ(d["tutorial"]["shown"], json(c.shown));
    EXPECT_EQ(d["expansions"]["count"], c.expansions);
  }
}

}  // namespace

// The shops on the real content, through the simulator binary: visitors buy the balloon shop's stock, its
// booth offers the restock, the mini-game played by swipes puts its balloons on the counter, a video brings
// its fixed number; the gift shop is restocked the same way. A kill in the middle of each action restarts
// with the stock and the wallet of the frame before it, nothing made twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/camera.h"
#include "presentation/camera_manager.h"
#include "sim/sim_fixtures.h"

namespace {

using nlohmann::json;

class ShopsScenario : public test_support::SimProgram {
 protected:
  ShopsScenario() : SimProgram("parkline-shops-scenario") {}
  static int Stock(const json& d, const char* shop) { return d["shops"][shop]["stock"]; }
  static int Counter(const json& d, const char* shop) { return d["shops"][shop]["counter"]; }
};

// Unlocks the spots up to `last` in build order with money to spare, lets 40 visitors in and serves `booth`
// until its stock is out.
std::string OpenShop(const std::vector<std::string>& spots, const std::string& booth) {
  std::string s = test_support::kEverySpotShown +
                  "set-int CurState 1\nset-int TotalCash 50000\nset-int Added 1\nrestart\nstep 2\n";
  for (const std::string& spot : spots) s += "move-player-to " + spot + "\nwait 3.5\n";
  s += "visitors add 40\nwait 5\nmove-player-to EntryBooth\nwait 30\nmove-player-to " + booth +
       "\nwait 40\ndump\n";
  return s;
}

const std::string kSwipeUp = "swipe 0.5 0.2 0.5 0.8 0.4\n";
const std::string kSwipeAcross = "swipe 0.2 0.5 0.8 0.5 0.4\n";

TEST_F(ShopsScenario, BalloonsSellOutThenComeBackByPlayAndByVideoAndAKillMakesNothingTwice) {
  std::string script =
      OpenShop({"Spot_Carousel", "Spot_TicketBooth", "Spot_Trees", "Spot_BalloonShop"}, "BalloonShopBooth");
  script += "press RestockPlay\nstep 2\n" + kSwipeUp + kSwipeUp + "dump\nrestart\nstep 1\ndump\n";
  // Stepping off and on again offers the restock again; this time the game is played to its end.
  script += "move-player-to 0 -14\nwait 1\nmove-player-to BalloonShopBooth\nwait 20\ndump\n";
  script += "press RestockPlay\nstep 2\n";
  for (int i = 0; i < 6; ++i) script += kSwipeUp;
  script += "wait 1.5\ndump\npress RestockGiveUp\nstep 2\ndump\n";
  // The video: a kill while it plays grants nothing; watched to the end it brings its ten.
  script += "ads always\nmove-player-to 0 -14\nwait 1\nmove-player-to BalloonShopBooth\nwait 4\n";
  script += "press RestockVideo\nstep 5\ndump\nrestart\nstep 1\ndump\n";
  script += "ads always\nmove-player-to 0 -14\nwait 1\nmove-player-to BalloonShopBooth\nwait 1\n";
  script += "press RestockVideo\nstep 5\nads complete\nwait 1\ndump\n";
  std::vector<json> d = Run(script);
  ASSERT_EQ(d.size(), 9u) << Err();

  // Sold out: the pile holds the eight balloons' price, the booth offered the restock once.
  EXPECT_EQ(Stock(d[0], "BalloonShop"), 0);
  EXPECT_EQ(d[0]["shops"]["BalloonShop"]["pile"], 8 * 4);  // eight balloons at 4
  EXPECT_EQ(d[0]["shops"]["BalloonShop"]["offers"], 1);
  EXPECT_EQ(d[0]["restock"]["open"], true);

  // In the middle of the game, then killed: the restart has what the last frame had, and no action.
  EXPECT_EQ(d[1]["action"], "BalloonFilling");
  EXPECT_EQ(Stock(d[2], "BalloonShop"), Stock(d[1], "BalloonShop"));
  EXPECT_EQ(Counter(d[2], "BalloonShop"), Stock(d[1], "BalloonShop"));
  EXPECT_EQ(d[2]["wallet"], d[1]["wallet"]);
  EXPECT_EQ(d[2]["action"], "None");
  EXPECT_EQ(d[2]["restock"]["open"], false);

  // Played to the end: two balloons, the panel full, then back to the park.
  ASSERT_EQ(Stock(d[3], "BalloonShop"), 0);
  EXPECT_EQ(d[3]["restock"]["open"], true);
  EXPECT_EQ(Stock(d[4], "BalloonShop"), 2);
  EXPECT_EQ(Counter(d[4], "BalloonShop"), 2);
  EXPECT_FLOAT_EQ(d[4]["restock"]["progress"].get<float>(), 1.0f);
  EXPECT_EQ(d[5]["action"], "None");
  EXPECT_EQ(d[5]["restock"]["open"], false);

  // The video: killed while it plays, then watched.
  EXPECT_EQ(d[6]["videos"]["showing"], true);
  EXPECT_EQ(Stock(d[7], "BalloonShop"), 0);
  EXPECT_EQ(d[7]["wallet"], d[6]["wallet"]);
  EXPECT_EQ(Stock(d[8], "BalloonShop"), 10);
  EXPECT_EQ(Counter(d[8], "BalloonShop"), 10);
  EXPECT_EQ(d[8]["saves"]["GameData/BalloonShop.json"]["BalloonShop"]["itemsRemaining"], 10);
}

TEST_F(ShopsScenario, GiftBoxesAreCutOpenBySwipesAcrossAndAKillMidGameKeepsTheGiftsMade) {
  std::string script =
      OpenShop({"Spot_Carousel", "Spot_TicketBooth", "Spot_Trees", "Spot_BalloonShop", "Spot_FerrisWheel",
                "Spot_Benches", "Spot_BottleShop", "Spot_Teacups", "Spot_Fountain", "Spot_GiftShop"},
               "GiftShopBooth");
  script += "press RestockPlay\nstep 2\n" + kSwipeUp + kSwipeUp + kSwipeUp + "dump\n";
  for (int i = 0; i < 3; ++i) script += kSwipeAcross;
  script += "dump\nrestart\nstep 1\ndump\n";
  std::vector<json> d = Run(script);
  ASSERT_EQ(d.size(), 4u) << Err();
  ASSERT_EQ(Stock(d[0], "GiftShop"), 0);
  EXPECT_EQ(d[0]["restock"]["open"], true);
  // Up and down the screen cuts nothing; across it opens a box.
  EXPECT_EQ(d[1]["action"], "GiftOpening");
  EXPECT_EQ(Stock(d[1], "GiftShop"), 0);
  EXPECT_GE(Stock(d[2], "GiftShop"), 1);
  EXPECT_EQ(Stock(d[3], "GiftShop"), Stock(d[2], "GiftShop"));
  EXPECT_EQ(Counter(d[3], "GiftShop"), Stock(d[2], "GiftShop"));
  EXPECT_EQ(d[3]["wallet"], d[2]["wallet"]);
  EXPECT_EQ(d[3]["action"], "None");
}

TEST_F(ShopsScenario, TheTimedHelperSellsBalloonsFromAnEmptyCounterAndResumesAfterAKill) {
  std::string script =
      OpenShop({"Spot_Carousel", "Spot_TicketBooth", "Spot_Trees", "Spot_BalloonShop"}, "BalloonShopBooth");
  script +=
      "ads always\nmove-player-to HelperOffer\nwait 0.5\npress HelperVideo\nstep 5\nads complete\nwait 1\n";
  script += "dump\nwait 10\ndump\nrestart\nstep 2\ndump\n";
  std::vector<json> d = Run(script);
  ASSERT_EQ(d.size(), 4u) << Err();
  ASSERT_EQ(Stock(d[0], "BalloonShop"), 0);
  EXPECT_EQ(d[1]["booths"]["BalloonShopBooth"]["helper"], true);
  EXPECT_NEAR(d[1]["shops"]["BalloonShop"]["helper"].get<float>(), 299.0f, 1.0f);
  // The helper serves the line with fresh balloons; the stock stays out.
  EXPECT_GT(d[2]["shops"]["BalloonShop"]["pile"].get<int>(), d[1]["shops"]["BalloonShop"]["pile"].get<int>());
  EXPECT_EQ(Stock(d[2], "BalloonShop"), 0);
  EXPECT_NEAR(d[3]["shops"]["BalloonShop"]["helper"].get<float>(),
              d[2]["shops"]["BalloonShop"]["helper"].get<float>(), 0.1f);
  EXPECT_EQ(d[3]["booths"]["BalloonShopBooth"]["helper"], true);
}

class ShopsInProcess : public test_support::InProcessSim {
 protected:
  ShopsInProcess() : InProcessSim("parkline-shops-views") {}
};

TEST_F(ShopsInProcess, EachMiniGameHasItsCloseUpViewOnItsShopsStage) {
  auto managers = sim.world().FindObjectsOfType<Scripts::Managers::CameraManager>(true);
  ASSERT_EQ(managers.size(), 1u);
  for (auto* view : {managers[0]->balloonFillingCamera.get(), managers[0]->giftOpeningCamera.get()}) {
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->follow.get(), nullptr);
    EXPECT_EQ(view->follow->name(), "Stage");
    EXPECT_EQ(view->lookAt.get(), view->follow.get());
  }
}

}  // namespace

// The offers on the real content, played in-process: each offer's video grants exactly its reward, a boost
// and a vehicle ride end on time also across a restart, a declined world offer pays 100 once, and the
// clown's notes reach the wallet through his pile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene.h"
#include "platform/ui.h"
#include "sim/sim_fixtures.h"

namespace {

using nlohmann::json;

class RewardsScenario : public test_support::InProcessSim {
 protected:
  RewardsScenario() : InProcessSim("parkline-rewards") {}

  // Back in the park at level 5 with some cash and nobody about.
  void StartAtLevelFive() {
    // Past the tutorial, every spot of the build order shown.
    for (const char* line :
         {"set-int CurTutIndex 7", "set-int CurUnlockingIndex 15", "set-int CurState 1",
          "set-int CurLevelCount 5", "set-int TotalCash 1000", "set-int Added 1", "restart", "step 2"})
      Run(line);
  }
  static bool Offered(const json& d, const std::string& button) {
    const json& shown = d["offers"]["buttons"];
    return std::find(shown.begin(), shown.end(), button) != shown.end();
  }
  // Waits for the rotation to offer the button, presses it and watches the video.
  void Watch(const std::string& offer, const std::string& button) {
    ASSERT_TRUE(Until([&](const json& d) { return Offered(d, offer); }, 400.0f)) << offer << " never offered";
    Run("wait 0.3");  // it pops in
    Run("press " + button);
    Run("step 1");
    Run("ads complete");
    Run("step 2");
  }
};

TEST_F(RewardsScenario, BoostsRunTheirTimeAcrossARestartAndEndOnTime) {
  StartAtLevelFive();
  Watch("profit", "ProfitBtn");
  json d = Dump();
  EXPECT_GT(d["boosts"]["profit"].get<double>(), 119.9);
  EXPECT_EQ(d["boosts"]["speed"], 0.0);
  EXPECT_EQ(d["prefs"]["ProfitIncreased"], 1);

  Run("wait 30");
  const double before = Dump()["boosts"]["profit"].get<double>();
  Run("restart");
  Run("step 1");
  const double after = Dump()["boosts"]["profit"].get<double>();
  EXPECT_LE(after, before) << "a restart never extends a boost";
  EXPECT_GE(after, before - 1.05) << "and costs at most a second";

  // It ends when its time left has run out, not sooner, not later.
  Run("wait " + std::to_string(after - 1.0));
  EXPECT_GT(Dump()["boosts"]["profit"].get<double>(), 0.0);
  Run("wait 1.5");
  d = Dump();
  EXPECT_EQ(d["boosts"]["profit"], 0.0);
  EXPECT_EQ(d["prefs"]["ProfitIncreased"], 0);

  Watch("speed", "SpeedBtn");
  d = Dump();
  EXPECT_GT(d["boosts"]["speed"].get<double>(), 119.9);
  EXPECT_EQ(d["boosts"]["profit"], 0.0) << "one video, one boost";
}

TEST_F(RewardsScenario, TheInvestmentAndMoreVisitorsGrantExactlyTheirRewardAndADeclinePaysOnce) {
  StartAtLevelFive();
  json d = Dump();
  const int wallet = d["wallet"].get<int>();
  const int people = d["visitors"]["total"].get<int>();
  ASSERT_TRUE(Offered(d, "moreVisitors")) << "nobody about at level 5";
  Run("wait 0.3");
  Run("press MoreVisitorsBtn");
  Run("step 1");
  Run("ads complete");
  Run("wait 1");  // they come a moment after the video
  d = Dump();
  EXPECT_EQ(d["visitors"]["total"].get<int>(), people + 15);
  EXPECT_FALSE(Offered(d, "moreVisitors"));
  EXPECT_EQ(d["wallet"].get<int>(), wallet);

  // The investment spot: level 5 is paid the sheet below it, 300. The clown brings his notes now and
  // then, so each grant is judged over the frames around it and the videos' count says it came once.
  ASSERT_EQ(d["offers"]["investmentSpots"]["InvestmentSpot"]["shown"], true);
  Run("move-player-to InvestmentSpot");
  Run("wait 0.6");  // the panel fades in; the last video's double-tap guard is over
  ASSERT_EQ(Dump()["offers"]["investmentPanel"], true);
  Run("press InvestWatchBtn");
  Run("step 1");
  int before = Dump()["wallet"].get<int>();
  const int rewards = Dump()["videos"]["rewards"].get<int>();
  Run("ads complete");
  Run("step 2");
  d = Dump();
  EXPECT_EQ(d["wallet"].get<int>(), before + 300);
  EXPECT_EQ(d["offers"]["investmentSpots"]["InvestmentSpot"]["shown"], false);
  Run("wait 5");
  EXPECT_EQ(Dump()["videos"]["rewards"].get<int>(), rewards + 1) << "paid once";

  // Back after its delay; declining pays 100, once, and sends it away again.
  Run("move-player-to 0 -22");
  Run("wait 90");
  ASSERT_EQ(Dump()["offers"]["investmentSpots"]["InvestmentSpot"]["shown"], true);
  Run("move-player-to InvestmentSpot");
  Run("wait 0.3");
  before = Dump()["wallet"].get<int>();
  Run("press InvestCloseBtn");
  Run("step 2");
  d = Dump();
  EXPECT_EQ(d["wallet"].get<int>(), before + 100);
  EXPECT_EQ(d["offers"]["investmentSpots"]["InvestmentSpot"]["shown"], false);
  EXPECT_NE(sim.Execute("press InvestCloseBtn"), sim::Status::Ok) << "a closed panel has no button to press";
  Run("step 2");
  EXPECT_EQ(Dump()["wallet"].get<int>(), before + 100);
}

TEST_F(RewardsScenario, TheClownsNotesReachTheWalletThroughHisPile) {
  StartAtLevelFive();
  json d = Dump();
  ASSERT_EQ(d["clown"]["enabled"], true);
  const int wallet = d["wallet"].get<int>();
  ASSERT_TRUE(Until([](const json& s) { return s["clown"]["state"] == "MovingToPlayer"; }, 120.0f))
      << Dump()["clown"].dump();
  const int units = Dump()["clown"]["units"].get<int>();
  EXPECT_GE(units, 10);
  ASSERT_TRUE(Until([](const json& s) { return s["clown"]["units"] == 0; }, 60.0f)) << Dump()["clown"].dump();
  Run("wait 2");  // the notes fly to the player
  d = Dump();
  EXPECT_EQ(d["wallet"].get<int>(), wallet + 5 * units);
  EXPECT_NE(d["clown"]["state"], "MovingToPlayer") << "he strolls off again";
}

TEST_F(RewardsScenario, TheVehicleShownWhenTheFillEndsIsRiddenForItsTimeAcrossARestart) {
  StartAtLevelFive();
  json d = Dump();
  ASSERT_EQ(d["vehicleOffer"]["offered"], true);
  Run("move-player-to VehicleOffer");
  Run("wait 0.9");
  EXPECT_EQ(Dump()["vehicleOffer"]["panel"], false) << "nothing opens within the first second";
  const std::string shown = Dump()["vehicleOffer"]["shown"];
  Run("wait 5");  // longer than a model's turn: the turn pauses while he stands there
  d = Dump();
  ASSERT_EQ(d["vehicleOffer"]["panel"], true);
  EXPECT_EQ(d["vehicleOffer"]["shown"], shown);
  Run("press VehicleWatchBtn");
  Run("step 1");
  Run("ads complete");
  Run("step 2");
  d = Dump();
  EXPECT_EQ(d["player"]["state"], shown);
  EXPECT_EQ(d["vehicleOffer"]["riding"], true);
  EXPECT_EQ(d["vehicleOffer"]["panel"], false);
  EXPECT_GT(d["vehicleOffer"]["left"].get<double>(), 59.9);

  Run("wait 20");
  const double before = Dump()["vehicleOffer"]["left"].get<double>();
  Run("restart");
  Run("step 1");
  d = Dump();
  EXPECT_EQ(d["player"]["state"], shown) << "still riding after the restart";
  const double after = d["vehicleOffer"]["left"].get<double>();
  EXPECT_LE(after, before);
  EXPECT_GE(after, before - 1.05);
  Run("wait " + std::to_string(after - 0.5));
  EXPECT_EQ(Dump()["player"]["state"], shown);
  Run("wait 1");
  d = Dump();
  EXPECT_EQ(d["player"]["state"], "ByFoot") << "back on foot when the time runs out";
  EXPECT_EQ(d["vehicleOffer"]["riding"], false);
  EXPECT_EQ(d["prefs"]["IsShowingRide"], 0);
}

// The carousel pays 4 a visitor, 5 while the profit boost runs: also when it is bought after the boost began
// (it was not listening when the boost started).
TEST_F(RewardsScenario, TheProfitBoostRaisesWhatACarouselBoughtMeanwhilePays) {
  StartAtLevelFive();
  Run("raise OnReward Profit");
  for (const char* line : {"step 1", "move-player-to Spot_Carousel", "wait 1.5",
                           "move-player-to Spot_TicketBooth", "wait 1.5", "visitors add 10", "wait 10",
                           "move-player-to EntryBooth", "wait 15", "move-player-to MerryGoRoundBooth"})
    Run(line);
  // The first visitor served pays into the pile alone.
  ASSERT_TRUE(Until([](const json& d) { return d["rides"]["Carousel"]["pile"].get<int>() > 0; }, 40.0f));
  const json d = Dump();
  ASSERT_GT(d["boosts"]["profit"].get<double>(), 0.0);
  EXPECT_EQ(d["rides"]["Carousel"]["price"], 4);
  EXPECT_EQ(d["rides"]["Carousel"]["pile"], 5) << "the integer 130 % of 4";
}

}  // namespace

namespace {

// A camera zoom or a full-screen panel takes the screen: the offer bar hides at once and comes back after.
TEST_F(RewardsScenario, TheOfferBarGivesWayWhileTheScreenIsTakenOver) {
  StartAtLevelFive();
  auto barAlpha = [&] {
    platform::World::Scope scope(sim.world());
    platform::Node* n = sim.world().Find("OfferBarSwitch");
    return n ? n->GetComponent<platform::CanvasGroup>()->alpha() : -1.0f;
  };
  ASSERT_EQ(barAlpha(), 1.0f);
  Run("raise OnSwitchTheCamera true");
  EXPECT_EQ(barAlpha(), 0.0f);
  Run("raise OnSwitchTheCamera false");
  EXPECT_EQ(barAlpha(), 1.0f);
}

}  // namespace

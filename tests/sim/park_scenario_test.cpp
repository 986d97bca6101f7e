// The first minutes of a new game on the real content, through the simulator binary: walk to the tutorial
// pile with the joystick, see its cash reach the wallet 0.75 s after contact, pay the first spot standing on
// it, and find everything as it was after a restart as after a kill.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/sim_fixtures.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the script on the park (same data dir every run); one JSON object per `dump`.
class ParkScenario : public test_support::SimProgram {
 protected:
  ParkScenario() : SimProgram("parkline-scenario") {}
};

constexpr int kFramesAfterContact = 45;  // 0.75 s at 60 frames per second

// The stored mode is the park (1) and the first route's fare lies on the tutorial pile.
const std::string kAfterFirstRoute =
    test_support::kEverySpotShown + "set-int CurState 1\nset-int cash1 30\nset-int cashAmount1 30\nrestart\n";

TEST_F(ParkScenario, WalkToTheTutorialPileThenPayTheFirstSpotAndRestart) {
  // Back in the park after the first route: the starting cash, and the route's 30 units on the tutorial
  // pile (a fresh installation starts on the bus; the drive itself is the driving scenario's).
  std::string script = kAfterFirstRoute + "step 1\ndump\njoystick 0 1\n";
  for (int i = 0; i < 120; ++i) script += "step 1\ndump\n";
  // Let go of the stick for a frame (a spot takes cash only from a player who stands still), then stand on
  // it.
  script += "joystick off\nstep 1\nmove-player-to Spot_Carousel\nwait 1.5\ndump\nrestart\nstep 1\ndump\n";
  std::vector<json> d = Run(script);
  ASSERT_EQ(d.size(), 123u) << Err();
  const json afterRestart = d.back();
  d.pop_back();

  const json& start = d.front();
  EXPECT_EQ(start["mode"], "ParkState");
  EXPECT_EQ(start["wallet"], 50);
  EXPECT_EQ(start["stackNotes"], 0);
  EXPECT_EQ(start["piles"]["TutorialPile"]["units"], 30);
  EXPECT_EQ(start["player"]["state"], "ByFoot");
  const json& firstSpot = start["spots"]["Spot_Carousel"];
  EXPECT_EQ(firstSpot["price"], 120);
  EXPECT_EQ(firstSpot["unlocked"], false);
  // The first ride and the entry booth are paid by the starting cash and the first route's 30 units.
  EXPECT_EQ(start["wallet"].get<int>() + 5 * start["piles"]["TutorialPile"]["units"].get<int>(),
            firstSpot["price"].get<int>() + start["spots"]["Spot_TicketBooth"]["price"].get<int>());

  // Walking: forward along +z at the walking speed.
  size_t contact = 0;
  for (size_t i = 1; i < d.size() - 1 && !contact; ++i)
    if (d[i]["piles"]["TutorialPile"]["units"] == 0) contact = i;
  ASSERT_NE(contact, 0u) << "never reached the pile";
  EXPECT_GT(d[contact]["player"]["z"].get<double>(), start["player"]["z"].get<double>());
  EXPECT_DOUBLE_EQ(d[contact]["player"]["x"].get<double>(), 0.0);
  EXPECT_DOUBLE_EQ(d[contact]["player"]["speed"].get<double>(), 5.0);

  // The cash flies for 0.75 s, then the wallet and the tower grow.
  ASSERT_LT(contact + kFramesAfterContact + 2, d.size() - 1);
  EXPECT_EQ(d[contact + kFramesAfterContact - 2]["wallet"], 50);
  EXPECT_EQ(d[contact + kFramesAfterContact - 2]["stackNotes"], 0);
  EXPECT_EQ(d[contact + kFramesAfterContact + 2]["wallet"], 200);
  EXPECT_EQ(d[contact + kFramesAfterContact + 2]["stackNotes"], 30);

  // Standing on the spot pays it off and unlocks it.
  const json& paid = d.back();
  EXPECT_EQ(paid["spots"]["Spot_Carousel"]["unlocked"], true);
  EXPECT_LE(paid["spots"]["Spot_Carousel"]["remaining"].get<int>(), 0);
  EXPECT_EQ(paid["wallet"], 80);
  EXPECT_EQ(paid["stackNotes"], 16);
  EXPECT_EQ(paid["spots"]["Spot_TicketBooth"]["unlocked"], false);
  // As after a kill: the spot stays unlocked, the wallet and the tower come back, the pile is not seeded
  // again.
  EXPECT_EQ(afterRestart["spots"]["Spot_Carousel"], paid["spots"]["Spot_Carousel"]);
  EXPECT_EQ(afterRestart["wallet"], paid["wallet"]);
  EXPECT_EQ(afterRestart["stackNotes"], paid["stackNotes"]);
  EXPECT_EQ(afterRestart["piles"]["TutorialPile"]["units"], 0);

  // A reward's cash and notes, then a kill: all of it comes back, and the tutorial pile stays empty.
  d =
      Run("step 1\nraise OnCloseRewardPanel 100\nwait 1\ndump\nrestart\nstep 1\ndump\n"
          "move-player-to Spot_Trees\nwait 1\ndump\nrestart\nstep 1\ndump\n");
  ASSERT_EQ(d.size(), 4u) << Err();
  EXPECT_EQ(d[0]["wallet"], 180);
  EXPECT_EQ(d[0]["stackNotes"], 36);
  EXPECT_EQ(d[1]["wallet"], 180);
  EXPECT_EQ(d[1]["stackNotes"], 36);
  EXPECT_EQ(d[1]["spots"]["Spot_Carousel"]["unlocked"], true);
  EXPECT_EQ(d[1]["piles"]["TutorialPile"]["units"], 0);
  // Part of the next spot, kept across the restart.
  EXPECT_EQ(d[2]["wallet"], 0);
  const int treesPrice = d[2]["spots"]["Spot_Trees"]["price"].get<int>();
  ASSERT_GT(treesPrice, 180);
  EXPECT_EQ(d[2]["spots"]["Spot_Trees"]["remaining"], treesPrice - 180);
  EXPECT_EQ(d[3]["spots"]["Spot_Trees"]["remaining"], treesPrice - 180);
  EXPECT_EQ(d[3]["spots"]["Spot_Trees"]["unlocked"], false);
  EXPECT_EQ(d[3]["wallet"], 0);
  EXPECT_EQ(d[3]["stackNotes"], 0);
}

// The helper's panel is on the park's interface, so these play in the park (a fresh installation drives).
TEST_F(ParkScenario, HelperSpotCountsTwoVideosThenHires) {
  std::vector<json> d = Run(
      "set-int CurState 1\nrestart\nstep 1\nmove-player-to Hire_TicketHelper\nwait 0.5\npress AdBtn\nstep "
      "1\ndump\nads complete\nwait "
      "0.5\n"
      "dump\n"
      // The panel's button is armed only by stepping onto the spot: step off and on again for the next video.
      "move-player-to 0 -22\nstep 2\nmove-player-to Hire_TicketHelper\nwait 0.5\npress AdBtn\nstep 1\n"
      "ads complete\nwait 0.5\ndump\nrestart\nstep 1\ndump\n");
  ASSERT_EQ(d.size(), 4u) << Err();
  EXPECT_EQ(d[0]["rewardedType"], "RewardHelper");
  EXPECT_EQ(d[1]["helpers"]["Hire_TicketHelper"]["watched"], 1);
  EXPECT_EQ(d[1]["helpers"]["Hire_TicketHelper"]["hired"], false);
  EXPECT_EQ(d[2]["helpers"]["Hire_TicketHelper"]["watched"], 2);
  EXPECT_EQ(d[2]["helpers"]["Hire_TicketHelper"]["hired"], true);
  EXPECT_EQ(d[3]["helpers"]["Hire_TicketHelper"]["hired"], true);
  EXPECT_EQ(d[3]["helpers"]["Hire_TicketHelper"]["needed"], 2);
}

TEST_F(ParkScenario, NoVideoLeavesTheHelperSpotAsItWas) {
  std::vector<json> d =
      Run("set-int CurState 1\nrestart\nstep 1\nads never\nmove-player-to Hire_TicketHelper\nwait 0.5\npress "
          "AdBtn\nwait 1\ndump\n");
  ASSERT_EQ(d.size(), 1u) << Err();
  EXPECT_EQ(d[0]["helpers"]["Hire_TicketHelper"]["watched"], 0);
  EXPECT_EQ(d[0]["helpers"]["Hire_TicketHelper"]["hired"], false);
}

// A player put on a spot pays there whenever the move comes: before the first frame of a start or of a
// restart (when the park's start is still to be announced), or in the middle of play.
TEST_F(ParkScenario, MovePlayerToWorksBeforeTheFirstFrame) {
  const std::string rich = test_support::kEverySpotShown + "set-int CurState 1\nset-int TotalCash 1000\n";
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {
      {"after a restart", rich + "restart\nmove-player-to Spot_Carousel\nwait 4\ndump\n"},
      {"twice before the first frame",
       rich + "restart\nmove-player-to Spot_Trees\nmove-player-to Spot_Carousel\nwait 4\ndump\n"},
      {"after a frame", rich + "restart\nstep 1\nmove-player-to Spot_Carousel\nwait 4\ndump\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir / "data");
    std::vector<json> d = Run(c.script);
    ASSERT_EQ(d.size(), 1u) << Err();
    EXPECT_EQ(d[0]["player"]["z"], -10);
    EXPECT_EQ(d[0]["spots"]["Spot_Carousel"]["unlocked"], true);
    EXPECT_EQ(d[0]["spots"]["Spot_Trees"]["remaining"], d[0]["spots"]["Spot_Trees"]["price"]);
    EXPECT_EQ(d[0]["wallet"], 880);
  }
}

TEST_F(ParkScenario, ParkCommandsRejectBadArgumentsWithOneLine) {
  const char* bad[] = {"joystick 2 0",       "joystick left", "move-player-to NoSuchNode",
                       "press NoSuchButton", "ads sometimes", "ads complete"};
  for (const char* line : bad) {
    int code = 0;
    Run(std::string("step 1\n") + line + "\n", &code);
    EXPECT_EQ(code, 2) << line;
    std::string err = Err();
    std::string name(line, std::string(line).find(' '));
    EXPECT_EQ(err.rfind(name + ": ", 0), 0u) << line << " -> " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

}  // namespace

// A booth's extra line on the real content through the simulator: bought at its spot once the build order
// has begun, it queues visitors beside the first line, both lines are served at their own service spots,
// its helper spot is offered next, and a restart keeps the line and fills it from the start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/sim_fixtures.h"

namespace {

using nlohmann::json;

class LinesScenario : public test_support::SimProgram {
 protected:
  LinesScenario() : SimProgram("parkline-lines") {}
};

// Past the tutorial with the entry booth's and the first ride's extra lines shown, both booths bought.
const std::string kParkWithBooths = test_support::PastTheTutorial(2) +
                                    "set-int CurState 1\nset-int Added 1\nset-int TotalCash 5000\nrestart\n"
                                    "step 2\nmove-player-to Spot_TicketBooth\nwait 3\nmove-player-to "
                                    "Spot_Carousel\nwait 3\nmove-player-to 0 -22\nwait 1\n";

TEST_F(LinesScenario, TheEntrysExtraLineIsBoughtFilledServedAndKept) {
  std::vector<json> d =
      Run(kParkWithBooths +
          "dump\n"
          // Bought, the player walks off its service spot (which takes the paid spot's place).
          "move-player-to Line_Entry1\nwait 3\nmove-player-to 0 -22\nwait 0.5\ndump\n"
          "visitors add 20\nwait 40\ndump\n"
          "move-player-to EntryBooth\nwait 4\nmove-player-to EntryBooth1\nwait 4\ndump\n"
          "restart\nstep 2\nvisitors add 20\nwait 40\ndump\n");
  ASSERT_EQ(d.size(), 5u) << Err();
  // Before: the extra line's spot is the one step offered; its line and booth are not in the park yet.
  EXPECT_EQ(d[0]["spots"]["Line_Entry1"]["unlocked"], false);
  EXPECT_EQ(d[0]["spots"]["Line_Entry1"]["price"], 400);
  EXPECT_EQ(d[0]["booths"]["EntryBooth1"]["line"][0], 0);

  const json& bought = d[1];
  EXPECT_EQ(bought["spots"]["Line_Entry1"]["unlocked"], true);
  EXPECT_EQ(bought["wallet"], 5000 - 80 - 120 - 400);

  // Twenty visitors outside: the first line fills, the rest queue in the second.
  const json& full = d[2];
  EXPECT_EQ(full["booths"]["EntryBooth"]["line"][0], 8);
  EXPECT_GT(full["booths"]["EntryBooth1"]["line"][0].get<int>(), 0);
  EXPECT_EQ(full["booths"]["EntryBooth1"]["served"], 0);

  // The player serves at each booth in turn: both lines are admitted.
  const json& served = d[3];
  EXPECT_GT(served["booths"]["EntryBooth"]["served"].get<int>(), 0);
  EXPECT_GT(served["booths"]["EntryBooth1"]["served"].get<int>(), 0);

  // After a kill the line is still bought and queues visitors without anything else being bought first.
  const json& again = d[4];
  EXPECT_EQ(again["spots"]["Line_Entry1"]["unlocked"], true);
  EXPECT_GT(again["booths"]["EntryBooth1"]["line"][0].get<int>(), 0);
}

// The ladder after the line: the line's helper is offered (the booth's own helper spot staffs line 0);
// hired, it staffs the second line's booth and not the first, and serves the visitors who queue there.
TEST_F(LinesScenario, AfterTheLineItsHelperIsHiredForItsOwnBooth) {
  std::vector<json> d =
      Run(kParkWithBooths +
          "dump\nmove-player-to Line_MerryGoRound1\nwait 3\nmove-player-to 0 -22\nwait 1\n"
          "ads always\nmove-player-to Hire_MerryGoRoundHelper1\nwait 0.5\npress AdBtn\nstep 1\n"
          "ads complete\nwait 0.5\nmove-player-to 0 -22\nwait 1\n"
          "move-player-to Hire_MerryGoRoundHelper1\nwait 0.5\npress AdBtn\nstep 1\n"
          "ads complete\nwait 0.5\nmove-player-to 0 -22\nwait 1\ndump\n"
          // The entry admits by itself (its helper hired), nobody serves the ride's first line.
          "move-player-to Hire_TicketHelper\nwait 0.5\npress AdBtn\nstep 1\nads complete\nwait 0.5\n"
          "move-player-to 0 -22\nwait 1\nmove-player-to Hire_TicketHelper\nwait 0.5\npress AdBtn\nstep 1\n"
          "ads complete\nwait 0.5\nmove-player-to 0 -22\nvisitors add 30\nwait 90\ndump\n");
  ASSERT_EQ(d.size(), 3u) << Err();
  EXPECT_EQ(d[0]["helpers"]["Hire_MerryGoRoundHelper1"]["hired"], false);
  EXPECT_EQ(d[1]["spots"]["Line_MerryGoRound1"]["unlocked"], true);
  EXPECT_EQ(d[1]["helpers"]["Hire_MerryGoRoundHelper1"]["hired"], true);
  EXPECT_EQ(d[1]["booths"]["MerryGoRoundBooth1"]["helper"], true);
  EXPECT_EQ(d[1]["booths"]["MerryGoRoundBooth"]["helper"], false);
  // With the first line full and unserved, visitors take the second one and its helper serves them.
  const json& busy = d[2];
  EXPECT_EQ(busy["booths"]["MerryGoRoundBooth"]["line"][0], 6);
  EXPECT_EQ(busy["booths"]["MerryGoRoundBooth"]["served"], 0);
  EXPECT_GT(busy["booths"]["MerryGoRoundBooth1"]["served"].get<int>(), 0);
}

}  // namespace

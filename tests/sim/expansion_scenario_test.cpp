// The park's expansion on the real content through the simulator: paying the area spot moves the wall
// north, the bonus panel pays once (also when the game is killed around the press), the wall stays open
// after a restart, and visitors come to stand on the new ground.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/sim_fixtures.h"

namespace {

using nlohmann::json;

class ExpansionScenario : public test_support::SimProgram {
 protected:
  ExpansionScenario() : SimProgram("parkline-expansion") {}

  // In the park with exactly the first area spot's price, standing on it (the build order's eleventh).
  std::string PayTheArea() {
    const int price = Run("dump\n")[0]["spots"]["Spot_NorthLawn"]["price"].get<int>();
    std::filesystem::remove_all(dir / "data");
    return test_support::PastTheTutorial(10) + "set-int CurState 1\nset-int TotalCash " +
           std::to_string(price) +
           "\nset-int Added 1\nrestart\nstep 2\nmove-player-to Spot_NorthLawn\nwait 2\n";
  }
};

TEST_F(ExpansionScenario, TheWallMovesAndThePanelPaysOnce) {
  std::vector<json> d =
      Run(PayTheArea() + "dump\nwait 2\ndump\npress ExpansionClose\nstep 1\ndump\nrestart\nstep 2\ndump\n");
  ASSERT_EQ(d.size(), 4u) << Err();
  EXPECT_EQ(d[0]["spots"]["Spot_NorthLawn"]["unlocked"], true);
  EXPECT_EQ(d[0]["expansions"]["moving"], true);
  EXPECT_EQ(d[0]["wallet"], 0);

  const json& dropped = d[1]["expansions"];
  EXPECT_EQ(dropped["count"], 1);
  EXPECT_EQ(dropped["wallZ"], 14.0);
  EXPECT_EQ(dropped["moving"], false);
  EXPECT_EQ(dropped["panel"], true);

  EXPECT_EQ(d[2]["wallet"], 2500);
  EXPECT_EQ(d[2]["prefs"]["CashMultiple"], 2);
  EXPECT_EQ(d[2]["expansions"]["panel"], false);
  EXPECT_EQ(d[2]["expansions"]["nextBonus"], 5000);

  // After a restart the wall stands open and nothing more is offered.
  EXPECT_EQ(d[3]["expansions"]["count"], 1);
  EXPECT_EQ(d[3]["expansions"]["wallZ"], 14.0);
  EXPECT_EQ(d[3]["expansions"]["panel"], false);
  EXPECT_EQ(d[3]["wallet"], 2500);

  // The panel is gone: a second press has nothing to press.
  int code = 0;
  Run("press ExpansionClose\n", &code);
  EXPECT_NE(code, 0);
}

TEST_F(ExpansionScenario, ThePlayerWatchesTheWallUntilHeTakesTheBonus) {
  std::vector<json> d =
      Run(PayTheArea() + "joystick 1 0\nwait 5\ndump\npress ExpansionClose\nwait 0.5\ndump\n");
  ASSERT_EQ(d.size(), 2u) << Err();
  EXPECT_EQ(d[0]["player"]["speed"], 0.0);
  EXPECT_EQ(d[0]["player"]["x"], 0.0);
  EXPECT_GT(d[1]["player"]["x"].get<double>(), 0.5);
}

TEST_F(ExpansionScenario, AKillAroundThePressNeverPaysTwice) {
  // Killed in the very frame of the press (before it is committed) and right after it.
  for (const char* afterPress : {"", "step 1\n"}) {
    std::filesystem::remove_all(dir / "data");
    std::vector<json> d =
        Run(PayTheArea() + "wait 2\npress ExpansionClose\n" + afterPress + "restart\nstep 2\ndump\n");
    ASSERT_EQ(d.size(), 1u) << Err();
    const json& prefs = d[0]["prefs"];
    const int multiple = prefs.value("CashMultiple", 1);
    EXPECT_EQ(d[0]["wallet"], (multiple - 1) * 2500) << afterPress;
    EXPECT_EQ(d[0]["expansions"]["count"], 1) << afterPress;
    EXPECT_EQ(d[0]["expansions"]["panel"], false) << afterPress;
  }
}

TEST_F(ExpansionScenario, VisitorsComeToStandOnTheNewGround) {
  std::vector<json> d =
      Run(test_support::PastTheTutorial(10) +
          "set-int CurState 1\nset-int TotalCash 3600\nset-int Added 1\nrestart\nstep 2\n"
          "move-player-to Spot_Carousel\nwait 1.5\nmove-player-to Spot_TicketBooth\nwait 1.5\n"
          "move-player-to Spot_NorthLawn\nwait 5\npress ExpansionClose\nraise OnReward Customers\nwait 10\n"
          "move-player-to EntryBooth\nwait 12\ndump\nwait 60\ndump\n");
  ASSERT_EQ(d.size(), 2u) << Err();
  EXPECT_GT(d[0]["visitors"]["inside"].get<int>(), 5);
  EXPECT_GT(d[1]["expansions"]["visitorsOnNewGround"].get<int>(), 0);
}

}  // namespace

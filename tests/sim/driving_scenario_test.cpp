// The trip on the real content, through the simulator in-process: a fresh installation starts on the bus of
// level 1; holding drives it; passengers board at the stops and a wagon comes when the seats run out; a
// slight hit throws off the last passenger; a wreck rebuilds the bus at the last checkpoint and a watched
// revive video brings back what was lost; at the end the passengers walk to the park, the first route's
// fare lands on the park's pile and the counters advance; the bus trigger starts the next drive on level 2;
// a restart in the middle of a drive starts that route again and loses nothing of the park.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene.h"
#include "platform/ui.h"
#include "sim/sim_fixtures.h"

namespace {

using nlohmann::json;

class DrivingScenario : public test_support::InProcessSim {
 protected:
  DrivingScenario() : InProcessSim("parkline-driving") {}
};

TEST_F(DrivingScenario, AFreshInstallationDrivesRouteOneIntoTheParkAndLevelTwoNext) {
  Run("wait 0.5");
  json d = Dump();
  ASSERT_EQ(d["mode"], "DrivingState");
  EXPECT_EQ(d["level"]["file"], "Levels/Level_1");
  EXPECT_EQ(d["level"]["index"], 0);
  EXPECT_EQ(d["bus"]["index"], 0);
  EXPECT_EQ(d["bus"]["active"], true);
  EXPECT_FLOAT_EQ(d["bus"]["distance"].get<float>(), 4.0f);  // the level's start
  EXPECT_EQ(d["stops"]["StopA"]["waiting"], 3);

  // Standing: no automatic start. Holding drives.
  Run("wait 1");
  EXPECT_FLOAT_EQ(Dump()["bus"]["distance"].get<float>(), 4.0f);
  Run("hold on");
  Run("wait 1");
  Run("hold off");
  d = Dump();
  EXPECT_GT(d["bus"]["distance"].get<float>(), 8.0f);
  EXPECT_GT(d["bus"]["speed"].get<float>(), 5.0f);

  // Two stops of three passengers, four seats: the fifth passenger brings a wagon.
  BoardAt("StopA");
  d = Dump();
  EXPECT_EQ(d["bus"]["passengers"], 3);
  EXPECT_EQ(d["bus"]["wagons"], 0);
  EXPECT_EQ(d["stops"]["StopA"]["waiting"], 0);
  BoardAt("StopB");
  d = Dump();
  // Six boarded; the cow crossing on the way may have knocked one off.
  const int boarded = d["bus"]["passengers"].get<int>();
  EXPECT_GE(boarded, 5);
  EXPECT_LE(boarded, 6);
  EXPECT_EQ(d["bus"]["seat"], boarded);
  EXPECT_EQ(d["bus"]["wagons"], 1);

  // A slight hit: the last passenger flies off, the bus keeps going.
  Run("raise OnTakeDamage SingleDamage");
  Run("step 1");
  d = Dump();
  const int riding = boarded - 1;
  EXPECT_EQ(d["bus"]["passengers"], riding);
  EXPECT_EQ(d["bus"]["seat"], riding);
  EXPECT_EQ(d["bus"]["takesInput"], true);

  // Past the checkpoint (110 units), a wreck: rebuilt 2.5 s later at the checkpoint, empty, with the offer.
  ASSERT_GT(d["bus"]["distance"].get<float>(), 110.0f);
  const double checkpoint = d["bus"]["checkpoint"].get<double>();
  EXPECT_GT(checkpoint, 0.4);
  Run("raise OnTakeDamage WholeDamage");
  Run("step 2");
  d = Dump();
  EXPECT_EQ(d["bus"]["wrecked"], true);
  EXPECT_EQ(d["bus"]["passengers"], 0);
  EXPECT_EQ(d["bus"]["wagons"], 0);
  EXPECT_EQ(d["bus"]["takesInput"], false);
  Run("wait 2.7");
  d = Dump();
  EXPECT_EQ(d["bus"]["wrecked"], false);
  EXPECT_NEAR(d["bus"]["fraction"].get<double>(), checkpoint, 1e-4);
  EXPECT_EQ(d["bus"]["takesInput"], true);
  Run("press ReviveButton");
  Run("step 2");
  Run("ads complete");
  Run("wait 0.5");
  d = Dump();
  EXPECT_EQ(d["bus"]["passengers"], riding);
  EXPECT_EQ(d["bus"]["wagons"], 1);
  EXPECT_EQ(d["bus"]["seat"], riding);

  // To the end: the bus stops, the passengers (at most five on route 1) walk to the park; the counters advance.
  Run("hold on");
  ASSERT_TRUE(Until([](const json& d) { return d["bus"]["takesInput"] == false; }, 60.0f))
      << "never reached the end";
  Run("hold off");
  ASSERT_TRUE(Until([](const json& d) { return d["prefs"].value("CurLevelCount", 1) == 2; }, 30.0f))
      << "the passengers never all arrived";
  d = Dump();
  EXPECT_EQ(d["prefs"]["LevelIndex"], 1);
  EXPECT_EQ(d["piles"]["TutorialPile"]["units"], 30);  // route 1's fare, whatever the passengers
  EXPECT_EQ(d["mode"], "DrivingState");                // until the transition screen is closed
  // The transition screen shows the fare the bus reported: 30 units at 5 cash each.
  {
    platform::World::Scope scope(sim.world());
    platform::Node* screen = sim.world().Find("TransitionPanel");
    ASSERT_NE(screen, nullptr);
    platform::Node* fare = screen->FindDescendant("Fare");
    ASSERT_NE(fare, nullptr);
    EXPECT_EQ(fare->FindChild("Count")->GetComponent<platform::Label>()->text, "$150");
  }

  Run("press TransitionButton");
  Run("wait 1");
  d = Dump();
  EXPECT_EQ(d["mode"], "ParkState");
  EXPECT_EQ(d["prefs"]["CurState"], 1);
  EXPECT_EQ(d["level"]["file"], nullptr);     // removed with the return
  EXPECT_EQ(d["prefs"]["CurModeMeadow"], 1);  // the next visit of level 1 shows its second layout
  EXPECT_EQ(d["bus"]["active"], false);

  // The bus trigger in front of the park: 1 s plus its 2 s ring, then the next drive, on level 2.
  Run("move-player-to BusEntry");
  Run("wait 2.5");
  EXPECT_EQ(Dump()["mode"], "ParkState");
  Run("wait 1");
  d = Dump();
  EXPECT_EQ(d["mode"], "DrivingState");
  EXPECT_EQ(d["level"]["file"], "Levels/Level_2");
  EXPECT_EQ(d["level"]["count"], 2);

  // Killed in the middle of route 2: it starts again from its beginning, and the park keeps its cash.
  Run("wait 0.5");
  Run("hold on");
  Run("wait 4");
  ASSERT_GT(Dump()["bus"]["distance"].get<float>(), 20.0f);
  const json before = Dump();
  Run("restart");
  Run("wait 0.5");
  d = Dump();
  EXPECT_EQ(d["mode"], "DrivingState");
  EXPECT_EQ(d["level"]["file"], "Levels/Level_2");
  EXPECT_FLOAT_EQ(d["bus"]["distance"].get<float>(), 4.0f);
  EXPECT_EQ(d["bus"]["passengers"], 0);
  EXPECT_EQ(d["wallet"], before["wallet"]);
  EXPECT_EQ(d["piles"]["TutorialPile"], before["piles"]["TutorialPile"]);
  EXPECT_EQ(d["prefs"]["CurLevelCount"], 2);
}

TEST_F(DrivingScenario, DrivingCommandsRejectBadArguments) {
  EXPECT_EQ(sim.Execute("hold"), sim::Status::Error);
  EXPECT_EQ(sim.Execute("hold maybe"), sim::Status::Error);
  EXPECT_NE(err.str().find("hold: expected on or off"), std::string::npos) << err.str();
}

}  // namespace

// The tutorial on the real content through the simulator, played from a fresh install by a player who only
// goes where the arrow points: he drives the first route holding the screen, takes the park's button, then
// walks with the joystick toward the dump's target and stands still on it. He reaches the end of the
// tutorial, his first visitor is admitted within two minutes, and a restart at any step resumes there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/sim_fixtures.h"

namespace {

using nlohmann::json;

class TutorialScenario : public test_support::InProcessSim {
 protected:
  TutorialScenario() : InProcessSim("parkline-tutorial") {}

  // The first route driven to its end with its two stops served, and the park's button pressed.
  void DriveTheFirstRoute() {
    Run("wait 0.5");
    BoardAt("StopA");
    BoardAt("StopB");
    Run("hold on");
    ASSERT_TRUE(Until([](const json& d) { return d["bus"]["takesInput"] == false; }, 60.0f));
    Run("hold off");
    ASSERT_TRUE(Until([](const json& d) { return d["prefs"].value("CurLevelCount", 1) == 2; }, 30.0f));
    Run("press TransitionButton");
  }

  // Walks toward the arrow's target (standing still on it, or while nothing is pointed at) until `done`
  // holds; false after `seconds`. Each step is a sixth of a second, as a thumb would correct its course.
  template <class F>
  bool FollowTheArrow(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 6.0f); ++i) {
      const json d = Dump();
      if (done(d)) return true;
      const json& t = d["tutorial"];
      std::string stick = "joystick off";
      if (!t["targetAt"].is_null()) {
        const double dx = t["targetAt"][0].get<double>() - d["player"]["x"].get<double>();
        const double dz = t["targetAt"][1].get<double>() - d["player"]["z"].get<double>();
        const double dist = std::hypot(dx, dz);
        if (dist > 0.5) stick = "joystick " + std::to_string(dx / dist) + " " + std::to_string(dz / dist);
      }
      Run(stick);
      Run("step 10");
    }
    return done(Dump());
  }
};

const std::vector<std::string> kSteps = {"DrivingBus",       "PickingCash",  "UnlockFirstSwing",
                                         "UnlockEntry",      "StandOnEntry", "HighlightFirstCustomer",
                                         "ServeTheCustomer", "Completed"};

bool Complete(const json& d) { return d["tutorial"]["complete"] == true; }

TEST_F(TutorialScenario, AFreshInstallFollowingTheArrowCompletesItAndAdmitsAVisitorWithinTwoMinutes) {
  json d = Dump();
  EXPECT_EQ(d["tutorial"]["state"], "DrivingBus");
  EXPECT_EQ(d["tutorial"]["target"], nullptr);
  EXPECT_EQ(d["tutorial"]["complete"], false);
  DriveTheFirstRoute();

  std::vector<std::string> seen;
  std::vector<std::string> targets;
  double admitted = -1.0;
  ASSERT_TRUE(FollowTheArrow(
      [&](const json& now) {
        const std::string state = now["tutorial"]["state"];
        if (seen.empty() || seen.back() != state) seen.push_back(state);
        if (!now["tutorial"]["target"].is_null() &&
            (targets.empty() || targets.back() != now["tutorial"]["target"].get<std::string>()))
          targets.push_back(now["tutorial"]["target"]);
        if (admitted < 0.0 && now["booths"]["EntryBooth"]["served"].get<int>() > 0)
          admitted = now["time"].get<double>();
        return Complete(now);
      },
      180.0f))
      << "stuck at " << Dump()["tutorial"];
  // Every step in order, and the arrow on each step's place.
  EXPECT_EQ(seen, std::vector<std::string>(kSteps.begin() + 1, kSteps.end()));
  EXPECT_EQ(targets, (std::vector<std::string>{"TutorialPile", "Spot_Carousel", "Spot_TicketBooth",
                                               "EntryBooth", "MerryGoRoundBooth"}));
  ASSERT_GT(admitted, 0.0);
  EXPECT_LT(admitted, 120.0) << "the first visitor came in at " << admitted << " s";
  RecordProperty("firstVisitorSeconds", std::to_string(admitted));

  d = Dump();
  EXPECT_EQ(d["tutorial"]["index"], 7);
  EXPECT_EQ(d["tutorial"]["unlockIndex"], 0);
  EXPECT_EQ(d["prefs"]["CurTutIndex"], 7);
}

TEST_F(TutorialScenario, ARestartAtEveryStepResumesAtTheStoredStep) {
  DriveTheFirstRoute();
  std::vector<std::string> resumed;
  std::string last = "DrivingBus";
  ASSERT_TRUE(FollowTheArrow(
      [&](const json& now) {
        const std::string state = now["tutorial"]["state"];
        if (state == last || Complete(now)) return Complete(now);
        last = state;
        const int stored = now["prefs"]["CurTutIndex"].get<int>();
        Run("restart");
        Run("step 1");
        const json after = Dump();
        // The step is the one the stored index names in the list of steps, not the last one asked for.
        EXPECT_EQ(after["tutorial"]["state"], kSteps[static_cast<size_t>(stored)]) << "restart at " << state;
        EXPECT_EQ(after["tutorial"]["index"], stored);
        EXPECT_EQ(after["mode"], "ParkState");
        resumed.push_back(after["tutorial"]["state"]);
        return false;
      },
      240.0f))
      << "stuck at " << Dump()["tutorial"];
  EXPECT_EQ(resumed, std::vector<std::string>(kSteps.begin() + 1, kSteps.end()));
  EXPECT_TRUE(Complete(Dump()));
}

// An install that played a version without the tutorial: the first ride bought, some cash, no stored step.
// It starts past the tutorial with the build order at its first spot; a fresh install (the test above)
// still starts on the bus.
TEST_F(TutorialScenario, AnOlderSaveWithARideBoughtStartsPastTheTutorial) {
  for (const char* line : {"set-int CurState 1", "set-int Added 1", "set-int TotalCash 800", "restart",
                           "step 2", "move-player-to Spot_Carousel", "wait 3"})
    Run(line);
  json before = Dump();
  ASSERT_EQ(before["spots"]["Spot_Carousel"]["unlocked"], true);
  ASSERT_FALSE(before["prefs"].contains("CurTutIndex"));
  Run("restart");
  Run("step 2");
  const json after = Dump();
  EXPECT_EQ(after["tutorial"]["state"], "Completed");
  EXPECT_EQ(after["tutorial"]["complete"], true);
  EXPECT_EQ(after["tutorial"]["unlockIndex"], 0);
  EXPECT_EQ(after["tutorial"]["shown"], json::array({"Spot_Trees"}));
  EXPECT_EQ(after["prefs"]["CurTutIndex"], 7);
  EXPECT_EQ(after["wallet"], before["wallet"]);
  EXPECT_EQ(after["spots"]["Spot_Carousel"]["unlocked"], true);
}

}  // namespace

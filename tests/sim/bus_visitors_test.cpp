// The bus brings the visitors: route 1 on the real content, in-process; the passengers who reach their
// waiting points in front of the park become visitors waiting outside (the same persons), counted as they
// arrive, and the first route's shortfall against five comes when the player is back in the park.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "simulator.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

class BusVisitors : public ::testing::Test {
 protected:
  BusVisitors() : sim(Options(), out, err) {}
  sim::Options Options() {
    sim::Options o;
    o.dataDir = data.path + "/data";
    o.seed = 11;
    o.build = sim::BuildParkWorld;
    return o;
  }
  void Run(const std::string& line) {
    ASSERT_EQ(sim.Execute(line), sim::Status::Ok) << line << ": " << err.str();
  }
  json Dump() { return json::parse(sim.Dump().dump()); }
  template <class F>
  bool Until(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      if (done(Dump())) return true;
      sim.Step(1);
    }
    return done(Dump());
  }
  void BoardAt(const std::string& stop) {
    const float at = Dump()["stops"][stop]["at"].get<float>();
    Run("hold on");
    ASSERT_TRUE(Until([&](const json& d) { return d["bus"]["distance"].get<float>() > at - 11.0f; }, 60.0f));
    Run("hold off");
    ASSERT_TRUE(Until([&](const json& d) { return d["stops"][stop]["bus"] == true; }, 10.0f));
    Run("wait 5");
  }

  test_support::TempDir data{"parkline-bus-visitors"};
  std::ostringstream out, err;
  sim::Simulator sim;
};

TEST_F(BusVisitors, RouteOnesPassengersWaitOutsideAsVisitorsAndTheShortfallComesBackInThePark) {
  Run("wait 0.5");
  BoardAt("StopA");
  const int riding = Dump()["bus"]["passengers"].get<int>();
  ASSERT_GT(riding, 0);
  Run("hold on");
  ASSERT_TRUE(Until([](const json& d) { return d["bus"]["takesInput"] == false; }, 60.0f));
  Run("hold off");
  ASSERT_TRUE(Until([](const json& d) { return d["prefs"].value("CurLevelCount", 1) == 2; }, 30.0f));
  json d = Dump();
  const int arrived = d["visitors"]["outside"].get<int>();
  EXPECT_GT(arrived, 0);
  EXPECT_LE(arrived, 5);
  EXPECT_EQ(d["visitors"]["byState"].value("WaitingOutsidePark", 0), arrived);
  EXPECT_EQ(d["visitors"]["total"], arrived);

  Run("press TransitionButton");
  Run("wait 1");
  d = Dump();
  EXPECT_EQ(d["mode"], "ParkState");
  EXPECT_EQ(d["visitors"]["outside"], 5);  // route 1 always brings five
}

}  // namespace

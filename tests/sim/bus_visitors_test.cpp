// The bus brings the visitors: route 1 on the real content, in-process; the passengers who reach their
// waiting points in front of the park become visitors waiting outside (the same persons), counted as they
// arrive, and the first route's shortfall against five comes when the player is back in the park.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/sim_fixtures.h"

namespace {

using nlohmann::json;

class BusVisitors : public test_support::InProcessSim {
 protected:
  BusVisitors() : InProcessSim("parkline-bus-visitors") {}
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

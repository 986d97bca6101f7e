// A fresh start on the real content opens on the bus at its route's start: no frame shows it where it was
// built (the park's side), waiting for the bus's reset.
#include <gtest/gtest.h>

#include "content/park_builder.h"
#include "driving/bus_controller.h"
#include "driving/bus_selection.h"
#include "driving/levels.h"
#include "platform/spline.h"
#include "support/world_fixture.h"

namespace {

using Scripts::Managers::AreaAdjuster;
using Scripts::Systems::Bus::BusSelector;

class BusStart : public test_support::WorldFixture {};

TEST_F(BusStart, EveryFrameFromTheFirstShowsTheBusAtTheRoutesStart) {
  content::BuildPark(world(), content::ParkOptions{});
  for (int frame = 1; frame <= 30; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    Step();
    BusSelector* selector = BusSelector::Instance;
    AreaAdjuster* area = AreaAdjuster::Instance;
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(area, nullptr);
    platform::SplineRoute* route = area->GetActiveSpline();
    ASSERT_NE(route, nullptr) << "the first route is loaded by the first frame";
    platform::Node* bus = selector->GetActiveBus();
    ASSERT_NE(bus, nullptr);
    ASSERT_TRUE(bus->activeInHierarchy());
    const platform::Vec3 start = route->Evaluate(area->GetStartingDistance()).position;
    EXPECT_NEAR(bus->position().x, start.x, 0.01f);
    EXPECT_NEAR(bus->position().z, start.z, 0.01f);
  }
}

}  // namespace

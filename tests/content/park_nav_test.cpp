// The park declares its navigation mesh: walkable ground with the walls and what stands on it cut out; a
// locked attraction cuts nothing until its spot switches it on.
#include <gtest/gtest.h>

#include "content/park_builder.h"
#include "content/park_content.h"
#include "park/unlock_profile.h"
#include "platform/nav.h"
#include "support/world_fixture.h"

namespace {

class ParkNav : public test_support::WorldFixture {};

TEST_F(ParkNav, TheGroundIsWalkableAroundWallsAndScenery) {
  content::BuildPark(world(), {.ads = content::AdsProvider::Scripted});
  Step();
  auto& nav = platform::Navigation::Get();
  nav.Rebuild();
  EXPECT_GT(nav.stats().tiles, 0);
  EXPECT_GT(nav.stats().polygons, 0);
  // Inside the park, in the forecourt outside the gate, and through the gate.
  for (platform::Vec3 p :
       {platform::Vec3(0, 0, 20), platform::Vec3(2.6f, 0, -31), platform::Vec3(-0.9f, 0, -28)})
    EXPECT_TRUE(nav.NearestPoint(p, 0.3f).has_value()) << p.x << ", " << p.z;
  // Under a wall and on a pine tree's trunk: no ground.
  EXPECT_FALSE(nav.NearestPoint(platform::Vec3(10, 0, 28.3f), 0.2f).has_value());
  EXPECT_FALSE(nav.NearestPoint(platform::Vec3(-21, 0, -2), 0.2f).has_value());
  // The carousel is locked: its ground is walkable until it is bought.
  EXPECT_TRUE(nav.NearestPoint(platform::Vec3(0, 0, -3), 0.2f).has_value());
}

}  // namespace

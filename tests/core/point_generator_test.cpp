#include "core/point_generator.h"

#include <gtest/gtest.h>

#include "platform/random.h"

namespace {

using platform::Bounds;
using platform::Vec3;
using Scripts::Helpers::PointGenerator;

TEST(PointGenerator, RandomPointsLieOnTheGroundInsideTheBox) {
  platform::World world(platform::WorldConfig{.seed = 11});
  platform::World::Scope scope(world);
  const Bounds boxes[] = {
      {{-2.0f, 5.0f, -3.0f}, {2.0f, 9.0f, 3.0f}},
      {{10.0f, -4.0f, 10.0f}, {10.5f, -1.0f, 20.0f}},
      {{1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f}},
  };
  for (const auto& box : boxes)
    for (int i = 0; i < 200; ++i) {
      Vec3 p = PointGenerator::RandomPointInBounds(box);
      EXPECT_EQ(p.y, 0.0f);
      EXPECT_GE(p.x, box.min.x);
      EXPECT_LE(p.x, box.max.x);
      EXPECT_GE(p.z, box.min.z);
      EXPECT_LE(p.z, box.max.z);
    }
}

// x is drawn before z, whatever order a compiler gives a call's arguments: the web build and the native one
// put the bus's passengers on the same spots.
TEST(PointGenerator, DrawsXThenZ) {
  const Bounds box{{0.0f, 0.0f, 100.0f}, {1.0f, 0.0f, 101.0f}};
  platform::World a(platform::WorldConfig{.seed = 5});
  Vec3 p;
  {
    platform::World::Scope scope(a);
    p = PointGenerator::RandomPointInBounds(box);
  }
  platform::World b(platform::WorldConfig{.seed = 5});
  platform::World::Scope scope(b);
  const float x = platform::Random::Range(0.0f, 1.0f);
  const float z = platform::Random::Range(100.0f, 101.0f);
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.z, z);
}

}  // namespace

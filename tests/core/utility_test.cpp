/*
 * Checks that spawned props and people come from registered templates, take the right placement
 * and are reused through the pool. Each test registers its templates in its own world before the
 * first spawn.
 */
#include "core/utility.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/pool.h"

using namespace platform;
using Scripts::Scriptables::Utility;

namespace {

void RegisterFixtureTemplates(World& world) {
  for (const char* name : {"CashNote", "Bottle", "Kid", "Dad"})
    world.RegisterTemplate(name,
                           [name](World& w, Node& parent) -> Node& { return w.CreateNode(name, &parent); });
}

TEST(Utility, PooledPiecesTakeTheirPlacementAndComeBack) {
  World world;
  RegisterFixtureTemplates(world);
  Utility utility;
  Node& at = world.CreateNode("at");
  at.SetPosition({1, 2, 3});
  at.SetEulerAngles({0, 90, 0});

  Node& note = utility.SpawnCashAt(at);
  EXPECT_EQ(note.position(), Vec3(1, 2, 3));
  EXPECT_NEAR(note.eulerAngles().y, 90.0f, 1e-3);
  Node& bottle = utility.SpawnBottle(at);
  EXPECT_NEAR(bottle.eulerAngles().y, 0.0f, 1e-3);  // bottles come upright, unturned

  Pool::Despawn(note);
  // The same address shows that the despawned note was reused.
  EXPECT_EQ(&utility.SpawnCashAt(at), &note);
}

TEST(Utility, PeopleArePickedUniformlyFromTheTemplates) {
  World world(WorldConfig{.seed = 3});
  RegisterFixtureTemplates(world);
  Utility utility;
  utility.customerTemplates = {"Kid", "Dad"};
  std::map<std::string, int> seen;
  for (int i = 0; i < 200; ++i) ++seen[utility.SpawnCustomerNode({0, 0, 0}).name()];
  // With 200 draws from two templates about 100 of each are expected; 60 leaves wide room, and the
  // fixed seed keeps the result repeatable.
  EXPECT_GT(seen["Kid"], 60);
  EXPECT_GT(seen["Dad"], 60);
  EXPECT_THROW(utility.SpawnVipCustomerNode({0, 0, 0}), std::logic_error);  // no VIP templates configured
}

}  // namespace

// The world's list of drawable renderers follows activation, enabling, destruction and the static flag,
// so a renderer drawn from it is always one the tree walk would have drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/mesh.h"

namespace {

using platform::MeshRegistry;
using platform::MeshRenderer;
using platform::Shape;

bool Lists(const std::vector<MeshRenderer*>& list, const MeshRenderer* r) {
  return std::find(list.begin(), list.end(), r) != list.end();
}

TEST(MeshRegistry, ListsExactlyTheActiveEnabledRenderersStaticAndMovingApart) {
  platform::World world;
  platform::Node& root = world.CreateNode("Root");
  platform::Node& child = world.CreateNode("Child", &root);
  auto& a = root.AddComponent<MeshRenderer>(Shape::Box, platform::Color(1));
  auto& b = child.AddComponent<MeshRenderer>(Shape::Sphere, platform::Color(1));
  auto& c = world.CreateNode("Other").AddComponent<MeshRenderer>(Shape::Cone, platform::Color(1));
  const MeshRegistry& registry = world.Get<MeshRegistry>();
  auto moving = [&](const MeshRenderer& r) { return Lists(registry.movingRenderers(), &r); };
  auto fixed = [&](const MeshRenderer& r) { return Lists(registry.staticRenderers(), &r); };
  ASSERT_TRUE(moving(a) && moving(b) && moving(c));

  root.SetActive(false);  // the subtree goes, the other stays; swap-removal keeps the rest listed
  EXPECT_FALSE(moving(a) || moving(b));
  EXPECT_TRUE(moving(c));
  root.SetActive(true);
  EXPECT_TRUE(moving(a) && moving(b));

  b.SetEnabled(false);
  EXPECT_FALSE(moving(b));
  b.SetEnabled(true);

  uint64_t version = registry.staticVersion();
  platform::MarkStatic(root);
  EXPECT_TRUE(fixed(a) && fixed(b));
  EXPECT_FALSE(moving(a) || moving(b));
  EXPECT_GT(registry.staticVersion(), version);

  version = registry.staticVersion();
  c.color = {1, 0, 0, 1};  // a moving renderer's changes never touch the static version
  world.CreateNode("Late").AddComponent<MeshRenderer>();
  EXPECT_EQ(registry.staticVersion(), version);

  // A static renderer hidden, its flag cleared while hidden, shown again: it comes back moving.
  child.SetActive(false);
  EXPECT_GT(registry.staticVersion(), version);
  b.SetStatic(false);
  EXPECT_FALSE(fixed(b) || moving(b));
  child.SetActive(true);
  EXPECT_TRUE(moving(b));

  world.Destroy(root);  // leaves at once (OnDisable), freed at the end of the frame
  EXPECT_FALSE(fixed(a) || moving(b));
  world.Step();
  EXPECT_EQ(registry.movingRenderers().size(), 2u);  // c and Late
  EXPECT_TRUE(registry.staticRenderers().empty());
}

// A world torn down as if killed runs no OnDisable: the renderers still take themselves off as they are
// freed (the sanitizer build would catch a dangling entry).
TEST(MeshRegistry, AWorldAbandonedAtTeardownLeavesNoDanglingEntry) {
  auto world = std::make_unique<platform::World>();
  for (int i = 0; i < 20; ++i) {
    auto& r = world->CreateNode("Part").AddComponent<MeshRenderer>(Shape::Box, platform::Color(1));
    r.SetStatic(i % 2 == 0);
  }
  world->AbandonOnTeardown();
  world.reset();
  SUCCEED();
}

}  // namespace

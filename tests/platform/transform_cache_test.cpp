// The cached world transforms against the same values composed from scratch up the parent chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/random.h"
#include "platform/scene.h"

using namespace platform;

namespace {

// What a node's world values are, walked up from its local values with no cache at all.
glm::mat4 FreshMatrix(const Node& n) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), n.localPosition()) * glm::mat4_cast(n.localRotation()) *
                glm::scale(glm::mat4(1.0f), n.localScale());
  return n.parent() ? FreshMatrix(*n.parent()) * m : m;
}
Quat FreshRotation(const Node& n) {
  return n.parent() ? FreshRotation(*n.parent()) * n.localRotation() : n.localRotation();
}
Vec3 FreshScale(const Node& n) {
  return n.parent() ? FreshScale(*n.parent()) * n.localScale() : n.localScale();
}
Vec3 FreshPosition(const Node& n) {
  return n.parent() ? Vec3(FreshMatrix(*n.parent()) * glm::vec4(n.localPosition(), 1.0f)) : n.localPosition();
}

bool IsBelow(const Node* n, const Node* ancestor) {
  for (; n; n = n->parent())
    if (n == ancestor) return true;
  return false;
}

// Random edits and reads on a small tree; after every step each node's cached values must be the very
// numbers a fresh walk gives. Reads are interleaved on purpose, so that stale caches would be seen.
TEST(TransformCache, AnyMixOfEditsReadsAndReparentingMatchesAFreshWalk) {
  World world(WorldConfig{.seed = 11});
  std::vector<Node*> nodes;
  for (int i = 0; i < 9; ++i)
    nodes.push_back(&world.CreateNode(std::to_string(i), i == 0 ? nullptr : nodes[(i - 1) / 2]));
  auto anyNode = [&] { return nodes[static_cast<size_t>(Random::Range(0, static_cast<int>(nodes.size())))]; };
  auto anyVec = [](float r) {
    return Vec3(Random::Range(-r, r), Random::Range(-r, r), Random::Range(-r, r));
  };
  for (int step = 0; step < 3000; ++step) {
    Node& n = *anyNode();
    switch (Random::Range(0, 9)) {
      case 0:
        n.SetLocalPosition(anyVec(5.0f));
        break;
      case 1:
        n.SetLocalEulerAngles(anyVec(180.0f));
        break;
      case 2:
        n.SetLocalScale(
            Vec3(Random::Range(0.5f, 2.0f), Random::Range(0.5f, 2.0f), Random::Range(0.5f, 2.0f)));
        break;
      case 3:
        n.SetPosition(anyVec(5.0f));
        break;
      case 4:
        n.SetEulerAngles(anyVec(180.0f));
        break;
      case 5:
        n.LookAt(anyVec(8.0f));
        break;
      case 6: {
        Node* to = Random::Range(0, 4) == 0 ? nullptr : anyNode();
        if (to && IsBelow(to, &n)) to = nullptr;  // never below itself
        n.SetParent(to, Random::Range(0, 2) == 0);
        break;
      }
      case 7:
        n.SetLocalPosition(n.localPosition());  // the same value again
        break;
      default:
        (void)n.TransformPoint(anyVec(1.0f));  // a read that fills the caches
        break;
    }
    Node& probe = *anyNode();
    (void)probe.position();
    (void)probe.rotation();
    for (Node* m : nodes) {
      // Appended rather than chained with operator+, which trips a false -Wrestrict in g++ 12 at -O3.
      std::string where = "step ";
      where += std::to_string(step);
      where += ", node ";
      where += m->name();
      SCOPED_TRACE(where);
      ASSERT_EQ(m->localToWorld(), FreshMatrix(*m));
      ASSERT_EQ(m->position(), FreshPosition(*m));
      ASSERT_EQ(m->rotation(), FreshRotation(*m));
      ASSERT_EQ(m->lossyScale(), FreshScale(*m));
      Vec3 p(1.0f, 2.0f, 3.0f);
      ASSERT_EQ(m->InverseTransformPoint(p), Vec3(glm::inverse(FreshMatrix(*m)) * glm::vec4(p, 1.0f)));
    }
  }
}

TEST(TransformCache, AReadChildFollowsItsNewParentAndItsMovedAncestors) {
  World world;
  Node& a = world.CreateNode("a");
  Node& b = world.CreateNode("b");
  b.SetPosition({100, 0, 0});
  Node& child = world.CreateNode("child", &a);
  child.SetLocalPosition({1, 0, 0});
  Node& grandchild = world.CreateNode("grandchild", &child);
  grandchild.SetLocalPosition({0, 0, 1});
  EXPECT_EQ(grandchild.position(), Vec3(1, 0, 1));  // cached below a

  child.SetParent(&b, false);  // local values kept: the subtree lands under b
  EXPECT_EQ(grandchild.position(), Vec3(101, 0, 1));
  b.SetEulerAngles({0, 90, 0});
  EXPECT_NEAR(grandchild.position().x, 101.0f, 1e-5f);
  EXPECT_NEAR(grandchild.position().z, -1.0f, 1e-5f);

  child.SetParent(&a, true);  // world values kept: nothing moves, the old parent's turn is undone
  EXPECT_NEAR(grandchild.position().x, 101.0f, 1e-4f);
  a.SetPosition({0, 0, 50});
  EXPECT_NEAR(grandchild.position().z, 49.0f, 1e-4f);
}

// The version tells a reader whether a value it derived is still good; only real changes count.
TEST(TransformCache, VersionAndWatchCountChangeOnlyWhenTheWorldTransformMay) {
  World world;
  Node& root = world.CreateNode("root");
  Node& mid = world.CreateNode("mid", &root);
  Node& leaf = world.CreateNode("leaf", &mid);
  leaf.WatchTransform();
  (void)leaf.worldMatrix();
  uint32_t v = leaf.transformVersion();
  uint64_t watched = world.watchedTransformChanges();

  root.SetLocalPosition(root.localPosition());  // the same value: no change
  leaf.SetLocalScale(leaf.localScale());
  (void)mid.position();
  EXPECT_EQ(leaf.transformVersion(), v);
  EXPECT_EQ(world.watchedTransformChanges(), watched);

  root.SetPosition({0, 3, 0});  // an ancestor moved: the leaf moved with it
  EXPECT_NE(leaf.transformVersion(), v);
  EXPECT_EQ(world.watchedTransformChanges(), watched + 1);
  EXPECT_EQ(leaf.position(), Vec3(0, 3, 0));

  (void)leaf.worldMatrix();
  v = leaf.transformVersion();
  Node& other = world.CreateNode("other");
  other.SetPosition({9, 9, 9});
  leaf.SetParent(&other, false);  // re-parenting moves it too
  EXPECT_NE(leaf.transformVersion(), v);
  EXPECT_EQ(world.watchedTransformChanges(), watched + 2);
  EXPECT_EQ(leaf.position(), Vec3(9, 9, 9));
}

}  // namespace

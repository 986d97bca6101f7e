/*
 * Runs the pool through a copy's whole life in a real World: built from a template, placed,
 * despawned under the pool's root, then handed out again as the same node. Pool::Spawn and
 * Pool::Despawn are static and act on the fixture's World, while the tests read the free and live
 * counts from that world's Pool. Copies are counted per template, which is given either by a
 * registered name or as a Template object.
 */
#include "platform/pool.h"

#include <gtest/gtest.h>

#include "platform/routine.h"
#include "platform/tween.h"

using namespace platform;

namespace {

struct Spinner : Component {
  int enables = 0;
  int ticks = 0;
  void OnEnable() override { ++enables; }
  // Never returns by itself, so a tick count that stands still after Despawn means the routine was
  // stopped, not that it ran out.
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  }
};

struct PoolTest : ::testing::Test {
  World world;
  // Initialised from `world`, so it must stay declared after it.
  Node& pile = world.CreateNode("pile");
  PoolTest() {
    world.RegisterTemplate("Note", [](World& w, Node& parent) -> Node& {
      Node& n = w.CreateNode("Note", &parent);
      // A scale other than 1 lets a test tell a return to the template's scale from a reset to the
      // identity.
      n.SetLocalScale(Vec3(0.5f));
      w.CreateNode("Paper", &n);
      n.AddComponent<Spinner>();
      return n;
    });
    // Off the origin, so that world and local placement differ: a copy spawned at (1, 2, 3) under
    // it must not end up at (11, 2, 3).
    pile.SetPosition({10, 0, 0});
  }
};

TEST_F(PoolTest, ADespawnedCopyComesBackPlacedAndAwake) {
  Node& first = Pool::Spawn("Note", {1, 2, 3}, Quat(1, 0, 0, 0), &pile);
  EXPECT_EQ(first.parent(), &pile);
  EXPECT_EQ(first.position(), Vec3(1, 2, 3));
  EXPECT_EQ(world.Get<Pool>().liveCount("Note"), 1u);

  first.SetLocalScale(Vec3(0.0f));  // shrunk away by the game before going back
  Pool::Despawn(first);
  EXPECT_FALSE(first.activeInHierarchy());
  EXPECT_EQ(first.parent(), world.Get<Pool>().poolRoot());
  EXPECT_EQ(world.Get<Pool>().freeCount("Note"), 1u);
  EXPECT_EQ(world.Get<Pool>().liveCount("Note"), 0u);

  size_t nodesBefore = world.nodeCount();
  Quat turned = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
  Node& again = Pool::Spawn("Note", {4, 0, 0}, turned, nullptr);
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(world.nodeCount(), nodesBefore);
  EXPECT_TRUE(again.activeInHierarchy());
  EXPECT_EQ(again.parent(), nullptr);
  EXPECT_EQ(again.position(), Vec3(4, 0, 0));
  // q and -q are the same rotation, so the sign of the dot product is ignored.
  EXPECT_NEAR(std::abs(glm::dot(again.rotation(), turned)), 1.0f, 1e-6f);
  EXPECT_EQ(again.localScale(), Vec3(0.5f));  // the template's scale
  // Once for the first spawn and once for the reuse.
  EXPECT_EQ(again.GetComponent<Spinner>()->enables, 2);

  // A second copy is built while the first is out.
  Node& second = Pool::Spawn("Note", {0, 0, 0}, Quat(1, 0, 0, 0));
  EXPECT_NE(&second, &first);
  EXPECT_EQ(world.Get<Pool>().liveCount("Note"), 2u);
}

TEST_F(PoolTest, DespawnKillsTheTreesTweensAndStopsItsRoutines) {
  Node& note = Pool::Spawn("Note", {0, 0, 0}, Quat(1, 0, 0, 0), &pile);
  Node& paper = *note.FindChild("Paper");
  auto& spinner = *note.GetComponent<Spinner>();
  int calls = 0;
  Tweens::Jump(note, {0, 0, 5}, 1.25f, 1, 0.35f).OnComplete([&] { ++calls; });
  Tweens::Scale(paper, 2.0f, 0.35f).OnComplete([&] { ++calls; });
  Node& other = world.CreateNode("other");
  // A tween on a node outside the tree, to show that Despawn kills no more than the copy's own.
  Tween kept = Tweens::Move(other, {1, 0, 0}, 0.35f);
  StartRoutine(spinner, spinner.Tick());
  world.Step();
  Pool::Despawn(note);
  EXPECT_FALSE(Tweens::IsTweening(note));
  EXPECT_FALSE(Tweens::IsTweening(paper));
  EXPECT_TRUE(kept.IsActive());
  int ticks = spinner.ticks;
  for (int i = 0; i < 30; ++i) world.Step();
  // A killed tween must not report completion, neither during Despawn nor in the frames after it.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(spinner.ticks, ticks);
  // Back out, it does not pick up the old routine either.
  Pool::Spawn("Note", {0, 0, 0}, Quat(1, 0, 0, 0));
  world.Step();
  EXPECT_EQ(spinner.ticks, ticks);
}

TEST_F(PoolTest, ForeignAndDestroyedCopiesLeaveThePool) {
  Node& stranger = world.CreateNode("stranger");
  Ref<Node> strangerRef = stranger;
  Pool::Despawn(stranger);  // not from the pool: destroyed
  world.Step();
  EXPECT_FALSE(strangerRef);

  Node& note = Pool::Spawn("Note", {0, 0, 0}, Quat(1, 0, 0, 0), &pile);
  Pool::Despawn(note);
  Pool::Despawn(note);  // twice: still one free copy
  EXPECT_EQ(world.Get<Pool>().freeCount("Note"), 1u);
  world.Destroy(note);  // someone tears it down while it waits
  world.Step();
  // The pool must forget a destroyed copy, or the next Spawn would hand out a dead node.
  EXPECT_EQ(world.Get<Pool>().freeCount("Note"), 0u);
  Node& fresh = Pool::Spawn("Note", {0, 0, 0}, Quat(1, 0, 0, 0));
  EXPECT_TRUE(fresh.activeInHierarchy());
  EXPECT_TRUE(Pool::IsFromPool(fresh));
}

TEST_F(PoolTest, TemplatesHeldByValueArePooledByAddress) {
  Template bottle = [](World& w, Node& parent) -> Node& { return w.CreateNode("Bottle", &parent); };
  Node& a = Pool::Spawn(bottle, {0, 0, 0}, Quat(1, 0, 0, 0));
  Pool::Despawn(a);
  EXPECT_EQ(world.Get<Pool>().freeCount(bottle), 1u);
  EXPECT_EQ(&Pool::Spawn(bottle, {1, 0, 0}, Quat(1, 0, 0, 0)), &a);
  EXPECT_EQ(world.Get<Pool>().liveCount(bottle), 1u);
}

}  // namespace

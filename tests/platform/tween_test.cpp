/*
 * Checks easing curves, single tweens, loops and sequences by running a world frame by frame and
 * reading the animated values. The static Tweens calls start the animations, world.Step() moves
 * them on, and setters or nodes show the result. Expected values come from counting frames: a
 * default step is 1/60 s, so 0.25 s is 15 steps. Where a value must land exactly, at the end of a
 * run or at a Yoyo turn, the tests mostly compare with EXPECT_EQ, and they use a tolerance for
 * values in between.
 */
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/time.h"

using namespace platform;

namespace {

// Uses the default step of 1/60 s, so n is the wanted time in seconds times 60. Changing that
// default would shift the frame numbers expected throughout these tests.
void Steps(World& w, int n) {
  for (int i = 0; i < n; ++i) w.Step();
}

// ---------------------------------------------------------------------------------------------------------
// Easing

TEST(Ease, EveryCurveStartsAndEndsExactly) {
  // Relies on the Ease values running from 0 without gaps up to Count, so a new curve placed
  // before Count is tested with no change here.
  for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
    Ease e = static_cast<Ease>(i);
    // Exact comparison on purpose: a tween's last value is the curve at 1, and a rounding error
    // there would leave the target slightly off. Inputs outside 0..1 must give the nearer end, not
    // an extrapolated value.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << i;
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << i;
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << i;
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f) << i;
    // Continuous at both ends: close to the endpoint just inside.
    EXPECT_NEAR(Evaluate(e, 1e-4f), 0.0f, 0.02f) << i;
    // A tolerance of 0.02 over a distance of 1e-4 allows a slope of up to 200, so steep curves
    // pass and a jump at the end does not.
    EXPECT_NEAR(Evaluate(e, 1.0f - 1e-4f), 1.0f, 0.02f) << i;
  }
}

TEST(Ease, CurvesHaveTheirShape) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The values follow from the formulas: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, OutSine is
  // sin(45°) = 0.7071, and the InOut curves cross 0.5 in the middle by symmetry. OutBounce first
  // touches 1 at t = 1/2.75, where its first parabola ends.
  for (const Case& c : std::vector<Case>{{Ease::Linear, 0.25f, 0.25f},
                                         {Ease::OutQuad, 0.5f, 0.75f},
                                         {Ease::InQuad, 0.5f, 0.25f},
                                         {Ease::InOutSine, 0.5f, 0.5f},
                                         {Ease::OutSine, 0.5f, 0.70710678f},
                                         {Ease::InOutBack, 0.5f, 0.5f},
                                         {Ease::InOutCubic, 0.5f, 0.5f},
                                         {Ease::OutBounce, 1.0f / 2.75f, 1.0f}})
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << static_cast<int>(c.ease);

  // The extremes start at 0, the value at t = 0, so a curve that never leaves 0..1 would keep its
  // minimum at 0 and fail the checks below. Sampling in steps of 0.01 can miss the true peak
  // slightly, which the tolerance of 0.01 absorbs.
  float maxOutBack = 0.0f, minInBack = 0.0f, maxOutElastic = 0.0f, minInOutBack = 0.0f;
  for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
    maxOutBack = std::max(maxOutBack, Evaluate(Ease::OutBack, t));
    minInBack = std::min(minInBack, Evaluate(Ease::InBack, t));
    maxOutElastic = std::max(maxOutElastic, Evaluate(Ease::OutElastic, t));
    minInOutBack = std::min(minInOutBack, Evaluate(Ease::InOutBack, t));
    EXPECT_LE(Evaluate(Ease::OutBounce, t), 1.0f + 1e-6f);
  }
  EXPECT_NEAR(maxOutBack, 1.1f, 0.01f);  // the usual 10 % overshoot
  EXPECT_NEAR(minInBack, -0.1f, 0.01f);
  EXPECT_GT(maxOutElastic, 1.2f);
  EXPECT_LT(minInOutBack, -0.05f);
}

// ---------------------------------------------------------------------------------------------------------
// Single tweens

struct TweenTest : ::testing::Test {
  // Must be declared before node: members are initialised in order, and node is created in this
  // world. The test framework builds a new fixture for each test, so no tween carries over to the
  // next one.
  World world;
  Node& node = world.CreateNode("n");
};

TEST_F(TweenTest, CompletesExactlyOnItsLastFrameAndCallsBackOnce) {
  int calls = 0;
  uint64_t calledAt = 0;
  node.SetPosition({1, 2, 3});
  // OutBack runs past its target before it settles, so landing on exactly (4, -2, 9) shows that
  // the last frame writes the end value itself.
  Tween t = Tweens::Move(node, {4, -2, 9}, 0.25f).SetEase(Ease::OutBack).OnComplete([&] {
    ++calls;
    calledAt = world.frameCount();
  });
  // 14 frames are 0.233 s, one frame short of the 0.25 s duration.
  Steps(world, 14);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(calls, 0);
  world.Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calledAt, 15u);
  EXPECT_EQ(node.position(), Vec3(4, -2, 9));
  EXPECT_FALSE(t.IsActive());
  // Further frames after completion must not run the callback a second time.
  Steps(world, 5);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameCountsFromThatFramesTime) {
  // Made in an Update of frame 1 (t = 1/60): 0.25 s later is frame 16, as a delayed call would be.
  struct Maker : Component {
    uint64_t doneAt = 0;
    bool made = false;
    void Update() override {
      // Without this guard each Update would start another tween, and the later ones would
      // overwrite doneAt as they finish.
      if (made) return;
      made = true;
      Tweens::Scale(node(), 2.0f, 0.25f).OnComplete([this] { doneAt = world().frameCount(); });
    }
  };
  auto& m = node.AddComponent<Maker>();
  Steps(world, 20);
  EXPECT_EQ(m.doneAt, 16u);
  EXPECT_EQ(node.localScale(), Vec3(2.0f));
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndSettable) {
  // Starts outside 0..1, so a setter that is never called cannot be mistaken for a result.
  float value = -1.0f;
  Tweens::Float(0.0f, 1.0f, 0.5f, [&](float v) { value = v; });
  Steps(world, 15);
  EXPECT_NEAR(value, 0.75f, 1e-3f);
  // Set while the first tween is still halfway; only the tween made afterwards is checked for the
  // new default. Halfway through, OutQuad gives 0.75 and Linear 0.5, which tells the two apart.
  Tweens::SetDefaultEase(Ease::Linear);
  float linear = -1.0f;
  Tweens::Float(0.0f, 1.0f, 0.5f, [&](float v) { linear = v; });
  Steps(world, 15);
  EXPECT_NEAR(linear, 0.5f, 1e-3f);
}

TEST_F(TweenTest, YoyoAndRestartLoopsAreExactAtEachEnd) {
  // The bus rock: 6 Yoyo loops of 0.15 s end back at the start after 0.9 s.
  int rockDone = 0;
  Tweens::LocalRotate(node, Vec3(0, 0, -5), 0.15f)
      .SetEase(Ease::InOutSine)
      .SetLoops(6, LoopType::Yoyo)
      .OnComplete([&] { ++rockDone; });
  std::vector<float> yoyo, restart;
  Node& other = world.CreateNode("other");
  // Three loops of 15 frames give 45 setter calls. The size check at the end therefore also shows
  // that the setter is called once a frame, not at creation and not after the tween has finished.
  Tweens::Float(0.0f, 10.0f, 0.25f, [&](float v) { restart.push_back(v); })
      .SetEase(Ease::Linear)
      .SetLoops(3, LoopType::Restart);
  Tweens::ScaleX(other, 3.0f, 0.25f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  for (int i = 0; i < 30; ++i) {
    world.Step();
    yoyo.push_back(other.localScale().x);
  }
  // Index i holds the value after frame i + 1, so index 14 is frame 15, or 0.25 s.
  EXPECT_EQ(yoyo[14], 3.0f);                        // the far end, exactly, at 0.25 s
  EXPECT_LT(yoyo[15], 3.0f);                        // then back
  EXPECT_EQ(yoyo[29], 1.0f);                        // the start, exactly, at the end
  EXPECT_EQ(other.localScale().y, 1.0f);            // one axis only
  EXPECT_NEAR(restart[13], 10.0f * 14 / 15, 1e-3);  // rising
  EXPECT_NEAR(restart[15], 10.0f * 1 / 15, 1e-3);   // restarted from 0
  // Brings the total to 54 frames, the 0.9 s that the six rocking loops take.
  Steps(world, 24);
  EXPECT_EQ(rockDone, 1);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1. Quat(1, 0, 0, 0) is the identity, w first.
  EXPECT_NEAR(std::abs(glm::dot(node.localRotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-6f);
  EXPECT_EQ(restart.back(), 10.0f);
  EXPECT_EQ(restart.size(), 45u);
}

TEST_F(TweenTest, InfiniteYoyoKeepsPulsingUntilKilled) {
  // A loop count of -1 never ends. One loop is 15 frames, so both turning points fall on frames
  // and the 600 frames cover 40 loops.
  Tweens::Scale(node, 1.5f, 0.25f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  float lo = 10, hi = 0;
  for (int i = 0; i < 600; ++i) {
    world.Step();
    lo = std::min(lo, node.localScale().x);
    hi = std::max(hi, node.localScale().x);
  }
  EXPECT_TRUE(Tweens::IsTweening(node));
  EXPECT_NEAR(lo, 1.0f, 1e-4f);
  EXPECT_NEAR(hi, 1.5f, 1e-4f);
  EXPECT_EQ(Tweens::KillAll(node), 1);
  EXPECT_FALSE(Tweens::IsTweening(node));
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
  Node& other = world.CreateNode("other");
  int calls = 0;
  Tweens::Move(node, {5, 0, 0}, 1.0f).OnComplete([&] { ++calls; });
  Tweens::Scale(node, 0.0f, 1.0f).OnComplete([&] { ++calls; });
  Tweens::Move(other, {1, 0, 0}, 0.5f);
  Steps(world, 10);
  // A plain kill leaves the node wherever the last frame put it, neither at the start nor at the
  // end.
  Vec3 stoppedAt = node.position();
  EXPECT_EQ(Tweens::KillAll(node), 2);
  // 50 frames in all, past the 30 that the other node's move needs, so that move is seen to finish
  // undisturbed.
  Steps(world, 40);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(node.position(), stoppedAt);
  EXPECT_EQ(other.position(), Vec3(1, 0, 0));

  // With `complete`, each jumps to its end and calls back.
  Tweens::Move(node, {7, 0, 0}, 1.0f).OnComplete([&] { ++calls; });
  world.Step();
  // No step follows before the checks: the jump to the end and the callback both happen inside
  // this call.
  Tweens::KillAll(node, true);
  EXPECT_EQ(node.position(), Vec3(7, 0, 0));
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ATweenDiesWithItsTargetWithoutCallingBack) {
  Node& doomed = world.CreateNode("doomed");
  auto& renderer = world.CreateNode("ring").AddComponent<MeshRenderer>();
  int calls = 0;
  Tween move = Tweens::Move(doomed, {1, 1, 1}, 0.5f).OnComplete([&] { ++calls; });
  // The target here is the MeshRenderer component, not its node, so destroying the component alone
  // must end the tween.
  Tween tint = Tweens::ColorTo(renderer, Color(1, 0, 0, 1), 0.5f).OnComplete([&] { ++calls; });
  // A Float tween animates no object of its own; SetTarget ties its life to the node.
  Tween value = Tweens::Float(0, 1, 0.5f, [](float) {}).SetTarget(doomed).OnComplete([&] { ++calls; });
  Steps(world, 5);
  world.Destroy(doomed);
  world.Destroy(renderer);
  Steps(world, 60);  // the objects are freed after the first of these frames
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(tint.IsActive());
  EXPECT_FALSE(value.IsActive());
  EXPECT_EQ(world.Get<Tweens>().activeTweenCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  Node& other = world.CreateNode("other");
  std::vector<std::string> log;
  Tween victim = Tweens::Move(other, {9, 0, 0}, 1.0f).OnComplete([&] { log.push_back("victim"); });
  // Completes in frame 6, while the tweens are being updated, so the callback changes the set of
  // tweens in the middle of that work. The new tween ends six frames later, well within the 20
  // steps.
  Tweens::Scale(node, 2.0f, 0.1f).OnComplete([&] {
    log.push_back("first");
    victim.Kill();
    // Has to come before the new Scale, which has the same target and would otherwise be killed as
    // well.
    Tweens::KillAll(node);  // its own target, while it completes
    Tweens::Scale(node, 3.0f, 0.1f).OnComplete([&] { log.push_back("second"); });
  });
  Steps(world, 20);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(node.localScale(), Vec3(3.0f));
  // The victim needs 60 frames, so after 20 its missing callback proves little; this check shows
  // that it was really killed.
  EXPECT_FALSE(victim.IsActive());
}

TEST_F(TweenTest, JumpArcsOverTheStraightLineAndLandExactly) {
  node.SetPosition({0, 0, 0});
  std::vector<Vec3> path;
  // The arguments after the target are the height, the number of arcs and the duration. The arc is
  // added to the straight line, so halfway, at frame 15, the node is at x = 3 and y = 1.25.
  Tweens::Jump(node, {6, 0, 0}, 1.25f, 1, 0.5f).SetEase(Ease::Linear);
  for (int i = 0; i < 30; ++i) {
    world.Step();
    path.push_back(node.position());
  }
  EXPECT_NEAR(path[14].x, 3.0f, 1e-4f);
  EXPECT_NEAR(path[14].y, 1.25f, 1e-4f);  // the top of the one arc, halfway
  EXPECT_EQ(path[29], Vec3(6, 0, 0));

  Node& two = world.CreateNode("two", &node);
  // Two arcs in 60 frames take 30 frames each: the top at frame 15, the ground at 30 and the
  // landing at 60.
  Tweens::LocalJump(two, {0, 0, 4}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
  Steps(world, 15);
  EXPECT_NEAR(two.localPosition().y, 1.0f, 1e-4f);  // first arc's top at a quarter
  Steps(world, 15);
  EXPECT_NEAR(two.localPosition().y, 0.0f, 1e-4f);  // touches down between the arcs
  Steps(world, 30);
  EXPECT_EQ(two.localPosition(), Vec3(0, 0, 4));
}

TEST_F(TweenTest, PerAxisAndRelativeAndRotation) {
  node.SetLocalScale(Vec3(0.0f));
  Tweens::ScaleX(node, 1.0f, 0.15f).SetEase(Ease::InOutBack);
  node.SetPosition({1, 2, 3});
  // This move and the next run on the same node at the same time, so each may write its own axis
  // only; writing a whole position would undo the other's work.
  Tweens::MoveZ(node, 8.0f, 0.15f);
  // Relative: the 2 is added to the starting x of 1, which gives the 3 expected below.
  Tweens::MoveX(node, 2.0f, 0.15f).SetRelative();
  Node& spinner = world.CreateNode("spinner");
  Quat end = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
  Tweens::Rotate(spinner, end, 0.2f).SetEase(Ease::Linear);
  Steps(world, 6);
  EXPECT_NEAR(spinner.eulerAngles().y, 45.0f, 0.01f);
  Steps(world, 6);
  EXPECT_EQ(node.localScale(), Vec3(1, 0, 0));  // Y and Z stay at 0
  EXPECT_EQ(node.position(), Vec3(3, 2, 8));
  EXPECT_NEAR(std::abs(glm::dot(spinner.rotation(), end)), 1.0f, 1e-6f);
}

// A tween on its own keeps the loop it is in from frame to frame; inside a sequence it works the loop out
// from the time alone. The two must give the very same numbers on every frame, whatever the frame times:
// loops that end exactly on a frame, Yoyo turns, frames longer than a loop, a paused clock.
TEST(TweenLoops, OnItsOwnAndInASequenceGiveTheSameNumbers) {
  struct Case {
    const char* what;
    float seconds;
    int loops;
    LoopType type;
    Ease ease;
    std::vector<float> frames;  // frame times, repeated
  };
  // Each case must finish within the 1200 frames below. The paused clock is the longest: 12 loops
  // of 0.5 s are 6 s, and with one moving frame in three that takes about 1080 frames.
  const Case cases[] = {
      {"quarter second, Yoyo, 60 fps", 0.25f, 40, LoopType::Yoyo, Ease::Linear, {1.0f / 60.0f}},
      {"seven frames, Restart", 7.0f / 60.0f, 50, LoopType::Restart, Ease::InOutSine, {1.0f / 60.0f}},
      {"uneven frames", 0.3f, 30, LoopType::Yoyo, Ease::OutBack, {1.0f / 60.0f, 1.0f / 30.0f, 0.05f, 0.001f}},
      {"frames longer than a loop", 0.02f, 200, LoopType::Yoyo, Ease::Linear, {0.05f, 1.0f / 60.0f}},
      {"a paused clock now and then", 0.5f, 12, LoopType::Restart, Ease::OutQuad, {1.0f / 60.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    World world;
    float alone = 0.0f, inside = 0.0f;
    Tweens::Float(0.0f, 10.0f, c.seconds, [&](float v) { alone = v; })
        .SetEase(c.ease)
        .SetLoops(c.loops, c.type);
    Tween t = Tweens::Float(0.0f, 10.0f, c.seconds, [&](float v) { inside = v; })
                  .SetEase(c.ease)
                  .SetLoops(c.loops, c.type);
    // Appended to an empty sequence, the tween starts at sequence time 0, in step with the one
    // running alone.
    Tweens::NewSequence().Append(t);
    int differences = 0;
    for (int f = 0; f < 1200; ++f) {
      world.Step(c.frames[static_cast<size_t>(f) % c.frames.size()]);
      // Compares without a tolerance and counts the frames that differ, so a brief mismatch in
      // mid-run is caught even when the final values agree.
      differences += alone != inside;
    }
    EXPECT_EQ(differences, 0) << c.what;
    EXPECT_EQ(alone, inside) << c.what;
    EXPECT_EQ(world.Get<Tweens>().activeTweenCount(), 0u) << c.what;  // both ran to their ends
  }
}

TEST_F(TweenTest, ZeroDurationLandsAtOnce) {
  Node& seat = world.CreateNode("seat");
  Node& rider = world.CreateNode("rider", &seat);
  rider.SetLocalPosition({3, 3, 3});
  int calls = 0;
  // With no duration the value is set during this call, before any step, while the callback waits
  // for the next frame.
  Tweens::LocalMove(rider, Vec3(0), 0.0f).OnComplete([&] { ++calls; });
  EXPECT_EQ(rider.localPosition(), Vec3(0));
  world.Step();
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, DelaysDelayedCallsAndTimeScale) {
  std::vector<std::string> log;
  Tweens::DelayedCall(0.5f, [&] { log.push_back("call@" + std::to_string(world.frameCount())); });
  // A delay of 0.25 s plus a duration of 0.25 s ends at frame 30, the same frame as the delayed
  // call, so the log also shows the order within a frame.
  Tweens::Float(0, 1, 0.25f, [](float) {}).SetDelay(0.25f).OnComplete([&] {
    log.push_back("delayed@" + std::to_string(world.frameCount()));
  });
  Steps(world, 30);
  EXPECT_EQ(log, (std::vector<std::string>{"call@30", "delayed@30"}));  // creation order

  // Paused time: only the tween that ignores the time scale moves.
  world.time().scale = 0.0f;
  Node& a = world.CreateNode("a");
  Node& b = world.CreateNode("b");
  Tweens::Move(a, {1, 0, 0}, 0.25f);
  Tweens::Move(b, {1, 0, 0}, 0.25f).SetIgnoreTimeScale();
  Steps(world, 15);
  EXPECT_EQ(a.position(), Vec3(0));
  EXPECT_EQ(b.position(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, GenericToStartsFromTheGetterValue) {
  Vec2 anchored{10, 20};
  float opacity = 0.3f;
  // The node passed first is the target: the tween writes through the setter, and KillAll finds it
  // by the node.
  Tweens::To(
      node, [&] { return anchored; }, [&](Vec2 v) { anchored = v; }, Vec2(0, 0), 0.25f)
      .SetEase(Ease::Linear);
  Tweens::To(
      node, [&] { return opacity; }, [&](float v) { opacity = v; }, 1.0f, 0.25f)
      .SetEase(Ease::Linear);
  Steps(world, 15);
  EXPECT_EQ(anchored, Vec2(0, 0));
  EXPECT_EQ(opacity, 1.0f);
  // Changed before the next tween is made, so that one runs from 0.5 to 0 and reads 0.25 halfway,
  // after 30 of its 60 frames.
  opacity = 0.5f;
  Tweens::To(
      node, [&] { return opacity; }, [&](float v) { opacity = v; }, 0.0f, 1.0f)
      .SetEase(Ease::Linear);
  Steps(world, 30);
  EXPECT_NEAR(opacity, 0.25f, 1e-4f);
  // Counts one because the two earlier tweens on this node finished after 15 frames.
  EXPECT_EQ(Tweens::KillAll(node), 1);  // killed through its target
}

TEST(Tweens, GoingPastTheCapacityGrowsWithOneWarning) {
  World world;
  Tweens::SetCapacity(3750, 500);
  EXPECT_EQ(world.Get<Tweens>().tweenCapacity(), 3750u);
  std::vector<Node*> nodes;
  // Ten more than the capacity of 3750. The tweens past the limit must still run to their ends,
  // and the ten together may log a single warning.
  for (int i = 0; i < 3760; ++i) {
    Node& n = world.CreateNode("n");
    Tweens::LocalMove(n, {1, 0, 0}, 0.1f).SetEase(Ease::Linear);
    nodes.push_back(&n);
  }
  Steps(world, 6);
  for (Node* n : nodes) ASSERT_EQ(n->localPosition(), Vec3(1, 0, 0));
  int warnings = 0;
  for (auto& line : world.Get<LogCapture>().lines()) warnings += line.find("growing") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Sequences

TEST_F(TweenTest, SequenceRunsItsPartsInOrder) {
  std::vector<std::string> log;
  auto note = [&](std::string what) {
    // The text is captured by value because the parameter is gone by the time the callback runs;
    // the log and the world are captured by reference.
    return [&log, &w = world, what] { log.push_back(what + "@" + std::to_string(w.frameCount())); };
  };
  Node& gift = world.CreateNode("gift");
  Sequence seq = Tweens::NewSequence();
  // On the sequence's clock the first move and the joined scale run from 0 to 0.25 s, the second
  // move from 0.25 to 0.5, and the interval to 0.75, where "end" is called. InsertCallback takes
  // an absolute time, so "quarter" runs at 0.25 s although it is added last.
  seq.AppendCallback(note("begin"))
      .Append(Tweens::LocalMove(node, {1, 0, 0}, 0.25f).SetEase(Ease::Linear).OnComplete(note("first")))
      .Join(Tweens::Scale(gift, 0.0f, 0.25f).SetEase(Ease::Linear))
      .Append(Tweens::LocalMove(node, {1, 2, 0}, 0.25f).SetEase(Ease::Linear))
      .AppendInterval(0.25f)
      .AppendCallback(note("end"))
      .InsertCallback(0.25f, note("quarter"))
      .OnComplete(note("done"));
  EXPECT_NEAR(seq.duration(), 0.75f, 1e-6f);
  Steps(world, 8);
  EXPECT_NEAR(node.localPosition().x, 8.0f / 15.0f, 1e-4f);
  EXPECT_NEAR(gift.localScale().x, 7.0f / 15.0f, 1e-4f);  // joined: at the same time
  // Frame 23, eight frames into the second move. Had that move taken its start when it was built,
  // at x = 0, x would now be 8/15 instead of 1.
  Steps(world, 15);
  // The second move started where the first ended.
  EXPECT_NEAR(node.localPosition().x, 1.0f, 1e-6f);
  EXPECT_NEAR(node.localPosition().y, 2.0f * 8.0f / 15.0f, 1e-4f);
  Steps(world, 30);
  EXPECT_EQ(log, (std::vector<std::string>{"begin@1", "first@15", "quarter@15", "end@45", "done@45"}));
  EXPECT_EQ(node.localPosition(), Vec3(1, 2, 0));
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(world.Get<Tweens>().activeTweenCount(), 0u);
}

TEST_F(TweenTest, SequenceLoopsRewindAndCanBeKilled) {
  int ends = 0;
  Sequence seq = Tweens::NewSequence();
  seq.Append(Tweens::LocalMoveX(node, 2.0f, 0.25f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++ends; })
      .SetLoops(3, LoopType::Restart);
  // One frame into the second loop: the callback has run once, and the move has started again from
  // 0 and reached 2 * 1/15.
  Steps(world, 16);
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(node.localPosition().x, 2.0f / 15.0f, 1e-4f);  // back near the start
  Steps(world, 29);
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(node.localPosition().x, 2.0f);

  Sequence yoyo = Tweens::NewSequence();
  yoyo.Append(Tweens::LocalMoveX(node, 0.0f, 0.25f).SetEase(Ease::Linear)).SetLoops(-1, LoopType::Yoyo);
  // Appending a tween on the node does not stand in for this: the explicit target lets KillAll
  // count the sequence as well as its tween.
  yoyo.SetTarget(node);
  Steps(world, 15);
  EXPECT_EQ(node.localPosition().x, 0.0f);
  Steps(world, 15);
  EXPECT_EQ(node.localPosition().x, 2.0f);  // the start again, exactly
  EXPECT_EQ(Tweens::KillAll(node), 2);      // the sequence and the tween inside it
  EXPECT_FALSE(yoyo.IsActive());
  EXPECT_EQ(world.Get<Tweens>().activeTweenCount(), 0u);
  Steps(world, 5);
  EXPECT_EQ(node.localPosition().x, 2.0f);
}

TEST_F(TweenTest, ATweenInsideASequenceDiesWithItsTarget) {
  Node& doomed = world.CreateNode("doomed");
  int done = 0;
  Sequence seq = Tweens::NewSequence();
  seq.Append(Tweens::Move(doomed, {1, 0, 0}, 0.25f)).Append(Tweens::Move(node, {2, 0, 0}, 0.25f));
  seq.OnComplete([&] { ++done; });
  // Stops in the middle of the first move, so the target is destroyed while its tween is running.
  Steps(world, 5);
  world.Destroy(doomed);
  // 35 frames in all, more than the 30 that both moves take together, so the sequence has time to
  // reach its end.
  Steps(world, 30);
  EXPECT_EQ(done, 1);  // the sequence itself goes on without it
  EXPECT_EQ(node.position(), Vec3(2, 0, 0));
}

}  // namespace

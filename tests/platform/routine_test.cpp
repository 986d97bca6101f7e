#include "platform/routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/time.h"

using namespace platform;

namespace {

void Steps(World& w, int n) {
  for (int i = 0; i < n; ++i) w.Step();
}

// Sets a flag when destroyed: tells whether a routine's frame was freed (and when).
struct FrameProbe {
  bool* freed;
  ~FrameProbe() { *freed = true; }
};

// A component whose routines note the frame at each step they reach.
struct Runner : Component {
  std::vector<std::string> log;
  bool ready = false;
  bool frameFreed = false;

  void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(world().frameCount())); }

  Routine Timed() {
    Note("start");
    co_await NextFrame();
    Note("next");
    co_await Wait(0.5f);
    Note("waited");
    co_await WaitUntil([this] { return ready; });
    Note("ready");
  }

  Routine Forever(std::string name) {
    FrameProbe probe{&frameFreed};
    for (;;) {
      Note(name);
      co_await NextFrame();
    }
  }

  Routine Child(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    Note("child done");
  }

  Routine Parent() {
    Note("parent");
    co_await Child(2);
    Note("parent after");
  }

  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
  }

  Routine Spawner() {
    co_await NextFrame();
    StartRoutine(*this, Forever("spawned"));
    Note("spawner");
  }
};

struct RoutineTest : ::testing::Test {
  World world;
  Node& node = world.CreateNode("runner");
  Runner& r = node.AddComponent<Runner>();
};

TEST_F(RoutineTest, WaitsCountFixedFramesAndTheFirstPartRunsAtOnce) {
  StartRoutine(r, r.Timed());
  EXPECT_EQ(r.log, (std::vector<std::string>{"start@0"}));
  Steps(world, 31);
  // NextFrame from frame 0 resumes at 1; Wait(0.5) from frame 1 (t = 1/60) resumes at 31/60 s.
  EXPECT_EQ(r.log, (std::vector<std::string>{"start@0", "next@1", "waited@31"}));
  Steps(world, 5);
  r.ready = true;
  Steps(world, 1);
  EXPECT_EQ(r.log.back(), "ready@37");
  EXPECT_EQ(world.Get<Routines>().runningCount(), 0u);
}

TEST_F(RoutineTest, ScaledAndRealtimeWaitsFollowTheirClocks) {
  struct Two : Component {
    uint64_t scaledAt = 0, realAt = 0;
    Routine Scaled() {
      co_await Wait(0.5f);
      scaledAt = world().frameCount();
    }
    Routine Real() {
      co_await WaitRealtime(0.5f);
      realAt = world().frameCount();
    }
  };
  auto& two = node.AddComponent<Two>();
  world.time().scale = 0.5f;
  StartRoutine(two, two.Scaled());
  StartRoutine(two, two.Real());
  Steps(world, 60);
  EXPECT_EQ(two.realAt, 30u);
  EXPECT_EQ(two.scaledAt, 60u);
}

TEST_F(RoutineTest, ResumeInStartOrderAndALateStartWaitsForTheNextFrame) {
  StartRoutine(r, r.Forever("a"));
  StartRoutine(r, r.Spawner());
  StartRoutine(r, r.Forever("b"));
  r.log.clear();
  Steps(world, 2);
  // Frame 1: a, the spawner (whose new routine runs its first part at once), b. Frame 2: a, b, spawned.
  EXPECT_EQ(r.log,
            (std::vector<std::string>{"a@1", "spawned@1", "spawner@1", "b@1", "a@2", "b@2", "spawned@2"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  StartRoutine(r, r.Parent());
  Steps(world, 3);
  EXPECT_EQ(r.log, (std::vector<std::string>{"parent@0", "child done@2", "parent after@2"}));
}

TEST_F(RoutineTest, DeactivationStopsForGoodAndFreesTheFrame) {
  RoutineHandle h = StartRoutine(r, r.Forever("tick"));
  Steps(world, 2);
  node.SetActive(false);
  Steps(world, 1);  // the frame goes at the latest in the next frame's pass
  EXPECT_TRUE(r.frameFreed);
  EXPECT_FALSE(IsRoutineRunning(h));
  node.SetActive(true);
  Steps(world, 3);
  EXPECT_EQ(r.log, (std::vector<std::string>{"tick@0", "tick@1", "tick@2"}));
}

TEST_F(RoutineTest, DisablingTheComponentStopsItsRoutines) {
  StartRoutine(r, r.Forever("tick"));
  r.SetEnabled(false);
  r.SetEnabled(true);
  Steps(world, 2);
  EXPECT_EQ(r.log, (std::vector<std::string>{"tick@0"}));
}

TEST(Routine, DestroyingTheOwnerFreesTheFrameBeforeTheOwnerGoes) {
  World world;
  bool freed = false;
  struct Owner : Component {
    bool* freed;
    explicit Owner(bool* f) : freed(f) {}
    Routine Loop() {
      FrameProbe probe{freed};
      for (;;) co_await NextFrame();
    }
  };
  Node& n = world.CreateNode("n");
  auto& o = n.AddComponent<Owner>(&freed);
  StartRoutine(o, o.Loop());
  world.Step();
  world.Destroy(n);
  world.Step();
  EXPECT_TRUE(freed);
  EXPECT_EQ(world.Get<Routines>().runningCount(), 0u);
}

TEST_F(RoutineTest, StopByHandleByOwnerAndFromInside) {
  RoutineHandle a = StartRoutine(r, r.Forever("a"));
  RoutineHandle b = StartRoutine(r, r.Forever("b"));
  Steps(world, 1);
  StopRoutine(a);
  EXPECT_FALSE(IsRoutineRunning(a));
  EXPECT_TRUE(IsRoutineRunning(b));
  Steps(world, 1);
  StopAllRoutines(r);
  Steps(world, 1);
  EXPECT_EQ(r.log, (std::vector<std::string>{"a@0", "b@0", "a@1", "b@1", "b@2"}));

  // A routine stopping itself runs on to its next await, then is gone.
  struct Self : Component {
    RoutineHandle me;
    int passes = 0;
    Routine Loop() {
      for (;;) {
        co_await NextFrame();
        ++passes;
        StopRoutine(me);
      }
    }
  };
  auto& s = node.AddComponent<Self>();
  s.me = StartRoutine(s, s.Loop());
  Steps(world, 3);
  EXPECT_EQ(s.passes, 1);
  StopRoutine(RoutineHandle{});  // an empty handle is fine
}

TEST_F(RoutineTest, AnErrorEndsOnlyThatRoutineAndIsLogged) {
  StartRoutine(r, r.Throws());
  StartRoutine(r, r.Forever("ok"));
  Steps(world, 2);
  EXPECT_TRUE(world.Get<LogCapture>().Contains("boom"));
  EXPECT_EQ(r.log.back(), "ok@2");
  EXPECT_EQ(world.Get<Routines>().runningCount(), 1u);
}

TEST_F(RoutineTest, AnOwnerThatIsNotRunningStartsNothing) {
  node.SetActive(false);
  RoutineHandle h = StartRoutine(r, r.Forever("x"));
  EXPECT_FALSE(h);
  EXPECT_TRUE(r.log.empty());  // the unstarted frame is freed at once (the sanitizer run checks the leak)
  Steps(world, 1);
  EXPECT_TRUE(r.log.empty());
}

}  // namespace

namespace {
// Frames still suspended when the world goes are destroyed while their owner is still there, killed or not.
TEST(Routine, TeardownDestroysFramesBeforeTheirOwners) {
  for (bool abandon : {false, true}) {
    World world;
    Node& n = world.CreateNode("n");
    auto& r = n.AddComponent<Runner>();
    StartRoutine(r, r.Forever("tick"));  // its frame's probe writes into the owner when destroyed
    world.Step();
    if (abandon) world.AbandonOnTeardown();
  }
}
}  // namespace

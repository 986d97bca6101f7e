/*
 * Drives the node and component world frame by frame and checks lifecycle order, deferred
 * destruction, transforms, templates, scene loads, delayed calls, random numbers, time and
 * per-world state. A test builds a World, adds nodes and components, calls Step, then inspects the
 * nodes or what its components left behind. Recorder components append to a vector owned by the
 * test, which is declared before the World so that it outlives the components that refer to it.
 * Time, Random, DelayedCalls and WorldStatic are used without naming a World, so they depend on
 * which one is current on the thread.
 */
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/invoke.h"
#include "platform/random.h"
#include "platform/time.h"

using namespace platform;

namespace {

// Records every lifecycle step it sees, as "name:Step".
struct Recorder : Component {
  Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  std::vector<std::string>& log;
  std::string name;
  void Awake() override { log.push_back(name + ":Awake"); }
  void OnEnable() override { log.push_back(name + ":OnEnable"); }
  void Start() override { log.push_back(name + ":Start"); }
  void Update() override { log.push_back(name + ":Update"); }
  void LateUpdate() override { log.push_back(name + ":LateUpdate"); }
  void OnDisable() override { log.push_back(name + ":OnDisable"); }
  void OnDestroy() override { log.push_back(name + ":OnDestroy"); }
};

TEST(Scene, LifecycleRunsInOrder) {
  std::vector<std::string> log;
  World world;
  Node& n = world.CreateNode("a");
  n.AddComponent<Recorder>(log, "a");
  // On an active node, Awake and OnEnable run inside AddComponent itself; Start waits for the
  // first Step.
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  world.Step();
  world.Step();
  n.SetActive(false);
  // Called between frames, Destroy acts at once: OnDestroy is logged without another Step.
  // OnDisable is not repeated, because SetActive(false) has already run it.
  world.Destroy(n);
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate",
                                           "a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

TEST(Scene, AwakeWaitsForFirstActivation) {
  std::vector<std::string> log;
  World world;
  Node& parent = world.CreateNode("p");
  parent.SetActive(false);
  Node& child = world.CreateNode("c", &parent);
  child.AddComponent<Recorder>(log, "c");
  EXPECT_TRUE(log.empty());
  world.Step();
  EXPECT_TRUE(log.empty());
  parent.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  // Switching off and on before the first Step repeats OnDisable and OnEnable but not Awake, and
  // Start still comes only once, with the frame.
  parent.SetActive(false);
  parent.SetActive(true);
  world.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable", "c:Start",
                                           "c:Update", "c:LateUpdate"}));
}

TEST(Scene, UpdatesRunInCreationOrder) {
  std::vector<std::string> log;
  World world;
  // The node names run against creation order, so an update order sorted by name would fail here.
  Node& b = world.CreateNode("b");
  Node& a = world.CreateNode("a", &b);
  b.AddComponent<Recorder>(log, "first");
  a.AddComponent<Recorder>(log, "second");
  world.Step();
  // Drops Awake, OnEnable and Start from the first frame, leaving one plain frame to compare: the
  // Update pass finishes before LateUpdate begins.
  log.clear();
  world.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"first:Update", "second:Update", "first:LateUpdate",
                                           "second:LateUpdate"}));
}

// A component that destroys another node in its Update: the victim must still be usable for the rest of
// the frame and vanish at its end.
struct Destroyer : Component {
  // Reads as null once the node is gone, so Update does nothing in later frames.
  Ref<Node> victim;
  bool sawLiveVictimAfterDestroy = false;
  void Update() override {
    if (Node* v = victim.get()) {
      world().Destroy(*v);
      // Both must hold in the same frame: the Ref still resolves, and the node already reports
      // itself destroyed.
      sawLiveVictimAfterDestroy = victim.get() != nullptr && v->destroyed();
    }
  }
};

struct IGreeter {
  virtual ~IGreeter() = default;
  virtual int Greet() const = 0;
};
struct Greeter : Component, IGreeter {
  int Greet() const override { return 1; }
};
struct PlainGreeter : IGreeter {
  int Greet() const override { return 2; }
};

TEST(Scene, ARefToAnInterfaceFollowsTheComponentBehindItAndAPlainValueIsNotTracked) {
  World world;
  Node& n = world.CreateNode("greeter");
  // IGreeter is the second base, so this pointer need not equal the component's own address; the
  // Ref still has to notice when the component dies.
  Ref<IGreeter> component = static_cast<IGreeter*>(&n.AddComponent<Greeter>());
  PlainGreeter plain;
  // Nothing clears this Ref when its target goes, so plain has to outlive it.
  Ref<IGreeter> value = &plain;
  EXPECT_EQ(component->Greet(), 1);
  world.Destroy(n);
  world.Step();
  EXPECT_FALSE(component);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->Greet(), 2);
}

TEST(Scene, DestroyIsDeferredToTheEndOfTheFrame) {
  std::vector<std::string> log;
  World world;
  // Created before the killer, so its Update has already run when the killer destroys it; only its
  // LateUpdate is still to come in that frame.
  Node& victim = world.CreateNode("victim");
  victim.AddComponent<Recorder>(log, "v");
  Ref<Recorder> rec = victim.GetComponent<Recorder>();
  Node& killer = world.CreateNode("killer");
  auto& d = killer.AddComponent<Destroyer>();
  d.victim = victim;
  world.Step();
  EXPECT_TRUE(d.sawLiveVictimAfterDestroy);
  EXPECT_FALSE(d.victim);
  EXPECT_FALSE(rec);
  EXPECT_EQ(world.Find("victim"), nullptr);
  // Its OnDisable/OnDestroy ran; its LateUpdate of that frame did not.
  EXPECT_EQ(log.back(), "v:OnDestroy");
  EXPECT_EQ(std::count(log.begin(), log.end(), "v:LateUpdate"), 0);
}

TEST(Scene, TransformsComposeThroughParents) {
  World world;
  Node& p = world.CreateNode("p");
  p.SetPosition({10, 0, 0});
  p.SetEulerAngles({0, 90, 0});
  Node& c = world.CreateNode("c", &p);
  c.SetLocalPosition({0, 0, 1});
  Vec3 wp = c.position();
  // A yaw of 90 turns local +z into world +x, so the child's offset of 1 lands at 10 + 1 = 11.
  EXPECT_NEAR(wp.x, 11.0f, 1e-5);
  EXPECT_NEAR(wp.z, 0.0f, 1e-5);
  EXPECT_NEAR(p.forward().x, 1.0f, 1e-5);
  // Detaching keeps the world pose: the parent's position and yaw move into the child's own
  // transform.
  c.SetParent(nullptr);
  EXPECT_NEAR(c.position().x, 11.0f, 1e-5);
  EXPECT_NEAR(c.eulerAngles().y, 90.0f, 1e-3);
  c.LookAt({11, 0, 5});
  EXPECT_NEAR(c.forward().z, 1.0f, 1e-5);
}

TEST(Scene, EulerAnglesRoundTrip) {
  World world;
  Node& n = world.CreateNode("n");
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(45, 0, 0), Vec3(350, 180, 5)}) {
    n.SetEulerAngles(e);
    Vec3 back = n.eulerAngles();
    Quat a = n.rotation();
    n.SetEulerAngles(back);
    // Compares rotations because different angles can describe the same one. A quaternion and its
    // negation are also the same rotation, hence the absolute value of the dot product.
    EXPECT_NEAR(std::abs(glm::dot(a, n.rotation())), 1.0f, 1e-5) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Scene, TemplatesAreBuiltAtTheirPlaceBeforeAwake) {
  World world;
  // Differs from the expected position, so an Awake that never ran would show.
  Vec3 seenAtAwake{-1.0f};
  struct Probe : Component {
    Vec3* seen;
    explicit Probe(Vec3* s) : seen(s) {}
    void Awake() override { *seen = node().position(); }
  };
  world.RegisterTemplate("Note", [&](World& w, Node& parent) -> Node& {
    Node& n = w.CreateNode("Note", &parent);
    n.AddComponent<Probe>(&seenAtAwake);
    w.CreateNode("Face", &n);
    return n;
  });
  Node& holder = world.CreateNode("holder");
  // The builder adds Probe without knowing the position, yet Awake must already see it. The
  // quaternion takes w first, so this is no rotation.
  Node& copy = world.Instantiate("Note", {1, 2, 3}, Quat(1, 0, 0, 0), &holder);
  EXPECT_EQ(seenAtAwake, Vec3(1, 2, 3));
  EXPECT_EQ(copy.parent(), &holder);
  EXPECT_NE(copy.FindChild("Face"), nullptr);
  EXPECT_THROW(world.Instantiate("Missing", {}, Quat(1, 0, 0, 0)), std::invalid_argument);
}

TEST(Scene, SceneLoadKeepsOnlySurvivors) {
  World world;
  world.CreateNode("level");
  world.CreateNode("keeper").DontDestroyOnLoad();
  world.LoadScene([](World& w) { w.CreateNode("fresh"); });
  world.Step();
  EXPECT_EQ(world.Find("level"), nullptr);
  EXPECT_NE(world.Find("keeper"), nullptr);
  EXPECT_NE(world.Find("fresh"), nullptr);
}

TEST(Scene, DelayedCallsRunOnceAndCancelPerOwner) {
  World world;
  Node& n = world.CreateNode("n");
  auto& owner = n.AddComponent<Component>();
  auto& other = world.CreateNode("m").AddComponent<Component>();
  int ran = 0, otherRan = 0;
  DelayedCalls::After(owner, 0.5f, [&] { ++ran; });
  DelayedCalls::After(owner, 0.2f, [&] { ++ran; });
  DelayedCalls::After(other, 0.5f, [&] { ++otherRan; });
  // At 1/60 s a frame, only the 0.2 s call is due by now.
  for (int i = 0; i < 15; ++i) world.Step();  // 0.25 s
  EXPECT_EQ(ran, 1);
  DelayedCalls::CancelAll(owner);
  EXPECT_FALSE(DelayedCalls::IsPending(owner));
  // Runs on to 0.75 s, past the 0.5 s mark: the cancelled call stays silent while the other
  // owner's call fires.
  for (int i = 0; i < 30; ++i) world.Step();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(otherRan, 1);
  // A call dies with its owner.
  DelayedCalls::After(other, 0.1f, [&] { ++otherRan; });
  world.Destroy(other.node());
  for (int i = 0; i < 30; ++i) world.Step();
  EXPECT_EQ(otherRan, 1);
}

TEST(Scene, RandomRangesAndSeeding) {
  World a(WorldConfig{.seed = 7});
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    first.push_back(v);
    float f = Random::Range(1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    ASSERT_LE(f, 2.5f);
  }
  // An empty integer range gives its lower bound. Otherwise the upper bound is excluded for
  // integers but allowed for floats.
  EXPECT_EQ(Random::Range(5, 5), 5);
  // Becomes the current world although the first is still alive, so the draws below come from its
  // fresh seed.
  World b(WorldConfig{.seed = 7});
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(Random::Range(0, 3), first[i]);
    // The value is dropped, but the draw keeps the sequence in step with the first loop, which
    // took a float after each integer.
    Random::Range(1.5f, 2.5f);
  }
}

// Class-wide state lives in each world: two worlds on two threads never see each other's value.
WorldStatic<int> gCounter;

TEST(Scene, WorldStaticsAreIsolatedAcrossThreads) {
  auto run = [](int seed, int* out) {
    // Constructing the World makes it current on this thread, so the counter starts from zero
    // here: 10000 steps of 1 or 2 give 10000 or 20000.
    World w(WorldConfig{.seed = static_cast<uint64_t>(seed)});
    for (int i = 0; i < 10000; ++i) gCounter.get() += seed;
    *out = gCounter.get();
  };
  int r1 = 0, r2 = 0;
  std::thread t1(run, 1, &r1), t2(run, 2, &r2);
  t1.join();
  t2.join();
  EXPECT_EQ(r1, 10000);
  EXPECT_EQ(r2, 20000);
}

TEST(Scene, FixedTimeAdvances) {
  World world;
  for (int i = 0; i < 60; ++i) world.Step();
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4);
  EXPECT_EQ(Time::frameCount(), 60u);
  Time::SetTimeScale(0.5f);
  world.Step();
  // Half of a 1/60 s frame is 1/120 s; real time below ignores the scale and counts 61 full
  // frames.
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 120.0f, 1e-6);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 61.0f / 60.0f, 1e-4);
}

}  // namespace

namespace {
TEST(Scene, AbandonedWorldRunsNoLifecycle) {
  std::vector<std::string> log;
  {
    World world;
    world.CreateNode("a").AddComponent<Recorder>(log, "a");
    // Teardown then adds neither OnDisable nor OnDestroy to the log.
    world.AbandonOnTeardown();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
}
}  // namespace

namespace {
TEST(Scene, AScopeNeverRestoresAFreedWorld) {
  auto w = std::make_unique<World>();
  {
    World::Scope scope(*w);
    // The world was already current before the scope opened, so it is also the one to return to.
    // Leaving the block must give null, not the freed pointer.
    w.reset();
  }
  EXPECT_EQ(World::CurrentOrNull(), nullptr);
}

// An OnDisable that switches its own node on again wins: the components after it keep running.
TEST(Scene, ReactivationInsideOnDisableKeepsTheNodeRunning) {
  World world;
  Node& n = world.CreateNode("n");
  struct Stubborn : Component {
    void OnDisable() override { node().SetActive(true); }
  };
  n.AddComponent<Stubborn>();
  // Added after Stubborn, so it is still waiting for its own OnDisable when the node is switched
  // back on from inside SetActive(false).
  auto& second = n.AddComponent<Component>();
  n.SetActive(false);
  EXPECT_TRUE(n.activeInHierarchy());
  EXPECT_TRUE(second.isActiveAndEnabled());
}
}  // namespace

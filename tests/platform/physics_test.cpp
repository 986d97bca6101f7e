#include "platform/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/random.h"

using namespace platform;

namespace {

using Log = std::vector<std::string>;

// Appends rather than chains operator+, which trips a false -Wrestrict in g++ 12 at -O3.
std::string Join(std::string_view a, char sep, std::string_view b) {
  std::string s(a);
  s += sep;
  s += b;
  return s;
}

// Logs every notice its node hears as "<self>+<other>" (enter) or "<self>-<other>" (leave).
struct Listener : Component {
  explicit Listener(Log& log) : log(log) {}
  Log& log;
  void OnTriggerEnter(Collider& other) override {
    log.push_back(Join(node().name(), '+', other.node().name()));
  }
  void OnTriggerExit(Collider& other) override {
    log.push_back(Join(node().name(), '-', other.node().name()));
  }
};

struct PhysicsFixture : ::testing::Test {
  Log log;  // before the world: tearing the world down delivers the last leaves into it
  World world;

  Node& Player(Vec3 at = Vec3(0.0f)) {
    Node& n = world.CreateNode("player");
    n.SetTag("Player");
    n.SetPosition(at);
    n.AddComponent<CharacterController>(0.5f, 2.0f);
    n.AddComponent<Listener>(log);
    return n;
  }
  template <class T, class... Args>
  Node& Volume(const std::string& name, Vec3 at, Args&&... args) {
    Node& n = world.CreateNode(name);
    n.SetPosition(at);
    n.AddComponent<T>(std::forward<Args>(args)...);
    n.AddComponent<Listener>(log);
    return n;
  }
  Log Take() {
    Log out;
    out.swap(log);
    return out;
  }
};

// ---------------------------------------------------------------------------------------------------------
// Notices

TEST_F(PhysicsFixture, PlayerWalkingThroughAPileGetsOneEnterAndOneLeave) {
  Node& pile = Volume<SphereCollider>("pile", {5, 0, 0}, 1.0f);
  Node& player = Player();
  auto& cc = *player.GetComponent<CharacterController>();
  world.Step();
  EXPECT_TRUE(Take().empty());
  for (int i = 0; i < 100; ++i) {  // walk +x at 6 m/s through the pile and well past it
    cc.Move(Vec3(0.1f, 0.0f, 0.0f));
    world.Step();
  }
  EXPECT_NEAR(player.position().x, 10.0f, 1e-3);
  EXPECT_EQ(player.position().y, 0.0f);
  // The pile was created first, so its side hears each notice first.
  EXPECT_EQ(Take(), (Log{"pile+player", "player+pile", "pile-player", "player-pile"}));
  EXPECT_FALSE(world.Get<PhysicsWorld>().AreTouching(*pile.GetComponent<Collider>(), cc));
}

TEST_F(PhysicsFixture, DisablingASpotUnderThePlayerLeavesBothSidesAtOnce) {
  Node& player = Player({0, 0, 0});
  Node& spot = Volume<BoxCollider>("spot", {0, 0, 0}, Vec3(3, 0.2f, 3));
  auto& col = *spot.GetComponent<Collider>();
  world.Step();
  EXPECT_EQ(Take(), (Log{"player+spot", "spot+player"}));
  col.SetEnabled(false);
  EXPECT_EQ(Take(), (Log{"player-spot", "spot-player"}));  // inside the call, not at the next stage
  world.Step();
  world.Step();
  EXPECT_TRUE(Take().empty());
  col.SetEnabled(true);
  world.Step();
  EXPECT_EQ(Take(), (Log{"player+spot", "spot+player"}));
  (void)player;
}

TEST_F(PhysicsFixture, TriggerCreatedOnThePlayerEntersInItsFirstStage) {
  Player();
  world.Step();
  world.Step();
  Volume<SphereCollider>("car", {0.5f, 1, 0}, 1.0f);
  EXPECT_TRUE(Take().empty());
  world.Step();
  EXPECT_EQ(Take(), (Log{"player+car", "car+player"}));
}

TEST_F(PhysicsFixture, DeactivatingOrDestroyingOneSideLeavesBothSides) {
  struct Lifecycle : Component {
    explicit Lifecycle(Log& log) : log(log) {}
    Log& log;
    void OnDestroy() override { log.push_back(Join(node().name(), ':', "OnDestroy")); }
  };
  Player();
  Node& door = Volume<SphereCollider>("door", {-1, 1, 0}, 0.6f);
  Node& vip = Volume<BoxCollider>("vip", {1, 1, 0}, Vec3(1.2f));
  vip.AddComponent<Lifecycle>(log);
  world.Step();
  Take();

  door.SetActive(false);
  EXPECT_EQ(Take(), (Log{"player-door", "door-player"}));
  door.SetActive(true);
  world.Step();
  EXPECT_EQ(Take(), (Log{"player+door", "door+player"}));

  Ref<Collider> vipCol = vip.GetComponent<Collider>();
  world.Destroy(vip);
  // Leaves reach the destroyed node before its OnDestroy, and nothing after.
  EXPECT_EQ(Take(), (Log{"player-vip", "vip-player", "vip:OnDestroy"}));
  world.Step();
  world.Step();
  EXPECT_FALSE(vipCol);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world.Get<PhysicsWorld>().volumeCount(), 2u);
}

// A handler that switches its own volume off on the first contact, as a helper spot does.
struct HideOnPlayer : Component {
  explicit HideOnPlayer(Log& log) : log(log) {}
  Log& log;
  void OnTriggerEnter(Collider& other) override {
    log.push_back(Join("hide", '+', other.node().name()));
    if (other.CompareTag("Player")) node().GetComponent<Collider>()->SetEnabled(false);
  }
  void OnTriggerExit(Collider& other) override { log.push_back(Join("hide", '-', other.node().name())); }
};

TEST_F(PhysicsFixture, VolumeSwitchedOffByItsOwnEnterHandlerStaysConsistentForBothSides) {
  // The spot is created first: it hears the enter first and switches off before the player heard it, so
  // the player hears neither enter nor leave.
  Node& spot = world.CreateNode("spot");
  spot.AddComponent<SphereCollider>(1.0f);
  spot.AddComponent<HideOnPlayer>(log);
  Player();
  world.Step();
  world.Step();
  EXPECT_EQ(Take(), (Log{"hide+player", "hide-player"}));

  // Created after the player: the player hears the enter, then both sides hear the leave, once.
  World& w = world;
  Node& late = w.CreateNode("late");
  late.AddComponent<SphereCollider>(1.0f);
  late.AddComponent<HideOnPlayer>(log);
  world.Step();
  world.Step();
  EXPECT_EQ(Take(), (Log{"player+late", "hide+player", "player-late", "hide-player"}));
}

// Destroys another node in its enter handler: pending notices about that node must be dropped and none may
// reach it after its OnDestroy.
struct DestroyOnEnter : Component {
  Ref<Node> victim;
  void OnTriggerEnter(Collider&) override {
    if (Node* v = victim.get()) world().Destroy(*v);
  }
};

TEST_F(PhysicsFixture, NodeDestroyedByAHandlerHearsNothingMore) {
  Node& bus = world.CreateNode("bus");
  bus.SetTag("Player");
  bus.AddComponent<BoxCollider>(Vec3(2, 2, 4));
  auto& killer = bus.AddComponent<DestroyOnEnter>();
  bus.AddComponent<Listener>(log);
  Node& a = Volume<SphereCollider>("a", {0, 0, 1}, 0.5f);
  Node& b = Volume<SphereCollider>("b", {0, 0, -1}, 0.5f);
  killer.victim = b;
  world.Step();
  // bus+a destroys b: b's pending enter is dropped on both sides; a is untouched.
  EXPECT_EQ(Take(), (Log{"bus+a", "a+bus"}));
  world.Step();
  world.Step();
  EXPECT_TRUE(Take().empty());
  (void)a;
}

TEST_F(PhysicsFixture, SolidAgainstSolidGivesNoNoticeAndTheSwitchTakesEffectNextStage) {
  Node& a = Volume<BoxCollider>("a", {0, 0, 0}, Vec3(1.0f));
  Node& b = Volume<SphereCollider>("b", {0.5f, 0, 0}, 0.5f);
  a.GetComponent<Collider>()->SetTrigger(false);
  b.GetComponent<Collider>()->SetTrigger(false);
  world.Step();
  EXPECT_TRUE(Take().empty());
  b.GetComponent<Collider>()->SetTrigger(true);
  EXPECT_TRUE(Take().empty());
  world.Step();
  EXPECT_EQ(Take(), (Log{"a+b", "b+a"}));
  b.GetComponent<Collider>()->SetTrigger(false);  // an obstacle knocked away turns solid
  world.Step();
  EXPECT_EQ(Take(), (Log{"a-b", "b-a"}));
}

TEST_F(PhysicsFixture, SameNodeVolumesAndSeparatedLayersNeverPair) {
  auto& physics = world.Get<PhysicsWorld>();
  Node& player = Player();
  player.AddComponent<CapsuleCollider>(1.5f, 2.0f, Vec3(0, 1, 0));  // the pick-up capsule
  Node& part = Volume<SphereCollider>("part", {0, 1, 0}, 1.0f);
  part.SetLayer(3);
  physics.SetLayerCollision(0, 3, false);
  world.Step();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(physics.pairCount(), 0u);
  physics.SetLayerCollision(3, 0, true);
  world.Step();
  // Both of the player's volumes touch the part; noticeSelf tells them apart.
  EXPECT_EQ(Take(), (Log{"player+part", "part+player", "player+part", "part+player"}));
}

TEST_F(PhysicsFixture, NoticeSelfNamesTheReceivingVolume) {
  struct WhichVolume : Component {
    std::vector<Collider::Shape> seen;
    void OnTriggerEnter(Collider&) override {
      seen.push_back(world().Get<PhysicsWorld>().noticeSelf()->shape());
    }
  };
  Node& player = world.CreateNode("player");
  player.AddComponent<CharacterController>(0.5f, 2.0f);
  player.AddComponent<SphereCollider>(3.0f);
  auto& which = player.AddComponent<WhichVolume>();
  Node& pile = world.CreateNode("pile");
  pile.SetPosition({2.5f, 0, 0});
  pile.AddComponent<SphereCollider>(0.3f);
  world.Step();
  EXPECT_EQ(which.seen,
            (std::vector<Collider::Shape>{Collider::Shape::Sphere}));  // only the big sphere reaches
  EXPECT_EQ(world.Get<PhysicsWorld>().noticeSelf(), nullptr);
}

TEST_F(PhysicsFixture, SameSetupGivesTheSameNoticesInTheSameOrder) {
  auto run = [](uint64_t seed) {
    Log out;  // outlives the world, whose teardown delivers the last leaves
    World w(WorldConfig{.seed = seed});
    std::vector<Node*> movers;
    for (int i = 0; i < 120; ++i) {
      Node& n = w.CreateNode(Join("v", '_', std::to_string(i)));
      n.SetPosition({Random::Range(-20.0f, 20.0f), 0, Random::Range(-20.0f, 20.0f)});
      switch (i % 3) {
        case 0:
          n.AddComponent<SphereCollider>(Random::Range(0.3f, 2.0f));
          break;
        case 1:
          n.AddComponent<BoxCollider>(Vec3(Random::Range(0.5f, 4.0f), 1, Random::Range(0.5f, 4.0f)));
          break;
        default:
          n.AddComponent<CapsuleCollider>(Random::Range(0.3f, 1.0f), 2.0f, Vec3(0), 2);
          break;
      }
      n.SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
      n.AddComponent<Listener>(out);
      if (i % 4 == 0) movers.push_back(&n);
    }
    for (int f = 0; f < 90; ++f) {
      for (Node* m : movers)
        m->SetPosition(m->position() + Vec3(Random::Range(-0.5f, 0.5f), 0, Random::Range(-0.5f, 0.5f)));
      if (f == 40) movers[3]->SetActive(false);
      if (f == 60) {
        w.Destroy(*movers[5]);
        movers.erase(movers.begin() + 5);
      }
      w.Step();
    }
    return Log(out);  // a copy taken before the teardown
  };
  Log first = run(11);
  EXPECT_GT(first.size(), 100u);
  EXPECT_EQ(first, run(11));
}

// ---------------------------------------------------------------------------------------------------------
// Broadphase against brute force

// Once on one layer, once on four created interleaved, where 1 meets nothing of its own, 2 meets only 3,
// and the matrix changes between frames: the grid's lists hold their layers in runs and a search jumps over
// the runs it does not meet, which must never skip a run it does.
class PhysicsGrid : public ::testing::TestWithParam<bool> {};

TEST_P(PhysicsGrid, FindsExactlyThePairsABruteForceFinds) {
  const bool layered = GetParam();
  World world(WorldConfig{.seed = 5});
  auto& physics = world.Get<PhysicsWorld>();
  physics.SetCellSize(2.0f);
  if (layered) {
    physics.SetLayerCollision(1, 1, false);
    for (int l = 0; l < PhysicsWorld::kLayers; ++l) physics.SetLayerCollision(2, l, l == 3);
  }
  std::vector<Collider*> cols;
  for (int i = 0; i < 400; ++i) {
    Node& n = world.CreateNode("v");
    if (layered) n.SetLayer(i % 4);
    n.SetPosition({Random::Range(-30.0f, 30.0f), Random::Range(-2.0f, 2.0f), Random::Range(-30.0f, 30.0f)});
    n.SetEulerAngles({Random::Range(0.0f, 90.0f), Random::Range(0.0f, 360.0f), 0});
    float big = i % 50 == 0 ? 12.0f : 1.0f;  // a few span far more cells than the limit
    Collider* c;
    switch (i % 3) {
      case 0:
        c = &n.AddComponent<SphereCollider>(Random::Range(0.2f, 1.5f) * big);
        break;
      case 1:
        c = &n.AddComponent<BoxCollider>(
            Vec3(Random::Range(0.2f, 3.0f), Random::Range(0.2f, 3.0f), Random::Range(0.2f, 3.0f)) * big);
        break;
      default:
        c = &n.AddComponent<CapsuleCollider>(Random::Range(0.2f, 1.0f), Random::Range(0.5f, 4.0f) * big);
        break;
    }
    c->SetTrigger(i % 4 != 0);
    cols.push_back(c);
  }
  for (int frame = 0; frame < 3; ++frame) {
    world.Step();
    std::vector<PhysicsWorld::WorldShape> shapes;
    for (Collider* c : cols) shapes.push_back(PhysicsWorld::ComputeShape(*c));
    size_t expected = 0;
    for (size_t i = 0; i < cols.size(); ++i)
      for (size_t j = i + 1; j < cols.size(); ++j) {
        bool want = (cols[i]->isTrigger() || cols[j]->isTrigger()) &&
                    physics.LayersCollide(cols[i]->node().layer(), cols[j]->node().layer()) &&
                    PhysicsWorld::ShapesOverlap(shapes[i], shapes[j]);
        expected += want;
        ASSERT_EQ(physics.AreTouching(*cols[i], *cols[j]), want) << i << " " << j;
      }
    EXPECT_EQ(physics.pairCount(), expected);
    EXPECT_GT(expected, 50u);
    for (size_t i = 0; i < cols.size(); i += 7)
      cols[i]->node().SetPosition(cols[i]->node().position() + Vec3(3, 0, -2));
    if (layered && frame == 1) physics.SetLayerCollision(0, 3, false);
  }
}

INSTANTIATE_TEST_SUITE_P(OneLayerAndFour, PhysicsGrid, ::testing::Bool());

// ---------------------------------------------------------------------------------------------------------
// Shapes

TEST(PhysicsShapes, OverlapFollowsOrientationAndScale) {
  World world;
  struct Case {
    const char* what;
    Vec3 boxSize, boxEuler, boxScale, spherePos;
    float radius;
    bool overlap;
  };
  const Case cases[] = {
      {"inside the AABB of a thin box turned 45 deg, off the box",
       {10, 1, 0.2f},
       {0, 45, 0},
       {1, 1, 1},
       {3, 0, 3},
       0.5f,
       false},
      {"on the turned box's line", {10, 1, 0.2f}, {0, 45, 0}, {1, 1, 1}, {3, 0, -3}, 0.2f, true},
      {"unturned thin box along x", {10, 1, 0.2f}, {0, 0, 0}, {1, 1, 1}, {3, 0, 0.5f}, 0.45f, true},
      {"node scale stretches the box", {1, 1, 1}, {0, 0, 0}, {6, 1, 1}, {2.9f, 0, 0}, 0.1f, true},
      {"box corner just out of reach", {2, 2, 2}, {0, 0, 0}, {1, 1, 1}, {1.5f, 1.5f, 1.5f}, 0.85f, false},
      {"box corner within reach", {2, 2, 2}, {0, 0, 0}, {1, 1, 1}, {1.5f, 1.5f, 1.5f}, 0.9f, true},
  };
  for (const Case& c : cases) {
    Node& box = world.CreateNode("box");
    box.SetEulerAngles(c.boxEuler);
    box.SetLocalScale(c.boxScale);
    auto& bc = box.AddComponent<BoxCollider>(c.boxSize);
    Node& s = world.CreateNode("s");
    s.SetPosition(c.spherePos);
    auto& sc = s.AddComponent<SphereCollider>(c.radius);
    EXPECT_EQ(PhysicsWorld::ShapesOverlap(PhysicsWorld::ComputeShape(bc), PhysicsWorld::ComputeShape(sc)),
              c.overlap)
        << c.what;
    world.Destroy(box);
    world.Destroy(s);
  }
  // The thin box turned 45 degrees lies along (1, 0, -1) in this convention; check the world agrees.
  Node& box = world.CreateNode("box");
  box.SetEulerAngles({0, 45, 0});
  auto& bc = box.AddComponent<BoxCollider>(Vec3(10, 1, 0.2f));
  Vec3 along = box.right();
  Node& s = world.CreateNode("s");
  s.SetPosition(along * 4.0f);
  auto& sc = s.AddComponent<SphereCollider>(0.2f);
  EXPECT_TRUE(PhysicsWorld::ShapesOverlap(PhysicsWorld::ComputeShape(bc), PhysicsWorld::ComputeShape(sc)));
  s.SetPosition(glm::cross(along, Vec3(0, 1, 0)) * 4.0f);
  EXPECT_FALSE(PhysicsWorld::ShapesOverlap(PhysicsWorld::ComputeShape(bc), PhysicsWorld::ComputeShape(sc)));
}

TEST(PhysicsShapes, CapsulesAgainstEveryKind) {
  World world;
  Node& cap = world.CreateNode("cap");
  cap.SetEulerAngles({0, 0, 90});  // lying along x: segment from x = -1.5 to 1.5, radius 0.5
  auto& cc = cap.AddComponent<CapsuleCollider>(0.5f, 4.0f);
  auto shapeOf = [](Collider& c) { return PhysicsWorld::ComputeShape(c); };
  Node& other = world.CreateNode("o");
  auto& sphere = other.AddComponent<SphereCollider>(0.5f);
  auto& box = other.AddComponent<BoxCollider>(Vec3(1.0f));
  auto& cap2 = other.AddComponent<CapsuleCollider>(0.5f, 3.0f);
  struct Case {
    Vec3 at;
    bool sphere, box, capsule;
  };
  const Case cases[] = {
      {{1.9f, 0, 0}, true, true, true},      // past the segment end, within the cap
      {{2.1f, 0.9f, 0}, false, true, true},  // the box's corner reaches the cap, the sphere does not
      {{3.1f, 0, 0}, false, false, false},  {{0, 0.95f, 0}, true, true, true},  // above the middle
      {{0, 1.05f, 0}, false, false, true},  // only the upright capsule (half height 1.5) reaches down
      {{0, 1.6f, 0}, false, false, true},   {{0, 2.1f, 0}, false, false, false},
  };
  for (const Case& c : cases) {
    other.SetPosition(c.at);
    EXPECT_EQ(PhysicsWorld::ShapesOverlap(shapeOf(cc), shapeOf(sphere)), c.sphere) << c.at.x << "," << c.at.y;
    EXPECT_EQ(PhysicsWorld::ShapesOverlap(shapeOf(cc), shapeOf(box)), c.box) << c.at.x << "," << c.at.y;
    EXPECT_EQ(PhysicsWorld::ShapesOverlap(shapeOf(cc), shapeOf(cap2)), c.capsule) << c.at.x << "," << c.at.y;
  }
}

// Capsules thrown at random around a turned box: the answer agrees with a dense walk along the segment,
// except within a millimetre of touching, where either is right.
TEST(PhysicsShapes, CapsuleAgainstTurnedBoxAgreesWithADenseWalk) {
  World world(WorldConfig{.seed = 9});
  Node& boxNode = world.CreateNode("box");
  boxNode.SetPosition({1, 0.5f, -2});
  boxNode.SetEulerAngles({20, 35, 0});
  auto& box = boxNode.AddComponent<BoxCollider>(Vec3(3, 1, 2));
  Node& capNode = world.CreateNode("cap");
  auto& cap = capNode.AddComponent<CapsuleCollider>(0.4f, 2.0f);
  int touching = 0, apart = 0;
  for (int i = 0; i < 1000; ++i) {
    capNode.SetPosition(Vec3(1, 0.5f, -2) + Vec3(Random::Range(-3.0f, 3.0f), Random::Range(-2.0f, 2.0f),
                                                 Random::Range(-2.5f, 2.5f)));
    capNode.SetEulerAngles({Random::Range(0.0f, 180.0f), Random::Range(0.0f, 180.0f), 0});
    cap.SetRadius(Random::Range(0.05f, 0.8f));
    PhysicsWorld::WorldShape c = PhysicsWorld::ComputeShape(cap);
    float nearest = 1e9f;
    for (int k = 0; k <= 2000; ++k) {
      Vec3 p = glm::mix(c.p0, c.p1, static_cast<float>(k) / 2000.0f);
      nearest = std::min(nearest, glm::length(box.ClosestPoint(p) - p));
    }
    if (std::abs(nearest - c.radius) < 1e-3f) continue;
    bool want = nearest < c.radius;
    (want ? touching : apart) += 1;
    ASSERT_EQ(PhysicsWorld::ShapesOverlap(PhysicsWorld::ComputeShape(box), c), want) << "case " << i;
  }
  EXPECT_GT(touching, 200);
  EXPECT_GT(apart, 200);
}

TEST(PhysicsShapes, BoundsFollowTheNodeAndItsParents) {
  World world;
  Node& parent = world.CreateNode("area");
  parent.SetPosition({10, 0, 0});
  parent.SetLocalScale({2, 1, 2});
  Node& child = world.CreateNode("col", &parent);
  child.SetLocalPosition({1, 0, 0});
  auto& box = child.AddComponent<BoxCollider>(Vec3(2, 1, 4), Vec3(0, 0.5f, 0));
  Bounds b = box.bounds();
  EXPECT_NEAR(b.min.x, 10.0f, 1e-4);
  EXPECT_NEAR(b.max.x, 14.0f, 1e-4);
  EXPECT_NEAR(b.min.z, -4.0f, 1e-4);
  EXPECT_NEAR(b.max.z, 4.0f, 1e-4);
  EXPECT_NEAR(b.min.y, 0.0f, 1e-4);
  EXPECT_NEAR(b.max.y, 1.0f, 1e-4);
  parent.SetEulerAngles({0, 90, 0});  // the box now lies along x with length 8
  b = box.bounds();
  EXPECT_NEAR(b.size().x, 8.0f, 1e-3);
  EXPECT_NEAR(b.size().z, 4.0f, 1e-3);
  EXPECT_NEAR(b.center().z, -2.0f, 1e-3);
  // Random points in the box stay inside it (the walk-target use).
  for (int i = 0; i < 100; ++i) {
    Vec3 p(Random::Range(b.min.x, b.max.x), 0.5f, Random::Range(b.min.z, b.max.z));
    EXPECT_TRUE(b.Contains(p));
    EXPECT_LT(glm::length(box.ClosestPoint(p) - p), 1e-4f);
  }
  Node& ball = world.CreateNode("ball", &parent);
  auto& sphere = ball.AddComponent<SphereCollider>(1.0f);
  EXPECT_NEAR(sphere.bounds().size().x, 4.0f, 1e-4);  // the larger scale widens the sphere
}

// ---------------------------------------------------------------------------------------------------------
// Character controller

TEST_F(PhysicsFixture, SolidBoxStopsTheControllerWhichSlidesAlongIt) {
  Node& wall = Volume<BoxCollider>("wall", {0, 1, 3}, Vec3(20, 2, 1));
  wall.GetComponent<Collider>()->SetTrigger(false);
  Node& player = Player();
  auto& cc = *player.GetComponent<CharacterController>();
  for (int i = 0; i < 60; ++i) cc.Move(Vec3(0.05f, 0, 0.2f));  // 3 m sideways, 12 m into the wall
  Vec3 p = player.position();
  EXPECT_NEAR(p.z, 2.0f, 1e-3);  // wall face at 2.5, radius 0.5
  EXPECT_NEAR(p.x, 3.0f, 1e-3);  // the sideways part is kept
  world.Step();
  EXPECT_TRUE(Take().empty());  // a solid wall is a contact, not a trigger

  // A big step at once cannot tunnel through a thin wall either.
  Node& thin = Volume<BoxCollider>("thin", {10, 1, 0}, Vec3(0.1f, 2, 10));
  thin.GetComponent<Collider>()->SetTrigger(false);
  player.SetPosition({8, 0, 0});
  cc.Move(Vec3(5, 0, 0));
  EXPECT_LT(player.position().x, 9.5f + 1e-3f);
}

TEST_F(PhysicsFixture, ControllerIsStoppedByTurnedBoxesSpheresAndCapsules) {
  struct Case {
    const char* what;
    Collider::Shape shape;
    Vec3 at, euler;
    float stopZ;  // walking +z from the origin, where the centre stops (10 = never stopped)
  };
  const Case cases[] = {
      {"thin box turned 90 deg lies across the path",
       Collider::Shape::Box,
       {0, 0.5f, 4},
       {0, 90, 0},
       4.0f - 0.05f - 0.5f},
      {"the same box unturned lies beside the path", Collider::Shape::Box, {2, 0.5f, 4}, {0, 0, 0}, 10.0f},
      {"sphere post", Collider::Shape::Sphere, {0, 0.5f, 4}, {0, 0, 0}, 4.0f - 1.0f - 0.5f},
      {"capsule lying across the path",
       Collider::Shape::Capsule,
       {0, 0.5f, 4},
       {0, 0, 90},
       4.0f - 0.5f - 0.5f},
      {"sphere floating above the head", Collider::Shape::Sphere, {0, 3.5f, 4}, {0, 0, 0}, 10.0f},
  };
  for (const Case& c : cases) {
    Node& post = world.CreateNode("post");
    post.SetPosition(c.at);
    post.SetEulerAngles(c.euler);
    Collider* col = nullptr;
    if (c.shape == Collider::Shape::Box) col = &post.AddComponent<BoxCollider>(Vec3(0.1f, 1.0f, 10.0f));
    if (c.shape == Collider::Shape::Sphere) col = &post.AddComponent<SphereCollider>(1.0f);
    if (c.shape == Collider::Shape::Capsule) col = &post.AddComponent<CapsuleCollider>(0.5f, 10.0f);
    col->SetTrigger(false);
    Node& walker = world.CreateNode("walker");
    auto& cc = walker.AddComponent<CharacterController>(0.5f, 2.0f);
    for (int i = 0; i < 50; ++i) cc.Move(Vec3(0, 0, 0.2f));
    EXPECT_NEAR(walker.position().z, c.stopZ, 1e-3) << c.what;
    EXPECT_NEAR(walker.position().x, 0.0f, 1e-3) << c.what;
    world.Destroy(post);
    world.Destroy(walker);
    world.Step();
  }
}

// Move finds the solids unchanged since the last stage through the grid and the rest as they are now: a
// wall placed, moved (itself or by its parent), grown or switched solid after the stage stops the walk at
// once, and one moved out of the way no longer does.
TEST(PhysicsController, SeesSolidsChangedSinceTheLastStage) {
  struct Case {
    const char* what;
    std::function<void(Node& wall, Node& holder)> change;  // after a stage, before the walk
    float stopZ;                                           // walking +z from the origin (10 = never stopped)
  };
  const Case cases[] = {
      {"unchanged", [](Node&, Node&) {}, 4.0f - 0.25f - 0.5f},
      {"moved out of the way",
       [](Node& w, Node&) {
         w.SetLocalPosition({30, 1, 4});
       },
       10.0f},
      {"moved in from far",
       [](Node& w, Node&) {
         w.SetLocalPosition({0, 1, 6});
       },
       6.0f - 0.25f - 0.5f},
      {"carried by its moved parent",
       [](Node&, Node& h) {
         h.SetPosition({0, 0, -1});
       },
       3.0f - 0.25f - 0.5f},
      {"turned by its parent",
       [](Node&, Node& h) {
         h.SetEulerAngles({0, 90, 0});
       },
       10.0f},
      {"grown",
       [](Node& w, Node&) {
         w.GetComponent<Collider>()->SetSize({4, 2, 2.5f});
       },
       4.0f - 1.25f - 0.5f},
      {"switched to a trigger", [](Node& w, Node&) { w.GetComponent<Collider>()->SetTrigger(true); }, 10.0f},
  };
  for (const Case& c : cases) {
    World world;
    Node& holder = world.CreateNode("holder");
    Node& wall = world.CreateNode("wall", &holder);
    wall.SetLocalPosition({0, 1, 4});
    wall.AddComponent<BoxCollider>(Vec3(4, 2, 0.5f)).SetTrigger(false);
    Node& walker = world.CreateNode("walker");
    auto& cc = walker.AddComponent<CharacterController>(0.5f, 2.0f);
    world.Step();
    c.change(wall, holder);
    for (int i = 0; i < 50; ++i) cc.Move(Vec3(0, 0, 0.2f));
    EXPECT_NEAR(walker.position().z, c.stopZ, 1e-3) << c.what;
  }
  // A trigger made solid after the stage, and a wall made after it, stop the walk too.
  World world;
  Node& spot = world.CreateNode("spot");
  spot.SetPosition({0, 1, 4});
  auto& spotBox = spot.AddComponent<BoxCollider>(Vec3(4, 2, 0.5f));
  Node& walker = world.CreateNode("walker");
  auto& cc = walker.AddComponent<CharacterController>(0.5f, 2.0f);
  world.Step();
  for (int i = 0; i < 50; ++i) cc.Move(Vec3(0, 0, 0.2f));
  EXPECT_NEAR(walker.position().z, 10.0f, 1e-3);  // a trigger: walked through
  spotBox.SetTrigger(false);
  walker.SetPosition({0, 0, 0});
  for (int i = 0; i < 50; ++i) cc.Move(Vec3(0, 0, 0.2f));
  EXPECT_NEAR(walker.position().z, 3.25f, 1e-3);
  Node& late = world.CreateNode("late");
  late.SetPosition({0, 1, -4});
  late.AddComponent<SphereCollider>(1.0f).SetTrigger(false);
  for (int i = 0; i < 50; ++i) cc.Move(Vec3(0, 0, -0.2f));
  EXPECT_NEAR(walker.position().z, -2.5f, 1e-3);
}

// The grid's cells are 4 m: walls just past a cell border (on both sides of the origin, where cell indices
// turn negative) stop a walker who starts in the next cell, and so do they after the cell size changed
// between the stage and the walk.
TEST(PhysicsController, StopsAtSolidsAcrossCellBorders) {
  struct Case {
    const char* what;
    float start, step, wallX;  // walking along x; the wall is 0.2 thick
    float cellAfterStage;      // 0: unchanged
  };
  const Case cases[] = {
      {"wall just inside the next cell", 3.0f, 0.1f, 4.15f, 0.0f},
      {"wall straddling the border", 2.5f, 0.1f, 4.0f, 0.0f},
      {"walking down into negative cells", -3.0f, -0.1f, -4.15f, 0.0f},
      {"across zero", 0.9f, -0.1f, -0.1f, 0.0f},
      {"cell size changed after the stage", 3.0f, 0.1f, 4.15f, 1.0f},
  };
  for (const Case& c : cases) {
    World world;
    auto& physics = world.Get<PhysicsWorld>();
    Node& wall = world.CreateNode("wall");
    wall.SetPosition({c.wallX, 1, 2});
    wall.AddComponent<BoxCollider>(Vec3(0.2f, 2, 2)).SetTrigger(false);
    Node& walker = world.CreateNode("walker");
    walker.SetPosition({c.start, 0, 2});
    auto& cc = walker.AddComponent<CharacterController>(0.5f, 2.0f);
    world.Step();
    if (c.cellAfterStage > 0.0f) physics.SetCellSize(c.cellAfterStage);
    for (int i = 0; i < 40; ++i) cc.Move(Vec3(c.step, 0, 0));
    float face = c.step > 0 ? c.wallX - 0.1f - 0.5f : c.wallX + 0.1f + 0.5f;
    EXPECT_NEAR(walker.position().x, face, 1e-3) << c.what;
    // The queries read the same grid.
    EXPECT_EQ(physics.OverlapSphere({c.wallX, 1, 2}, 0.05f),
              (std::vector<Collider*>{wall.GetComponent<Collider>()}))
        << c.what;
  }
}

TEST_F(PhysicsFixture, ControllerSwitchGatesMoveButKeepsContacts) {
  Volume<BoxCollider>("spot", {0, 0, 0}, Vec3(3, 2, 3));
  Node& player = Player({0, 0.7f, 0});
  auto& cc = *player.GetComponent<CharacterController>();
  world.Step();
  EXPECT_EQ(Take(), (Log{"spot+player", "player+spot"}));
  cc.SetEnabled(false);
  cc.Move(Vec3(5, 0, 0));
  EXPECT_EQ(player.position(), Vec3(0, 0.7f, 0));  // untouched, not even put down
  world.Step();
  world.Step();
  EXPECT_TRUE(Take().empty());  // still on the spot: no leave, no re-enter
  cc.SetEnabled(true);
  world.Step();
  EXPECT_TRUE(Take().empty());
  cc.Move(Vec3(0, 3, 0));
  EXPECT_EQ(player.position().y, 0.0f);  // kept on the ground

  // Its node's activity still counts, even while the switch is off.
  cc.SetEnabled(false);
  player.SetActive(false);
  world.Step();
  EXPECT_EQ(Take(), (Log{"spot-player", "player-spot"}));
  player.SetActive(true);
  world.Step();
  EXPECT_EQ(Take(), (Log{"spot+player", "player+spot"}));
  world.Destroy(player);
  EXPECT_EQ(Take(), (Log{"spot-player", "player-spot"}));
}

// ---------------------------------------------------------------------------------------------------------
// Bodies

TEST(PhysicsBodies, KnockedCarFliesFallsBouncesAndComesToRest) {
  World world;
  Node& car = world.CreateNode("car");
  car.SetPosition({0, 0.5f, 0});
  car.AddComponent<BoxCollider>(Vec3(2, 1, 4));
  auto& body = car.AddComponent<Rigidbody>();
  body.mass = 2.0f;
  body.SetKinematic(true);
  world.Step();
  body.AddImpulse({20, 0, 0});  // ignored while kinematic
  world.Step();
  EXPECT_EQ(car.position(), Vec3(0, 0.5f, 0));

  body.SetKinematic(false);
  body.AddImpulse(Vec3(8, 12, 0));  // velocity (4, 6, 0)
  body.AddSpinImpulse(Vec3(0, 1, 0) * 5.0f);
  EXPECT_NEAR(body.velocity().y, 6.0f, 1e-5);
  EXPECT_NEAR(body.angularVelocity().y, 2.5f, 1e-5);
  float peak = 0.0f;
  bool bounced = false, wasDown = false;
  int frames = 0;
  for (; frames < 60 * 20 && !body.sleeping(); ++frames) {
    world.Step();
    peak = std::max(peak, car.position().y);
    if (body.grounded() && frames > 5) wasDown = true;
    if (wasDown && body.velocity().y > 0.0f) bounced = true;
  }
  EXPECT_GT(peak, 2.0f);  // about 0.5 + 36 / 19.6
  EXPECT_TRUE(bounced);
  EXPECT_TRUE(body.sleeping());
  EXPECT_LT(frames, 60 * 10);
  EXPECT_NEAR(car.GetComponent<Collider>()->bounds().min.y, 0.0f, 1e-3);  // resting on the ground
  EXPECT_GT(car.position().x, 4.0f);
  Vec3 rest = car.position();
  world.Step();
  EXPECT_EQ(car.position(), rest);

  // A new impulse wakes it; switching it to kinematic stops it dead.
  body.AddImpulse(Vec3(0, 10, 0));
  world.Step();
  EXPECT_FALSE(body.sleeping());
  body.SetKinematic(true);
  EXPECT_EQ(body.velocity(), Vec3(0.0f));
  EXPECT_EQ(body.angularVelocity(), Vec3(0.0f));
  Vec3 stopped = car.position();
  world.Step();
  EXPECT_EQ(car.position(), stopped);
}

TEST(PhysicsBodies, BodiesWithoutVolumesRestOnTheirOriginAndMoveChildNodesInWorldSpace) {
  World world;
  Node& bus = world.CreateNode("bus");
  bus.SetPosition({5, 0, 0});
  bus.SetEulerAngles({0, 90, 0});
  Node& part = world.CreateNode("part", &bus);
  part.SetLocalPosition({0, 2, 0});
  auto& body = part.AddComponent<Rigidbody>();
  body.AddImpulse(Vec3(0, 2, 0));  // thrown up: falls straight back, then lies on the ground
  for (int i = 0; i < 600 && !body.sleeping(); ++i) world.Step();
  EXPECT_TRUE(body.sleeping());
  EXPECT_NEAR(part.position().y, 0.0f, 1e-4);
  EXPECT_NEAR(part.position().x, 5.0f, 1e-3);
  EXPECT_NEAR(part.position().z, 0.0f, 1e-3);
  // A disabled body does not move.
  body.SetKinematic(false);
  body.AddImpulse(Vec3(3, 3, 0));
  body.SetEnabled(false);
  Vec3 at = part.position();
  world.Step();
  EXPECT_EQ(part.position(), at);
}

// ---------------------------------------------------------------------------------------------------------
// Queries

TEST(PhysicsQueries, OverlapSphereAndRaycastSeeTheLastStage) {
  World world;
  auto& physics = world.Get<PhysicsWorld>();
  auto make = [&](const char* name, Vec3 at, float r, bool trigger, int layer) -> Collider& {
    Node& n = world.CreateNode(name);
    n.SetPosition(at);
    n.SetLayer(layer);
    auto& c = n.AddComponent<SphereCollider>(r);
    c.SetTrigger(trigger);
    return c;
  };
  Collider& a = make("a", {0, 0, 0}, 1.0f, true, 0);
  Collider& b = make("b", {3, 0, 0}, 1.0f, false, 2);
  Collider& far = make("far", {50, 0, 0}, 1.0f, false, 0);
  Node& wide = world.CreateNode("wide");
  auto& area = wide.AddComponent<BoxCollider>(Vec3(400, 1, 400));
  EXPECT_TRUE(physics.OverlapSphere({1.5f, 0, 0}, 1.0f).empty());  // nothing placed before the first stage
  world.Step();
  EXPECT_EQ(physics.OverlapSphere({1.5f, 0, 0}, 1.0f), (std::vector<Collider*>{&a, &b, &area}));
  EXPECT_EQ(physics.OverlapSphere({1.5f, 0, 0}, 1.0f, 1u << 2), (std::vector<Collider*>{&b}));
  EXPECT_EQ(physics.OverlapSphere({1.5f, 0, 0}, 1.0f, PhysicsWorld::kAllLayers, false),
            (std::vector<Collider*>{&b}));

  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({-10, 0, 0}, {1, 0, 0}, 100.0f, hit, PhysicsWorld::kAllLayers, false));
  EXPECT_EQ(hit.collider, &b);
  EXPECT_NEAR(hit.distance, 12.0f, 1e-4);
  ASSERT_TRUE(physics.Raycast({-10, 0, 0}, {2, 0, 0}, 100.0f, hit, 1u << 0, false));
  EXPECT_EQ(hit.collider, &far);
  EXPECT_NEAR(hit.point.x, 49.0f, 1e-3);
  EXPECT_FALSE(physics.Raycast({-10, 0, 0}, {1, 0, 0}, 5.0f, hit, PhysicsWorld::kAllLayers, false));
  ASSERT_TRUE(physics.Raycast({-10, 5, 0}, {0, -1, 0}, 10.0f, hit));
  EXPECT_EQ(hit.collider, &area);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4);
  Node& capNode = world.CreateNode("cap");
  capNode.SetPosition({0, 0, 10});
  auto& cap = capNode.AddComponent<CapsuleCollider>(0.5f, 3.0f);
  cap.SetTrigger(false);
  world.Step();
  ASSERT_TRUE(physics.Raycast({0, 10, 10}, {0, -1, 0}, 20.0f, hit, PhysicsWorld::kAllLayers, false));
  EXPECT_EQ(hit.collider, &cap);
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3);
}

}  // namespace

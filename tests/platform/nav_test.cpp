#include "platform/nav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/random.h"

using namespace platform;

namespace {

float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

struct NavFixture : ::testing::Test {
  World world;

  Node& Ground(Vec2 size, Vec3 at = Vec3(0.0f), const std::string& name = "ground") {
    Node& n = world.CreateNode(name);
    n.SetPosition(at);
    n.AddComponent<NavSurface>(size);
    return n;
  }
  Node& Obstacle(NavObstacle::Spec spec, Vec3 at, const std::string& name = "obstacle") {
    Node& n = world.CreateNode(name);
    n.SetPosition(at);
    n.AddComponent<NavObstacle>(spec);
    return n;
  }
  NavAgent& Agent(Vec3 at, float speed = 2.0f, const std::string& name = "agent") {
    Node& n = world.CreateNode(name);
    n.SetPosition(at);
    return n.AddComponent<NavAgent>(speed);
  }
  NavAgent& Walker(Vec3 at, Vec3 to, float speed = 2.0f) {
    NavAgent& a = Agent(at, speed);
    a.SetDestination(to);
    return a;
  }
  // Steps until every agent has arrived within `radius`; returns the frames run (`frames` if not all did).
  int WalkUntilArrived(const std::vector<NavAgent*>& agents, float radius, int frames = 1200) {
    for (int f = 0; f < frames; ++f) {
      world.Step();
      if (std::all_of(agents.begin(), agents.end(), [&](NavAgent* a) { return a->HasArrived(radius); }))
        return f + 1;
    }
    return frames;
  }
  Navigation& nav() { return world.Get<Navigation>(); }
};

// ---------------------------------------------------------------------------------------------------------
// The mesh: surfaces, cut-outs, rebuilds

TEST_F(NavFixture, AWallCutOutOfTheGroundSendsThePathThroughTheGap) {
  Ground({20, 10});
  // A wall across the middle, open only at its north end (z from 3 to 5).
  Obstacle(NavObstacle::Box({1, 2, 8}, {0, 1, 0}), {0, 0, -1});
  NavAgent& a = Walker({-6, 0, -3}, {6, 0, -3});
  float northmost = -10.0f;
  for (int f = 0; f < 900 && !a.HasArrived(0.2f); ++f) {
    world.Step();
    Vec3 p = a.node().position();
    northmost = std::max(northmost, p.z);
    ASSERT_FALSE(std::abs(p.x) < 0.5f + 0.25f && p.z < 3.0f) << "inside the wall at " << p.x << "," << p.z;
  }
  EXPECT_TRUE(a.HasArrived(0.2f));
  EXPECT_FALSE(a.pathPartial());
  EXPECT_GT(northmost, 3.0f);                       // went round the end of the wall
  EXPECT_NEAR(a.node().position().y, 0.0f, 1e-3f);  // the mesh lies on the surface
}

// What a footprint removes: the ground under it and an agent's radius round it; nothing above a person.
TEST_F(NavFixture, FootprintsCutWhatAPersonCannotWalkThroughOrUnder) {
  Ground({30, 30});
  Obstacle(NavObstacle::Cylinder(1.5f, 3.0f), {-8, 0, 0});                         // a ride on the ground
  Node& turned = Obstacle(NavObstacle::Box({6, 1, 1}, {0, 0.5f, 0}), {0, 0, -8});  // a bench, turned 90°
  turned.SetEulerAngles({0, 90, 0});
  Obstacle(NavObstacle::Box({3, 1, 3}, {0, 0.5f, 0}), {8, 1.0f, 0});  // a roof 1 m up: too low to walk under
  Obstacle(NavObstacle::Box({3, 1, 3}, {0, 0.5f, 0}), {8, 4.0f, 8});  // a wheel's cars 4 m up
  const float r = nav().config().agentRadius;
  struct Case {
    const char* what;
    Vec3 probe;
    bool walkable;
  } cases[] = {
      {"inside the cylinder", {-8, 0, 0}, false},
      {"just outside the cylinder plus a radius", {-8 + 1.5f + r + 0.3f, 0, 0}, true},
      {"on the turned bench's long axis", {0, 0, -10.5f}, false},
      {"beside the turned bench", {1.5f, 0, -10.5f}, true},
      {"under the low roof", {8, 0, 0}, false},
      {"under the high cars", {8, 0, 8}, true},
  };
  for (const Case& c : cases) {
    auto p = nav().NearestPoint(c.probe, 0.05f);
    EXPECT_EQ(p.has_value(), c.walkable) << c.what;
  }
}

TEST_F(NavFixture, AnActivatedAttractionIsCutOutByRebuildingOnlyTheTilesItTouches) {
  NavConfig config;
  config.tileSize = 12.0f;
  nav().Configure(config);
  Ground({48, 12}, {24, 0, 6});                                                  // tiles x 0..3 along one row
  Node& ride = Obstacle(NavObstacle::Cylinder(2.0f, 3.0f), {18, 0, 6}, "ride");  // the middle of tile 1
  ride.SetActive(false);                                                         // bought later
  NavAgent& a = Walker({12.5f, 0, 6}, {23.5f, 0, 6});
  world.Step();
  ASSERT_TRUE(nav().NearestPoint({18, 0, 6}, 0.05f).has_value());  // walkable while the ride is not there
  int before = nav().stats().tilesRebuilt;

  ride.SetActive(true);  // the unlock
  world.Step();
  EXPECT_EQ(nav().stats().tilesRebuilt - before, 1);  // tile 1 only
  EXPECT_FALSE(nav().NearestPoint({18, 0, 6}, 0.05f).has_value());
  float closest = 100.0f;
  for (int f = 0; f < 600 && !a.HasArrived(0.2f); ++f) {
    world.Step();
    closest = std::min(closest, Flat(a.node().position(), {18, 0, 6}));
  }
  EXPECT_TRUE(a.HasArrived(0.2f));
  EXPECT_GT(closest, 2.0f);  // walked round it

  ride.SetActive(false);  // switched off again: the ground comes back
  world.Step();
  EXPECT_TRUE(nav().NearestPoint({18, 0, 6}, 0.05f).has_value());
}

TEST_F(NavFixture, AChangeTouchingManyTilesIsSpreadOverFramesOneTileEach) {
  Ground({48, 48}, {24, 0, 24});
  world.Step();  // the first mesh is built whole, at once
  const int first = nav().stats().tilesRebuilt;
  EXPECT_GE(first, 16);
  // A footprint over the corner of four tiles.
  Obstacle(NavObstacle::Box({4, 2, 4}, {0, 1, 0}), {24, 0, 24});
  std::vector<int> perFrame;
  for (int f = 0; f < 6; ++f) {
    int before = nav().stats().tilesRebuilt;
    world.Step();
    perFrame.push_back(nav().stats().tilesRebuilt - before);
  }
  EXPECT_EQ(perFrame, (std::vector<int>{1, 1, 1, 1, 0, 0}));
  EXPECT_FALSE(nav().NearestPoint({24, 0, 24}, 0.05f).has_value());
  nav().Rebuild();  // nothing left waiting
  EXPECT_EQ(nav().stats().tilesRebuilt, first + 4);
}

// An unlock's item pops in by a scale tween from zero: it is cut once it holds still, not sixty times.
TEST_F(NavFixture, AMovingFootprintIsRebuiltOnceItHoldsStill) {
  Ground({24, 24}, {6, 0, 6});
  Node& item = Obstacle(NavObstacle::Box({2, 2, 2}, {0, 1, 0}), {6, 0, 6});  // in the middle of tile 0,0
  item.SetLocalScale(Vec3(0.0f));
  world.Step();
  ASSERT_TRUE(nav().NearestPoint({6, 0, 6}, 0.05f).has_value());
  int before = nav().stats().tilesRebuilt;
  for (int f = 1; f <= 30; ++f) {
    item.SetLocalScale(Vec3(f / 30.0f));
    world.Step();
  }
  EXPECT_EQ(nav().stats().tilesRebuilt - before, 0);
  for (int f = 0; f < 20; ++f) world.Step();  // still: every source is looked at again within a few frames
  EXPECT_EQ(nav().stats().tilesRebuilt - before, 1);
  EXPECT_FALSE(nav().NearestPoint({6, 0, 6}, 0.05f).has_value());
}

// ---------------------------------------------------------------------------------------------------------
// Destinations that cannot be reached

TEST_F(NavFixture, ADestinationOffTheMeshIsReplacedByTheNearestGround) {
  Ground({10, 10});
  Obstacle(NavObstacle::Cylinder(1.5f, 2.0f), {0, 0, 1});
  const float edge = 5.0f - nav().config().agentRadius;
  struct Case {
    const char* what;
    Vec3 destination;
    Vec3 expectedEnd;
    float tolerance;
  } cases[] = {
      {"beyond the east edge", {20, 0, -2}, {edge, 0, -2}, 0.3f},
      {"inside an obstacle, near its south side",
       {0, 0, 0.8f},
       {0, 0, 1 - 1.5f - nav().config().agentRadius},
       0.3f},
      {"high above the ground", {-2, 6, -2}, {-2, 0, -2}, 0.2f},
  };
  for (const Case& c : cases) {
    NavAgent& a = Walker({-3, 0, -3}, c.destination);
    EXPECT_LT(WalkUntilArrived({&a}, 0.2f, 900), 900) << c.what;
    EXPECT_TRUE(a.pathPartial()) << c.what;
    EXPECT_LT(Flat(a.node().position(), c.expectedEnd), c.tolerance) << c.what;
    EXPECT_LT(Flat(a.pathEnd(), c.expectedEnd), c.tolerance) << c.what;
    world.Destroy(a.node());
  }
}

TEST_F(NavFixture, AnIslandOutOfReachNeitherStopsItsWalkersNorTheOthers) {
  Ground({20, 20}, {0, 0, 0}, "main");
  Ground({6, 6}, {16, 0, 0}, "island");  // 3 m of nothing between x = 10 and x = 13
  NavAgent& toIsland = Walker({-5, 0, 0}, {16, 0, 0});
  NavAgent& fromIsland = Walker({16, 0, 1}, {-5, 0, 1});
  std::vector<NavAgent*> others;
  for (int i = 0; i < 6; ++i) others.push_back(&Walker({-8.0f + i, 0, -8}, {-8.0f + i, 0, 8}));
  int frames = WalkUntilArrived(others, 0.3f);
  EXPECT_LT(frames, 600);
  EXPECT_TRUE(toIsland.node().activeInHierarchy());
  WalkUntilArrived({&toIsland, &fromIsland}, 0.3f);
  for (NavAgent* a : {&toIsland, &fromIsland}) {
    EXPECT_TRUE(a->HasArrived(0.3f));
    EXPECT_TRUE(a->pathPartial());
  }
  // Each stands at the shore of its own ground nearest the other.
  EXPECT_NEAR(toIsland.node().position().x, 10.0f - nav().config().agentRadius, 0.35f);
  EXPECT_NEAR(fromIsland.node().position().x, 13.0f + nav().config().agentRadius, 0.35f);
}

// ---------------------------------------------------------------------------------------------------------
// The crowd

TEST_F(NavFixture, PeopleCrossingOrConvergingKeepApart) {
  Ground({30, 30});
  std::vector<NavAgent*> agents;
  // Two pairs head-on (one exactly on a line, one slightly off it), and six converging on one point.
  agents.push_back(&Walker({-8, 0, 0}, {8, 0, 0}));
  agents.push_back(&Walker({8, 0, 0}, {-8, 0, 0}));
  agents.push_back(&Walker({-8, 0, 5}, {8, 0, 5.1f}));
  agents.push_back(&Walker({8, 0, 5.1f}, {-8, 0, 5}));
  for (int i = 0; i < 6; ++i) {
    float t = i * glm::two_pi<float>() / 6.0f;
    agents.push_back(&Walker({6 * std::sin(t), 0, -8 + 6 * std::cos(t)}, {0, 0, -8}, 1.5f));
  }
  float closest = 100.0f;
  for (int f = 0; f < 600; ++f) {
    world.Step();
    for (size_t i = 0; i < agents.size(); ++i)
      for (size_t j = i + 1; j < agents.size(); ++j)
        closest = std::min(closest, Flat(agents[i]->node().position(), agents[j]->node().position()));
  }
  const float touching = agents[0]->radius() * 2.0f;
  EXPECT_GT(closest, touching * 0.9f);  // a brush of shoulders at most
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(agents[static_cast<size_t>(i)]->HasArrived(0.3f)) << "crosser " << i;
}

TEST_F(NavFixture, SpeedIsCappedAndFollowsTheSetting) {
  Ground({40, 10});
  NavAgent& a = Walker({-15, 0, 0}, {15, 0, 0}, 3.0f);
  for (int f = 0; f < 60; ++f) world.Step();
  EXPECT_NEAR(glm::length(a.velocity()), 3.0f, 0.05f);
  a.SetMaxSpeed(1.0f);  // walking back at a third of the speed
  for (int f = 0; f < 60; ++f) world.Step();
  Vec3 from = a.node().position();
  for (int f = 0; f < 60; ++f) world.Step();
  EXPECT_NEAR(Flat(a.node().position(), from), 1.0f, 0.05f);
  EXPECT_GT(a.node().forward().x, 0.99f);  // turned to where it walks
}

// ---------------------------------------------------------------------------------------------------------
// Enabled, stopped, moved from outside

TEST_F(NavFixture, ADisabledAgentIsLeftAloneAndStartsAgainFromWhereItsNodeWasPut) {
  Ground({20, 20});
  NavAgent& a = Walker({-6, 0, 0}, {6, 0, 0});
  NavAgent& b = Walker({0, 0, -3}, {0, 0, 3});
  for (int f = 0; f < 30; ++f) world.Step();
  a.SetEnabled(false);  // "agent off": e.g. seated on a ride
  EXPECT_FALSE(a.isOnNavMesh());
  a.node().SetPosition({3, 1.5f, 5});  // the ride moves it about
  for (int f = 0; f < 30; ++f) world.Step();
  EXPECT_EQ(a.node().position(), Vec3(3, 1.5f, 5));  // nobody touched it
  EXPECT_FALSE(a.HasArrived(0.2f));
  // Nobody steers round a disabled agent either: b walks straight through where it stands.
  a.node().SetPosition({0, 0, 2});
  WalkUntilArrived({&b}, 0.2f);
  EXPECT_NEAR(b.node().position().x, 0.0f, 0.05f);

  a.node().SetPosition({4, 0, -4});  // stepped off the ride
  a.SetEnabled(true);
  world.Step();
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_LT(Flat(a.node().position(), {4, 0, -4}), 0.1f);
  EXPECT_LT(WalkUntilArrived({&a}, 0.2f), 600);
  EXPECT_LT(Flat(a.node().position(), {6, 0, 0}), 0.2f);
}

TEST_F(NavFixture, AStoppedAgentStandsKeepsItsDestinationAndGoesOnWhenLetGo) {
  Ground({20, 20});
  NavAgent& a = Walker({-6, 0, 0}, {6, 0, 0});
  for (int f = 0; f < 30; ++f) world.Step();
  a.SetStopped(true);
  for (int f = 0; f < 30; ++f) world.Step();  // decelerates, then stands
  Vec3 stood = a.node().position();
  for (int f = 0; f < 30; ++f) world.Step();
  EXPECT_LT(Flat(a.node().position(), stood), 1e-3f);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.hasDestination());
  a.SetStopped(false);
  EXPECT_LT(WalkUntilArrived({&a}, 0.2f), 600);
}

TEST_F(NavFixture, ANodeMovedFromOutsideOrWarpedWalksOnFromThere) {
  Ground({20, 20});
  NavAgent& moved = Walker({-6, 0, 0}, {6, 0, 0});
  NavAgent& warped = Walker({-6, 0, 4}, {6, 0, 4});
  for (int f = 0; f < 10; ++f) world.Step();
  moved.node().SetPosition({2, 0, -6});  // a tween or a parent put it there
  warped.Warp({2, 0, 6});
  EXPECT_EQ(warped.node().position(), Vec3(2, 0, 6));  // at once
  world.Step();
  EXPECT_LT(Flat(moved.node().position(), {2, 0, -6}), 0.1f);
  EXPECT_LT(WalkUntilArrived({&moved, &warped}, 0.2f), 600);
  EXPECT_LT(Flat(moved.node().position(), {6, 0, 0}), 0.2f);
  EXPECT_LT(Flat(warped.node().position(), {6, 0, 4}), 0.2f);
}

TEST_F(NavFixture, AnObstacleAppearingOnSomeoneOrOnTheirDestinationSendsThemToItsEdge) {
  Ground({24, 24});
  NavAgent& standing = Walker({0, 0, 0}, {9, 0, -9});
  NavAgent& heading = Walker({8, 0, 8}, {-6, 0, 6.5f});
  world.Step();
  standing.SetStopped(true);
  for (int f = 0; f < 10; ++f) world.Step();
  // A big footprint right over `standing` (no ground anywhere near it) and one over where `heading` goes.
  Obstacle(NavObstacle::Box({8, 2, 8}, {0, 1, 0}), standing.node().position());
  Obstacle(NavObstacle::Box({4, 2, 4}, {0, 1, 0}), {-6, 0, 7});
  for (int f = 0; f < 12; ++f) world.Step();  // the tiles under them are rebuilt one per frame
  standing.SetStopped(false);
  EXPECT_LT(WalkUntilArrived({&standing, &heading}, 0.2f), 600);  // out of the footprint and on
  EXPECT_TRUE(standing.isOnNavMesh());
  EXPECT_FALSE(standing.pathPartial());
  EXPECT_TRUE(heading.pathPartial());
  EXPECT_LT(Flat(heading.node().position(), {-6, 0, 5 - nav().config().agentRadius}), 0.4f);
}

// ---------------------------------------------------------------------------------------------------------
// The destination setter

TEST_F(NavFixture, TheDestinationSetterFollowsItsNodeAndFallsBackToItsPoint) {
  Ground({30, 30});
  NavAgent& a = Agent({-10, 0, 0}, 3.0f);
  auto& setter = a.node().AddComponent<NavDestination>();
  Node& player = world.CreateNode("player");
  player.SetPosition({0, 0, 0});
  setter.target = &player;
  for (int f = 0; f < 240; ++f) {
    player.SetPosition({0, 0, -8 + 16 * (f / 240.0f)});  // walks north at 4 m/s, faster than the agent
    world.Step();
  }
  for (int f = 0; f < 120; ++f) world.Step();
  EXPECT_LT(Flat(a.node().position(), player.position()), 0.3f);

  setter.target = nullptr;  // "destination node cleared; destination point = ..."
  setter.point = {-10, 0, -10};
  EXPECT_LT(WalkUntilArrived({&a}, 0.2f), 600);
  EXPECT_LT(Flat(a.node().position(), {-10, 0, -10}), 0.2f);

  setter.SetEnabled(false);  // the agent keeps its last destination
  setter.point = {10, 0, 10};
  for (int f = 0; f < 60; ++f) world.Step();
  EXPECT_LT(Flat(a.node().position(), {-10, 0, -10}), 0.2f);

  setter.SetEnabled(true);
  setter.target = &player;
  world.Destroy(player);  // a followed node that goes leaves the point
  EXPECT_LT(WalkUntilArrived({&a}, 0.2f), 900);
  EXPECT_LT(Flat(a.node().position(), {10, 0, 10}), 0.2f);
}

// ---------------------------------------------------------------------------------------------------------
// Queries

TEST_F(NavFixture, RandomPointsInAVolumeLieOnItsWalkableGround) {
  Ground({20, 20});
  Obstacle(NavObstacle::Box({4, 2, 4}, {0, 1, 0}), {0, 0, 0});
  Bounds box{{-4, -0.5f, -4}, {4, 0.5f, 4}};  // a wandering area round the obstacle
  std::vector<Vec3> points;
  for (int i = 0; i < 200; ++i) {
    auto p = nav().RandomPointIn(box);
    ASSERT_TRUE(p.has_value());
    points.push_back(*p);
    EXPECT_TRUE(box.Contains(*p));
    EXPECT_FALSE(std::abs(p->x) < 2.0f && std::abs(p->z) < 2.0f) << "inside the obstacle";
    auto onMesh = nav().NearestPoint(*p, 0.01f);
    ASSERT_TRUE(onMesh.has_value());
    EXPECT_LT(glm::distance(*onMesh, *p), 0.01f);
  }
  // Spread over the whole ring, not piled on one spot: each quarter of the box gets its share.
  int quarters[4] = {};
  for (Vec3 p : points) ++quarters[(p.x > 0 ? 1 : 0) + (p.z > 0 ? 2 : 0)];
  for (int q : quarters) EXPECT_GT(q, 30);

  EXPECT_FALSE(nav().RandomPointIn(Bounds{{30, -1, 30}, {35, 1, 35}}).has_value());  // no ground there
  // A box that is mostly off the ground still gives a point of the ground inside it.
  auto edge = nav().RandomPointIn(Bounds{{9, -1, -20}, {40, 1, 20}});
  ASSERT_TRUE(edge.has_value());
  EXPECT_GE(edge->x, 9.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Walkers without a mesh

TEST_F(NavFixture, WithoutAMeshAnAgentWalksStraightAtFullSpeed) {
  NavAgent& a = Walker({0, 0, 0}, {6, 1.2f, 8}, 2.0f);  // e.g. up to a seat on a bus
  world.Step();
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_FALSE(a.pathPending());
  EXPECT_NEAR(a.remainingDistance(), glm::length(Vec3(6, 1.2f, 8)) - 2.0f / 60.0f, 1e-3f);
  for (int f = 1; f < 60; ++f) world.Step();
  EXPECT_NEAR(glm::length(a.node().position()), 2.0f, 1e-3f);  // one second at 2 m/s, along the line
  EXPECT_LT(glm::length(glm::cross(glm::normalize(a.node().position()), glm::normalize(Vec3(6, 1.2f, 8)))),
            1e-4f);
  EXPECT_LT(WalkUntilArrived({&a}, 0.01f), 300);
  world.Step();
  EXPECT_EQ(a.node().position(), Vec3(6, 1.2f, 8));  // stops exactly there
  world.Step();
  EXPECT_EQ(a.velocity(), Vec3(0.0f));
}

// Who stands in a box, on the mesh or walking straight off it, as of the last stage; a switched-off or
// destroyed agent is nobody.
TEST_F(NavFixture, AgentsInABoxAreThoseWhoseLastPlaceLiesInIt) {
  Ground({20, 20});
  NavAgent& onMesh = Agent({1, 0, 1});
  NavAgent& offMesh = Agent({30, 0, 0});
  NavAgent& off = Agent({1.5f, 0, 1.5f});
  NavAgent& gone = Agent({0.5f, 0, 0.5f});
  Agent({5, 0, 5});  // outside
  off.SetEnabled(false);
  world.Step();
  world.Destroy(gone.node());
  const Bounds box{Vec3(0, -1, 0), Vec3(2, 1, 2)};
  std::vector<NavAgent*> in{&offMesh};  // cleared first
  nav().AgentsIn(box, in);
  EXPECT_EQ(in, std::vector<NavAgent*>{&onMesh});
  nav().AgentsIn(Bounds{Vec3(29, -1, -1), Vec3(31, 1, 1)}, in);
  EXPECT_EQ(in, std::vector<NavAgent*>{&offMesh});
  // Moved from outside: found at its new place once the stage has taken it.
  onMesh.node().SetPosition(Vec3(8, 0, 8));
  world.Step();
  nav().AgentsIn(box, in);
  EXPECT_TRUE(in.empty());
}

TEST_F(NavFixture, AFullCrowdSendsTheRestStraightAndSaysSo) {
  NavConfig config;
  config.maxAgents = 2;
  nav().Configure(config);
  Ground({20, 20});
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 3; ++i) agents.push_back(&Walker({-5, 0, -3.0f + 3 * i}, {5, 0, -3.0f + 3 * i}));
  world.Step();
  EXPECT_EQ(nav().stats().crowdAgents, 2);
  EXPECT_EQ(nav().stats().walkers, 1);
  EXPECT_FALSE(agents[2]->isOnNavMesh());
  EXPECT_TRUE(world.Get<LogCapture>().Contains("the crowd is full"));
  EXPECT_LT(WalkUntilArrived(agents, 0.2f), 600);
  agents[0]->SetEnabled(false);  // room again: the walker joins
  world.Step();
  EXPECT_TRUE(agents[2]->isOnNavMesh());
}

TEST_F(NavFixture, AnAgentWhoseGroundIsSwitchedOffWalksStraightOn) {
  Ground({40, 40}, {0, 0, 0}, "park");
  Node& pavement = Ground({6, 6}, {40, 0, 0}, "pavement");  // far from the park
  NavAgent& a = Walker({39, 0, 0}, {42, 0, 2}, 1.0f);
  world.Step();
  ASSERT_TRUE(a.isOnNavMesh());
  pavement.SetActive(false);  // a level unloaded under a passenger's feet
  for (int f = 0; f < 3; ++f) world.Step();
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_LT(WalkUntilArrived({&a}, 0.05f), 600);
}

TEST_F(NavFixture, AWalkerComingOntoGroundJoinsTheCrowd) {
  Ground({10, 10});
  NavAgent& a = Walker({-12, 0, 0}, {0, 0, 0}, 3.0f);  // 7 m off the ground, beyond the placement reach
  world.Step();
  EXPECT_FALSE(a.isOnNavMesh());
  float jump = 0.0f;
  Vec3 last = a.node().position();
  for (int f = 0; f < 240 && !a.isOnNavMesh(); ++f) {
    world.Step();
    jump = std::max(jump, Flat(a.node().position(), last) - 3.0f / 60.0f);
    last = a.node().position();
  }
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_LT(jump, 0.8f);  // stepped on, no leap
  EXPECT_LT(WalkUntilArrived({&a}, 0.2f), 600);
}

// ---------------------------------------------------------------------------------------------------------
// Determinism

struct CrowdRun {
  std::vector<Vec3> positions;
  int polygons = 0;
};

CrowdRun Crowd(uint64_t seed) {
  World w(WorldConfig{.seed = seed});
  World::Scope scope(w);
  Node& g = w.CreateNode("ground");
  g.AddComponent<NavSurface>(Vec2(30, 30));
  for (int i = 0; i < 6; ++i) {
    Node& o = w.CreateNode("o");
    o.SetPosition({Random::Range(-10.0f, 10.0f), 0, Random::Range(-10.0f, 10.0f)});
    o.AddComponent<NavObstacle>(NavObstacle::Cylinder(Random::Range(0.5f, 2.0f), 2.0f));
  }
  Bounds all{{-15, -1, -15}, {15, 1, 15}};
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 40; ++i) {
    Node& n = w.CreateNode("p");
    n.SetPosition(Navigation::Get().RandomPointIn(all).value());
    agents.push_back(&n.AddComponent<NavAgent>(Random::Range(1.0f, 2.0f)));
  }
  for (int f = 0; f < 300; ++f) {
    for (NavAgent* a : agents)
      if (a->HasArrived(0.5f)) a->SetDestination(Navigation::Get().RandomPointIn(all).value());
    w.Step();
  }
  CrowdRun r;
  for (NavAgent* a : agents) r.positions.push_back(a->node().position());
  r.polygons = Navigation::Get().stats().polygons;
  return r;
}

TEST(NavDeterminism, TheSameSceneAndSeedGiveTheSameMeshAndTheSamePaths) {
  CrowdRun a = Crowd(11), b = Crowd(11), c = Crowd(12);
  EXPECT_EQ(a.polygons, b.polygons);
  EXPECT_EQ(a.positions, b.positions);  // to the bit
  EXPECT_NE(a.positions, c.positions);
}

}  // namespace

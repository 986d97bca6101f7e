#include "platform/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/time.h"

using namespace platform;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A long straight, a hairpin of radius 2 with unevenly spaced points, and the straight back: the shape
// where a curve parameter taken as distance goes badly wrong.
const std::vector<Vec3> kHairpin = {{0, 0, 0},        {0, 0, 30}, {0.5f, 0, 32.5f}, {2, 0, 33.5f},
                                    {3.5f, 0, 32.5f}, {4, 0, 30}, {4, 0, 0}};

struct Routes : ::testing::Test {
  World world;

  SplineRoute& MakeRoute(const std::vector<Vec3>& points, bool closed = false, const char* name = "route") {
    auto& route = world.CreateNode(name).AddComponent<SplineRoute>();
    EXPECT_TRUE(route.SetPoints(points, closed));
    return route;
  }
  SplineFollower& MakeFollower(SplineRoute& route, const char* name = "bus") {
    auto& f = world.CreateNode(name).AddComponent<SplineFollower>();
    f.SetRoute(&route);
    return f;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
};

TEST_F(Routes, AFollowerCoversTheSameLengthOfCurveEveryFrameThroughAHairpin) {
  SplineRoute& route = MakeRoute(kHairpin);
  // The curve passes through every point, so it is at least as long as the polyline, and not much longer.
  float polyline = 0.0f;
  for (size_t i = 1; i < kHairpin.size(); ++i) polyline += glm::distance(kHairpin[i - 1], kHairpin[i]);
  EXPECT_GE(route.length(), polyline);
  EXPECT_LT(route.length(), polyline * 1.05f);
  for (Vec3 p : kHairpin) EXPECT_LT(route.DistanceFrom(p), 1e-3f) << p.x << "," << p.z;

  SplineFollower& bus = MakeFollower(route);
  bus.followSpeed = 12.0f;
  bus.follow = true;
  Vec3 last = bus.node().position();
  int frames = 0;
  float slowest = 1e9f, fastest = 0.0f;
  while (!bus.reachedEnd() && frames < 10000) {
    Frames(1);
    ++frames;
    Vec3 now = bus.node().position();
    if (!bus.reachedEnd()) {  // the last frame stops short at the end
      float speed = glm::distance(last, now) / kDt;
      slowest = std::min(slowest, speed), fastest = std::max(fastest, speed);
    }
    last = now;
  }
  // A chord of 0.2 across a bend of radius 2 is 0.04 % shorter than its arc; the rest is the table.
  EXPECT_GT(slowest, 12.0f * 0.995f);
  EXPECT_LT(fastest, 12.0f * 1.001f);
  EXPECT_NEAR(frames, route.length() / (12.0f * kDt), 1.0);
}

TEST_F(Routes, UnevenlySpacedPointsOnALineGiveDistanceAlongTheLine) {
  SplineRoute& route = MakeRoute({{0, 0, 0}, {0, 0, 1}, {0, 0, 1.5f}, {0, 0, 10}});
  EXPECT_NEAR(route.length(), 10.0f, 1e-4f);
  for (float d = 0.0f; d <= 10.0f; d += 0.25f) {
    RoutePoint p = route.Evaluate(d);
    EXPECT_NEAR(p.position.z, d, 2e-3f) << "at " << d;
    EXPECT_NEAR(p.tangent.z, 1.0f, 1e-4f) << "at " << d;
  }
}

TEST_F(Routes, PlacingByFractionOrDistanceRoundTripsOnAMovedAndTurnedRoute) {
  SplineRoute& route = MakeRoute(kHairpin);
  route.node().SetPosition({100, 2, -50});
  route.node().SetEulerAngles({0, 90, 0});
  SplineFollower& bus = MakeFollower(route);
  const float length = route.length();

  struct Case {
    double set, read;
  };
  const Case cases[] = {{0.0, 0.0}, {0.25, 0.25}, {0.5, 0.5}, {0.999, 0.999},
                        {1.0, 1.0}, {1.5, 1.0},   {-0.2, 0.0}};
  for (const Case& c : cases) {
    bus.SetFraction(c.set);
    EXPECT_NEAR(bus.fraction(), c.read, 1e-6) << "set " << c.set;
    EXPECT_NEAR(bus.distance(), c.read * length, 1e-3) << "set " << c.set;
    RoutePoint expected = route.Evaluate(static_cast<float>(c.read * length));
    EXPECT_LT(glm::distance(bus.node().position(), expected.position), 1e-3f) << "set " << c.set;
    EXPECT_GT(glm::dot(bus.node().forward(), expected.tangent), 0.9999f) << "set " << c.set;
    // The nearest point of the route to where the bus stands is where it was put.
    EXPECT_NEAR(route.Project(bus.node().position()), bus.distance(), 1e-2f) << "set " << c.set;
  }
  // In world space: the route's node carries it (the first straight runs along +x after the turn).
  bus.SetDistance(10.0f);
  EXPECT_LT(
      glm::distance(bus.node().position(), route.node().TransformPoint(route.EvaluateLocal(10.0f).position)),
      1e-4f);
  EXPECT_LT(glm::distance(bus.node().position(), Vec3(110, 2, -50)), 0.1f);
  EXPECT_GT(bus.node().forward().x, 0.99f);

  // A stop on the pavement, 2.5 left of the first straight.
  Vec3 stop = route.Evaluate(15.0f).position - route.Evaluate(15.0f).right() * 2.5f;
  EXPECT_NEAR(route.Project(stop), 15.0f, 1e-2f);
  EXPECT_NEAR(route.DistanceFrom(stop), 2.5f, 1e-3f);
  EXPECT_TRUE(route.IsWithin(stop, 3.0f));
  EXPECT_FALSE(route.IsWithin(stop, 2.0f));

  // The nearest point against a brute-force search of the curve, where two parts of it are close: between
  // the straights, inside and outside the bend, past the ends.
  const Vec3 near[] = {{2, 0, 15}, {2.5f, 0, 31}, {2, 0, 36}, {-1, 0, 33}, {0, 0, -5}, {4.5f, 0, -2}};
  for (Vec3 local : near) {
    Vec3 p = route.node().TransformPoint(local);
    float best = 1e9f;
    for (int i = 0; i <= 20000; ++i)
      best =
          std::min(best, glm::distance(route.Evaluate(length * static_cast<float>(i) / 20000).position, p));
    EXPECT_NEAR(route.DistanceFrom(p), best, 1e-3f) << local.x << "," << local.z;
  }
}

TEST_F(Routes, AClosedRouteWrapsAndHasNoEnd) {
  SplineRoute& loop = MakeRoute({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, /*closed=*/true);
  SplineFollower& bus = MakeFollower(loop);
  bus.SetFraction(1.25);
  EXPECT_NEAR(bus.fraction(), 0.25, 1e-6);
  bus.SetFraction(-0.25);
  EXPECT_NEAR(bus.fraction(), 0.75, 1e-6);
  int ends = 0;
  bus.onEndReached = [&](SplineFollower&) { ++ends; };
  bus.followSpeed = loop.length() / 2.0f;  // twice round in 4 s
  bus.follow = true;
  Frames(240);
  EXPECT_EQ(ends, 0);
  EXPECT_FALSE(bus.reachedEnd());
  EXPECT_NEAR(bus.fraction(), 0.75, 1e-3);
  // Round the seam the curve stays smooth: the first and last control point are one point.
  EXPECT_GT(glm::dot(loop.Evaluate(0.0f).tangent, loop.Evaluate(loop.length() - 1e-3f).tangent), 0.999f);
}

TEST_F(Routes, TooFewOrBadPointsAreRefusedAndTheRouteKeepsWhatItHad) {
  struct Case {
    std::vector<Vec3> points;
    bool closed;
    const char* why;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {{}, false, "a route needs at least 2 distinct points, got 0"},
      {{{1, 0, 1}}, false, "a route needs at least 2 distinct points, got 1"},
      {{{1, 0, 1}, {1, 0, 1.00001f}}, false, "a route needs at least 2 distinct points, got 1"},
      {{{0, 0, 0}, {5, 0, 0}, {0, 0, 0}}, true, "a closed route needs at least 3 distinct points, got 2"},
      {{{0, 0, 0}, {nan, 0, 5}}, false, "point 1 is not a finite number"},
      {{{0, 0, 0}, {0, 0, 2e6f}}, false, "point 1 lies beyond ±1000000"},
  };
  SplineRoute& route = MakeRoute(kHairpin, false, "Level_3 route");
  const float length = route.length();
  const uint32_t version = route.version();
  for (const Case& c : cases) {
    EXPECT_EQ(RouteProblem(c.points, c.closed), c.why);
    std::string why;
    EXPECT_FALSE(route.SetPoints(c.points, c.closed, &why));
    EXPECT_EQ(why, c.why);
    EXPECT_TRUE(world.Get<LogCapture>().Contains(std::string("route on Level_3 route refused: ") + c.why));
    EXPECT_EQ(route.length(), length);
    EXPECT_EQ(route.points().size(), kHairpin.size());
    EXPECT_EQ(route.version(), version);
  }

  // A route that never took points moves nothing and reads 0.
  auto& empty = world.CreateNode("empty").AddComponent<SplineRoute>();
  EXPECT_FALSE(empty.valid());
  SplineFollower& bus = MakeFollower(empty);
  bus.node().SetPosition({3, 0, 3});
  bus.followSpeed = 5.0f;
  bus.follow = true;
  bus.SetFraction(0.5);
  Frames(10);
  EXPECT_EQ(bus.node().position(), Vec3(3, 0, 3));
  EXPECT_EQ(bus.fraction(), 0.0);
  EXPECT_FALSE(bus.reachedEnd());
}

TEST_F(Routes, FollowingOffKeepsThePlaceAndOnGoesOnFromIt) {
  SplineRoute& route = MakeRoute(kHairpin);
  SplineFollower& bus = MakeFollower(route);
  bus.SetDistance(5.0f);
  bus.followSpeed = 6.0f;
  bus.follow = true;
  Frames(60);
  EXPECT_NEAR(bus.distance(), 11.0f, 1e-3f);
  bus.follow = false;
  Vec3 place = bus.node().position();
  Quat facing = bus.node().rotation();
  Frames(120);
  EXPECT_EQ(bus.node().position(), place);
  EXPECT_EQ(bus.node().rotation(), facing);
  EXPECT_NEAR(bus.distance(), 11.0f, 1e-3f);
  bus.follow = true;
  Frames(30);
  EXPECT_NEAR(bus.distance(), 14.0f, 1e-3f);
  // Scaled time: a paused game holds the bus.
  Time::SetTimeScale(0.0f);
  Frames(30);
  EXPECT_NEAR(bus.distance(), 14.0f, 1e-3f);
}

TEST_F(Routes, TheEndOfAnOpenRouteStopsTheFollowerAndIsToldOnce) {
  SplineRoute& route = MakeRoute(kHairpin);
  SplineFollower& bus = MakeFollower(route);
  int ends = 0;
  bus.onEndReached = [&](SplineFollower& f) {
    ++ends;
    EXPECT_EQ(&f, &bus);
    EXPECT_TRUE(f.reachedEnd());
  };
  bus.SetDistance(route.length() - 2.0f);
  bus.followSpeed = 30.0f;
  bus.follow = true;
  Frames(2);
  EXPECT_FALSE(bus.reachedEnd());
  Frames(60);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(bus.reachedEnd());
  EXPECT_TRUE(bus.follow) << "stopping the bus is its controller's business";
  EXPECT_EQ(bus.distance(), route.length());
  EXPECT_DOUBLE_EQ(bus.fraction(), 1.0);
  EXPECT_LT(glm::distance(bus.node().position(), kHairpin.back()), 1e-3f);

  // Put back and driven again, it arrives again; driving backwards stops at the start without a notice.
  bus.SetFraction(0.9);
  EXPECT_FALSE(bus.reachedEnd());
  Frames(120);
  EXPECT_EQ(ends, 2);
  bus.followSpeed = -30.0f;
  Frames(600);
  EXPECT_EQ(bus.distance(), 0.0f);
  EXPECT_EQ(ends, 2);
}

TEST_F(Routes, AStandingFollowerMovesOntoTheRouteWhenItsPointsChange) {
  SplineRoute& route = MakeRoute(kHairpin);
  SplineFollower& bus = MakeFollower(route);
  bus.SetDistance(50.0f);
  ASSERT_TRUE(route.SetPoints(std::vector<Vec3>{{0, 0, 0}, {20, 0, 0}}));
  Frames(1);
  EXPECT_NEAR(bus.distance(), 20.0f, 1e-4f) << "clamped to the shorter route";
  EXPECT_LT(glm::distance(bus.node().position(), Vec3(20, 0, 0)), 1e-3f);
  EXPECT_GT(bus.node().forward().x, 0.9999f);
}

TEST_F(Routes, OnASlopeTheFollowerLooksUpTheHillWithItsUpKeptAndItsSidesLevel) {
  SplineRoute& route = MakeRoute({{0, 0, 0}, {0, 0, 10}, {0, 5, 20}, {0, 5, 30}});
  SplineFollower& bus = MakeFollower(route);
  bus.SetDistance(route.Project({0, 2.5f, 15}));
  Node& n = bus.node();
  EXPECT_GT(n.forward().y, 0.3f) << "facing uphill";
  EXPECT_GT(n.up().y, 0.8f);
  EXPECT_NEAR(n.right().y, 0.0f, 1e-5f);
  EXPECT_GT(glm::dot(n.forward(), route.Evaluate(bus.distance()).tangent), 0.9999f);
}

// The bus body leads, wagons and the tail part follow at offsets measured along the curve.
struct Wagons : Routes {
  SplineRoute* route = nullptr;
  SplineFollower* bus = nullptr;
  Wagon* body = nullptr;
  std::vector<Wagon*> cars;

  void SetUp() override {
    route = &MakeRoute(kHairpin);
    bus = &MakeFollower(*route);
    body = &bus->node().AddComponent<Wagon>();
  }
  // A wagon under the bus node, as the bus adds them; without a route of its own it takes its front's.
  Wagon& AddCar(const char* name, float offset, Wagon& front) {
    Node& n = world.CreateNode(name, &bus->node());
    n.AddComponent<SplinePositioner>();
    auto& w = n.AddComponent<Wagon>();
    w.offset = offset;
    EXPECT_TRUE(w.LinkBehind(front));
    cars.push_back(&w);
    return w;
  }
};

TEST_F(Wagons, KeepTheirSpacingAlongTheCurveThroughTheHairpin) {
  Wagon& first = AddCar("wagon 1", 4.0f, *body);
  Wagon& second = AddCar("wagon 2", 3.0f, first);
  AddCar("tail", 2.0f, second);
  bus->SetDistance(20.0f);
  bus->followSpeed = 9.0f;
  bus->follow = true;
  float tightest = 1e9f;
  for (int frame = 0; frame < 180; ++frame) {  // through the whole bend
    Frames(1);
    float ahead = bus->distance();
    Vec3 aheadAt = bus->node().position();
    for (Wagon* w : cars) {
      ASSERT_EQ(w->route(), route);
      EXPECT_NEAR(ahead - w->distance(), w->offset, 1e-3f) << w->node().name() << " frame " << frame;
      RoutePoint on = route->Evaluate(w->distance());
      EXPECT_LT(glm::distance(w->node().position(), on.position), 1e-3f) << w->node().name();
      EXPECT_GT(glm::dot(w->node().forward(), on.tangent), 0.9999f) << w->node().name();
      // Along the curve, not in a straight line: across the bend the gap is shorter than the offset.
      float gap = glm::distance(aheadAt, w->node().position());
      EXPECT_LE(gap, w->offset + 1e-3f);
      tightest = std::min(tightest, gap / w->offset);
      ahead = w->distance();
      aheadAt = w->node().position();
    }
  }
  EXPECT_LT(tightest, 0.8f) << "the test should have taken the wagons through the bend";
}

TEST_F(Wagons, AtTheVeryStartTheyStandInLineBehindTheRouteRatherThanOnEachOther) {
  Wagon& first = AddCar("wagon 1", 4.0f, *body);
  AddCar("tail", 3.0f, first);
  bus->SetDistance(1.0f);
  Frames(1);
  EXPECT_NEAR(cars[0]->node().position().z, -3.0f, 1e-3f);
  EXPECT_NEAR(cars[1]->node().position().z, -6.0f, 1e-3f);
  EXPECT_EQ(cars[1]->distance(), 0.0f) << "read as the start of the route";
}

TEST_F(Wagons, LinksStayConsistentWhenWagonsAreAddedRemovedOrWouldMakeALoop) {
  // The bus alone: the tail straight behind the body.
  Wagon& tail = AddCar("tail", 2.0f, *body);
  // A wagon added: linked behind the body (the tail is unhooked), then the tail behind it.
  Wagon& added = AddCar("wagon", 4.0f, *body);
  EXPECT_EQ(body->back(), &added);
  EXPECT_EQ(tail.front(), nullptr);
  EXPECT_TRUE(tail.LinkBehind(added));
  EXPECT_EQ(added.back(), &tail);

  // No loops: the body cannot follow anything behind it, nor a wagon itself.
  EXPECT_FALSE(body->LinkBehind(tail));
  EXPECT_FALSE(added.LinkBehind(added));
  EXPECT_TRUE(world.Get<LogCapture>().Contains("wagon bus cannot follow tail: it is ahead of it"));
  EXPECT_EQ(body->front(), nullptr);
  EXPECT_EQ(body->back(), &added);

  bus->SetDistance(30.0f);
  Frames(1);
  EXPECT_NEAR(tail.distance(), 24.0f, 1e-3f);

  // An inactive wagon still passes the distance on; its node is not moved (it rides with the bus node).
  Vec3 parked = added.node().localPosition();
  added.node().SetActive(false);
  bus->SetDistance(40.0f);
  Frames(1);
  EXPECT_EQ(added.node().localPosition(), parked);
  EXPECT_NEAR(tail.distance(), 34.0f, 1e-3f);

  // Destroyed, it leaves both neighbours; the tail stays put until linked behind the body again.
  world.Destroy(added.node());
  EXPECT_EQ(body->back(), nullptr);
  EXPECT_EQ(tail.front(), nullptr);
  bus->SetDistance(50.0f);
  Frames(1);
  EXPECT_NEAR(tail.distance(), 34.0f, 1e-3f);
  EXPECT_TRUE(tail.LinkBehind(*body));
  Frames(1);
  EXPECT_NEAR(tail.distance(), 48.0f, 1e-3f);
  EXPECT_EQ(world.Get<RouteSystem>().wagonCount(), 2u);
}

}  // namespace

// What the renderer draws, checked without a GPU: the unit meshes every shape is drawn with at every level of
// detail, what the scene batcher gathers from the world (culling at the screen's edges, detail by size on
// screen, static cells baked once and rebaked only where something changed), and text measurement.
#include <gtest/gtest.h>

#ifdef PARKLINE_WINDOW_PATH
#include <array>
#include <cmath>
#include <numbers>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/font.h"
#include "frontend/interface.h"
#include "frontend/primitives.h"
#include "frontend/renderer3d.h"
#include "frontend/screen_filter_draw.h"
#include "platform/mesh.h"
#include "platform/particles.h"

namespace {

using frontend::MeshData;
using platform::Shape;
using platform::Vec3;

// Every shape fills the box its node's scale gives (the contract content builders size parts by), and
// every triangle faces outward (the renderer culls back faces, so a wrong winding makes a part vanish).
TEST(Primitives, FillTheirScaledUnitBoxAndFaceOutwardAtEveryLevel) {
  struct Case {
    Shape shape;
    Vec3 scale;
    Vec3 expectMin, expectMax;
  };
  const Case cases[] = {
      {Shape::Box, {2, 1, 3}, {-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}},
      {Shape::Cylinder, {1, 2, 1}, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {Shape::Sphere, {1, 1, 1}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {Shape::Cone, {2, 1, 2}, {-1, -0.5f, -1}, {1, 0.5f, 1}},
      {Shape::Capsule, {0.5f, 2, 0.5f}, {-0.25f, -1, -0.25f}, {0.25f, 1, 0.25f}},
      {Shape::Capsule,
       {1, 1, 1},
       {-0.5f, -0.5f, -0.5f},
       {0.5f, 0.5f, 0.5f}},  // a capsule no taller than wide
      {Shape::Plane, {4, 1, 2}, {-2, 0, -1}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    for (int level = 0; level < frontend::kDetailLevels; ++level) {
      SCOPED_TRACE(testing::Message() << "shape " << int(c.shape) << " level " << level << " scale "
                                      << c.scale.x << "," << c.scale.y << "," << c.scale.z);
      MeshData m = frontend::BuildPrimitive(c.shape, level);
      ASSERT_FALSE(m.indices.empty());
      Vec3 lo(1e9f), hi(-1e9f);
      for (const auto& v : m.vertices) {
        Vec3 p = frontend::PlacedVertex(c.shape, v, c.scale);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        EXPECT_NEAR(glm::length(Vec3(v.normal[0], v.normal[1], v.normal[2])), 1.0f, 1e-3f);
      }
      for (int k = 0; k < 3; ++k) {
        // A ring of n points reaches the full radius on x; on z it may fall short by the polygon's sagitta.
        float slack =
            k == 2 && frontend::IsRound(c.shape)
                ? 0.5f * std::max(c.scale.x, c.scale.z) *
                      (1.0f - std::cos(std::numbers::pi_v<float> / float(frontend::kSegments[level])))
                : 0.0f;
        EXPECT_NEAR(lo[k], c.expectMin[k], 1e-4f + slack) << "axis " << k;
        EXPECT_NEAR(hi[k], c.expectMax[k], 1e-4f + slack) << "axis " << k;
      }
      if (c.shape == Shape::Capsule) {  // caps stay round: every cap vertex is one radius from its centre
        float r = 0.5f * c.scale.x;
        for (const auto& v : m.vertices) {
          if (v.cap == 0.0f) continue;
          Vec3 p = frontend::PlacedVertex(c.shape, v, c.scale);
          float centreY = (v.position[1] > 0 ? 1.0f : -1.0f) * std::max(0.0f, 0.5f * c.scale.y - r);
          EXPECT_NEAR(glm::length(p - Vec3(0, centreY, 0)), r, 1e-4f);
        }
      }
      // All shapes are convex (the plane is one-sided, facing up): each face points away from the middle,
      // and every vertex belongs to some triangle (an unused one would still cost the GPU).
      std::vector<bool> used(m.vertices.size(), false);
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 a = frontend::PlacedVertex(c.shape, m.vertices[m.indices[i]], c.scale);
        Vec3 b = frontend::PlacedVertex(c.shape, m.vertices[m.indices[i + 1]], c.scale);
        Vec3 d = frontend::PlacedVertex(c.shape, m.vertices[m.indices[i + 2]], c.scale);
        for (size_t k = i; k < i + 3; ++k) used[m.indices[k]] = true;
        Vec3 face = glm::cross(b - a, d - a);
        if (glm::length(face) < 1e-6f) continue;  // the straight part of a capsule no taller than wide
        Vec3 outward = c.shape == Shape::Plane ? Vec3(0, 1, 0) : (a + b + d) / 3.0f;
        ASSERT_GT(glm::dot(face, outward), 0.0f) << "triangle " << i / 3 << " faces inward";
      }
      EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
    }
  }
}

// The level chosen for a radius on screen is the coarsest whose silhouette stays within the tolerance: one
// level coarser would miss the circle by more. Past what the finest level can serve, the finest.
TEST(Primitives, DetailIsTheCoarsestLevelWithinTheTolerance) {
  auto error = [](float radius, int level) {
    return radius * (1.0f - std::cos(std::numbers::pi_v<float> / float(frontend::kSegments[level])));
  };
  int previous = 0;
  for (float radius : {0.5f, 2.0f, 6.0f, 9.0f, 15.0f, 40.0f, 120.0f, 400.0f, 2000.0f, 1e5f}) {
    SCOPED_TRACE(radius);
    int level = frontend::DetailForRadius(radius);
    EXPECT_GE(level, previous) << "a larger shape got a coarser mesh";
    previous = level;
    if (level < frontend::kDetailLevels - 1) {
      EXPECT_LE(error(radius, level), frontend::kLodTolerancePixels);
    }
    if (level > 0) {
      EXPECT_GT(error(radius, level - 1), frontend::kLodTolerancePixels);
    }
  }
  EXPECT_EQ(frontend::DetailForRadius(1e5f), frontend::kDetailLevels - 1);
  EXPECT_EQ(frontend::DetailForRadius(0.0f), 0);
}

// A camera at the origin looking along +Z (pose conventions), 40 degrees high, on a 540 x 960 screen.
struct Scene {
  platform::World world;
  frontend::SceneBatcher batcher;
  frontend::DrawList list;
  frontend::ViewPose pose;
  frontend::FrameView view;
  Scene(float maxDistance = 220.0f) {
    pose.position = Vec3(0.0f);
    pose.fovDegrees = 40.0f;
    pose.nearClip = 0.3f;
    pose.farClip = 300.0f;
    view = frontend::MakeFrameView(pose, 540, 960, maxDistance);
  }
  platform::MeshRenderer& Add(const char* name, Shape shape, Vec3 at, Vec3 scale,
                              platform::Color color = platform::Color(1)) {
    platform::Node& n = world.CreateNode(name);
    n.SetLocalPosition(at);
    n.SetLocalScale(scale);
    return n.AddComponent<platform::MeshRenderer>(shape, color);
  }
  const frontend::DrawList& Collect() {
    batcher.Collect(world, view, 0.0f, list);
    return list;
  }
  float halfHeight() const { return glm::radians(pose.fovDegrees) * 0.5f; }
  float halfWidth() const { return std::atan(std::tan(halfHeight()) * 540.0f / 960.0f); }
};

// The draw list: active nodes only, enabled renderers only, world matrices through the parent chain,
// see-through colours apart, shadows only where asked for and on the ground.
TEST(SceneBatcher, GathersWhatIsVisibleWithWorldTransforms) {
  Scene s;
  platform::Node& root = s.world.CreateNode("Root");
  root.SetLocalPosition({3, 0, 40});
  root.SetLocalScale(Vec3(2.0f));
  root.SetLocalEulerAngles({0, 90, 0});
  platform::Node& child = s.world.CreateNode("Child", &root);
  child.SetLocalPosition({0, 1, 1});
  child.SetLocalScale(Vec3(0.5f));
  auto& childMesh = child.AddComponent<platform::MeshRenderer>(Shape::Sphere, platform::Color(1, 0, 0, 1));
  childMesh.castShadow = true;

  platform::Node& hiddenParent = s.world.CreateNode("Hidden");
  s.world.CreateNode("UnderHidden", &hiddenParent)
      .AddComponent<platform::MeshRenderer>(Shape::Box, platform::Color(1));
  hiddenParent.SetActive(false);
  s.Add("Disabled", Shape::Box, {0, 0, 30}, Vec3(1)).SetEnabled(false);
  s.Add("Glass", Shape::Box, {0, 0, 30}, Vec3(1), {1, 1, 1, 0.5f});

  const frontend::DrawList& list = s.Collect();
  EXPECT_EQ(list.primitives, 2u);                 // the sphere and the glass box
  EXPECT_EQ(list.moving.translucent.size(), 6u);  // the glass box's one face towards the eye, apart
  // The sphere's vertices sit round its world position, one unit across (0.5 of the parent's 2).
  Vec3 lo(1e9f), hi(-1e9f);
  for (uint32_t i : list.moving.opaque) {
    const auto& v = list.moving.vertices[i];
    lo = glm::min(lo, Vec3(v.position[0], v.position[1], v.position[2]));
    hi = glm::max(hi, Vec3(v.position[0], v.position[1], v.position[2]));
    EXPECT_EQ(v.color[0], 255);
    EXPECT_EQ(v.color[1], 0);
  }
  EXPECT_NEAR(glm::distance(0.5f * (lo + hi), child.position()), 0.0f, 1e-3f);  // == (5, 2, 40)
  EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-3f);

  ASSERT_EQ(list.movingShadows.vertices.size(), 4u);
  for (const auto& v : list.movingShadows.vertices) {
    EXPECT_NEAR(v.position[1], 0.025f, 1e-4f);  // just above the ground, whatever the caster's height
    EXPECT_NEAR(std::abs(v.position[0] - 5.0f), std::abs(v.position[2] - 40.0f), 1e-3f);  // a square round it
  }
}

// A primitive is drawn while any part of it is on screen, at each edge of the view: just overlapping the
// edge it is kept; just past it a moving one is left out, and a static one (culled with its cell's box)
// once the box is past too. Behind the eye, before the near plane and past the fog's end likewise.
TEST(SceneBatcher, CullsAtEachEdgeOfTheViewAndKeepsWhatOverlapsIt) {
  const float r = 0.5f, depth = 30.0f, margin = 0.05f;
  Scene geometry;
  const float w = geometry.halfWidth(), h = geometry.halfHeight();
  // Where the sphere's centre is when it just touches each bound, and which way is out.
  const float xEdge = depth * std::tan(w) + r / std::cos(w);
  const float yEdge = depth * std::tan(h) + r / std::cos(h);
  struct Edge {
    const char* name;
    Vec3 touching, out;
  };
  const Edge edges[] = {
      {"right", {xEdge, 0, depth}, {1, 0, 0}}, {"left", {-xEdge, 0, depth}, {-1, 0, 0}},
      {"top", {0, yEdge, depth}, {0, 1, 0}},   {"bottom", {0, -yEdge, depth}, {0, -1, 0}},
      {"near", {0, 0, 0.3f - r}, {0, 0, -1}},  {"fog's end", {0, 0, 220.0f + r}, {0, 0, 1}},
  };
  auto drawn = [&](Vec3 centre, bool isStatic) {
    Scene s;
    s.Add("Ball", Shape::Sphere, centre, Vec3(2 * r)).SetStatic(isStatic);
    const frontend::DrawList& list = s.Collect();
    EXPECT_EQ(list.primitives + list.culled, 1u);
    EXPECT_EQ(list.moving.vertices.empty() && list.cells.empty(), list.primitives == 0);
    return list.primitives == 1;
  };
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(drawn(e.touching - e.out * margin, false));
    EXPECT_TRUE(drawn(e.touching - e.out * margin, true));
    EXPECT_FALSE(drawn(e.touching + e.out * margin, false));
    EXPECT_FALSE(drawn(e.touching + e.out * (2 * r), true));
  }
  EXPECT_TRUE(drawn({0, 0, depth}, false));
  EXPECT_FALSE(drawn({0, 0, -2}, false));  // behind the eye
  EXPECT_FALSE(drawn({0, 0, -2}, true));
}

// A shadow lies on the ground, away from its caster: each is culled on its own, so a caster above the top
// of the screen still leaves its shadow on the ground in view, and a shadow out of view costs nothing.
TEST(SceneBatcher, AShadowInViewIsDrawnWhateverItsCaster) {
  Scene s;
  s.pose = frontend::LookAtPose({0, 3, 0}, {0, 0, 10}, 40.0f);  // looking down at the ground ahead
  s.view = frontend::MakeFrameView(s.pose, 540, 960, 220.0f);
  auto& high = s.Add("Balloon", Shape::Sphere, {0, 9.0f, 10}, Vec3(1.0f));  // far above the view
  high.castShadow = true;
  const frontend::DrawList& list = s.Collect();
  EXPECT_EQ(list.primitives, 0u);
  EXPECT_EQ(list.movingShadows.vertices.size(), 4u);

  high.node().SetLocalPosition({0, 9.0f, -20});  // behind the eye: neither it nor its shadow
  s.Collect();
  EXPECT_EQ(s.list.movingShadows.vertices.size(), 0u);
}

// Live particles are drawn where they are, in their colour (faded ones with the see-through triangles);
// those of a switched-off emitter, those off screen and dead ones are not.
TEST(SceneBatcher, DrawsTheLiveParticlesOfRunningEmittersWhereTheyAre) {
  Scene s;
  platform::EmitterSettings burst;
  burst.maxParticles = 8;
  burst.speedMin = burst.speedMax = 0.0f;
  burst.gravity = Vec3(0.0f);
  burst.startColor = burst.endColor = platform::Color(0.2f, 0.6f, 0.3f, 1.0f);
  auto& shown = s.world.CreateNode("Shown").AddComponent<platform::ParticleEmitter>(burst);
  auto& hidden = s.world.CreateNode("Hidden").AddComponent<platform::ParticleEmitter>(burst);
  s.world.Step(1.0f / 60.0f);
  ASSERT_EQ(shown.Emit(3), 3);
  ASSERT_EQ(hidden.Emit(3), 3);
  hidden.node().SetActive(false);
  const Vec3 places[] = {{0, 0, 20}, {1, 1, 25}, {0, 0, -20}};  // the last one behind the eye
  for (int i = 0; i < 3; ++i) shown.particles()[size_t(i)].position = places[i];
  shown.particles()[1].color.w = 0.5f;

  const frontend::DrawList& list = s.Collect();
  EXPECT_EQ(list.primitives, 2u);
  EXPECT_EQ(list.culled, 1u);
  // One note each, as a box: the faces of it that turn to the eye.
  EXPECT_GE(list.moving.opaque.size(), 6u);
  EXPECT_LE(list.moving.opaque.size(), 18u);
  EXPECT_GE(list.moving.translucent.size(), 6u);
  EXPECT_LE(list.moving.translucent.size(), 18u);
  for (uint32_t i : list.moving.opaque) {
    const auto& v = list.moving.vertices[i];
    EXPECT_LT(glm::distance(Vec3(v.position[0], v.position[1], v.position[2]), places[0]), 0.3f);
    EXPECT_EQ(v.color[1], 153);
  }

  s.world.Step(2.0f);  // past their lifetime
  EXPECT_EQ(s.Collect().primitives, 0u);
}

// The farthest a view can see, above the lowest ground: no ray through the screen meets that height
// farther away, and the bound is tight where every corner ray meets it; a view of the horizon reaches its
// far plane.
TEST(FrameView, FarthestVisibleBoundsEveryRayThroughTheScreen) {
  struct Case {
    const char* what;
    Vec3 eye, target;
    bool horizon;
  };
  for (Case c : {Case{"straight down", {0, 20, 0}, {0, 0, 0.01f}, false},
                 Case{"the park's follow view", {3, 15.3f, -12.9f}, {3, 1, 0}, false},
                 Case{"low and far ahead", {0, 6, -10}, {0, 0, 30}, true}}) {
    SCOPED_TRACE(c.what);
    frontend::ViewPose pose = frontend::LookAtPose(c.eye, c.target, 50.0f);
    pose.farClip = 300.0f;
    const frontend::FrameView view = frontend::MakeFrameView(pose, 540, 960);
    const float lowest = -0.5f;
    const float bound = frontend::FarthestVisible(view.viewProj, c.eye, lowest);
    const glm::mat4 inverse = glm::inverse(view.viewProj);
    float sampled = 0.0f;
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j) {
        glm::vec4 n = inverse * glm::vec4(i / 10.0f - 1.0f, j / 10.0f - 1.0f, -1.0f, 1.0f);
        glm::vec4 f = inverse * glm::vec4(i / 10.0f - 1.0f, j / 10.0f - 1.0f, 1.0f, 1.0f);
        Vec3 a = Vec3(n) / n.w, b = Vec3(f) / f.w;
        Vec3 end = b.y < lowest ? a + (b - a) * ((lowest - a.y) / (b.y - a.y)) : b;
        sampled = std::max(sampled, glm::distance(c.eye, end));
      }
    EXPECT_GE(bound, sampled * 0.9999f);
    if (c.horizon)
      EXPECT_GT(bound, 250.0f);
    else
      EXPECT_LT(bound, sampled * 1.02f);
  }
}

// A moving box keeps exactly the triangles of the whole box that face the eye, wherever the eye is and
// however the box is turned and stretched; a mirrored box is drawn whole (its winding is turned).
TEST(SceneBatcher, AMovingBoxKeepsTheFacesTurnedToTheEyeAndNoOther) {
  const MeshData box = frontend::BuildPrimitive(Shape::Box);
  glm::mat4 turned = glm::translate(glm::mat4(1.0f), Vec3(2, 1, 5));
  turned = glm::rotate(turned, 0.7f, glm::normalize(Vec3(1, 2, 0.5f)));
  turned = glm::scale(turned, Vec3(3.0f, 0.2f, 1.5f));
  auto key = [](const frontend::DrawVertex& v) {
    return std::array<int, 3>{int(std::lround(v.position[0] * 1000)), int(std::lround(v.position[1] * 1000)),
                              int(std::lround(v.position[2] * 1000))};
  };
  struct Case {
    Vec3 eye;
    bool inside;  // of the box: every face turns away
  };
  for (Case c : {Case{{2, 1, -20}, false}, Case{{30, 25, -20}, false}, Case{{2, 40, 5}, false},
                 Case{{-9, -3, 14}, false}, Case{{2.1f, 1.0f, 5.05f}, true}}) {
    SCOPED_TRACE(testing::Message() << "eye " << c.eye.x << " " << c.eye.y << " " << c.eye.z);
    frontend::Batch whole, facing;
    frontend::AppendPrimitive(box, Shape::Box, turned, platform::Color(1), whole);
    frontend::AppendBoxFacing(box, turned, platform::Color(1), c.eye, facing);
    // The whole box's triangles that face the eye, by their corners.
    std::set<std::array<std::array<int, 3>, 3>> expected, got;
    for (size_t i = 0; i < whole.opaque.size(); i += 3) {
      const auto &a = whole.vertices[whole.opaque[i]], &b = whole.vertices[whole.opaque[i + 1]],
                 &d = whole.vertices[whole.opaque[i + 2]];
      Vec3 pa(a.position[0], a.position[1], a.position[2]), pb(b.position[0], b.position[1], b.position[2]),
          pd(d.position[0], d.position[1], d.position[2]);
      if (glm::dot(glm::cross(pb - pa, pd - pa), c.eye - pa) > 1e-6f)
        expected.insert({key(a), key(b), key(d)});
    }
    for (size_t i = 0; i < facing.opaque.size(); i += 3)
      got.insert({key(facing.vertices[facing.opaque[i]]), key(facing.vertices[facing.opaque[i + 1]]),
                  key(facing.vertices[facing.opaque[i + 2]])});
    EXPECT_EQ(got, expected);
    EXPECT_EQ(facing.opaque.size(), got.size() * 3) << "a triangle twice";
    EXPECT_EQ(got.empty(), c.inside);
    EXPECT_LE(got.size(), 6u) << "more than three faces";
    EXPECT_LE(facing.vertices.size(), 12u);
  }
  frontend::Batch mirrored;
  frontend::AppendBoxFacing(box, glm::scale(turned, Vec3(-1, 1, 1)), platform::Color(1), Vec3(2, 1, -20),
                            mirrored);
  EXPECT_EQ(mirrored.opaque.size(), 36u);
}

// Far and small shapes get few segments, near and large ones many; the same sphere never gets finer as it
// goes away.
TEST(SceneBatcher, GivesFarAndSmallShapesFewerVertices) {
  size_t previous = SIZE_MAX;
  for (float depth : {2.0f, 6.0f, 15.0f, 40.0f, 100.0f}) {
    SCOPED_TRACE(depth);
    Scene s;
    s.Add("Ball", Shape::Sphere, {0, 0, depth}, Vec3(1.0f));
    size_t vertices = s.Collect().moving.vertices.size();
    EXPECT_LE(vertices, previous);
    previous = vertices;
  }
  Scene s;
  s.Add("Near", Shape::Sphere, {0, 0, 2}, Vec3(1.0f));
  size_t near = s.Collect().moving.vertices.size();
  Scene t;
  t.Add("Far", Shape::Sphere, {0, 0, 100}, Vec3(1.0f));
  EXPECT_GT(near, 4 * t.Collect().moving.vertices.size());
}

// Static scenery: baked into cells once; a cell is rebaked only when its own members change (one hidden,
// shown again, or moved while hidden), never because another cell changed; a renderer whose flag is cleared
// draws as a moving one.
TEST(SceneBatcher, BakesStaticCellsOnceAndRebakesOnlyTheCellThatChanged) {
  Scene s;
  platform::Node& scenery = s.world.CreateNode("Scenery");
  auto place = [&](const char* name, Vec3 at) -> platform::Node& {
    platform::Node& n = s.world.CreateNode(name, &scenery);
    n.SetLocalPosition(at);
    n.AddComponent<platform::MeshRenderer>(Shape::Sphere, platform::Color(0.5f, 0.5f, 0.5f, 1));
    return n;
  };
  place("NearA", {1, 0, 20});
  platform::Node& nearB = place("NearB", {3, 0, 20});
  place("Far", {2, 0, 20 + 2 * frontend::kCellSize});  // another cell
  platform::MarkStatic(scenery);

  const frontend::DrawList& list = s.Collect();
  EXPECT_TRUE(list.moving.vertices.empty());
  ASSERT_EQ(list.cells.size(), 2u);
  EXPECT_EQ(list.primitives, 3u);
  EXPECT_LT(list.cells[0].distance, list.cells[1].distance) << "cells are drawn near to far";
  auto generations = [&] {
    std::vector<uint64_t> g;
    for (const auto& c : s.batcher.cells()) g.push_back(c.generation);
    return g;
  };
  auto vertices = [&](size_t i) {
    const auto& d = s.list.cells[i];
    return s.batcher.cells()[size_t(d.cell)].bands[size_t(d.band)].vertices.size();
  };
  const std::vector<uint64_t> first = generations();
  const size_t nearVertices = vertices(0);

  s.Collect();  // nothing changed: nothing rebaked
  EXPECT_EQ(generations(), first);

  nearB.SetActive(false);
  s.Collect();
  std::vector<uint64_t> hidden = generations();
  int nearCell = s.list.cells[0].cell, farCell = s.list.cells[1].cell;
  EXPECT_NE(hidden[size_t(nearCell)], first[size_t(nearCell)]);
  EXPECT_EQ(hidden[size_t(farCell)], first[size_t(farCell)]);
  EXPECT_EQ(s.list.primitives, 2u);
  EXPECT_EQ(vertices(0), nearVertices / 2);

  nearB.SetLocalPosition({3, 2, 20});  // moved while hidden: shown again at its new place
  nearB.SetActive(true);
  s.Collect();
  EXPECT_EQ(s.list.primitives, 3u);
  EXPECT_EQ(vertices(0), nearVertices);
  const auto& cell = s.batcher.cells()[size_t(s.list.cells[0].cell)];
  float top = -1e9f;
  for (const auto& v : cell.bands[size_t(s.list.cells[0].band)].vertices) top = std::max(top, v.position[1]);
  EXPECT_NEAR(top, 2.5f, 1e-3f);

  nearB.GetComponent<platform::MeshRenderer>()->SetStatic(false);
  s.Collect();
  EXPECT_EQ(s.list.primitives, 3u);
  EXPECT_FALSE(s.list.moving.vertices.empty());
}

// A cell is drawn at the band its nearest round member needs: seen from further away, a coarser band, but
// never coarser than the pixels per unit at its nearest point allow.
TEST(SceneBatcher, DrawsACellAtTheBandItsNearestPointNeeds) {
  int previous = 0;
  for (float depth : {1.0f, 5.0f, 12.0f, 30.0f, 80.0f, 200.0f}) {
    SCOPED_TRACE(depth);
    Scene s;
    s.Add("Dome", Shape::Sphere, {0, 0, depth + 1.0f}, Vec3(2.0f)).SetStatic(true);
    s.Collect();
    ASSERT_EQ(s.list.cells.size(), 1u);
    int band = s.list.cells[0].band;
    EXPECT_GE(band, previous);
    previous = band;
    float needed = s.view.pixelsPerUnit / std::max(depth, s.view.nearClip);
    if (band > 0) {
      EXPECT_GE(frontend::kBandPixelsPerUnit[band], needed);
    }
  }
  EXPECT_GT(previous, 2);
}

TEST(Text, MeasuresWithTheRealFont) {
  frontend::GlyphAtlas atlas;
  std::string error;
  const std::string dir = frontend::FindFontDir();
  ASSERT_TRUE(atlas.Load(dir + "/DejaVuSans.ttf", dir + "/DejaVuSans-Bold.ttf", error)) << error;
  using frontend::FontStyle;
  auto width = [&](FontStyle s, float px, const char* text) { return atlas.Measure(s, px, text).width; };
  EXPECT_GT(width(FontStyle::Regular, 20, "WWW"), 2.0f * width(FontStyle::Regular, 20, "iii"));
  EXPECT_NEAR(width(FontStyle::Regular, 40, "$1.5k"), 2.0f * width(FontStyle::Regular, 20, "$1.5k"), 3.0f);
  EXPECT_GT(width(FontStyle::Bold, 20, "Loading"), width(FontStyle::Regular, 20, "Loading"));
  EXPECT_EQ(width(FontStyle::Regular, 20, ""), 0.0f);

  frontend::TextMetrics two = atlas.Measure(FontStyle::Regular, 20, "ab\nabcd");
  frontend::LineMetrics line = atlas.Line(FontStyle::Regular, 20);
  EXPECT_EQ(two.lines, 2);
  EXPECT_FLOAT_EQ(two.height, 2.0f * line.lineHeight);
  EXPECT_FLOAT_EQ(two.width, width(FontStyle::Regular, 20, "abcd"));

  // UTF-8: a two-byte character is one glyph; a cut-off sequence is one replacement, not a crash.
  EXPECT_NEAR(width(FontStyle::Regular, 20, "\xC3\xA9"), width(FontStyle::Regular, 20, "e"), 2.0f);
  size_t i = 0;
  EXPECT_EQ(frontend::NextCodepoint("\xE2\x82", i), U'\uFFFD');
  EXPECT_EQ(i, 2u);
}

// A price plate partly past an edge slides in to the margin; one wholly off screen, behind the eye or
// wider than the screen stays where its object is. Local units are pixels here (a plate 100 x 50 at
// `at`, y down, on a 540 x 960 screen seen straight on).
TEST(Interface, KeepsAWorldPanelThatPartlyShowsInsideTheScreen) {
  struct Case {
    const char* why;
    glm::vec2 at;  // the plate's top-left corner, pixels from the screen's top-left
    float w;       // the plate's width, pixels
    float depth;   // clip w; <= 0 is behind the eye
    bool moves;
    glm::vec2 expectAt;
  };
  const Case cases[] = {
      {"inside", {200, 400}, 100, 1, false, {200, 400}},
      {"cut at the right edge", {480, 400}, 100, 1, true, {434, 400}},
      {"cut at the left and top edges", {-30, -20}, 100, 1, true, {6, 6}},
      {"cut, seen from further away", {480, 400}, 100, 3, true, {434, 400}},
      {"wholly past the right edge", {560, 400}, 100, 1, false, {560, 400}},
      {"behind the eye", {480, 400}, 100, -1, false, {480, 400}},
      {"wider than the screen", {-20, 400}, 600, 1, false, {-20, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Pixels (y down) to clip space, scaled by the depth as a perspective projection would.
    frontend::LocalToClip m(0.0f);
    m[0] = glm::vec4(2.0f / 540.0f, 0, 0, 0) * c.depth;
    m[1] = glm::vec4(0, -2.0f / 960.0f, 0, 0) * c.depth;
    m[2] = glm::vec4(-1.0f, 1.0f, 0.5f, 1.0f) * c.depth;
    const frontend::Rect plate{c.at.x, c.at.y, c.w, 50};
    EXPECT_EQ(frontend::KeepInsideScreen(m, plate, 540, 960, 6.0f), c.moves);
    if (c.depth <= 0) continue;
    glm::vec4 corner = m * glm::vec3(c.at, 1.0f);
    glm::vec2 px((corner.x / corner.w + 1.0f) * 270.0f, (1.0f - corner.y / corner.w) * 480.0f);
    EXPECT_NEAR(px.x, c.expectAt.x, 0.01f);
    EXPECT_NEAR(px.y, c.expectAt.y, 0.01f);
  }
}

// The colour filter takes out exactly the channels its keywords leave out, by its strength; other passes
// and a cleared filter leave the image alone.
TEST(ScreenFilterDraw, TakesOutTheChannelsWhoseKeywordIsMissing) {
  struct Case {
    const char* why;
    std::string effect;
    float strength;
    std::vector<std::string> keywords;
    platform::Color expect;
  };
  const Case cases[] = {
      {"every channel kept",
       "ChromaScreen",
       1.0f,
       {"ENABLE_RED_CHANNEL", "ENABLE_GREEN_CHANNEL", "ENABLE_BLUE_CHANNEL"},
       {1, 1, 1, 1}},
      {"green dropped", "ChromaScreen", 1.0f, {"ENABLE_BLUE_CHANNEL", "ENABLE_RED_CHANNEL"}, {1, 0, 1, 1}},
      {"no keyword: black", "ChromaScreen", 1.0f, {}, {0, 0, 0, 1}},
      {"half strength", "ChromaScreen", 0.5f, {"ENABLE_RED_CHANNEL"}, {1, 0.5f, 0.5f, 1}},
      {"strength past one is one", "ChromaScreen", 3.0f, {"ENABLE_RED_CHANNEL"}, {1, 0, 0, 1}},
      {"another pass", "Blur", 1.0f, {}, {1, 1, 1, 1}},
      {"none", "", 0.0f, {}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    platform::World world;
    platform::World::Scope scope(world);
    auto& filter = world.Get<platform::ScreenFilter>();
    if (c.effect.empty())
      filter.Clear();
    else
      filter.Set(c.effect, c.strength, c.keywords);
    const platform::Color f = frontend::ChannelFactors(filter);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(f[k], c.expect[k], 1e-6f) << "channel " << k;
  }
}

}  // namespace
#endif

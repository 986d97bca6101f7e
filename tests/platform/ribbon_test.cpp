#include "platform/ribbon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform;

namespace {

// A winding road of about 800 units: bends left and right every 40.
std::vector<Vec3> Winding() {
  std::vector<Vec3> points;
  for (int i = 0; i <= 30; ++i) points.push_back({20.0f * std::sin(i * 0.7f), 0.0f, 20.0f * i});
  return points;
}

// Whether a vertical line through (x, z) crosses a face of `chunk` lying at `height` (within 1e-3).
bool Covered(const RibbonChunk& chunk, float x, float z, float height) {
  for (size_t i = 0; i + 2 < chunk.indices.size(); i += 3) {
    Vec3 a = chunk.vertices[chunk.indices[i]].position, b = chunk.vertices[chunk.indices[i + 1]].position,
         c = chunk.vertices[chunk.indices[i + 2]].position;
    if (std::abs(a.y - height) > 1e-3f || std::abs(b.y - height) > 1e-3f || std::abs(c.y - height) > 1e-3f)
      continue;
    auto side = [&](Vec3 p, Vec3 q) { return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x); };
    float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    const float e = 1e-4f;  // a point on an edge shared by two faces belongs to both
    if ((s1 >= -e && s2 >= -e && s3 >= -e) || (s1 <= e && s2 <= e && s3 <= e)) return true;
  }
  return false;
}

const RibbonChunk& ChunkAt(const RibbonMesh& mesh, float d) {
  for (const RibbonChunk& c : mesh.chunks)
    if (d <= c.endDistance) return c;
  return mesh.chunks.back();
}

struct Ribbons : ::testing::Test {
  World world;
  SplineRoute& route = world.CreateNode("route").AddComponent<SplineRoute>();
  void SetUp() override { ASSERT_TRUE(route.SetPoints(Winding())); }
};

TEST_F(Ribbons, ARoadCoversTheRouteWithoutHolesInChunksWhoseBoundsHoldIt) {
  RibbonStyle style = RibbonStyle::Road(6.0f);
  RibbonMesh mesh = BuildRibbon(route, style);
  const float length = route.length();
  ASSERT_GE(mesh.chunks.size(), static_cast<size_t>(length / style.chunkLength));

  float covered = 0.0f;
  for (const RibbonChunk& chunk : mesh.chunks) {
    EXPECT_EQ(chunk.startDistance, covered);
    EXPECT_LE(chunk.endDistance - chunk.startDistance, style.chunkLength + 1e-3f);
    covered = chunk.endDistance;
    for (size_t i = 0; i + 2 < chunk.indices.size(); i += 3) {
      ASSERT_LT(chunk.indices[i + 2], chunk.vertices.size());
      const RibbonVertex &a = chunk.vertices[chunk.indices[i]], &b = chunk.vertices[chunk.indices[i + 1]],
                         &c = chunk.vertices[chunk.indices[i + 2]];
      // A road is all top faces: each one seen from above, wound to face its normal.
      Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      EXPECT_GT(face.y, 0.0f);
      EXPECT_GT(a.normal.y, 0.99f);
    }
    for (const RibbonVertex& v : chunk.vertices) EXPECT_LT(route.DistanceFrom(v.position), 3.0f + 0.05f);
  }
  EXPECT_EQ(covered, length);

  // Every metre, across the whole width: asphalt under it, in the chunk whose bounds hold the point (a
  // renderer that culls by those bounds never drops a visible piece). The edge lines lie on top.
  for (float d = 0.0f; d <= length; d += 1.0f) {
    RoutePoint p = route.Evaluate(d);
    const RibbonChunk& chunk = ChunkAt(mesh, d);
    for (float across : {-2.95f, -2.8f, -1.0f, 0.0f, 1.0f, 2.8f, 2.95f}) {
      Vec3 at = p.position + p.right() * across + Vec3(0, 0.02f, 0);
      EXPECT_TRUE(chunk.bounds.Contains(at)) << "at " << d << " across " << across;
      EXPECT_TRUE(Covered(chunk, at.x, at.z, 0.02f)) << "hole at " << d << " across " << across;
    }
    EXPECT_TRUE(Covered(chunk, (p.position + p.right() * 2.8f).x, (p.position + p.right() * 2.8f).z, 0.03f))
        << "edge line at " << d;
  }
}

TEST_F(Ribbons, ATrackHasSleepersWithGapsAndTwoRailsThatTheRoadHasNot) {
  ASSERT_TRUE(route.SetPoints(std::vector<Vec3>{{0, 0, 0}, {0, 0, 100}}));
  RibbonMesh track = BuildRibbon(route, RibbonStyle::Track(1.5f));
  RibbonMesh road = BuildRibbon(route, RibbonStyle::Road());
  struct Case {
    float x, z, height;
    bool onTrack;
    const char* what;
  };
  const Case cases[] = {
      {0.0f, 40.15f, 0.1f, true, "a sleeper (every 0.8, 0.3 long)"},
      {0.0f, 40.55f, 0.1f, false, "the gap between two sleepers"},
      {1.1f, 40.15f, 0.1f, true, "a sleeper's end"},
      {-0.75f, 57.0f, 0.2f, true, "the left rail"},
      {0.75f, 57.0f, 0.2f, true, "the right rail"},
      {0.0f, 57.0f, 0.2f, false, "between the rails"},
      {1.5f, 57.0f, 0.02f, true, "the ballast"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Covered(ChunkAt(track, c.z), c.x, c.z, c.height), c.onTrack) << c.what;
    if (c.height > 0.05f) {
      EXPECT_FALSE(Covered(ChunkAt(road, c.z), c.x, c.z, c.height)) << c.what << " on a road";
    }
  }
  // Rails have sides facing out of them: a body that rises above the sleepers, not a painted line.
  bool outerSide = false;
  for (const RibbonVertex& v : ChunkAt(track, 57.0f).vertices)
    outerSide |= v.position.x > 0.78f && v.position.x < 0.8f && v.position.y < 0.15f && v.normal.x > 0.99f;
  EXPECT_TRUE(outerSide);
}

TEST_F(Ribbons, TheRendererRebuildsOnlyWhenTheRouteOrTheStyleChanges) {
  auto& renderer = route.node().AddComponent<RibbonRenderer>();
  size_t roadVertices = renderer.mesh().vertexCount();
  const uint32_t built = renderer.meshVersion();
  EXPECT_GT(roadVertices, 0u);
  renderer.mesh();
  renderer.SetStyle(RibbonStyle::Road());  // the same style: nothing to do
  renderer.mesh();
  EXPECT_EQ(renderer.meshVersion(), built);

  renderer.SetStyle(RibbonStyle::Track());  // the chosen bus is a train
  EXPECT_NE(renderer.mesh().vertexCount(), roadVertices);
  EXPECT_EQ(renderer.meshVersion(), built + 1);

  ASSERT_TRUE(route.SetPoints(std::vector<Vec3>{{0, 0, 0}, {0, 0, 50}}));  // the next level's route
  EXPECT_EQ(renderer.mesh().chunks.back().endDistance, route.length());
  EXPECT_EQ(renderer.meshVersion(), built + 2);

  auto& orphan = world.CreateNode("no route").AddComponent<RibbonRenderer>();
  EXPECT_TRUE(orphan.mesh().chunks.empty());
  orphan.route = &route;
  EXPECT_FALSE(orphan.mesh().chunks.empty());
}

// What the frontend draws: the ribbons shown, listed as they are shown, hidden and destroyed.
TEST_F(Ribbons, TheRegistryListsTheRibbonsShown) {
  auto& road = route.node().AddComponent<RibbonRenderer>();
  Node& other = world.CreateNode("track");
  auto& track = other.AddComponent<RibbonRenderer>(RibbonStyle::Track());
  const auto& shown = world.Get<RibbonRegistry>().renderers();
  EXPECT_EQ(shown, (std::vector<RibbonRenderer*>{&road, &track}));
  road.SetEnabled(false);
  EXPECT_EQ(shown, std::vector<RibbonRenderer*>{&track});
  other.SetActive(false);
  EXPECT_TRUE(shown.empty());
  road.SetEnabled(true);
  other.SetActive(true);
  EXPECT_EQ(shown, (std::vector<RibbonRenderer*>{&road, &track}));
  world.Destroy(route.node());
  EXPECT_EQ(shown, std::vector<RibbonRenderer*>{&track});
}

}  // namespace

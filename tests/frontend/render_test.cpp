// What the renderer draws, checked without a GPU: the unit meshes every shape is drawn with, the draw
// list gathered from the world, and text measurement.
#include <gtest/gtest.h>

#ifdef PARKLINE_WINDOW_PATH
#include <glm/gtc/matrix_transform.hpp>

#include "frontend/font.h"
#include "frontend/primitives.h"
#include "frontend/renderer3d.h"
#include "platform/mesh.h"

namespace {

using frontend::Detail;
using frontend::MeshData;
using platform::Shape;
using platform::Vec3;

// Every shape fills the box its node's scale gives (the contract content builders size parts by), and
// every triangle faces outward (the renderer culls back faces, so a wrong winding makes a part vanish).
TEST(Primitives, FillTheirScaledUnitBoxAndFaceOutward) {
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
    for (Detail detail : {Detail::Coarse, Detail::Fine}) {
      SCOPED_TRACE(testing::Message() << "shape " << int(c.shape) << " detail " << int(detail) << " scale "
                                      << c.scale.x << "," << c.scale.y << "," << c.scale.z);
      MeshData m = frontend::BuildPrimitive(c.shape, detail);
      ASSERT_FALSE(m.indices.empty());
      Vec3 lo(1e9f), hi(-1e9f);
      for (const auto& v : m.vertices) {
        Vec3 p = frontend::PlacedVertex(c.shape, v, c.scale);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        EXPECT_NEAR(glm::length(Vec3(v.normal[0], v.normal[1], v.normal[2])), 1.0f, 1e-3f);
      }
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], c.expectMin[k], 1e-4f) << "axis " << k;
        EXPECT_NEAR(hi[k], c.expectMax[k], 1e-4f) << "axis " << k;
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
      // All shapes are convex (the plane is one-sided, facing up): each face points away from the middle.
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 a = frontend::PlacedVertex(c.shape, m.vertices[m.indices[i]], c.scale);
        Vec3 b = frontend::PlacedVertex(c.shape, m.vertices[m.indices[i + 1]], c.scale);
        Vec3 d = frontend::PlacedVertex(c.shape, m.vertices[m.indices[i + 2]], c.scale);
        Vec3 face = glm::cross(b - a, d - a);
        if (glm::length(face) < 1e-6f) continue;  // the straight part of a capsule no taller than wide
        Vec3 outward = c.shape == Shape::Plane ? Vec3(0, 1, 0) : (a + b + d) / 3.0f;
        ASSERT_GT(glm::dot(face, outward), 0.0f) << "triangle " << i / 3 << " faces inward";
      }
    }
  }
}

// The draw list: active nodes only, enabled renderers only, world matrices through the parent chain,
// see-through colours apart, shadows only where asked for and on the ground.
TEST(DrawList, GathersWhatIsVisibleWithWorldTransforms) {
  platform::World world;
  platform::Node& root = world.CreateNode("Root");
  root.SetLocalPosition({10, 0, 0});
  root.SetLocalScale(Vec3(2.0f));
  root.SetLocalEulerAngles({0, 90, 0});
  platform::Node& child = world.CreateNode("Child", &root);
  child.SetLocalPosition({0, 1, 1});
  child.SetLocalScale(Vec3(0.5f));
  auto& childMesh = child.AddComponent<platform::MeshRenderer>(Shape::Sphere, platform::Color(1, 0, 0, 1));
  childMesh.castShadow = true;

  platform::Node& hiddenParent = world.CreateNode("Hidden");
  world.CreateNode("UnderHidden", &hiddenParent)
      .AddComponent<platform::MeshRenderer>(Shape::Box, platform::Color(1));
  hiddenParent.SetActive(false);

  world.CreateNode("Disabled")
      .AddComponent<platform::MeshRenderer>(Shape::Box, platform::Color(1))
      .SetEnabled(false);
  world.CreateNode("Glass").AddComponent<platform::MeshRenderer>(Shape::Box, platform::Color(1, 1, 1, 0.5f));
  auto& big =
      world.CreateNode("BigRoof").AddComponent<platform::MeshRenderer>(Shape::Cone, platform::Color(1));
  big.node().SetLocalScale({6, 2, 6});

  frontend::DrawList list;
  frontend::CollectDrawList(world, 0.0f, list);
  auto bucket = [](Shape s, Detail d) { return int(s) * frontend::kDetailCount + int(d); };

  EXPECT_EQ(list.instanceCount(), 3u);  // the sphere, the glass box, the roof
  ASSERT_EQ(list.opaque[bucket(Shape::Sphere, Detail::Coarse)].size(), 1u);
  const glm::mat4& m = list.opaque[bucket(Shape::Sphere, Detail::Coarse)][0].model;
  EXPECT_NEAR(glm::distance(Vec3(m[3]), child.position()), 0.0f, 1e-4f);  // == (12, 2, 0)
  EXPECT_NEAR(glm::length(Vec3(m[0])), 1.0f, 1e-4f);                      // 0.5 of the parent's 2
  EXPECT_EQ(list.translucent[bucket(Shape::Box, Detail::Coarse)].size(), 1u);
  EXPECT_TRUE(list.opaque[bucket(Shape::Box, Detail::Coarse)].empty());
  EXPECT_EQ(list.opaque[bucket(Shape::Cone, Detail::Fine)].size(), 1u);  // large parts get the fine mesh

  ASSERT_EQ(list.shadows.size(), 1u);
  EXPECT_NEAR(list.shadows[0].x, 12.0f, 1e-4f);
  EXPECT_NEAR(list.shadows[0].z, 0.0f, 1e-4f);
  EXPECT_NEAR(list.shadows[0].y, 0.02f, 1e-4f);  // just above the ground, whatever the caster's height
  EXPECT_GT(list.shadows[0].radius, 0.0f);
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

}  // namespace
#endif

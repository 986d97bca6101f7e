// renderer3d.h — draws the world: every active node with an enabled MeshRenderer, lit by one sun and a
// sky/ground ambient, with soft round shadows on the ground under the renderers that cast one.
//
// Who calls it: the frame loop, once per frame, after the world has stepped. It only reads the world.
//
// How: Collect walks the node tree once (inactive subtrees skipped, world matrices composed on the way)
// into per-shape instance lists; Draw uploads each list into one instance buffer and issues one instanced
// draw per shape and pass (opaque, shadows, translucent). The lists keep their capacity, so a steady scene
// allocates nothing per frame. Collect needs no OpenGL, so it can be measured on its own.
#pragma once

#include <array>
#include <vector>

#include "frontend/gl.h"
#include "frontend/primitives.h"
#include "frontend/ribbon_draw.h"
#include "frontend/view.h"

namespace frontend {

struct LightSettings {
  platform::Vec3 toSun = glm::normalize(platform::Vec3(-0.45f, 1.0f, -0.55f));  // unit, towards the light
  platform::Color sun{0.62f, 0.58f, 0.52f, 1.0f};     // added where a face turns to the sun
  platform::Color sky{0.62f, 0.66f, 0.72f, 1.0f};     // ambient on faces turned up
  platform::Color ground{0.42f, 0.40f, 0.36f, 1.0f};  // ambient on faces turned down
  platform::Color clear{0.56f, 0.80f, 0.93f, 1.0f};   // the sky behind everything; also the fog colour
  float fogStart = 60.0f;                             ///< world units from the eye
  float fogEnd = 220.0f;                              ///< world units from the eye [Limit: > fogStart]
  float groundHeight = 0.0f;                          ///< world y the shadows lie on
  float shadowStrength = 0.45f;                       ///< darkness at a shadow's centre [Limit: 0..1]
};

// One primitive to draw: its world matrix and colour.
struct MeshInstance {
  glm::mat4 model;
  platform::Color color;
};

// One shadow disc: centre on the ground, radius (world units) and darkness.
struct ShadowInstance {
  float x, y, z, radius;
  float alpha;
};

// What one frame draws, by shape and detail (index: shape * kDetailCount + detail); opaque and
// translucent (alpha < 1) apart.
inline constexpr int kBucketCount = kShapeCount * kDetailCount;
struct DrawList {
  std::array<std::vector<MeshInstance>, kBucketCount> opaque;
  std::array<std::vector<MeshInstance>, kBucketCount> translucent;
  std::vector<ShadowInstance> shadows;
  size_t instanceCount() const;
  void Clear();
};

// A part counts as large (fine tessellation) from this horizontal size on, world units.
inline constexpr float kFineDetailSize = 1.8f;

// Gathers every visible primitive of the world into `out` (cleared first).
void CollectDrawList(const platform::World& world, float groundHeight, DrawList& out);

class Renderer3D {
 public:
  Renderer3D() = default;
  ~Renderer3D();
  Renderer3D(const Renderer3D&) = delete;
  Renderer3D& operator=(const Renderer3D&) = delete;

  // Needs a current OpenGL context. Throws std::runtime_error when a shader does not build.
  void Init();

  // Clears the viewport to the sky colour and draws the world seen from `view`.
  void Draw(const platform::World& world, const ViewPose& view, int viewportWidth, int viewportHeight);

  LightSettings& light() { return light_; }
  const DrawList& lastDrawList() const { return list_; }
  int lastDrawCalls() const { return drawCalls_; }

 private:
  struct ShapeMesh {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0, instanceBuffer = 0;
    GLsizei indexCount = 0;
    size_t instanceCapacity = 0;  // instances the buffer can hold without a new allocation
  };
  void DrawInstances(int bucket, const std::vector<MeshInstance>& instances);

  LightSettings light_;
  DrawList list_;
  RibbonDraw ribbons_;
  std::array<ShapeMesh, kBucketCount> meshes_{};
  GLuint meshProgram_ = 0, shadowProgram_ = 0;
  GLuint shadowVao_ = 0, shadowQuad_ = 0, shadowInstances_ = 0;
  size_t shadowCapacity_ = 0;
  GLint uViewProj_ = -1, uCapsule_ = -1, uToSun_ = -1, uSun_ = -1, uSky_ = -1, uGround_ = -1, uEye_ = -1,
        uFogColor_ = -1, uFog_ = -1;
  GLint uShadowViewProj_ = -1, uShadowStrength_ = -1;
  int drawCalls_ = 0;
};

}  // namespace frontend

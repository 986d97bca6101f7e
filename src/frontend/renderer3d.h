// renderer3d.h — draws the world: every active, enabled MeshRenderer and every live particle (a small flat
// note in the moving stream), lit by one sun and a sky/ground ambient, with soft round shadows on the
// ground under the renderers that cast one.
//
// Sections:
//   1. FrameView     what the camera sees: frustum planes, eye, pixels per unit (culling and detail)
//   2. Batches       pre-transformed vertices with opaque and see-through index lists; shadow quads
//   3. SceneBatcher  turns the world into batches, without OpenGL (so it can be tested and measured)
//   4. Renderer3D    uploads the batches and draws them, at the screen's size or scaled (renderer_scale.h)
//
// Who calls it: the frame loop, once per frame, after the world has stepped. It only reads the world.
//
// How: the world's MeshRegistry lists what is drawable, so nothing walks the node tree.
//   - Moving renderers are culled one by one against the view frustum (a bounding sphere), given a level
//     of detail from their size on screen, transformed on the CPU and appended to one stream per frame:
//     one draw call for all of them, whatever their shape. (Under a software renderer each instance of an
//     instanced draw costs microseconds of its own; a plain indexed draw of pre-transformed vertices costs
//     only its vertices.)
//   - Static renderers are binned once into cells of kCellSize x kCellSize on the ground and baked there
//     into one mesh per cell; a cell is culled as a whole by its bounds and drawn with one call. Its level
//     of detail comes in bands of pixels per unit, each band baked when first needed and kept: the band a
//     cell is drawn at is the one its nearest point needs, so no primitive in it is ever coarser than the
//     tolerance allows. A static renderer shown, hidden or destroyed rebakes only its own cell.
//   - Static ground layers (planes: the land, the grass, the walkways) are not baked into their cells but
//     into one ground mesh, every layer of every cell, the highest first, drawn after everything else that
//     is opaque: the grass and the walkways hide the land under them, and what stands on the ground hides
//     the ground, so the depth test spares those pixels the shading (drawn cell by cell, the land under
//     a nearer cell was shaded and then painted over by the grass).
//   - Anything wholly beyond the fog's end is skipped: it would be drawn in the sky's colour.
// Batches keep their capacity, so a steady scene allocates nothing per frame.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "frontend/gl.h"
#include "frontend/primitives.h"
#include "frontend/ribbon_draw.h"
#include "frontend/view.h"
#include "platform/mesh.h"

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

// ---------------------------------------------------------------------------------------------------------
// 1. FrameView
// ---------------------------------------------------------------------------------------------------------

struct FrameView {
  glm::mat4 viewProj{1.0f};
  std::array<glm::vec4, 6>
      planes{};  // left, right, bottom, top, near, far; inside where dot(xyz, p) + w >= 0
  platform::Vec3 eye{0.0f};
  float pixelsPerUnit = 1.0f;  ///< pixels one world unit spans at one unit from the eye
  float nearClip = 0.3f;       ///< world units
  float maxDistance = 1e30f;   ///< world units; nothing further away shows (the fog's end)
};

FrameView MakeFrameView(const ViewPose& view, int viewportWidth, int viewportHeight,
                        float maxDistance = 1e30f);

// The farthest any point of the view can be from `eye`, given that nothing lies below `lowestY`: where
// the view's corner rays meet that height, or its far plane where they do not (a bound: the farthest point
// of what the frustum keeps above that height is one of those).
float FarthestVisible(const glm::mat4& viewProj, platform::Vec3 eye, float lowestY);

// Whether any part of the sphere or the box (centre, half extents) may show.
bool SphereVisible(const FrameView& view, platform::Vec3 centre, float radius);
bool BoxVisible(const FrameView& view, platform::Vec3 centre, platform::Vec3 halfExtents);

// ---------------------------------------------------------------------------------------------------------
// 2. Batches
// ---------------------------------------------------------------------------------------------------------

struct DrawVertex {
  float position[3];  // world units
  float normal[3];    // world space, not normalised (the fragment shader does it)
  uint8_t color[4];   // RGBA
};

struct ShadowVertex {
  float position[3];  // on the ground, world units
  float corner[2];    // -1..1 across the disc
  float alpha;        // darkness scale of this disc [0, 1]
};

// Vertices shared by two index lists: opaque triangles, and see-through ones (colour alpha < 1) that are
// drawn after the shadows without writing depth.
struct Batch {
  std::vector<DrawVertex> vertices;
  std::vector<uint32_t> opaque;
  std::vector<uint32_t> translucent;
  void Clear();
};

struct ShadowBatch {
  std::vector<ShadowVertex> vertices;
  std::vector<uint32_t> indices;
  void Clear();
};

// Appends one primitive at `model` (its world matrix), built from `mesh` (the shape at some level).
void AppendPrimitive(const MeshData& mesh, platform::Shape shape, const glm::mat4& model,
                     platform::Color color, Batch& out);
// Appends the faces of a box (`box`: the Box mesh) that turn towards `eye`, three at most: the others
// would be culled anyway, after costing their vertices and their triangles' set-up, and boxes are most of
// a crowd's triangles. For what moves only: a static cell is baked for every viewpoint.
void AppendBoxFacing(const MeshData& box, const glm::mat4& model, platform::Color color, platform::Vec3 eye,
                     Batch& out);

// ---------------------------------------------------------------------------------------------------------
// 3. SceneBatcher
// ---------------------------------------------------------------------------------------------------------

inline constexpr float kCellSize = 16.0f;  ///< world units: the side of a static cell on the ground
inline constexpr int kStaticBands = 8;     ///< detail bands of a static cell
// Pixels per unit a band is baked for: band b serves a cell whose nearest point is seen at no more than
// kBandPixelsPerUnit[b] pixels per world unit. The first band also takes anything closer.
inline constexpr float kBandPixelsPerUnit[kStaticBands] = {512, 256, 128, 64, 32, 16, 8, 4};

struct StaticCell {
  struct Member {
    uint64_t id;  // the renderer's creation index
    platform::Shape shape;
    bool castShadow;
    platform::Color color;
    glm::mat4 model;
    bool operator==(const Member&) const = default;
  };
  std::vector<Member> members;                      // by id
  platform::Vec3 boundsMin{0.0f}, boundsMax{0.0f};  // every member and its shadow (culling)
  platform::Vec3 roundMin{0.0f}, roundMax{0.0f};    // round members only (detail)
  bool anyRound = false;
  std::array<Batch, kStaticBands> bands;  // baked on first use
  std::array<bool, kStaticBands> baked{};
  ShadowBatch shadows;
  uint64_t generation = 0;  // changes whenever the members do
};

// One static cell drawn this frame, at one of its bands.
struct CellDraw {
  int cell;
  int band;
  float distance;  // from the eye to the cell's bounds, world units
};

// What one frame draws.
struct DrawList {
  Batch moving;               // every moving primitive on screen
  ShadowBatch movingShadows;  // their shadows on screen
  std::vector<CellDraw> cells;
  size_t primitives = 0;  // drawn: moving ones on screen, plus every member of a cell on screen
  size_t culled = 0;      // moving primitives and static cells' members left out
  size_t instanceCount() const { return primitives; }
  void Clear();
};

class SceneBatcher {
 public:
  SceneBatcher();  // builds every shape at every level

  // Gathers what `view` sees of `world` into `out` (cleared first); bakes static cells as needed.
  void Collect(const platform::World& world, const FrameView& view, float groundHeight, DrawList& out);

  const std::vector<StaticCell>& cells() const { return cells_; }
  // Every static ground layer (plane), the highest first; its generation changes with the static scene.
  const Batch& ground() const { return ground_; }
  uint64_t groundGeneration() const { return groundGeneration_; }
  const MeshData& mesh(platform::Shape shape, int level) const;
  // The band a cell is drawn at from `view` (see kBandPixelsPerUnit).
  static int BandFor(const StaticCell& cell, const FrameView& view);
  // The level a round primitive of `model` gets at `pixelsPerUnit` pixels per world unit.
  static int LevelFor(platform::Shape shape, const glm::mat4& model, float pixelsPerUnit);

 private:
  void Rebin(const platform::MeshRegistry& registry, float groundHeight);
  void Reset(StaticCell& cell, float groundHeight);  // after its members changed
  void Bake(StaticCell& cell, int band);
  void BakeGround();
  // The live particles of every running emitter, as small flat notes in the moving stream.
  void AppendParticles(const platform::World& world, const FrameView& view, DrawList& out);

  std::array<std::array<MeshData, kDetailLevels>, kShapeCount> meshes_;
  std::vector<StaticCell> cells_;
  std::unordered_map<int64_t, int> cellIndex_;  // grid key -> index in cells_
  uint64_t seenStaticVersion_ = ~uint64_t(0);
  const platform::MeshRegistry* seenRegistry_ = nullptr;
  float seenGroundHeight_ = 0.0f;
  uint64_t nextGeneration_ = 1;
  Batch ground_;
  uint64_t groundGeneration_ = 0;
};

// ---------------------------------------------------------------------------------------------------------
// 4. Renderer3D
// ---------------------------------------------------------------------------------------------------------

class Renderer3D {
 public:
  Renderer3D() = default;
  ~Renderer3D();
  Renderer3D(const Renderer3D&) = delete;
  Renderer3D& operator=(const Renderer3D&) = delete;

  // Needs a current OpenGL context. Throws std::runtime_error when a shader does not build.
  void Init();

  // Clears the viewport to the sky colour and draws the world seen from `view`. Below a render scale of
  // 1 the scene is drawn into a framebuffer of that share of the width and height, then stretched over
  // the viewport with its depth, so what is drawn next (the interface, panels hidden behind the scene's
  // objects) is drawn at the full size and depth-tested as before. Throws std::runtime_error when the
  // driver refuses that framebuffer.
  void Draw(const platform::World& world, const ViewPose& view, int viewportWidth, int viewportHeight);

  // 0.25..1 (clamped); 1 draws straight to the screen.
  void SetRenderScale(float scale);
  float renderScale() const { return renderScale_; }
  // The size the scene was last drawn at, pixels.
  int sceneWidth() const { return sceneW_; }
  int sceneHeight() const { return sceneH_; }

  LightSettings& light() { return light_; }
  const DrawList& lastDrawList() const { return list_; }
  int lastDrawCalls() const { return drawCalls_; }
  bool lastFogged() const { return fogged_; }  // whether the last frame saw as far as the fog

 private:
  struct GpuMesh {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    size_t vertexBytes = 0, indexBytes = 0;  // what the buffers can hold without a new allocation
    GLsizei opaqueCount = 0, translucentCount = 0;
    uint64_t generation = 0;  // of the cell it was uploaded from
  };
  void MakeMesh(GpuMesh& m, bool shadow);
  void Upload(GpuMesh& m, const Batch& batch, GLenum usage);
  void Upload(GpuMesh& m, const ShadowBatch& batch, GLenum usage);
  void DrawRange(const GpuMesh& m, bool translucent);
  void FreeMesh(GpuMesh& m);
  void DrawScene(const platform::World& world, const ViewPose& view, int width, int height);
  void BindSceneTarget(int width, int height);  // (re)made at that size when it differs
  void FreeSceneTarget();
  void Stretch(int width, int height);  // the scene target over the bound framebuffer

  LightSettings light_;
  SceneBatcher batcher_;
  DrawList list_;
  RibbonDraw ribbons_;  // roads and tracks along the routes
  GpuMesh moving_, movingShadows_, ground_;
  std::vector<std::array<GpuMesh, kStaticBands>> cellMeshes_;
  std::vector<GpuMesh> cellShadows_;
  struct MeshProgram {
    GLuint program = 0;
    GLint viewProj = -1, toSun = -1, sun = -1, sky = -1, ground = -1, eye = -1, fogColor = -1, fog = -1;
  };
  MeshProgram meshPrograms_[2];  // without and with the fog
  bool fogged_ = true;
  GLuint shadowProgram_ = 0;
  GLint uShadowViewProj_ = -1, uShadowStrength_ = -1;
  int drawCalls_ = 0;

  // The scaled scene: a colour and a depth texture, and the program that stretches both over the screen.
  float renderScale_ = 1.0f;
  int sceneW_ = 0, sceneH_ = 0;
  GLint screenFramebuffer_ = 0;  // what was bound at Init: the window's own
  GLuint sceneFramebuffer_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int targetW_ = 0, targetH_ = 0;
  GLuint stretchProgram_ = 0, stretchVao_ = 0;
};

}  // namespace frontend

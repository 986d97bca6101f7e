// ribbon.h — the look of a route: a road or a rail track laid along it, as geometry cut into chunks.
//
// Sections:
//   1. RibbonStrip, RibbonStyle  the cross-section: strips across the route (asphalt, markings, ballast,
//                                sleepers, rails), each flat or with sides, continuous or in pieces
//   2. RibbonMesh                vertices and triangles in chunks of bounded length, each with its bounds
//   3. BuildRibbon               the geometry of a style along a route
//   4. RibbonRenderer            on the route's node: the style, and the mesh, rebuilt when either changes;
//                                RibbonRegistry, the per-world list of those shown (what the frontend draws)
//
// Who calls it: the level loader sets the style (a road, or a track when the chosen bus is a train) and
// changes it on a bus change; the frontend draws the chunks whose bounds are on screen, so a long route
// costs what is in view, not its whole length.
//
// Geometry is in the route node's local space (draw it with that node's transform), flat colours per
// vertex. Triangles wind as the frontend's primitives do: cross(b - a, c - a) points along the vertices'
// normal. A strip lies level across the route (the world's up is kept; routes do not bank). Cross-sections
// are placed where the route turns by maxTurn degrees or has run maxStep, so straights cost little.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/spline.h"

namespace platform {

// ---------------------------------------------------------------------------------------------------------
// 1. RibbonStrip, RibbonStyle
// ---------------------------------------------------------------------------------------------------------

// One band of the cross-section. Offsets are across the route, to the right of the direction of travel.
struct RibbonStrip {
  float left = -1.0f;      ///< offset of the left edge, local units (negative: left of the centre line)
  float right = 1.0f;      ///< offset of the right edge, local units [Limit: > left]
  float height = 0.0f;     ///< top face above the route's curve, local units
  float thickness = 0.0f;  ///< > 0: sides (and end caps) reach this far below the top [Limit: >= 0]
  float dash = 0.0f;       ///< > 0: laid in pieces this long (centre line, sleepers) [Limit: >= 0]
  float gap = 0.0f;        ///< between two pieces, local units [Limit: >= 0]
  Color color{1.0f, 1.0f, 1.0f, 1.0f};

  bool operator==(const RibbonStrip&) const = default;
};

struct RibbonStyle {
  std::vector<RibbonStrip> strips;  ///< drawn in this order
  float chunkLength = 40.0f;        ///< longest stretch of route in one chunk, local units [Limit: > 0]
  float maxStep = 4.0f;             ///< longest run between two cross-sections, local units [Limit: > 0]
  float maxTurn = 4.0f;             ///< degrees the route may turn between two cross-sections [Limit: > 0]

  // Asphalt `width` wide with white edge lines and a dashed centre line.
  static RibbonStyle Road(float width = 6.0f);
  // A rail track: ballast, sleepers every 0.8 units and two rails with sides, `gauge` apart.
  static RibbonStyle Track(float gauge = 1.5f);

  bool operator==(const RibbonStyle&) const = default;
};

// ---------------------------------------------------------------------------------------------------------
// 2. RibbonMesh
// ---------------------------------------------------------------------------------------------------------

struct RibbonVertex {
  Vec3 position{0.0f};  ///< route node's local space
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Color color{1.0f};
};

struct RibbonChunk {
  std::vector<RibbonVertex> vertices;
  std::vector<uint32_t> indices;  ///< triangles, three per face
  Bounds bounds;                  ///< around every vertex, route node's local space
  float startDistance = 0.0f;     ///< the stretch of route it covers
  float endDistance = 0.0f;
};

struct RibbonMesh {
  std::vector<RibbonChunk> chunks;  ///< in order along the route
  size_t vertexCount() const;
  size_t triangleCount() const;
};

// ---------------------------------------------------------------------------------------------------------
// 3. BuildRibbon
// ---------------------------------------------------------------------------------------------------------

// Empty for a route without points. Invalid style values are taken at their nearest limit (a strip whose
// right edge is not right of its left is skipped).
RibbonMesh BuildRibbon(const SplineRoute& route, const RibbonStyle& style);

// ---------------------------------------------------------------------------------------------------------
// 4. RibbonRenderer
// ---------------------------------------------------------------------------------------------------------

class RibbonRegistry;

// The route's renderer. Draws the SplineRoute of its own node unless `route` names another.
class RibbonRenderer : public Component {
 public:
  RibbonRenderer() = default;
  explicit RibbonRenderer(RibbonStyle s) : style_(std::move(s)) {}
  ~RibbonRenderer() override;

  void OnEnable() override;  ///< listed with the world's RibbonRegistry while active and enabled
  void OnDisable() override;

  Ref<SplineRoute> route;  ///< none: the route on this node

  const RibbonStyle& style() const { return style_; }
  void SetStyle(RibbonStyle style);

  // The geometry for the route as it is now: rebuilt here when the route's points or the style changed
  // since the last call (a level load, a bus change), never per frame otherwise.
  const RibbonMesh& mesh();
  // Changes whenever mesh() rebuilt: the frontend uploads the chunks again.
  uint32_t meshVersion() const { return meshVersion_; }

 private:
  SplineRoute* Route() const;
  RibbonStyle style_ = RibbonStyle::Road();
  RibbonMesh mesh_;
  Ref<SplineRoute> builtRoute_;
  uint32_t builtRouteVersion_ = 0;
  bool styleChanged_ = true;
  uint32_t meshVersion_ = 0;
  friend class RibbonRegistry;
  RibbonRegistry* registry_ = nullptr;  // set while listed
};

// The ribbons that are active in the hierarchy and enabled, in the order they were shown: the frontend
// draws these without looking through the world's components.
class RibbonRegistry {
 public:
  explicit RibbonRegistry(World&) {}
  ~RibbonRegistry();
  RibbonRegistry(const RibbonRegistry&) = delete;
  RibbonRegistry& operator=(const RibbonRegistry&) = delete;

  const std::vector<RibbonRenderer*>& renderers() const { return renderers_; }

 private:
  friend class RibbonRenderer;
  std::vector<RibbonRenderer*> renderers_;
};

}  // namespace platform

/*
 * Turns the world's mesh renderers and particles into triangles on the CPU and draws them with
 * OpenGL. SceneBatcher::Collect culls against a FrameView and fills a DrawList: static shapes are
 * grouped into cells whose geometry is baked per detail band and kept, while moving shapes and
 * particles are placed anew each frame. Renderer3D::DrawScene uploads what changed, judged by
 * generation numbers, then draws opaque geometry, shadow discs and translucent geometry in that
 * order. At a reduced render scale Draw sends this pass to an offscreen target and stretches its
 * colour and depth over the screen. Init has to run before Draw.
 */
#include "frontend/renderer3d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/mesh.h"
#include "platform/particles.h"

namespace frontend {

using namespace gl;
using platform::Shape;
using platform::Vec3;

namespace {

// There is no model matrix because AppendPrimitive has already placed the vertices in the world.
// The normals arrive with arbitrary length (they come from a cofactor matrix), so the shader has
// to normalise them. A normal pointing straight up takes uSky, straight down uGround, and a level
// one half of each.
const char* kMeshVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform vec3 uSky;
uniform vec3 uGround;
out vec3 vWorld;
out vec4 vColor;
void main() {
  // Lit per vertex: one sun and a sky/ground ambient vary slowly over a face, and the software renderer's
  // cost per pixel and per interpolated value is what a crowd spends its time on.
  vec3 n = normalize(aNormal);
  float sun = max(dot(n, uToSun), 0.0);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vColor = vec4(aColor.rgb * (ambient + uSun * sun), aColor.a);
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The fog share is squared, so it sets in gently: halfway between start and end only 0.25 of the
// fog colour is mixed in. At the end the surface has exactly the fog colour.
const char* kMeshFragment = R"(
precision highp float;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  float f = clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(vColor.rgb, uFogColor, f * f), vColor.a);
}
)";

// The same without the fog, for frames that see nothing as far as its start (FarthestVisible): the fog
// is most of what each pixel costs a software renderer.
const char* kMeshFragmentNoFog = R"(
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

// The corners run from -1 to 1 on both axes, so the interpolated length of vLocal is the distance
// from the disc's centre as a share of its radius.
const char* kShadowVertex = R"(
in vec3 aPos;
in vec2 aCorner;
in float aAlpha;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vAlpha;
void main() {
  vLocal = aCorner;
  vAlpha = aAlpha;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Full strength up to 0.35 of the radius, fading to nothing at 1. The quad's corners lie at about
// 1.41, outside the disc, and are discarded.
const char* kShadowFragment = R"(
precision highp float;
in vec2 vLocal;
in float vAlpha;
uniform float uStrength;
out vec4 fragColor;
void main() {
  float d = length(vLocal);
  float a = (1.0 - smoothstep(0.35, 1.0, d)) * uStrength * vAlpha;
  if (a <= 0.0) discard;
  fragColor = vec4(0.05, 0.08, 0.12, a);
}
)";

// The scaled scene stretched over the screen: one triangle covering it, the colour filtered, the depth
// copied as it is so that later depth-tested drawing meets the scene's objects where they stand.
const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The triangle's corners have uv (0,0), (2,0) and (0,2), so uv runs from 0 to 1 over the part that
// is on screen. Alpha is forced to 1, so the alpha left by blending in the scene target does not
// reach the screen.
const char* kStretchFragment = R"(
precision highp float;
precision highp sampler2D;
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uDepth;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uColor, vUv).rgb, 1.0);
  gl_FragDepth = texture(uDepth, vUv).r;
}
)";

// Radius of a sphere round the shape on its node, world units. Node transforms keep their axes square in
// all but rare cases (a turned child under a stretched parent); for those, the sphere round the whole
// unit cube (its farthest corner).
float BoundRadius(Shape shape, const glm::mat4& m) {
  Vec3 a(m[0]), b(m[1]), c(m[2]);
  float la = glm::length(a), lb = glm::length(b), lc = glm::length(c);
  // The tolerance grows with the axes' lengths, so the test for right angles does not depend on
  // the object's size. The tiny constant lets a matrix with zero scale count as square.
  const float square = 1e-4f * (la * lb + lb * lc + lc * la) + 1e-12f;
  if (std::abs(glm::dot(a, b)) > square || std::abs(glm::dot(b, c)) > square ||
      std::abs(glm::dot(c, a)) > square) {
    // These are the four diagonals of the sheared cube; the other four corners mirror them through
    // the centre, so half the longest diagonal reaches the farthest corner.
    float r2 = std::max(std::max(glm::dot(a + b + c, a + b + c), glm::dot(a + b - c, a + b - c)),
                        std::max(glm::dot(a - b + c, a - b + c), glm::dot(a - b - c, a - b - c)));
    return 0.5f * std::sqrt(r2);
  }
  switch (shape) {
    case Shape::Sphere:
    case Shape::Capsule:  // within its round caps' reach along every axis
      return 0.5f * std::max(la, std::max(lb, lc));
    case Shape::Cylinder:
    case Shape::Cone:
      // From the centre to the rim of an end face. A cylinder 2 wide and 4 high gives 0.5 * sqrt(4
      // + 16), about 2.24.
      return 0.5f * std::sqrt(std::max(la, lc) * std::max(la, lc) + lb * lb);
    case Shape::Plane:
      return 0.5f * std::sqrt(la * la + lc * lc);
    case Shape::Box:
      break;
  }
  return 0.5f * std::sqrt(la * la + lb * lb + lc * lc);
}

// Half size of the axis-aligned box round the unit cube placed by the matrix. A cube of side 1
// turned 45 degrees about y gets 0.5 * (0.707 + 0.707) = 0.707 along x and z. Round shapes get the
// box of their cube, which may be larger than needed but not smaller.
Vec3 HalfExtents(const glm::mat4& m) {
  return 0.5f * (glm::abs(Vec3(m[0])) + glm::abs(Vec3(m[1])) + glm::abs(Vec3(m[2])));
}

// The radius of the round cross-section, world units: what the silhouette's error scales with.
float RoundRadius(Shape shape, const glm::mat4& m) {
  // The y length counts only for a sphere: stretching a cylinder, cone or capsule along its axis
  // does not make its round outline any coarser.
  float x = glm::length(Vec3(m[0])), z = glm::length(Vec3(m[2]));
  float r = std::max(x, z);
  if (shape == Shape::Sphere) r = std::max(r, glm::length(Vec3(m[1])));
  return 0.5f * r;
}

// Shadows lie this far above the ground: clear of a road's asphalt (0.02, they fought it in stripes) and
// under its paint and the spot pads (0.03 and more).
constexpr float kShadowLift = 0.025f;

// The soft disc under a caster: on the ground below it, sized by its horizontal extent, fainter and smaller
// the higher it is.
struct Disc {
  Vec3 centre;
  float radius, alpha;
};
// The height is measured from the node's origin, and an origin below the ground counts as on it.
// An extent of 2 at height 5 gives a fade of 0.5 and a radius of 0.75 * 2 * (0.6 + 0.2) = 1.2.
// From 7.5 upwards the fade stays at 0.25, so the disc does not vanish entirely.
Disc ShadowDisc(const glm::mat4& m, float groundHeight) {
  float extent = std::max(glm::length(glm::vec2(m[0].x, m[0].z)), glm::length(glm::vec2(m[2].x, m[2].z)));
  float height = std::max(0.0f, m[3].y - groundHeight);
  float fade = glm::clamp(1.0f - height / 10.0f, 0.25f, 1.0f);
  return {{m[3].x, groundHeight + kShadowLift, m[3].z}, 0.75f * extent * (0.6f + 0.4f * fade), fade};
}

// Adds one flat quad. The vertices are in the order (-1,-1), (1,-1), (-1,1), (1,1), and the two
// triangles share the edge between the second and third. The indices are offset by the vertices
// already present, so many discs fit in one batch and one draw.
void AppendShadow(const Disc& d, ShadowBatch& out) {
  const uint32_t base = uint32_t(out.vertices.size());
  for (float cz : {-1.0f, 1.0f})
    for (float cx : {-1.0f, 1.0f})
      out.vertices.push_back(
          {{d.centre.x + cx * d.radius, d.centre.y, d.centre.z + cz * d.radius}, {cx, cz}, d.alpha});
  for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) out.indices.push_back(base + i);
}

// Packs the cell's x into the high 32 bits and its z into the low ones. Going through uint32_t
// stops a negative z from spreading its sign into the x half: cell (1, -1) becomes 0x1FFFFFFFF.
// Floor, unlike truncation, keeps the cells on both sides of zero the same size.
int64_t CellKey(Vec3 p) {
  auto ix = int64_t(std::floor(p.x / kCellSize)), iz = int64_t(std::floor(p.z / kCellSize));
  return (ix << 32) ^ int64_t(uint32_t(iz));
}

// The shape is used as an index into the batcher's mesh table, so callers skip a renderer whose
// value fails this test.
bool IsShape(Shape s) { return int(s) >= 0 && int(s) < kShapeCount; }

// One placed vertex: position, normal and the colour already packed to bytes.
void StoreVertex(DrawVertex& d, Vec3 p, Vec3 n, const uint8_t (&rgba)[4]) {
  d.position[0] = p.x;
  d.position[1] = p.y;
  d.position[2] = p.z;
  d.normal[0] = n.x;
  d.normal[1] = n.y;
  d.normal[2] = n.z;
  std::copy(rgba, rgba + 4, d.color);
}

// Clamps before scaling, because a channel outside [0, 1] would not fit in a byte. Rounding takes
// 0.5 to 128.
void PackColor(platform::Color color, uint8_t (&rgba)[4]) {
  for (int i = 0; i < 4; ++i) rgba[i] = uint8_t(std::lround(std::clamp(color[i], 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// FrameView
// ---------------------------------------------------------------------------------------------------------

FrameView MakeFrameView(const ViewPose& view, int width, int height, float maxDistance) {
  FrameView f;
  float aspect = height > 0 ? float(width) / float(height) : 1.0f;
  f.viewProj = ProjectionMatrix(view, aspect) * ViewMatrix(view);
  // Each clip-space bound -w <= x, y, z <= w is a plane in world space: the matrix's last row plus or minus
  // another row.
  const glm::mat4& m = f.viewProj;
  // glm stores columns first, so a row has to be gathered from the four columns.
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  for (int i = 0; i < 3; ++i) {
    // The normals point inwards: for a point inside, the dot product with the plane is positive.
    // Row 3 plus row 0, for instance, is w + x >= 0, the left edge.
    f.planes[size_t(2 * i)] = row(3) + row(i);
    f.planes[size_t(2 * i + 1)] = row(3) - row(i);
  }
  // With unit normals the plane equation gives a distance in world units, which SphereVisible
  // compares directly with a radius. A plane of zero length is left as it is to avoid dividing by
  // zero.
  for (glm::vec4& p : f.planes) {
    float len = glm::length(Vec3(p));
    if (len > 0.0f) p /= len;
  }
  f.eye = view.position;
  f.nearClip = view.nearClip;
  // Pixels covered by one world unit at distance 1; users divide by the real distance. A height of
  // 1080 with a 90 degree field of view gives 1080 / (2 * 1) = 540, so 54 at distance 10.
  f.pixelsPerUnit = float(std::max(height, 1)) / (2.0f * std::tan(glm::radians(view.fovDegrees) * 0.5f));
  f.maxDistance = maxDistance;
  return f;
}

// Follows the rays through the four corners of the view to the far plane or to the level lowestY,
// whichever comes first, and returns the greatest distance from the eye. DrawScene compares it
// with the fog's start to choose a shader.
float FarthestVisible(const glm::mat4& viewProj, Vec3 eye, float lowestY) {
  const glm::mat4 inverse = glm::inverse(viewProj);
  auto unproject = [&](float x, float y, float z) {
    glm::vec4 p = inverse * glm::vec4(x, y, z, 1.0f);
    return Vec3(p) / p.w;
  };
  float farthest = 0.0f;
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f}) {
      const Vec3 nearPoint = unproject(x, y, -1.0f), farPoint = unproject(x, y, 1.0f);
      Vec3 end = farPoint;  // the far plane, unless the ground comes first
      if (farPoint.y < lowestY && nearPoint.y > lowestY) {
        // Share of the way from near to far point at which the ray crosses the level. From y = 10
        // down to y = -90 with the level at -0.5, it is -10.5 / -100 = 0.105.
        float t = (lowestY - nearPoint.y) / (farPoint.y - nearPoint.y);
        end = nearPoint + (farPoint - nearPoint) * t;
      } else if (nearPoint.y <= lowestY) {
        end = nearPoint;
      }
      farthest = std::max(farthest, glm::distance(eye, end));
    }
  return farthest;
}

// Errs towards visible: a sphere just outside a corner of the view can pass every plane, which
// costs only some wasted drawing. DrawScene passes the fog's end as maxDistance, where surfaces
// have taken on the background colour anyway.
bool SphereVisible(const FrameView& view, Vec3 centre, float radius) {
  for (const glm::vec4& p : view.planes)
    if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
  return glm::distance(centre, view.eye) - radius < view.maxDistance;
}

// The half size projected on a plane's normal is how far the box reaches towards that plane, and
// takes the place of the sphere's radius. For the distance, the eye is clamped into the box, so an
// eye inside it is at distance 0.
bool BoxVisible(const FrameView& view, Vec3 centre, Vec3 half) {
  for (const glm::vec4& p : view.planes)
    if (glm::dot(Vec3(p), centre) + p.w < -glm::dot(glm::abs(Vec3(p)), half)) return false;
  Vec3 nearest = glm::clamp(view.eye, centre - half, centre + half);
  return glm::distance(nearest, view.eye) < view.maxDistance;
}

// ---------------------------------------------------------------------------------------------------------
// Batches
// ---------------------------------------------------------------------------------------------------------

void Batch::Clear() {
  // Clearing a vector keeps its memory, so a batch refilled every frame soon stops allocating.
  vertices.clear();
  opaque.clear();
  translucent.clear();
}

void ShadowBatch::Clear() {
  vertices.clear();
  indices.clear();
}

void DrawList::Clear() {
  moving.Clear();
  movingShadows.Clear();
  cells.clear();
  primitives = 0;
  culled = 0;
}

// Places a copy of the mesh in the world and appends it to the batch. Since the indices count from
// the start of the batch's vertices, any number of primitives can be drawn in one call.
void AppendPrimitive(const MeshData& mesh, Shape shape, const glm::mat4& m, platform::Color color,
                     Batch& out) {
  const Vec3 ax(m[0]), ay(m[1]), az(m[2]), t(m[3]);
  // The cofactor matrix turns normals like the inverse transpose (up to scale), without an inverse.
  const glm::mat3 cof(glm::cross(ay, az), glm::cross(az, ax), glm::cross(ax, ay));
  uint8_t rgba[4];
  PackColor(color, rgba);

  const uint32_t base = uint32_t(out.vertices.size());
  out.vertices.resize(base + mesh.vertices.size());
  // Taken after the resize, which may have moved the storage.
  DrawVertex* placed = out.vertices.data() + base;
  if (shape == Shape::Capsule) {
    // Round caps whatever the scale: the caps' radius is half the x size, the straight part takes the rest.
    const float r = 0.5f * glm::length(ax), h = glm::length(ay);
    // Share of the y axis left to the straight part. For a capsule 1 wide and 3 high, r is 0.5 and
    // half is 0.5 - 0.5 / 3 = 0.333: the straight part reaches 1.0 from the centre and the cap
    // adds 0.5, together half the height. When the height is no more than the width the straight
    // part shrinks to nothing.
    const float half = h > 0.0f ? std::max(0.0f, 0.5f - r / h) : 0.0f;
    const Vec3 axis = h > 0.0f ? ay / h : Vec3(0, 1, 0);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const MeshVertex& v = mesh.vertices[i];
      Vec3 p = ax * v.position[0] + ay * (v.position[1] * half) + az * v.position[2] + t + axis * (v.cap * r);
      // Only the sideways part of the normal goes through the cofactor matrix; it is then brought
      // back to its old length, and the upward part follows the unit axis. This keeps the caps'
      // shading round however long the capsule is. At a pole the sideways part is zero, and the
      // check on lh avoids dividing by it.
      Vec3 nh = cof * Vec3(v.normal[0], 0.0f, v.normal[2]);
      float lh = glm::length(nh);
      float lxz = std::sqrt(v.normal[0] * v.normal[0] + v.normal[2] * v.normal[2]);
      Vec3 n = (lh > 1e-8f ? nh * (lxz / lh) : Vec3(0.0f)) + axis * v.normal[1];
      StoreVertex(placed[i], p, n, rgba);
    }
  } else {
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const MeshVertex& v = mesh.vertices[i];
      Vec3 p = ax * v.position[0] + ay * v.position[1] + az * v.position[2] + t;
      Vec3 n = cof * Vec3(v.normal[0], v.normal[1], v.normal[2]);
      StoreVertex(placed[i], p, n, rgba);
    }
  }

  // Both lists index the same vertices, so Upload can place them one after the other in a single
  // index buffer. From 0.999 upwards alpha rounds to the full byte 255, and the shape is drawn
  // without blending.
  auto& list = color.w < 0.999f ? out.translucent : out.opaque;
  const size_t first = list.size();
  list.resize(first + mesh.indices.size());
  for (size_t i = 0; i < mesh.indices.size(); ++i) list[first + i] = base + mesh.indices[i];
}

// Adds just the sides turned towards the eye, at most three of the six, which halves the vertices
// to place and upload. The result is right for this eye position alone, so it serves the moving
// batch, rebuilt each frame, and not the baked cells.
void AppendBoxFacing(const MeshData& box, const glm::mat4& m, platform::Color color, Vec3 eye, Batch& out) {
  const Vec3 ax(m[0]), ay(m[1]), az(m[2]), t(m[3]);
  const glm::mat3 cof(glm::cross(ay, az), glm::cross(az, ax), glm::cross(ax, ay));
  // A mirrored or flat box, or a mesh not laid out face by face: all of it, as AppendPrimitive would.
  if (box.vertices.size() != 24 || box.indices.size() != 36 || !(glm::dot(ax, cof[0]) > 0.0f)) {
    AppendPrimitive(box, Shape::Box, m, color, out);
    return;
  }
  uint8_t rgba[4];
  PackColor(color, rgba);
  auto& list = color.w < 0.999f ? out.translucent : out.opaque;
  for (size_t f = 0; f < 6; ++f) {
    const MeshVertex& first = box.vertices[4 * f];
    const Vec3 local(first.normal[0], first.normal[1], first.normal[2]);
    const Vec3 n = cof * local;
    // The local normal is a unit axis and the cube reaches 0.5 along it, so the normal (0, 1, 0)
    // gives t + 0.5 * ay, the middle of the top.
    const Vec3 centre = t + 0.5f * (ax * local.x + ay * local.y + az * local.z);
    if (!(glm::dot(n, eye - centre) > 0.0f)) continue;  // turned away (or seen edge-on)
    const uint32_t base = uint32_t(out.vertices.size());
    for (size_t i = 4 * f; i < 4 * f + 4; ++i) {
      const MeshVertex& v = box.vertices[i];
      const Vec3 p = ax * v.position[0] + ay * v.position[1] + az * v.position[2] + t;
      StoreVertex(out.vertices.emplace_back(), p, n, rgba);
    }
    // The mesh's indices count over all 24 vertices. Taking off 4 * f makes them relative to this
    // side: those of side 2 go from 8..11 to 0..3, and base then moves them to where the four
    // vertices were appended.
    for (size_t i = 6 * f; i < 6 * f + 6; ++i) list.push_back(base + box.indices[i] - uint32_t(4 * f));
  }
}

// ---------------------------------------------------------------------------------------------------------
// SceneBatcher
// ---------------------------------------------------------------------------------------------------------

SceneBatcher::SceneBatcher() {
  // Shapes that are not round have a single level; their other slots stay empty, and mesh() sends
  // every request for them to level 0.
  for (int s = 0; s < kShapeCount; ++s)
    for (int level = 0; level < kDetailLevels; ++level)
      meshes_[size_t(s)][size_t(level)] =
          IsRound(Shape(s)) || level == 0 ? BuildPrimitive(Shape(s), level) : MeshData{};
}

// Any level is accepted and clamped, but the shape must already have passed IsShape, since it is
// used as an index unchecked.
const MeshData& SceneBatcher::mesh(Shape shape, int level) const {
  return meshes_[size_t(shape)][IsRound(shape) ? size_t(std::clamp(level, 0, kDetailLevels - 1)) : 0];
}

// The detail depends on the radius in pixels, so a small shape close by and a large one far away
// can share a level.
int SceneBatcher::LevelFor(Shape shape, const glm::mat4& model, float pixelsPerUnit) {
  return IsRound(shape) ? DetailForRadius(RoundRadius(shape, model) * pixelsPerUnit) : 0;
}

// Steps to coarser bands as long as the next one is still made for at least the pixels per unit
// that the cell needs at its nearest round shape. This relies on kBandPixelsPerUnit falling from
// band to band. An eye inside the bounds has distance 0, which nearClip replaces before the
// division.
int SceneBatcher::BandFor(const StaticCell& cell, const FrameView& view) {
  if (!cell.anyRound) return kStaticBands - 1;  // boxes and planes only: every band is the same
  Vec3 nearest = glm::clamp(view.eye, cell.roundMin, cell.roundMax);
  float d = std::max(glm::distance(nearest, view.eye), view.nearClip);
  float pixelsPerUnit = view.pixelsPerUnit / d;
  int band = 0;
  while (band + 1 < kStaticBands && kBandPixelsPerUnit[band + 1] >= pixelsPerUnit) ++band;
  return band;
}

// Sorts the static renderers into cells again but resets only the cells whose members differ.
// Sorting by cell and then by id puts a cell's members side by side and in the same order each
// time, so an unchanged cell compares equal and keeps its baked geometry and its buffers.
void SceneBatcher::Rebin(const platform::MeshRegistry& registry, float groundHeight) {
  seenRegistry_ = &registry;
  seenStaticVersion_ = registry.staticVersion();
  seenGroundHeight_ = groundHeight;

  struct Entry {
    int64_t key;
    StaticCell::Member member;
  };
  std::vector<Entry> entries;
  entries.reserve(registry.staticRenderers().size());
  for (const platform::MeshRenderer* r : registry.staticRenderers()) {
    if (!IsShape(r->shape)) continue;
    // A static renderer's transform is read only here, so moving its node has no visible effect
    // until the next Rebin.
    glm::mat4 m = r->node().localToWorld();
    entries.push_back({CellKey(Vec3(m[3])), {r->creationIndex(), r->shape, r->castShadow, r->color, m}});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.key != b.key ? a.key < b.key : a.member.id < b.member.id;
  });

  std::vector<bool> seen(cells_.size(), false);
  std::vector<StaticCell::Member> members;
  for (size_t i = 0; i < entries.size();) {
    const int64_t key = entries[i].key;
    members.clear();
    for (; i < entries.size() && entries[i].key == key; ++i) members.push_back(entries[i].member);
    // A new cell takes the next index at the end, while a known one keeps the index it had.
    auto [it, fresh] = cellIndex_.try_emplace(key, int(cells_.size()));
    if (fresh) {
      cells_.emplace_back();
      seen.push_back(false);
    }
    StaticCell& cell = cells_[size_t(it->second)];
    seen[size_t(it->second)] = true;
    if (cell.members == members) continue;  // untouched: keep what is baked
    cell.members = members;
    Reset(cell, groundHeight);
  }
  // Cells that received no entry are emptied but not removed. Their index is stored in cellIndex_
  // and also selects the renderer's GPU meshes, so removing one would shift all those after it.
  for (size_t c = 0; c < cells_.size(); ++c)
    if (!seen[c] && !cells_[c].members.empty()) {
      cells_[c].members.clear();
      Reset(cells_[c], groundHeight);
    }
  BakeGround();
}

// Gathers the static planes of all cells into one mesh, whatever cell they are in, so that layers
// lying on each other can be ordered across cell borders. Bake leaves them out for this reason.
void SceneBatcher::BakeGround() {
  std::vector<const StaticCell::Member*> layers;
  for (const StaticCell& cell : cells_)
    for (const StaticCell::Member& m : cell.members)
      if (m.shape == Shape::Plane) layers.push_back(&m);
  // The highest first; equal heights keep the order they were made in.
  std::sort(layers.begin(), layers.end(), [](const StaticCell::Member* a, const StaticCell::Member* b) {
    // Drawn first, the upper layers let the depth test reject the covered parts of the lower ones.
    // Where depths come out equal, GL_LEQUAL lets the later one win, so the newer plane shows.
    return a->model[3].y != b->model[3].y ? a->model[3].y > b->model[3].y : a->id < b->id;
  });
  ground_.Clear();
  for (const StaticCell::Member* m : layers)
    AppendPrimitive(mesh(Shape::Plane, LevelFor(Shape::Plane, m->model, kBandPixelsPerUnit[0])), Shape::Plane,
                    m->model, m->color, ground_);
  groundGeneration_ = nextGeneration_++;
}

// Recomputes the bounds and shadows of a cell and drops its baked bands, leaving each to be baked
// when first needed. The new generation number is what makes DrawScene upload the cell again.
void SceneBatcher::Reset(StaticCell& cell, float groundHeight) {
  cell.generation = nextGeneration_++;
  cell.baked.fill(false);
  for (Batch& b : cell.bands) b.Clear();
  cell.shadows.Clear();
  Vec3 lo(1e30f), hi(-1e30f), roundLo(1e30f), roundHi(-1e30f);
  cell.anyRound = false;
  for (const StaticCell::Member& m : cell.members) {
    Vec3 centre(m.model[3]), half = HalfExtents(m.model);
    lo = glm::min(lo, centre - half);
    hi = glm::max(hi, centre + half);
    // The round shapes have bounds of their own because they alone decide the detail band: a long
    // wall close to the eye should not force finer spheres at the far end of the cell.
    if (IsRound(m.shape)) {
      cell.anyRound = true;
      roundLo = glm::min(roundLo, centre - half);
      roundHi = glm::max(roundHi, centre + half);
    }
    // The discs widen the cell's bounds, so the cell is not culled while one of its shadows is
    // still in view.
    if (m.castShadow) {
      Disc d = ShadowDisc(m.model, groundHeight);
      lo = glm::min(lo, d.centre - Vec3(d.radius, 0.0f, d.radius));
      hi = glm::max(hi, d.centre + Vec3(d.radius, 0.0f, d.radius));
      AppendShadow(d, cell.shadows);
    }
  }
  // Without members the bounds would stay at the inverted starting values.
  if (cell.members.empty()) lo = hi = Vec3(0.0f);
  cell.boundsMin = lo;
  cell.boundsMax = hi;
  cell.roundMin = cell.anyRound ? roundLo : Vec3(0.0f);
  cell.roundMax = cell.anyRound ? roundHi : Vec3(0.0f);
}

// Picks each shape's level from the band's fixed pixels per unit and not from the present
// distance, so the result stays valid while the eye moves within the band. The generation need not
// change: this band's GPU mesh still has an older one and is uploaded at its first draw.
void SceneBatcher::Bake(StaticCell& cell, int band) {
  Batch& b = cell.bands[size_t(band)];
  b.Clear();
  for (const StaticCell::Member& m : cell.members) {
    if (m.shape == Shape::Plane) continue;  // in the ground mesh
    AppendPrimitive(mesh(m.shape, LevelFor(m.shape, m.model, kBandPixelsPerUnit[band])), m.shape, m.model,
                    m.color, b);
  }
  cell.baked[size_t(band)] = true;
}

// Fills the frame's draw list. Particles come first because they do not need a mesh registry.
// Static cells are tested as a whole and listed by index and band, while moving shapes are tested
// one by one and written out as triangles.
void SceneBatcher::Collect(const platform::World& world, const FrameView& view, float groundHeight,
                           DrawList& out) {
  out.Clear();
  AppendParticles(world, view, out);
  const auto* registry = world.TryGet<platform::MeshRegistry>();
  if (!registry) return;
  // The ground height counts as a change too, because the cells' shadow discs are baked at that
  // height.
  if (registry != seenRegistry_ || registry->staticVersion() != seenStaticVersion_ ||
      groundHeight != seenGroundHeight_)
    Rebin(*registry, groundHeight);

  for (size_t i = 0; i < cells_.size(); ++i) {
    StaticCell& cell = cells_[i];
    if (cell.members.empty()) continue;
    if (!BoxVisible(view, 0.5f * (cell.boundsMin + cell.boundsMax),
                    0.5f * (cell.boundsMax - cell.boundsMin))) {
      out.culled += cell.members.size();
      continue;
    }
    int band = BandFor(cell, view);
    if (!cell.baked[size_t(band)]) Bake(cell, band);
    Vec3 nearest = glm::clamp(view.eye, cell.boundsMin, cell.boundsMax);
    out.cells.push_back({int(i), band, glm::distance(nearest, view.eye)});
    out.primitives += cell.members.size();
  }
  // Near to far, so the depth test spares the shading of what nearer cells hide.
  std::sort(out.cells.begin(), out.cells.end(), [](const CellDraw& a, const CellDraw& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.cell < b.cell;
  });

  for (const platform::MeshRenderer* r : registry->movingRenderers()) {
    if (!IsShape(r->shape)) continue;
    const glm::mat4 m = r->node().localToWorld();
    const Vec3 centre(m[3]);
    const float radius = BoundRadius(r->shape, m);
    if (SphereVisible(view, centre, radius)) {
      // Distance to the nearest point of the bounding sphere, so a large object gets the detail
      // its closest part needs. At a centre distance of 11 and a radius of 1 this is 10.
      float d = std::max(glm::distance(centre, view.eye) - radius, view.nearClip);
      if (r->shape == Shape::Box)
        AppendBoxFacing(mesh(Shape::Box, 0), m, r->color, view.eye, out.moving);
      else
        AppendPrimitive(mesh(r->shape, LevelFor(r->shape, m, view.pixelsPerUnit / d)), r->shape, m, r->color,
                        out.moving);
      ++out.primitives;
    } else {
      ++out.culled;
    }
    // Tested apart from the caster: an object outside the view can still drop a shadow inside it.
    if (r->castShadow) {
      Disc d = ShadowDisc(m, groundHeight);
      if (SphereVisible(view, d.centre, d.radius)) AppendShadow(d, out.movingShadows);
    }
  }
}

void SceneBatcher::AppendParticles(const platform::World& world, const FrameView& view, DrawList& out) {
  const auto* system = world.TryGet<platform::ParticleSystem>();
  if (!system) return;
  const MeshData& box = mesh(Shape::Box, 0);
  for (const platform::ParticleEmitter* e : system->emitters()) {
    if (!e->isActiveAndEnabled()) continue;
    for (const platform::Particle& p : e->particles()) {
      if (p.size <= 0.0f || p.color.w <= 0.01f) continue;
      // The size itself is a generous radius: with the proportions below, the note's corners lie
      // only about 0.57 of the size from its centre.
      if (!SphereVisible(view, p.position, p.size)) {
        ++out.culled;
        continue;
      }
      // A flat note that tumbles as it flies. Its lifetime is drawn at random, so it gives each particle a
      // steady phase of its own (the buffer's order changes as particles die).
      float phase = p.lifetime * 97.0f;
      // A tumble of 5 radians per unit of age, started at the particle's own phase so that notes
      // born together do not turn in step.
      float turn = phase + p.age * 5.0f;
      // Read from the bottom up for what happens to a vertex: flattened, tumbled about a slanted
      // axis, turned about the vertical, then moved into place. Scaling has to act first, or the
      // note would be sheared.
      glm::mat4 m = glm::translate(glm::mat4(1.0f), p.position);
      m = glm::rotate(m, phase, Vec3(0.0f, 1.0f, 0.0f));
      m = glm::rotate(m, turn, glm::normalize(Vec3(1.0f, 0.0f, 0.4f)));
      m = glm::scale(m, Vec3(p.size, p.size * 0.12f, p.size * 0.55f));
      AppendBoxFacing(box, m, p.color, view.eye, out.moving);
      ++out.primitives;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Renderer3D
// ---------------------------------------------------------------------------------------------------------

void Renderer3D::FreeMesh(GpuMesh& m) {
  // A zero vertex array marks a mesh that was never made. Resetting the struct at the end makes a
  // second call do nothing and forgets the generation, so the next use uploads again.
  if (m.vao == 0) return;
  GLuint buffers[2] = {m.vertexBuffer, m.indexBuffer};
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &m.vao);
  m = GpuMesh{};
}

Renderer3D::~Renderer3D() {
  if (!glDeleteBuffers) return;  // no context was ever made
  FreeMesh(moving_);
  FreeMesh(movingShadows_);
  FreeMesh(ground_);
  for (auto& bands : cellMeshes_)
    for (GpuMesh& m : bands) FreeMesh(m);
  for (GpuMesh& m : cellShadows_) FreeMesh(m);
  for (const MeshProgram& p : meshPrograms_) glDeleteProgram(p.program);
  // OpenGL ignores the deletion of program 0, so this also works when Init did not get as far as
  // building it.
  glDeleteProgram(shadowProgram_);
  FreeSceneTarget();
  if (stretchVao_) glDeleteVertexArrays(1, &stretchVao_);
  glDeleteProgram(stretchProgram_);
}

void Renderer3D::Init() {
  // Index 0 is the program without fog and 1 the one with it; DrawScene picks by fogged_. The
  // attribute names are listed in the order of the slots 0, 1 and 2 that MakeMesh sets up.
  for (int fog = 0; fog < 2; ++fog) {
    MeshProgram& p = meshPrograms_[fog];
    p.program =
        BuildProgram(kMeshVertex, fog ? kMeshFragment : kMeshFragmentNoFog, {"aPos", "aNormal", "aColor"});
    p.viewProj = glGetUniformLocation(p.program, "uViewProj");
    p.toSun = glGetUniformLocation(p.program, "uToSun");
    p.sun = glGetUniformLocation(p.program, "uSun");
    p.sky = glGetUniformLocation(p.program, "uSky");
    p.ground = glGetUniformLocation(p.program, "uGround");
    // The program without fog does not have these three uniforms, so their location is -1, which
    // glUniform calls silently ignore. DrawScene can therefore set the same values for both
    // programs.
    p.eye = glGetUniformLocation(p.program, "uEye");
    p.fogColor = glGetUniformLocation(p.program, "uFogColor");
    p.fog = glGetUniformLocation(p.program, "uFog");
  }

  shadowProgram_ = BuildProgram(kShadowVertex, kShadowFragment, {"aPos", "aCorner", "aAlpha"});
  ribbons_.Init();
  uShadowViewProj_ = glGetUniformLocation(shadowProgram_, "uViewProj");
  uShadowStrength_ = glGetUniformLocation(shadowProgram_, "uStrength");
  MakeMesh(moving_, false);
  MakeMesh(movingShadows_, true);

  stretchProgram_ = BuildProgram(kStretchVertex, kStretchFragment, {});
  glUseProgram(stretchProgram_);
  // Sampler units are remembered by the program, so they are set once; Stretch has to bind colour
  // to unit 0 and depth to unit 1.
  glUniform1i(glGetUniformLocation(stretchProgram_, "uColor"), 0);
  glUniform1i(glGetUniformLocation(stretchProgram_, "uDepth"), 1);
  glUseProgram(0);
  glGenVertexArrays(1, &stretchVao_);  // no attributes: the triangle comes from gl_VertexID
  // The screen's framebuffer is not 0 on every platform, so the one bound during Init is
  // remembered, and Draw returns to it after the scaled pass.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFramebuffer_);
  glBindVertexArray(0);
}

// Records the vertex layout and the index buffer in a vertex array, so DrawRange need bind nothing
// else. The vertex array is left bound.
void Renderer3D::MakeMesh(GpuMesh& m, bool shadow) {
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  GLuint buffers[2];
  glGenBuffers(2, buffers);
  m.vertexBuffer = buffers[0];
  m.indexBuffer = buffers[1];
  glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  if (shadow) {
    const GLsizei stride = sizeof(ShadowVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ShadowVertex, position));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ShadowVertex, corner));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ShadowVertex, alpha));
  } else {
    const GLsizei stride = sizeof(DrawVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(DrawVertex, position));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(DrawVertex, normal));
    // GL_TRUE turns the bytes 0..255 back into 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(DrawVertex, color));
  }
}

namespace {

// Fills `buffer` (bound to `target`). A stream keeps its allocation and orphans the old contents each
// frame, so the driver need not wait for last frame's draw; it grows (doubling) only when too small.
void Fill(GLenum target, GLuint buffer, size_t& capacity, const void* a, size_t aBytes, const void* b,
          size_t bBytes, GLenum usage) {
  glBindBuffer(target, buffer);
  const size_t bytes = aBytes + bBytes;
  if (usage == GL_STATIC_DRAW) {
    capacity = bytes;
    glBufferData(target, GLsizeiptr(bytes), nullptr, usage);
  } else {
    // Growth takes the larger of the need and twice the old capacity: with 1000 bytes, a need of
    // 1200 gives 2000 and a need of 2500 gives 2500.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(target, GLsizeiptr(capacity), nullptr, usage);
  }
  if (aBytes) glBufferSubData(target, 0, GLsizeiptr(aBytes), a);
  if (bBytes) glBufferSubData(target, GLintptr(aBytes), GLsizeiptr(bBytes), b);
}

}  // namespace

void Renderer3D::Upload(GpuMesh& m, const Batch& batch, GLenum usage) {
  if (m.vao == 0) MakeMesh(m, false);
  // Has to come before the buffers are filled: the index buffer's binding belongs to the bound
  // vertex array, and Fill would otherwise change that of another mesh.
  glBindVertexArray(m.vao);
  Fill(GL_ARRAY_BUFFER, m.vertexBuffer, m.vertexBytes, batch.vertices.data(),
       batch.vertices.size() * sizeof(DrawVertex), nullptr, 0, usage);
  // Opaque indices first, translucent ones right behind them; DrawRange finds the second part from
  // opaqueCount.
  Fill(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer, m.indexBytes, batch.opaque.data(),
       batch.opaque.size() * sizeof(uint32_t), batch.translucent.data(),
       batch.translucent.size() * sizeof(uint32_t), usage);
  m.opaqueCount = GLsizei(batch.opaque.size());
  m.translucentCount = GLsizei(batch.translucent.size());
}

void Renderer3D::Upload(GpuMesh& m, const ShadowBatch& batch, GLenum usage) {
  if (m.vao == 0) MakeMesh(m, true);
  glBindVertexArray(m.vao);
  Fill(GL_ARRAY_BUFFER, m.vertexBuffer, m.vertexBytes, batch.vertices.data(),
       batch.vertices.size() * sizeof(ShadowVertex), nullptr, 0, usage);
  Fill(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer, m.indexBytes, batch.indices.data(),
       batch.indices.size() * sizeof(uint32_t), nullptr, 0, usage);
  // Shadow indices are counted as opaque only so that DrawRange(m, false) finds them; the discs
  // are blended all the same.
  m.opaqueCount = GLsizei(batch.indices.size());
  m.translucentCount = 0;
}

void Renderer3D::DrawRange(const GpuMesh& m, bool translucent) {
  GLsizei count = translucent ? m.translucentCount : m.opaqueCount;
  if (count == 0) return;
  glBindVertexArray(m.vao);
  // With an index buffer bound, the pointer argument is an offset in bytes: 36 opaque indices put
  // the translucent ones at 144.
  size_t offset = translucent ? size_t(m.opaqueCount) * sizeof(uint32_t) : 0;
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, (void*)offset);
  ++drawCalls_;
}

void Renderer3D::SetRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.25f, 1.0f); }

void Renderer3D::FreeSceneTarget() {
  if (sceneFramebuffer_) glDeleteFramebuffers(1, &sceneFramebuffer_);
  // The two textures are made together, so a colour texture implies a depth texture. The zeroed
  // size makes the next BindSceneTarget build everything again.
  GLuint textures[2] = {sceneColor_, sceneDepth_};
  if (sceneColor_) glDeleteTextures(2, textures);
  sceneFramebuffer_ = sceneColor_ = sceneDepth_ = 0;
  targetW_ = targetH_ = 0;
}

// Binds the offscreen target, and rebuilds it only when the size differs from last time, so a
// steady window and scale cost one bind per frame.
void Renderer3D::BindSceneTarget(int width, int height) {
  if (sceneFramebuffer_ && targetW_ == width && targetH_ == height) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
    return;
  }
  FreeSceneTarget();
  GLuint textures[2];
  glGenTextures(2, textures);
  sceneColor_ = textures[0];
  sceneDepth_ = textures[1];
  auto texture = [](GLuint t, GLint internal, GLenum format, GLenum type, GLint filter, int w, int h) {
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  };
  texture(sceneColor_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, width, height);
  // Depth is not filterable: each screen pixel takes the depth of the scene pixel it falls in.
  texture(sceneDepth_, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST, width, height);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &sceneFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sceneDepth_, 0);
  if (GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
    // Goes back to the screen before deleting, so that a caller who catches the exception is not
    // left with the wrong framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(screenFramebuffer_));
    FreeSceneTarget();
    throw std::runtime_error("the OpenGL driver refuses a " + std::to_string(width) + "x" +
                             std::to_string(height) + " scene framebuffer (status " + std::to_string(status) +
                             ")");
  }
  targetW_ = width;
  targetH_ = height;
}

void Renderer3D::Stretch(int width, int height) {
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  // The test always passes but must stay enabled, because OpenGL writes no depth at all while the
  // depth test is off. GL_LEQUAL is put back afterwards for later drawing.
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  glUseProgram(stretchProgram_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, sceneDepth_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glBindVertexArray(stretchVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glBindTexture(GL_TEXTURE_2D, 0);
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(0);
}

void Renderer3D::Draw(const platform::World& world, const ViewPose& view, int width, int height) {
  // Rounded and kept at 1 or more, since a tiny window could otherwise give an empty target. A
  // width of 1919 at scale 0.5 is 959.5 and becomes 960.
  const int w = std::max(1, int(std::lround(float(width) * renderScale_)));
  const int h = std::max(1, int(std::lround(float(height) * renderScale_)));
  // At full size the scene goes straight into the framebuffer that is bound already, without the
  // offscreen target and the stretch.
  if (w >= width && h >= height) {
    sceneW_ = width;
    sceneH_ = height;
    DrawScene(world, view, width, height);
    return;
  }
  sceneW_ = w;
  sceneH_ = h;
  BindSceneTarget(w, h);
  DrawScene(world, view, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(screenFramebuffer_));
  // No clear: the stretch writes every pixel's colour and depth (and a browser hands each frame a
  // cleared canvas of its own), so a clear would only fill the screen once more.
  Stretch(width, height);
}

void Renderer3D::DrawScene(const platform::World& world, const ViewPose& view, int width, int height) {
  FrameView frame = MakeFrameView(view, width, height, light_.fogEnd);
  batcher_.Collect(world, frame, light_.groundHeight, list_);
  // Set to zero here, so Stretch, which runs after this method, is still counted in the frame's
  // total.
  drawCalls_ = 0;

  // Static cells go up once per change of their members (and band); the moving stream every frame.
  const auto& cells = batcher_.cells();
  // These lists run parallel to the batcher's cells, which are never removed, so they only need to
  // grow.
  if (cellMeshes_.size() < cells.size()) {
    cellMeshes_.resize(cells.size());
    cellShadows_.resize(cells.size());
  }
  for (const CellDraw& d : list_.cells) {
    const StaticCell& cell = cells[size_t(d.cell)];
    GpuMesh& mesh = cellMeshes_[size_t(d.cell)][size_t(d.band)];
    if (mesh.generation != cell.generation) {
      Upload(mesh, cell.bands[size_t(d.band)], GL_STATIC_DRAW);
      mesh.generation = cell.generation;
    }
    GpuMesh& shadows = cellShadows_[size_t(d.cell)];
    if (shadows.generation != cell.generation) {
      Upload(shadows, cell.shadows, GL_STATIC_DRAW);
      shadows.generation = cell.generation;
    }
  }
  if (ground_.generation != batcher_.groundGeneration()) {
    Upload(ground_, batcher_.ground(), GL_STATIC_DRAW);
    ground_.generation = batcher_.groundGeneration();
  }
  Upload(moving_, list_.moving, GL_STREAM_DRAW);
  Upload(movingShadows_, list_.movingShadows, GL_STREAM_DRAW);

  glViewport(0, 0, width, height);
  glClearColor(light_.clear.x, light_.clear.y, light_.clear.z, 1.0f);
  // glClear obeys the depth mask, so the depth buffer would keep its old contents if writing were
  // off at this point.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the view matrix mirrors (see view.h), so outward faces arrive clockwise
  glDisable(GL_BLEND);

  // Nothing drawn lies below the lowest ground layer (a few hundredths under the ground), so a view whose
  // every ray meets that before the fog starts needs no fog: the park seen from above.
  fogged_ = FarthestVisible(frame.viewProj, view.position, light_.groundHeight - 0.5f) > light_.fogStart;
  const MeshProgram& mesh = meshPrograms_[fogged_ ? 1 : 0];
  glUseProgram(mesh.program);
  glUniformMatrix4fv(mesh.viewProj, 1, GL_FALSE, &frame.viewProj[0][0]);
  glUniform3f(mesh.toSun, light_.toSun.x, light_.toSun.y, light_.toSun.z);
  glUniform3f(mesh.sun, light_.sun.x, light_.sun.y, light_.sun.z);
  glUniform3f(mesh.sky, light_.sky.x, light_.sky.y, light_.sky.z);
  glUniform3f(mesh.ground, light_.ground.x, light_.ground.y, light_.ground.z);
  glUniform3f(mesh.eye, view.position.x, view.position.y, view.position.z);
  glUniform3f(mesh.fogColor, light_.clear.x, light_.clear.y, light_.clear.z);
  glUniform2f(mesh.fog, light_.fogStart, light_.fogEnd);
  DrawRange(moving_, false);  // first: the figures near the eye hide some of the scenery behind them
  for (const CellDraw& d : list_.cells) DrawRange(cellMeshes_[size_t(d.cell)][size_t(d.band)], false);
  ribbons_.Draw(world, frame.viewProj, view.position, light_);
  // The ribbons may have left another program in use. The uniforms set above belong to the program
  // object and need not be sent again.
  glUseProgram(mesh.program);
  DrawRange(ground_, false);  // last: what stands on it hides most of it

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blended surfaces are still hidden by opaque ones but write no depth, so overlapping discs and
  // translucent shapes do not cut pieces out of each other.
  glDepthMask(GL_FALSE);
  // The shadow quads are drawn whichever way their triangles are wound.
  glDisable(GL_CULL_FACE);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(uShadowViewProj_, 1, GL_FALSE, &frame.viewProj[0][0]);
  glUniform1f(uShadowStrength_, light_.shadowStrength);
  for (const CellDraw& d : list_.cells) DrawRange(cellShadows_[size_t(d.cell)], false);
  DrawRange(movingShadows_, false);
  glEnable(GL_CULL_FACE);

  glUseProgram(mesh.program);
  // Blending depends on the order of drawing, so the translucent ground layers come before the
  // shapes that stand on them.
  DrawRange(ground_, true);
  for (const CellDraw& d : list_.cells) DrawRange(cellMeshes_[size_t(d.cell)][size_t(d.band)], true);
  DrawRange(moving_, true);

  // Writing depth and not blending is the state that the next pass may expect to find.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace frontend

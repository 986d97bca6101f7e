// primitives.h — the unit meshes every MeshRenderer shape is drawn with, in several levels of detail,
// generated once at start-up.
//
// Who calls it: the scene batcher (renderer3d.h) picks a level per primitive and copies the mesh into its
// batches; tests check the contract. Every primitive fills the unit cube centred on its node, so the node's
// world scale is its size in world units:
//   Box       1 x 1 x 1
//   Cylinder  diameter 1, height 1, axis +Y
//   Sphere    diameter 1
//   Cone      base diameter 1 at y = -0.5, apex at y = +0.5
//   Capsule   diameter = scale x, total height = scale y (the caps stay round: see `cap` below)
//   Plane     1 x 1 in XZ at y = 0, facing +Y (one-sided)
// Triangles wind counter-clockwise seen from outside (right-handed), normals point outward.
//
// Levels of detail: round shapes come with 6 to 48 segments around their axis. A level is chosen from the
// shape's round radius on screen: the coarsest whose silhouette stays within kLodTolerancePixels of the
// true circle (a polygon of n sides misses its circle by r (1 - cos(pi / n))). A switch between two levels
// therefore moves no edge by more than that, so it does not show. Boxes and planes have one level.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mesh.h"

namespace frontend {

struct MeshVertex {
  float position[3];  // unit-cube position; for a capsule y is the end (-1 or +1) the vertex belongs to
  float normal[3];
  float cap;  // capsule only: offset along the axis in cap radii (cos of the latitude, signed); else 0
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

inline constexpr int kShapeCount = 6;
inline constexpr int kDetailLevels = 7;
inline constexpr int kSegments[kDetailLevels] = {6, 8, 12, 16, 24, 32, 48};  // around the axis, per level
inline constexpr float kLodTolerancePixels = 1.0f;

// Whether the shape has levels at all (boxes and planes do not).
bool IsRound(platform::Shape shape);

// The coarsest level whose silhouette error stays within the tolerance for a round radius of
// `radiusPixels` on screen; the finest level beyond what it can serve.
int DetailForRadius(float radiusPixels);

MeshData BuildPrimitive(platform::Shape shape, int level = kDetailLevels - 1);

// The position a vertex of `shape` has on a node of the given world scale (the capsule's cap placement,
// which keeps the caps round whatever the scale). Used to build the batches and to check the meshes.
platform::Vec3 PlacedVertex(platform::Shape shape, const MeshVertex& v, platform::Vec3 scale);

}  // namespace frontend

// primitives.h — the unit meshes every MeshRenderer shape is drawn with, generated once at start-up.
//
// Who calls it: Renderer3D uploads them; tests check their contract. Every primitive fills the unit cube
// centred on its node, so the node's world scale is its size in world units:
//   Box       1 x 1 x 1
//   Cylinder  diameter 1, height 1, axis +Y
//   Sphere    diameter 1
//   Cone      base diameter 1 at y = -0.5, apex at y = +0.5
//   Capsule   diameter = scale x, total height = scale y (the caps stay round: see `cap` below)
//   Plane     1 x 1 in XZ at y = 0, facing +Y (one-sided)
// Triangles wind counter-clockwise seen from outside (right-handed), normals point outward.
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

// Round shapes come in two tessellations: small parts (figures, notes, props) use the coarse one, large
// ones (rides, roofs, tree crowns) the fine one, so thousands of figures stay cheap without faceted rides.
enum class Detail { Coarse, Fine };
inline constexpr int kDetailCount = 2;

MeshData BuildPrimitive(platform::Shape shape, Detail detail = Detail::Coarse);

// The position a vertex of `shape` has on a node of the given world scale (the capsule's cap placement
// the vertex shader does, on the CPU). Used to check the meshes.
platform::Vec3 PlacedVertex(platform::Shape shape, const MeshVertex& v, platform::Vec3 scale);

}  // namespace frontend

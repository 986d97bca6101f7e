// physics_shapes.h — internal to physics: world-space geometry of the volume kinds (not for game code).
#pragma once

#include "platform/physics.h"

namespace platform::shapes {

using WorldShape = PhysicsWorld::WorldShape;

// A node's world transform without the 4x4 detour: linear part (rotation × scale) and translation.
struct Affine {
  glm::mat3 m{1.0f};
  Vec3 t{0.0f};
  bool operator==(const Affine&) const = default;
};
Affine WorldAffine(const Node& n);

WorldShape Compute(const Collider& c);
WorldShape Compute(const Collider& c, const Affine& world);
bool Overlap(const WorldShape& a, const WorldShape& b);
Vec3 ClosestPoint(const WorldShape& s, Vec3 p);  // p itself when inside
bool Ray(const WorldShape& s, Vec3 origin, Vec3 unitDir, float maxDistance, float& t);

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b);
float SegmentSegmentDistSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2);
Vec3 ClosestOnBox(const WorldShape& box, Vec3 p);

}  // namespace platform::shapes

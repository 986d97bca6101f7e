// Geometry of the three volume kinds in world space: building them from a node's transform, overlap tests,
// closest points and ray casts.
#include "platform/physics_shapes.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace shapes {

namespace {
// Compared with squared lengths in the segment code, where it means about 3e-5 world units, and
// with plain lengths and direction components in Compute and RayBox.
constexpr float kEps = 1e-9f;

float Len(Vec3 v) { return std::sqrt(glm::dot(v, v)); }
}  // namespace

// Projects p onto the line through a and b, then clamps to the ends: with a at 0, b at 4 and p at
// 6 along x, t = 24 / 16 = 1.5 becomes 1 and the result is b. A segment too short to divide by
// counts as the point a.
Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  if (len2 < kEps) return a;
  float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

float SegmentSegmentDistSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
  // Closest points of two segments (Ericson, Real-Time Collision Detection 5.1.9).
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s, t;
  if (a <= kEps && e <= kEps) return glm::dot(r, r);
  if (a <= kEps) {
    s = 0.0f;
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kEps) {
      t = 0.0f;
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2), denom = a * e - b * b;
      // denom goes to zero for parallel segments, where no single closest pair exists, so s starts
      // at 0 and t is solved from it.
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // t was solved without limits. Once it is pinned to an end of the second segment, the
      // earlier s no longer fits, so s is solved again for that end point.
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  Vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(d, d);
}

// Clamps the offset from the centre along each box axis, which relies on the axes being unit
// length and perpendicular. A point inside is not clamped and comes back as itself, up to
// rounding, so its distance is about zero.
Vec3 ClosestOnBox(const WorldShape& box, Vec3 p) {
  Vec3 d = p - box.center;
  Vec3 q = box.center;
  for (int i = 0; i < 3; ++i)
    q += box.axis[i] * std::clamp(glm::dot(d, box.axis[i]), -box.half[i], box.half[i]);
  return q;
}

namespace {
float PointBoxDistSq(const WorldShape& box, Vec3 p) {
  Vec3 d = p - ClosestOnBox(box, p);
  return glm::dot(d, d);
}

// The distance from a point moving along a segment to a convex box is convex in the segment parameter, so a
// golden-section search finds its minimum.
float SegmentBoxDistSq(const WorldShape& box, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  if (glm::dot(ab, ab) < kEps) return PointBoxDistSq(box, a);
  // The inverse golden ratio lets one of the two inner samples serve again after each cut, so a
  // round costs one new distance. 28 rounds shrink the interval to roughly a millionth of the
  // segment.
  const float g = 0.6180339887f;
  float lo = 0.0f, hi = 1.0f;
  float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  float f1 = PointBoxDistSq(box, a + ab * x1), f2 = PointBoxDistSq(box, a + ab * x2);
  // A sample at distance zero already touches the box and nothing can be lower, so the search ends
  // early.
  for (int i = 0; i < 28 && f1 > 0.0f && f2 > 0.0f; ++i) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = PointBoxDistSq(box, a + ab * x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = PointBoxDistSq(box, a + ab * x2);
    }
  }
  return std::min({f1, f2, PointBoxDistSq(box, a), PointBoxDistSq(box, b)});
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
  // Separating axis test: 3 + 3 face axes and 9 edge cross products.
  float r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axis[i], b.axis[j]);
      // The small pad matters when two edges are nearly parallel: their cross product is then
      // almost zero, and rounding noise alone could otherwise pass for a gap.
      ar[i][j] = std::abs(r[i][j]) + 1e-6f;
    }
  Vec3 tw = b.center - a.center;
  float t[3] = {glm::dot(tw, a.axis[0]), glm::dot(tw, a.axis[1]), glm::dot(tw, a.axis[2])};
  const Vec3& ea = a.half;
  const Vec3& eb = b.half;
  // Two aligned cubes of half size 0.5 with centres 1.2 apart on x give 1.2 > 1.000001, so they
  // are separate. At exactly 1.0 the test does not fire, so touching counts as overlap.
  for (int i = 0; i < 3; ++i)
    if (std::abs(t[i]) > ea[i] + eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2]) return false;
  for (int j = 0; j < 3; ++j)
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >
        ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j] + eb[j])
      return false;
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // For the axis a[i] × b[j], each box's reach depends only on its other two axes. The axis is
      // not normalised, which is fine because both sides of the comparison scale alike.
      float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
      float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

using Shape = Collider::Shape;

// The search below is the measure; two cheap looks first give its answer in the common cases: an end of the
// segment within reach (the search's minimum includes both ends), or the capsule clear of one of the box's
// slabs by more than a millimetre (then every point the search tries is farther than the radius).
bool CapsuleBox(const WorldShape& box, const WorldShape& cap) {
  const float rr = cap.radius * cap.radius;
  if (PointBoxDistSq(box, cap.p0) <= rr || PointBoxDistSq(box, cap.p1) <= rr) return true;
  constexpr float kClear = 1e-3f;
  for (int i = 0; i < 3; ++i) {
    float a = glm::dot(cap.p0 - box.center, box.axis[i]), b = glm::dot(cap.p1 - box.center, box.axis[i]);
    float reach = box.half[i] + cap.radius + kClear;
    // Both ends must lie beyond the same side. With half 1 and radius 0.5 the reach is 1.501: ends
    // at 2 and 3 are rejected, while ends at -3 and 3 go on to the search.
    if (std::min(a, b) > reach || std::max(a, b) < -reach) return false;
  }
  return SegmentBoxDistSq(box, cap.p0, cap.p1) <= rr;
}
}  // namespace

Affine WorldAffine(const Node& n) {
  const glm::mat4& m = n.worldMatrix();
  return Affine{glm::mat3(m), Vec3(m[3])};
}

WorldShape Compute(const Collider& c) { return Compute(c, WorldAffine(c.node())); }

WorldShape Compute(const Collider& c, const Affine& m) {
  WorldShape s;
  s.type = c.shape();
  Vec3 scale;
  for (int i = 0; i < 3; ++i) {
    // The matrix columns are the scaled axes, so their lengths are the scale. A collapsed column
    // is not divided by and leaves the axis at its initial value.
    scale[i] = Len(m.m[i]);
    if (scale[i] > kEps) s.axis[i] = m.m[i] / scale[i];
  }
  s.center = m.m * c.center() + m.t;
  switch (s.type) {
    case Shape::Sphere: {
      // A sphere must stay round, so uneven scale uses the largest factor: radius 0.5 under scale
      // (1, 2, 3) becomes 1.5.
      s.radius = std::max(0.0f, c.radius()) * std::max({scale.x, scale.y, scale.z});
      s.aabb = {s.center - Vec3(s.radius), s.center + Vec3(s.radius)};
      break;
    }
    case Shape::Box: {
      s.half = glm::max(c.size(), Vec3(0.0f)) * 0.5f * scale;
      Vec3 ext =
          glm::abs(s.axis[0]) * s.half.x + glm::abs(s.axis[1]) * s.half.y + glm::abs(s.axis[2]) * s.half.z;
      s.aabb = {s.center - ext, s.center + ext};
      break;
    }
    case Shape::Capsule: {
      int d = c.direction();
      float sideScale = std::max(scale[(d + 1) % 3], scale[(d + 2) % 3]);
      s.radius = std::max(0.0f, c.radius()) * sideScale;
      // The height includes both round caps, so the radius is taken off to get the inner segment.
      // Height 2 and radius 0.5 at scale 1 give ends 0.5 from the centre and tips at 1. A height
      // below the diameter collapses the segment to a point, which acts as a sphere.
      float halfLen = std::max(0.0f, c.height() * 0.5f * scale[d] - s.radius);
      s.p0 = s.center - s.axis[d] * halfLen;
      s.p1 = s.center + s.axis[d] * halfLen;
      s.aabb = {glm::min(s.p0, s.p1) - Vec3(s.radius), glm::max(s.p0, s.p1) + Vec3(s.radius)};
      break;
    }
  }
  return s;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
  // Sorting the pair leaves six combinations to handle instead of nine, and depends on the order
  // of the Shape values. The swapped call cannot swap again.
  if (a.type > b.type) return Overlap(b, a);  // Sphere < Box < Capsule
  switch (a.type) {
    case Shape::Sphere: {
      float rr = a.radius + b.radius;
      if (b.type == Shape::Sphere) {
        Vec3 d = a.center - b.center;
        return glm::dot(d, d) <= rr * rr;
      }
      if (b.type == Shape::Box) return PointBoxDistSq(b, a.center) <= a.radius * a.radius;
      Vec3 d = a.center - ClosestOnSegment(a.center, b.p0, b.p1);
      return glm::dot(d, d) <= rr * rr;
    }
    case Shape::Box:
      if (b.type == Shape::Box) return BoxBox(a, b);
      return CapsuleBox(a, b);
    case Shape::Capsule: {
      float rr = a.radius + b.radius;
      return SegmentSegmentDistSq(a.p0, a.p1, b.p0, b.p1) <= rr * rr;
    }
  }
  return false;
}

Vec3 ClosestPoint(const WorldShape& s, Vec3 p) {
  Vec3 core = s.center;
  switch (s.type) {
    case Shape::Box:
      return ClosestOnBox(s, p);
    case Shape::Sphere:
      core = s.center;
      break;
    case Shape::Capsule:
      core = ClosestOnSegment(p, s.p0, s.p1);
      break;
  }
  Vec3 d = p - core;
  float len = Len(d);
  // The first branch also guards the division: len is above a radius that Compute keeps
  // non-negative, so it is not zero.
  return len <= s.radius ? p : core + d * (s.radius / len);
}

namespace {
// Ray against a sphere of radius r at c; dir is unit length.
bool RaySphere(Vec3 o, Vec3 dir, Vec3 c, float r, float& t) {
  Vec3 m = o - c;
  float b = glm::dot(m, dir), cc = glm::dot(m, m) - r * r;
  // A start inside or on the sphere is a hit at distance 0. Past this point the start is outside,
  // so b > 0 means the ray is heading away.
  if (cc <= 0.0f) {
    t = 0.0f;
    return true;
  }
  if (b > 0.0f) return false;
  float disc = b * b - cc;
  if (disc < 0.0f) return false;
  t = -b - std::sqrt(disc);
  return true;
}

bool RayBox(Vec3 o, Vec3 dir, const WorldShape& s, float& t) {
  // Starting tmin at 0 cuts off what lies behind the origin and makes a start inside the box hit
  // at 0. Each slab then narrows the range, and an empty range is a miss.
  float tmin = 0.0f, tmax = 1e30f;
  Vec3 d = o - s.center;
  for (int i = 0; i < 3; ++i) {
    float p = glm::dot(d, s.axis[i]), v = glm::dot(dir, s.axis[i]);
    if (std::abs(v) < kEps) {
      if (std::abs(p) > s.half[i]) return false;
      continue;
    }
    float t1 = (-s.half[i] - p) / v, t2 = (s.half[i] - p) / v;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  t = tmin;
  return true;
}
}  // namespace

// dir must be unit length, since t is used as a distance. Read t only when the result is true: a
// hit beyond maxDistance still writes it.
bool Ray(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& t) {
  switch (s.type) {
    case Shape::Sphere:
      return RaySphere(origin, dir, s.center, s.radius, t) && t <= maxDistance;
    case Shape::Box:
      return RayBox(origin, dir, s, t) && t <= maxDistance;
    case Shape::Capsule: {
      // March along the ray by the capsule's distance: exact enough for picking, and never overshoots.
      t = 0.0f;
      for (int i = 0; i < 96 && t <= maxDistance; ++i) {
        Vec3 p = origin + dir * t;
        float dist = Len(p - ClosestOnSegment(p, s.p0, s.p1)) - s.radius;
        // A start inside the capsule gives a negative distance and hits at once with t = 0.
        // Head-on from 5 units away with radius 0.5, the first step is 4.5 and the second look is
        // the hit.
        if (dist < 1e-4f) return true;
        t += dist;
      }
      return false;
    }
  }
  return false;
}

}  // namespace shapes

PhysicsWorld::WorldShape PhysicsWorld::ComputeShape(const Collider& c) { return shapes::Compute(c); }
bool PhysicsWorld::ShapesOverlap(const WorldShape& a, const WorldShape& b) { return shapes::Overlap(a, b); }

}  // namespace platform

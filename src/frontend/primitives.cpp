#include "frontend/primitives.h"

#include <cmath>
#include <numbers>

namespace frontend {

using platform::Shape;
using platform::Vec3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

uint16_t Add(MeshData& m, Vec3 p, Vec3 n, float cap = 0.0f) {
  m.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, cap});
  return static_cast<uint16_t>(m.vertices.size() - 1);
}

// Every triangle is checked against its vertices' normals and turned if it faces inward, so the
// generators below need not get each winding right by hand.
void Tri(MeshData& m, Shape shape, uint16_t a, uint16_t b, uint16_t c) {
  const auto& va = m.vertices[a];
  const auto& vb = m.vertices[b];
  const auto& vc = m.vertices[c];
  Vec3 pa = PlacedVertex(shape, va, Vec3(1, 2, 1)), pb = PlacedVertex(shape, vb, Vec3(1, 2, 1)),
       pc = PlacedVertex(shape, vc, Vec3(1, 2, 1));
  Vec3 n = Vec3(va.normal[0] + vb.normal[0] + vc.normal[0], va.normal[1] + vb.normal[1] + vc.normal[1],
                va.normal[2] + vb.normal[2] + vc.normal[2]);
  Vec3 face = glm::cross(pb - pa, pc - pa);
  if (glm::dot(face, face) < 1e-14f) return;  // degenerate: nothing to draw
  if (glm::dot(face, n) < 0.0f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

void Quad(MeshData& m, Shape s, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  Tri(m, s, a, b, c);
  Tri(m, s, a, c, d);
}

// Point i of a ring of `segments` around +Y.
Vec3 Ring(int i, int segments, float radius, float y) {
  float a = 2.0f * kPi * float(i % segments) / float(segments);
  return {std::cos(a) * radius, y, std::sin(a) * radius};
}

// Rows of `segments` vertices share the seam (no duplicate column), poles are one vertex each: the
// renderer's cost is per vertex.
void Disc(MeshData& m, Shape s, int segments, float y, Vec3 normal) {
  uint16_t centre = Add(m, {0, y, 0}, normal);
  uint16_t first = static_cast<uint16_t>(m.vertices.size());
  for (int i = 0; i < segments; ++i) Add(m, Ring(i, segments, 0.5f, y), normal);
  for (int i = 0; i < segments; ++i)
    Tri(m, s, centre, uint16_t(first + i), uint16_t(first + (i + 1) % segments));
}

// Joins row `a` to row `b` (each `segments` long) with quads.
void Band(MeshData& m, Shape s, int segments, uint16_t a, uint16_t b) {
  for (int i = 0; i < segments; ++i) {
    int j = (i + 1) % segments;
    Quad(m, s, uint16_t(a + i), uint16_t(a + j), uint16_t(b + j), uint16_t(b + i));
  }
}

// Joins a pole vertex to a row with a fan.
void Fan(MeshData& m, Shape s, int segments, uint16_t pole, uint16_t row) {
  for (int i = 0; i < segments; ++i) Tri(m, s, pole, uint16_t(row + i), uint16_t(row + (i + 1) % segments));
}

MeshData Box() {
  MeshData m;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n = axes[a] * sign, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      Vec3 c = n * 0.5f;
      uint16_t i0 = Add(m, c - u * 0.5f - v * 0.5f, n), i1 = Add(m, c + u * 0.5f - v * 0.5f, n),
               i2 = Add(m, c + u * 0.5f + v * 0.5f, n), i3 = Add(m, c - u * 0.5f + v * 0.5f, n);
      Quad(m, Shape::Box, i0, i1, i2, i3);
    }
  return m;
}

MeshData Cylinder(int segments) {
  MeshData m;
  uint16_t bottom = static_cast<uint16_t>(m.vertices.size());
  for (int i = 0; i < segments; ++i)
    Add(m, Ring(i, segments, 0.5f, -0.5f), glm::normalize(Ring(i, segments, 1.0f, 0.0f)));
  uint16_t top = static_cast<uint16_t>(m.vertices.size());
  for (int i = 0; i < segments; ++i)
    Add(m, Ring(i, segments, 0.5f, 0.5f), glm::normalize(Ring(i, segments, 1.0f, 0.0f)));
  Band(m, Shape::Cylinder, segments, bottom, top);
  Disc(m, Shape::Cylinder, segments, 0.5f, {0, 1, 0});
  Disc(m, Shape::Cylinder, segments, -0.5f, {0, -1, 0});
  return m;
}

MeshData Cone(int segments) {
  MeshData m;
  // Slanted side normals: the side rises 1 over a run of 0.5. The apex has one vertex per segment, with
  // that segment's middle normal, so the shading stays smooth up to the tip.
  const float ny = 0.5f / std::sqrt(1.25f), nr = 1.0f / std::sqrt(1.25f);
  uint16_t base = static_cast<uint16_t>(m.vertices.size());
  for (int i = 0; i < segments; ++i)
    Add(m, Ring(i, segments, 0.5f, -0.5f), Ring(i, segments, nr, 0.0f) + Vec3(0, ny, 0));
  for (int i = 0; i < segments; ++i) {
    Vec3 mid = glm::normalize(Ring(i, segments, 1.0f, 0.0f) + Ring(i + 1, segments, 1.0f, 0.0f));
    uint16_t tip = Add(m, {0, 0.5f, 0}, mid * nr + Vec3(0, ny, 0));
    Tri(m, Shape::Cone, uint16_t(base + i), uint16_t(base + (i + 1) % segments), tip);
  }
  Disc(m, Shape::Cone, segments, -0.5f, {0, -1, 0});
  return m;
}

MeshData Sphere(int segments) {
  MeshData m;
  const int rings = std::max(4, (segments / 2 + 1) / 2 * 2);  // pole to pole, even: a row on the equator
  uint16_t north = Add(m, {0, 0.5f, 0}, {0, 1, 0});
  uint16_t first = static_cast<uint16_t>(m.vertices.size());
  for (int r = 1; r < rings; ++r) {
    float lat = kPi * float(r) / float(rings);  // 0 at the top pole
    for (int i = 0; i < segments; ++i) {
      Vec3 n = Ring(i, segments, std::sin(lat), std::cos(lat));
      Add(m, n * 0.5f, n);
    }
  }
  uint16_t south = Add(m, {0, -0.5f, 0}, {0, -1, 0});
  Fan(m, Shape::Sphere, segments, north, first);
  for (int r = 0; r + 2 < rings; ++r)
    Band(m, Shape::Sphere, segments, uint16_t(first + r * segments), uint16_t(first + (r + 1) * segments));
  Fan(m, Shape::Sphere, segments, south, uint16_t(first + (rings - 2) * segments));
  return m;
}

MeshData Capsule(int segments) {
  MeshData m;
  const int capRings = std::max(2, segments / 4);  // pole to equator, per cap
  // Rows from the top pole down to the top equator (end +1), then the bottom equator to the bottom pole;
  // the straight part is the band between the two equators.
  uint16_t north = static_cast<uint16_t>(m.vertices.size());
  m.vertices.push_back({{0, 1, 0}, {0, 1, 0}, 1.0f});
  std::vector<uint16_t> rows;
  for (int end : {1, -1}) {
    for (int r = 1; r <= capRings; ++r) {
      int fromPole = end == 1 ? r : capRings + 1 - r;              // rows run downwards
      float lat = 0.5f * kPi * float(fromPole) / float(capRings);  // 0 at a pole, pi/2 at the equator
      float c = std::cos(lat) * float(end), s = std::sin(lat);
      rows.push_back(static_cast<uint16_t>(m.vertices.size()));
      for (int i = 0; i < segments; ++i) {
        Vec3 ring = Ring(i, segments, 1.0f, 0.0f);
        m.vertices.push_back(
            {{ring.x * s * 0.5f, float(end), ring.z * s * 0.5f}, {ring.x * s, c, ring.z * s}, c});
      }
    }
  }
  uint16_t south = static_cast<uint16_t>(m.vertices.size());
  m.vertices.push_back({{0, -1, 0}, {0, -1, 0}, -1.0f});
  Fan(m, Shape::Capsule, segments, north, rows.front());
  for (size_t r = 0; r + 1 < rows.size(); ++r) Band(m, Shape::Capsule, segments, rows[r], rows[r + 1]);
  Fan(m, Shape::Capsule, segments, south, rows.back());
  return m;
}

MeshData Plane() {
  MeshData m;
  Vec3 n(0, 1, 0);
  uint16_t a = Add(m, {-0.5f, 0, -0.5f}, n), b = Add(m, {0.5f, 0, -0.5f}, n), c = Add(m, {0.5f, 0, 0.5f}, n),
           d = Add(m, {-0.5f, 0, 0.5f}, n);
  Quad(m, Shape::Plane, a, b, c, d);
  return m;
}

}  // namespace

bool IsRound(Shape shape) { return shape != Shape::Box && shape != Shape::Plane; }

int DetailForRadius(float radiusPixels) {
  for (int level = 0; level < kDetailLevels; ++level)
    if (radiusPixels * (1.0f - std::cos(kPi / float(kSegments[level]))) <= kLodTolerancePixels) return level;
  return kDetailLevels - 1;
}

Vec3 PlacedVertex(Shape shape, const MeshVertex& v, Vec3 scale) {
  Vec3 p(v.position[0], v.position[1], v.position[2]);
  if (shape != Shape::Capsule) return p * scale;
  float radius = 0.5f * scale.x;
  float half = scale.y > 0.0f ? std::max(0.0f, 0.5f - radius / scale.y) : 0.0f;
  return Vec3(p.x * scale.x, p.y * half * scale.y + v.cap * radius, p.z * scale.z);
}

MeshData BuildPrimitive(Shape shape, int level) {
  const int segments = kSegments[std::clamp(level, 0, kDetailLevels - 1)];
  switch (shape) {
    case Shape::Box:
      return Box();
    case Shape::Cylinder:
      return Cylinder(segments);
    case Shape::Sphere:
      return Sphere(segments);
    case Shape::Cone:
      return Cone(segments);
    case Shape::Capsule:
      return Capsule(segments);
    case Shape::Plane:
      return Plane();
  }
  return Box();
}

}  // namespace frontend

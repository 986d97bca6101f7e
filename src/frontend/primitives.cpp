#include "frontend/primitives.h"

#include <cmath>
#include <numbers>

namespace frontend {

using platform::Shape;
using platform::Vec3;

namespace {

// Tessellation of the mesh being built (around the axis; pole to pole on a sphere, half per capsule cap).
struct Tessellation {
  int segments = 16;
  int rings = 8;
};
thread_local Tessellation tess;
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
  if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a pole fan collapsed): nothing to draw
  if (glm::dot(face, n) < 0.0f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

void Quad(MeshData& m, Shape s, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  Tri(m, s, a, b, c);
  Tri(m, s, a, c, d);
}

Vec3 Ring(int i, float radius, float y) {
  float a = 2.0f * kPi * float(i) / float(tess.segments);
  return {std::cos(a) * radius, y, std::sin(a) * radius};
}

void Disc(MeshData& m, Shape s, float y, Vec3 normal) {
  uint16_t centre = Add(m, {0, y, 0}, normal);
  uint16_t first = static_cast<uint16_t>(m.vertices.size());
  for (int i = 0; i <= tess.segments; ++i) Add(m, Ring(i, 0.5f, y), normal);
  for (int i = 0; i < tess.segments; ++i) Tri(m, s, centre, uint16_t(first + i), uint16_t(first + i + 1));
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

MeshData Cylinder() {
  MeshData m;
  uint16_t first = static_cast<uint16_t>(m.vertices.size());
  for (int i = 0; i <= tess.segments; ++i) {
    Vec3 n = glm::normalize(Ring(i, 1.0f, 0.0f));
    Add(m, Ring(i, 0.5f, -0.5f), n);
    Add(m, Ring(i, 0.5f, 0.5f), n);
  }
  for (int i = 0; i < tess.segments; ++i) {
    uint16_t b0 = uint16_t(first + 2 * i), t0 = uint16_t(b0 + 1), b1 = uint16_t(b0 + 2),
             t1 = uint16_t(b0 + 3);
    Quad(m, Shape::Cylinder, b0, b1, t1, t0);
  }
  Disc(m, Shape::Cylinder, 0.5f, {0, 1, 0});
  Disc(m, Shape::Cylinder, -0.5f, {0, -1, 0});
  return m;
}

MeshData Cone() {
  MeshData m;
  // Slanted side normals: the side rises 1 over a run of 0.5.
  const float ny = 0.5f / std::sqrt(1.25f), nr = 1.0f / std::sqrt(1.25f);
  for (int i = 0; i < tess.segments; ++i) {
    Vec3 r0 = glm::normalize(Ring(i, 1.0f, 0.0f)), r1 = glm::normalize(Ring(i + 1, 1.0f, 0.0f));
    Vec3 mid = glm::normalize(r0 + r1);
    uint16_t a = Add(m, Ring(i, 0.5f, -0.5f), r0 * nr + Vec3(0, ny, 0));
    uint16_t b = Add(m, Ring(i + 1, 0.5f, -0.5f), r1 * nr + Vec3(0, ny, 0));
    uint16_t tip = Add(m, {0, 0.5f, 0}, mid * nr + Vec3(0, ny, 0));
    Tri(m, Shape::Cone, a, b, tip);
  }
  Disc(m, Shape::Cone, -0.5f, {0, -1, 0});
  return m;
}

MeshData Sphere() {
  MeshData m;
  for (int r = 0; r <= tess.rings; ++r) {
    float lat = kPi * float(r) / float(tess.rings);  // 0 at the top pole
    for (int i = 0; i <= tess.segments; ++i) {
      Vec3 n = Ring(i, std::sin(lat), std::cos(lat));
      Add(m, n * 0.5f, n);
    }
  }
  const int row = tess.segments + 1;
  for (int r = 0; r < tess.rings; ++r)
    for (int i = 0; i < tess.segments; ++i) {
      uint16_t a = uint16_t(r * row + i), b = uint16_t(a + 1), c = uint16_t(a + row + 1),
               d = uint16_t(a + row);
      Quad(m, Shape::Sphere, a, b, c, d);
    }
  return m;
}

MeshData Capsule() {
  MeshData m;
  const int capRings = tess.rings / 2;
  // Rows from the top pole down to the top equator (end +1), then the bottom equator to the bottom pole.
  const int row = tess.segments + 1;
  int rows = 0;
  for (int end : {1, -1}) {
    for (int r = 0; r <= capRings; ++r) {
      float lat = 0.5f * kPi * float(end == 1 ? r : capRings - r) / float(capRings);  // 0 at a pole
      float c = std::cos(lat) * float(end), s = std::sin(lat);
      for (int i = 0; i <= tess.segments; ++i) {
        Vec3 ring = Ring(i, 1.0f, 0.0f);
        Vec3 n(ring.x * s, c, ring.z * s);
        m.vertices.push_back({{ring.x * s * 0.5f, float(end), ring.z * s * 0.5f}, {n.x, n.y, n.z}, c});
      }
      ++rows;
    }
  }
  for (int r = 0; r + 1 < rows; ++r)
    for (int i = 0; i < tess.segments; ++i) {
      uint16_t a = uint16_t(r * row + i), b = uint16_t(a + 1), c = uint16_t(a + row + 1),
               d = uint16_t(a + row);
      Quad(m, Shape::Capsule, a, b, c, d);
    }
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

Vec3 PlacedVertex(Shape shape, const MeshVertex& v, Vec3 scale) {
  Vec3 p(v.position[0], v.position[1], v.position[2]);
  if (shape != Shape::Capsule) return p * scale;
  float radius = 0.5f * scale.x;
  float half = scale.y > 0.0f ? std::max(0.0f, 0.5f - radius / scale.y) : 0.0f;
  return Vec3(p.x * scale.x, p.y * half * scale.y + v.cap * radius, p.z * scale.z);
}

MeshData BuildPrimitive(Shape shape, Detail detail) {
  tess = detail == Detail::Fine ? Tessellation{40, 20} : Tessellation{16, 8};
  switch (shape) {
    case Shape::Box:
      return Box();
    case Shape::Cylinder:
      return Cylinder();
    case Shape::Sphere:
      return Sphere();
    case Shape::Cone:
      return Cone();
    case Shape::Capsule:
      return Capsule();
    case Shape::Plane:
      return Plane();
  }
  return Box();
}

}  // namespace frontend

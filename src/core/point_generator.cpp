#include "core/point_generator.h"

#include "platform/random.h"

namespace Scripts::Helpers {

platform::Vec3 PointGenerator::RandomPointInBounds(const platform::Bounds& box) {
  // One draw per statement: a call's arguments are evaluated in the order each compiler picks (g++ right to
  // left, clang left to right), and the web build must draw what the native one draws.
  float x = platform::Random::Range(box.min.x, box.max.x);
  float z = platform::Random::Range(box.min.z, box.max.z);
  return {x, 0.0f, z};
}

}  // namespace Scripts::Helpers

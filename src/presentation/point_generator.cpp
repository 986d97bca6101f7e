/*
 * Draws x before z; swapping the two calls would give different points from the same random
 * sequence.
 */
#include "presentation/point_generator.h"

#include "platform/random.h"

namespace Scripts::Helpers {

platform::Vec3 PointGenerator::RandomPointInBounds(const platform::Bounds& box) {
  float x = platform::Random::Range(box.min.x, box.max.x);
  float z = platform::Random::Range(box.min.z, box.max.z);
  return {x, 0.0f, z};
}

}  // namespace Scripts::Helpers

// point_generator.h — a random point on the ground inside a box.
//
// Who calls it: bus stops and the bus (where passengers wait), the clown and the ride manager (where
// people wander). The point is drawn with the world's generator, so a replay picks the same points.
#pragma once

#include "platform/physics.h"

namespace Scripts::Helpers {

class PointGenerator {
 public:
  // x uniform in [min.x, max.x], y = 0 whatever the box's height, z uniform in [min.z, max.z].
  static platform::Vec3 RandomPointInBounds(const platform::Bounds& box);
};

}  // namespace Scripts::Helpers

// point_generator.h — a random point on the ground inside a box.
//
// Who calls it: bus stops and the bus (where passengers wait), the ride manager (where people wander, when
// no walkable ground lies in the area). The point is drawn with the world's generator, x before z, so a
// replay picks the same points whichever compiler built the game.
#pragma once

#include "platform/physics.h"

namespace Scripts::Helpers {

class PointGenerator {
 public:
  // x uniform in [min.x, max.x], y = 0 whatever the box's height, z uniform in [min.z, max.z].
  static platform::Vec3 RandomPointInBounds(const platform::Bounds& box);
};

}  // namespace Scripts::Helpers

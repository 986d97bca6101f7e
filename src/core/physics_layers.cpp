/*
 * Rewrites the collision pairs of two layers against every layer, including themselves; pairs
 * between other layers are not touched.
 */
#include "core/physics_layers.h"

#include "platform/physics.h"

namespace Scripts::Layers {

void ConfigureLayers(platform::PhysicsWorld& physics) {
  for (int layer = 0; layer < platform::PhysicsWorld::kLayers; ++layer) {
    physics.SetLayerCollision(kPeople, layer, layer == kDoorways);
    physics.SetLayerCollision(kDoorways, layer, layer == kPeople);
  }
}

}  // namespace Scripts::Layers

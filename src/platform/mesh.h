// mesh.h — what the frontend draws for a node.
//
// Figures are composed of unit primitives on child nodes: the node's world transform places, turns and
// sizes the primitive (a Box of scale (2, 1, 1) is 2 x 1 x 1 units, centred on the node). Flat colours only.
// Each shape fills the unit cube centred on its node: Cylinder and Cone stand on +Y (the cone's apex up),
// Sphere has diameter 1, Capsule is scale.x wide and scale.y tall with round caps, Plane is 1 x 1 in XZ
// facing +Y. A colour alpha below 1 draws see-through. castShadow puts a soft disc on the ground under
// the node, sized by the node's horizontal extent.
#pragma once

#include "platform/scene.h"

namespace platform {

enum class Shape { Box, Cylinder, Sphere, Cone, Capsule, Plane };

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(Shape s, Color c) : shape(s), color(c) {}

  Shape shape = Shape::Box;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool castShadow = false;  // a soft round shadow under the figure (set on the figure's root)
};

}  // namespace platform

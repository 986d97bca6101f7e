// mesh.h — what the frontend draws for a node, and the world's list of what is drawable now.
//
// Sections:
//   1. MeshRenderer  component: a flat-coloured unit primitive on its node; static or moving
//   2. MeshRegistry  per-world service: every renderer that is active and enabled, static and moving apart
//   3. MarkStatic    sets the static flag on a whole subtree (for content builders)
//
// Figures are composed of unit primitives on child nodes: the node's world transform places, turns and
// sizes the primitive (a Box of scale (2, 1, 1) is 2 x 1 x 1 units, centred on the node). Flat colours only.
// Each shape fills the unit cube centred on its node: Cylinder and Cone stand on +Y (the cone's apex up),
// Sphere has diameter 1, Capsule is scale.x wide and scale.y tall with round caps, Plane is 1 x 1 in XZ
// facing +Y. A colour alpha below 1 draws see-through. castShadow puts a soft disc on the ground under
// the node, sized by the node's horizontal extent.
//
// Static renderers. The frontend merges static renderers into meshes built once, so scenery costs only
// what is on screen. The rule, set by whoever builds the node (content builders, the demo scene): a static
// renderer's node and all its parents keep their world transform, and the renderer its shape, colour and
// shadow, for as long as it stays active and enabled. It may be shown, hidden, enabled, disabled and
// destroyed (the registry hears of it; the frontend rebakes that one cell, which is cheap but not for every
// frame). To change one, clear the flag first (SetStatic(false)): it then draws as a moving renderer.
// Everything that moves or blinks (people, vehicles, piles, spinning decks) stays moving.
//
// The registry follows the lifecycle (OnEnable adds, OnDisable removes), so the frontend never walks the
// node tree; its lists are in no particular order, but the same for the same run.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene.h"

namespace platform {

enum class Shape { Box, Cylinder, Sphere, Cone, Capsule, Plane };

class MeshRegistry;

// ---------------------------------------------------------------------------------------------------------
// 1. MeshRenderer
// ---------------------------------------------------------------------------------------------------------

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(Shape s, Color c) : shape(s), color(c) {}
  ~MeshRenderer() override;

  Shape shape = Shape::Box;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool castShadow = false;  // a soft round shadow under the figure (set on the figure's root)

  // See "Static renderers" above. May be set at any time; the registry moves the renderer between lists.
  bool isStatic() const { return static_; }
  void SetStatic(bool value);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class MeshRegistry;
  MeshRegistry* registry_ = nullptr;  // set while listed
  size_t slot_ = 0;                   // index in the registry's list it is on
  bool static_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// 2. MeshRegistry
// ---------------------------------------------------------------------------------------------------------

class MeshRegistry {
 public:
  explicit MeshRegistry(World&) {}
  ~MeshRegistry();
  MeshRegistry(const MeshRegistry&) = delete;
  MeshRegistry& operator=(const MeshRegistry&) = delete;

  // Renderers that are active in the hierarchy and enabled.
  const std::vector<MeshRenderer*>& movingRenderers() const { return moving_; }
  const std::vector<MeshRenderer*>& staticRenderers() const { return static_; }
  // Changes whenever a static renderer joins or leaves the static list (shown, hidden, destroyed, flag).
  uint64_t staticVersion() const { return staticVersion_; }

 private:
  friend class MeshRenderer;
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  std::vector<MeshRenderer*>& ListOf(const MeshRenderer& r) { return r.static_ ? static_ : moving_; }

  std::vector<MeshRenderer*> moving_;
  std::vector<MeshRenderer*> static_;
  uint64_t staticVersion_ = 0;
};

// ---------------------------------------------------------------------------------------------------------
// 3. MarkStatic
// ---------------------------------------------------------------------------------------------------------

// Marks every renderer of `root`'s subtree (inactive ones too) static or moving.
void MarkStatic(Node& root, bool value = true);

}  // namespace platform

// camera.h — virtual cameras, the blender that picks and blends the live one, and projection.
//
// Sections:
//   1. CameraPose, BlendStyle   what a camera sees from where, and how a change of view moves
//   2. Projection               world <-> viewport/screen with a pose and an aspect
//   3. VirtualCamera            a view the game can raise or park by priority (follow, look-at, lens)
//   4. Camera                   a real camera that renders (the main one is driven by the brain)
//   5. CameraBrain              per-world: the live virtual camera, blends between views, the output pose
//
// Who calls it: the camera manager and the tutorial's camera zoom raise and park virtual cameras and set
// the default blend before each change; the waypoint marker projects targets; the frontend renders from the
// brain's output (or the enabled real camera of greatest depth); ui.h places world-anchored elements.
//
// Conventions (shared with ui.h and input.h):
//   - World axes as in scene.h: +x right, +y up, +z forward (a camera looks along its node's forward()).
//   - Viewport: x, y in 0..1 across the screen, (0, 0) bottom-left, (1, 1) top-right; z = depth along the
//     view in world units (negative: behind the camera).
//   - Screen: pixels, origin bottom-left, y up (the frontend flips the window's top-left y-down events).
//   - Field of view: vertical, in degrees; aspect = Screen width / height (ui.h).
//
// Frame order: virtual cameras follow their targets and the brain settles the output in Stage::Cameras,
// after every LateUpdate, so it sees where the game left its nodes in this frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene.h"

namespace platform {

// ---------------------------------------------------------------------------------------------------------
// 1. CameraPose, BlendStyle
// ---------------------------------------------------------------------------------------------------------

struct CameraPose {
  Vec3 position{0.0f};                    ///< world units
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< the view looks along rotation * (0, 0, 1)
  float fieldOfView = 60.0f;              ///< vertical, degrees [Limit: (0, 180)]

  Vec3 forward() const { return rotation * Vec3(0, 0, 1); }
};

enum class BlendStyle { Cut, EaseInOut, Linear };

// The share of the way from the old view to the new one at blend fraction t in [0, 1].
float BlendWeight(BlendStyle style, float t);

// ---------------------------------------------------------------------------------------------------------
// 2. Projection
// ---------------------------------------------------------------------------------------------------------

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
};

Vec3 WorldToViewportPoint(const CameraPose& pose, float aspect, Vec3 world);
Ray ViewportPointToRay(const CameraPose& pose, float aspect, Vec2 viewport);
// True when a viewport point lies on screen in front of the camera (0 < x < 1, 0 < y < 1, z > 0).
bool IsOnScreen(Vec3 viewportPoint);

// Matrices for the frontend: a left-handed view (+z forward) and a perspective that maps it to GL clip space.
glm::mat4 ViewMatrix(const CameraPose& pose);
glm::mat4 ProjectionMatrix(const CameraPose& pose, float aspect, float nearClip, float farClip);

// ---------------------------------------------------------------------------------------------------------
// 3. VirtualCamera
// ---------------------------------------------------------------------------------------------------------

// A view: where it stands (its node, or a follow target plus offset) and where it looks (its node's
// rotation, or a look-at target). It never renders itself; the brain shows the live one.
class VirtualCamera : public Component {
 public:
  int priority() const { return priority_; }
  // A change of value also makes this camera the most recent among equals (it wins ties).
  void SetPriority(int value);
  void MoveToTopOfPrioritySubqueue();  // wins ties without a change of priority
  uint64_t raisedStamp() const { return stamp_; }

  Ref<Node> follow;         ///< stands at follow's position + followOffset (world axes); none = stays put
  Vec3 followOffset{0.0f};  ///< world units
  Ref<Node> lookAt;         ///< turns to face it (world up); none = the node's own rotation
  float followDamping =
      0.0f;  ///< seconds to close ~63 % of the gap to the follow point; 0 = rigid [Limit: >= 0]
  float fieldOfView = 60.0f;  ///< vertical, degrees [Limit: (0, 180)]
  // A follow point that moves farther than this between two frames was put there, not driven there (a bus
  // set at its route's start, a rebuild at a checkpoint): the view cuts to it instead of gliding across
  // the world. 0 = never. World units [Limit: >= 0]
  float warpDistance = 0.0f;

  // Moves the node onto its follow point and turns it to its look-at target (the brain calls it every frame).
  void UpdatePose(float dt);
  CameraPose pose() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  int priority_ = 10;
  uint64_t stamp_ = 0;
  bool placedOnce_ = false;  // damping starts from the first follow point, not from wherever the node was
  Vec3 lastGoal_{0.0f};      // the follow point of the last frame, to tell a warp from a move
};

// ---------------------------------------------------------------------------------------------------------
// 4. Camera
// ---------------------------------------------------------------------------------------------------------

// A real camera. The one the brain drives (CameraBrain::SetOutputCamera) takes the output pose each frame;
// others (a close-up camera) keep their node's pose. Switching one off is `SetEnabled(false)`.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  ///< vertical, degrees [Limit: (0, 180)]
  float nearClip = 0.1f;      ///< world units [Limit: > 0]
  float farClip = 1000.0f;    ///< world units [Limit: > nearClip]
  int depth = 0;              ///< among enabled cameras, the greatest depth is drawn on top

  CameraPose pose() const;
  Vec3 WorldToViewportPoint(Vec3 world) const;  // with the current Screen's aspect
  Vec3 WorldToScreenPoint(Vec3 world) const;    // x, y in pixels; z depth
  Ray ViewportPointToRay(Vec2 viewport) const;
  Ray ScreenPointToRay(Vec2 pixels) const;

  // The enabled camera tagged "MainCamera" (first in creation order), or none. A search of the world: keep
  // the result rather than calling it every frame.
  static Camera* main();
};

// ---------------------------------------------------------------------------------------------------------
// 5. CameraBrain
// ---------------------------------------------------------------------------------------------------------

class CameraBrain {
 public:
  explicit CameraBrain(World& world);
  static CameraBrain& Get();  // the current world's

  // The blend used by the next change of live camera. The game sets the style before each change; the time
  // is usually a scene value set once.
  void SetDefaultBlend(BlendStyle style, float seconds);
  void SetDefaultBlend(BlendStyle style) { defaultStyle_ = style; }
  BlendStyle defaultBlendStyle() const { return defaultStyle_; }
  float defaultBlendTime() const { return defaultTime_; }

  // The real camera that shows the output (usually the main camera); none = output only.
  void SetOutputCamera(Camera* camera) { outputCamera_ = camera; }
  Camera* outputCamera() const { return outputCamera_.get(); }

  // Results of the last Stage::Cameras.
  const CameraPose& output() const { return output_; }
  VirtualCamera* liveCamera() const { return live_.get(); }
  bool isBlending() const { return blending_; }
  float blendFraction() const;  // 0..1 of the running blend's time; 1 when not blending

  // Projection with the output pose and the current Screen's aspect.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Ray ViewportPointToRay(Vec2 viewport) const;
  Ray ScreenPointToRay(Vec2 pixels) const;

  // Runs in Stage::Cameras: moves every enabled virtual camera, picks the live one, advances the blend.
  void Settle();

  // VirtualCamera bookkeeping.
  void Register(VirtualCamera& cam);
  void Unregister(VirtualCamera& cam);
  uint64_t NextStamp() { return ++stampCounter_; }

 private:
  VirtualCamera* PickLive() const;

  World& world_;
  std::vector<Ref<VirtualCamera>> cameras_;  // enabled ones, in order of enabling
  Ref<VirtualCamera> live_;
  Ref<VirtualCamera> from_;  // the outgoing camera while a blend runs (none: blend from fromPose_)
  CameraPose fromPose_;
  CameraPose output_;
  bool hasOutput_ = false;
  bool blending_ = false;
  BlendStyle blendStyle_ = BlendStyle::Cut;
  float blendTime_ = 0.0f;
  float blendElapsed_ = 0.0f;
  BlendStyle defaultStyle_ = BlendStyle::EaseInOut;
  float defaultTime_ = 2.0f;  // seconds
  uint64_t stampCounter_ = 0;
  Ref<Camera> outputCamera_;
};

}  // namespace platform

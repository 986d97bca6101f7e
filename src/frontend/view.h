// view.h — where the 3D view is seen from, and the matrices that follow from it.
//
// Who calls it: the frame loop hands a ViewPose to Renderer3D (and its matrix to the interface drawer) each
// frame: the camera brain's output while a virtual camera lives, else DefaultFollowView.
//
// Conventions (the scene's own): +Y is up, a pose looks along its local +Z with +X to its right, like
// Node::forward()/right(). The view matrix mirrors that into OpenGL's clip space.
#pragma once

#include "platform/scene.h"

namespace frontend {

struct ViewPose {
  platform::Vec3 position{0.0f, 10.0f, -10.0f};     ///< world units
  platform::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< looks along rotation * (0, 0, 1)
  float fovDegrees = 40.0f;                         ///< vertical field of view [Limit: 1..170]
  float nearClip = 0.3f;                            ///< world units [Limit: > 0]
  float farClip = 300.0f;                           ///< world units [Limit: > nearClip]
};

struct FollowViewSettings {
  float pitchDegrees = 50.0f;  ///< angle below the horizon [Limit: 5..89]
  float distance = 20.0f;      ///< world units from the target [Limit: > 0]
  float targetHeight = 1.0f;   ///< world units above the target's feet the view aims at
  float fovDegrees = 50.0f;  ///< vertical; wide enough that a portrait screen shows the player's surroundings
};

// The view from behind and above the first node named "Player" (or the world origin), looking along +Z.
ViewPose DefaultFollowView(const platform::World& world, const FollowViewSettings& settings = {});

// A pose at `eye` looking at `target` (up = +Y).
ViewPose LookAtPose(platform::Vec3 eye, platform::Vec3 target, float fovDegrees);

glm::mat4 ViewMatrix(const ViewPose& pose);
glm::mat4 ProjectionMatrix(const ViewPose& pose, float aspect);  // aspect = width / height

}  // namespace frontend

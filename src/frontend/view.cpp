#include "frontend/view.h"

#include <glm/gtc/matrix_transform.hpp>

namespace frontend {

ViewPose LookAtPose(platform::Vec3 eye, platform::Vec3 target, float fovDegrees) {
  ViewPose pose;
  pose.position = eye;
  platform::Vec3 dir = target - eye;
  if (glm::dot(dir, dir) > 1e-12f) {
    dir = glm::normalize(dir);
    platform::Vec3 up = std::abs(dir.y) > 0.9999f ? platform::Vec3(0, 0, 1) : platform::Vec3(0, 1, 0);
    pose.rotation = glm::quatLookAtLH(dir, up);  // +z forward, as Node::LookAt
  }
  pose.fovDegrees = fovDegrees;
  return pose;
}

ViewPose DefaultFollowView(const platform::World& world, const FollowViewSettings& s) {
  platform::Vec3 target(0.0f);
  if (const platform::Node* player = world.Find("Player")) target = player->position();
  target.y += s.targetHeight;
  float pitch = glm::radians(s.pitchDegrees);
  platform::Vec3 back(0.0f, std::sin(pitch) * s.distance, -std::cos(pitch) * s.distance);
  return LookAtPose(target + back, target, s.fovDegrees);
}

glm::mat4 ViewMatrix(const ViewPose& pose) {
  glm::mat3 r = glm::mat3_cast(pose.rotation);
  platform::Vec3 right = r[0], up = r[1], forward = r[2];
  // Rows: right, up, -forward (OpenGL looks down -z). With a pose's left-handed axes this is a mirror, so
  // the renderer flips its front-face winding to match.
  glm::mat4 v(1.0f);
  for (int c = 0; c < 3; ++c) {
    v[c][0] = right[c];
    v[c][1] = up[c];
    v[c][2] = -forward[c];
  }
  v[3][0] = -glm::dot(right, pose.position);
  v[3][1] = -glm::dot(up, pose.position);
  v[3][2] = glm::dot(forward, pose.position);
  return v;
}

glm::mat4 ProjectionMatrix(const ViewPose& pose, float aspect) {
  return glm::perspective(glm::radians(pose.fovDegrees), aspect > 0.0f ? aspect : 1.0f, pose.nearClip,
                          pose.farClip);
}

}  // namespace frontend

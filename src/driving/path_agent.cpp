/*
 * Moves a walker's node along a straight line, at most maxSpeed times the frame time per Update,
 * while turning it about the vertical axis. A live followed node wins over the stored point.
 */
#include "driving/path_agent.h"

#include <glm/gtx/norm.hpp>

#include "platform/motion.h"
#include "platform/time.h"

namespace Scripts::Systems::Bus {

using platform::Vec3;

void PathAgent::SetTarget(platform::Node* target) { target_ = target; }

// Drops the followed node, which destination() would otherwise still prefer.
void PathAgent::SetDestination(Vec3 point) {
  target_ = nullptr;
  point_ = point;
}

Vec3 PathAgent::destination() const { return target_ ? target_->position() : point_; }

float PathAgent::remainingDistance() const { return glm::distance(node().position(), destination()); }

void PathAgent::Update() {
  if (isStopped) return;
  platform::Node& self = node();
  const Vec3 from = self.position();
  const Vec3 to = destination();
  const float step = maxSpeed * platform::Time::deltaTime();
  if (step <= 0.0f || glm::distance2(from, to) < 1e-8f) return;
  Vec3 flat(to.x - from.x, 0.0f, to.z - from.z);
  const Vec3 gap = to - from;
  const float len = glm::length(gap);
  // Landing exactly on the goal prevents overshoot; here len exceeds a positive step, so the
  // division is sound.
  self.SetPosition(len <= step ? to : from + gap * (step / len));
  if (glm::length2(flat) > 1e-6f) {
    platform::Quat want = glm::quatLookAtLH(glm::normalize(flat), Vec3(0.0f, 1.0f, 0.0f));
    self.SetRotation(platform::RotateTowards(self.rotation(), want, turnSpeed * platform::Time::deltaTime()));
  }
}

}  // namespace Scripts::Systems::Bus

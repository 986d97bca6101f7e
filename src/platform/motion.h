// motion.h — small maths of things that follow and turn: the player's tower of notes, the player himself,
// cameras, the bus and its wagons.
//
// Who calls it: game components in their every-frame steps. Header-only, allocation-free.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/scene.h"

namespace platform {

// Critically damped approach of `target` (no overshoot); `velocity` carries over between calls.
// smoothTime is roughly the time to get there [s, > 0]; a zero or negative deltaTime changes nothing.
inline Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
  if (deltaTime <= 0.0f) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vec3 change = current - target;
  const Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vec3 out = target + (change + temp) * decay;
  // Never past the target: arriving stops there.
  if (glm::dot(target - current, out - target) > 0.0f) {
    out = target;
    velocity = Vec3(0.0f);
  }
  return out;
}

// Turns `from` toward `to` by at most maxDegrees (the shorter way).
inline Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float d = std::min(1.0f, std::abs(glm::dot(from, to)));
  float angle = glm::degrees(2.0f * std::acos(d));
  if (angle <= maxDegrees || angle <= 1e-4f) return to;
  return glm::slerp(from, to, maxDegrees / angle);
}

// Moves `current` toward `target` by at most maxDelta.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace platform

#include "park/vehicle_rides.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace Scripts::Systems::Player::PlayerRides {

namespace {

constexpr float kRollPerUnit = 200.0f;  // degrees of roll per unit of stick × speed

// Adds this frame's roll; the angle stays within one turn so it keeps its precision over a long ride.
float Roll(float angle, platform::Vec3 yVal, float moveSpeed) {
  angle += platform::Time::deltaTime() * (glm::length(yVal) * moveSpeed * kRollPerUnit);
  return std::fmod(angle, 360.0f);
}

void BlendWheel(platform::Node* wheel, float angle, float rate) {
  if (!wheel) return;
  const platform::Quat target(glm::radians(platform::Vec3(angle, 0.0f, 0.0f)));
  const float t = std::clamp(rate * platform::Time::deltaTime(), 0.0f, 1.0f);
  wheel->SetLocalRotation(glm::slerp(wheel->localRotation(), target, t));
}

}  // namespace

void BoardRide::Move(float /*xVal*/, platform::Vec3 yVal, float moveSpeed) {
  _frontRotY = Roll(_frontRotY, yVal, moveSpeed);
  BlendWheel(wheel, _frontRotY, tireRotSpeed);
}

void ChopperRide::Move(float /*xVal*/, platform::Vec3 yVal, float moveSpeed) {
  _frontRotY = Roll(_frontRotY, yVal, moveSpeed);
  BlendWheel(frontTire, _frontRotY, tireRotSpeed);
  BlendWheel(backTire, _frontRotY, tireRotSpeed);
}

}  // namespace Scripts::Systems::Player::PlayerRides

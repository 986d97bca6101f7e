// vehicle_rides.h — the vehicle models the player rides: they roll their wheels with the speed of the ride.
// Steering turns the whole character, never a part of the model.
#pragma once

#include "core/interfaces.h"
#include "platform/scene.h"

namespace Scripts::Systems::Player::PlayerRides {

// Skateboard, hoverboard and one-wheel cycle: one wheel (or the deck's rollers).
class BoardRide : public platform::Component, public Scripts::Interfaces::IRideable {
 public:
  platform::Node* wheel = nullptr;
  float tireRotSpeed = 10.0f;  ///< [1/s] blend rate of the wheel toward its rolling angle

  void Move(float xVal, platform::Vec3 yVal, float moveSpeed) override;
  float rollAngle() const { return _frontRotY; }

 private:
  float _frontRotY = 0.0f;  ///< [deg] accumulated roll, kept within one turn
};

class CycleRide : public BoardRide {};

class ChopperRide : public platform::Component, public Scripts::Interfaces::IRideable {
 public:
  platform::Node* frontTire = nullptr;
  platform::Node* backTire = nullptr;
  float tireRotSpeed = 10.0f;  ///< [1/s]

  void Move(float xVal, platform::Vec3 yVal, float moveSpeed) override;
  float rollAngle() const { return _frontRotY; }

 private:
  float _frontRotY = 0.0f;  ///< [deg]
};

}  // namespace Scripts::Systems::Player::PlayerRides

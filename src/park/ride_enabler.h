// ride_enabler.h — shows the model of the vehicle the player rides (or the walking effect on foot) and
// hands that model to the movement; on a service spot the vehicle shrinks away and comes back on leaving.
#pragma once

#include "core/enums.h"
#include "park/vehicle_rides.h"
#include "platform/scene.h"

namespace Scripts::Systems::Player {

class RideEnabler : public platform::Component {
 public:
  PlayerRides::ChopperRide* chopperRide = nullptr;
  PlayerRides::CycleRide* cycleRide = nullptr;
  PlayerRides::BoardRide* skateboardRide = nullptr;
  PlayerRides::BoardRide* hoverBoardRide = nullptr;
  platform::Node* walkingVfx = nullptr;
  float rideScaleSeconds = 0.25f;  ///< [s] vehicle shrinking on a service spot

  void EnableTheRide(Scripts::PlayerState curState);
  IRideable* GetCurrentRide() const { return _curRide.get(); }
  Scripts::PlayerState currentState() const { return _curState; }

  // Event handler.
  void SetRideDuringTrigger(bool isIn);

  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Component* ModelOf(Scripts::PlayerState state) const;

  platform::Ref<IRideable> _curRide;
  platform::Ref<platform::Node> _curRideNode;
  Scripts::PlayerState _curState = Scripts::PlayerState::ByFoot;
};

}  // namespace Scripts::Systems::Player

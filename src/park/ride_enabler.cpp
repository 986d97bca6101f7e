/*
 * Switches to one vehicle model at a time and remembers it both as a node and as an IRideable.
 * EnableTheRide picks the model for a state; on foot there is none and the walking effect shows
 * instead. SetRideDuringTrigger, subscribed while the component is enabled, then scales that same
 * node to zero and back.
 */
#include "park/ride_enabler.h"

#include <stdexcept>

#include "core/events_manager.h"
#include "platform/tween.h"

namespace Scripts::Systems::Player {

using Managers::EventsManager;
using State = Scripts::PlayerState;

void RideEnabler::OnEnable() { EventsManager::OnPlayerTrigger.Add(this, &RideEnabler::SetRideDuringTrigger); }

void RideEnabler::OnDisable() {
  EventsManager::OnPlayerTrigger.Remove(this, &RideEnabler::SetRideDuringTrigger);
}

platform::Component* RideEnabler::ModelOf(State state) const {
  switch (state) {
    case State::ByFoot:
      return nullptr;
    case State::RidingChopper:
      return chopperRide;
    case State::RidingSkateboard:
      return skateboardRide;
    case State::RidingOneWheelCycle:
      return cycleRide;
    case State::RidingHoverboard:
      return hoverBoardRide;
  }
  throw std::out_of_range("RideEnabler: no such player state");
}

void RideEnabler::EnableTheRide(State curState) {
  // Looked up before anything is hidden, so an unknown state throws with the old ride still in
  // place.
  platform::Component* model = ModelOf(curState);
  if (walkingVfx) walkingVfx->SetActive(false);
  for (platform::Component* c :
       {static_cast<platform::Component*>(chopperRide), static_cast<platform::Component*>(skateboardRide),
        static_cast<platform::Component*>(cycleRide), static_cast<platform::Component*>(hoverBoardRide)})
    if (c) c->node().SetActive(false);

  _curState = curState;
  _curRide = nullptr;
  _curRideNode = nullptr;
  if (curState == State::ByFoot) {
    if (walkingVfx) walkingVfx->SetActive(true);
    return;
  }
  if (!model) return;
  platform::Node& n = model->node();
  // A model that shrank away on a spot comes back whole when it is chosen again.
  platform::Tweens::KillAll(n);
  n.SetLocalScale(platform::Vec3(1.0f));
  n.SetActive(true);
  // Null when the model is not an IRideable; the node is still shown and scaled.
  _curRide = dynamic_cast<IRideable*>(model);
  _curRideNode = n;
}

void RideEnabler::SetRideDuringTrigger(bool isIn) {
  platform::Node* n = _curRideNode.get();
  if (!n) return;
  // A quick step in and out would otherwise leave two tweens pulling the scale toward 0 and 1.
  platform::Tweens::KillAll(*n);
  platform::Tweens::Scale(*n, isIn ? 0.0f : 1.0f, rideScaleSeconds).SetEase(platform::Ease::Linear);
}

}  // namespace Scripts::Systems::Player

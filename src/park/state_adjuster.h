// state_adjuster.h — switches the IEnabler on its node with the game mode: on in `relevantState`, off in
// the other (the player's movement and the carried stack).
#pragma once

#include "core/enums.h"
#include "core/interfaces.h"
#include "platform/scene.h"

namespace Scripts::Systems {

class StateAdjuster : public platform::Component {
 public:
  GameState relevantState = GameState::ParkState;

  // Event handler.
  void EnableBasedOnState(GameState state);

  void Awake() override;  ///< takes the first IEnabler of its node
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Ref<Scripts::Interfaces::IEnabler> _enabler;
};

}  // namespace Scripts::Systems

/*
 * Passes game mode changes on to one IEnabler, looked up once in Awake: a match with relevantState
 * turns it on, another state turns it off, and without an enabler nothing happens.
 */
#include "park/state_adjuster.h"

#include "core/events_manager.h"

namespace Scripts::Systems {

using Managers::EventsManager;

void StateAdjuster::Awake() { _enabler = node().GetComponent<Scripts::Interfaces::IEnabler>(); }

void StateAdjuster::OnEnable() {
  EventsManager::OnChangeGameState.Add(this, &StateAdjuster::EnableBasedOnState);
}

void StateAdjuster::OnDisable() {
  EventsManager::OnChangeGameState.Remove(this, &StateAdjuster::EnableBasedOnState);
}

void StateAdjuster::EnableBasedOnState(GameState state) {
  if (!_enabler) return;
  if (state == relevantState)
    _enabler->TurnOn();
  else
    _enabler->TurnOff();
}

}  // namespace Scripts::Systems

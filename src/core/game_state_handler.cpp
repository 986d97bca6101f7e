/*
 * Keeps the current game mode, stores it across runs and decides when the depart menu is offered.
 * A switch travels as an event: Depart and Start raise it, and SaveTheState, subscribed while the
 * component is enabled, records the mode and disarms the countdown. In the park, the menu is
 * offered when a visitor leaves and the total is zero, or when the countdown started by
 * ClosedThePanel ends with nobody left.
 */
#include "core/game_state_handler.h"

#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "platform/invoke.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace Scripts::Managers {

void GameStateHandler::Awake() {
  Instance = this;
  curState = platform::PlayerPrefs::GetInt(PrefKeys::CurState, 0) == 0 ? GameState::DrivingState
                                                                       : GameState::ParkState;
  // The override reads the other way round from the stored value: overrideId 0 gives the park,
  // while a stored 0 gives driving.
  if (useOverride) curState = overrideId != 0 ? GameState::DrivingState : GameState::ParkState;
}

void GameStateHandler::OnEnable() {
  EventsManager::OnChangeGameState.Add(this, &GameStateHandler::SaveTheState);
  EventsManager::OnPersonLeftThePark.Add(this, &GameStateHandler::CheckForPopUp);
}

void GameStateHandler::OnDisable() {
  EventsManager::OnChangeGameState.Remove(this, &GameStateHandler::SaveTheState);
  EventsManager::OnPersonLeftThePark.Remove(this, &GameStateHandler::CheckForPopUp);
}

void GameStateHandler::OnDestroy() {
  // A later handler's Awake may have replaced Instance, so only the current holder clears it.
  if (Instance.get() == this) Instance = nullptr;
}

void GameStateHandler::Start() {
  _curTimer = timeToShowDepartAfterClosing;
  // SaveTheState must already be subscribed here; it then writes the start-up mode back, an
  // overridden one included.
  EventsManager::ChangeGameStateEvent(curState);
}

void GameStateHandler::Depart() { EventsManager::ChangeGameStateEvent(GameState::DrivingState); }

void GameStateHandler::SaveTheState(GameState state) {
  curState = state;
  if (state == GameState::DrivingState) {
    platform::DelayedCalls::CancelAll(*this);  // drops a pending DoSwitch
    if (departMenu) departMenu->Hide();
  }
  showDepartAfterClosing = false;
  _curTimer = timeToShowDepartAfterClosing;
  platform::PlayerPrefs::SetInt(PrefKeys::CurState, state == GameState::DrivingState ? 0 : 1);
  RequestFullCollection();
}

void GameStateHandler::ShowPopup(bool val) {
  // The guard covers hiding too, so SaveTheState hides the menu directly. Route 2 stops here,
  // route 3 passes.
  if (platform::PlayerPrefs::GetInt(PrefKeys::CurLevelCount, 1) <= 2 || curState == GameState::DrivingState)
    return;
  if (!val) {
    if (departMenu) departMenu->Hide();
    return;
  }
  EventsManager::ReturnToNormalEvent();
  if (departMenu) departMenu->Show();
}

void GameStateHandler::CheckForPopUp(Systems::Customers::CustomerRequirement& /*visitor*/) {
  if (IPersonsCounter* persons = PersonsManager(); persons && persons->GetTotalPersons() <= 0)
    ShowPopup(true);
}

void GameStateHandler::ClosedThePanel() {
  _panelShown = false;
  _curTimer = timeToShowDepartAfterClosing;
  // Closing again while armed only restarts the countdown; the bus pointer is not scheduled twice
  // until a mode switch disarms it.
  if (showDepartAfterClosing) return;
  showDepartAfterClosing = true;
  platform::DelayedCalls::After(*this, kSwitchDelay, [this] { DoSwitch(); });
}

void GameStateHandler::DoSwitch() {
  if (IBusPointer* pointer = OnBoardingManager()) pointer->IndicateForBusARide(false);
}

void GameStateHandler::LateUpdate() {
  if (_panelShown || !showDepartAfterClosing) return;
  if (_curTimer >= kTimerThreshold) _curTimer -= platform::Time::deltaTime();
  // The frame that crosses the threshold carries on at once, so 10 s ends after just over 9.9 s.
  if (_curTimer >= kTimerThreshold) return;
  // Without a visitor manager there is no total to judge by: the offer is skipped, the countdown still ends.
  if (IPersonsCounter* persons = PersonsManager(); persons && persons->GetTotalPersons() <= 0)
    ShowPopup(true);
  // Set even when visitors remain, so the countdown runs once per close; after that CheckForPopUp
  // can still make the offer.
  _panelShown = true;
  _curTimer = timeToShowDepartAfterClosing;
}

// The runtime frees released memory on its own; the hook stays so the one call per switch has a home.
void GameStateHandler::RequestFullCollection() {}

}  // namespace Scripts::Managers

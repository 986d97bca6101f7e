/*
 * Switches canvases and top-bar elements in answer to hub events. A change of game state picks the
 * park or the driving interface; the end of a ride brings up the transition screen, and closing
 * that screen sends the player back by raising the park state, which returns here through
 * EnableAppropriateUI. The tap hint is the one part polled each frame.
 */
#include "presentation/ui_manager.h"

#include <algorithm>

#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/game_state_handler.h"
#include "core/progression_links.h"
#include "core/visitor_links.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/invoke.h"
#include "platform/random.h"
#include "platform/ui.h"

namespace Scripts::Managers {

using Helpers::ExtensionMethods;

void UIManager::Awake() { IRouteSummary::Instance = this; }

void UIManager::OnDestroy() {
  // The slot is cleared only while it still points here, so a manager that has registered since
  // keeps its place.
  if (IRouteSummary::Instance.get() == this) IRouteSummary::Instance = nullptr;
}

// All four canvases are hidden first and the current mode's is shown last; the other way round,
// the right interface would be hidden again.
void UIManager::Start() {
  if (arcadeUI) ExtensionMethods::HideCanvas(*arcadeUI);
  if (busAreaUI) ExtensionMethods::HideCanvas(*busAreaUI);
  if (transitionPanel) ExtensionMethods::HideCanvas(*transitionPanel);
  if (tapToPlayPanel) ExtensionMethods::HideCanvas(*tapToPlayPanel);
  // The start-up switch may have run before this first step: show what the current mode needs.
  if (auto* mode = GameStateHandler::Instance.get()) EnableAppropriateUI(mode->curState);
}

void UIManager::OnEnable() {
  EventsManager::OnChangeGameState.Add(this, &UIManager::EnableAppropriateUI);
  EventsManager::OnSceneTransition.Add(this, &UIManager::ShowTransitionPanel);
  EventsManager::OnReplayBus.Add(this, &UIManager::ShowTapToPlayPanel);
  EventsManager::OnTakeDamage.Add(this, &UIManager::HideReloadBtn);
  EventsManager::OnResetBusAfterDeath.Add(this, &UIManager::ShowReloadBtn);
  EventsManager::OnCountTotalPassengers.Add(this, &UIManager::CountBroughtPassengers);
  EventsManager::OnStartNewAction.Add(this, &UIManager::HideTopElements);
  EventsManager::OnReturnToNormal.Add(this, &UIManager::ShowTopElements);
}

void UIManager::OnDisable() {
  EventsManager::OnChangeGameState.Remove(this, &UIManager::EnableAppropriateUI);
  EventsManager::OnSceneTransition.Remove(this, &UIManager::ShowTransitionPanel);
  EventsManager::OnReplayBus.Remove(this, &UIManager::ShowTapToPlayPanel);
  EventsManager::OnTakeDamage.Remove(this, &UIManager::HideReloadBtn);
  EventsManager::OnResetBusAfterDeath.Remove(this, &UIManager::ShowReloadBtn);
  EventsManager::OnCountTotalPassengers.Remove(this, &UIManager::CountBroughtPassengers);
  EventsManager::OnStartNewAction.Remove(this, &UIManager::HideTopElements);
  EventsManager::OnReturnToNormal.Remove(this, &UIManager::ShowTopElements);
}

void UIManager::EnableAppropriateUI(GameState state) {
  _state = state;
  if (state == GameState::ParkState) {
    if (arcadeUI) ExtensionMethods::ShowCanvas(*arcadeUI);
    if (busAreaUI) ExtensionMethods::HideCanvas(*busAreaUI);
    if (cashBar) cashBar->SetActive(true);
    return;
  }
  // Any state but the park gets the driving set, and each entry brings back the tap hint and the
  // reload button, even if the last ride took them away.
  ShowTapToPlayPanel();
  if (arcadeUI) ExtensionMethods::HideCanvas(*arcadeUI);
  if (cashBar) cashBar->SetActive(false);
  if (busAreaUI) ExtensionMethods::ShowCanvas(*busAreaUI);
  if (transitionAnim && OnBoarding::ITutorialProgress::TutorialComplete.get())
    transitionAnim->SetTrigger(kTransitionTrigger);
}

void UIManager::ShowTapToPlayPanel() {
  if (tapToPlayPanel) ExtensionMethods::SmoothShowCanvas(*tapToPlayPanel);
  _tapShown = true;
  if (reloadBtn) reloadBtn->SetActive(true);
}

void UIManager::HideTapToPlayPanel() {
  if (tapToPlayPanel) ExtensionMethods::SmoothHideCanvas(*tapToPlayPanel);
  // Clearing the mark stops Update from starting the fade again on each frame the finger stays
  // down.
  _tapShown = false;
}

// The hint goes with the first hold that drives (a finger down outside the interface).
void UIManager::Update() {
  if (!_tapShown || _state != GameState::DrivingState) return;
  const auto& input = platform::Input::Get();
  if (input.primaryHeld() && !input.IsPrimaryOverUI()) HideTapToPlayPanel();
}

void UIManager::HideReloadBtn(ObstacleType type) {
  // Only whole damage removes the button; lesser hits leave it, and OnResetBusAfterDeath brings it
  // back.
  if (type == ObstacleType::WholeDamage && reloadBtn) reloadBtn->SetActive(false);
}

void UIManager::CountBroughtPassengers(int passengers) {
  if (!broughtText) return;
  // Gives "1 PASSENGER", but "0 PASSENGERS" and "7 PASSENGERS".
  broughtText->SetText(std::to_string(passengers) + (passengers == 1 ? " PASSENGER" : " PASSENGERS"));
}

void UIManager::ReportFare(int cash) {
  // A negative fare is shown as zero.
  if (fareText) fareText->SetText(ExtensionMethods::CashText(std::max(0, cash)));
}

void UIManager::HideTopElements(ActionType action) {
  if (action != ActionType::GettingFreeBottle && cashBar) cashBar->SetActive(false);
}

void UIManager::ShowTopElements() {
  if (cashBar) cashBar->SetActive(true);
}

void UIManager::ShowReloadBtn() {
  if (reloadBtn) reloadBtn->SetActive(true);
}

// The driving interface goes at once, while the transition screen waits kTransitionDelay (0.5 s).
void UIManager::ShowTransitionPanel() {
  if (busAreaUI) ExtensionMethods::HideCanvas(*busAreaUI);
  platform::DelayedCalls::After(*this, kTransitionDelay, [this] {
    if (transitionPanel) ExtensionMethods::ShowCanvas(*transitionPanel);
    // All emojis go off before one is drawn, so the pick from an earlier ride does not stay beside
    // the new one.
    for (auto& e : randomEmojis)
      if (e) e->SetActive(false);
    // An empty list is skipped, as there would be no valid index to draw.
    if (!randomEmojis.empty())
      if (auto* e =
              randomEmojis[static_cast<size_t>(platform::Random::Range(0, int(randomEmojis.size())))].get())
        e->SetActive(true);
  });
}

bool UIManager::transitionShown() const { return transitionPanel && transitionPanel->alpha() > 0.0f; }

void UIManager::CloseTransition() {
  if (transitionPanel) ExtensionMethods::HideCanvas(*transitionPanel);
  for (auto& e : randomEmojis)
    if (e) e->SetActive(false);
  // Arriving in the park is the tutorial's first step (or its last, for a tutorial that ends with a ride).
  using Scripts::OnBoarding::ITutorialProgress;
  // The step moves before the park state is raised below. The on-boarding manager acts on its
  // current step when that state arrives, so the reverse order would make it act on the step just
  // finished.
  if (ITutorialProgress* t = ITutorialProgress::Instance; t && !ITutorialProgress::TutorialComplete.get()) {
    if (t->curTutState() == TutorialState::DrivingBus)
      t->SetStateTo(TutorialState::PickingCash);
    else if (t->curTutState() == TutorialState::GotoBusArea)
      t->SetStateTo(TutorialState::Completed);
  }
  // This event also reaches EnableAppropriateUI, which shows the park canvas and the cash bar;
  // nothing here needs to do so directly.
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  EventsManager::CheckCountOfPersonsEvent();
  if (auto* persons = IPersonsManager::Instance.get()) persons->SavePersonsData();
}

}  // namespace Scripts::Managers

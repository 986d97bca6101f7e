// ui_manager.h — which interface the player sees: the park's or the driving one, the tap-to-play hint and
// the reload button of a drive, and the transition screen that takes the player back to the park.
//
// Who calls it: the hub (OnChangeGameState, OnSceneTransition, OnReplayBus, OnTakeDamage,
// OnResetBusAfterDeath, OnCountTotalPassengers); the bus at the route's end, through IRouteSummary, with the
// fare; the transition screen's button (CloseTransition); the tap-to-play hint, which goes once the player
// first holds the screen outside the interface.
#pragma once

#include <vector>

#include "core/enums.h"
#include "core/presentation_links.h"
#include "platform/scene.h"

namespace platform {
class Animator;
class CanvasGroup;
class Label;
}  // namespace platform

namespace Scripts::Managers {

// Published as IRouteSummary::Instance while it lives.
class UIManager : public platform::Component, public IRouteSummary {
 public:
  static constexpr float kTransitionDelay = 0.5f;
  static constexpr const char* kTransitionTrigger = "Transition";

  platform::Ref<platform::CanvasGroup> arcadeUI;   ///< the park interface
  platform::Ref<platform::CanvasGroup> busAreaUI;  ///< the driving interface
  platform::Ref<platform::CanvasGroup> tapToPlayPanel;
  platform::Ref<platform::CanvasGroup> transitionPanel;
  std::vector<platform::Ref<platform::Node>> randomEmojis;  ///< one shown on the transition screen
  platform::Ref<platform::Label> broughtText;               ///< the transition screen's "N PASSENGERS"
  platform::Ref<platform::Label> fareText;                  ///< the transition screen's fare ("$150")
  platform::Ref<platform::Node> cashBar;
  platform::Ref<platform::Node> reloadBtn;
  platform::Ref<platform::Animator>
      transitionAnim;  ///< plays the switch to the bus, once the tutorial is done

  void EnableAppropriateUI(GameState state);
  void ShowTransitionPanel();
  void CloseTransition();
  void ShowTapToPlayPanel();
  void HideTapToPlayPanel();
  void HideReloadBtn(ObstacleType type);
  void ShowReloadBtn();
  void HideTopElements(ActionType action);  ///< on OnStartNewAction: the wallet goes, but for a free delivery
  void ShowTopElements();
  void CountBroughtPassengers(int passengers);  ///< on OnCountTotalPassengers, as the bus unloads
  void ReportFare(int cash) override;           ///< the route's fare, as the bus unloads
  bool transitionShown() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool _tapShown = false;
  GameState _state = GameState::ParkState;
};

}  // namespace Scripts::Managers

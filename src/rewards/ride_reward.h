// ride_reward.h — the vehicle-offer spot (RideReward) and its panel (RewardRidePanel).
//
// Who calls it: the player walking onto the spot (trigger notices), the panel's buttons (ClickedWatchAd,
// HideThePanel), the hub, the content builders, the simulator's dump.
//
// The spot, from levelToShowAfter on in the park: it shows the vehicles' models in turn (itemChangingTime
// each); a player standing on it pauses the turn, and after 1 s a fill of triggerDuration opens the panel
// with the model shown then. The video grants that vehicle (the player's locomotion switches on the same
// event) for timeForRideToRemainActive seconds, counted down on screen while the spot hides; then the
// player is back on foot (BackToFootEvent) and the spot returns. Serving a visitor himself moves the spot
// beside that attraction. A running vehicle time is stored like a boost's (StoredCountdown).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/enums.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace platform {
class CanvasGroup;
class Collider;
class Image;
class Label;
}  // namespace platform
namespace Scripts::Systems {
class SwingSystemBase;
}

namespace Scripts::Systems::Rewards {

struct PlayerRideData {
  PlayerState stateToGive = PlayerState::ByFoot;
  std::string renderToShow;                ///< the panel's picture (its caption here)
  platform::Node* objectToShow = nullptr;  ///< the model on the spot
};

class RewardRidePanel : public platform::Component {
 public:
  static constexpr float kBarSeconds = 0.15f;  ///< [s] the timer bar scales in and out

  // Set by the content builder.
  platform::CanvasGroup* panelCanvas = nullptr;
  platform::Node* timerBar = nullptr;
  platform::Label* rideImage = nullptr;
  platform::Label* timerText = nullptr;

  PlayerState curStateToGive = PlayerState::ByFoot;

  void SetRideRender(const PlayerRideData& rideData);
  void ClickedWatchAd();  ///< the panel's video button
  void HideThePanel();    ///< the close button
  void ShowTheTimerBar(bool show);
  void SetTheTimer(float seconds);
  void CheckForHiding(RewardedType type);

  bool open() const { return _open; }

  void Awake() override;  ///< hides the panel at once
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool _open = false;
  int _shownSecond = -1;
};

class RideReward : public platform::Component {
 public:
  static constexpr float kTimerThreshold = 0.1f;  ///< [s] a countdown below this has finished
  static constexpr float kScaleSeconds = 0.15f;   ///< [s] models and the spot scale in and out
  static constexpr float kFillWait = 1.0f;        ///< [s] standing before the fill starts
  static constexpr float kRegrowDelay = 0.5f;     ///< [s] a moved spot grows back after this

  // Set by the content builder.
  platform::Node* timerPanel = nullptr;
  platform::Node* targetTransform = nullptr;
  platform::Vec3 defaultPosForRewarded{0.0f};
  std::vector<PlayerRideData> ridesData;
  float itemChangingTime = 3.0f;            ///< [s, > 0]
  float timeForRideToRemainActive = 60.0f;  ///< [s, > 0]
  RewardRidePanel* rewardRidePanel = nullptr;
  platform::Node* itemsParent = nullptr;
  platform::Image* timerFiller = nullptr;
  int levelToShowAfter = 4;
  float changeInSize = 1.25f;
  float triggerDuration = 2.0f;  ///< [s, > 0]
  platform::Color collisionColor{1.0f, 0.85f, 0.2f, 1.0f};
  platform::Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  platform::Collider* myCollider = nullptr;
  // Where an attraction wants the spot (set by the content builder: rewards cannot see the rides).
  std::function<platform::Node*(Systems::SwingSystemBase&)> rewardPositionOf;

  // Handlers.
  void PlaceMeAtThatPos(Systems::SwingSystemBase& obj);
  void CheckForShowing(GameState state);
  void CheckForHiding(GameState state);
  void CheckForShowingReward(RewardedType type);
  void Show(bool show);

  // Observers (dump, tests).
  bool isUsing() const { return _isUsing; }
  bool canShow() const { return _canShow; }
  bool isTriggering() const { return _isTriggering; }
  float timeLeft() const { return _curTimerActivation; }
  int shownIndex() const { return _curItemShowingIndex; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  platform::Routine Fill();
  void ChangeTheModel();

  platform::Vec3 _actualSize{1.0f};
  float _curTimerChanging = 0.0f;
  float _curTimerActivation = 0.0f;
  bool _isShowing = false;
  bool _isUsing = false;
  bool _canShow = false;
  bool _isTriggering = false;
  int _curItemShowingIndex = 0;
  const void* _curRideNear = nullptr;  // the attraction last moved to: its identity only, never followed
  platform::RoutineHandle _filling;
};

}  // namespace Scripts::Systems::Rewards

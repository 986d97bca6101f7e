/*
 * Offers vehicles in turn on a spot and, through its panel, turns the chosen one into a timed
 * ride. RideReward's LateUpdate either rotates the models or counts the ride down; entering the
 * trigger starts Fill, which hands the entry at _curItemShowingIndex to the panel. The panel turns
 * it into a reward request, and the grant comes back through OnReward to both classes: the panel
 * closes, the spot hides and the countdown starts. The running flag and the time left are kept in
 * the preferences, so Awake and Start can resume a ride.
 */
#include "rewards/ride_reward.h"

#include <cmath>

#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/pref_keys.h"
#include "core/reward_links.h"
#include "platform/invoke.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "rewards/stored_countdown.h"

namespace Scripts::Systems::Rewards {

using platform::PlayerPrefs;
using platform::Tweens;
using Scripts::Helpers::ExtensionMethods;
using Scripts::Managers::EventsManager;

namespace {

bool IsPlayer(platform::Collider& other) {
  return other.CompareTag("Player") && dynamic_cast<platform::CharacterController*>(&other) != nullptr;
}

// Both OnReward handlers use this filter, so a reward of another type leaves the panel and a
// running ride alone.
bool IsVehicle(RewardedType type) {
  return type == RewardedType::Hoverboard || type == RewardedType::Chopper || type == RewardedType::Cycle ||
         type == RewardedType::Skateboard;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// RewardRidePanel
// ---------------------------------------------------------------------------------------------------------

void RewardRidePanel::Awake() {
  if (panelCanvas) ExtensionMethods::HideCanvas(*panelCanvas);
}

void RewardRidePanel::OnEnable() { EventsManager::OnReward.Add(this, &RewardRidePanel::CheckForHiding); }
void RewardRidePanel::OnDisable() { EventsManager::OnReward.Remove(this, &RewardRidePanel::CheckForHiding); }

void RewardRidePanel::SetRideRender(const PlayerRideData& rideData) {
  if (panelCanvas) ExtensionMethods::SmoothShowCanvas(*panelCanvas);
  if (rideImage) rideImage->SetText(rideData.renderToShow);
  curStateToGive = rideData.stateToGive;
  _open = true;
}

void RewardRidePanel::ClickedWatchAd() {
  const int state = static_cast<int>(curStateToGive);
  // States 1 to 4 become request values 15 to 18, so state 2 asks for 16. The two enums must keep
  // matching order for this offset to hold.
  if (state >= 1 && state <= 4)
    RewardedRequest::rewardedType = static_cast<RewardedRequest::RewardedType>(state + 14);
  if (auto* ads = Managers::IAdsCaller::Instance.get()) ads->ShowRewardedAd();
}

void RewardRidePanel::HideThePanel() {
  if (panelCanvas) ExtensionMethods::SmoothHideCanvas(*panelCanvas);
  _open = false;
}

void RewardRidePanel::ShowTheTimerBar(bool show) {
  if (timerBar) ExtensionMethods::ScaleUI(*timerBar, show, kBarSeconds);
}

void RewardRidePanel::SetTheTimer(float seconds) {
  // The label changes once a second: the text is built only then.
  const int second = static_cast<int>(std::floor(std::max(0.0f, seconds)));
  // _shownSecond starts at -1, which the clamped value cannot equal, so the first call fills the
  // label. After that 59.8 and 59.1 both give 59, and the second of them is skipped.
  if (!timerText || second == _shownSecond) return;
  _shownSecond = second;
  ExtensionMethods::CountDownTimer(seconds, *timerText);
}

// The timer bar is the spot's to show: it stays visible while the vehicle is in use.
void RewardRidePanel::CheckForHiding(RewardedType type) {
  if (IsVehicle(type)) HideThePanel();
}

// ---------------------------------------------------------------------------------------------------------
// RideReward
// ---------------------------------------------------------------------------------------------------------

void RideReward::Awake() { _isUsing = PlayerPrefs::GetInt(PrefKeys::IsShowingRide, 0) == 1; }

void RideReward::Start() {
  if (targetTransform) _actualSize = targetTransform->localScale();
  if (timerFiller) timerFiller->SetFillAmount(0.0f);
  _curTimerChanging = itemChangingTime;
  _curTimerActivation = StoredCountdown::Read(PrefKeys::timerRideReward, timeForRideToRemainActive);
  for (size_t i = 0; i < ridesData.size(); ++i)
    if (ridesData[i].objectToShow)
      ridesData[i].objectToShow->SetLocalScale(platform::Vec3(i == 0 ? 1.0f : 0.0f));
  if (rewardRidePanel) rewardRidePanel->ShowTheTimerBar(false);
  // Awake has already restored _isUsing, so an interrupted ride goes on from the time read above,
  // with the spot hidden and the bar visible.
  if (_isUsing) {
    Show(false);
    if (rewardRidePanel) rewardRidePanel->ShowTheTimerBar(true);
  }
}

void RideReward::OnEnable() {
  EventsManager::OnPlayerServedAt.Add(this, &RideReward::PlaceMeAtThatPos);
  EventsManager::OnChangeGameState.Add(this, &RideReward::CheckForShowing);
  EventsManager::OnChangeGameState.Add(this, &RideReward::CheckForHiding);
  EventsManager::OnReward.Add(this, &RideReward::CheckForShowingReward);
}

void RideReward::OnDisable() {
  EventsManager::OnPlayerServedAt.Remove(this, &RideReward::PlaceMeAtThatPos);
  EventsManager::OnChangeGameState.Remove(this, &RideReward::CheckForShowing);
  EventsManager::OnChangeGameState.Remove(this, &RideReward::CheckForHiding);
  EventsManager::OnReward.Remove(this, &RideReward::CheckForShowingReward);
}

void RideReward::Show(bool show) {
  if (myCollider) myCollider->SetEnabled(show);
  if (itemsParent) itemsParent->SetActive(show);
  if (targetTransform) targetTransform->SetActive(show);
}

// Hides the spot on every state change and shows it again only outside driving and from the
// required level on: with levelToShowAfter at 4, level 3 returns early and level 4 goes on.
void RideReward::CheckForShowing(GameState state) {
  Show(false);
  _canShow = false;
  if (state == GameState::DrivingState) {
    if (rewardRidePanel) rewardRidePanel->HideThePanel();
    return;
  }
  if (PlayerPrefs::GetInt(PrefKeys::CurLevelCount, 1) < levelToShowAfter) return;
  node().SetPosition(defaultPosForRewarded);
  // Set even during a ride: LateUpdate hides the spot again for as long as _isUsing holds.
  _canShow = true;
  Show(true);
}

void RideReward::CheckForHiding(GameState state) {
  if (!timerPanel) return;
  const bool shown = state == GameState::ParkState && _isUsing;
  Tweens::KillAll(*timerPanel);
  timerPanel->SetLocalScale(platform::Vec3(shown ? 1.0f : 0.0f));
}

void RideReward::CheckForShowingReward(RewardedType type) {
  if (!IsVehicle(type)) return;
  // A grant starts from the full time even if a ride is already running, so times do not add up.
  _curTimerActivation = timeForRideToRemainActive;
  Show(false);
  if (rewardRidePanel) rewardRidePanel->ShowTheTimerBar(true);
  if (timerPanel) {
    Tweens::KillAll(*timerPanel);
    timerPanel->SetLocalScale(platform::Vec3(1.0f));
  }
  PlayerPrefs::SetInt(PrefKeys::IsShowingRide, 1);
  StoredCountdown::Write(PrefKeys::timerRideReward, _curTimerActivation);
  _isUsing = true;
}

void RideReward::LateUpdate() {
  if (_isUsing) {
    // The test comes before the subtraction, so the ride ends in the frame after the time falls
    // below the threshold. Clearing the stored flag keeps a restart from resuming a finished ride.
    if (_curTimerActivation < kTimerThreshold) {
      _isShowing = false;
      _isUsing = false;
      _curTimerActivation = timeForRideToRemainActive;
      _canShow = true;
      Show(true);
      if (rewardRidePanel) rewardRidePanel->ShowTheTimerBar(false);
      PlayerPrefs::SetInt(PrefKeys::IsShowingRide, 0);
      EventsManager::BackToFootEvent();
    } else {
      _curTimerActivation -= platform::Time::deltaTime();
      if (StoredCountdown::Tick()) StoredCountdown::Write(PrefKeys::timerRideReward, _curTimerActivation);
    }
    if (rewardRidePanel) rewardRidePanel->SetTheTimer(_curTimerActivation);
  }
  if (_isUsing || !_canShow) {
    Show(false);
    return;
  }
  // Returning before the subtraction freezes the model timer while the player stands here, so the
  // turn does not move on under him.
  if (_isShowing || _isTriggering) return;
  if (_curTimerChanging < kTimerThreshold) {
    _curTimerChanging = itemChangingTime;
    ChangeTheModel();
  } else {
    _curTimerChanging -= platform::Time::deltaTime();
  }
}

// The current model shrinks first, and only its completion advances the index and grows the next
// one. The modulo wraps: with four entries, 3 is followed by 0. An entry without a model advances
// at once.
void RideReward::ChangeTheModel() {
  if (ridesData.empty()) return;
  platform::Node* current = ridesData[static_cast<size_t>(_curItemShowingIndex)].objectToShow;
  auto next = [this] {
    _curItemShowingIndex = (_curItemShowingIndex + 1) % static_cast<int>(ridesData.size());
    if (platform::Node* model = ridesData[static_cast<size_t>(_curItemShowingIndex)].objectToShow)
      ExtensionMethods::ScaleUI(*model, true, kScaleSeconds);
  };
  if (!current) {
    next();
    return;
  }
  Tweens::KillAll(*current);
  Tweens::Scale(*current, 0.0f, kScaleSeconds).SetEase(platform::Ease::Linear).OnComplete(next);
}

void RideReward::PlaceMeAtThatPos(Systems::SwingSystemBase& obj) {
  if (&obj == _curRideNear) return;
  // Remembered before the lookup, so an attraction without a reward position is not looked up
  // again when it is served twice in a row.
  _curRideNear = &obj;
  platform::Node* to = rewardPositionOf ? rewardPositionOf(obj) : nullptr;
  if (!to) return;
  const platform::Vec3 at = to->position();
  Tweens::KillAll(node());
  // The spot shrinks for 0.15 s, jumps while it has no size, and grows from 0.5 s on, so
  // kRegrowDelay must stay longer than kScaleSeconds. The position is copied, so the callback does
  // not need the attraction's node.
  platform::Ref<platform::Node> self = &node();
  Tweens::Scale(node(), 0.0f, kScaleSeconds).SetEase(platform::Ease::Linear).OnComplete([self, at] {
    if (platform::Node* n = self.get()) n->SetPosition(at);
  });
  platform::DelayedCalls::After(*this, kRegrowDelay, [this] {
    Tweens::Scale(node(), 1.0f, kScaleSeconds).SetEase(platform::Ease::Linear);
  });
}

// With the default durations the panel opens after about 3 s: 1 s of waiting, then 2 s of filling,
// in which 0.5 s elapsed gives a fill of 0.25.
platform::Routine RideReward::Fill() {
  co_await platform::Wait(kFillWait);
  if (!_isTriggering) co_return;
  float elapsed = 0.0f;
  while (elapsed < triggerDuration) {
    if (timerFiller) timerFiller->SetFillAmount(elapsed / triggerDuration);
    co_await platform::NextFrame();
    elapsed += platform::Time::deltaTime();
  }
  if (timerFiller) timerFiller->SetFillAmount(0.0f);
  if (rewardRidePanel && !ridesData.empty())
    rewardRidePanel->SetRideRender(ridesData[static_cast<size_t>(_curItemShowingIndex)]);
}

void RideReward::OnTriggerEnter(platform::Collider& other) {
  if (!IsPlayer(other)) return;
  _isTriggering = true;
  if (targetTransform) {
    Tweens::KillAll(*targetTransform);
    targetTransform->SetLocalScale(_actualSize);
    Tweens::Scale(*targetTransform, _actualSize * changeInSize, 0.1f).SetEase(platform::Ease::Linear);
  }
  if (timerFiller) timerFiller->SetColor(collisionColor);
  _isShowing = true;
  // A fill left from an earlier entry is stopped first, so two routines do not drive the same
  // filler.
  platform::StopRoutine(_filling);
  _filling = platform::StartRoutine(*this, Fill());
}

void RideReward::OnTriggerExit(platform::Collider& other) {
  if (!IsPlayer(other)) return;
  _isTriggering = false;
  if (targetTransform) {
    Tweens::KillAll(*targetTransform);
    Tweens::Scale(*targetTransform, _actualSize, 0.1f).SetEase(platform::Ease::Linear);
  }
  if (timerFiller) {
    timerFiller->SetColor(normalColor);
    timerFiller->SetFillAmount(0.0f);
  }
  _isShowing = false;
  // Leaving early ends Fill wherever it is waiting, so the panel does not open; a panel already
  // open stays open.
  platform::StopRoutine(_filling);
}

}  // namespace Scripts::Systems::Rewards

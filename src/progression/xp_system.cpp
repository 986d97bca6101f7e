/*
 * Adds points to a stored total, shows them in a bar and exchanges a full bar for a rank and an
 * upgrade. IncreaseXpAmount saves the total first and then starts FlyIn, which waits, emits
 * particles and calls GiveMeXp to open, fill and close the bar. ClaimTheXp gives only a short look
 * at the bar while points are lacking. The slider merely follows _curXpCount, so claimable() can
 * already hold before the bar has visibly filled.
 */
#include "progression/xp_system.h"

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "platform/invoke.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "progression/xp_upgrade_panel.h"

namespace Scripts::Managers {

using platform::PlayerPrefs;
using platform::Tweens;
using Scripts::OnBoarding::ITutorialProgress;

namespace {

void SetActive(platform::Node* n, bool value) {
  if (n) n->SetActive(value);
}

std::string RankLabel(int rank) { return std::to_string(rank) + "\nRANK"; }

}  // namespace

XpSystem* XpSystem::Current() { return dynamic_cast<XpSystem*>(IXpGain::Instance.get()); }

void XpSystem::Awake() {
  Instance = this;
  if (xpSliderPivot) {
    platform::Vec3 s = xpSliderPivot->localScale();
    xpSliderPivot->SetLocalScale(platform::Vec3(s.x, 0.0f, s.z));
  }
  // Loaded when created rather than when first running: points an unlock adds in between must add to
  // the stored ones, not replace them.
  SetGuide(false);
  // A missing or empty list gives 0 and skips the stored index, since the range 0 to cycle - 1
  // would hold nothing.
  const int cycle = upgradeData ? static_cast<int>(upgradeData->upgradesToGive.size()) : 0;
  // Damaged values fall back to what a new player has; a rank or points out of range keep the nearest.
  _curXpUpgradeIndex = cycle > 0 ? PlayerPrefs::GetInt(PrefKeys::RankIndex, 0, 0, cycle - 1) : 0;
  _myRankCount = PlayerPrefs::GetInt(PrefKeys::RankNumber, 1, 1, INT_MAX, platform::OutOfRange::Clamp);
  _curXpCount = PlayerPrefs::GetInt(PrefKeys::XpAmount, 0, 0, INT_MAX, platform::OutOfRange::Clamp);
  // The casts come before the division: 40 points of 100 give 0.4, where integer division would
  // give 0.
  if (rankSlider) rankSlider->SetValue(static_cast<float>(_curXpCount) / static_cast<float>(xpOffsetPerRank));
  if (claimable()) {
    SetGuide(true);
    SetShine(true);
  } else {
    SetShine(false);
  }
  RefreshRank();
}

void XpSystem::OnEnable() {
  EventsManager::OnChangeGameState.Add(this, &XpSystem::ShowWithState);
  EventsManager::OnStartNewAction.Add(this, &XpSystem::CheckForShowing);
  EventsManager::OnReturnToNormal.Add(this, &XpSystem::ShowThePanel);
  if (btnObj) btnObj->AddListener(*this, [this] { ClaimTheXp(); });
}

void XpSystem::OnDisable() {
  EventsManager::OnChangeGameState.Remove(this, &XpSystem::ShowWithState);
  EventsManager::OnStartNewAction.Remove(this, &XpSystem::CheckForShowing);
  EventsManager::OnReturnToNormal.Remove(this, &XpSystem::ShowThePanel);
  if (btnObj) btnObj->RemoveListeners(*this);
}

void XpSystem::OnDestroy() {
  // The slot is cleared only if it still holds this object, so a system published later keeps its
  // place.
  if (Instance.get() == this) Instance = nullptr;
}

// The index is not checked here: Awake loads it within the list and ClaimTheXp wraps it, so the
// list must not shrink in between. Without any entries the answer is PlayerSpeed.
XpUpgradeType XpSystem::NextUpgrade() const {
  if (!upgradeData || upgradeData->upgradesToGive.empty()) return XpUpgradeType::PlayerSpeed;
  return upgradeData->upgradesToGive[static_cast<size_t>(_curXpUpgradeIndex)];
}

void XpSystem::IncreaseXpAmount(int xpCount) {
  SetInteractable(false);
  _curXpCount += xpCount;
  // Stored at once: a kill before the points reach the bar must not lose them.
  Store(false);
  if (isActiveAndEnabled()) platform::StartRoutine(*this, FlyIn());
}

platform::Routine XpSystem::FlyIn() {
  co_await platform::Wait(ITutorialProgress::TutorialComplete.get() ? kDelay : kDelaySmall);
  if (xpParticles) {
    xpParticles->Emit(xpParticles->maxParticles);
    co_await platform::Wait(kFlySeconds);
  }
  GiveMeXp();
}

void XpSystem::GiveMeXp() {
  SetInteractable(false);
  // Fixed before the bar opens, so points added during the opening are not part of this fill.
  const float target = static_cast<float>(_curXpCount) / static_cast<float>(xpOffsetPerRank);
  OpenBar([this, target] {
    if (!rankSlider) {
      CloseBar();
      return;
    }
    platform::Slider* slider = rankSlider;
    Tweens::KillAll(*slider);
    Tweens::Float(slider->value(), target, kFillSeconds, [slider](float v) { slider->SetValue(v); })
        .SetTarget(*slider)
        .OnComplete([this] {
          // Tested after the fill, so the guide and shine light up once the bar has reached its
          // target.
          if (claimable()) {
            SetGuide(true);
            SetShine(true);
            RefreshRank();
          }
          CloseBar();
        });
  });
  // Counted from here, not from the end of the animation: by default opening, filling and closing
  // take 0.3 + 0.5 + 0.3 = 1.1 s, so the button returns after the bar has closed.
  platform::DelayedCalls::After(*this, kButtonLock, [this] { SetInteractable(true); });
  Store(false);
}

void XpSystem::ClaimTheXp() {
  // An earlier peek still waiting would otherwise run its CloseBar in the middle of the new one.
  platform::StopRoutine(_peek);
  if (!claimable()) {
    SetShine(false);
    SetGuide(false);
    if (isActiveAndEnabled()) _peek = platform::StartRoutine(*this, Peek());
    return;
  }
  if (rankSlider) {
    Tweens::KillAll(*rankSlider);
    rankSlider->SetValue(0.0f);
  }
  _curXpCount = 0;
  SetShine(false);
  SetGuide(false);
  _myRankCount += 1;
  Store(false);
  RefreshRank();
  // Read before the index advances below, so the stored count, the event and the panel all get the
  // same type.
  const XpUpgradeType type = NextUpgrade();
  // Counted before anyone hears it: a ride bought later was not listening and takes its share from here.
  const std::string claimed = PrefKeys::UpgradesClaimed(Helpers::Enum::EnumName(type));
  platform::PlayerPrefs::SetInt(claimed, platform::PlayerPrefs::GetInt(claimed, 0) + 1);
  EventsManager::UpgradeThePlayerEvent(type);
  if (upgradePanel) upgradePanel->ShowUpgradePanel(_myRankCount, type);
  const int cycle = upgradeData ? static_cast<int>(upgradeData->upgradesToGive.size()) : 1;
  // Wraps at the end: with four entries, index 3 goes to 0. An empty list divides by 1, which
  // keeps the index at 0.
  _curXpUpgradeIndex = (_curXpUpgradeIndex + 1) % (cycle > 0 ? cycle : 1);
  Store(true);
}

platform::Routine XpSystem::Peek() {
  if (xpSliderPivot) Tweens::KillAll(*xpSliderPivot);
  OpenBar({});
  co_await platform::Wait(kClosingDelay);
  CloseBar();
}

// With no pivot to scale, the callback runs at once, so a fill still takes place. It may be empty,
// as in Peek.
void XpSystem::OpenBar(std::function<void()> whenOpen) {
  if (!xpSliderPivot) {
    if (whenOpen) whenOpen();
    return;
  }
  Tweens::ScaleY(*xpSliderPivot, 1.0f, openingDelay).SetEase(easeType).OnComplete(std::move(whenOpen));
}

void XpSystem::CloseBar() {
  if (xpSliderPivot) Tweens::ScaleY(*xpSliderPivot, 0.0f, openingDelay).SetEase(easeType);
}

void XpSystem::ShowWithState(GameState state) { SetActive(myPanel, state == GameState::ParkState); }

// Only None hides the panel; other actions leave it as it is, and ShowThePanel brings it back.
void XpSystem::CheckForShowing(ActionType action) {
  if (action == ActionType::None) SetActive(myPanel, false);
}

void XpSystem::ShowThePanel() { SetActive(myPanel, true); }

void XpSystem::SetShine(bool on) {
  if (auto* shine = shineAnimator.get()) shine->SetAnimation(on);
}

void XpSystem::SetGuide(bool on) { SetActive(guidingIcon, on); }

void XpSystem::SetInteractable(bool on) {
  if (btnObj) btnObj->interactable = on;
}

void XpSystem::RefreshRank() {
  if (rankText) rankText->SetText(RankLabel(_myRankCount));
}

// Only a claim passes true, once the index has moved on; the other saves leave the stored cycle
// position untouched.
void XpSystem::Store(bool withIndex) {
  PlayerPrefs::SetInt(PrefKeys::RankNumber, _myRankCount);
  PlayerPrefs::SetInt(PrefKeys::XpAmount, _curXpCount);
  if (withIndex) PlayerPrefs::SetInt(PrefKeys::RankIndex, _curXpUpgradeIndex);
}

}  // namespace Scripts::Managers

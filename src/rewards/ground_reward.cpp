/*
 * Runs the ground spot that offers an investment for a video, and the panel it opens. When the
 * player enters the trigger volume the ring pulses, and one frame later the spot hands its case,
 * collider and itself to the panel. The panel either records a RewardInvestment request and asks
 * for a video, or is closed, which calls back into the spot to start its countdown. The reward
 * itself returns through the hub's OnReward, where Hide removes the spot until LateUpdate has
 * counted reappearingDelay down.
 */
#include "rewards/ground_reward.h"

#include "core/analytics_report.h"
#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/pref_keys.h"
#include "core/reward_data.h"
#include "core/reward_links.h"
#include "platform/mesh.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "rewards/ads_caller.h"

namespace Scripts::Systems::Rewards {

using platform::Tweens;
using Scripts::Helpers::ExtensionMethods;
using Scripts::Managers::EventsManager;

namespace {

// The park player's contact volume (his other volumes, the pick-up sphere, are not him walking on).
bool IsPlayer(platform::Collider& other) {
  // Both tests must hold: the tag alone would admit other colliders carrying it, the cast alone
  // any untagged controller.
  return other.CompareTag("Player") && dynamic_cast<platform::CharacterController*>(&other) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// OnGroundReward
// ---------------------------------------------------------------------------------------------------------

void OnGroundReward::Awake() {
  // The rest scale is read before any pulse can change it; Settle and the pulse both work from
  // this value.
  if (targetTransform) _actualSize = targetTransform->localScale();
  if (targetSprite) targetSprite->color = normalColor;
  if (myCol) myCol->SetEnabled(false);
  if (gfx) gfx->SetActive(false);
  _hasTriggered = false;
  _curTimer = reappearingDelay;
}

void OnGroundReward::Start() { _rewardPanel = RewardPanel::Instance; }

void OnGroundReward::OnEnable() {
  EventsManager::OnChangeGameState.Add(this, &OnGroundReward::ReappearOnSwitch);
  EventsManager::OnReward.Add(this, &OnGroundReward::Hide);
}

void OnGroundReward::OnDisable() {
  EventsManager::OnChangeGameState.Remove(this, &OnGroundReward::ReappearOnSwitch);
  EventsManager::OnReward.Remove(this, &OnGroundReward::Hide);
}

bool OnGroundReward::shown() const { return myCol && myCol->enabled(); }

void OnGroundReward::Settle() {
  if (!targetTransform) return;
  // The pulse loops without end, so it has to be killed before the scale can come to rest.
  Tweens::KillAll(*targetTransform);
  Tweens::Scale(*targetTransform, _actualSize, kSettleSeconds).SetEase(platform::Ease::Linear);
}

void OnGroundReward::Reappear() {
  // With no stored level the default of 1 keeps the spot hidden. LateUpdate has already stopped
  // its countdown by then, so the next try comes with a mode switch.
  if (platform::PlayerPrefs::GetInt(PrefKeys::CurLevelCount, 1) < kShowLevel) return;
  if (myCol) myCol->SetEnabled(true);
  if (gfx) gfx->SetActive(true);
  if (targetSprite) targetSprite->color = normalColor;
  Settle();
  _hasTriggered = false;
}

void OnGroundReward::ReappearOnSwitch(GameState /*state*/) { Reappear(); }

void OnGroundReward::PrepareForReappearing() {
  _startTimer = true;
  _curTimer = reappearingDelay;
}

void OnGroundReward::LateUpdate() {
  if (!_startTimer) return;
  // Tested before subtracting, so the spot returns on the frame after the time left drops under
  // 0.1 s.
  if (_curTimer < kTimerThreshold) {
    _startTimer = false;
    _curTimer = reappearingDelay;
    Reappear();
  } else {
    _curTimer -= platform::Time::deltaTime();
  }
}

void OnGroundReward::Hide(RewardedType type) {
  // Other rewards pass through the same hub event and must leave the spot alone.
  if (type != RewardedType::Investment) return;
  Managers::AnalyticsReport::AdEvent("RewardReceived", "RewardedVideo",
                                     std::string(Managers::AdsCaller::PrimaryLabel()),
                                     "RewardReceived-GetInvestmentGround");
  if (targetSprite) targetSprite->color = normalColor;
  if (myCol) myCol->SetEnabled(false);
  if (gfx) gfx->SetActive(false);
  _hasTriggered = false;
  PrepareForReappearing();
}

// Opens the panel one frame after the player steps on, which lets OnTriggerExit cancel the opening
// if he leaves at once. _hasTriggered limits it to one opening per visit.
platform::Routine OnGroundReward::OpenNextFrame() {
  co_await platform::NextFrame();
  if (_hasTriggered) co_return;
  _hasTriggered = true;
  // Start may have run before a panel had registered itself, so the lookup is repeated here.
  if (!_rewardPanel) _rewardPanel = RewardPanel::Instance;
  if (_rewardPanel && gfx && myCol) {
    const int level = platform::PlayerPrefs::GetInt(PrefKeys::CurLevelCount, 0);
    _rewardPanel->PopulateThePanel(data ? data->GetRequiredAmount(level) : 0, *gfx, *myCol, *this);
  }
}

void OnGroundReward::OnTriggerEnter(platform::Collider& other) {
  if (!IsPlayer(other)) return;
  if (targetTransform) {
    Tweens::KillAll(*targetTransform);
    if (targetSprite) targetSprite->color = collisionColor;
    // Starts from rest scale, since a killed tween can leave the ring part way. With a rest scale
    // of 1 and changeInSize 1.25 the ring swings between 1 and 1.25, 0.25 s each way.
    targetTransform->SetLocalScale(_actualSize);
    Tweens::Scale(*targetTransform, _actualSize * changeInSize, kPulseSeconds)
        .SetEase(platform::Ease::Linear)
        .SetLoops(-1, platform::LoopType::Yoyo);
  }
  // Drops an opening still waiting from an earlier entry, so only one is pending.
  platform::StopRoutine(_waiting);
  _waiting = platform::StartRoutine(*this, OpenNextFrame());
}

void OnGroundReward::OnTriggerExit(platform::Collider& other) {
  if (!IsPlayer(other)) return;
  platform::StopRoutine(_waiting);
  if (!_rewardPanel) _rewardPanel = RewardPanel::Instance;
  if (_rewardPanel) _rewardPanel->CloseThePanel(false);
  if (targetSprite) targetSprite->color = normalColor;
  Settle();
  _hasTriggered = false;
}

// ---------------------------------------------------------------------------------------------------------
// RewardPanel
// ---------------------------------------------------------------------------------------------------------

void RewardPanel::Awake() {
  if (!Instance) Instance = this;
  if (canvasGroup) ExtensionMethods::HideCanvas(*canvasGroup);
}

void RewardPanel::OnDestroy() {
  // Only the registered panel clears the slot; destroying a second one must not unregister the
  // first.
  if (Instance.get() == this) Instance = nullptr;
}

void RewardPanel::PopulateThePanel(int rewardAmount, platform::Node& targetCase, platform::Collider& col,
                                   OnGroundReward& reward) {
  // The spot is kept as references that are fetched and tested for null when the panel closes.
  _curCollider = &col;
  _curReward = &reward;
  _curRewardCase = &targetCase;
  if (priceText) ExtensionMethods::SetFloatingPoint(rewardAmount, *priceText);
  if (canvasGroup) ExtensionMethods::SmoothShowCanvas(*canvasGroup);
  _open = true;
}

void RewardPanel::RewardInvestment() {
  if (canvasGroup) ExtensionMethods::HideCanvas(*canvasGroup);
  // Cleared before the video is requested, so a later press of the close button pays no decline
  // cash.
  _open = false;
  RewardedRequest::rewardedType = RewardedRequest::RewardedType::RewardInvestment;
  if (auto* ads = Managers::IAdsCaller::Instance.get()) ads->ShowRewardedAd();
}

void RewardPanel::CloseThePanel(bool toHideTheReward) {
  // Read before _open is cleared below, because the decline check needs the earlier state.
  const bool wasOpen = _open;
  if (canvasGroup) ExtensionMethods::SmoothHideCanvas(*canvasGroup);
  _open = false;
  // A decline pays once, for a panel that was open.
  if (toHideTheReward && !wasOpen) return;
  if (OnGroundReward* reward = _curReward.get()) reward->PrepareForReappearing();
  // Walking off ends here: the countdown is started, but the case and trigger stay on and no cash
  // is paid.
  if (!toHideTheReward) return;
  if (platform::Node* c = _curRewardCase.get()) c->SetActive(false);
  if (platform::Collider* col = _curCollider.get()) col->SetEnabled(false);
  EventsManager::CloseRewardPanelEvent(kDeclineCash);
}

}  // namespace Scripts::Systems::Rewards

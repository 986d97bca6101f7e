/*
 * Turns an offer's request into a rewarded video, or into the no-video pop-up when none can be
 * shown. The provider receives GrantReward as its callback, which passes control to Callbacks,
 * where the pending request is looked up. The caller itself holds only the double-tap flag.
 */
#include "rewards/ads_caller.h"

#include <string>

#include "core/analytics_report.h"
#include "platform/ads.h"
#include "platform/animation.h"
#include "platform/invoke.h"
#include "rewards/callbacks.h"

namespace Scripts::Managers {

namespace {

constexpr std::string_view kAdType = "RewardedVideo";

platform::RewardedVideos& Videos() { return platform::World::Current().Get<platform::RewardedVideos>(); }

void GrantReward() { Scripts::Systems::Rewards::Callbacks::RewardedAdWatched(); }

}  // namespace

void AdsCaller::Awake() {
  // The first instance keeps the slot; a later one leaves it alone, and OnDestroy clears it only
  // for its holder.
  if (!Instance.get()) Instance = this;
  if (noVideoPopup) noVideoPopup->SetLocalScale(platform::Vec3(0.0f));
}

void AdsCaller::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

std::string_view AdsCaller::PrimaryLabel() {
  auto* p = Videos().primary();
  return p ? p->label() : std::string_view("primary");
}

std::string_view AdsCaller::SecondaryLabel() {
  auto* s = Videos().secondary();
  return s ? s->label() : std::string_view("secondary");
}

bool AdsCaller::IsRewardedAvailable() { return Videos().IsPrimaryReady() || Videos().IsSecondaryReady(); }

void AdsCaller::ShowNoVideoPopup() {
  if (noVideoAnimator) noVideoAnimator->SetTrigger("Show");
}

void AdsCaller::ShowRewardedAd() {
  platform::RewardedVideos& videos = Videos();
  // This check comes before the guard, so a low-memory request shows the pop-up every time and
  // never starts the guard window.
  if (!videos.HasEnoughMemory()) {
    ShowNoVideoPopup();
    return;
  }
  if (_isRewardedAdCall) return;
  _isRewardedAdCall = true;
  // Only this timer lowers the flag, whatever the outcome below, so a failed request also blocks
  // the next for half a second.
  platform::DelayedCalls::After(*this, kDoubleTapGuard, [this] { _isRewardedAdCall = false; });

  if (videos.IsPrimaryReady()) {
    videos.ShowPrimary(&GrantReward);
    return;
  }
  if (videos.IsSecondaryReady()) {
    videos.ShowSecondary(&GrantReward);
    const std::string label(SecondaryLabel());
    AnalyticsReport::AdEvent("Show", std::string(kAdType), label, "Rewarded_Simple");
    AnalyticsReport::NamedEvent("Show_" + std::string(kAdType) + "_" + label + "_Rewarded_Simple");
    return;
  }
  // With neither provider ready, the failure is recorded under the primary's label.
  const std::string label(PrimaryLabel());
  AnalyticsReport::AdEvent("FailedShow", std::string(kAdType), label, "RewardedFailed");
  AnalyticsReport::NamedEvent("FailedShow_" + std::string(kAdType) + "_" + label + "_Rewarded_Failed");
  ShowNoVideoPopup();
}

}  // namespace Scripts::Managers

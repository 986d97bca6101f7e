// ads_caller.h — asks the rewarded-video service for a video on behalf of every offer.
//
// ShowRewardedAd: the device-memory check, a 0.5 s guard against double taps, then the primary provider if
// it has a video ready, else the secondary if it holds one it can show, else the failure report and the
// no-video pop-up. Either provider's reward notification calls Callbacks::RewardedAdWatched (in a frame,
// never inside the show call). Offers that check availability themselves show the same pop-up.
//
// Who calls it: the offering components (Instance), the content builders (the pop-up's fields).
#pragma once

#include <string_view>

#include "core/reward_links.h"
#include "platform/scene.h"

namespace platform {
class Animator;
}

namespace Scripts::Managers {

// Published as IAdsCaller::Instance (AdsCaller::Instance names the same slot).
class AdsCaller : public platform::Component, public IAdsCaller {
 public:
  static constexpr float kDoubleTapGuard = 0.5f;  ///< [s] requests inside this window are dropped

  // Set by the content builder: the no-video pop-up, a small panel scaled to 0 at start that plays its
  // "Show" animation.
  platform::Node* noVideoPopup = nullptr;
  platform::Animator* noVideoAnimator = nullptr;

  bool IsRewardedAvailable() override;
  void ShowRewardedAd() override;
  void ShowNoVideoPopup() override;

  bool isRewardedAdCall() const { return _isRewardedAdCall; }

  // The labels the analytics records carry for the installed providers.
  static std::string_view PrimaryLabel();
  static std::string_view SecondaryLabel();

  void Awake() override;  ///< publish Instance unless one is published; scale the pop-up to 0
  void OnDestroy() override;

 private:
  bool _isRewardedAdCall = false;
};

}  // namespace Scripts::Managers

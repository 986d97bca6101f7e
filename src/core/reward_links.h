// reward_links.h — the rewarded-video contract as every offering subsystem sees it: the request, and the
// caller that asks the video service for a video.
//
// An offer records what the next completed video grants in RewardedRequest::rewardedType (a helper spot
// also itself in HelperData), then asks IAdsCaller::Instance for a video. The rewards subsystem's dispatch
// (Callbacks, which extends RewardedRequest, so Callbacks::rewardedType is the same slot) grants it when
// the video service reports the video watched. The request is never cleared and never saved.
//
// The request enumeration is not the hub's payload RewardedType (core/enums.h): values and order differ,
// and the dispatch maps one onto the other.
#pragma once

#include "platform/scene.h"

namespace Scripts::Profiles::Purchase {
class UpgradeProfile;
}

namespace Scripts::Systems::Rewards {

struct RewardedRequest {
  // The request: what the next completed video grants.
  enum class RewardedType : int {
    Vip = 0,
    Helper = 1,
    RewardProfit = 2,
    RewardSpeed = 3,
    RewardInvestment = 4,
    RewardHelper = 5,
    RewardBalloon = 6,
    RewardBottle = 7,
    RewardGift = 8,
    RewardBus = 9,
    RewardCustomers = 10,
    RewardHelperBalloon = 11,
    RewardHelperGift = 12,
    RewardHelperIceCream = 13,
    RewardRevive = 14,
    GetChopper = 15,
    GetSkateboard = 16,
    GetCycle = 17,
    GetHoverBoard = 18,
  };
  static constexpr int kRewardedTypeCount = 19;

  // Class-wide (per world). Starts at Vip.
  static platform::WorldStatic<RewardedType> rewardedType;
  // The helper spot that asked for the pending helper video; set only by that offer.
  static platform::WorldStatic<platform::Ref<Scripts::Profiles::Purchase::UpgradeProfile>> HelperData;
};

}  // namespace Scripts::Systems::Rewards

namespace Scripts::Managers {

// Asks the rewarded-video service for a video on behalf of an offer (the device-memory check, the
// double-tap guard, then the primary provider, else the secondary, else the no-video pop-up).
class IAdsCaller {
 public:
  static platform::WorldStatic<IAdsCaller*> Instance;
  virtual ~IAdsCaller() = default;
  virtual bool IsRewardedAvailable() = 0;
  virtual void ShowRewardedAd() = 0;
  virtual void ShowNoVideoPopup() = 0;
};

}  // namespace Scripts::Managers

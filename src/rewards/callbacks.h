// callbacks.h — the rewarded-video contract: what the pending video is for, and granting it.
//
// An offer records its request in Callbacks::rewardedType (a helper spot also in HelperData) and asks
// AdsCaller for a video. When the video service reports the video watched to the end it calls
// RewardedAdWatched, which raises the one hub event that grants the reward and then reports it to analytics.
// The request is never cleared: a notification that arrives after a newer offer grants the newer one.
//
// The request enumeration is not the hub's payload RewardedType (core/enums.h): values and order differ,
// and the dispatch maps one onto the other (RewardBottle -> IceCream, the four vehicles cross over).
//
// Who calls it: every offering component (sets rewardedType), the ad caller (hands RewardedAdWatched to the
// video service), the simulator's dump (RewardedTypeName).
#pragma once

#include <string_view>

#include "platform/scene.h"

namespace Scripts::Profiles::Purchase {
class UpgradeProfile;
}

namespace Scripts::Systems::Rewards {

class Callbacks : public platform::Component {
 public:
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

  // Class-wide (per world). Starts at Vip; never cleared, never saved.
  static platform::WorldStatic<RewardedType> rewardedType;
  // The helper spot that asked for the pending helper video; set only by that offer.
  static platform::WorldStatic<platform::Ref<Scripts::Profiles::Purchase::UpgradeProfile>> HelperData;

  // Grants the pending reward: one hub event, then its analytics records. The three requests that no offer
  // makes (Helper, RewardHelperGift, RewardHelperIceCream) grant and report nothing; a value outside the
  // enumeration is a programming error, logged, with no effect.
  static void RewardedAdWatched();

  static std::string_view RewardedTypeName(RewardedType type);  ///< "" outside the enumeration

  void Start() override;  ///< survives scene loads from its first run
};

}  // namespace Scripts::Systems::Rewards

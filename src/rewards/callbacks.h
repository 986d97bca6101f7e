// callbacks.h — the rewarded-video contract: what the pending video is for, and granting it.
//
// An offer records its request in Callbacks::rewardedType (a helper spot also in HelperData; both are the
// slots of core's RewardedRequest, which offers in other subsystems write) and asks AdsCaller for a video. When the video service reports the video watched to the end it calls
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

#include "core/reward_links.h"
#include "platform/scene.h"

namespace Scripts::Systems::Rewards {

// RewardedType, kRewardedTypeCount, rewardedType and HelperData come from RewardedRequest.
class Callbacks : public platform::Component, public RewardedRequest {
 public:
  // Grants the pending reward: one hub event, then its analytics records. The three requests that no offer
  // makes (Helper, RewardHelperGift, RewardHelperIceCream) grant and report nothing; a value outside the
  // enumeration is a programming error, logged, with no effect.
  static void RewardedAdWatched();

  static std::string_view RewardedTypeName(RewardedType type);  ///< "" outside the enumeration

  void Start() override;  ///< survives scene loads from its first run
};

}  // namespace Scripts::Systems::Rewards

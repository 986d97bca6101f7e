// rewards_builder.h — builds the offers of the park from the document's "rewards" section: the offer bar
// (RewardedSystem with its four RewardButtons), the investment panel and spots (RewardPanel,
// OnGroundReward), the VIP car's panel (VipPanel), the clown (ClownSystem with his pile) and the vehicle
// offer (RideReward, RewardRidePanel, the ride's countdown on screen).
//
// Who calls it: the park builder, after the attractions (the more-visitors button calls the visitor
// manager) and before the park's root is switched on. The handles of what was built are in
// World::Get<RewardsContent>() (the simulator's dump, the window's tests).
//
// Buttons, by node name (the simulator's `press NAME`): ProfitBtn, SpeedBtn, InvestBtn, MoreVisitorsBtn on
// the bar; InvestWatchBtn and InvestCloseBtn on the investment panel; VipWatchBtn and VipCloseBtn on the
// VIP panel; VehicleWatchBtn and VehicleCloseBtn on the vehicle panel.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace Scripts::Systems::Rewards {
class OnGroundReward;
class RewardButton;
class RewardPanel;
class RewardedSystem;
class RewardRidePanel;
class RideReward;
}  // namespace Scripts::Systems::Rewards
namespace Scripts::Profiles::Panel {
class VipPanel;
}
namespace Scripts::Systems {
class ClownSystem;
}

namespace content {

class ParkContent;
struct ParkInterface;

class RewardsContent {
 public:
  explicit RewardsContent(platform::World&) {}

  platform::Ref<Scripts::Systems::Rewards::RewardedSystem> offerBar;
  platform::Ref<Scripts::Systems::Rewards::RewardPanel> investmentPanel;
  platform::Ref<Scripts::Profiles::Panel::VipPanel> vipPanel;
  std::vector<platform::Ref<Scripts::Systems::Rewards::OnGroundReward>> investmentSpots;
  // The bar's buttons in the order profit, speed, investment, more visitors.
  std::vector<platform::Ref<Scripts::Systems::Rewards::RewardButton>> buttons;
  platform::Ref<Scripts::Systems::ClownSystem> clown;                 ///< null without a "clown" entry
  platform::Ref<Scripts::Systems::Rewards::RideReward> vehicleOffer;  ///< null without a "vehicleOffer"
  platform::Ref<Scripts::Systems::Rewards::RewardRidePanel> vehiclePanel;
};

void BuildRewards(platform::World& world, platform::Node& root, ParkContent& park, const ParkInterface& ui);

}  // namespace content

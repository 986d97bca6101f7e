/*
 * Looks up interfaces on the node the player touches and calls whichever it finds, so one node can
 * be a paying spot, a door and a VIP car at once. Enter and exit use the same contact filter,
 * which keeps the Opens and Closes a door counts in step.
 */
#include "park/player_collision_detection.h"

#include "core/interfaces.h"
#include "core/reward_links.h"
#include "core/vip_links.h"
#include "park/cash_stacking_system.h"
#include "platform/physics.h"

namespace Scripts::Systems::Player {

// With a contactVolume set, a contact is refused only when physics names a different volume of
// this node; if there is no physics world or it names none, the contact counts.
bool PlayerCollisionDetection::IsMyContact() const {
  if (!contactVolume) return true;
  const auto* physics = world().TryGet<platform::PhysicsWorld>();
  return !physics || physics->noticeSelf() == nullptr || physics->noticeSelf() == contactVolume;
}

void PlayerCollisionDetection::OnTriggerEnter(platform::Collider& other) {
  if (!IsMyContact()) return;
  platform::Node& n = other.node();
  if (auto* purchase = n.GetComponent<Scripts::Interfaces::IPurchase>(); purchase && cashStackingSystem)
    purchase->StartPurchasing(*cashStackingSystem);
  if (auto* door = n.GetComponent<Scripts::Interfaces::IOpener>()) door->Open();
  if (n.GetComponent<Scripts::Systems::Customers::IVipCar>()) OpenVipOffer();
}

void PlayerCollisionDetection::OpenVipOffer() {
  if (auto* panel = Scripts::Profiles::Panel::IVipPanel::Instance.get()) {
    panel->PopulateTheVipPanel();
    return;
  }
  // No offer panel in this scene: the contact asks for the VIP video itself.
  using Scripts::Systems::Rewards::RewardedRequest;
  auto* ads = Scripts::Managers::IAdsCaller::Instance.get();
  if (!ads) return;
  // The request type is shared state, so it is set before the ad is asked for.
  RewardedRequest::rewardedType = RewardedRequest::RewardedType::Vip;
  ads->ShowRewardedAd();
}

void PlayerCollisionDetection::OnTriggerExit(platform::Collider& other) {
  if (!IsMyContact()) return;
  platform::Node& n = other.node();
  if (auto* purchase = n.GetComponent<Scripts::Interfaces::IPurchase>()) purchase->StopPurchasing();
  if (auto* door = n.GetComponent<Scripts::Interfaces::IOpener>()) door->Close();
  if (n.GetComponent<Scripts::Systems::Customers::IVipCar>())
    if (auto* panel = Scripts::Profiles::Panel::IVipPanel::Instance.get()) panel->CloseThePanel(false);
}

}  // namespace Scripts::Systems::Player

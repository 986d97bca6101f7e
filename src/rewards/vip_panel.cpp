/*
 * Opens and closes the VIP offer and turns its two answers into a decline payment or a request for
 * a rewarded video; _open tells a real decline from a repeated close.
 */
#include "rewards/vip_panel.h"

#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/reward_links.h"

namespace Scripts::Profiles::Panel {

using Scripts::Helpers::ExtensionMethods;
using Scripts::Systems::Rewards::RewardedRequest;

void VipPanel::Awake() {
  if (!Instance) Instance = this;
  if (panel) ExtensionMethods::HideCanvas(*panel);
}

void VipPanel::OnDestroy() {
  // Clears the pointer only if it is this panel's, so destroying a second panel leaves the first
  // published.
  if (Instance.get() == this) Instance = nullptr;
}

void VipPanel::PopulateTheVipPanel() {
  if (panel) ExtensionMethods::SmoothShowCanvas(*panel);
  _open = true;
}

void VipPanel::CloseThePanel(bool fromBtn) {
  const bool wasOpen = _open;
  if (panel) ExtensionMethods::SmoothHideCanvas(*panel);
  _open = false;
  // A decline pays once, for a panel that was open.
  if (fromBtn && wasOpen) Scripts::Managers::EventsManager::CloseRewardPanelEvent(kDeclineCash);
}

void VipPanel::ClickedWatchAd() {
  if (panel) ExtensionMethods::SmoothHideCanvas(*panel);
  _open = false;
  // Set before the call, which takes no argument naming the reward.
  RewardedRequest::rewardedType = RewardedRequest::RewardedType::Vip;
  if (auto* ads = Scripts::Managers::IAdsCaller::Instance.get()) ads->ShowRewardedAd();
}

}  // namespace Scripts::Profiles::Panel

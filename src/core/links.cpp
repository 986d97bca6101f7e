// The storage of the seams between subsystems (progression_links.h, presentation_links.h,
// reward_links.h, ride_links.h, shop_links.h, visitor_links.h, vip_links.h): until a manager publishes itself, its slot stays empty and callers skip their step.
#include "core/presentation_links.h"
#include "core/progression_links.h"
#include "core/reward_links.h"
#include "core/ride_links.h"
#include "core/shop_links.h"
#include "core/vip_links.h"
#include "core/visitor_links.h"

namespace Scripts::OnBoarding {
platform::WorldStatic<ITutorialProgress*> ITutorialProgress::Instance;
platform::WorldStatic<bool> ITutorialProgress::TutorialComplete;
}  // namespace Scripts::OnBoarding

namespace Scripts::Managers {
platform::WorldStatic<IXpGain*> IXpGain::Instance;
platform::WorldStatic<IAudioManager*> IAudioManager::Instance;
platform::WorldStatic<IParticlesManager*> IParticlesManager::Instance;
platform::WorldStatic<IRouteSummary*> IRouteSummary::Instance;
platform::WorldStatic<ICameraZoom*> ICameraZoom::Instance;
platform::WorldStatic<IAdsCaller*> IAdsCaller::Instance;
platform::WorldStatic<IPersonsManager*> IPersonsManager::Instance;
platform::WorldStatic<IRidesRegistry*> IRidesRegistry::Instance;
platform::WorldStatic<IItemAdditionPanel*> IItemAdditionPanel::Instance;
}  // namespace Scripts::Managers

namespace Scripts::Profiles::Panel {
platform::WorldStatic<IHiringPanel*> IHiringPanel::Instance;
platform::WorldStatic<IVipPanel*> IVipPanel::Instance;
}  // namespace Scripts::Profiles::Panel

namespace Scripts::Systems::Rewards {
platform::WorldStatic<RewardedRequest::RewardedType> RewardedRequest::rewardedType;
platform::WorldStatic<platform::Ref<Scripts::Profiles::Purchase::UpgradeProfile>> RewardedRequest::HelperData;
}  // namespace Scripts::Systems::Rewards

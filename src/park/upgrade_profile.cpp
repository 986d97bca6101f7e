/*
 * Counts rewarded videos for one spot and unlocks it at the needed number. Awake loads the record
 * into _isUpgraded and _curAdsWatched, the working copies that the later steps read, so it has to
 * run first. StartPurchasing offers the panel, whose button leads to WatchTheAd, and the finished
 * video returns through the OnRewardHelper event to CheckForRewarded and RewardHelper.
 * RewardHelper alone advances the count; Save then copies the working values into the record and
 * AdjustGraphics redraws from them.
 */
#include "park/upgrade_profile.h"

#include <algorithm>
#include <stdexcept>

#include "core/analytics_report.h"
#include "core/events_manager.h"
#include "core/presentation_links.h"
#include "core/reward_links.h"
#include "core/save_data.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/savefile.h"
#include "platform/ui.h"

namespace Scripts::Profiles::Purchase {

using Scripts::Managers::EventsManager;
using Scripts::Profiles::Panel::IHiringPanel;

void UpgradeProfile::Awake() {
  col = node().GetComponent<platform::Collider>();
  if (!upgradeData)
    throw std::invalid_argument("UpgradeProfile " + node().name() + ": no UpgradeData record");
  _filePath = Scripts::Scriptables::Data::SaveFilePath(filename);
  // Read before the load, which can overwrite adsCount with the stored number; CheckStoredCounts
  // falls back to this value.
  const int configuredAds = upgradeData->adsCount;
  platform::SaveFile::CacheFile(_filePath);
  platform::SaveFile::LoadCachedInto(upgradeData->name, _filePath, *upgradeData);
  CheckStoredCounts(configuredAds);
  _isUpgraded = upgradeData->isUnlocked;
  _curAdsWatched = upgradeData->curAdsCount;
  if (receptionBase) receptionBase->AdjustData(upgradeData->isUnlocked);
  AdjustGraphics();
}

void UpgradeProfile::OnEnable() {
  EventsManager::OnRewardHelper.Add(this, &UpgradeProfile::CheckForRewarded);
}

void UpgradeProfile::OnDisable() {
  EventsManager::OnRewardHelper.Remove(this, &UpgradeProfile::CheckForRewarded);
}

// The counts of a stored record within what the game can have written: the videos needed as configured
// when the stored number makes no sense, the videos watched clamped into 0..needed (progress kept).
void UpgradeProfile::CheckStoredCounts(int configuredAds) {
  auto warn = [this](const char* field, int stored, int used) {
    platform::Log::Warning("UpgradeProfile " + node().name() + ": stored " + field + " " +
                           std::to_string(stored) + " is out of range; using " + std::to_string(used));
  };
  if (upgradeData->adsCount < 0 || upgradeData->adsCount > kMostVideos) {
    warn("adsCount", upgradeData->adsCount, configuredAds);
    upgradeData->adsCount = configuredAds;
  }
  // Uses adsCount as repaired above, so this step must come second. With 3 needed, a stored 7
  // becomes 3 and a stored -2 becomes 0. The inner max keeps the bounds in order if the configured
  // count is negative, as std::clamp is undefined when high is below low.
  const int watched = std::clamp(upgradeData->curAdsCount, 0, std::max(0, upgradeData->adsCount));
  if (watched != upgradeData->curAdsCount) {
    warn("curAdsCount", upgradeData->curAdsCount, watched);
    upgradeData->curAdsCount = watched;
  }
}

int UpgradeProfile::adsNeeded() const { return upgradeData ? upgradeData->adsCount : 0; }

void UpgradeProfile::StartPurchasing(Scripts::Systems::Player::CashStackingSystem& /*cashPos*/) {
  // Set even for an upgraded spot; RewardHelper reads it to decide whether to offer the panel
  // again.
  _playerOnSpot = true;
  if (_isUpgraded) return;
  OfferThePanel();
}

void UpgradeProfile::StopPurchasing() {
  _playerOnSpot = false;
  if (IHiringPanel* panel = IHiringPanel::Instance) panel->CloseThePanel();
}

void UpgradeProfile::OfferThePanel() {
  IHiringPanel* panel = IHiringPanel::Instance;
  if (!panel) return;
  panel->PopulateThePanel(adsNeeded(), _curAdsWatched, useForReward);
  platform::Button* button = panel->adButton();
  if (!button) return;
  // The panel is offered again after each counted video, so without this removal one press would
  // run the handler several times.
  button->RemoveListeners(*this);
  if (useForReward)
    button->AddListener(*this, [this] { RewardHelper(); });
  else
    button->AddListener(*this, [this] { WatchTheAd(); });
}

void UpgradeProfile::WatchTheAd() {
  using Scripts::Systems::Rewards::RewardedRequest;
  if (IHiringPanel* panel = IHiringPanel::Instance) panel->CloseThePanel();
  // The request carries no callback: these shared fields name the asking spot, so they are filled
  // in before the show starts.
  RewardedRequest::rewardedType = RewardedRequest::RewardedType::RewardHelper;
  RewardedRequest::HelperData = platform::Ref<UpgradeProfile>(this);
  if (auto* ads = Scripts::Managers::IAdsCaller::Instance.get()) ads->ShowRewardedAd();
}

void UpgradeProfile::CheckForRewarded(UpgradeProfile& helper) {
  // Every enabled spot hears the event, so the address decides which one counts the video.
  if (&helper == this) RewardHelper();
}

void UpgradeProfile::RewardHelper() {
  // A video that completes after the helper was hired (a second request in flight) hires nobody twice.
  if (_isUpgraded) return;
  ++_curAdsWatched;
  IHiringPanel* panel = IHiringPanel::Instance;
  // With 3 needed, the first two videos give 1 and 2 and end in this branch; the third gives 3 and
  // falls through to the hiring. With 0 needed, the first call already hires.
  if (_curAdsWatched < adsNeeded()) {
    // Offered again with the new count and a live button, but only to a player still on the spot: one who
    // walked off during the video gets no panel left hanging on the screen.
    if (_playerOnSpot) OfferThePanel();
    Save();
    AdjustGraphics();
    return;
  }
  if (panel) panel->CloseThePanel();
  // Set before the booth and the event listeners are called, so IsPurchased already answers true
  // for them and a nested RewardHelper returns at once.
  _isUpgraded = true;
  if (receptionBase) receptionBase->UpgradeTheReception();
  EventsManager::ItemUnlockedEvent(*this);
  Save();
  AdjustGraphics();
  Scripts::Managers::AnalyticsReport::Progression("Complete", "Upgraded" + filename);
  Scripts::Managers::AnalyticsReport::NamedEvent("Upgraded" + filename);
}

void UpgradeProfile::AdjustGraphics() {
  if (unlockIcon) unlockIcon->SetActive(!_isUpgraded);
  if (col) col->SetEnabled(!_isUpgraded);
  const int needed = adsNeeded();
  if (countText) countText->SetText(std::to_string(_curAdsWatched) + " / " + std::to_string(needed));
  // Both counts are cast because integer division would give 0 until the last video: 1 of 4 fills
  // 0.25. Needing no videos shows a full bar and avoids dividing by zero.
  if (countFiller)
    countFiller->SetFillAmount(needed > 0 ? static_cast<float>(_curAdsWatched) / static_cast<float>(needed)
                                          : 1.0f);
}

void UpgradeProfile::Save() {
  // The path stays empty until Awake builds it, so an earlier call writes nothing.
  if (!upgradeData || _filePath.empty()) return;
  upgradeData->isUnlocked = _isUpgraded;
  upgradeData->curAdsCount = _curAdsWatched;
  platform::SaveFile::SaveCached(upgradeData->name, *upgradeData, _filePath);
  platform::SaveFile::StoreCachedFile(_filePath);
}

}  // namespace Scripts::Profiles::Purchase

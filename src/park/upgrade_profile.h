// upgrade_profile.h — a helper spot: the booth behind it gets a hired helper after enough rewarded videos.
//
// Standing on the spot opens the hiring panel ("watched / needed"); its button asks for a video (or, with
// useForReward, grants the count at once). Every completed video counts and is saved; at the configured
// number the booth is staffed, OnItemUnlocked is raised and the spot switches its display and volume off.
// Its plate shows the count as the panel does, so the spot reads as what it costs before anyone steps on.
// The record (UpgradeData) lives in "GameData/" + filename + ".json" under the record's name.
//
// Who calls it: the player's contact volume (StartPurchasing/StopPurchasing), the rewarded-video dispatch
// (OnRewardHelper with the spot that asked), the hiring panel's button, the content builders.
#pragma once

#include <memory>
#include <string>

#include "core/interfaces.h"
#include "park/purchase_base.h"
#include "platform/scene.h"

namespace platform {
class Collider;
class Image;
class Label;
}  // namespace platform

namespace Scripts::Scriptables::Data {
class UpgradeData;
}

namespace Scripts::Profiles::Purchase {

class UpgradeProfile : public PurchaseBase, public Scripts::Interfaces::IPurchase {
 public:
  static constexpr int kMostVideos = 1000;  ///< a stored adsCount above this is damage

  // Set by the content builder.
  std::string filename;  ///< the spot's save file: "GameData/" + filename + ".json"
  std::shared_ptr<Scripts::Scriptables::Data::UpgradeData> upgradeData;  ///< the record; its name is the key
  bool useForReward = false;                      ///< the panel's button grants the count directly, no video
  platform::Ref<IHelperReception> receptionBase;  ///< the booth that gets the helper
  platform::Node* unlockIcon = nullptr;    ///< the spot's display (its plate and icon), shown until hired
  platform::Collider* col = nullptr;       ///< its own trigger volume, taken when created
  platform::Label* countText = nullptr;    ///< on the plate: videos watched " / " needed (none: not shown)
  platform::Image* countFiller = nullptr;  ///< on the plate: filled by the share of the videos watched

  // IPurchase.
  void StartPurchasing(Scripts::Systems::Player::CashStackingSystem& cashPos) override;
  int GetRemainingPrice() override { return 0; }
  void StopPurchasing() override;
  bool IsPurchased() override { return _isUpgraded; }

  void WatchTheAd();    ///< the panel's video button
  void RewardHelper();  ///< one more video counted (or the reward button)

  // Handler of OnRewardHelper: counts only when the video was asked for by this spot.
  void CheckForRewarded(UpgradeProfile& helper);

  int curAdsWatched() const { return _curAdsWatched; }
  int adsNeeded() const;

  void Awake() override;  ///< takes its own trigger volume, loads the record, tells the booth
  void OnEnable() override;
  void OnDisable() override;

 private:
  void CheckStoredCounts(int configuredAds);
  void Save();
  void AdjustGraphics();
  void OfferThePanel();  ///< the hiring panel with this spot's count, its button bound to this spot

  bool _isUpgraded = false;
  bool _playerOnSpot = false;  ///< between StartPurchasing and StopPurchasing
  int _curAdsWatched = 0;
  std::string _filePath;
};

}  // namespace Scripts::Profiles::Purchase

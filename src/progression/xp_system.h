// xp_system.h — experience points, the rank bar and the claim of a rank with its upgrade.
//
// Unlocks add points (IncreaseXpAmount); the points fly to the corner panel and fill the bar, which opens,
// fills and closes again. A full bar lights the claim button; claiming raises the rank by one, empties the
// bar (a surplus is dropped), raises UpgradeThePlayer with the next upgrade of the cycle and shows it in
// the upgrade panel. "RankNumber", "XpAmount" and "RankIndex" keep rank, points and cycle position.
//
// Who calls it: the unlock spots through IXpGain::Instance; the XP button (ClaimTheXp); the mode switch,
// the actions and their end (visibility of the corner panel).
#pragma once

#include "core/enums.h"
#include "core/presentation_links.h"
#include "core/progression_links.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "progression/xp_upgrade_data.h"

namespace platform {
class Button;
class Label;
class Slider;
class UiParticles;
}  // namespace platform

namespace Scripts::Managers {

class XpUpgradePanel;

// Published as IXpGain::Instance (XpSystem::Instance names the same slot while it lives).
class XpSystem : public platform::Component, public IXpGain {
 public:
  static constexpr float kDelay = 4.0f;         ///< [s] before the points fly in
  static constexpr float kDelaySmall = 2.25f;   ///< [s] the same while the tutorial runs
  static constexpr float kClosingDelay = 1.0f;  ///< [s] a peek holds the bar open this long
  static constexpr float kFillSeconds = 0.5f;   ///< [s] the slider's move to its target
  static constexpr float kButtonLock = 1.65f;   ///< [s] the button stays off after a fill starts
  static constexpr float kFlySeconds = 0.8f;    ///< [s] the points' flight to the bar

  static XpSystem* Current();  // the published system, if it is one

  // Set by the content builder.
  platform::Node* myPanel = nullptr;
  platform::Ref<Effects::IShineAnimator> shineAnimator;  ///< the claim button's shine, swept while claimable
  platform::Button* btnObj = nullptr;
  const Scriptables::Data::XpUpgradeData* upgradeData = nullptr;
  platform::Node* xpSliderPivot = nullptr;  ///< opened and closed by its height scale
  platform::UiParticles* xpParticles = nullptr;
  float openingDelay = 0.3f;  ///< [s, > 0]
  platform::Node* guidingIcon = nullptr;
  XpUpgradePanel* upgradePanel = nullptr;
  platform::Ease easeType = platform::Ease::OutQuad;
  platform::Label* rankText = nullptr;
  platform::Slider* rankSlider = nullptr;
  int xpOffsetPerRank = 100;  ///< [points, >= 1] per rank

  void IncreaseXpAmount(int xpCount) override;
  void GiveMeXp();
  void ClaimTheXp();

  // Mode switch, actions and their end.
  void ShowWithState(GameState state);
  void CheckForShowing(ActionType action);
  void ShowThePanel();

  int curXpCount() const { return _curXpCount; }
  int myRankCount() const { return _myRankCount; }
  int curUpgradeIndex() const { return _curXpUpgradeIndex; }
  XpUpgradeType NextUpgrade() const;
  bool claimable() const { return _curXpCount >= xpOffsetPerRank; }

  void Awake() override;  ///< publish, collapse the bar, load the stored rank, points and cycle position
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  platform::Routine FlyIn();
  platform::Routine Peek();
  void OpenBar(std::function<void()> whenOpen);
  void CloseBar();
  void SetShine(bool on);
  void SetGuide(bool on);
  void SetInteractable(bool on);
  void RefreshRank();
  void Store(bool withIndex);

  int _curXpCount = 0;
  int _myRankCount = 1;
  int _curXpUpgradeIndex = 0;
  platform::RoutineHandle _peek;
};

}  // namespace Scripts::Managers

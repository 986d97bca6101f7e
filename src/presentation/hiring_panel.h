// hiring_panel.h — the panel a helper spot opens: "watched / needed" with a video button, or a reward bar.
//
// Published as Instance when created, then hidden. A helper spot fills it on entering and attaches its one
// action to adBtn; every closing detaches the button's actions, so a stale spot is never called. With
// giveReward the screen dims around the panel (the overlay's hole sharpens in over 0.25 s).
//
// Who calls it: the helper spots (UpgradeProfile) and the content builders (the fields, before activation).
#pragma once

#include "core/presentation_links.h"
#include "platform/scene.h"

namespace platform {
class Button;
class CanvasGroup;
class DimOverlay;
class Label;
}  // namespace platform

namespace Scripts::Profiles::Panel {

// Published as IHiringPanel::Instance (HiringPanel::Instance names the same slot).
class HiringPanel : public platform::Component, public IHiringPanel {
 public:
  static constexpr float kFadeSeconds = 0.25f;         ///< [s] panel fade and overlay sharpening
  static constexpr float kOverlaySmoothness = 0.015f;  ///< [0, 1] the hole's edge once sharpened

  // Set by the content builder.
  platform::CanvasGroup* canvasGroup = nullptr;
  platform::Node* hireBar = nullptr;
  platform::Node* rewardBar = nullptr;
  platform::Label* adsCountText = nullptr;
  platform::DimOverlay* tutorialFadeImage = nullptr;  ///< dims the screen around the panel
  platform::Button* adBtn = nullptr;

  void PopulateThePanel(int adsCount, int curAdsCount, bool giveReward) override;
  void CloseThePanel() override;
  platform::Button* adButton() override { return adBtn; }

  void Awake() override;  ///< publish Instance, hide
  void OnDestroy() override;
};

}  // namespace Scripts::Profiles::Panel

/*
 * Fills, shows and hides the hiring panel, with one flag choosing between the ad counter with its
 * hire bar and the reward bar. Opening starts the fades, while closing undoes the overlay at once
 * and strips the button's listeners.
 */
#include "presentation/hiring_panel.h"

#include <string>

#include "core/extension_methods.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/ui_tween.h"

namespace Scripts::Profiles::Panel {

using Scripts::Helpers::ExtensionMethods;

namespace {

void SetActive(platform::Node* n, bool value) {
  if (n) n->SetActive(value);
}

}  // namespace

void HiringPanel::Awake() {
  Instance = this;
  if (canvasGroup) ExtensionMethods::HideCanvas(*canvasGroup);
}

void HiringPanel::OnDestroy() {
  // Clears the slot only while it still holds this panel, so a panel published later keeps its
  // place.
  if (Instance.get() == this) Instance = nullptr;
}

void HiringPanel::PopulateThePanel(int adsCount, int curAdsCount, bool giveReward) {
  if (adsCountText) {
    adsCountText->node().SetActive(!giveReward);
    adsCountText->SetText(std::to_string(curAdsCount) + " / " + std::to_string(adsCount));
  }
  SetActive(hireBar, !giveReward);
  SetActive(rewardBar, giveReward);
  if (canvasGroup) ExtensionMethods::SmoothShowCanvas(*canvasGroup);

  if (giveReward && tutorialFadeImage) {
    platform::DimOverlay& overlay = *tutorialFadeImage;
    overlay.node().SetActive(true);
    overlay.raycastTarget = true;
    // Stops any earlier tween on the overlay first, since it would keep writing the smoothness
    // that is reset here and animated next.
    platform::Tweens::KillAll(overlay);
    overlay.SetSmoothness(1.0f);
    platform::SmoothnessTo(overlay, kOverlaySmoothness, kFadeSeconds);
  }
}

void HiringPanel::CloseThePanel() {
  if (tutorialFadeImage) {
    platform::Tweens::KillAll(*tutorialFadeImage);
    tutorialFadeImage->raycastTarget = false;
    tutorialFadeImage->SetSmoothness(1.0f);
    tutorialFadeImage->node().SetActive(false);
  }
  if (canvasGroup) ExtensionMethods::SmoothHideCanvas(*canvasGroup);
  if (adBtn) adBtn->RemoveAllListeners();
}

}  // namespace Scripts::Profiles::Panel

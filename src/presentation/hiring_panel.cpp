#include "presentation/hiring_panel.h"

#include <string>

#include "platform/tween.h"
#include "platform/ui.h"

namespace Scripts::Profiles::Panel {

using platform::Tweens;

platform::WorldStatic<HiringPanel*> HiringPanel::Instance;

namespace {

// Interactive and blocking at once (or neither); the opacity follows over the fade time.
void FadeCanvas(platform::CanvasGroup& group, bool show) {
  group.interactable = show;
  group.blocksRaycasts = show;
  Tweens::KillAll(group);
  Tweens::To(
      group, [&group] { return group.alpha(); }, [&group](float a) { group.SetAlpha(a); }, show ? 1.0f : 0.0f,
      HiringPanel::kFadeSeconds);
}

void SetActive(platform::Node* n, bool value) {
  if (n) n->SetActive(value);
}

}  // namespace

void HiringPanel::Awake() {
  Instance = this;
  if (canvasGroup) {
    canvasGroup->SetAlpha(0.0f);
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
  }
}

void HiringPanel::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void HiringPanel::PopulateThePanel(int adsCount, int curAdsCount, bool giveReward) {
  if (adsCountText) {
    adsCountText->node().SetActive(!giveReward);
    adsCountText->SetText(std::to_string(curAdsCount) + " / " + std::to_string(adsCount));
  }
  SetActive(hireBar, !giveReward);
  SetActive(rewardBar, giveReward);
  if (canvasGroup) FadeCanvas(*canvasGroup, true);

  if (giveReward && tutorialFadeImage) {
    platform::DimOverlay& overlay = *tutorialFadeImage;
    overlay.node().SetActive(true);
    overlay.raycastTarget = true;
    overlay.SetSmoothness(1.0f);
    Tweens::KillAll(overlay);
    Tweens::To(
        overlay, [&overlay] { return overlay.smoothness(); },
        [&overlay](float s) { overlay.SetSmoothness(s); }, kOverlaySmoothness, kFadeSeconds);
  }
}

void HiringPanel::CloseThePanel() {
  if (tutorialFadeImage) {
    Tweens::KillAll(*tutorialFadeImage);
    tutorialFadeImage->raycastTarget = false;
    tutorialFadeImage->SetSmoothness(1.0f);
    tutorialFadeImage->node().SetActive(false);
  }
  if (canvasGroup) FadeCanvas(*canvasGroup, false);
  if (adBtn) adBtn->RemoveAllListeners();
}

}  // namespace Scripts::Profiles::Panel

/*
 * Plays the panel as a chain in which the banner's arrival starts the frame's growth and the
 * frame's completion shows the icon. The next button runs on its own timer from the banner's
 * arrival, beside the frame. Closing hides the panel at once and resets its parts shortly after.
 * Missing nodes are passed over, so the rest of the chain still runs.
 */
#include "progression/xp_upgrade_panel.h"

#include <stdexcept>
#include <string>

#include "core/events_manager.h"
#include "platform/invoke.h"
#include "platform/ui.h"
#include "platform/ui_tween.h"

namespace Scripts::Managers {

using platform::Tweens;

namespace {

void SetActive(platform::Node* n, bool value) {
  if (n) n->SetActive(value);
}

void SetHeightScale(platform::Node& n, float y) {
  platform::Vec3 s = n.localScale();
  n.SetLocalScale(platform::Vec3(s.x, y, s.z));
}

}  // namespace

void XpUpgradePanel::Awake() {
  HideIcons();
  SetActive(panel, false);
  Reset();
  if (nextBtn) nextBtn->AddListener(*this, [this] { CloseThePanel(); });
}

bool XpUpgradePanel::shown() const { return panel && panel->activeSelf(); }

// The tween is killed first, because a growth still running would scale the frame up again after
// it was set to 0.
void XpUpgradePanel::Reset() {
  if (frame) {
    Tweens::KillAll(*frame);
    frame->SetActive(false);
    SetHeightScale(*frame, 0.0f);
  }
  if (nextBtn) nextBtn->node().SetActive(false);
}

void XpUpgradePanel::HideIcons() {
  for (platform::Node* icon : {playerSpeed, income, magnet, touristSpeed}) SetActive(icon, false);
}

void XpUpgradePanel::ShowIcon(XpUpgradeType type) {
  switch (type) {
    case XpUpgradeType::PlayerSpeed:
      return SetActive(playerSpeed, true);
    case XpUpgradeType::PickingRadius:
      return SetActive(magnet, true);
    case XpUpgradeType::SwingReward:
      return SetActive(income, true);
    case XpUpgradeType::TouristSpeed:
      return SetActive(touristSpeed, true);
  }
  // Reached only by a value outside the four cases, since each of them returns.
  throw std::out_of_range("XpUpgradePanel: upgrade type " + std::to_string(static_cast<int>(type)) +
                          " has no icon");
}

void XpUpgradePanel::ShowUpgradePanel(int rankNumber, XpUpgradeType type) {
  // Checked before anything moves: an unknown type would leave the player stopped behind an empty frame.
  if (Scripts::Helpers::Enum::EnumName(type).empty())
    throw std::out_of_range("XpUpgradePanel: upgrade type " + std::to_string(static_cast<int>(type)) +
                            " has no icon");
  EventsManager::SwitchTheCameraEvent(true);
  // Drops a reset still pending from a close less than 0.15 s ago, and any earlier next-button
  // timer, before they can act on this showing.
  platform::DelayedCalls::CancelAll(*this);
  Reset();
  SetActive(panel, true);
  if (rankText) rankText->SetText(std::to_string(rankNumber) + "\nRANK");
  // Reset leaves the icons alone, so the previous upgrade's icon is switched off here.
  HideIcons();
  auto arrived = [this, type] {
    if (frame) {
      frame->SetActive(true);
      Tweens::ScaleY(*frame, 1.0f, frameDelay).SetEase(frameScalingEase).OnComplete([this, type] {
        ShowIcon(type);
      });
    } else {
      ShowIcon(type);
    }
    platform::DelayedCalls::After(*this, kNextButtonDelay, [this] {
      if (nextBtn) nextBtn->node().SetActive(true);
    });
  };
  auto* bar = topBar ? topBar->GetComponent<platform::RectTransform>() : nullptr;
  if (!bar) return arrived();
  Tweens::KillAll(*bar);
  bar->SetAnchoredPosition(startPointTopBar);
  platform::AnchorPosTo(*bar, movePointTopBar, barDelay).SetEase(topBarEase).OnComplete(arrived);
}

void XpUpgradePanel::CloseThePanel() {
  EventsManager::SwitchTheCameraEvent(false);
  SetActive(panel, false);
  // Cancels a next-button timer still running, and leaves just one reset pending if the panel is
  // closed twice.
  platform::DelayedCalls::CancelAll(*this);
  platform::DelayedCalls::After(*this, kResetDelay, [this] { Reset(); });
}

}  // namespace Scripts::Managers

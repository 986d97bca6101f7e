// xp_upgrade_panel.h — the full-screen panel that shows the upgrade a claimed rank gave.
//
// The banner slides in, the frame grows under it, then the icon of the upgrade appears; the next button
// shows 1 s after the banner arrives. While the panel is up the player stands still (SwitchTheCamera).
//
// Who calls it: XpSystem (ShowUpgradePanel); the next button closes it.
#pragma once

#include "core/enums.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace Scripts::Managers {

class XpUpgradePanel : public platform::Component {
 public:
  static constexpr float kNextButtonDelay = 1.0f;  ///< [s] after the banner arrives
  static constexpr float kResetDelay = 0.15f;      ///< [s] after closing

  // Set by the content builder.
  platform::Node* panel = nullptr;
  platform::Node* topBar = nullptr;  ///< moved by its anchored position
  platform::Node* frame = nullptr;   ///< grown by its height scale
  platform::Ease topBarEase = platform::Ease::OutBack;
  platform::Ease frameScalingEase = platform::Ease::OutBack;
  float barDelay = 0.4f;    ///< [s, > 0]
  float frameDelay = 0.3f;  ///< [s, > 0]
  platform::Button* nextBtn = nullptr;
  platform::Vec2 movePointTopBar{0.0f};
  platform::Vec2 startPointTopBar{0.0f};
  platform::Label* rankText = nullptr;
  platform::Node* playerSpeed = nullptr;
  platform::Node* income = nullptr;
  platform::Node* magnet = nullptr;
  platform::Node* touristSpeed = nullptr;

  // Throws std::out_of_range for a type outside the four upgrades, before showing anything.
  void ShowUpgradePanel(int rankNumber, XpUpgradeType type);
  void CloseThePanel();
  bool shown() const;

  void Awake() override;

 private:
  void Reset();
  void HideIcons();
  void ShowIcon(XpUpgradeType type);
};

}  // namespace Scripts::Managers

// vip_panel.h — the VIP car's offer: standing at the car that brings a VIP offers that visitor for a video.
//
// Who calls it: the player's contact volume (IVipPanel: entering the car's volume populates the panel,
// leaving it closes it), the panel's buttons (ClickedWatchAd, the close button's CloseThePanel(true)).
// Declining by the close button pays 100 cash; the VIP himself is granted through the Vip request.
#pragma once

#include "core/vip_links.h"
#include "platform/scene.h"

namespace platform {
class CanvasGroup;
}

namespace Scripts::Profiles::Panel {

class VipPanel : public platform::Component, public IVipPanel {
 public:
  static constexpr int kDeclineCash = 100;  ///< [cash] paid for declining by the close button

  platform::CanvasGroup* panel = nullptr;  ///< set by the content builder

  void PopulateTheVipPanel() override;
  void CloseThePanel(bool fromBtn) override;
  void ClickedWatchAd();  ///< the panel's video button

  bool open() const { return _open; }

  void Awake() override;  ///< publishes IVipPanel::Instance, hides the panel at once
  void OnDestroy() override;

 private:
  bool _open = false;
};

}  // namespace Scripts::Profiles::Panel

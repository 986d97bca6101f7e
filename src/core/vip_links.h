// vip_links.h — the VIP car and the VIP offer, as the player's contact volume sees them.
//
// The player walking into the car that brings a VIP (the visitors' VipCar, found on the node he meets)
// opens the VIP offer panel (IVipPanel::Instance); walking out closes it. Until a panel is published the
// contact asks for the VIP video itself, so the offer is never lost.
#pragma once

#include "platform/scene.h"

namespace Scripts::Systems::Customers {

// Marks the car a VIP arrives in.
class IVipCar {
 public:
  virtual ~IVipCar() = default;
  virtual bool HasVipWaiting() const = 0;  ///< a VIP sits in it, waiting to be let in
};

}  // namespace Scripts::Systems::Customers

namespace Scripts::Profiles::Panel {

class IVipPanel {
 public:
  static platform::WorldStatic<IVipPanel*> Instance;
  virtual ~IVipPanel() = default;
  virtual void PopulateTheVipPanel() = 0;
  virtual void CloseThePanel(bool fromBtn) = 0;
};

}  // namespace Scripts::Profiles::Panel

// shop_links.h — how the restock offer reaches a shop, and how a ride booth opens that offer.
//
// Each item shop (rides/item_shops.h) is an IAction (core/interfaces.h): the restock panel calls TakeManualAction (play the
// shop's mini-game or delivery) or ActionAfterWatchingAd (a video brings ItemsAfterManualAction items). A
// ride booth whose shop has no stock fills the panel (IItemAdditionPanel::Instance) with its shop; no
// panel published, nothing is offered.
#pragma once

#include "core/enums.h"
#include "core/interfaces.h"
#include "platform/scene.h"

namespace Scripts::Managers {

class IItemAdditionPanel {
 public:
  static platform::WorldStatic<IItemAdditionPanel*> Instance;
  virtual ~IItemAdditionPanel() = default;
  virtual void PopulateThePanel(Scripts::Interfaces::IAction& action, SwingStyle style) = 0;
  virtual void ClosePanel() = 0;
};

}  // namespace Scripts::Managers

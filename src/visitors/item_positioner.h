// item_positioner.h — where a visitor holds what it bought: a gift on the head, a drink and a balloon in
// the hand. A visitor carries one item in the hand: a new drink hides a balloon held, and a new balloon a
// drink. Bought items are drawn in the close-up layer, so they stay visible over the action camera.
//
// Who calls it: the visitor's CustomerStateManager (IRideVisitor::PlaceTheItem, from a shop's serve).
#pragma once

#include "core/enums.h"
#include "platform/scene.h"

namespace Scripts::Systems::Customers {

class ItemPositioner : public platform::Component {
 public:
  static constexpr int kCloseUpLayer = 8;  ///< the render layer "CloseUp"

  // Set by the content builder (anchors of the person's figure).
  platform::Node* hatPos = nullptr;
  platform::Node* bottlePos = nullptr;
  platform::Node* balloonPos = nullptr;

  bool hasBottle = false;
  bool hasBalloon = false;

  void PlaceTheItem(ItemType itemType, platform::Node& itemToPlace);
};

}  // namespace Scripts::Systems::Customers

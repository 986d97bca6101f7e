/*
 * Hangs an item on the matching anchor of a figure, resets its local transform and moves its whole
 * subtree to the close-up layer. Bottle and balloon each show their own anchor and hide the
 * other's, while a gift leaves both as they are.
 */
#include "visitors/item_positioner.h"

#include "platform/tween.h"

namespace Scripts::Systems::Customers {

namespace {
void SetLayerInChildren(platform::Node& n, int layer) {
  n.SetLayer(layer);
  for (platform::Node* child : n.children()) SetLayerInChildren(*child, layer);
}
}  // namespace

void ItemPositioner::PlaceTheItem(ItemType itemType, platform::Node& itemToPlace) {
  platform::Node* holder = nullptr;
  switch (itemType) {
    case ItemType::Bottle:
      holder = bottlePos;
      hasBottle = true;
      if (balloonPos) balloonPos->SetActive(false);
      if (bottlePos) bottlePos->SetActive(true);
      break;
    case ItemType::Gift:
      holder = hatPos;
      break;
    case ItemType::Balloon:
      holder = balloonPos;
      hasBalloon = true;
      if (bottlePos) bottlePos->SetActive(false);
      if (balloonPos) balloonPos->SetActive(true);
      break;
  }
  // Without an anchor the item keeps its parent, its layer and any tween still running on it.
  if (!holder) return;
  platform::Tweens::KillAll(itemToPlace);  // it may still be landing on the counter
  itemToPlace.SetParent(holder, false);
  itemToPlace.SetLocalPosition(platform::Vec3(0.0f));
  itemToPlace.SetLocalRotation(platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  itemToPlace.SetLocalScale(platform::Vec3(1.0f));
  SetLayerInChildren(itemToPlace, kCloseUpLayer);
}

}  // namespace Scripts::Systems::Customers

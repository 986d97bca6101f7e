// cross_promotion.h — a tappable object in the park that opens the store page of another title.
//
// Who calls it: whatever reports the tap on its object (a world-space button, or the frontend's pick of the
// object); the address is a setting of the component, checked by the store (plain https only).
#pragma once

#include <string>

#include "platform/scene.h"

namespace Scripts::Profiles {

class GamePlayCrossPromotion : public platform::Component {
 public:
  std::string storeAddress;  ///< the other title's store page (https)

  void OnTapped();
};

}  // namespace Scripts::Profiles

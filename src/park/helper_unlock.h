// helper_unlock.h — a spot that hides a helper figure the first time the player walks into its volume.
//
// Who calls it: physics (a volume tagged "Player" entering), the content builders (helperObj).
#pragma once

#include "platform/scene.h"

namespace Scripts::Profiles::Purchase {

class HelperUnlock : public platform::Component {
 public:
  platform::Node* helperObj = nullptr;

  void OnTriggerEnter(platform::Collider& other) override;  ///< hides helperObj, disables its own volume
};

}  // namespace Scripts::Profiles::Purchase

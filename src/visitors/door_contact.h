// door_contact.h — a visitor holds open the doors it walks through.
//
// On the person's node, beside the person's own small trigger volume (on Layers::kPeople, which meets only
// doorways): entering a doorway opens the IOpener on it or above it, leaving closes it. The door counts who
// is in it, so it stays open for the player or another visitor still there. The volume is switched with the
// visitor part (CustomerSetter), so a bus passenger holds no door; switching it off, deactivating or
// destroying the person delivers the leave at once, so a door is never left counting someone gone.
#pragma once

#include "platform/scene.h"

namespace Scripts::Systems::Customers {

class DoorContact : public platform::Component {
 public:
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace Scripts::Systems::Customers

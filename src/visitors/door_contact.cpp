/*
 * Turns trigger contacts into door calls: entering a collider opens the IOpener found from its
 * node upwards, leaving closes it; other colliders are ignored.
 */
#include "visitors/door_contact.h"

#include "core/interfaces.h"
#include "platform/physics.h"

namespace Scripts::Systems::Customers {

void DoorContact::OnTriggerEnter(platform::Collider& other) {
  if (auto* door = other.node().GetComponentInParent<Interfaces::IOpener>()) door->Open();
}

void DoorContact::OnTriggerExit(platform::Collider& other) {
  if (auto* door = other.node().GetComponentInParent<Interfaces::IOpener>()) door->Close();
}

}  // namespace Scripts::Systems::Customers

#include "visitors/vip_car.h"

#include "core/presentation_links.h"
#include "platform/physics.h"

namespace Scripts::Systems::Customers {

void VipCar::Awake() {
  _col = node().GetComponent<platform::Collider>();
  EnableTarget(false);
}

void VipCar::PlaceCustomerInTheCar(platform::Node& customer) {
  if (!pivot) return;
  customer.SetParent(pivot, true);
  customer.SetLocalPosition(platform::Vec3(0.0f));
  customer.SetLocalRotation(platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void VipCar::EnableTarget(bool val) {
  if (target) target->SetActive(val);
  if (_col) _col->SetEnabled(val);
}

// The car's horn is the sound table's "Horn" (the table plays it on its own source).
void VipCar::PlayHornSound() {
  ++_horns;
  if (auto* audio = Scripts::Managers::IAudioManager::Instance.get()) audio->PlaySound("Horn");
}

}  // namespace Scripts::Systems::Customers

// vip_car.h — the car a VIP visitor arrives in: the VIP sits on its pivot, the car drives to its stop, and
// its marker and trigger volume come on; the player walking into the volume opens the VIP offer.
#pragma once

#include <vector>

#include "core/vip_links.h"
#include "platform/scene.h"

namespace platform {
class Collider;
}

namespace Scripts::Systems::Customers {

class VipCar : public platform::Component, public IVipCar {
 public:
  std::vector<platform::Node*> carModels;
  platform::Node* pivot = nullptr;   ///< the seat
  platform::Node* target = nullptr;  ///< the marker shown while the VIP waits

  void PlaceCustomerInTheCar(platform::Node& customer);
  void EnableTarget(bool val);
  void PlayHornSound();

  bool HasVipWaiting() const override { return pivot && !pivot->children().empty(); }
  int hornsPlayed() const { return _horns; }

  void Awake() override;  ///< looks up its trigger volume; the marker starts off

 private:
  platform::Collider* _col = nullptr;
  int _horns = 0;
};

}  // namespace Scripts::Systems::Customers

// customer_setter.h — switches one person between its bus-passenger part and its visitor part.
//
// The passenger part is held as a plain component (the driving's PassengerAI, set by the template that has
// one), so this subsystem needs no driving type. Who calls it: the spawn helpers below, PersonsManager, the
// bus's unloading (through core's ICustomerSetter).
#pragma once

#include "core/visitor_links.h"
#include "platform/scene.h"

namespace Scripts::Scriptables {
class Utility;
}

namespace Scripts::Systems::Customers {

class CustomerRequirement;
class CustomerStateManager;

class CustomerSetter : public platform::Component, public ICustomerSetter {
 public:
  platform::Component* passengerAI = nullptr;  ///< the passenger part; none: a visitor-only person
  CustomerRequirement* customerRequirement = nullptr;
  CustomerStateManager* customerStateManager = nullptr;

  void EnablePassengerPart() override;
  void EnableCustomerPart() override;
  void KeepIdle() override;

  void Awake() override;  ///< finds the parts on the node; the visitor part starts off

  bool visitorPartOn() const { return visitorPartOn_; }  ///< what holds doorways open (DoorwayWatch)

 private:
  void SetCustomer(bool on);

  bool visitorPartOn_ = false;
};

// A new visitor from a template picked at random, its visitor part on (SpawnCustomer of the catalogue).
CustomerStateManager* SpawnCustomer(const Scripts::Scriptables::Utility& utility, platform::Vec3 position,
                                    platform::Node* parent);
// A new VIP from a VIP template, every part off (SpawnVipCustomer of the catalogue).
CustomerStateManager* SpawnVipCustomer(const Scripts::Scriptables::Utility& utility, platform::Vec3 position,
                                       platform::Node* parent);

}  // namespace Scripts::Systems::Customers

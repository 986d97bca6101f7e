/*
 * Turns a person into a bus passenger, a visitor or neither by enabling and disabling components
 * on its node. SetCustomer switches the requirement and the state machine together and records the
 * choice in visitorPartOn_. The spawn helpers pick the parts first, then attach the person to its
 * parent, and hand back its state machine.
 */
#include "visitors/customer_setter.h"

#include "core/utility.h"
#include "visitors/customer_requirement.h"
#include "visitors/customer_state_manager.h"

namespace Scripts::Systems::Customers {

void CustomerSetter::Awake() {
  // A reference that is already set is kept; the node is searched only for a missing one.
  if (!customerRequirement) customerRequirement = node().GetComponent<CustomerRequirement>();
  if (!customerStateManager) customerStateManager = node().GetComponent<CustomerStateManager>();
  SetCustomer(false);
}

void CustomerSetter::SetCustomer(bool on) {
  if (customerRequirement) customerRequirement->SetEnabled(on);
  if (customerStateManager) customerStateManager->SetEnabled(on);
  visitorPartOn_ = on;
}

void CustomerSetter::EnablePassengerPart() {
  if (passengerAI) passengerAI->SetEnabled(true);
  SetCustomer(false);
}

void CustomerSetter::EnableCustomerPart() {
  // Height is dropped to 0 before the visitor part starts, with x and z kept: a person at (4, 1.2,
  // 7) begins its visit at (4, 0, 7).
  platform::Vec3 p = node().position();
  node().SetPosition(platform::Vec3(p.x, 0.0f, p.z));
  if (passengerAI) passengerAI->SetEnabled(false);
  SetCustomer(true);
}

void CustomerSetter::KeepIdle() {
  if (passengerAI) passengerAI->SetEnabled(false);
  SetCustomer(false);
}

namespace {
CustomerStateManager* Made(platform::Node& person, platform::Node* parent) {
  if (parent) person.SetParent(parent, true);
  return person.GetComponent<CustomerStateManager>();
}
}  // namespace

CustomerStateManager* SpawnCustomer(const Scripts::Scriptables::Utility& utility, platform::Vec3 position,
                                    platform::Node* parent) {
  platform::Node& person = utility.SpawnCustomerNode(position);
  if (auto* setter = person.GetComponent<ICustomerSetter>()) setter->EnableCustomerPart();
  return Made(person, parent);
}

CustomerStateManager* SpawnVipCustomer(const Scripts::Scriptables::Utility& utility, platform::Vec3 position,
                                       platform::Node* parent) {
  platform::Node& person = utility.SpawnVipCustomerNode(position);
  if (auto* setter = person.GetComponent<ICustomerSetter>()) setter->KeepIdle();
  return Made(person, parent);
}

}  // namespace Scripts::Systems::Customers

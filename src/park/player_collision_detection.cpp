#include "park/player_collision_detection.h"

#include "core/interfaces.h"
#include "park/cash_stacking_system.h"
#include "platform/physics.h"

namespace Scripts::Systems::Player {

bool PlayerCollisionDetection::IsMyContact() const {
  if (!contactVolume) return true;
  const auto* physics = world().TryGet<platform::PhysicsWorld>();
  return !physics || physics->noticeSelf() == nullptr || physics->noticeSelf() == contactVolume;
}

void PlayerCollisionDetection::OnTriggerEnter(platform::Collider& other) {
  if (!IsMyContact()) return;
  platform::Node& n = other.node();
  if (auto* purchase = n.GetComponent<Scripts::Interfaces::IPurchase>(); purchase && cashStackingSystem)
    purchase->StartPurchasing(*cashStackingSystem);
  if (auto* door = n.GetComponent<Scripts::Interfaces::IOpener>()) door->Open();
  // The VIP car's offer panel joins here once the VIP car and its panel exist.
}

void PlayerCollisionDetection::OnTriggerExit(platform::Collider& other) {
  if (!IsMyContact()) return;
  platform::Node& n = other.node();
  if (auto* purchase = n.GetComponent<Scripts::Interfaces::IPurchase>()) purchase->StopPurchasing();
  if (auto* door = n.GetComponent<Scripts::Interfaces::IOpener>()) door->Close();
}

}  // namespace Scripts::Systems::Player

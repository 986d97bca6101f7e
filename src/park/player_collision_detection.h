// player_collision_detection.h — the character's contact volume: starts and stops paying at spots and
// opens and closes doors as the player walks in and out of them, and opens the VIP car's offer.
#pragma once

#include "platform/scene.h"

namespace platform {
class Collider;
}

namespace Scripts::Systems::Player {

class CashStackingSystem;

class PlayerCollisionDetection : public platform::Component {
 public:
  CashStackingSystem* cashStackingSystem = nullptr;
  // The volume whose contacts count; none: every volume of this node (keep the pick-up capsule elsewhere).
  platform::Collider* contactVolume = nullptr;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  bool IsMyContact() const;
  void OpenVipOffer();  ///< the VIP car's offer: its panel, or the VIP video when no panel is published
};

}  // namespace Scripts::Systems::Player

// collision_for_cash.h — the player's pick-up volume (a capsule trigger); cash piles react to it. Its
// radius grows with the pick-radius upgrade and is stored ("PickRadius").
#pragma once

#include "core/enums.h"
#include "platform/scene.h"

namespace platform {
class Collider;
}

namespace Scripts::Systems::Player {

class CashStackingSystem;

class CollisionForCash : public platform::Component {
 public:
  CashStackingSystem* cashStackingSystem = nullptr;
  float radiusIncrementPercent = 15.0f;      ///< [%, >= 0]
  float maxRadius = 3.0f;                    ///< [units]
  platform::Collider* myCollider = nullptr;  ///< a capsule trigger; none: the first volume of the node

  // Event handler.
  void CheckForRadiusUpgrade(XpUpgradeType type);

  void Start() override;  ///< restores the stored radius
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Scripts::Systems::Player

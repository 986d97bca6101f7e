// purchase_base.h — the base of the unlock and helper spots, and the small contracts of what they open.
//
// The player's contact volume starts and stops a spot through IPurchase (core/interfaces.h). What a spot
// tells on unlocking is reached through core/purchase_links.h, which the waiting lines, the rides and shops
// and the service booths implement in their own subsystems.
#pragma once

#include <optional>

#include "core/enums.h"
#include "core/interfaces.h"
#include "core/purchase_links.h"
#include "platform/scene.h"

namespace Scripts::Profiles::Purchase {

class PurchaseBase : public platform::Component {
 public:
  // Shows or hides the pedal lock of a spot; the tutorial calls it. The base has no lock.
  virtual void HideThePedalLock(bool /*val*/) {}
};

}  // namespace Scripts::Profiles::Purchase

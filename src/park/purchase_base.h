// purchase_base.h — the base of the unlock and helper spots, and the small contracts of what they open.
//
// The player's contact volume starts and stops a spot through IPurchase (core/interfaces.h). What a spot
// tells on unlocking is reached through the interfaces below, which the waiting lines, the rides and shops
// and the service booths implement in their own subsystems; the spot finds them on its item with
// GetComponent, so neither side includes the other.
#pragma once

#include <optional>

#include "core/enums.h"
#include "core/interfaces.h"
#include "platform/scene.h"

namespace Scripts::Profiles::Purchase {

class PurchaseBase : public platform::Component {
 public:
  // Shows or hides the pedal lock of a spot; the tutorial calls it. The base has no lock.
  virtual void HideThePedalLock(bool /*val*/) {}
};

// A waiting line opened by an unlock spot (WaitingLine).
class IUnlockableLine {
 public:
  virtual ~IUnlockableLine() = default;
  virtual void SetLineUnlocked() = 0;                        ///< its isUnlocked
  virtual std::optional<SwingStyle> OwnerStyle() const = 0;  ///< the ride it belongs to (myBase), if any
};

// A ride or shop opened by an unlock spot (SwingSystemBase).
class IUnlockableSwing {
 public:
  virtual ~IUnlockableSwing() = default;
  virtual SwingStyle UnlockStyle() const = 0;
};

// A service booth that a helper spot staffs (ReceptionBase).
class IHelperReception {
 public:
  virtual ~IHelperReception() = default;
  virtual void AdjustData(bool isUnlocked) = 0;  ///< the helper state as loaded
  virtual void UpgradeTheReception() = 0;        ///< a helper has just been hired
};

}  // namespace Scripts::Profiles::Purchase

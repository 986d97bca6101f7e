// purchase_links.h — what an unlock or helper spot (park) tells the thing it opens: a waiting line, a ride
// or shop, a service booth. Those live in the visitors and rides subsystems and implement these; a spot
// finds them on its item with GetComponent, so neither side includes the other.
#pragma once

#include <optional>

#include "core/enums.h"

namespace Scripts::Profiles::Purchase {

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

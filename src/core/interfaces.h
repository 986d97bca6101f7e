// interfaces.h — the narrow interfaces shared across subsystems, and forward declarations of the classes
// the event hub carries as payloads.
//
// Who calls it: the hub (payload types), the components that implement these interfaces (unlock spots,
// booths, shops, doors, vehicles, obstacles, visitor states) and those that call them. Each interface lists
// its operations in the order the game defines them.
#pragma once

#include "platform/scene.h"

// Payload classes, defined by their own subsystems.
namespace Scripts::Systems {
class SwingSystemBase;  // a ride or shop
}
namespace Scripts::Systems::Customers {
class CustomerRequirement;   // a visitor's needs and movement
class CustomerStateManager;  // a visitor's state machine
}  // namespace Scripts::Systems::Customers
namespace Scripts::Systems::Player {
class CashStackingSystem;  // the carried tower of notes
}
namespace Scripts::Profiles::Purchase {
class UpgradeProfile;  // a helper spot
}

namespace Scripts::Interfaces {

// Unlock and helper spots, started and stopped by the player's contact volume.
class IPurchase {
 public:
  virtual ~IPurchase() = default;
  virtual void StartPurchasing(Systems::Player::CashStackingSystem& cashPos) = 0;
  virtual int GetRemainingPrice() = 0;
  virtual void StopPurchasing() = 0;
  virtual bool IsPurchased() = 0;
};

// A component the game mode switches on and off.
class IEnabler {
 public:
  virtual ~IEnabler() = default;
  virtual void TurnOn() = 0;
  virtual void TurnOff() = 0;
};

// A vehicle model that the player's movement drives each frame.
class IRideable {
 public:
  virtual ~IRideable() = default;
  virtual void Move(float xVal, platform::Vec3 yVal, float moveSpeed) = 0;
};

// A door held by whoever stands in its doorway: Open on entering, Close on leaving (the player's contact
// volume, a visitor's). It stays open while anyone is in it.
class IOpener {
 public:
  virtual ~IOpener() = default;
  virtual void Open() = 0;
  virtual void Close() = 0;
};

// Anything the bus can hit; `direction` is the hit thing's position minus the hitter's, not normalised.
class IDestroyable {
 public:
  virtual ~IDestroyable() = default;
  virtual void DestroyTheItem(platform::Vec3 direction) = 0;
};

// One state of a visitor's state machine.
class IState {
 public:
  virtual ~IState() = default;
  virtual void EnterState(Systems::Customers::CustomerStateManager& manager) = 0;
  virtual void UpdateState(Systems::Customers::CustomerStateManager& manager) = 0;
  virtual void ExitState(Systems::Customers::CustomerStateManager& manager) = 0;
};

// A service booth the player serves at while standing on its spot.
class IReception {
 public:
  virtual ~IReception() = default;
  virtual void StartServing() = 0;
  virtual void StopServing() = 0;
};

// A shop with a limited stock that the restock panel refills.
class IAction {
 public:
  virtual ~IAction() = default;
  virtual int ItemsAfterManualAction() const = 0;  ///< items a rewarded video brings [Limit: >= 0]
  virtual void TakeManualAction() = 0;
  virtual void ActionAfterWatchingAd() = 0;
};

// A cash pile on the ground (the park's CashGenerationSystem) that rides, booths and the bus pay into.
class ICashPile {
 public:
  static constexpr int kCashPerUnit = 5;  ///< [cash] one unit pays the wallet this when picked up
  virtual ~ICashPile() = default;
  // `amount` units with their notes, flying in from spawningPos (capped to what a pile shows).
  virtual void AddCash(int amount, platform::Node& spawningPos) = 0;
  // `amount` units and notes flying in from the pile's own position, with no cap.
  virtual void AddWithoutDelay(int amount) = 0;
  // One note and no units: a caller that wants a note per unit raises the units itself (AddUnits) and calls
  // this once per unit.
  virtual void AddCashStack(platform::Node& spawnPos) = 0;
  virtual void AddUnits(int units) = 0;  ///< raises the units held, no note [units, may be any int]
};

// A panel the game shows and hides as a whole (opacity, interactivity, touch blocking together).
class IPanel {
 public:
  virtual ~IPanel() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

}  // namespace Scripts::Interfaces

namespace Scripts {
using namespace Interfaces;
}

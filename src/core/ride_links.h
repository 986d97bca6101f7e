// ride_links.h — how visitors (src/visitors) and attractions and booths (src/rides) reach each other.
//
// The visitors' RidesManager holds the attractions (IRide) and entry booths (IEntryBooth) that register
// with it (IRidesRegistry::Instance); an attraction hands a visitor a point of one of its waiting lines
// (IWaitingLine, the visitors' WaitingLine); a booth takes the front visitor of its line (IRideVisitor, the
// visitor's CustomerStateManager) and bills, seats or admits it. Neither library includes the other.
//
// The hub's payloads stay the game's own classes (SwingSystemBase, CustomerRequirement): each side reaches
// the other's payload through these interfaces (IRide::Swing, IRideVisitor::GetRequirement), so a raise
// from either side carries the object its listeners expect.
#pragma once

#include "core/enums.h"
#include "core/interfaces.h"
#include "platform/scene.h"

namespace platform {
class Collider;
}

namespace Scripts::Systems {

namespace Customers {
class IRideVisitor;
}

// One attraction (SwingSystemBase), as the ride choice sees it.
class IRide {
 public:
  virtual ~IRide() = default;
  virtual SwingType TypeOfSwing() const = 0;
  virtual SwingStyle Style() const = 0;
  virtual int GetPriority() const = 0;
  virtual bool HasSpaceToGoToTheRide() = 0;
  virtual platform::Node* RideReachingPos() const = 0;  ///< where a visitor walks first; may be none
  // A point of the first usable waiting line, or none (the visitor is listed in that line).
  virtual platform::Node* GetWaitingPointIfAny(Customers::IRideVisitor& visitor) = 0;
  virtual void AddWaitingCustomer() = 0;  ///< customerWaitingForThisRide + 1
  virtual SwingSystemBase& Swing() = 0;   ///< the hub's payload for this attraction
};

}  // namespace Scripts::Systems

namespace Scripts::Systems::Customers {

// One visitor (CustomerStateManager), as lines, attractions and booths see it.
class IRideVisitor {
 public:
  virtual ~IRideVisitor() = default;
  virtual platform::Node& PersonNode() = 0;
  virtual bool IsVip() const = 0;
  virtual bool IsWaitingInLine() const = 0;
  virtual void MoveAheadInTheLine(platform::Node& newTarget) = 0;
  // The entry booth admits it: wishes first (AddRides), then into the park (AllowToEnterThePark).
  virtual void AddRides() = 0;
  virtual void AllowToEnterThePark() = 0;
  // A seated ride serves it: the ride it goes on, then the three points, then the walk to the boarding
  // point (state EnteringTheRide). PopulateWithRidingData answers false when a point is missing.
  virtual void SetCurSwingToRide(IRide* ride) = 0;
  virtual bool PopulateWithRidingData(platform::Node* movingPos, platform::Node* ridingPos,
                                      platform::Node* exitPos) = 0;
  virtual void SwitchToEnteringTheRide() = 0;
  // A shop serves it: it holds the item (a drink and a balloon are never both shown), then goes on with
  // its wishes: the next one, CheckForExit, the shop's gesture ("PickBalloon", "Drink"), state EnteringPark.
  virtual void PlaceTheItem(ItemType itemType, platform::Node& itemToPlace) = 0;
  virtual void LeaveTheShop(ItemType bought) = 0;
  virtual CustomerRequirement& GetRequirement() = 0;  ///< the hub's payload for this visitor
};

// A queue of waiting points (WaitingLine), front first.
class IWaitingLine {
 public:
  virtual ~IWaitingLine() = default;
  virtual platform::Node* GetAvailableWaitingPoint(IRideVisitor& visitor) = 0;
  virtual bool HasCustomersInLine() const = 0;
  virtual IRideVisitor& GetTheFirstInLine() = 0;  ///< callers make sure the line is not empty
  virtual bool FirstCanBeServed() const = 0;      ///< callers make sure the line is not empty
  virtual void RearrangeCustomersInLine() = 0;
  virtual bool CanRideBeGiven() const = 0;
  virtual bool IsFull() const = 0;
  virtual bool IsUnlocked() const = 0;
  virtual int GetCurOccupiedIndex() const = 0;
  virtual int CustomersInLine() const = 0;  ///< visitors holding points
  virtual int Capacity() const = 0;         ///< number of points
};

}  // namespace Scripts::Systems::Customers

namespace Scripts::Managers {

// An entry booth (EntryBoothReception), as the visitors waiting outside see it.
class IEntryBooth {
 public:
  virtual ~IEntryBooth() = default;
  virtual Systems::Customers::IWaitingLine* GetWaitingLine() = 0;
};

// The park's registry of attractions and entry booths (the visitors' RidesManager).
class IRidesRegistry {
 public:
  static platform::WorldStatic<IRidesRegistry*> Instance;
  virtual ~IRidesRegistry() = default;
  virtual void AddRideInTheList(Systems::IRide& ride) = 0;              ///< once, however often asked
  virtual void AddEntryPointsInList(IEntryBooth& entryBooth) = 0;       ///< once, however often asked
  virtual void GiveTipToPlayer(int amount, platform::Node& pivot) = 0;  ///< onto the tip pile
  virtual void AddNewRandomPoint(platform::Collider& area) = 0;         ///< new ground to wander on
};

}  // namespace Scripts::Managers

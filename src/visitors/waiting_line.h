// waiting_line.h — one queue: a fixed row of waiting points in front of an attraction or an entry booth,
// with the visitors that hold them, front first. Booths take visitors from the front; the rest move up.
//
// The points are laid out when the line is created: 0.25 apart along the line's local z axis, the front
// point at 1.25 (scale the line's node for a wider spacing in the world). A line with L points takes L
// visitors; it is marked full only by the next request, which fails.
#pragma once

#include <optional>
#include <vector>

#include "core/purchase_links.h"
#include "core/ride_links.h"
#include "platform/scene.h"

namespace Scripts::Systems {
class SwingSystemBase;
}

namespace Scripts::Systems::Customers {

class WaitingLine : public platform::Component,
                    public IWaitingLine,
                    public Scripts::Profiles::Purchase::IUnlockableLine {
 public:
  static constexpr float kStartingVal = 1.25f;  ///< [m] local z of the front point
  static constexpr float kSpacing = 0.25f;      ///< [m] local z between two points

  // Set by the content builder.
  std::optional<SwingStyle> myBaseStyle;       ///< the attraction the line belongs to, if any
  std::vector<platform::Node*> waitingPoints;  ///< front first; their number is the capacity [1..40]
  bool isUnlocked = false;

  // IWaitingLine.
  platform::Node* GetAvailableWaitingPoint(IRideVisitor& visitor) override;
  bool HasCustomersInLine() const override;
  IRideVisitor& GetTheFirstInLine() override;
  bool FirstCanBeServed() const override;
  void RearrangeCustomersInLine() override;
  bool CanRideBeGiven() const override { return !_isFull; }
  bool IsFull() const override { return _isFull; }
  bool IsUnlocked() const override { return isUnlocked; }
  int GetCurOccupiedIndex() const override { return _curWaitingPointIndex; }
  int CustomersInLine() const override { return static_cast<int>(customers.size()); }
  int Capacity() const override { return static_cast<int>(waitingPoints.size()); }

  // IUnlockableLine.
  void SetLineUnlocked() override { isUnlocked = true; }
  std::optional<SwingStyle> OwnerStyle() const override { return myBaseStyle; }

  std::vector<platform::Ref<IRideVisitor>> customers;  ///< front first

  void Awake() override;  ///< lays the points out

 private:
  void DropGone();

  int _curWaitingPointIndex = -1;
  bool _isFull = false;
  float _startingVal = kStartingVal;
  platform::Vec3 _addingPos{0.0f};
};

}  // namespace Scripts::Systems::Customers

/*
 * Hands out the points of one queue from front to back and keeps the visitor list and the last
 * occupied index in step. Requests, removals and rearranging first drop visitors that no longer
 * exist. After GetTheFirstInLine the others keep their old points until RearrangeCustomersInLine
 * moves them up.
 */
#include "visitors/waiting_line.h"

#include <algorithm>

namespace Scripts::Systems::Customers {

void WaitingLine::Awake() {
  _startingVal = kStartingVal;
  for (platform::Node* p : waitingPoints) {
    if (!p) continue;
    p->SetLocalPosition(platform::Vec3(_addingPos.x, _addingPos.y, _startingVal));
    _startingVal -= kSpacing;
  }
}

platform::Node* WaitingLine::GetAvailableWaitingPoint(IRideVisitor& visitor) {
  DropGone();
  if (_isFull) return nullptr;
  // The index is that of the last point given, -1 when empty. With 3 points the fourth request
  // reaches 3, is set back to 2 and marks the line full.
  ++_curWaitingPointIndex;
  if (_curWaitingPointIndex < static_cast<int>(waitingPoints.size())) {
    if (std::find(customers.begin(), customers.end(), &visitor) == customers.end())
      customers.emplace_back(&visitor);
    return waitingPoints[static_cast<size_t>(_curWaitingPointIndex)];
  }
  _curWaitingPointIndex = static_cast<int>(waitingPoints.size()) - 1;
  _isFull = true;
  return nullptr;
}

bool WaitingLine::HasCustomersInLine() const {
  return std::any_of(customers.begin(), customers.end(),
                     [](const platform::Ref<IRideVisitor>& c) { return bool(c); });
}

// The line must hold a living visitor, since front() of an empty list is undefined; check
// HasCustomersInLine first.
IRideVisitor& WaitingLine::GetTheFirstInLine() {
  DropGone();
  IRideVisitor* first = customers.front().get();
  --_curWaitingPointIndex;
  customers.erase(customers.begin());
  _isFull = false;
  return *first;
}

bool WaitingLine::FirstCanBeServed() const {
  auto front = std::find_if(customers.begin(), customers.end(),
                            [](const platform::Ref<IRideVisitor>& c) { return bool(c); });
  return front != customers.end() && (*front)->IsWaitingInLine();
}

void WaitingLine::RearrangeCustomersInLine() {
  DropGone();
  for (size_t k = 0; k < customers.size() && k < waitingPoints.size(); ++k)
    customers[k]->MoveAheadInTheLine(*waitingPoints[k]);
}

// A visitor freed while holding a point gives its point up, as if taken from the line.
void WaitingLine::DropGone() {
  const size_t before = customers.size();
  std::erase_if(customers, [](const platform::Ref<IRideVisitor>& c) { return !c; });
  if (customers.size() == before) return;
  _curWaitingPointIndex -= static_cast<int>(before - customers.size());
  _isFull = false;
}

}  // namespace Scripts::Systems::Customers

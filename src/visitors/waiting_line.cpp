/*
 * Hands out the waiting points of one queue from front to back and keeps the visitors in the same
 * order. GetTheFirstInLine only takes the front visitor off and frees a place; the others walk up
 * when RearrangeCustomersInLine is called. Taking or testing the front needs a non-empty line, so
 * HasCustomersInLine comes first.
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
  if (_isFull) return nullptr;
  ++_curWaitingPointIndex;
  if (_curWaitingPointIndex < static_cast<int>(waitingPoints.size())) {
    if (std::find(customers.begin(), customers.end(), &visitor) == customers.end())
      customers.push_back(&visitor);
    return waitingPoints[static_cast<size_t>(_curWaitingPointIndex)];
  }
  // With 3 points the fourth request lands here: the index goes back from 3 to 2.
  _curWaitingPointIndex = static_cast<int>(waitingPoints.size()) - 1;
  _isFull = true;
  return nullptr;
}

IRideVisitor& WaitingLine::GetTheFirstInLine() {
  IRideVisitor* first = customers.front();
  --_curWaitingPointIndex;
  customers.erase(customers.begin());
  _isFull = false;
  return *first;
}

bool WaitingLine::FirstCanBeServed() const { return customers.front()->IsWaitingInLine(); }

void WaitingLine::RearrangeCustomersInLine() {
  for (size_t k = 0; k < customers.size() && k < waitingPoints.size(); ++k)
    customers[k]->MoveAheadInTheLine(*waitingPoints[k]);
}

}  // namespace Scripts::Systems::Customers

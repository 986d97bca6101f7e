/*
 * Keeps attractions and booths in registration order and matches visitors to them in stages.
 * AssignRides fills the visitor's ridesIndex with ride styles, CheckForWaitingPointOnAllRides
 * turns the next wish that can be met into a ride and a place to walk to, and
 * GiveActualRideSpotToThePlayer asks a ride for the waiting point itself. The lists hold
 * references that can become empty, so the loops test an entry before using it. _prioritiesList is
 * shared by the picks of one visitor's list and cleared before the next.
 */
#include "visitors/rides_manager.h"

#include <algorithm>

#include "core/point_generator.h"
#include "platform/nav.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "visitors/customer_requirement.h"
#include "visitors/customer_state_manager.h"

namespace Scripts::Managers {

using Scripts::Systems::IRide;
using Scripts::Systems::Customers::CustomerRequirement;
using Scripts::Systems::Customers::CustomerStateManager;

namespace {
bool Listed(const std::vector<int>& list, int v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}
}  // namespace

void RidesManager::Awake() {
  Instance = this;
  IRidesRegistry::Instance = this;
}

void RidesManager::OnDestroy() {
  // Cleared only while it still names this manager, so another one that has since taken the place
  // stays registered.
  if (Instance.get() == this) Instance = nullptr;
  if (IRidesRegistry::Instance.get() == this) IRidesRegistry::Instance = nullptr;
}

void RidesManager::AddRideInTheList(IRide& ride) {
  // Compared by address, so a ride that registers twice still gets one entry and one shop roll per
  // pick.
  if (std::find(availableRides.begin(), availableRides.end(), &ride) == availableRides.end())
    availableRides.push_back(&ride);
}

void RidesManager::AddEntryPointsInList(IEntryBooth& entryBooth) {
  if (std::find(entryBoothReceptions.begin(), entryBoothReceptions.end(), &entryBooth) ==
      entryBoothReceptions.end())
    entryBoothReceptions.push_back(&entryBooth);
}

void RidesManager::GiveTipToPlayer(int amount, platform::Node& pivot) {
  if (tipCash) tipCash->AddCash(amount, pivot);
}

// ---------------------------------------------------------------------------------------------------------
// Wish lists
// ---------------------------------------------------------------------------------------------------------

void RidesManager::AssignRides(CustomerRequirement& customer) {
  // n itself is a possible count: with [n/2, n) and no shop to take a pick, the lowest-priority ride would
  // be on no list at all, and a bought ride would earn nothing.
  const int n = static_cast<int>(availableRides.size());
  // With n = 5 this gives 2 to 5 picks. One ride is a case of its own because 1 / 2 = 0 could
  // leave the list empty. These are attempts: a pick that finds nothing new adds no wish.
  int picks = n == 0 ? 0 : n == 1 ? 1 : platform::Random::Range(n / 2, n + 1);
  _prioritiesList.clear();
  for (int i = 0; i < picks; ++i) GetRandomRideBasedOnPriority(customer);
}

// Walks the rides once in registration order. The first shop to win its roll ends the pick at
// once, whatever ride was best so far; otherwise the best ride is added after the loop.
void RidesManager::GetRandomRideBasedOnPriority(CustomerRequirement& customer) {
  _curPercent = kShopPercent;
  size_t best = 0;
  int bestPriority = 0;
  for (size_t i = 0; i < availableRides.size(); ++i) {
    if (!availableRides[i]) continue;
    IRide& ride = *availableRides[i];
    if (ride.TypeOfSwing() == SwingType::Buying) {
      int roll = platform::Random::Range(0, 101);
      int style = static_cast<int>(ride.Style());
      // With 70 the roll must exceed 30, so 31 to 100 win: 70 of the 101 values.
      if (roll > 100 - _curPercent && !Listed(customer.ridesIndex, style)) {
        customer.ridesIndex.push_back(style);
        return;
      }
    } else if (!Listed(_prioritiesList, ride.GetPriority()) && ride.GetPriority() > bestPriority) {
      // The comparison is strict, so of two equal priorities the one registered first wins, and a
      // priority must be above 0 to be chosen here.
      best = i;
      bestPriority = ride.GetPriority();
    }
  }
  if (availableRides.empty() || !availableRides[best]) return;
  IRide& chosen = *availableRides[best];
  int style = static_cast<int>(chosen.Style());
  if (Listed(customer.ridesIndex, style)) return;
  _prioritiesList.push_back(chosen.GetPriority());
  customer.ridesIndex.push_back(style);
}

// ---------------------------------------------------------------------------------------------------------
// Places
// ---------------------------------------------------------------------------------------------------------

platform::Node* RidesManager::CheckForWaitingPointOnAllRides(const std::vector<int>& allRequiredRides,
                                                             CustomerStateManager& customer) {
  if (availableRides.empty()) return nullptr;
  CustomerRequirement& req = customer.GetRequirement();
  // Wishes are the outer loop, so an earlier wish with room beats a later one whatever the
  // registration order. The search starts at the current wish, and max turns a negative index into
  // 0.
  for (int r = std::max(0, req.curRideIndex); r < static_cast<int>(allRequiredRides.size()); ++r) {
    for (const platform::Ref<IRide>& listed : availableRides) {
      IRide* ride = listed.get();
      if (!ride) continue;
      if (static_cast<int>(ride->Style()) != allRequiredRides[static_cast<size_t>(r)]) continue;
      if (!ride->HasSpaceToGoToTheRide()) continue;
      platform::Node* reach = ride->RideReachingPos();
      if (!reach) continue;
      // Both are set only on success; a failed search leaves the visitor's ride and index as they
      // were, so it can be repeated.
      req.curSwingToRide = ride;
      req.AdjustRidesIndices(r);
      return reach;
    }
  }
  return nullptr;
}

platform::Node* RidesManager::GiveActualRideSpotToThePlayer(IRide& myRequiredRide,
                                                            CustomerStateManager& customer) {
  if (availableRides.empty()) return nullptr;
  platform::Node* point = myRequiredRide.GetWaitingPointIfAny(customer);
  // Counted only once a point has been given, so a refused visitor does not raise the ride's
  // count.
  if (point) myRequiredRide.AddWaitingCustomer();
  return point;
}

platform::Node* RidesManager::CheckForEntryPointInThePark(CustomerStateManager& customer) {
  for (const platform::Ref<IEntryBooth>& booth : entryBoothReceptions) {
    Scripts::Systems::Customers::IWaitingLine* line = booth ? booth->GetWaitingLine() : nullptr;
    if (!line) continue;
    // Asking a line can enter the visitor in it, so the search must end at the first point given.
    if (platform::Node* point = line->GetAvailableWaitingPoint(customer)) return point;
  }
  return nullptr;
}

// A point of the walkable ground inside the area; where no ground lies in it, a point uniform over its box
// at height 0.
platform::Vec3 RidesManager::PointIn(const platform::Collider& area) {
  platform::Bounds b = area.bounds();
  if (auto p = platform::Navigation::Get().RandomPointIn(b)) return *p;
  return Scripts::Helpers::PointGenerator::RandomPointInBounds(b);
}

platform::Vec3 RidesManager::GetRandomPointInThePark() {
  if (randomWaitingAreasInPark.empty()) return node().position();
  // The upper end is exclusive, which keeps the index inside the list; the empty list was handled
  // above.
  int i = platform::Random::Range(0, static_cast<int>(randomWaitingAreasInPark.size()));
  return PointIn(*randomWaitingAreasInPark[static_cast<size_t>(i)]);
}

platform::Vec3 RidesManager::GetRandomPointOutsideThePark() {
  if (!waitingAreaOutsidePark) return node().position();
  return PointIn(*waitingAreaOutsidePark);
}

}  // namespace Scripts::Managers

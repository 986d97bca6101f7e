/*
 * Charges served visitors, hands out waiting points and seats riders. The base class keeps a price
 * that is stored between sessions and raised by upgrades, adds the profit boost at each serving,
 * and holds the ride's list of waiting lines, rebuilt at each unlock. The simple ride adds seats,
 * and a count compared with their number decides whether a visitor gets a waiting point. Awake
 * must come before OnEnable, because catching up on claimed upgrades needs the price key and the
 * configured price it sets.
 */
#include "rides/swing_system_base.h"

#include <algorithm>

#include "core/analytics_report.h"
#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "core/progression_links.h"
#include "platform/prefs.h"

namespace Scripts::Systems {

using Scripts::Managers::EventsManager;
using Scripts::Systems::Customers::IRideVisitor;
using Scripts::Systems::Customers::IWaitingLine;

// ---------------------------------------------------------------------------------------------------------
// SwingSystemBase
// ---------------------------------------------------------------------------------------------------------

void SwingSystemBase::Awake() {
  _profitIncreased = platform::PlayerPrefs::GetInt(PrefKeys::ProfitIncreased, 0) == 1;
  _priceKey = PrefKeys::CashPerCustomer(EnumName(swingStyle));
  // Kept before the stored price replaces it: TakeUpClaimedUpgrades counts the claims up from this
  // value, and counting from the stored price would add the same claims again.
  _configuredCash = cashPerCustomer;
  // Upgrades only raise the price from its configured value up to the cap: anything else stored is damaged.
  cashPerCustomer =
      platform::PlayerPrefs::GetInt(_priceKey, cashPerCustomer, std::min(cashPerCustomer, maxItCanGive),
                                    std::max(cashPerCustomer, maxItCanGive), platform::OutOfRange::Clamp);
  _rwPos = rewardedRidePos;
  _rideReachingPos = swingEntryPos;
}

void SwingSystemBase::Start() {
  // A line bought in an earlier session is switched on before the ride first runs: it queues from the start,
  // not only after the next unlock somewhere in the park.
  for (IWaitingLine* l : node().GetComponentsInChildren<IWaitingLine>())
    if (std::none_of(waitingLines.begin(), waitingLines.end(),
                     [l](const platform::Ref<IWaitingLine>& have) { return have.get() == l; }))
      waitingLines.emplace_back(l);
  if (auto* registry = Scripts::Managers::IRidesRegistry::Instance.get()) registry->AddRideInTheList(*this);
}

void SwingSystemBase::OnEnable() {
  // A ride bought while the profit boost runs was not listening when it started.
  _profitIncreased = platform::PlayerPrefs::GetInt(PrefKeys::ProfitIncreased, 0) == 1;
  TakeUpClaimedUpgrades();
  EventsManager::OnItemUnlocked.Add(this, &SwingSystemBase::UpdateWaitingLines);
  EventsManager::OnTimedBaseReward.Add(this, &SwingSystemBase::CheckForReward);
  EventsManager::OnUpgradeThePlayer.Add(this, &SwingSystemBase::IncrementTheCashPerCustomer);
}

void SwingSystemBase::OnDisable() {
  EventsManager::OnItemUnlocked.Remove(this, &SwingSystemBase::UpdateWaitingLines);
  EventsManager::OnTimedBaseReward.Remove(this, &SwingSystemBase::CheckForReward);
  EventsManager::OnUpgradeThePlayer.Remove(this, &SwingSystemBase::IncrementTheCashPerCustomer);
}

void SwingSystemBase::ServeTheCustomer(IRideVisitor& customerToServe) {
  _serveAmount = cashPerCustomer;
  // Integer arithmetic rounds down: a price of 5 at a PercentImproved of 150 gives 750 / 100 = 7.
  // The VIP factor multiplies this rounded amount, and _serveAmount keeps the amount without it.
  if (_profitIncreased) _serveAmount = cashPerCustomer * PercentImproved / 100;
  int pays = customerToServe.IsVip() ? _serveAmount * kVipFactor : _serveAmount;
  ++_served;
  if (cashSystemOfSwing) cashSystemOfSwing->AddCash(pays, customerToServe.PersonNode());
}

bool SwingSystemBase::AnyLineNotFull() const {
  return std::any_of(waitingLines.begin(), waitingLines.end(),
                     [](const platform::Ref<IWaitingLine>& l) { return l && !l->IsFull(); });
}

// The first line in list order that is unlocked and has room takes the visitor. Null means that
// the ride has no space or that no line qualifies, so callers must test the result.
platform::Node* SwingSystemBase::GetWaitingPointIfAny(IRideVisitor& customer) {
  if (!HasSpaceInTheRide()) return nullptr;
  for (const platform::Ref<IWaitingLine>& line : waitingLines)
    if (line && !line->IsFull() && line->IsUnlocked()) return line->GetAvailableWaitingPoint(customer);
  return nullptr;
}

void SwingSystemBase::UpdateWaitingLines(Scripts::Interfaces::IPurchase& /*item*/) {
  // The list is rebuilt from the child nodes rather than extended, so whichever item was unlocked,
  // repeated calls add no duplicates.
  std::vector<IWaitingLine*> lines = node().GetComponentsInChildren<IWaitingLine>();
  waitingLines.assign(lines.begin(), lines.end());
}

void SwingSystemBase::CheckForReward(RewardedType obj, bool toGive) {
  if (obj == RewardedType::Profit) _profitIncreased = toGive;
}

// A rank's reward claimed while this ride was not yet bought (or switched off) reached no listener: every
// claim is counted, and the price is at least what those claims would have made of the configured one.
void SwingSystemBase::TakeUpClaimedUpgrades() {
  const int claimed = std::max(
      0, platform::PlayerPrefs::GetInt(PrefKeys::UpgradesClaimed(EnumName(XpUpgradeType::SwingReward)), 0));
  // With a configured price of 5, 4 claims and a cap of 8, due is min(9, 8) = 8: a stored price of
  // 6 rises to 8, a stored 8 stays. The sum is made in long long so that a huge stored count can't
  // overflow, and a cap below the configured price doesn't lower it.
  const int due = static_cast<int>(std::min<long long>(static_cast<long long>(_configuredCash) + claimed,
                                                       std::max(_configuredCash, maxItCanGive)));
  if (due <= cashPerCustomer) return;
  cashPerCustomer = due;
  platform::PlayerPrefs::SetInt(_priceKey, cashPerCustomer);
}

void SwingSystemBase::IncrementTheCashPerCustomer(XpUpgradeType obj) {
  if (obj != XpUpgradeType::SwingReward) return;
  cashPerCustomer = std::min(cashPerCustomer + 1, maxItCanGive);
  // Saved at once, so the next Awake starts from the raised price; at the cap the same value is
  // written again.
  platform::PlayerPrefs::SetInt(_priceKey, cashPerCustomer);
}

// ---------------------------------------------------------------------------------------------------------
// SwingSimple
// ---------------------------------------------------------------------------------------------------------

void SwingSimple::Start() {
  SwingSystemBase::Start();
  using Scripts::OnBoarding::ITutorialProgress;
  ITutorialProgress* tutorial = ITutorialProgress::Instance;
  if (tutorial && !ITutorialProgress::TutorialComplete.get() &&
      tutorial->curTutState() == TutorialState::UnlockFirstSwing)
    tutorial->SetStateTo(TutorialState::UnlockEntry);
}

void SwingSimple::OnEnable() {
  SwingSystemBase::OnEnable();
  EventsManager::OnEnjoyedTheRide.Add(this, &SwingSimple::CheckIfUsedThisRide);
}

void SwingSimple::OnDisable() {
  SwingSystemBase::OnDisable();
  EventsManager::OnEnjoyedTheRide.Remove(this, &SwingSimple::CheckIfUsedThisRide);
}

// With 4 seats a visitor is accepted while the count is 0 to 3 and refused at 4. A ride without
// seats has no space at all.
bool SwingSimple::HasSpaceInTheRide() {
  return customerWaitingForThisRide < static_cast<int>(actualSwingPoints.size());
}

void SwingSimple::CheckIfUsedThisRide(SwingSystemBase& ride) {
  // The event reaches each listening ride, so the others must ignore it. The floor of 0 keeps a
  // surplus event from making room for more visitors than there are seats.
  if (&ride != this) return;
  customerWaitingForThisRide = std::max(0, customerWaitingForThisRide - 1);
}

void SwingSimple::ServeTheCustomer(IRideVisitor& customerToServe) {
  SwingSystemBase::ServeTheCustomer(customerToServe);
  customerToServe.SetCurSwingToRide(this);
  const int seats = static_cast<int>(actualSwingPoints.size());
  // Seats are given out in turn: with 3 seats the index runs 0, 1, 2 and is then 3, which wraps to
  // 0 here at the next serving. The test also covers a seat list that has shrunk since.
  if (_curSwingPointIndex < 0 || _curSwingPointIndex >= seats) _curSwingPointIndex = 0;
  platform::Node* seat = seats > 0 ? actualSwingPoints[static_cast<size_t>(_curSwingPointIndex)] : nullptr;
  if (!customerToServe.PopulateWithRidingData(GetEntryPos(), seat, GetExitPos()))
    Scripts::Managers::AnalyticsReport::Error("Can't Serve at " + std::string(EnumName(swingStyle)) +
                                              " Riding Index was " + std::to_string(_curSwingPointIndex));
  customerToServe.SwitchToEnteringTheRide();
  // Raised after the error report, so the message names the index that was used for this visitor.
  ++_curSwingPointIndex;
  using Scripts::OnBoarding::ITutorialProgress;
  ITutorialProgress* tutorial = ITutorialProgress::Instance;
  if (useForTutorial && tutorial && !ITutorialProgress::TutorialComplete.get() &&
      tutorial->curTutState() == TutorialState::ServeTheCustomer)
    tutorial->SetStateTo(TutorialState::Completed);
}

// Counts by the scene tree, not by customerWaitingForThisRide: a seat is taken while its node has
// a child, and several children still count once. Null seats are skipped.
int SwingSimple::seated() const {
  int n = 0;
  for (const platform::Node* seat : actualSwingPoints)
    if (seat && !seat->children().empty()) ++n;
  return n;
}

}  // namespace Scripts::Systems

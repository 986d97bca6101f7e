// swing_system_base.h — an attraction: what every ride and shop shares (style, kind, choice priority, the
// price a visitor pays, its cash pile, its waiting lines, the points visitors walk to, the count of visitors
// that have claimed a place), and the seated ride (SwingSimple).
//
// Serving charges the visitor: cashPerCustomer (its integer 130 % while the profit boost runs), 20 times
// for a VIP, into the attraction's pile. The price is stored per style ("CashPerCustomer" + style name) and
// raised by the SwingReward upgrade up to maxItCanGive. A seated ride hands out its seats in turn and counts
// a place free when a rider raises OnEnjoyedTheRide for it.
//
// Who calls it: its booth (ServeTheCustomer), the visitors' ride choice (core/ride_links.h), the event hub.
#pragma once

#include <string>
#include <vector>

#include "core/enums.h"
#include "core/interfaces.h"
#include "core/purchase_links.h"
#include "core/ride_links.h"
#include "platform/scene.h"

namespace Scripts::Systems {

class SwingSystemBase : public platform::Component,
                        public IRide,
                        public Scripts::Profiles::Purchase::IUnlockableSwing {
 public:
  static constexpr int PercentImproved = 130;  ///< [%] the profit boost
  static constexpr int kVipFactor = 20;        ///< [×] a VIP pays this many times the price

  // Set by the content builder.
  SwingType typeOfSwing = SwingType::Swinging;
  SwingStyle swingStyle = SwingStyle::MerryGoRound;
  int priority = 1;  ///< [0..1000] wish lists take rides highest first, each priority once
  platform::Ref<Scripts::Interfaces::ICashPile> cashSystemOfSwing;
  int cashPerCustomer = 1;  ///< [units, 0..maxItCanGive] the default; the stored value replaces it
  int maxItCanGive = 1;     ///< [units, >= cashPerCustomer] the upgrade's cap, and the stored value's
  platform::Node* swingEntryPos = nullptr;
  platform::Node* swingExitingPos = nullptr;
  std::vector<platform::Ref<Scripts::Systems::Customers::IWaitingLine>> waitingLines;  ///< in priority order
  platform::Node* rewardedRidePos = nullptr;

  // Run-time.
  int customerWaitingForThisRide = 0;  ///< [visitors, 0..seats] claims: walking up, in line or seated
  platform::Node* RWPos() const { return _rwPos; }

  virtual void ServeTheCustomer(Scripts::Systems::Customers::IRideVisitor& customerToServe);
  virtual bool CanBeServed() { return false; }
  virtual bool HasSpaceInTheRide() { return false; }

  // IRide.
  SwingType TypeOfSwing() const override { return typeOfSwing; }
  SwingStyle Style() const override { return swingStyle; }
  int GetPriority() const override { return priority; }
  bool HasSpaceToGoToTheRide() override { return false; }
  platform::Node* RideReachingPos() const override { return _rideReachingPos; }
  platform::Node* GetWaitingPointIfAny(Scripts::Systems::Customers::IRideVisitor& customer) override;
  void AddWaitingCustomer() override { ++customerWaitingForThisRide; }
  SwingSystemBase& Swing() override { return *this; }

  // IUnlockableSwing.
  SwingStyle UnlockStyle() const override { return swingStyle; }

  // Event handlers.
  void UpdateWaitingLines(Scripts::Interfaces::IPurchase& item);
  void CheckForReward(RewardedType obj, bool toGive);
  void IncrementTheCashPerCustomer(XpUpgradeType obj);

  bool profitIncreased() const { return _profitIncreased; }
  int serveAmount() const { return _serveAmount; }
  int served() const { return _served; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  platform::Node* GetEntryPos() const { return swingEntryPos; }
  platform::Node* GetExitPos() const { return swingExitingPos; }
  bool AnyLineNotFull() const;

 private:
  bool _profitIncreased = false;
  int _serveAmount = 0;
  int _served = 0;
  void TakeUpClaimedUpgrades();

  std::string _priceKey;
  int _configuredCash = 0;  ///< cashPerCustomer as built, before the stored value replaced it
  platform::Node* _rwPos = nullptr;
  platform::Node* _rideReachingPos = nullptr;
};

// A seated ride: every attraction of kind Swinging.
class SwingSimple : public SwingSystemBase {
 public:
  std::vector<platform::Node*> actualSwingPoints;  ///< the seats; their number is the capacity
  bool useForTutorial = false;

  void ServeTheCustomer(Scripts::Systems::Customers::IRideVisitor& customerToServe) override;
  bool HasSpaceInTheRide() override;
  bool HasSpaceToGoToTheRide() override { return HasSpaceInTheRide() && AnyLineNotFull(); }
  void CheckIfUsedThisRide(SwingSystemBase& ride);

  int seated() const;  ///< seats with a rider on them now
  int curSwingPointIndex() const { return _curSwingPointIndex; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _curSwingPointIndex = 0;
};

}  // namespace Scripts::Systems

// Attractions and booths: prices (profit boost, VIP), the SwingReward cap and the shared price key, seats in
// turn and the capacity count, the player's serving pace, the helper's timer, and what a helper never raises.
#include "core/analytics_report.h"
#include "core/pref_keys.h"
#include "platform/prefs.h"
#include "visitors_fixture.h"

namespace visitors_test {
namespace {

using Scripts::SwingStyle;
using Scripts::Managers::EventsManager;

// A visitor as a booth sees it, without a body that walks.
struct StandingVisitor : Scripts::Systems::Customers::IRideVisitor {
  Node* node = nullptr;
  bool vip = false;
  Scripts::Systems::IRide* ride = nullptr;
  Node *moving = nullptr, *seat = nullptr, *exit = nullptr;
  bool entering = false;
  Node& PersonNode() override { return *node; }
  bool IsVip() const override { return vip; }
  bool IsWaitingInLine() const override { return true; }
  void MoveAheadInTheLine(Node&) override {}
  void AddRides() override {}
  void AllowToEnterThePark() override {}
  void SetCurSwingToRide(Scripts::Systems::IRide* r) override { ride = r; }
  bool PopulateWithRidingData(Node* m, Node* s, Node* e) override {
    moving = m, seat = s, exit = e;
    return m && s && e;
  }
  void SwitchToEnteringTheRide() override { entering = true; }
  void PlaceTheItem(Scripts::ItemType, Node&) override {}
  void LeaveTheShop(Scripts::ItemType) override {}
  CustomerRequirement& GetRequirement() override { return *static_cast<CustomerRequirement*>(nullptr); }
};

// Counts the player's serving events.
struct ServeEvents : platform::Component {
  int waves = 0, servedAt = 0;
  void Wave() { ++waves; }
  void ServedAt(Scripts::Systems::SwingSystemBase&) { ++servedAt; }
  void OnEnable() override {
    EventsManager::OnPlayerWave.Add(this, &ServeEvents::Wave);
    EventsManager::OnPlayerServedAt.Add(this, &ServeEvents::ServedAt);
  }
  void OnDisable() override {
    EventsManager::OnPlayerWave.Remove(this, &ServeEvents::Wave);
    EventsManager::OnPlayerServedAt.Remove(this, &ServeEvents::ServedAt);
  }
};

class Rides : public VisitorsFixture {
 protected:
  StandingVisitor Standing(bool vip = false) {
    StandingVisitor v;
    v.node = &world().CreateNode("Standing");
    v.vip = vip;
    return v;
  }
};

TEST_F(Rides, PriceWithTheProfitBoostAndForAVip) {
  withPersons = false;
  Build();
  struct Case {
    int price;
    bool boost;
    int normal, vip;
  };
  const Case cases[] = {{4, false, 4, 80}, {4, true, 5, 100}, {10, true, 13, 260}};
  RideRig& rig = MakeRide(SwingStyle::UfoSwing, 2, {0, 0, 0});
  Step();
  for (const Case& c : cases) {
    rig.ride->cashPerCustomer = c.price;
    EventsManager::TimedBaseRewardEvent(Scripts::RewardedType::Profit, c.boost);
    rig.pile->paid.clear();
    StandingVisitor a = Standing(), b = Standing(true);
    rig.ride->ServeTheCustomer(a);
    rig.ride->ServeTheCustomer(b);
    EXPECT_EQ(rig.pile->paid, (std::vector<int>{c.normal, c.vip})) << c.price << (c.boost ? " boosted" : "");
  }
  EventsManager::TimedBaseRewardEvent(Scripts::RewardedType::Speed,
                                      false);  // another boost: the profit one stays
  EXPECT_TRUE(rig.ride->profitIncreased());
}

TEST_F(Rides, ThePriceIsStoredPerStyleAndTheUpgradeStopsAtItsCap) {
  withPersons = false;
  Build();
  platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CashPerCustomer("FerrisWheel"), 9);
  RideRig& a = MakeRide(SwingStyle::FerrisWheel, 2, {0, 0, 0}, 3, 1, 2);
  RideRig& b = MakeRide(SwingStyle::FerrisWheel, 2, {10, 0, 0}, 3, 1, 2);
  a.ride->maxItCanGive = 10;
  b.ride->maxItCanGive = 20;
  Step();
  EXPECT_EQ(a.ride->cashPerCustomer, 9);  // the stored value, not the content's
  EXPECT_EQ(b.ride->cashPerCustomer, 9);
  EventsManager::UpgradeThePlayerEvent(Scripts::XpUpgradeType::SwingReward);
  EventsManager::UpgradeThePlayerEvent(Scripts::XpUpgradeType::SwingReward);
  EventsManager::UpgradeThePlayerEvent(Scripts::XpUpgradeType::PickingRadius);
  EXPECT_EQ(a.ride->cashPerCustomer, 10);
  EXPECT_EQ(b.ride->cashPerCustomer, 11);
  // One key for the style: the last attraction to handle the upgrade wrote it.
  EXPECT_EQ(platform::PlayerPrefs::GetInt(Scripts::PrefKeys::CashPerCustomer("FerrisWheel"), 0), 11);
}

TEST_F(Rides, SeatsGoInTurnAndAPlaceFreesOnlyWhenARiderOfThisRideLeaves) {
  withPersons = false;
  Build();
  RideRig& rig = MakeRide(SwingStyle::BumpingCars, 2, {0, 0, 0});
  RideRig& other = MakeRide(SwingStyle::Train, 2, {10, 0, 0});
  Step();
  StandingVisitor a = Standing(), b = Standing(), c = Standing();
  for (StandingVisitor* v : {&a, &b, &c}) rig.ride->ServeTheCustomer(*v);
  EXPECT_EQ(a.seat, rig.ride->actualSwingPoints[0]);
  EXPECT_EQ(b.seat, rig.ride->actualSwingPoints[1]);
  EXPECT_EQ(c.seat, rig.ride->actualSwingPoints[0]);
  EXPECT_TRUE(a.entering && c.entering);
  EXPECT_EQ(a.ride, rig.ride);
  EXPECT_EQ(a.moving, rig.ride->swingEntryPos);
  EXPECT_EQ(a.exit, rig.ride->swingExitingPos);

  rig.ride->customerWaitingForThisRide = 2;
  EXPECT_FALSE(rig.ride->HasSpaceInTheRide());
  EXPECT_FALSE(rig.ride->HasSpaceToGoToTheRide());
  EventsManager::EnjoyedTheRideEvent(*other.ride);
  EXPECT_EQ(rig.ride->customerWaitingForThisRide, 2);
  EventsManager::EnjoyedTheRideEvent(*rig.ride);
  EXPECT_EQ(rig.ride->customerWaitingForThisRide, 1);
  EXPECT_TRUE(rig.ride->HasSpaceToGoToTheRide());
  EventsManager::EnjoyedTheRideEvent(*rig.ride);
  EventsManager::EnjoyedTheRideEvent(*rig.ride);
  EXPECT_EQ(rig.ride->customerWaitingForThisRide, 0);  // never below 0
}

TEST_F(Rides, ARideWithoutSeatsNeverHasRoomAndAMissingSeatIsReported) {
  withPersons = false;
  Build();
  RideRig& rig = MakeRide(SwingStyle::KingRide, 0, {0, 0, 0});
  Step();
  EXPECT_FALSE(rig.ride->HasSpaceInTheRide());
  CustomerStateManager& m = Spawn({0, 0, 0});
  EXPECT_EQ(rig.ride->GetWaitingPointIfAny(m), nullptr);
  StandingVisitor v = Standing();
  rig.ride->ServeTheCustomer(v);
  EXPECT_TRUE(v.entering);  // still sent on
  const auto& records = world().Get<Scripts::Managers::AnalyticsReport>().records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().a, "Can't Serve at KingRide Riding Index was 0");
}

// Five visitors standing in the entry line; the player's pace: the first 0.75 s after he steps on, then
// one every 0.75 s; stepping off before that admits nobody and stepping on again starts the wait over.
TEST_F(Rides, TheEntryBoothAdmitsOneEvery0_75sWhileThePlayerStandsOnItsSpot) {
  Build();
  EntryRig& entry = MakeEntry({0, 0, 0}, 5, 3);
  Step();
  for (int i = 0; i < 5; ++i) Spawn({static_cast<float>(i), 0, -6});
  ASSERT_TRUE(LineStands(*entry.line, 5));
  struct Step_ {
    float seconds;
    bool on;
    int admittedAfter;
  };
  const Step_ steps[] = {
      {0.5f, true, 0}, {0.2f, false, 0}, {0.7f, true, 0}, {0.1f, true, 1}, {0.75f, true, 2}};
  for (const Step_& s : steps) {
    if (s.on && !entry.booth->IsPlayerTriggering) entry.booth->StartServing();
    if (!s.on) entry.booth->StopServing();
    StepSeconds(s.seconds);
    EXPECT_EQ(entry.booth->served(), s.admittedAfter) << s.seconds;
  }
  EXPECT_EQ(entry.pile->paid, (std::vector<int>{3, 3}));
  EXPECT_EQ(persons->personInsidePark(), 2);
}

TEST_F(Rides, AHiredHelperServesEachTimeItsTimerRunsOutAndRaisesNoPlayerEvents) {
  withPersons = false;
  Build();
  ServeEvents& events = world().CreateNode("Events").AddComponent<ServeEvents>();
  RideRig& rig = MakeRide(SwingStyle::CupRide, 6, {0, 0, 0}, 5);
  rig.booth->workingDelayForHelper = 3.0f;
  Step();
  rig.booth->AdjustData(false);
  for (int i = 0; i < 5; ++i) {
    CustomerStateManager& m = Spawn({static_cast<float>(i), 0, -10});
    m.GetRequirement().curSwingToRide = rig.ride;
    platform::Node* p = rides->GiveActualRideSpotToThePlayer(*rig.ride, m);
    ASSERT_NE(p, nullptr);
    m.GetRequirement().curTarget = p;
    m.GetRequirement().MoveTheTargetTo();
    m.SwitchToNewState(m.MovingToTarget);
  }
  ASSERT_TRUE(LineStands(*rig.line, 5));
  int before = rig.booth->served();
  rig.booth->UpgradeTheReception();           // hired
  EXPECT_FALSE(rig.booth->Col()->enabled());  // the player can no longer serve here
  // The timer fires below 0.1 s: a serve each 2.9 s while the front visitor stands in line.
  StepSeconds(2.85f);
  EXPECT_EQ(rig.booth->served(), before);
  StepSeconds(0.1f);
  EXPECT_EQ(rig.booth->served(), before + 1);
  // The next front visitor steps up first; the timer waits meanwhile and counts only its standing time.
  int standingFrames = 0;
  for (int f = 0; f < 300 && rig.booth->served() == before + 1; ++f) {
    standingFrames += rig.line->FirstCanBeServed() ? 1 : 0;
    Step();
  }
  EXPECT_EQ(rig.booth->served(), before + 2);
  EXPECT_NEAR(standingFrames, 2.9f * 60.0f, 2.0f);
  EXPECT_EQ(events.waves, 0);
  EXPECT_EQ(events.servedAt, 0);

  // The player serving at a booth without a helper raises both, once per visitor.
  RideRig& own = MakeRide(SwingStyle::Train, 2, {20, 0, 0}, 2);
  Step();
  CustomerStateManager& m = Spawn({20, 0, -10});
  m.GetRequirement().curSwingToRide = own.ride;
  m.GetRequirement().curTarget = rides->GiveActualRideSpotToThePlayer(*own.ride, m);
  m.GetRequirement().MoveTheTargetTo();
  m.SwitchToNewState(m.MovingToTarget);
  ASSERT_TRUE(LineStands(*own.line, 1));
  own.booth->StartServing();
  StepSeconds(2.0f);
  own.booth->StopServing();
  EXPECT_EQ(events.waves, 1);
  EXPECT_EQ(events.servedAt, 1);
}

}  // namespace
}  // namespace visitors_test

// One visitor: the wish list and its end (the departure announced once), the speed upgrade and boost, and
// the whole life through the state machine with the moves made from outside.
#include <cmath>

#include "core/pref_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "visitors_fixture.h"

namespace visitors_test {
namespace {

using Scripts::SwingStyle;
using Scripts::Managers::EventsManager;

// Counts the departures announced.
struct Departures : platform::Component {
  int left = 0, initiatedOut = 0;
  void Left(CustomerRequirement&) { ++left; }
  void Initiated(bool in) { initiatedOut += in ? 0 : 1; }
  void OnEnable() override {
    EventsManager::OnPersonLeftThePark.Add(this, &Departures::Left);
    EventsManager::OnCustomerInitiated.Add(this, &Departures::Initiated);
  }
  void OnDisable() override {
    EventsManager::OnPersonLeftThePark.Remove(this, &Departures::Left);
    EventsManager::OnCustomerInitiated.Remove(this, &Departures::Initiated);
  }
};

class Visitor : public VisitorsFixture {
 protected:
  Departures& Listen() { return world().CreateNode("Listener").AddComponent<Departures>(); }
};

TEST_F(Visitor, WishListSwapAndTheDepartureAnnouncedOnce) {
  withPersons = false;
  Build();
  Departures& d = Listen();
  CustomerRequirement& v = Spawn({0, 0, 0}).GetRequirement();
  v.ridesIndex = {3, 5, 1};
  v.AdjustRidesIndices(2);
  EXPECT_EQ(v.ridesIndex, (std::vector<int>{1, 5, 3}));
  v.CheckForExit();  // wishes left: nothing
  EXPECT_FALSE(v.hasTakenTheRide);
  EXPECT_EQ(d.left, 0);
  v.KickOutOfThePark();
  v.CheckForExit();
  v.KickOutOfThePark();
  EXPECT_TRUE(v.hasTakenTheRide);
  EXPECT_EQ(d.left, 1);
  EXPECT_EQ(d.initiatedOut, 1);

  CustomerRequirement& empty = Spawn({0, 0, 0}).GetRequirement();
  empty.CheckForExit();  // 0 >= 0: done at once
  EXPECT_TRUE(empty.hasTakenTheRide);
  CustomerRequirement& vip = Spawn({0, 0, 0}).GetRequirement();
  vip.isVip = true;
  vip.CheckForExit();  // a VIP leaves without lowering the count
  EXPECT_EQ(d.left, 3);
  EXPECT_EQ(d.initiatedOut, 2);
}

TEST_F(Visitor, TouristSpeedRaisesTheSharedRecordOnceAndTheBoostDoublesTheAgent) {
  agent.moveSpeed = 1.0f;
  Build();
  persons->agentData = &agent;
  CustomerRequirement& v = Spawn({0, 0, 0}).GetRequirement();
  Step();  // first run: the agent's speed
  EventsManager::TimedBaseRewardEvent(Scripts::RewardedType::Speed, true);
  EXPECT_FLOAT_EQ(v.agentSettings->maxSpeed(), 2.0f);
  EventsManager::UpgradeThePlayerEvent(Scripts::XpUpgradeType::TouristSpeed);
  EXPECT_FLOAT_EQ(agent.moveSpeed, 1.05f);
  EXPECT_FLOAT_EQ(v.agentSettings->maxSpeed(), 2.1f);
  EXPECT_FLOAT_EQ(platform::PlayerPrefs::GetFloat(Scripts::PrefKeys::TouristsSpeed, 0.0f), 1.05f);
  EventsManager::TimedBaseRewardEvent(Scripts::RewardedType::Speed, false);
  EXPECT_FLOAT_EQ(v.agentSettings->maxSpeed(), 1.05f);
  EventsManager::UpgradeThePlayerEvent(Scripts::XpUpgradeType::PlayerSpeed);  // another kind: nothing
  EXPECT_FLOAT_EQ(agent.moveSpeed, 1.05f);

  // Three visitors share the record: one upgrade raises it once (not once per visitor), and each of them
  // walks at the new speed; above the cap it drops to 1.5.
  std::vector<CustomerRequirement*> all{&v, &Spawn({0, 0, 0}).GetRequirement(),
                                        &Spawn({0, 0, 0}).GetRequirement()};
  Step();
  agent.moveSpeed = 1.0f;
  EventsManager::UpgradeThePlayerEvent(Scripts::XpUpgradeType::TouristSpeed);
  EXPECT_FLOAT_EQ(agent.moveSpeed, 1.05f);
  for (CustomerRequirement* c : all) EXPECT_FLOAT_EQ(c->agentSettings->maxSpeed(), 1.05f);
  agent.moveSpeed = 1.46f;
  EventsManager::UpgradeThePlayerEvent(Scripts::XpUpgradeType::TouristSpeed);
  EXPECT_FLOAT_EQ(agent.moveSpeed, 1.5f);
  for (CustomerRequirement* c : all) EXPECT_FLOAT_EQ(c->agentSettings->maxSpeed(), 1.5f);
}

TEST_F(Visitor, DamagedStoredSpeedsAndPricesAreBroughtIntoRangeWithOneLine) {
  // Upgrades only raise both from the configured value up to the cap (speed 1.2 to 1.5, price 4 to 14).
  withPersons = false;
  Build();
  struct SpeedCase {
    float stored, expected;
    size_t lines;
  };
  const SpeedCase speeds[] = {
      {2.0f, 1.5f, 1}, {-1.0f, 1.2f, 1}, {0.5f, 1.2f, 1}, {NAN, 1.2f, 1}, {1.3f, 1.3f, 0}};
  for (const SpeedCase& c : speeds) {
    SCOPED_TRACE("TouristsSpeed " + std::to_string(c.stored));
    agent.moveSpeed = 1.2f;
    platform::PlayerPrefs::SetFloat(Scripts::PrefKeys::TouristsSpeed, c.stored);
    world().Get<platform::LogCapture>().Clear();
    Spawn({0, 0, 0});
    EXPECT_FLOAT_EQ(agent.moveSpeed, c.expected);
    EXPECT_EQ(world().Get<platform::LogCapture>().lines().size(), c.lines);
  }
  struct PriceCase {
    SwingStyle style;
    int stored, expected;
    size_t lines;
  };
  const PriceCase prices[] = {
      {SwingStyle::FerrisWheel, -5, 4, 1}, {SwingStyle::Train, 50, 14, 1}, {SwingStyle::CupRide, 9, 9, 0}};
  for (const PriceCase& c : prices) {
    SCOPED_TRACE("CashPerCustomer " + std::to_string(c.stored));
    platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CashPerCustomer(Scripts::EnumName(c.style)), c.stored);
    world().Get<platform::LogCapture>().Clear();
    RideRig& rig = MakeRide(c.style, 2, {0, 0, 0});
    EXPECT_EQ(rig.ride->cashPerCustomer, c.expected);
    EXPECT_EQ(world().Get<platform::LogCapture>().lines().size(), c.lines);
  }
}

// Waiting outside -> the entry line -> admitted -> to the ride -> its line -> served -> boarding -> seated
// for timePerRide -> paid, off the seat -> no wishes left -> leaving -> destroyed at the exit.
TEST_F(Visitor, AWholeLifeThroughTheEntryBoothAndOneRide) {
  Build();
  Departures& d = Listen();
  EntryRig& entry = MakeEntry({0, 0, -10});
  RideRig& ride = MakeRide(SwingStyle::MerryGoRound, 2, {10, 0, 10});
  Step();
  CustomerStateManager& m = Spawn({0, 0, -20});
  platform::Ref<Node> person(m.node());
  CustomerRequirement& v = m.GetRequirement();
  Step();
  EXPECT_EQ(StateOf(m), "MovingToTarget");
  ASSERT_TRUE(LineStands(*entry.line, 1));
  EXPECT_EQ(StateOf(m), "WaitingInLine");

  entry.booth->StartServing();  // the player on the entry booth's spot
  StepSeconds(0.8f);
  entry.booth->StopServing();
  EXPECT_EQ(entry.pile->paid, std::vector<int>{2});
  EXPECT_EQ(v.ridesIndex, std::vector<int>{int(SwingStyle::MerryGoRound)});
  EXPECT_EQ(persons->personInsidePark(), 1);
  EXPECT_EQ(persons->sceneCustomers().size(), 1u);
  EXPECT_EQ(StateOf(m), "MovingToRide");  // it had a wish with room at once

  ASSERT_TRUE(LineStands(*ride.line, 1));
  EXPECT_EQ(ride.ride->customerWaitingForThisRide, 1);
  ride.booth->StartServing();
  StepSeconds(0.8f);
  ride.booth->StopServing();
  EXPECT_EQ(ride.pile->paid, std::vector<int>{4});
  EXPECT_EQ(StateOf(m), "EnteringTheRide");
  ASSERT_TRUE(StepUntil([&] { return StateOf(m) == "TakingARide"; }, 20.0f));
  EXPECT_EQ(m.node().parent(), ride.ride->actualSwingPoints[0]);
  EXPECT_EQ(ride.ride->seated(), 1);
  // Seated for timePerRide (5 s): off when less than 0.1 s is left.
  StepSeconds(4.8f);
  EXPECT_EQ(StateOf(m), "TakingARide");
  ASSERT_TRUE(StepUntil([&] { return StateOf(m) != "TakingARide"; }, 0.2f));
  EXPECT_EQ(StateOf(m), "TookRide");
  EXPECT_EQ(m.node().parent(), nullptr);
  EXPECT_EQ(ride.ride->customerWaitingForThisRide, 0);
  EXPECT_EQ(v.curRideIndex, 1);
  EXPECT_TRUE(v.hasTakenTheRide);
  EXPECT_EQ(d.left, 1);  // announced when it became done...
  Step();
  EXPECT_EQ(StateOf(m), "ExitingPark");
  EXPECT_EQ(d.left, 2);  // ...and again on the way out
  EXPECT_EQ(d.initiatedOut, 1);
  EXPECT_EQ(persons->personInsidePark(), 0);
  EXPECT_TRUE(persons->sceneCustomers().empty());
  ASSERT_TRUE(StepUntil([&] { return !person; }, 60.0f));
}

TEST_F(Visitor, LookingForARideItShowsAngerEveryThresholdAndLeavingTheStateResetsIt) {
  withPersons = false;
  waitingTimeThreshold = 2.0f;
  Build();
  RideRig& ride = MakeRide(SwingStyle::FerrisWheel, 1, {10, 0, 10});
  Step();
  ride.ride->customerWaitingForThisRide = 1;  // no room
  CustomerStateManager& m = Spawn({0, 0, 20});
  m.GetRequirement().ridesIndex = {int(SwingStyle::FerrisWheel)};
  m.SwitchToNewState(m.LookingForRide);
  auto* anim = m.node().GetComponent<Scripts::Systems::Customers::PersonAnimator>();
  StepSeconds(6.05f);
  EXPECT_EQ(StateOf(m), "LookingForRide");
  EXPECT_EQ(anim->angryCount(), 3);
  ride.ride->customerWaitingForThisRide = 0;  // room again: it goes, and the timer starts over
  ASSERT_TRUE(StepUntil([&] { return StateOf(m) == "MovingToRide"; }, 3.0f));
  Step();
  EXPECT_FLOAT_EQ(m.angryTimer(), waitingTimeThreshold);
}

TEST_F(Visitor, MovingAheadAgainRestartsTheStateWithTheNewPoint) {
  withPersons = false;
  Build();
  Node& p1 = world().CreateNode("P1");
  Node& p2 = world().CreateNode("P2");
  p2.SetPosition({5, 0, 0});
  CustomerStateManager& m = Spawn({0, 0, 10});
  m.MoveAheadInTheLine(p1);
  EXPECT_EQ(StateOf(m), "MovingAheadInLine");
  m.MoveAheadInTheLine(p2);
  EXPECT_EQ(StateOf(m), "MovingAheadInLine");
  EXPECT_EQ(m.GetRequirement().curTarget, &p2);
  EXPECT_EQ(m.GetRequirement().destinationSetter->target.get(), &p2);
  ASSERT_TRUE(StepUntil([&] { return m.IsWaitingInLine(); }, 20.0f));
  // A switch to the current state is ignored.
  m.SwitchToNewState(m.WaitingInLineState);
  EXPECT_TRUE(m.IsWaitingInLine());
}

}  // namespace
}  // namespace visitors_test

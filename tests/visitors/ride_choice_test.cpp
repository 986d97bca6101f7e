// Waiting lines (points handed out front first, full only after a failed request, moving up) and the ride
// choice (wish lists by priority, the first wish with room, the swap of skipped wishes).
#include "visitors_fixture.h"

namespace visitors_test {
namespace {

using Scripts::SwingStyle;

class RideChoice : public VisitorsFixture {};

TEST_F(RideChoice, ALineHandsOutItsPointsThenFillsAndMovesUpWhenTheFrontIsTaken) {
  withPersons = false;
  Build();
  WaitingLine& line = *MakeEntry(Vec3(0.0f), 3).line;
  Step();
  CustomerStateManager& a = Spawn({0, 0, 5});
  CustomerStateManager& b = Spawn({1, 0, 5});
  CustomerStateManager& c = Spawn({2, 0, 5});
  CustomerStateManager& d = Spawn({3, 0, 5});
  // The points were laid out 0.25 apart along the line's z, the front at 1.25.
  EXPECT_FLOAT_EQ(line.waitingPoints[0]->localPosition().z, 1.25f);
  EXPECT_FLOAT_EQ(line.waitingPoints[2]->localPosition().z, 0.75f);
  // Visitors outside take the points themselves, one per frame each.
  Step(2);
  ASSERT_EQ(line.customers.size(), 3u);
  EXPECT_EQ(a.GetRequirement().curTarget, line.waitingPoints[0]);
  EXPECT_EQ(b.GetRequirement().curTarget, line.waitingPoints[1]);
  EXPECT_EQ(c.GetRequirement().curTarget, line.waitingPoints[2]);
  EXPECT_EQ(StateOf(d), "WaitingOutsidePark");
  EXPECT_TRUE(line.IsFull());  // d's request found none left
  EXPECT_FALSE(line.CanRideBeGiven());

  ASSERT_TRUE(LineStands(line, 3));
  EXPECT_TRUE(line.FirstCanBeServed());
  EXPECT_EQ(&line.GetTheFirstInLine(), &a);
  line.RearrangeCustomersInLine();
  EXPECT_FALSE(line.IsFull());
  EXPECT_EQ(b.GetRequirement().curTarget, line.waitingPoints[0]);
  EXPECT_EQ(c.GetRequirement().curTarget, line.waitingPoints[1]);
  EXPECT_EQ(StateOf(b), "MovingAheadInLine");
  EXPECT_FALSE(line.FirstCanBeServed());  // b is still walking up
  Step();
  // The next request gets the last point: d, waiting outside, takes it.
  EXPECT_EQ(d.GetRequirement().curTarget, line.waitingPoints[2]);
  EXPECT_EQ(line.GetCurOccupiedIndex(), 2);
}

TEST_F(RideChoice, AVisitorFreedInALineGivesItsPointUp) {
  withPersons = false;
  Build();
  WaitingLine& line = *MakeEntry(Vec3(0.0f), 2).line;
  Step();
  CustomerStateManager& a = Spawn({0, 0, 5});
  CustomerStateManager& b = Spawn({1, 0, 5});
  Step(2);
  ASSERT_EQ(line.customers.size(), 2u);
  world().Destroy(a.node());
  Step();
  EXPECT_TRUE(line.HasCustomersInLine());
  EXPECT_EQ(&line.GetTheFirstInLine(), &b);  // not the freed one
  EXPECT_FALSE(line.HasCustomersInLine());
  EXPECT_EQ(line.GetCurOccupiedIndex(), -1);
  CustomerStateManager& c = Spawn({2, 0, 5});
  Step();
  EXPECT_EQ(c.GetRequirement().curTarget, line.waitingPoints[0]);
}

TEST_F(RideChoice, WishesComeInFallingPriorityEachPriorityOnce) {
  withPersons = false;
  Build();
  MakeRide(SwingStyle::MerryGoRound, 2, {10, 0, 0}, 3, 3);
  MakeRide(SwingStyle::FerrisWheel, 2, {20, 0, 0}, 3, 5);
  MakeRide(SwingStyle::Train, 2, {30, 0, 0}, 3, 5);
  Step();
  ASSERT_EQ(rides->availableRides.size(), 3u);
  CustomerRequirement& v = Spawn({0, 0, 0}).GetRequirement();
  rides->GetRandomRideBasedOnPriority(v);  // a list-making's first pick (the list of priorities is empty)
  rides->GetRandomRideBasedOnPriority(v);
  rides->GetRandomRideBasedOnPriority(v);  // every priority used: the first registered ride, already listed
  EXPECT_EQ(v.ridesIndex, (std::vector<int>{int(SwingStyle::FerrisWheel), int(SwingStyle::MerryGoRound)}));

  // A whole list-making: between n / 2 and n picks, never a style twice (Train's priority is taken).
  for (int i = 0; i < 20; ++i) {
    CustomerRequirement& w = Spawn({0, 0, 0}).GetRequirement();
    rides->AssignRides(w);
    EXPECT_GE(w.ridesIndex.size(), 1u);
    EXPECT_LE(w.ridesIndex.size(), 2u);
    EXPECT_EQ(w.ridesIndex.front(), int(SwingStyle::FerrisWheel));
  }
}

TEST_F(RideChoice, TheLowestPriorityRideIsOnSomeWishLists) {
  // Two rides and no shop: a list of one pick holds only the wheel, so the carousel earns only if some
  // lists take both.
  withPersons = false;
  Build();
  MakeRide(SwingStyle::MerryGoRound, 2, {10, 0, 0}, 3, 5);
  MakeRide(SwingStyle::FerrisWheel, 2, {20, 0, 0}, 3, 6);
  Step();
  int withCarousel = 0;
  for (int i = 0; i < 40; ++i) {
    CustomerRequirement& v = Spawn({0, 0, 0}).GetRequirement();
    rides->AssignRides(v);
    ASSERT_FALSE(v.ridesIndex.empty());
    EXPECT_EQ(v.ridesIndex.front(), int(SwingStyle::FerrisWheel));
    if (v.ridesIndex.size() == 2u) {
      EXPECT_EQ(v.ridesIndex[1], int(SwingStyle::MerryGoRound));
      ++withCarousel;
    }
  }
  EXPECT_GT(withCarousel, 5);
  EXPECT_LT(withCarousel, 35);
}

TEST_F(RideChoice, NoRideNoWishesAndOneRideOnePick) {
  withPersons = false;
  Build();
  CustomerRequirement& none = Spawn({0, 0, 0}).GetRequirement();
  rides->AssignRides(none);
  EXPECT_TRUE(none.ridesIndex.empty());
  MakeRide(SwingStyle::CupRide, 2, {10, 0, 0}, 3, 0);  // priority 0: still the candidate
  Step();
  for (int i = 0; i < 5; ++i) {
    CustomerRequirement& v = Spawn({0, 0, 0}).GetRequirement();
    rides->AssignRides(v);
    EXPECT_EQ(v.ridesIndex, std::vector<int>{int(SwingStyle::CupRide)});
  }
}

TEST_F(RideChoice, AFullRideIsSkippedForTheNextWishWhichSwapsIntoItsPlace) {
  withPersons = false;
  Build();
  RideRig& wheel = MakeRide(SwingStyle::FerrisWheel, 1, {10, 0, 0});
  RideRig& train = MakeRide(SwingStyle::Train, 2, {20, 0, 0});
  Step();
  wheel.ride->customerWaitingForThisRide = 1;  // its one seat is claimed
  CustomerStateManager& m = Spawn({0, 0, 0});
  CustomerRequirement& v = m.GetRequirement();
  v.ridesIndex = {int(SwingStyle::FerrisWheel), int(SwingStyle::Train)};
  EXPECT_EQ(rides->CheckForWaitingPointOnAllRides(v.ridesIndex, m), train.ride->RideReachingPos());
  EXPECT_EQ(v.ridesIndex, (std::vector<int>{int(SwingStyle::Train), int(SwingStyle::FerrisWheel)}));
  EXPECT_EQ(v.curSwingToRide, train.ride);
  train.ride->customerWaitingForThisRide = 2;
  EXPECT_EQ(rides->CheckForWaitingPointOnAllRides(v.ridesIndex, m), nullptr);
}

TEST_F(RideChoice, ARideHandsOutPointsOnlyFromItsFirstUsableLineAndCountsClaims) {
  withPersons = false;
  Build();
  RideRig& rig = MakeRide(SwingStyle::PirateShip, 4, {10, 0, 0}, 1);
  WaitingLine& locked = MakeLine(rig.ride->node(), {12, 0, -6}, 3);
  locked.isUnlocked = false;
  WaitingLine& second = MakeLine(rig.ride->node(), {14, 0, -6}, 3);
  rig.ride->waitingLines = {&locked, rig.line, &second};
  Step();
  CustomerStateManager& a = Spawn({0, 0, 0});
  CustomerStateManager& b = Spawn({0, 0, 0});
  CustomerStateManager& c = Spawn({0, 0, 0});
  EXPECT_EQ(rides->GiveActualRideSpotToThePlayer(*rig.ride, a),
            rig.line->waitingPoints[0]);  // locked skipped
  // The usable line answers none (and becomes full): the search ends there, the second line is not asked.
  EXPECT_EQ(rides->GiveActualRideSpotToThePlayer(*rig.ride, b), nullptr);
  EXPECT_TRUE(rig.line->IsFull());
  EXPECT_EQ(rides->GiveActualRideSpotToThePlayer(*rig.ride, c), second.waitingPoints[0]);
  EXPECT_EQ(rig.ride->customerWaitingForThisRide, 2);
  EXPECT_TRUE(second.HasCustomersInLine());
}

}  // namespace
}  // namespace visitors_test

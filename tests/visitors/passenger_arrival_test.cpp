// A bus passenger who reaches its waiting point in front of the park turns into a visitor waiting outside,
// on the person the game builds (both parts on one node, one walker between them).
#include "driving/passengers.h"
#include "visitors_fixture.h"

namespace visitors_test {
namespace {

using Scripts::Systems::Bus::PassengerAI;
using Scripts::Systems::Customers::CustomerSetter;

class PassengerArrivalTest : public VisitorsFixture {};

TEST_F(PassengerArrivalTest, AtItsWaitingPointAPassengerBecomesAVisitorCountedOutside) {
  Build();
  PassengerAI* passenger = Scripts::Systems::Bus::SpawnPassenger(utility, Vec3(0.0f, 0.0f, -10.0f));
  ASSERT_NE(passenger, nullptr);
  Node& person = passenger->node();
  auto* setter = person.GetComponent<CustomerSetter>();
  auto* visitor = person.GetComponent<CustomerStateManager>();
  ASSERT_NE(setter, nullptr);
  EXPECT_FALSE(setter->visitorPartOn());
  EXPECT_FALSE(visitor->enabled());

  // Off the bus: out of its door, then to a free spot of the arrival area.
  passenger->outsidePoint = Vec3(0.0f, 0.0f, -14.0f);
  passenger->randomWaitingPos = Vec3(2.0f, 0.0f, -18.0f);
  passenger->SetStateTo(PassengerAI::PassengerState::ReachingExitPos);
  const int outsideBefore = persons->personsOutsidePark();
  ASSERT_TRUE(StepUntil([&] { return setter->visitorPartOn(); }, 20.0f));

  EXPECT_EQ(persons->personsOutsidePark(), outsideBefore + 1);  // counted once, by the unloading event
  EXPECT_LT(glm::distance(person.position(), passenger->randomWaitingPos), passenger->accuracy + 0.01f);
  EXPECT_FALSE(passenger->enabled());  // the walker is the visitor part's alone now
  EXPECT_TRUE(visitor->enabled());
  Step();
  EXPECT_STREQ(visitor->CurrentStateName(), "WaitingOutsidePark");
}

}  // namespace
}  // namespace visitors_test

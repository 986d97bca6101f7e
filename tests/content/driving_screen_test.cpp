// The driving screen's two live readings: the riders of the bus in use, and the warning of a crossing
// ahead of it.
#include <gtest/gtest.h>

#include "content/park_panels.h"
#include "driving/bus_system.h"
#include "driving/obstacles.h"
#include "driving/passengers.h"
#include "platform/ui.h"
#include "support/world_fixture.h"

namespace {

using platform::Vec3;

// The fixture puts a bus at the origin and a canvas with two components wired by hand: one
// switches the sign, the other writes the count label. Tests change the world, step it and then
// read the sign or the label. The components act during world steps, so a change has to be
// followed by a step before it is checked.
class DrivingScreen : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    platform::Node& busNode = world().CreateNode("Bus");
    busNode.SetPosition({0, 0, 0});  // facing +z
    bus = &busNode.AddComponent<Scripts::Systems::Bus::BusSystem>();
    platform::Node& canvas = world().CreateNode("Canvas");
    canvas.AddComponent<platform::Canvas>();
    sign = &world().CreateNode("Sign", &canvas);
    // Hidden at the start, so a sign seen later was switched on by the component.
    sign->SetActive(false);
    canvas.AddComponent<content::CrossingWarning>().sign = sign;
    count = &world().CreateNode("Count", &canvas).AddComponent<platform::Label>();
    canvas.AddComponent<content::PassengerCounter>().count = count;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world().Step(1.0f / 60.0f);
  }
  platform::Node& Animal(Vec3 at) {
    platform::Node& n = world().CreateNode("Sheep");
    n.SetPosition(at);
    n.AddComponent<Scripts::Profiles::Obstacles::AnimalObstacle>();
    return n;
  }

  Scripts::Systems::Bus::BusSystem* bus = nullptr;
  platform::Node* sign = nullptr;
  platform::Label* count = nullptr;
};

TEST_F(DrivingScreen, WarnsOfACrossingAheadOfTheBusOnly) {
  struct Case {
    const char* why;
    Vec3 at;
    bool warned;
  };
  const Case cases[] = {
      {"on the road ahead", {1, 0, 25}, true},
      {"just inside the distance", {0, 0, content::CrossingWarning::kAhead - 1}, true},
      {"too far ahead", {0, 0, content::CrossingWarning::kAhead + 5}, false},
      {"behind the bus", {0, 0, -10}, false},
      {"far off to the side", {30, 0, 20}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    platform::Node& sheep = Animal(c.at);
    // 61 frames of 1/60 s last just over a second, so one lookup falls inside the wait wherever
    // the last one fell.
    Frames(61);  // the crossings are looked up once a second
    EXPECT_EQ(sign->activeSelf(), c.warned);
    world().Destroy(sheep);
    // The cases share one world, so this wait also leaves the sign off for the next one.
    Frames(61);
    EXPECT_FALSE(sign->activeSelf()) << "still warning once the crossing is gone";
  }
}

TEST_F(DrivingScreen, CountsTheRidersOfTheBusInUse) {
  world().Step(1.0f / 60.0f);
  EXPECT_EQ(count->text, "0");
  for (int i = 0; i < 3; ++i)
    bus->ridingPassengers.emplace_back(
        &world().CreateNode("Rider").AddComponent<Scripts::Systems::Bus::PassengerAI>());
  world().Step(1.0f / 60.0f);
  EXPECT_EQ(count->text, "3");
  // Only the list entry goes; the rider's node stays in the world, so the count must follow the
  // list.
  bus->ridingPassengers.pop_back();
  world().Step(1.0f / 60.0f);
  EXPECT_EQ(count->text, "2");
}

}  // namespace

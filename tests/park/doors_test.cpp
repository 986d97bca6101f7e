#include "park/doors.h"

#include <gtest/gtest.h>

#include "core/events_manager.h"
#include "platform/tween.h"
#include "support/world_fixture.h"

namespace {

using platform::Vec3;
using Scripts::Profiles::Doors::DoorSystem;

class Doors : public test_support::WorldFixture {};

// Whoever is in the doorway holds it: the door follows the count of Opens not yet closed, and a Close with
// nobody counted (a leave whose enter it never heard) neither reopens nor keeps the next opener out.
TEST_F(Doors, TheGateFollowsHowManyAreInItsDoorway) {
  platform::World::Scope scope(world());
  platform::Tweens::SetCapacity(Scripts::Managers::EventsManager::kTweenCapacity,
                                Scripts::Managers::EventsManager::kSequenceCapacity);
  platform::Node& gate = world().CreateNode("Gate");
  gate.SetActive(false);
  platform::Node& pivot = world().CreateNode("Pivot", &gate);
  auto& door = gate.AddComponent<DoorSystem>();
  door.doorPivot = &pivot;
  door.openingScale = Vec3(0.05f, 1.0f, 1.0f);
  door.delay = 0.2f;
  gate.SetActive(true);

  struct Call {
    bool open;  // Open, else Close
    int openers;
    bool opened;
  };
  const Call calls[] = {
      {false, 0, false},                     // nobody was in it
      {true, 1, true},                       // the player walks in
      {true, 2, true},                       // a visitor too
      {false, 1, true},                      // the player walks off
      {true, 2, true},                       // another visitor
      {false, 1, true},  {false, 0, false},  // the last one out
      {false, 0, false}, {true, 1, true},    // the next one still opens it
  };
  int i = 0;
  for (const Call& c : calls) {
    c.open ? door.Open() : door.Close();
    Step(15);  // longer than the door takes
    EXPECT_EQ(door.openers(), c.openers) << "call " << i;
    EXPECT_FLOAT_EQ(pivot.localScale().x, c.opened ? 0.05f : 1.0f) << "call " << i;
    ++i;
  }
}

}  // namespace

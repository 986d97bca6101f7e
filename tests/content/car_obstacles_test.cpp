// The drinks car on the real park meets the park's solid things as a driver expects: driven straight at a
// ride or a piece of scenery it stops at its side, and a ride still locked stops nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/park_builder.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "rides/drinks_truck.h"
#include "support/world_fixture.h"

namespace {

using platform::Node;
using platform::Vec3;

class CarObstacles : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    {
      platform::World::Scope scope(world());
      platform::PlayerPrefs::SetInt("CurState", 1);
      platform::PlayerPrefs::SetInt("CurTutIndex", 7);
      platform::PlayerPrefs::SetInt("CurUnlockingIndex", 15);
    }
    content::BuildPark(world(), content::ParkOptions{});
    Step();
    // The car stands beside the drinks shop: bought, as before any delivery.
    platform::World::Scope scope(world());
    auto* car = world().FindObjectOfType<Scripts::Systems::CarController>(true);
    ASSERT_NE(car, nullptr);
    Node* shop = car->node().parent();
    Unlock(*shop);
    Step();
  }
  struct Run {
    float travelled = 0.0f;  ///< [m] north of the start
    float closest = 1e9f;    ///< [m] the nearest the car's middle came to the target's, on the ground
  };
  // The car put `gap` south of `target` (at the ground's level) and driven north for two seconds.
  Run DriveAt(Node& target, float gap) {
    platform::World::Scope scope(world());
    auto* car = world().FindObjectOfType<Scripts::Systems::CarController>(true);
    auto* stick = world().FindObjectOfType<platform::Joystick>(true);
    EXPECT_NE(car, nullptr);
    EXPECT_NE(stick, nullptr);
    if (!car || !stick) return {};
    Node& n = car->node();
    n.SetActive(true);
    const Vec3 start(target.position().x, 0.0f, target.position().z - gap);
    n.SetPosition(start);
    n.SetRotation(glm::angleAxis(0.0f, Vec3(0.0f, 1.0f, 0.0f)));  // facing north
    Step(2);
    stick->SetDirect(0.0f, 1.0f);
    Run run;
    for (int i = 0; i < 120; ++i) {
      Step();
      const Vec3 d = n.position() - target.position();
      run.closest = std::min(run.closest, std::hypot(d.x, d.z));
    }
    stick->ClearDirect();
    run.travelled = n.position().z - start.z;
    n.SetActive(false);
    Step();
    return run;
  }
  // As an unlock spot leaves its item: shown, grown to its size.
  static void Unlock(Node& item) {
    item.SetActive(true);
    item.SetLocalScale(Vec3(1.0f));
  }
  Node* FirstChild(const char* parent) {
    platform::World::Scope scope(world());
    Node* p = world().Find(parent);
    return p && !p->children().empty() ? p->children().front() : nullptr;
  }
};

TEST_F(CarObstacles, TheCarStopsAtARideAndMeetsEveryDecorationButNotWhereALockedRideWouldStand) {
  Node* ride = FirstChild("Items");  // the first ride of the build order
  ASSERT_NE(ride, nullptr);
  constexpr float kGap = 8.0f;  // [m] from the car's start to the thing's middle; two seconds cover 16
  EXPECT_GT(DriveAt(*ride, kGap).travelled, kGap + 4.0f) << "a locked ride is not there yet";
  {
    platform::World::Scope scope(world());
    Unlock(*ride);
  }
  Step();
  const Run atRide = DriveAt(*ride, kGap);
  EXPECT_GT(atRide.travelled, 1.0f) << "the car drove";
  EXPECT_LT(atRide.travelled, kGap - 0.5f) << "stopped at the ride's side, not in it or through it";

  // Every decoration: the car's body (0.8 m round its middle) never reaches into it; it stops or slides
  // past a thin one, as the player does along a wall.
  std::vector<Node*> decorations;
  {
    platform::World::Scope scope(world());
    Node* scenery = world().Find("Scenery");
    ASSERT_NE(scenery, nullptr);
    decorations = scenery->children();
  }
  ASSERT_FALSE(decorations.empty());
  for (Node* thing : decorations) {
    SCOPED_TRACE(thing->name() + " at " + std::to_string(thing->position().x) + ", " +
                 std::to_string(thing->position().z));
    EXPECT_GT(DriveAt(*thing, kGap).closest, 0.75f);
  }
}

}  // namespace

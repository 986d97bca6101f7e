// The drinks delivery's car and truck on small fixtures: the stack's grid and its way back, the car's
// steering from the joystick, and the truck loading once per delivery until the action ends.
#include <gtest/gtest.h>

#include <cmath>

#include "core/events_manager.h"
#include "core/utility.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "rides/drinks_truck.h"
#include "support/world_fixture.h"

namespace {

using platform::Node;
using platform::Vec3;
using Scripts::Managers::EventsManager;
using namespace Scripts::Systems;

// The truck and the car are made by each test. A car is loaded by setting its position to the
// truck's place and stepping, so the physics reports the entry and no test calls the trigger
// itself.
class DrinksTruck : public test_support::WorldFixture {
 protected:
  Scripts::Scriptables::Utility utility;

  void SetUp() override {
    WorldFixture::SetUp();
    // A bare node will do for a bottle, since the tests look at counts and places, not at models.
    world().RegisterTemplate(
        "Bottle", [](platform::World& w, Node& parent) -> Node& { return w.CreateNode("Bottle", &parent); });
  }

  // The controller gives the car a body that the truck's collider can notice; drinks are hung
  // under StackingPos, so their places move and turn with the car.
  CarStacking& MakeCar(Vec3 at) {
    Node& car = world().CreateNode("Car");
    car.SetPosition(at);
    car.AddComponent<platform::CharacterController>(0.5f, 1.0f);
    auto& stack = car.AddComponent<CarStacking>();
    stack.stackingPos = &world().CreateNode("StackingPos", &car);
    return stack;
  }

  // `load` is the most the truck hands over in one delivery, not in its lifetime.
  DrinksTruckSystem& MakeTruck(int load) {
    Node& truck = world().CreateNode("Truck");
    truck.AddComponent<platform::BoxCollider>(Vec3(2.0f));
    auto& system = truck.AddComponent<DrinksTruckSystem>();
    system.utility = &utility;
    system.bottleSpawningLimit = load;
    return system;
  }
};

TEST_F(DrinksTruck, DrinksFillRowsThenRowsOfRowsThenLayersAndComeOffBackToTheFirstPlace) {
  CarStacking& car = MakeCar(Vec3(50.0f, 0.0f, 0.0f));
  // Two places fit in a row: 0 and 0.3, as 0.6 would pass the 0.5 limit. Rows along z work the
  // same way, so a layer holds four and the fifth drink goes 0.4 up.
  car.xOffset = 0.3f, car.maxXVal = 0.5f, car.zOffset = 0.3f, car.maxZVal = 0.5f, car.yOffset = 0.4f;
  car.tweenDelay = 0.1f;
  const Vec3 expected[] = {{0.0f, 0.0f, 0.0f}, {0.3f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.3f},
                           {0.3f, 0.0f, 0.3f}, {0.0f, 0.4f, 0.0f}, {0.3f, 0.4f, 0.0f}};
  std::vector<Node*> drinks;
  for (int i = 0; i < 6; ++i) {
    drinks.push_back(&world().CreateNode("Drink"));
    // All six start in the same frame, so each must get its place when it sets off, not when it
    // lands.
    car.StartStacking(*drinks.back());
  }
  // Half a second, against jumps set to 0.1 s.
  Step(30);  // the jumps land
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(drinks[i]->parent(), car.stackingPos.get()) << i;
    const Vec3 at = drinks[i]->localPosition();
    EXPECT_NEAR(at.x, expected[i].x, 1e-4f) << i;
    EXPECT_NEAR(at.y, expected[i].y, 1e-4f) << i;
    EXPECT_NEAR(at.z, expected[i].z, 1e-4f) << i;
  }
  // Last in, first out; the counters step back so that the next load starts at the first place again.
  for (int i = 5; i >= 0; --i) EXPECT_EQ(car.GetLastItem(), drinks[i]) << i;
  // An empty stack gives null, so a caller can take drinks until it gets one.
  EXPECT_EQ(car.GetLastItem(), nullptr);
  EXPECT_FLOAT_EQ(car.curXPos, 0.0f);
  EXPECT_FLOAT_EQ(car.curYPos, 0.0f);
  EXPECT_FLOAT_EQ(car.curZPos, 0.0f);
}

TEST_F(DrinksTruck, AJoystickHeldRightTurnsTheCarTowardXAtItsTurnSpeedWhileItDrivesAtItsSpeed) {
  Node& stick = world().CreateNode("Joystick");
  auto& joystick = stick.AddComponent<platform::Joystick>();
  CarStacking& stack = MakeCar(Vec3(0.0f));
  Node& car = stack.node();
  auto& drive = car.AddComponent<CarController>();
  drive.controller = car.GetComponent<platform::CharacterController>();
  drive.joystick = &joystick;
  drive.speed = 6.0f, drive.turnSpeed = 45.0f;
  Node& wheel = world().CreateNode("Wheel", &car);
  drive.frontTireLeft = &wheel;
  // Holds the stick at full right without a touch.
  joystick.SetDirect(1.0f, 0.0f);
  Step(60);  // one second: 45 degrees of the 90 toward x
  const Vec3 f = car.forward();
  // The heading is 0 along z and 90 toward x, hence x before z in the atan2.
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 45.0f, 1.0f);
  // Driven forward all along, its path bends: the distance is the speed's, less than the chord's shortfall.
  const float travelled = glm::length(car.position());
  // An arc 6 long that bends by 45 degrees has a chord of about 5.85, which the tolerance of 0.2
  // covers.
  EXPECT_NEAR(travelled, 6.0f, 0.2f);
  EXPECT_NEAR(car.position().y, 0.0f, 1e-5f);
  EXPECT_GT(drive.frontRotY, 0.0f);
  // The stick is fully over, so the front wheels stand at their limit.
  EXPECT_FLOAT_EQ(drive.frontTireRot, drive.maxTireRot);

  joystick.ClearDirect();
  // Taken before the next frame and compared exactly: a car that rolled on after the release would
  // fail.
  const Vec3 parked = car.position();
  Step(10);
  EXPECT_EQ(car.position(), parked);
  // `stop` wins over a stick held fully forward.
  drive.stop = true;
  joystick.SetDirect(0.0f, 1.0f);
  Step(10);
  EXPECT_EQ(car.position(), parked);
}

TEST_F(DrinksTruck, TheTruckLoadsOneDrinkAFrameOncePerDeliveryAndAgainAfterTheActionEnds) {
  DrinksTruckSystem& truck = MakeTruck(4);
  CarStacking& car = MakeCar(Vec3(20.0f, 0.0f, 0.0f));
  Node& drop = world().CreateNode("Drop");
  car.dropPoint = &drop;
  car.pickPoint = &truck.node();
  // Hidden, the car points nowhere; shown, to the truck.
  car.node().SetActive(false);
  EXPECT_EQ(car.target(), nullptr);
  car.node().SetActive(true);
  Step();
  EXPECT_EQ(car.target(), &truck.node());
  // The truck stands at the origin, so this puts the car inside its collider.
  car.node().SetPosition(Vec3(0.0f));
  Step();
  EXPECT_EQ(car.stackedItems.size(), 1u);
  // Six frames have passed inside but only four drinks are loaded: the limit ends it, not the
  // time.
  Step(5);
  EXPECT_EQ(car.stackedItems.size(), 4u);
  EXPECT_EQ(car.target(), &drop);
  EXPECT_FALSE(truck.isArmed());

  // Out and back in during the same delivery: nothing more.
  car.node().SetPosition(Vec3(20.0f, 0.0f, 0.0f));
  // The car needs some frames outside for its leaving to be noticed; otherwise the return would be
  // no new entry.
  Step(2);
  car.node().SetPosition(Vec3(0.0f));
  Step(6);
  EXPECT_EQ(car.stackedItems.size(), 4u);

  EventsManager::ReturnToNormalEvent();
  EXPECT_TRUE(truck.isArmed());
  // Out and in once more, as loading begins on an entry and the car was standing inside when the
  // truck was armed again.
  car.node().SetPosition(Vec3(20.0f, 0.0f, 0.0f));
  Step(2);
  car.node().SetPosition(Vec3(0.0f));
  Step(6);
  // The second four come on top of the first: the end of the action empties no stack.
  EXPECT_EQ(car.stackedItems.size(), 8u);
}

TEST_F(DrinksTruck, TheArrowOverTheCarPointsToTheTruckThenToTheShopWhicheverWayTheCarFaces) {
  DrinksTruckSystem& truck = MakeTruck(2);
  CarStacking& car = MakeCar(Vec3(20.0f, 0.0f, 0.0f));
  Node& drop = world().CreateNode("Drop");
  drop.SetPosition(Vec3(20.0f, 0.0f, 30.0f));
  car.dropPoint = &drop;
  car.pickPoint = &truck.node();
  // A child of the car, so it turns with it; to keep pointing at the target it has to make up for
  // the car's heading.
  Node& arrow = world().CreateNode("Arrow", &car.node());
  arrow.SetLocalPosition(Vec3(0.0f, 2.0f, 0.0f));
  car.markerArrow = &arrow;
  // Hidden and shown again, because the car picks its target when it is shown and the points were
  // set after that.
  car.node().SetActive(false);
  car.node().SetActive(true);
  auto expectPointing = [&](Vec3 way) {
    const Vec3 f = arrow.forward();
    EXPECT_NEAR(f.x, way.x, 1e-3f);
    EXPECT_NEAR(f.y, 0.0f, 1e-3f);
    EXPECT_NEAR(f.z, way.z, 1e-3f);
  };
  // The car stands at x = 20 and the truck at the origin, so the way is -x at every heading.
  for (float heading : {0.0f, 90.0f, 200.0f}) {
    SCOPED_TRACE(heading);
    car.node().SetRotation(glm::angleAxis(glm::radians(heading), Vec3(0.0f, 1.0f, 0.0f)));
    Step();
    expectPointing(Vec3(-1.0f, 0.0f, 0.0f));
  }
  car.node().SetPosition(Vec3(0.0f));
  // Four frames are enough for a load of two, after which the target changes to the shop.
  Step(4);
  ASSERT_EQ(car.target(), &drop);
  // From the origin to (20, 0, 30), which is about (0.555, 0, 0.832) at length 1.
  expectPointing(glm::normalize(Vec3(20.0f, 0.0f, 30.0f)));
}

}  // namespace

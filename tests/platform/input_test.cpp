#include "platform/input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui.h"

using namespace platform;

namespace {

// A 540 x 960 screen with a shown interface (no background) holding one button at the top, and a joystick
// of 100 px travel.
struct InputFixture : ::testing::Test {
  World world;
  Input& input = world.Get<Input>();
  Node& canvasNode = world.CreateNode("Canvas");
  Canvas& canvas = canvasNode.AddComponent<Canvas>();
  Node& hud = CreateUiNode(world, "arcadeUI", canvasNode, {0, 0}, {540, 960});
  Joystick& joystick = world.CreateNode("joystick").AddComponent<Joystick>();
  int presses = 0;
  // The button sits 300 above the centre of the 540 x 960 screen, (270, 480), with y growing
  // upwards. At 120 x 60 it covers x from 210 to 330 and y from 750 to 810.
  const Vec2 buttonCentre{270, 780};

  InputFixture() {
    hud.AddComponent<CanvasGroup>();
    Node& btn = CreateUiNode(world, "settingsBtn", hud, {0, 300}, {120, 60});
    btn.AddComponent<Image>();
    btn.AddComponent<Button>().AddListener([this] { ++presses; });
  }
  void Touch(TouchPhase phase, Vec2 at, int finger = 0) {
    input.InjectTouch(phase, finger, at);
    world.Step();
  }
  // The parameter type is qualified because this method's name hides the Key type inside the
  // class. Key::W still works in the tests, since lookup before :: ignores functions.
  void Key(platform::Key k, bool down) {
    input.InjectKey(k, down);
    world.Step();
  }
};

TEST_F(InputFixture, JoystickFloatsWhereTheFingerLandsOutsideTheInterface) {
  struct Case {
    Vec2 drag;  // pixels from where the finger landed
    float horizontal, vertical;
  };
  const Case cases[] = {
      {{50, 0}, 0.5f, 0.0f},     // half deflection reads half
      {{0, -25}, 0.0f, -0.25f},  // down the screen is negative
      {{0, 300}, 0.0f, 1.0f},    // the knob stops at its travel
      {{300, 300}, std::sqrt(0.5f), std::sqrt(0.5f)},
      {{0, 0}, 0.0f, 0.0f},  // no dead zone, no drift
  };
  // Deflection is the drag divided by the 100 px travel, limited to length 1. A drag of (300, 300)
  // keeps its direction, so each axis reads 0.7071 instead of 1.
  for (const Case& c : cases) {
    Vec2 land{150, 200};
    Touch(TouchPhase::Began, land);
    EXPECT_TRUE(joystick.isHeld());
    EXPECT_EQ(joystick.basePosition(), land);
    Touch(TouchPhase::Moved, land + c.drag);
    EXPECT_NEAR(joystick.Horizontal(), c.horizontal, 1e-5) << c.drag.x << "," << c.drag.y;
    EXPECT_NEAR(joystick.Vertical(), c.vertical, 1e-5) << c.drag.x << "," << c.drag.y;
    EXPECT_LE(glm::length(joystick.knobPosition() - land), 100.0f + 1e-3f);
    Touch(TouchPhase::Ended, land + c.drag);
    EXPECT_EQ(joystick.Direction(), Vec2(0.0f));
    EXPECT_FALSE(joystick.isHeld());
  }
  // The travel scales with the screen's density.
  world.Get<Screen>().SetDensity(2.0f);
  Touch(TouchPhase::Began, {150, 200});
  Touch(TouchPhase::Moved, {250, 200});
  // Density 2 doubles the travel to 200 px, so the same 100 px drag that gave full deflection
  // before now gives half.
  EXPECT_NEAR(joystick.Horizontal(), 0.5f, 1e-5);
}

TEST_F(InputFixture, ATouchOnAButtonPressesItAndNeverStartsTheJoystick) {
  Touch(TouchPhase::Began, buttonCentre);
  EXPECT_FALSE(joystick.isHeld());
  EXPECT_TRUE(input.primaryHeld());
  EXPECT_TRUE(input.IsPrimaryOverUI()) << "the bus must not drive from a finger on a button";
  EXPECT_EQ(presses, 0) << "a press is a release over the button";
  // Sliding off the button must not hand the finger to the joystick. Sliding back before the
  // release still counts as a press, as 10 px from the centre is within the button.
  Touch(TouchPhase::Moved, buttonCentre + Vec2(200, -300));
  EXPECT_EQ(joystick.Direction(), Vec2(0.0f));
  Touch(TouchPhase::Moved, buttonCentre + Vec2(10, 0));
  Touch(TouchPhase::Ended, buttonCentre + Vec2(10, 0));
  EXPECT_EQ(presses, 1);

  // A second finger landing outside while the first holds the joystick does not take it over.
  Touch(TouchPhase::Began, {100, 100}, 0);
  Touch(TouchPhase::Began, {400, 100}, 1);
  Touch(TouchPhase::Moved, {500, 100}, 1);
  // The first finger has not moved since landing, so zero is its own reading. Had the second
  // finger taken over, its 100 px move would read as full deflection.
  EXPECT_EQ(joystick.Direction(), Vec2(0.0f));
  Touch(TouchPhase::Ended, {500, 100}, 1);
  EXPECT_TRUE(joystick.isHeld());
}

TEST_F(InputFixture, HiddenJoystickReadsZeroAndIgnoresTouches) {
  Touch(TouchPhase::Began, {150, 200});
  Touch(TouchPhase::Moved, {200, 200});
  ASSERT_NEAR(joystick.Horizontal(), 0.5f, 1e-5);
  joystick.Hide();
  EXPECT_EQ(joystick.Direction(), Vec2(0.0f));
  joystick.Show();
  Touch(TouchPhase::Moved, {250, 200});
  EXPECT_EQ(joystick.Direction(), Vec2(0.0f)) << "hiding released the finger; it must land again";
  Touch(TouchPhase::Ended, {250, 200});

  // While hidden, a finger, a key and the direct setting are all tried, and none of them may show
  // through.
  joystick.Hide();
  Touch(TouchPhase::Began, {150, 200});
  Touch(TouchPhase::Moved, {250, 200});
  Key(Key::D, true);
  joystick.SetDirect(1, 0);
  EXPECT_EQ(joystick.Direction(), Vec2(0.0f));
  EXPECT_FALSE(joystick.isHeld());
  joystick.Show();
  EXPECT_EQ(joystick.Direction(), Vec2(1, 0)) << "the direct setting is held until cleared";

  // A joystick whose node is switched off reads zero too.
  joystick.node().SetActive(false);
  EXPECT_EQ(joystick.Direction(), Vec2(0.0f));
}

// A finger that lands while the stick is hidden (a camera's look hides it) and stays down steers once it
// shows, from where it landed; one lifted meanwhile, or one on a button, is not taken.
TEST_F(InputFixture, AFingerThatLandedWhileHiddenSteersWhenTheJoystickShows) {
  joystick.Hide();
  Touch(TouchPhase::Began, {150, 200});
  Touch(TouchPhase::Moved, {150, 250});
  EXPECT_EQ(joystick.Direction(), Vec2(0.0f));
  joystick.Show();
  EXPECT_TRUE(joystick.isHeld());
  EXPECT_EQ(joystick.basePosition(), Vec2(150, 200));
  EXPECT_NEAR(joystick.Vertical(), 0.5f, 1e-5) << "the drag made while hidden counts at once";
  Touch(TouchPhase::Moved, {150, 300});
  EXPECT_NEAR(joystick.Vertical(), 1.0f, 1e-5);
  Touch(TouchPhase::Ended, {150, 300});
  EXPECT_FALSE(joystick.isHeld());

  joystick.Hide();
  Touch(TouchPhase::Began, {150, 200});
  Touch(TouchPhase::Ended, {150, 200});
  joystick.Show();
  EXPECT_FALSE(joystick.isHeld()) << "lifted before the stick showed";

  joystick.Hide();
  Touch(TouchPhase::Began, buttonCentre);
  joystick.Show();
  EXPECT_FALSE(joystick.isHeld()) << "a finger on the interface is the interface's";
  Touch(TouchPhase::Ended, buttonCentre);
}

TEST_F(InputFixture, KeysOverrideTouchAndDirectOverridesKeys) {
  Touch(TouchPhase::Began, {150, 200});
  Touch(TouchPhase::Moved, {150, 250});
  ASSERT_NEAR(joystick.Vertical(), 0.5f, 1e-5);
  Key(Key::W, true);
  EXPECT_EQ(joystick.Direction(), Vec2(0, 1));
  EXPECT_TRUE(input.GetKeyDown(Key::W));
  Key(Key::Right, true);
  // Up and right together give (1, 1), which is scaled back to length 1 so that diagonals are no
  // faster.
  EXPECT_NEAR(joystick.Horizontal(), std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(joystick.Vertical(), std::sqrt(0.5f), 1e-5);
  EXPECT_FALSE(input.GetKeyDown(Key::W)) << "down only in the frame it went down";
  EXPECT_TRUE(input.GetKey(Key::W));
  Key(Key::A, true);  // left and right cancel
  EXPECT_EQ(joystick.Direction(), Vec2(0, 1));
  joystick.SetDirect(-0.3f, 0.2f);
  EXPECT_EQ(joystick.Direction(), Vec2(-0.3f, 0.2f));
  // Direct values are limited in length too: (2, 2) comes back with length 1, whereas the shorter
  // (-0.3, 0.2) above passed unchanged.
  joystick.SetDirect(2, 2);
  EXPECT_NEAR(glm::length(joystick.Direction()), 1.0f, 1e-5);
  joystick.ClearDirect();
  // These two releases wait in the queue until the Key call below steps the world, so the three
  // keys go up in the same frame.
  input.InjectKey(Key::W, false);
  input.InjectKey(Key::Right, false);
  Key(Key::A, false);
  EXPECT_TRUE(input.GetKeyUp(Key::A));
  EXPECT_NEAR(joystick.Vertical(), 0.5f, 1e-5) << "the finger takes over again";
  EXPECT_EQ(KeyFromName("ESCAPE"), Key::Escape);
  EXPECT_EQ(KeyFromName("q"), std::nullopt);
}

TEST_F(InputFixture, EventsApplyInTheNextFrameWithPhasesAndThePrimaryPointer) {
  input.InjectTouchNormalized(TouchPhase::Began, 3, {0.5f, 0.25f});
  EXPECT_EQ(input.touchCount(), 0) << "queued until the next frame";
  world.Step();
  ASSERT_EQ(input.touchCount(), 1);
  // (0.5, 0.25) of a 540 x 960 screen. GetTouch takes a position in the list of touches, so finger
  // 3 is found at index 0.
  EXPECT_EQ(input.GetTouch(0).position, Vec2(270, 240));
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(input.primaryDown());
  world.Step();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FALSE(input.primaryDown());
  input.InjectTouch(TouchPhase::Moved, 3, {280, 240});
  input.InjectTouch(TouchPhase::Moved, 3, {290, 250});
  world.Step();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // The two moves merge into one touch whose delta spans the whole frame, from (270, 240) to (290,
  // 250), not just the last step of (10, 10).
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(20, 10));
  EXPECT_EQ(input.primaryPosition(), Vec2(290, 250));
  Touch(TouchPhase::Ended, {290, 250}, 3);
  // An ended touch stays listed for the frame in which it ends, so its final phase can be read,
  // and is gone after the next step.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(input.primaryUp());
  EXPECT_FALSE(input.primaryHeld());
  world.Step();
  EXPECT_EQ(input.touchCount(), 0);

  // A tap within one frame is seen whole: down and up flags, and the button it landed on is pressed.
  input.InjectTouch(TouchPhase::Began, 0, buttonCentre);
  input.InjectTouch(TouchPhase::Ended, 0, buttonCentre);
  world.Step();
  EXPECT_TRUE(input.primaryDown());
  EXPECT_TRUE(input.primaryUp());
  EXPECT_EQ(presses, 1);

  // Losing focus cancels a held finger (no press) and lifts the keys.
  input.InjectTouch(TouchPhase::Began, 0, buttonCentre);
  input.InjectKey(Key::Space, true);
  world.Step();
  // Takes effect in the next step, like injected events. The finger is still over the button, so
  // it must end as Canceled rather than Ended, or the press count would rise to 2.
  input.ReleaseAll();
  world.Step();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FALSE(input.GetKey(Key::Space));
  EXPECT_EQ(presses, 1);
}

}  // namespace

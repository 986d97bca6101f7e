// The small looks: the camera's channel filter, the looping shine, the spinner and the rotation lock.
#include "presentation/effects.h"

#include <gtest/gtest.h>

#include "platform/particles.h"
#include "platform/ui.h"
#include "support/world_fixture.h"

namespace {

using platform::Vec3;
using Scripts::Effects::Effect;
using Scripts::Effects::LockRotation;
using Scripts::Effects::RotateJobs;
using Scripts::Effects::ShineEffectAnimator;

class EffectsTest : public test_support::WorldFixture {};

TEST_F(EffectsTest, TheCameraFilterKeepsItsChannelsWhileItRunsAndClearsWhenOff) {
  auto& filter = world().Get<platform::ScreenFilter>();
  auto& effect = world().CreateNode("Camera").AddComponent<Effect>();
  Step();
  EXPECT_EQ(filter.effect, "ChromaScreen");
  EXPECT_EQ(filter.keywords.size(), 3u);

  // Dropping a keyword filters that channel out from the next frame; an unchanged frame sets nothing.
  effect.keywords = {"ENABLE_RED_CHANNEL", "ENABLE_BLUE_CHANNEL"};
  Step();
  EXPECT_EQ(filter.keywords, effect.keywords);
  const int changes = filter.changes;
  Step(5);
  EXPECT_EQ(filter.changes, changes);

  // No frame runs before the check, so switching the component off has to clear the filter within
  // the call itself.
  effect.SetEnabled(false);
  EXPECT_FALSE(filter.active());
}

class ShineTest : public test_support::WorldFixture {
 protected:
  // The flag is set before the first Step, so the animator's first frame already sees it.
  ShineEffectAnimator& Make(bool manual) {
    platform::Node& n = world().CreateNode("Button");
    shine = &n.AddComponent<platform::ShineEffect>();
    auto& a = n.AddComponent<ShineEffectAnimator>();
    a.doItManually = manual;
    return a;
  }
  platform::ShineEffect* shine = nullptr;
};

TEST_F(ShineTest, SweepsAcrossInTwoSecondsAndStartsOverForever) {
  Make(false);
  Step(60);  // 1 s
  EXPECT_NEAR(shine->location(), 0.5f, 0.03f);
  // 119 frames in all, one short of the 120 that make a sweep, so the location is about 0.99.
  Step(59);
  EXPECT_GT(shine->location(), 0.95f);
  Step(2);  // past 2 s: a new sweep from the start
  EXPECT_LT(shine->location(), 0.05f);
  // 541 frames in all: four full sweeps take 480, and the remaining 61 of 120 give about 0.51.
  Step(60 * 7);  // still looping seconds later
  EXPECT_NEAR(shine->location(), 0.5f, 0.05f);
  EXPECT_TRUE(shine->enabled());
}

TEST_F(ShineTest, AManualShineWaitsForItsSwitchAndStopsWhenSwitchedOff) {
  ShineEffectAnimator& a = Make(true);
  // A shine running by itself would be at 0.75 after these 1.5 s.
  Step(90);
  EXPECT_EQ(shine->location(), 0.0f);
  EXPECT_FALSE(a.animating());

  a.SetAnimation(true);
  EXPECT_TRUE(shine->enabled());
  Step(30);
  EXPECT_NEAR(shine->location(), 0.25f, 0.03f);

  a.SetAnimation(false);
  EXPECT_FALSE(shine->enabled());
  // Switching off freezes the location where it is rather than resetting it, so the later
  // comparison is exact.
  const float stoppedAt = shine->location();
  Step(30);
  EXPECT_EQ(shine->location(), stoppedAt);
}

TEST_F(EffectsTest, TheSpinnerTurnsAboutItsOwnUpAxisAtItsSpeed) {
  platform::Node& n = world().CreateNode("Fan");
  n.SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));  // lying on its side: its own up is the world's forward
  auto& spin = n.AddComponent<RotateJobs>();
  spin.rotateSpeed = 90.0f;
  // Both axes are taken before the turn. Spinning about the node's own up leaves up alone and
  // brings forward to a right angle, a dot product of 0; a turn about the world's vertical would
  // move up as well. One frame turns 1.5 degrees, or about 0.026 in the dot product, so the
  // tolerance of 0.02 notices a single missing frame.
  const Vec3 up = n.up();
  const Vec3 forward = n.forward();
  Step(60);  // a quarter turn
  EXPECT_NEAR(glm::distance(n.up(), up), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(n.forward(), forward), 0.0f, 2e-2f);
}

TEST_F(EffectsTest, TheLockKeepsOnlyTheTurnAboutTheVerticalAxis) {
  platform::Node& ride = world().CreateNode("Ride");
  platform::Node& label = world().CreateNode("Label", &ride);
  auto& lock = world().CreateNode("Lock").AddComponent<LockRotation>();
  lock.targetToLock = &label;
  // x and z are forced to the values given here, 10 and 0, while the label's own y of 70 survives.
  lock.lockAxis = Vec3(10.0f, 0.0f, 0.0f);
  label.SetLocalEulerAngles(Vec3(35.0f, 70.0f, -20.0f));
  Step();
  const Vec3 e = label.localEulerAngles();
  EXPECT_NEAR(e.x, 10.0f, 1e-2f);
  EXPECT_NEAR(e.y, 70.0f, 1e-2f);
  // An angle near zero may be read back as almost 360; the remainder folds it to a small value on
  // either side of 0.
  EXPECT_NEAR(std::remainder(e.z, 360.0f), 0.0f, 1e-2f);
}

}  // namespace

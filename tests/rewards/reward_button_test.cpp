/*
 * Checks the reward button's label, ad icon and opening animation on a button assembled by hand.
 * Text changes are checked at once, while the scaling of the pivot needs frames to pass.
 */
#include "rewards/reward_button.h"

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "support/world_fixture.h"

using namespace platform;
using Scripts::Systems::Rewards::RewardButton;

namespace {

class RewardButtonTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Node& n = world().CreateNode("ProfitButton");
    button = &n.AddComponent<RewardButton>();
    button->buttonPivot = &world().CreateNode("Pivot", &n);
    button->adBtn = &world().CreateNode("AdIcon", &n);
    button->timerText = &world().CreateNode("Label", &n).AddComponent<Label>();
  }
  RewardButton* button = nullptr;
};

TEST_F(RewardButtonTest, DisplayTimeWritesMinutesAndSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Fractions are cut off, not rounded: 59.99 stays 00:59. Minutes do not roll over into hours, so
  // 3600 s gives 60:00.
  const Case cases[] = {{59.99f, "00:59"}, {0.0f, "00:00"}, {75.4f, "01:15"}, {3600.0f, "60:00"}};
  for (const Case& c : cases) {
    RewardButton::DisplayTime(c.seconds, *button->timerText);
    EXPECT_EQ(button->timerText->text, c.text) << c.seconds;
  }
}

TEST_F(RewardButtonTest, TheLabelCountsDownOnlyWithUseTimer) {
  button->SetShowingText("130%");
  button->UpdateTimerText(75.4f);
  EXPECT_EQ(button->timerText->text, "130%");
  button->useTimer = true;
  button->UpdateTimerText(75.4f);
  EXPECT_EQ(button->timerText->text, "01:15");
  // Hidden first, so the last check proves that NormalizeTheButton brings the icon back.
  button->SetAdButton(false);
  button->NormalizeTheButton("2x Speed");
  EXPECT_EQ(button->timerText->text, "2x Speed");
  EXPECT_TRUE(button->adBtn->activeSelf());
}

TEST_F(RewardButtonTest, ShowAndHideScaleOnlyAlongX) {
  // 0.7 is neither end of the animation, so any change to y or z would show.
  button->buttonPivot->SetLocalScale({0.0f, 0.7f, 0.7f});
  button->ShowPanel(true);
  Step(12);  // 0.2 s
  EXPECT_EQ(button->buttonPivot->localScale(), Vec3(1.0f, 0.7f, 0.7f));
  button->ShowPanel(true);
  // Both calls fall in the same frame; a show that kept running would pull x back towards 1.
  button->ShowPanel(false);  // the later call wins
  Step(12);
  EXPECT_EQ(button->buttonPivot->localScale(), Vec3(0.0f, 0.7f, 0.7f));
}

}  // namespace

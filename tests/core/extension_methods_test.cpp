#include "core/extension_methods.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using Scripts::Helpers::ExtensionMethods;

namespace {

TEST(CashText, ThousandsAndMillions) {
  struct {
    int amount;
    const char* text;
  } cases[] = {
      {0, "$0"},
      {999, "$999"},
      {1000, "$1k"},
      {1500, "$1.5k"},
      {1005, "$1k"},     // 1.005 is just below the half in single precision
      {1125, "$1.12k"},  // an exact half rounds to even
      {1375, "$1.38k"},
      {12345, "$12.35k"},
      {999999, "$1000k"},  // rounds up to 1000 but stays in thousands
      {1000000, "$1M"},
      {1234567, "$1.23M"},
      {1995000, "$2M"},
      {INT_MAX, "$2147.48M"},
      // Negative amounts all fall under "below 1000": the integer itself, minus after the dollar.
      {-5, "$-5"},
      {-1500, "$-1500"},
      {-2000000, "$-2000000"},
      {INT_MIN, "$-2147483648"},
  };
  for (auto& c : cases) EXPECT_EQ(ExtensionMethods::CashText(c.amount), c.text) << c.amount;
}

TEST(CountDownText, MinutesAndSeconds) {
  struct {
    float seconds;
    const char* text;
  } cases[] = {
      {0.0f, "00:00"},
      {0.99f, "00:00"},
      {59.99f, "00:59"},
      {60.0f, "01:00"},
      {75.4f, "01:15"},
      {307.9f, "05:07"},
      {3600.0f, "60:00"},
      {5999.9f, "99:59"},
      {7500.0f, "125:00"},
      // An expired timer may dip below zero; it shows as zero rather than "-01:-01".
      {-0.01f, "00:00"},
      {-5.0f, "00:00"},
      {-3600.0f, "00:00"},
      {std::numeric_limits<float>::quiet_NaN(), "00:00"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ExtensionMethods::CountDownText(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(ExtensionMethods::DisplayTimeText(c.seconds), c.text) << c.seconds;
  }
  // Huge values print whole minutes instead of overflowing into a negative count.
  EXPECT_NE(ExtensionMethods::CountDownText(std::numeric_limits<float>::infinity()).front(), '-');
}

}  // namespace

#include "platform/tween.h"
#include "platform/ui.h"

namespace {

using namespace platform;

struct PanelFixture {
  World world;
  Node& canvasNode = world.CreateNode("Canvas");
  Canvas& canvas = canvasNode.AddComponent<Canvas>();
  Node& panelNode = CreateUiNode(world, "Panel", canvasNode, {0, 0}, {540, 960});
  CanvasGroup& group = panelNode.AddComponent<CanvasGroup>();
  Node& buttonNode = CreateUiNode(world, "Button", panelNode, {0, 0}, {200, 100});
  Button& button = buttonNode.AddComponent<Button>();
  Vec2 buttonCentre() { return world.Get<Ui>().ScreenRectOf(buttonNode).center(); }
  void Step(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
};

TEST(PanelHelpers, ShowAndHideAtOnceOrSmoothly) {
  PanelFixture f;
  f.Step(1);
  ExtensionMethods::HideCanvas(f.group);
  EXPECT_EQ(f.group.alpha(), 0.0f);
  EXPECT_FALSE(f.world.Get<Ui>().IsPointerOverUI(f.buttonCentre()));

  ExtensionMethods::SmoothShowCanvas(f.group);
  EXPECT_TRUE(f.group.interactable);  // interactive at once, opacity follows
  f.Step(6);
  EXPECT_GT(f.group.alpha(), 0.0f);
  EXPECT_LT(f.group.alpha(), 1.0f);
  f.Step(15);
  EXPECT_FLOAT_EQ(f.group.alpha(), 1.0f);

  // Hiding smoothly stops catching touches before the panel has faded.
  ExtensionMethods::SmoothHideCanvas(f.group);
  EXPECT_FALSE(f.world.Get<Ui>().IsPointerOverUI(f.buttonCentre()));
  EXPECT_EQ(f.world.Get<Ui>().PressAt(f.buttonCentre()).result, PressResult::NotFound);
  f.Step(3);
  EXPECT_GT(f.group.alpha(), 0.0f);
  f.Step(20);
  EXPECT_EQ(f.group.alpha(), 0.0f);
}

TEST(PanelHelpers, ScaleUIWithEaseTouchesOnlyX) {
  PanelFixture f;
  f.buttonNode.SetLocalScale(Vec3(0.0f));
  ExtensionMethods::ScaleUIWithEase(f.buttonNode, true, 0.15f, Ease::InOutBack);
  f.Step(12);
  EXPECT_FLOAT_EQ(f.buttonNode.localScale().x, 1.0f);
  EXPECT_EQ(f.buttonNode.localScale().y, 0.0f);
  EXPECT_EQ(f.buttonNode.localScale().z, 0.0f);
  // ScaleUI kills what runs on the widget first, then scales all axes.
  ExtensionMethods::ScaleUIWithEase(f.buttonNode, false, 1.0f, Ease::Linear);
  ExtensionMethods::ScaleUI(f.buttonNode, true, 0.1f);
  f.Step(10);
  EXPECT_EQ(f.buttonNode.localScale(), Vec3(1.0f));
}

TEST(PanelHelpers, LabelsGetTheTexts) {
  World world;
  auto& label = world.CreateNode("l").AddComponent<Label>();
  ExtensionMethods::SetFloatingPoint(1500, label);
  EXPECT_EQ(label.text, "$1.5k");
  ExtensionMethods::CountDownTimer(307.9f, label);
  EXPECT_EQ(label.text, "05:07");
}

}  // namespace

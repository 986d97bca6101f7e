#include "platform/ui_tween.h"

#include <gtest/gtest.h>

using namespace platform;

// The interface properties reach their end values through the tween service and die with their widget.
TEST(UiTween, PropertiesReachTheirEndsAndDieWithTheWidget) {
  World world;
  Node& n = world.CreateNode("panel");
  auto& group = n.AddComponent<CanvasGroup>();
  auto& img = n.AddComponent<Image>();
  auto& rt =
      n.GetComponent<RectTransform>() ? *n.GetComponent<RectTransform>() : n.AddComponent<RectTransform>();
  group.SetAlpha(0.0f);
  FadeTo(group, 1.0f, 0.25f);
  FillTo(img, 0.5f, 0.25f);
  AnchorPosTo(rt, {10, 20}, 0.25f);
  ColorTo(img, Color(1, 0, 0, 1), 0.25f);
  for (int i = 0; i < 20; ++i) world.Step();
  EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0.5f);
  EXPECT_EQ(rt.anchoredPosition(), Vec2(10, 20));
  EXPECT_EQ(img.color(), Color(1, 0, 0, 1));

  FadeTo(group, 0.0f, 1.0f);
  world.Step();
  EXPECT_TRUE(Tweens::IsTweening(group));
  world.Destroy(n);
  for (int i = 0; i < 3; ++i) world.Step();  // no use of the freed widget (the sanitizer run checks)
}

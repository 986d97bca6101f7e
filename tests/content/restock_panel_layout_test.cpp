// The restock panel of the real park on a narrow phone's screen (540 x 960): every button and text of every
// view of it (the choice, the game, after the game) lies inside the panel's box, and the box on the screen,
// so nothing is cut off or hangs over the edge.
#include <gtest/gtest.h>

#include <string>

#include "content/park_builder.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "rides/mini_games.h"
#include "support/world_fixture.h"

namespace {

class RestockPanelLayout : public test_support::WorldFixture {};

bool Inside(const platform::Rect& inner, const platform::Rect& outer) {
  constexpr float kSlack = 0.5f;  // pixels of rounding
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

std::string Describe(const platform::Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

TEST_F(RestockPanelLayout, EveryWidgetOfEveryViewLiesInsideTheBoxAndTheBoxOnTheScreen) {
  {
    platform::World::Scope scope(world());
    platform::PlayerPrefs::SetInt("CurState", 1);
  }
  content::BuildPark(world(), content::ParkOptions{});
  world().Get<platform::Screen>().SetSize(540.0f, 960.0f);
  Step();
  auto* panel = world().FindObjectOfType<Scripts::Systems::ItemAdditionPanel>(true);
  ASSERT_NE(panel, nullptr);
  platform::Node* box = panel->panelObj;
  ASSERT_NE(box, nullptr);
  // Every view at once: whatever is inside for one of them is inside for all.
  box->SetActive(true);
  for (const char* name : {"ActionBar", "HintBar", "ProgressBar", "RestockMore", "RestockGiveUp"}) {
    platform::Node* n = box->FindChild(name);
    ASSERT_NE(n, nullptr) << name;
    n->SetActive(true);
  }
  Step();
  const platform::Rect screen{0.0f, 0.0f, 540.0f, 960.0f};
  const platform::Rect outer = box->GetComponent<platform::RectTransform>()->screenRect();
  ASSERT_GT(outer.width, 0.0f);
  EXPECT_TRUE(Inside(outer, screen)) << Describe(outer);
  int checked = 0;
  for (auto* rt : box->GetComponentsInChildren<platform::RectTransform>(true)) {
    if (&rt->node() == box) continue;
    // Only what draws or is pressed: a stretched holder is the size of what it holds.
    if (!rt->node().GetComponent<platform::Button>() && !rt->node().GetComponent<platform::Label>()) continue;
    ++checked;
    const platform::Rect r = rt->screenRect();
    EXPECT_TRUE(Inside(r, outer)) << rt->node().name() << " at " << Describe(r) << " in " << Describe(outer);
  }
  EXPECT_GE(checked, 8);
}

}  // namespace

// The full-screen rank-up panel holds the player still, so nothing the world offers beside him (a booth's
// restock, the balloon shop's helper) may cover its button: he could neither close it nor walk away.
#include <gtest/gtest.h>

#include "content/park_builder.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "progression/xp_upgrade_panel.h"
#include "rides/mini_games.h"
#include "support/world_fixture.h"

namespace {

class PanelOrder : public test_support::WorldFixture {};

TEST_F(PanelOrder, TheRankUpPanelsButtonIsPressableOverEveryOfferOfTheWorld) {
  // Each offer's panel as its component knows it.
  struct Case {
    const char* offer;
    platform::Node* (*panel)(platform::World&);
  };
  const Case cases[] = {
      {"the restock",
       [](platform::World& w) -> platform::Node* {
         auto* p = w.FindObjectOfType<Scripts::Systems::ItemAdditionPanel>(true);
         return p ? p->panelObj : nullptr;
       }},
      {"the balloon shop's helper",
       [](platform::World& w) -> platform::Node* {
         auto* p = w.FindObjectOfType<Scripts::Systems::HelperBalloon>(true);
         return p ? p->myPanel.get() : nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offer);
    NewWorld();
    {
      platform::World::Scope scope(world());
      platform::PlayerPrefs::SetInt("CurState", 1);
    }
    content::BuildPark(world(), content::ParkOptions{});
    world().Get<platform::Screen>().SetSize(540.0f, 960.0f);
    Step();
    platform::World::Scope scope(world());
    platform::Node* panel = c.panel(world());
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);  // opened as the player reaches its spot
    auto* rankUp = world().FindObjectOfType<Scripts::Managers::XpUpgradePanel>(true);
    ASSERT_NE(rankUp, nullptr);
    rankUp->ShowUpgradePanel(2, Scripts::XpUpgradeType::PlayerSpeed);
    Step(150);  // the banner arrives, then the button shows
    const platform::PressOutcome out = platform::Ui::Get().PressByName("XpNext");
    EXPECT_EQ(out.result, platform::PressResult::Pressed)
        << platform::ToString(out.result) << (out.blocker ? " by " + out.blocker->name() : "");
  }
}

}  // namespace

// The real park as built in-process: what the player sees at start, the built-in video panel, and a clean
// teardown (every listener gone, checked by the fixture).
#include <gtest/gtest.h>

#include "content/park_builder.h"
#include "content/park_content.h"
#include "core/extension_methods.h"
#include "park/cash_generation_system.h"
#include "park/cash_manager.h"
#include "park/player_movement.h"
#include "park/unlock_profile.h"
#include "park/upgrade_profile.h"
#include "platform/ads.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "support/world_fixture.h"

namespace {

class ParkBuild : public test_support::WorldFixture {
 protected:
  // In the park (the stored mode 1), where a finished route leaves the player; a fresh installation would
  // start on the bus.
  void Build(content::AdsProvider ads = content::AdsProvider::Local) {
    {
      platform::World::Scope scope(world());
      platform::PlayerPrefs::SetInt("CurState", 1);
    }
    content::ParkOptions options;
    options.ads = ads;
    content::BuildPark(world(), options);
    park = &world().Get<content::ParkContent>();
    Step();
  }

  template <class T>
  T& On(const char* nodeName) {
    platform::Node* n = world().Find(nodeName);
    EXPECT_NE(n, nullptr) << nodeName;
    return *n->GetComponentInChildren<T>(true);
  }

  bool Shown(const char* groupNode) {
    auto* g = world().Find(groupNode)->GetComponent<platform::CanvasGroup>();
    return g->alpha() > 0.0f && g->blocksRaycasts;
  }

  content::ParkContent* park = nullptr;
};

TEST_F(ParkBuild, AFreshParkShowsTheStartingCashThePricesAndNoPanel) {
  Build();
  EXPECT_EQ(On<platform::Label>("CashText").text, "$50");
  EXPECT_EQ(park->spots.front()->node().FindDescendant("Price")->GetComponent<platform::Label>()->text,
            "$200");
  ASSERT_EQ(park->spots.size(), park->def.spots.size());
  for (auto& spot : park->spots) {
    platform::Node& n = spot->node();
    EXPECT_TRUE(n.activeInHierarchy()) << n.name();
    auto* price = n.FindDescendant("Price")->GetComponent<platform::Label>();
    EXPECT_EQ(price->text, Scripts::Helpers::ExtensionMethods::CashText(spot->itemPrice())) << n.name();
    EXPECT_FLOAT_EQ(n.FindDescendant("Fill")->GetComponent<platform::Image>()->fillAmount(), 0.0f);
    // The item waits, hidden, for its price.
    EXPECT_FALSE(spot->IsPurchased());
  }
  EXPECT_FALSE(Shown("HiringPanel"));
  EXPECT_FALSE(Shown("VideoPanel"));
  EXPECT_EQ(world().Find("NoVideoPopup")->localScale(), platform::Vec3(0.0f));
  EXPECT_EQ(park->player->joystick, park->joystick.get());
  EXPECT_TRUE(park->player->node().CompareTag("Player"));
  EXPECT_TRUE(world().HasTemplate("CashNote"));
  EXPECT_TRUE(world().HasTemplate("CashAttractor"));
  // The tutorial pile waits for the first route's fare.
  EXPECT_EQ(park->piles.front()->curCashAmount, 0);
}

TEST_F(ParkBuild, TheBuiltInVideoCountsDownClosesWithoutRewardAndRewardsAtItsEnd) {
  Build(content::AdsProvider::Local);
  auto* helper = park->helpers.front().get();
  platform::Node& player = park->player->node();
  auto enterHelperSpot = [&] {
    player.SetPosition(platform::Vec3(0.0f, 0.0f, -22.0f));
    Step(2);
    player.SetPosition(helper->node().position());
    Step(2);
    ASSERT_TRUE(Shown("HiringPanel"));
    ASSERT_EQ(platform::Ui::Get().PressByName("AdBtn").result, platform::PressResult::Pressed);
    Step(2);
  };

  enterHelperSpot();
  EXPECT_TRUE(Shown("VideoPanel"));
  EXPECT_EQ(On<platform::Label>("Countdown").text, "3");
  Step(60);
  EXPECT_EQ(On<platform::Label>("Countdown").text, "2");
  // Closing early earns nothing.
  ASSERT_EQ(platform::Ui::Get().PressByName("VideoClose").result, platform::PressResult::Pressed);
  Step(2);
  EXPECT_FALSE(Shown("VideoPanel"));
  EXPECT_EQ(helper->curAdsWatched(), 0);

  enterHelperSpot();
  Step(3 * 60 + 5);  // watched to the end
  EXPECT_FALSE(Shown("VideoPanel"));
  EXPECT_EQ(helper->curAdsWatched(), 1);
  EXPECT_FALSE(helper->IsPurchased());
}

TEST_F(ParkBuild, WithoutAVideoThePopUpShowsAndGoesAway) {
  Build(content::AdsProvider::Local);
  park->localVideos->availability = platform::AdAvailability::Never();
  platform::Node& player = park->player->node();
  player.SetPosition(park->helpers.front()->node().position());
  Step(2);
  ASSERT_EQ(platform::Ui::Get().PressByName("AdBtn").result, platform::PressResult::Pressed);
  Step(20);
  platform::Node& popup = *world().Find("NoVideoPopup");
  EXPECT_GT(popup.localScale().x, 0.5f);
  Step(3 * 60);
  EXPECT_EQ(popup.localScale().x, 0.0f);
  EXPECT_FALSE(Shown("VideoPanel"));
}

}  // namespace

namespace {

TEST_F(ParkBuild, TheGateOpensForThePlayerAndClosesBehindHim) {
  Build();
  platform::Node& pivot = *world().Find("ParkGate")->FindChild("Pivot");
  const platform::Vec3 closed = pivot.localScale();
  const platform::Vec3 open = park->def.doors.front().openingScale;
  platform::Node& player = park->player->node();
  player.SetPosition(platform::Vec3(0.0f, 0.0f, -26.5f));
  Step(30);
  EXPECT_EQ(pivot.localScale(), open);
  player.SetPosition(platform::Vec3(0.0f, 0.0f, -20.0f));
  Step(30);
  EXPECT_EQ(pivot.localScale(), closed);
}

}  // namespace

namespace {

TEST_F(ParkBuild, TheWallsKeepThePlayerOnTheGround) {
  Build();
  platform::Node& player = park->player->node();
  const platform::Vec2 half = park->def.ground.size * 0.5f;
  struct Push {
    float x, y;
  };
  for (Push push : {Push{-1.0f, 0.0f}, Push{1.0f, 0.0f}, Push{0.0f, 1.0f}}) {
    player.SetPosition(platform::Vec3(0.0f, 0.0f, -20.0f));
    park->joystick->SetDirect(push.x, push.y);
    Step(60 * 15);  // far longer than it takes to cross the park
    platform::Vec3 at = player.position();
    EXPECT_GT(at.x, -half.x) << push.x << "," << push.y;
    EXPECT_LT(at.x, half.x) << push.x << "," << push.y;
    EXPECT_LT(at.z, half.y) << push.x << "," << push.y;
    EXPECT_GT(std::abs(at.x) + std::abs(at.z + 20.0f), 5.0f) << "did not walk";
  }
  park->joystick->ClearDirect();
}

}  // namespace

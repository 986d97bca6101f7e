// The two offers in the world: the investment spot with its panel, and the VIP car's panel.
#include <gtest/gtest.h>

#include <vector>

#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "core/reward_data.h"
#include "core/reward_links.h"
#include "platform/mesh.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "rewards/ground_reward.h"
#include "rewards/vip_panel.h"
#include "support/world_fixture.h"

using namespace platform;
using Scripts::GameState;
using Scripts::RewardedType;
using Scripts::Managers::EventsManager;
using Scripts::Managers::IAdsCaller;
using Scripts::Profiles::Panel::VipPanel;
using Scripts::Systems::Rewards::OnGroundReward;
using Scripts::Systems::Rewards::RewardedRequest;
using Scripts::Systems::Rewards::RewardPanel;
using Request = RewardedRequest::RewardedType;

namespace {

// A video is available at every request, so a panel's button leads straight to a show that can be
// counted.
struct FakeAds : IAdsCaller {
  int shows = 0;
  bool IsRewardedAvailable() override { return true; }
  void ShowRewardedAd() override { ++shows; }
  void ShowNoVideoPopup() override {}
};

// Adds up the cash paid for declined offers.
struct DeclineListener : Component {
  // Each payment is kept apart, so a test sees both the amount and how often it was paid.
  std::vector<int> paid;
  void OnEnable() override { EventsManager::OnCloseRewardPanel.Add(this, &DeclineListener::Heard); }
  void OnDisable() override { EventsManager::OnCloseRewardPanel.Remove(this, &DeclineListener::Heard); }
  void Heard(int cash) { paid.push_back(cash); }
};

// Both panels are made in SetUp and the spots by each test, so several spots can share the one
// investment panel.
class WorldOffersTest : public test_support::WorldFixture {
 protected:
  static constexpr float kDelay = 3.0f;

  void SetUp() override {
    WorldFixture::SetUp();
    IAdsCaller::Instance = &ads;
    // The first level at which the spot appears; the test of the level limit stores its own.
    PlayerPrefs::SetInt(Scripts::PrefKeys::CurLevelCount, 3);
    declines = &world().CreateNode("Listener").AddComponent<DeclineListener>();
    Node& canvas = world().CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    Node& panelNode = CreateUiNode(world(), "InvestmentPanel", canvas, Vec2(0.0f), Vec2(100.0f));
    panel = &panelNode.AddComponent<RewardPanel>();
    panel->canvasGroup = &panelNode.AddComponent<CanvasGroup>();
    panel->priceText = &panelNode.AddComponent<Label>();
    Node& vipNode = CreateUiNode(world(), "VipPanel", canvas, Vec2(0.0f), Vec2(100.0f));
    vip = &vipNode.AddComponent<VipPanel>();
    vip->panel = &vipNode.AddComponent<CanvasGroup>();
    Node& p = world().CreateNode("Player");
    p.SetTag("Player");
    p.SetPosition(Vec3(50.0f, 0.0f, 50.0f));  // the tests say when he walks on, not the physics
    player = &p.AddComponent<CharacterController>();
  }

  // Makes one complete spot, inactive until it is wired. It starts out hidden, so a test has to
  // call Reappear or switch the game's mode to see it.
  OnGroundReward& Spot(const char* name) {
    Node& n = world().CreateNode(name);
    n.SetActive(false);
    Node& ring = world().CreateNode("Ring", &n);
    auto& spot = n.AddComponent<OnGroundReward>();
    spot.data = &table;
    spot.targetTransform = &ring;
    spot.targetSprite = &ring.AddComponent<MeshRenderer>(Shape::Cylinder, Color(1.0f));
    spot.gfx = &world().CreateNode("Case", &n);
    spot.myCol = &n.AddComponent<BoxCollider>(Vec3(2.0f));
    spot.reappearingDelay = kDelay;
    n.SetActive(true);
    return spot;
  }

  FakeAds ads;
  DeclineListener* declines = nullptr;
  RewardPanel* panel = nullptr;
  VipPanel* vip = nullptr;
  CharacterController* player = nullptr;
  // At level 3 the second entry applies, as there is none for 3 itself: the panel then shows $300.
  Scripts::Scriptables::Data::RewardData table{{{1, 150}, {2, 300}}};
};

TEST_F(WorldOffersTest, TheSpotAppearsOnAModeSwitchFromLevelThree) {
  struct Case {
    int level;
    bool shown;
  } cases[] = {{2, false}, {3, true}};
  for (const Case& c : cases) {
    PlayerPrefs::SetInt(Scripts::PrefKeys::CurLevelCount, c.level);
    OnGroundReward& spot = Spot("Spot");
    Step();
    EXPECT_FALSE(spot.shown()) << "hidden when created";
    // The event is what makes the spot look at the level; having been created at level 3 is not
    // enough.
    EventsManager::ChangeGameStateEvent(GameState::DrivingState);
    EXPECT_EQ(spot.shown(), c.shown) << "level " << c.level;
    EXPECT_EQ(spot.gfx->activeSelf(), c.shown) << "level " << c.level;
    // Removed, with a frame to let it go, so that the first case's spot does not live on into the
    // second.
    world().Destroy(spot.node());
    Step();
  }
}

TEST_F(WorldOffersTest, StandingOnTheSpotOffersTheLevelsInvestmentAndWalkingOffOnlyClosesIt) {
  OnGroundReward& spot = Spot("Spot");
  Step();
  // Shows the spot directly, without a change of mode.
  spot.Reappear();
  // Called by hand: the player's node stays 50 units away, so the physics does not interfere.
  spot.OnTriggerEnter(*player);
  EXPECT_FALSE(panel->open()) << "the panel opens a frame later";
  Step();
  EXPECT_TRUE(spot.hasTriggered());
  Step();
  ASSERT_TRUE(panel->open());
  EXPECT_EQ(panel->priceText->text, "$300");
  EXPECT_TRUE(spot.hasTriggered());

  spot.OnTriggerExit(*player);
  EXPECT_FALSE(panel->open());
  EXPECT_TRUE(spot.shown()) << "walking off leaves the spot";
  EXPECT_TRUE(declines->paid.empty());

  // Works a second time because walking off neither hid the spot nor started its delay.
  spot.OnTriggerEnter(*player);
  Step();
  // Accepting sets the request, asks for the video and closes the panel, all within the call.
  panel->RewardInvestment();
  EXPECT_EQ(RewardedRequest::rewardedType.get(), Request::RewardInvestment);
  EXPECT_EQ(ads.shows, 1);
  EXPECT_FALSE(panel->open());
}

TEST_F(WorldOffersTest, DecliningPaysAHundredOnceAndTheSpotComesBackAfterItsDelay) {
  OnGroundReward& spot = Spot("Spot");
  Step();
  spot.Reappear();
  spot.OnTriggerEnter(*player);
  Step();
  // True means that the player declined, which pays the 100 and hides the spot; walking off, in
  // the test above, closes the panel without either.
  panel->CloseThePanel(true);
  panel->CloseThePanel(true);
  EXPECT_EQ(declines->paid, std::vector<int>{100}) << "a second press of a closed panel pays nothing";
  EXPECT_FALSE(spot.shown());
  EXPECT_FALSE(spot.gfx->activeSelf());
  // Stepping off the hidden spot must neither bring it back early nor stop its delay.
  spot.OnTriggerExit(*player);
  // 2.5 of the 3 seconds, 150 frames. The 60 after it make 210, past the 180 of the delay.
  Step(static_cast<int>((kDelay - 0.5f) * 60.0f));
  EXPECT_FALSE(spot.shown());
  Step(60);
  EXPECT_TRUE(spot.shown());
}

TEST_F(WorldOffersTest, EverySpotHidesOnOneInvestmentReward) {
  OnGroundReward& a = Spot("SpotA");
  OnGroundReward& b = Spot("SpotB");
  Step();
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  ASSERT_TRUE(a.shown() && b.shown());
  // A different reward first, to show that the spots tell the investment apart from others.
  EventsManager::RewardEvent(RewardedType::Profit);
  EXPECT_TRUE(a.shown() && b.shown()) << "only the investment hides them";
  EventsManager::RewardEvent(RewardedType::Investment);
  EXPECT_FALSE(a.shown());
  EXPECT_FALSE(b.shown());
  // Both spots have their timer started, not just the one that heard the event first.
  EXPECT_TRUE(a.startTimer() && b.startTimer());
}

TEST_F(WorldOffersTest, TheVipPanelAsksForTheVipAndADeclinePaysOnce) {
  Step();
  // The frame before this lets the panel start; it is then found through the interface's instance.
  ASSERT_EQ(Scripts::Profiles::Panel::IVipPanel::Instance.get(), vip);
  vip->PopulateTheVipPanel();
  EXPECT_TRUE(vip->open());
  vip->CloseThePanel(false);
  EXPECT_TRUE(declines->paid.empty()) << "walking away from the car is no decline";

  vip->PopulateTheVipPanel();
  vip->CloseThePanel(true);
  // The panel is closed already, so one decline pays once however often the button is pressed.
  vip->CloseThePanel(true);
  EXPECT_EQ(declines->paid, std::vector<int>{100});

  // Any request but Vip will do: it shows that the button writes the request and does not merely
  // find it there.
  RewardedRequest::rewardedType = Request::RewardProfit;
  vip->PopulateTheVipPanel();
  vip->ClickedWatchAd();
  EXPECT_FALSE(vip->open());
  EXPECT_EQ(RewardedRequest::rewardedType.get(), Request::Vip);
  EXPECT_EQ(ads.shows, 1);
}

}  // namespace

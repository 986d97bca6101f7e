/*
 * Checks the spot that lends the player a vehicle for a while, together with the panel that offers
 * it. Build makes the panel and the spot from bare nodes, runs a frame and announces the park. The
 * tests then raise events or call the spot's trigger callbacks themselves, and step time at 60
 * frames a second to pass its delays. Messages heard, stored flags and the spot's collider show
 * the outcome.
 */
#include "rewards/ride_reward.h"

#include <gtest/gtest.h>

#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "core/reward_links.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "rides/swing_system_base.h"
#include "support/world_fixture.h"

using namespace platform;
using Scripts::GameState;
using Scripts::PlayerState;
using Scripts::RewardedType;
using Scripts::Managers::EventsManager;
using Scripts::Managers::IAdsCaller;
using Scripts::Systems::Rewards::PlayerRideData;
using Scripts::Systems::Rewards::RewardedRequest;
using Scripts::Systems::Rewards::RewardRidePanel;
using Scripts::Systems::Rewards::RideReward;
using Request = RewardedRequest::RewardedType;

namespace {

// A video is available at every request, so these tests need no more than the number of shows.
struct FakeAds : IAdsCaller {
  int shows = 0;
  bool IsRewardedAvailable() override { return true; }
  void ShowRewardedAd() override { ++shows; }
  void ShowNoVideoPopup() override {}
};

struct FootListener : Component {
  int heard = 0;
  void OnEnable() override { EventsManager::OnBackToFoot.Add(this, &FootListener::Heard); }
  void OnDisable() override { EventsManager::OnBackToFoot.Remove(this, &FootListener::Heard); }
  void Heard() { ++heard; }
};

// The spot with two vehicles (1 s each), a 2 s fill and a 10 s ride, its panel, and a player volume far
// away (the tests say when he steps on).
class RideRewardTest : public test_support::WorldFixture {
 protected:
  // The level is stored before the spot is made, so a test picks it through the argument.
  void Build(int level) {
    IAdsCaller::Instance = &ads;
    PlayerPrefs::SetInt(Scripts::PrefKeys::CurLevelCount, level);
    foot = &world().CreateNode("Listener").AddComponent<FootListener>();
    Node& canvas = world().CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    Node& p = CreateUiNode(world(), "Panel", canvas, Vec2(0.0f), Vec2(100.0f));
    panel = &p.AddComponent<RewardRidePanel>();
    panel->panelCanvas = &p.AddComponent<CanvasGroup>();
    panel->rideImage = &p.AddComponent<Label>();
    Node& n = world().CreateNode("Spot");
    // Inactive until its fields are set, so that its start sees the panel, the vehicles and the
    // times.
    n.SetActive(false);
    spot = &n.AddComponent<RideReward>();
    spot->targetTransform = &world().CreateNode("Ring", &n);
    spot->itemsParent = &world().CreateNode("Items", &n);
    // The order matters: shownIndex counts into this list, with the chopper at 0 and the
    // hoverboard at 1.
    for (PlayerState s : {PlayerState::RidingChopper, PlayerState::RidingHoverboard})
      spot->ridesData.push_back({s, "ride", &world().CreateNode("Model", spot->itemsParent)});
    spot->itemChangingTime = 1.0f;
    spot->triggerDuration = 2.0f;
    spot->timeForRideToRemainActive = 10.0f;
    spot->levelToShowAfter = 4;
    spot->rewardRidePanel = panel;
    spot->myCollider = &n.AddComponent<BoxCollider>(Vec3(2.0f));
    spot->defaultPosForRewarded = Vec3(5.0f, 0.0f, 5.0f);
    // Gives the same place for any attraction and counts how often it is asked. The lambda reads
    // rewardPos through `this` when called, which is why the node may be made further down.
    spot->rewardPositionOf = [this](Scripts::Systems::SwingSystemBase&) {
      ++moves;
      return rewardPos;
    };
    n.SetActive(true);
    Node& pl = world().CreateNode("Player");
    pl.SetTag("Player");
    pl.SetPosition(Vec3(50.0f, 0.0f, 50.0f));
    player = &pl.AddComponent<CharacterController>();
    rewardPos = &world().CreateNode("RewardPos");
    rewardPos->SetPosition(Vec3(-3.0f, 0.0f, 2.0f));
    Step();
    EventsManager::ChangeGameStateEvent(GameState::ParkState);
  }

  FakeAds ads;
  FootListener* foot = nullptr;
  RewardRidePanel* panel = nullptr;
  RideReward* spot = nullptr;
  CharacterController* player = nullptr;
  Node* rewardPos = nullptr;
  int moves = 0;
};

// The spot shows from level 4 on, that level included: 3 keeps it hidden here, and the next test
// finds it at 4.
TEST_F(RideRewardTest, BelowItsLevelTheSpotNeverShowsButStillMovesOncePerAttraction) {
  Build(3);
  EXPECT_FALSE(spot->canShow());
  EXPECT_FALSE(spot->myCollider->enabled());
  Node& rideNode = world().CreateNode("Ride");
  auto& ride = rideNode.AddComponent<Scripts::Systems::SwingSimple>();
  EventsManager::PlayerServedAtEvent(ride);
  EventsManager::PlayerServedAtEvent(ride);
  Step(60);
  EXPECT_EQ(moves, 1) << "serving twice at the same attraction moves it once";
  // -3 is the x of RewardPos; the spot's default place has 5.
  EXPECT_FLOAT_EQ(spot->node().position().x, -3.0f);
  EXPECT_FALSE(spot->myCollider->enabled()) << "moved, still hidden";
}

TEST_F(RideRewardTest, StandingOnTheSpotOffersTheVehicleShownThenAndTheRotationWaits) {
  Build(4);
  ASSERT_TRUE(spot->canShow());
  Step(70);  // past the first model's turn
  spot->OnTriggerEnter(*player);
  // 50 frames are less than the second he has to stand there. The 200 after he steps off would
  // bring out a panel that opens late.
  Step(50);
  spot->OnTriggerExit(*player);
  Step(200);
  EXPECT_FALSE(panel->open()) << "stepping off within a second opens nothing";

  const int before = spot->shownIndex();
  spot->OnTriggerEnter(*player);
  // One second of standing and two of filling make 180 frames, with 5 to spare. A rotation of one
  // vehicle a second would have moved on about three times by then.
  Step(static_cast<int>((1.0f + 2.0f) * 60.0f) + 5);
  ASSERT_TRUE(panel->open());
  EXPECT_EQ(spot->shownIndex(), before) << "the rotation paused while he stood there";
  EXPECT_EQ(panel->curStateToGive, spot->ridesData[static_cast<size_t>(before)].stateToGive);
  panel->ClickedWatchAd();
  EXPECT_EQ(ads.shows, 1);
  // The request's number is the player state's plus 14, so the vehicles must keep the same order
  // in both enums. They are compared as ints because the types differ.
  EXPECT_EQ(static_cast<int>(RewardedRequest::rewardedType.get()),
            static_cast<int>(panel->curStateToGive) + 14);
}

TEST_F(RideRewardTest, AGrantedRideRunsItsTimeThenPutsThePlayerBackOnFootOnce) {
  Build(4);
  // The grant comes as an event, with no video and nobody on the spot.
  EventsManager::RewardEvent(RewardedType::Chopper);
  EXPECT_TRUE(spot->isUsing());
  EXPECT_EQ(PlayerPrefs::GetInt(Scripts::PrefKeys::IsShowingRide), 1);
  EXPECT_FALSE(spot->myCollider->enabled()) << "the spot hides while riding";
  Step(9 * 60);
  EXPECT_EQ(foot->heard, 0);
  // 540 frames and these 70 make 610, just past the 600 of a 10 s ride.
  Step(70);
  EXPECT_EQ(foot->heard, 1);
  EXPECT_FALSE(spot->isUsing());
  EXPECT_EQ(PlayerPrefs::GetInt(Scripts::PrefKeys::IsShowingRide), 0);
  EXPECT_TRUE(spot->myCollider->enabled());
  // Two more seconds, in which a ride that ended twice would be heard again.
  Step(120);
  EXPECT_EQ(foot->heard, 1);
}

}  // namespace

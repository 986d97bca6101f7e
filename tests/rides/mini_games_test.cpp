// The shop mini-games on small fixtures: a swipe's movement read by Swerve, how far a balloon grows per
// pixel of upward swipe, a backward swipe on a gift box, and the restock panel's buttons and give-up delay.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "core/events_manager.h"
#include "core/utility.h"
#include "platform/input.h"
#include "platform/pool.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "rides/mini_games.h"
#include "support/world_fixture.h"

namespace {

using platform::Node;
using platform::Vec2;
using platform::Vec3;
using Scripts::ActionType;
using Scripts::ItemType;
using Scripts::Managers::EventsManager;
using namespace Scripts::Systems;

// Takes the items a game makes, as a shop would.
struct Made : platform::Component {
  // In the order made. The nodes themselves are not kept, so the tests stay clear of what becomes
  // of them.
  std::vector<ItemType> items;
  int completed = 0;
  void Take(ItemType t, Node&) { items.push_back(t); }
  void Done() { ++completed; }
  void OnEnable() override {
    EventsManager::OnMadeItem.Add(this, &Made::Take);
    EventsManager::OnTaskComplete.Add(this, &Made::Done);
  }
  void OnDisable() override {
    EventsManager::OnMadeItem.Remove(this, &Made::Take);
    EventsManager::OnTaskComplete.Remove(this, &Made::Done);
  }
};

// Tells by its counters which offer a button acted on: the panel test gives the panel two of these
// and presses its buttons.
struct CountingAction : Scripts::Interfaces::IAction {
  int played = 0, videos = 0;
  int ItemsAfterManualAction() const override { return 6; }
  void TakeManualAction() override { ++played; }
  void ActionAfterWatchingAd() override { ++videos; }
};

class MiniGames : public test_support::WorldFixture {
 protected:
  Scripts::Scriptables::Utility utility;
  Made* made = nullptr;

  void SetUp() override {
    WorldFixture::SetUp();
    // The name is captured by value because the template is called long after the loop has moved
    // on.
    for (const char* name : {"BalloonItem", "GiftItem", "GiftBox"})
      world().RegisterTemplate(
          name, [name](platform::World& w, Node& parent) -> Node& { return w.CreateNode(name, &parent); });
    made = &world().CreateNode("Shop").AddComponent<Made>();
  }

  // The finger down at `from`, moved by `step` pixels a frame for `frames` frames, then lifted.
  void Drag(Vec2 from, Vec2 step, int frames) {
    auto& input = platform::Input::Get();
    // The touch gets a frame of its own, so that the first move is measured from `from`.
    input.InjectTouch(platform::TouchPhase::Began, 0, from);
    Step();
    // Each position is worked out from the start, so the whole swipe is exactly `step` times
    // `frames`: 9 frames of 10 pixels make 90.
    for (int i = 1; i <= frames; ++i) {
      input.InjectTouch(platform::TouchPhase::Moved, 0, from + step * static_cast<float>(i));
      Step();
    }
    // Lifted where the last move ended, so the lift adds no movement.
    input.InjectTouch(platform::TouchPhase::Ended, 0, from + step * static_cast<float>(frames));
    Step();
  }
};

TEST_F(MiniGames, SwerveReadsTheFingersMoveAlongItsAxisAndZeroAtRest) {
  auto& swerve = world().CreateNode("Swerve").AddComponent<Swerve>();
  Step();
  auto& input = platform::Input::Get();
  input.InjectTouch(platform::TouchPhase::Began, 0, {100.0f, 100.0f});
  Step();
  EXPECT_TRUE(swerve.onScreenHold);
  // A move of 30 across and 12 up: which of the two comes out depends on the axis set.
  input.InjectTouch(platform::TouchPhase::Moved, 0, {130.0f, 112.0f});
  Step();
  EXPECT_FLOAT_EQ(swerve.moveFactor, 12.0f);  // vertical: y only
  Step();                                     // the finger rests
  EXPECT_FLOAT_EQ(swerve.moveFactor, 0.0f);
  // Held and moving are separate: a resting finger still counts as down.
  EXPECT_TRUE(input.swipe(1.0f / 60.0f).held);
  input.InjectTouch(platform::TouchPhase::Ended, 0, {130.0f, 112.0f});
  Step();
  EXPECT_FALSE(swerve.onScreenHold);
}

TEST_F(MiniGames, ABalloonIsMadeOnceItsUpwardSwipesAddUpAndADownwardOneNeverInflates) {
  Node& game = world().CreateNode("BalloonGame");
  auto& swerve = game.AddComponent<Swerve>();
  auto& balloons = game.AddComponent<BalloonController>();
  balloons.swerve = &swerve;
  balloons.fillMultiplier = 0.5f;
  balloons.unfilledAmount = 0.2f;
  balloons.balloonSpawningPoint = &world().CreateNode("Spawn");
  balloons.utility = &utility;
  // The game needs this frame to start and listen before the action is announced.
  Step();
  EventsManager::StartNewActionEvent(ActionType::BalloonFilling);
  ASSERT_NE(balloons.curBalloon(), nullptr);
  // 300 pixels the wrong way leave the balloon at its starting size; it shrinks no further.
  Drag({200.0f, 800.0f}, {0.0f, -10.0f}, 30);  // downwards
  EXPECT_FLOAT_EQ(balloons.curBalloon()->localScale().x, 0.2f);
  // 0.8 of growth needs 0.8 / (0.5 / 60) = 96 pixels upwards: 90 leave it short, size kept after the lift.
  Drag({200.0f, 100.0f}, {0.0f, 10.0f}, 9);
  // 0.2 + 90 * 0.5 / 60 = 0.95, reached in one swipe and kept after it.
  EXPECT_NEAR(balloons.curBalloon()->localScale().x, 0.95f, 1e-3f);
  EXPECT_TRUE(made->items.empty());
  // Another 10 pixels bring the sum to 100, past the 96 needed, so growth carries over from swipe
  // to swipe.
  Drag({200.0f, 100.0f}, {0.0f, 10.0f}, 1);
  EXPECT_EQ(made->items, std::vector<ItemType>{ItemType::Balloon});
  EXPECT_EQ(made->completed, 0);
  // 100 pixels are enough for the whole second balloon, since the next one is ready right after
  // the first.
  Drag({200.0f, 100.0f}, {0.0f, 10.0f}, 10);
  EXPECT_EQ(made->items.size(), 2u);
  EXPECT_EQ(made->completed, 1);  // two balloons make a game
  EXPECT_EQ(balloons.curBalloon(), nullptr);
}

// The cut is seen on the box: its lid parts rise and tip back with the opening's progress, fall back with a
// backward swipe, and what is not the lid stays put.
TEST_F(MiniGames, AGiftBoxsLidLiftsWithTheCutsProgress) {
  // The parts are found by these names. The lid and its ribbon rest at 0.45, the height that
  // `risen` measures from.
  world().RegisterTemplate("LiddedBox", [](platform::World& w, Node& parent) -> Node& {
    Node& box = w.CreateNode("LiddedBox", &parent);
    w.CreateNode("Box", &box).SetLocalPosition(Vec3(0.0f, 0.2f, 0.0f));
    w.CreateNode("Lid", &box).SetLocalPosition(Vec3(0.0f, 0.45f, 0.0f));
    w.CreateNode("LidRibbon", &box).SetLocalPosition(Vec3(0.0f, 0.45f, 0.0f));
    return box;
  });
  Node& game = world().CreateNode("GiftGame");
  auto& swerve = game.AddComponent<Swerve>();
  // Gift boxes are cut sideways, so Swerve has to read x here.
  swerve.isHorizontal = true;
  auto& gifts = game.AddComponent<GiftController>();
  gifts.swerve = &swerve;
  gifts.requiredAmountOfLerp = 1.0f;
  gifts.giftBoxSpawnPoint = &world().CreateNode("Spawn");
  gifts.giftBoxTemplate = "LiddedBox";
  Step();
  EventsManager::StartNewActionEvent(ActionType::GiftOpening);
  Node* box = gifts.curGiftBox();
  ASSERT_NE(box, nullptr);
  Node* lid = box->FindChild("Lid");
  Node* lidRibbon = box->FindChild("LidRibbon");
  Node* base = box->FindChild("Box");
  auto risen = [&](Node* n) { return n->localPosition().y - 0.45f; };
  EXPECT_FLOAT_EQ(risen(lid), 0.0f) << "closed before the cut";

  Drag({100.0f, 500.0f}, {8.0f, 0.0f}, 20);
  // Strictly between closed and open, so the checks below see a lid on its way and not one at
  // either end.
  const float open = gifts.openProgress();
  ASSERT_GT(open, 0.0f);
  ASSERT_LT(open, 1.0f);
  // The lift is proportional to the progress: half open means half of lidLift.
  EXPECT_NEAR(risen(lid), gifts.lidLift * open, 1e-4f);
  EXPECT_NEAR(risen(lidRibbon), risen(lid), 1e-6f) << "the ribbon goes with the lid";
  // The tilt is only held between nothing and lidTilt; the test does not fix its exact course.
  EXPECT_LT(glm::angle(lid->localRotation()), glm::radians(gifts.lidTilt) + 1e-4f);
  EXPECT_GT(glm::angle(lid->localRotation()), 0.0f) << "tipped back";
  EXPECT_FLOAT_EQ(base->localPosition().y, 0.2f) << "the base stays";

  // 80 pixels back against 160 forward, so the box closes in part. Starting at 600 instead of
  // where the last swipe ended must not matter, as each touch is measured from its own start.
  Drag({600.0f, 500.0f}, {-8.0f, 0.0f}, 10);
  EXPECT_LT(gifts.openProgress(), open);
  EXPECT_NEAR(risen(lid), gifts.lidLift * gifts.openProgress(), 1e-4f) << "a backward swipe closes it";
}

TEST_F(MiniGames, AGiftBoxOpensWhileTheFingerMovesAcrossAndABackwardSwipeClosesIt) {
  Node& game = world().CreateNode("GiftGame");
  auto& swerve = game.AddComponent<Swerve>();
  swerve.isHorizontal = true;
  auto& gifts = game.AddComponent<GiftController>();
  gifts.swerve = &swerve;
  gifts.requiredAmountOfLerp = 1.0f;
  gifts.giftBoxSpawnPoint = &world().CreateNode("Spawn");
  gifts.utility = &utility;
  Step();
  EventsManager::StartNewActionEvent(ActionType::GiftOpening);
  Drag({100.0f, 500.0f}, {8.0f, 0.0f}, 20);
  const float forward = gifts.openProgress();
  EXPECT_GT(forward, 0.0f);
  Drag({600.0f, 500.0f}, {-8.0f, 0.0f}, 10);
  EXPECT_LT(gifts.openProgress(), forward);
  // Swipes on until the first gift is made and stops there, so that no second one is begun by
  // these swipes; 20 is a cap against an endless loop.
  for (int i = 0; i < 20 && made->items.empty(); ++i) Drag({100.0f, 500.0f}, {8.0f, 0.0f}, 20);
  EXPECT_EQ(made->items, std::vector<ItemType>{ItemType::Gift});
  // Back to the park in the middle of the second box: it goes, the gift made stays made.
  Step(70);
  // The next box has come by itself during the wait, so there is one for the return to the park to
  // remove.
  ASSERT_NE(gifts.curGiftBox(), nullptr);
  EventsManager::ReturnToNormalEvent();
  EXPECT_EQ(gifts.curGiftBox(), nullptr);
  // The count starts over, so a game broken off leaves no progress to the next.
  EXPECT_EQ(gifts.totalGiftsOpened, 0);
  EXPECT_EQ(made->items.size(), 1u);
}

TEST_F(MiniGames, TheRestockPanelKeepsOnlyTheLastOffersButtonsAndOffersGivingUpASecondAfterTheGame) {
  Node& canvas = world().CreateNode("Canvas");
  Node& owner = world().CreateNode("Panel");
  // Inactive until its buttons are set, so that the panel's start can use them.
  owner.SetActive(false);
  auto& panel = owner.AddComponent<ItemAdditionPanel>();
  panel.panelObj = &world().CreateNode("Box", &canvas);
  auto button = [&](const char* name) -> platform::Button& {
    return world().CreateNode(name, panel.panelObj).AddComponent<platform::Button>();
  };
  panel.playBtn = &button("Play");
  panel.adBtn = &button("Video");
  panel.adBtnInPlayMode = &button("More");
  panel.loseItBtn = &button("GiveUp");
  panel.loseItBtnNode = &panel.loseItBtn->node();
  owner.SetActive(true);
  Step();
  CountingAction first, second;
  // Filled twice without being closed in between. The second offer must replace the first one's
  // handlers, or one press would play both.
  panel.PopulateThePanel(first, Scripts::SwingStyle::BalloonShop);
  panel.PopulateThePanel(second, Scripts::SwingStyle::BalloonShop);
  EXPECT_TRUE(panel.isOpen());
  panel.playBtn->Invoke();
  EXPECT_EQ(first.played, 0);
  EXPECT_EQ(second.played, 1);

  EventsManager::TaskCompleteEvent();
  EXPECT_TRUE(panel.adBtnInPlayMode->node().activeSelf());
  // Half a second, then 35 frames more: 65 in all, just past the second after which giving up is
  // offered.
  Step(30);
  EXPECT_FALSE(panel.loseItBtnNode->activeSelf());
  Step(35);
  EXPECT_TRUE(panel.loseItBtnNode->activeSelf());
  panel.adBtnInPlayMode->Invoke();  // the video for more: back to the park, then the video
  EXPECT_EQ(second.videos, 1);
  EXPECT_FALSE(panel.isOpen());

  // Closed within the second after the game: no give-up button.
  panel.PopulateThePanel(second, Scripts::SwingStyle::GiftShop);
  EventsManager::TaskCompleteEvent();
  // Closed a third of a second in. The 60 frames that follow take it past the full second, so a
  // delay left running would show the button.
  Step(20);
  panel.CloseThePanel();
  Step(60);
  EXPECT_FALSE(panel.loseItBtnNode->activeSelf());
}

}  // namespace

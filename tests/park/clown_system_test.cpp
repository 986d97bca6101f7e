/*
 * Tests a clown who carries a cash pile: while idle he drops a note on it after each delay, at his
 * limit he runs to the player, and once the pile is picked up he strolls off. The scene stores the
 * level and copies the stroll delay while it is built, so a test that wants other values sets them
 * before Build. Stepping the world then moves him from state to state, and game mode events freeze
 * him or decide whether he is about. A separate last test hides and shows a UI panel.
 */
#include "park/clown_system.h"

#include <gtest/gtest.h>

#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "park/switching_listener.h"
#include "platform/animation.h"
#include "platform/nav.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "support/park_fixture.h"

namespace {

using Scripts::GameState;
using Scripts::Managers::EventsManager;
using Scripts::Systems::ClownSystem;
using States = ClownSystem::ClownStates;
using platform::Vec3;

// The park fixture's player at the origin and a clown 12 units away on open ground (no mesh: he walks
// straight), his pile riding on him; level 3 unless a test says otherwise.
class ClownTest : public park_test::ParkFixture {
 protected:
  static constexpr int kLimit = 3;
  static constexpr float kDelay = 2.0f;

  void BuildScene() override {
    platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CurLevelCount, level);
    platform::World& w = world();
    platform::Node& n = w.CreateNode("Clown");
    // He stays inactive until his components and settings are in place, so he is switched on with
    // agent, pile and body already wired.
    n.SetActive(false);
    n.SetPosition(Vec3(12.0f, 0.0f, 0.0f));
    body = &w.CreateNode("Body", &n);
    auto& agent = n.AddComponent<platform::NavAgent>(2.0f, 0.3f);
    auto& destination = n.AddComponent<platform::NavDestination>();
    destination.point = Vec3(12.0f, 0.0f, 6.0f);  // anywhere but the player
    auto& animator = n.AddComponent<platform::Animator>();
    pile = &MakePile(40, Vec3(12.0f, 0.0f, 0.0f));
    pile->node().SetParent(&n);
    clown = &n.AddComponent<ClownSystem>();
    clown->animator = &animator;
    clown->destinationSetter = &destination;
    clown->playerTarget = player.root;
    clown->agent = &agent;
    clown->cashGenerationSystem = pile;
    clown->cashLimit = kLimit;
    clown->normalSpeed = 2.0f;
    clown->runningSpeed = 5.0f;
    clown->accuracy = 0.8f;
    clown->cashGenerationDelay = kDelay;
    clown->randomMovementDelay = randomDelay;
    clown->parkAccessingArea = platform::Bounds{Vec3(10.0f, 0.0f, 10.0f), Vec3(14.0f, 1.0f, 14.0f)};
    clown->levelToShowAfter = 3;
    clown->body = body;
    n.SetActive(true);
  }
  int Notes() const { return static_cast<int>(pile->cashMade.size()); }

  int level = 3;
  // 100 s is longer than any test that keeps this value runs, so no stroll cuts into the notes
  // there.
  float randomDelay = 100.0f;
  ClownSystem* clown = nullptr;
  Scripts::Systems::CashGenerationSystem* pile = nullptr;
  platform::Node* body = nullptr;
};

TEST_F(ClownTest, AnIdleClownDropsANoteEveryDelayThenRunsToThePlayerWhoPicksThePileUp) {
  Build();
  ASSERT_TRUE(clown->enableSystem);
  EXPECT_EQ(clown->curClownState, States::Idle);
  // The extra 0.2 s puts this check and the next two at 2.2, 4.2 and 6.2 s, each a little after a
  // note is due.
  StepSeconds(kDelay + 0.2f);
  EXPECT_EQ(Notes(), 1);
  EXPECT_EQ(pile->curCashAmount, 1);
  StepSeconds(kDelay);
  EXPECT_EQ(Notes(), 2);
  StepSeconds(kDelay);
  EXPECT_EQ(Notes(), kLimit);
  EXPECT_EQ(clown->curClownState, States::MovingToPlayer);
  EXPECT_EQ(clown->agent->maxSpeed(), clown->runningSpeed);

  const int before = wallet->totalCash;
  // The run takes 12 / 5 = 2.4 s at most, which leaves about 1.6 s for the pick-up.
  StepSeconds(4.0f);  // 12 units at 5 m/s, then the pile's pick-up
  EXPECT_EQ(wallet->totalCash, before + 5 * kLimit) << "his notes reach the wallet through his pile";
  EXPECT_EQ(pile->curCashAmount, 0);
  EXPECT_EQ(clown->curClownState, States::MovingToRandomPos) << "and he strolls off";
  EXPECT_EQ(clown->agent->maxSpeed(), clown->normalSpeed);
}

TEST_F(ClownTest, AStrollInterruptsTheNotesUntilHeArrives) {
  randomDelay = 1.0f;
  Build();
  // The stroll is due after 1 s, before the first note at 2 s.
  StepSeconds(1.0f);
  ASSERT_EQ(clown->curClownState, States::MovingToRandomPos);
  const int notes = Notes();
  // The box lies 10 to 14 units away at 2 m/s: no note on the way.
  for (int i = 0; i < 600 && clown->curClownState == States::MovingToRandomPos; ++i) {
    EXPECT_EQ(Notes(), notes);
    Step();
  }
  EXPECT_EQ(clown->curClownState, States::Idle);
  const Vec3 at = clown->node().position();
  // He counts as arrived within 0.8 of his goal, which widens the box from 10 to 14 into 9.2 to
  // 14.8.
  EXPECT_TRUE(at.x >= 9.2f && at.x <= 14.8f && at.z >= 9.2f && at.z <= 14.8f) << at.x << ", " << at.z;
}

TEST_F(ClownTest, HeFreezesWhileDrivingAndIsNotAboutBelowHisLevel) {
  Build();
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  // Long enough for three notes if the driving mode did not hold him.
  StepSeconds(3.0f * kDelay);
  EXPECT_EQ(Notes(), 0);
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  StepSeconds(kDelay + 0.2f);
  EXPECT_EQ(Notes(), 1);

  platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CurLevelCount, 2);
  // The game is in the park mode already; the event is sent again because that is when the new
  // level takes effect.
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  EXPECT_FALSE(clown->enableSystem);
  EXPECT_FALSE(body->activeSelf());
  StepSeconds(3.0f * kDelay);
  EXPECT_EQ(Notes(), 1);
}

TEST_F(ClownTest, AFullPileAfterARestartSendsHimToThePlayerAtOnce) {
  UseDataDir();
  Build();
  StepSeconds(kLimit * kDelay + 0.2f);
  ASSERT_EQ(clown->curClownState, States::MovingToPlayer);
  Restart();
  EXPECT_EQ(Notes(), kLimit);
  Step();
  // The restored pile is at its limit, so one frame is enough and no further delay has to pass.
  EXPECT_EQ(clown->curClownState, States::MovingToPlayer);
}

TEST(SwitchingListenerTest, ATakeoverHidesThePanelAndItsEndShowsIt) {
  platform::World w;
  platform::Node& n = w.CreateNode("Panel");
  auto& panel = n.AddComponent<platform::CanvasGroup>();
  auto& listener = n.AddComponent<Scripts::Systems::SwitchingListener>();
  listener.panelAttached = &panel;
  auto& enabler = n.AddComponent<Scripts::Systems::UiEnabler>();
  // The enabler is given no pointer to the panel; the listener's panelAttached is the only link
  // set up here.
  enabler.HideAllTheUI();
  EXPECT_EQ(panel.alpha(), 0.0f);
  EXPECT_FALSE(panel.blocksRaycasts);
  enabler.EnableAllTheUI();
  EXPECT_EQ(panel.alpha(), 1.0f);
  EXPECT_TRUE(panel.interactable);
  w.Destroy(n);
  w.Step();
}

}  // namespace

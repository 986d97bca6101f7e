// The experience system: points fill the bar, a full bar is claimed for one rank and the next upgrade of
// the cycle, the stored rank, points and cycle position, and the upgrade panel that shows the upgrade.
#include "progression/xp_system.h"
#include "presentation/effects.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "core/progression_links.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "progression/xp_upgrade_panel.h"
#include "support/world_fixture.h"

namespace {

using platform::PlayerPrefs;
using Scripts::ActionType;
using Scripts::GameState;
using Scripts::XpUpgradeType;
using Scripts::Managers::EventsManager;
using Scripts::Managers::XpSystem;
using Scripts::Managers::XpUpgradePanel;
using Scripts::OnBoarding::ITutorialProgress;
namespace Keys = Scripts::PrefKeys;

// Runs XpSystem and its upgrade panel against a hand-built set of interface nodes, with time
// advanced in fixed frames. Points go in through IncreaseXpAmount, and a claim, by button or by
// direct call, turns a full bar into a rank and an upgrade event. A listener component records
// those events and the camera switches that the panel sends. Stored values and the tutorial flag
// must be set before Build, because the system takes up its state when Build activates the root.
constexpr int kFps = 60;

// Hears the upgrades handed out.
class UpgradeListener : public platform::Component {
 public:
  // Kept in order of arrival, so a test can compare the whole sequence and would notice a missing
  // or doubled upgrade.
  std::vector<XpUpgradeType> heard;
  std::vector<bool> cameraSwitches;
  void OnEnable() override {
    EventsManager::OnUpgradeThePlayer.Add(this, &UpgradeListener::Heard);
    EventsManager::OnSwitchTheCamera.Add(this, &UpgradeListener::Switched);
  }
  void OnDisable() override {
    EventsManager::OnUpgradeThePlayer.Remove(this, &UpgradeListener::Heard);
    EventsManager::OnSwitchTheCamera.Remove(this, &UpgradeListener::Switched);
  }
  void Heard(XpUpgradeType t) { heard.push_back(t); }
  void Switched(bool on) { cameraSwitches.push_back(on); }
};

class XpSystemTest : public test_support::WorldFixture {
 protected:
  void TearDown() override {
    // The flag is static and outlives the world, so a test that sets it would otherwise change the
    // delays in the tests after it.
    ITutorialProgress::TutorialComplete = false;
    WorldFixture::TearDown();
  }

  // The system with its bar, slider, button, shine, guide and an upgrade panel; cycle and stored prefs
  // are set before it first runs.
  void Build(std::vector<XpUpgradeType> cycle, int perRank = 100) {
    // The fixture owns the data and the system only gets a pointer to it, so it has to be a member
    // that lives on after Build returns.
    data.upgradesToGive = std::move(cycle);
    platform::Node& root = world().CreateNode("Xp");
    // Inactive while the parts are made and linked. SetActive(true) at the end enables them
    // together, and the one step after it lets them start before the test looks.
    root.SetActive(false);
    listener = &root.AddComponent<UpgradeListener>();
    bar = &world().CreateNode("Bar", &root);
    slider = &world().CreateNode("Slider", bar).AddComponent<platform::Slider>();
    button = &world().CreateNode("Button", &root).AddComponent<platform::Button>();
    platform::Node& shineNode = world().CreateNode("Shine", &root);
    shine = &shineNode.AddComponent<platform::ShineEffect>();
    shineLoop = &shineNode.AddComponent<Scripts::Effects::ShineEffectAnimator>();
    // Leaves starting the shine to the system; the first test expects it to run once the bar is
    // full and to stop at the claim.
    shineLoop->doItManually = true;
    guide = &world().CreateNode("Guide", &root);
    rank = &world().CreateNode("Rank", &root).AddComponent<platform::Label>();

    platform::Node& up = world().CreateNode("Upgrade", &root);
    panel = &up.AddComponent<XpUpgradePanel>();
    panel->panel = &world().CreateNode("Panel", &up);
    panel->frame = &world().CreateNode("Frame", panel->panel);
    panel->nextBtn = &world().CreateNode("Next", panel->panel).AddComponent<platform::Button>();
    panel->playerSpeed = &world().CreateNode("Speed", panel->frame);
    panel->magnet = &world().CreateNode("Magnet", panel->frame);
    panel->income = &world().CreateNode("Income", panel->frame);
    panel->touristSpeed = &world().CreateNode("Tourist", panel->frame);

    xp = &root.AddComponent<XpSystem>();
    xp->upgradeData = &data;
    // Points needed for a full bar: with the default 100, 40 points fill 0.4 of it. The amount
    // does not grow with the rank, since the 40 points are stored together with rank 3.
    xp->xpOffsetPerRank = perRank;
    xp->xpSliderPivot = bar;
    xp->rankSlider = slider;
    xp->btnObj = button;
    xp->shineAnimator = shineLoop;
    xp->guidingIcon = guide;
    xp->rankText = rank;
    xp->upgradePanel = panel;
    xp->myPanel = &world().CreateNode("Corner", &root);
    root.SetActive(true);
    Step();
  }

  // Rounds to the nearest frame, so a product just under a whole number does not lose one.
  void Seconds(float s) { Step(static_cast<int>(s * kFps + 0.5f)); }
  // The bar opens and closes by its vertical scale: 0 is closed, 1 fully open, and values between
  // mean it is moving.
  float BarHeight() const { return bar->localScale().y; }

  Scripts::Scriptables::Data::XpUpgradeData data;
  UpgradeListener* listener = nullptr;
  platform::Node* bar = nullptr;
  platform::Slider* slider = nullptr;
  platform::Button* button = nullptr;
  platform::ShineEffect* shine = nullptr;
  Scripts::Effects::ShineEffectAnimator* shineLoop = nullptr;
  platform::Node* guide = nullptr;
  platform::Label* rank = nullptr;
  XpUpgradePanel* panel = nullptr;
  XpSystem* xp = nullptr;
};

TEST_F(XpSystemTest, ASurplusFillsTheBarAndAClaimGivesOneRankAndDropsIt) {
  Build({XpUpgradeType::PickingRadius, XpUpgradeType::PlayerSpeed});
  EXPECT_EQ(BarHeight(), 0.0f);
  EXPECT_EQ(rank->text, "1\nRANK");
  xp->IncreaseXpAmount(250);
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(PlayerPrefs::GetInt(Keys::XpAmount), 250);  // kept even if the game dies before the bar fills
  // The tutorial is not complete in this test, so the short delay applies. The extra 0.1 s lets
  // the opening get under way.
  Seconds(XpSystem::kDelaySmall + XpSystem::kFlySeconds + 0.1f);
  EXPECT_GT(BarHeight(), 0.0f);  // opening
  Seconds(1.0f);
  // 250 points against 100 per rank would be 2.5 bars; the slider stops at 1.
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  EXPECT_TRUE(guide->activeSelf());
  EXPECT_TRUE(shine->enabled());
  EXPECT_TRUE(shineLoop->animating());
  // The position is read twice, a second apart, because animating() alone would not show that the
  // shine moves.
  const float sweptTo = shine->location();
  Seconds(1.0f);
  EXPECT_NE(shine->location(), sweptTo) << "the shine stands still";
  EXPECT_EQ(BarHeight(), 0.0f);
  EXPECT_TRUE(button->interactable);

  button->Invoke();
  EXPECT_EQ(xp->myRankCount(), 2);
  // The 150 points beyond the full bar are lost, not carried over to the next rank.
  EXPECT_EQ(xp->curXpCount(), 0);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_FALSE(shine->enabled());
  EXPECT_FALSE(shineLoop->animating());
  EXPECT_FALSE(guide->activeSelf());
  EXPECT_EQ(rank->text, "2\nRANK");
  EXPECT_EQ(listener->heard, std::vector<XpUpgradeType>{XpUpgradeType::PickingRadius});
  EXPECT_EQ(PlayerPrefs::GetInt(Keys::RankNumber), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(Keys::XpAmount), 0);
  // The cycle's entry 0 was handed out, so the stored index points at entry 1, the one due next.
  EXPECT_EQ(PlayerPrefs::GetInt(Keys::RankIndex), 1);
  EXPECT_TRUE(panel->shown());
}

TEST_F(XpSystemTest, AClaimWithTooFewPointsPeeksTheBarAndChangesNothing) {
  PlayerPrefs::SetInt(Keys::XpAmount, 40);
  PlayerPrefs::SetInt(Keys::RankNumber, 3);
  Build({XpUpgradeType::PlayerSpeed});
  EXPECT_FLOAT_EQ(slider->value(), 0.4f);
  EXPECT_FALSE(guide->activeSelf());
  // Calls the claim directly, so the refusal has to come from the system's own points check and
  // not from the button's state.
  xp->ClaimTheXp();
  Seconds(0.5f);
  EXPECT_EQ(BarHeight(), 1.0f);  // open and held
  Seconds(0.7f);
  EXPECT_LT(BarHeight(), 1.0f);  // closing about 1 s after opening
  Seconds(0.5f);
  EXPECT_EQ(BarHeight(), 0.0f);
  EXPECT_EQ(xp->myRankCount(), 3);
  EXPECT_EQ(xp->curXpCount(), 40);
  EXPECT_TRUE(listener->heard.empty());
  // No claim has gone through on this save, so the cycle position must not have been written at
  // all.
  EXPECT_FALSE(PlayerPrefs::HasKey(Keys::RankIndex));
  EXPECT_FALSE(panel->shown());
}

TEST_F(XpSystemTest, TheCycleWrapsAndResumesFromTheStoredIndex) {
  const std::vector<XpUpgradeType> cycle{XpUpgradeType::PlayerSpeed, XpUpgradeType::SwingReward,
                                         XpUpgradeType::TouristSpeed};
  struct Case {
    // Empty means no key is stored, which has to differ from a stored -1, one of the damaged
    // values.
    std::optional<int> storedIndex;
    std::vector<XpUpgradeType> expected;
  };
  // With three entries, no stored index gives 0, 1, 2 and then 0 again; a stored 2 gives the last
  // entry and wraps to 0.
  const Case cases[] = {
      {std::nullopt, {cycle[0], cycle[1], cycle[2], cycle[0]}},
      {2, {cycle[2], cycle[0]}},
      {7, {cycle[0]}},   // damaged: beyond the cycle, the cycle starts over
      {-1, {cycle[0]}},  // damaged
  };
  for (const Case& c : cases) {
    // Each case needs a fresh world, because the rank is expected to count up from 1 again.
    NewWorld();
    if (c.storedIndex) PlayerPrefs::SetInt(Keys::RankIndex, *c.storedIndex);
    Build(cycle, 10);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      xp->IncreaseXpAmount(10);
      // Claims without stepping the clock: the points count as soon as they are added, not when
      // the bar has finished filling.
      xp->ClaimTheXp();
    }
    // Prints -99 for the case with no stored index, since -1 is the index of another case.
    EXPECT_EQ(listener->heard, c.expected) << (c.storedIndex ? *c.storedIndex : -99);
    EXPECT_EQ(xp->myRankCount(), 1 + static_cast<int>(c.expected.size()));
  }
}

TEST_F(XpSystemTest, PointsFlyInSoonerWhileTheTutorialRuns) {
  for (bool complete : {false, true}) {
    NewWorld();
    ITutorialProgress::TutorialComplete = complete;
    Build({XpUpgradeType::PlayerSpeed});
    // The longer delay belongs to a completed tutorial. The flag is set before Build, so the
    // system starts with it.
    const float delay = complete ? XpSystem::kDelay : XpSystem::kDelaySmall;
    xp->IncreaseXpAmount(10);
    Seconds(delay - 0.05f);  // no particles here: the bar opens when the wait ends
    EXPECT_EQ(BarHeight(), 0.0f) << complete;
    // The two checks lie 0.05 s before and 0.1 s after the expected delay, so swapping the two
    // constants would fail the test if they differ by more than that.
    Seconds(0.15f);
    EXPECT_GT(BarHeight(), 0.0f) << complete;
  }
}

TEST_F(XpSystemTest, TheCornerPanelFollowsTheModeAndTheActions) {
  Build({XpUpgradeType::PlayerSpeed});
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  EXPECT_FALSE(xp->myPanel->activeSelf());
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  EXPECT_TRUE(xp->myPanel->activeSelf());
  EventsManager::StartNewActionEvent(ActionType::BalloonFilling);
  EXPECT_TRUE(xp->myPanel->activeSelf());
  // None hides the panel even though BalloonFilling left it up, and it stays hidden until the
  // return to normal.
  EventsManager::StartNewActionEvent(ActionType::None);
  EXPECT_FALSE(xp->myPanel->activeSelf());
  EventsManager::ReturnToNormalEvent();
  EXPECT_TRUE(xp->myPanel->activeSelf());
}

TEST_F(XpSystemTest, TheUpgradePanelShowsTheIconOfItsTypeThenNextClosesIt) {
  Build({XpUpgradeType::PlayerSpeed});
  struct Case {
    XpUpgradeType type;
    platform::Node* icon;
  };
  // The icon names do not all match the types: PickingRadius shows the magnet and SwingReward the
  // income icon.
  const Case cases[] = {{XpUpgradeType::PlayerSpeed, panel->playerSpeed},
                        {XpUpgradeType::PickingRadius, panel->magnet},
                        {XpUpgradeType::SwingReward, panel->income},
                        {XpUpgradeType::TouristSpeed, panel->touristSpeed}};
  for (const Case& c : cases) {
    // The panel and the listener are reused for all four types, so old events are dropped to leave
    // only this round's.
    listener->cameraSwitches.clear();
    panel->ShowUpgradePanel(5, c.type);
    EXPECT_EQ(listener->cameraSwitches, std::vector<bool>{true});
    // The icon waits for the bar and the frame, so it must still be hidden right after the call.
    EXPECT_FALSE(c.icon->activeSelf());
    Seconds(panel->barDelay + panel->frameDelay + 0.1f);
    // Checks all four icons, so one left on from the previous round fails here too.
    for (const Case& other : cases) EXPECT_EQ(other.icon->activeSelf(), other.icon == c.icon);
    EXPECT_FALSE(panel->nextBtn->node().activeSelf());
    // The 0.1 s of slack from the wait above carries over, which puts this check just past the
    // button's own delay.
    Seconds(XpUpgradePanel::kNextButtonDelay);
    // An ASSERT, so the test stops here and does not press a button that never appeared.
    ASSERT_TRUE(panel->nextBtn->node().activeSelf());
    panel->nextBtn->Invoke();
    EXPECT_EQ(listener->cameraSwitches, (std::vector<bool>{true, false}));
    EXPECT_FALSE(panel->shown());
    // The panel counts as closed at once, but its frame is given 0.2 s to go away.
    Seconds(0.2f);
    EXPECT_FALSE(panel->frame->activeSelf());
  }
}

TEST_F(XpSystemTest, AnUnknownUpgradeTypeIsAnErrorAndShowsNothing) {
  Build({XpUpgradeType::PlayerSpeed});
  // 9 stands for no known type. The throw has to come before the panel opens and before the camera
  // event, or the checks below would find traces of a half-finished call.
  EXPECT_THROW(panel->ShowUpgradePanel(2, static_cast<XpUpgradeType>(9)), std::out_of_range);
  EXPECT_FALSE(panel->shown());
  EXPECT_TRUE(listener->cameraSwitches.empty());
}

}  // namespace

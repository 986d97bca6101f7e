/*
 * Drives helper spots along the whole hiring path: stepping on a spot fills the panel, the panel's
 * button starts a scripted video, and the completed video raises the spot's count until the helper
 * is hired. The fixture builds each world over one temporary directory, so a test can end a world
 * and have the next read the same save files. Results are checked from several sides: the spot and
 * its plate, the panel, the booth double, the unlock listener and the stored record.
 */
#include "park/upgrade_profile.h"

#include <gtest/gtest.h>

#include <climits>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/analytics_report.h"
#include "core/events_manager.h"
#include "core/save_data.h"
#include "park/cash_stacking_system.h"
#include "platform/ads.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/savefile.h"
#include "platform/ui.h"
#include "presentation/hiring_panel.h"
#include "rewards/ads_caller.h"
#include "rewards/callbacks.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

using namespace platform;
using Scripts::Interfaces::IPurchase;
using Scripts::Managers::AdsCaller;
using Scripts::Managers::AnalyticsReport;
using Scripts::Managers::EventsManager;
using Scripts::Profiles::Panel::HiringPanel;
using Scripts::Profiles::Purchase::IHelperReception;
using Scripts::Profiles::Purchase::UpgradeProfile;
using Scripts::Scriptables::Data::UpgradeData;
using Scripts::Systems::Player::CashStackingSystem;
using Scripts::Systems::Rewards::Callbacks;

namespace {

// Stands in for a booth and records what its spot tells it. The whole history of AdjustData is
// kept, so comparing with {false} checks the value and also that there was exactly one call.
struct BoothDouble : IHelperReception {
  std::vector<bool> adjusted;
  int upgrades = 0;
  void AdjustData(bool isUnlocked) override { adjusted.push_back(isUnlocked); }
  void UpgradeTheReception() override { ++upgrades; }
};

// Hears unlock events while enabled and keeps the addresses in order of arrival. Tests compare
// these addresses to tell which spot was unlocked and how often, and never read through them.
struct UnlockListener : Component {
  std::vector<IPurchase*> unlocked;
  void OnEnable() override { EventsManager::OnItemUnlocked.Add(this, &UnlockListener::Heard); }
  void OnDisable() override { EventsManager::OnItemUnlocked.Remove(this, &UnlockListener::Heard); }
  void Heard(IPurchase& p) { unlocked.push_back(&p); }
};

// The hiring panel, the ad caller with a scripted video, and helper spots in front of booth doubles.
class UpgradeProfileTest : public test_support::WorldFixture {
 protected:
  void SetUp() override { Start(); }

  // Builds a world and everything a spot needs around it. Restart runs it a second time within a
  // test, so it replaces every pointer the fixture holds; the data directory stays the same, which
  // is how saves carry over.
  void Start() {
    NewWorld(test_support::At(dataDir_.path));
    RewardedVideos& videos = world().Get<RewardedVideos>();
    // The free memory reading is replaced by one that has no answer, so the figure of the machine
    // running the tests does not enter.
    videos.memory.readFreeBytes = []() -> std::optional<uint64_t> { return std::nullopt; };
    // A video ends only when the test calls Complete() on this provider, which lets a test put
    // other steps between the press and the reward.
    video = &videos.SetPrimary<ScriptedAdProvider>(true);

    world().CreateNode("AdsCaller").AddComponent<AdsCaller>();
    world().CreateNode("Callbacks").AddComponent<Callbacks>();
    listener = &world().CreateNode("Listener").AddComponent<UnlockListener>();

    Node& canvas = world().CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    Node& panelNode = CreateUiNode(world(), "HiringPanel", canvas, {0, 0}, {300, 200});
    // Kept inactive until all references below are set, so the panel first becomes active fully
    // wired.
    panelNode.SetActive(false);
    panel = &panelNode.AddComponent<HiringPanel>();
    panel->canvasGroup = &panelNode.AddComponent<CanvasGroup>();
    panel->hireBar = &CreateUiNode(world(), "HireBar", panelNode, {0, 0}, {200, 20});
    panel->rewardBar = &CreateUiNode(world(), "RewardBar", panelNode, {0, 0}, {200, 20});
    panel->adsCountText =
        &CreateUiNode(world(), "Count", panelNode, {0, 40}, {200, 40}).AddComponent<Label>();
    panel->adBtn = &CreateUiNode(world(), "AdBtn", panelNode, {0, -40}, {120, 40}).AddComponent<Button>();
    // The dimmer hangs from the canvas, not from the panel, so its visibility depends on its own
    // node.
    panel->tutorialFadeImage =
        &CreateUiNode(world(), "Dim", canvas, {0, 0}, {540, 960}).AddComponent<DimOverlay>();
    panelNode.SetActive(true);

    Node& playerNode = world().CreateNode("Player");
    // The player stays inactive because nobody walks in these tests: the stack only serves as the
    // argument of StartPurchasing, which the tests call directly.
    playerNode.SetActive(false);
    stack = &playerNode.AddComponent<CashStackingSystem>();
  }

  // Adds a wired spot whose save location follows from its name: "Helper1" uses the record
  // "Helper1Data" in GameData/Helper1.json. Adding a spot under a name used before therefore picks
  // up what the earlier one stored. The booth is held by address and must live as long as the spot
  // may call it.
  UpgradeProfile& AddSpot(const std::string& name, int adsCount, BoothDouble& booth,
                          bool useForReward = false) {
    Node& n = world().CreateNode(name);
    // Inactive while being wired, because activation reads the stored record and reports to the
    // booth, and both need the fields below.
    n.SetActive(false);
    auto& spot = n.AddComponent<UpgradeProfile>();
    n.AddComponent<SphereCollider>(1.0f);
    spot.filename = name;
    spot.upgradeData = std::make_shared<UpgradeData>(name + "Data");
    spot.upgradeData->adsCount = adsCount;
    spot.useForReward = useForReward;
    spot.receptionBase = &booth;
    // The count and the filler are children of the icon, so hiding the icon once the helper is
    // hired takes the whole plate away.
    spot.unlockIcon = &world().CreateNode(name + "Icon", &n);
    spot.countText = &world().CreateNode(name + "Count", spot.unlockIcon).AddComponent<Label>();
    spot.countFiller = &world().CreateNode(name + "Fill", spot.unlockIcon).AddComponent<Image>();
    n.SetActive(true);
    return spot;
  }

  // The player presses the panel's button and watches the video to the end.
  void WatchOneVideo() {
    // Exactly one listener, or a single press would act twice. A failed ASSERT returns from this
    // helper only; the test that called it goes on.
    ASSERT_EQ(panel->adBtn->listenerCount(), 1u);
    panel->adBtn->Invoke();
    ASSERT_TRUE(video->Complete());
    Step();
    Step(31);  // past the ad caller's double-tap guard
  }

  // Ends the world and builds the next on the same files. The mark has to be set before EndWorld,
  // while that world is still there. References taken earlier, such as a spot from AddSpot, must
  // not be used afterwards.
  void Restart() {
    world().AbandonOnTeardown();
    EndWorld();
    Start();
  }

  // Made once per test and kept across Restart, while each test gets its own directory and so
  // starts with no saves.
  test_support::TempDir dataDir_{"parkline-upgrade"};
  ScriptedAdProvider* video = nullptr;
  UnlockListener* listener = nullptr;
  HiringPanel* panel = nullptr;
  CashStackingSystem* stack = nullptr;
};

// Follows one spot through three videos: the first with the player standing there, the second with
// the player gone before it ends, the third after coming back.
TEST_F(UpgradeProfileTest, AHelperNeedsAsManyCompletedVideosAsConfigured) {
  BoothDouble booth;
  UpgradeProfile& spot = AddSpot("Helper1", 3, booth);
  EXPECT_EQ(booth.adjusted, std::vector<bool>{false});
  EXPECT_TRUE(spot.unlockIcon->activeSelf());
  EXPECT_TRUE(spot.col->enabled());
  EXPECT_EQ(spot.countText->text, "0 / 3");  // the plate shows what the spot costs before anyone steps on
  EXPECT_FLOAT_EQ(spot.countFiller->fillAmount(), 0.0f);

  spot.StartPurchasing(*stack);
  EXPECT_EQ(panel->adsCountText->text, "0 / 3");
  EXPECT_TRUE(panel->hireBar->activeSelf());
  EXPECT_FALSE(panel->rewardBar->activeSelf());
  Step(20);
  EXPECT_FLOAT_EQ(panel->canvasGroup->alpha(), 1.0f);

  panel->adBtn->Invoke();
  // The press notes what the reward is and whom it is for before the video has ended, so the
  // completion can find this spot.
  EXPECT_EQ(Callbacks::rewardedType.get(), Callbacks::RewardedType::RewardHelper);
  EXPECT_EQ(Callbacks::HelperData.get().get(), &spot);
  EXPECT_EQ(panel->adBtn->listenerCount(), 0u);  // closing detached it
  EXPECT_EQ(video->shows(), 1);
  ASSERT_TRUE(video->Complete());
  Step();
  EXPECT_EQ(spot.curAdsWatched(), 1);
  EXPECT_EQ(panel->adsCountText->text, "1 / 3");
  EXPECT_EQ(spot.countText->text, "1 / 3");
  EXPECT_FLOAT_EQ(spot.countFiller->fillAmount(), 1.0f / 3.0f);
  EXPECT_FALSE(spot.IsPurchased());
  // The count is on file after one video of three, not only at the hire; the restart test depends
  // on that.
  EXPECT_EQ(SaveFile::Load<UpgradeData>("Helper1Data", "GameData/Helper1.json", UpgradeData()).curAdsCount,
            1);

  // The panel comes back with a live button while the player stays on the spot.
  Step(31);
  EXPECT_EQ(panel->adBtn->listenerCount(), 1u);
  // One who walks off during the video gets the count, and no panel left on the screen.
  panel->adBtn->Invoke();
  // Leaving falls between the press and the completion, so the count has to come from what the
  // press noted, not from the player's presence.
  spot.StopPurchasing();
  ASSERT_TRUE(video->Complete());
  Step(31);
  EXPECT_EQ(spot.curAdsWatched(), 2);
  EXPECT_EQ(spot.countText->text, "2 / 3");  // counted on the plate for one who walked off, too
  EXPECT_EQ(panel->canvasGroup->alpha(), 0.0f);
  EXPECT_EQ(panel->adBtn->listenerCount(), 0u);
  EXPECT_TRUE(listener->unlocked.empty());
  spot.StartPurchasing(*stack);
  WatchOneVideo();

  EXPECT_TRUE(spot.IsPurchased());
  EXPECT_EQ(booth.upgrades, 1);
  ASSERT_EQ(listener->unlocked.size(), 1u);
  EXPECT_EQ(listener->unlocked[0], static_cast<IPurchase*>(&spot));
  EXPECT_FALSE(spot.unlockIcon->activeSelf());
  EXPECT_FALSE(spot.col->enabled());
  EXPECT_EQ(spot.GetRemainingPrice(), 0);
  bool reported = false;
  for (auto& r : world().Get<AnalyticsReport>().records())
    if (r.kind == "progression" && r.a == "Complete" && r.b == "UpgradedHelper1") reported = true;
  EXPECT_TRUE(reported);
  UpgradeData saved = SaveFile::Load<UpgradeData>("Helper1Data", "GameData/Helper1.json", UpgradeData());
  EXPECT_TRUE(saved.isUnlocked);
  EXPECT_EQ(saved.curAdsCount, 3);

  // A video still in flight when the helper was hired hires nobody twice.
  EventsManager::RewardHelperEvent(spot);
  // The event raised by hand acts as a fourth reward: the count stays at 3, and neither the booth
  // nor the listener hears anything more.
  EXPECT_EQ(spot.curAdsWatched(), 3);
  EXPECT_EQ(booth.upgrades, 1);
  EXPECT_EQ(listener->unlocked.size(), 1u);
}

TEST_F(UpgradeProfileTest, TheCountAndTheHireSurviveARestart) {
  {
    // The inner scope lets the names be used again below, yet keeps this booth alive until Restart
    // has ended the world that points at it.
    BoothDouble booth;
    UpgradeProfile& spot = AddSpot("Helper1", 2, booth);
    spot.StartPurchasing(*stack);
    WatchOneVideo();
    Restart();
  }
  BoothDouble booth;
  UpgradeProfile& spot = AddSpot("Helper1", 2, booth);
  // The new record was given only the number of videos needed, so the 1 can come from nowhere but
  // the file.
  EXPECT_EQ(spot.curAdsWatched(), 1);
  EXPECT_EQ(spot.countText->text, "1 / 2");
  EXPECT_EQ(booth.adjusted, std::vector<bool>{false});
  spot.StartPurchasing(*stack);
  EXPECT_EQ(panel->adsCountText->text, "1 / 2");
  WatchOneVideo();
  EXPECT_TRUE(spot.IsPurchased());
  Restart();

  BoothDouble again;
  UpgradeProfile& hired = AddSpot("Helper1", 2, again);
  EXPECT_TRUE(hired.IsPurchased());
  // A spot already hired reports true to its booth as it comes up, where an unhired one reports
  // false.
  EXPECT_EQ(again.adjusted, std::vector<bool>{true});
  EXPECT_FALSE(hired.unlockIcon->activeSelf());
  EXPECT_FALSE(hired.col->enabled());
}

// Stored video counts outside what the game writes: the videos needed fall back to the configured number,
// the videos watched are clamped into 0..needed, each with one warning.
TEST_F(UpgradeProfileTest, StoredCountsAreCheckedWhenRead) {
  struct Case {
    const char* name;
    int adsCount, curAdsCount;
    int needed, watched;
    size_t warnings;
  };
  // The watched count is held against the repaired number, not the stored one. With -2 needed and
  // 1 watched, needed becomes 3 and 1 fits, so there is one warning. With INT_MAX in both, needed
  // becomes 3 and watched is then cut to 3, which makes two.
  const Case cases[] = {
      {"watched below zero", 3, -5, 3, 0, 1},
      {"watched past the number needed", 3, 40, 3, 3, 1},
      {"needed below zero", -2, 1, 3, 1, 1},
      {"needed beyond reason", INT_MAX, INT_MAX, 3, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpgradeData stored("Helper1Data");
    stored.adsCount = c.adsCount;
    stored.curAdsCount = c.curAdsCount;
    SaveFile::Save("Helper1Data", stored, "GameData/Helper1.json");
    // Cleared after the save and before the spot is added, so only lines logged by the reading are
    // counted. The check takes the total number of lines, whatever they say.
    world().Get<LogCapture>().Clear();
    BoothDouble booth;
    UpgradeProfile& spot = AddSpot("Helper1", 3, booth);
    EXPECT_EQ(spot.adsNeeded(), c.needed);
    EXPECT_EQ(spot.curAdsWatched(), c.watched);
    EXPECT_EQ(world().Get<LogCapture>().lines().size(), c.warnings);
    // The spot goes while its booth is still in scope, and before the next case adds another under
    // the same name.
    world().Destroy(spot.node());
    Step();
  }
}

// Both spots are present for each reward, so one that counted without checking whom the event
// names would show a wrong number. The first reward goes to b through the panel, the second to a
// by raising the event directly.
TEST_F(UpgradeProfileTest, AVideoCountsOnlyForTheSpotThatAskedForIt) {
  BoothDouble boothA, boothB;
  UpgradeProfile& a = AddSpot("HelperA", 2, boothA);
  UpgradeProfile& b = AddSpot("HelperB", 2, boothB);
  b.StartPurchasing(*stack);
  WatchOneVideo();
  EXPECT_EQ(a.curAdsWatched(), 0);
  EXPECT_EQ(b.curAdsWatched(), 1);
  EventsManager::RewardHelperEvent(a);
  EXPECT_EQ(a.curAdsWatched(), 1);
  EXPECT_EQ(b.curAdsWatched(), 1);
}

TEST_F(UpgradeProfileTest, LeavingClosesThePanelAndDetachesTheButton) {
  BoothDouble booth;
  UpgradeProfile& spot = AddSpot("Helper1", 2, booth);
  spot.StartPurchasing(*stack);
  Step(20);
  spot.StopPurchasing();
  // The listener and the raycast block go within the call itself, while the alpha still needs
  // frames to fall. A press during the fade therefore starts nothing.
  EXPECT_EQ(panel->adBtn->listenerCount(), 0u);
  EXPECT_FALSE(panel->canvasGroup->blocksRaycasts);
  Step(20);
  EXPECT_FLOAT_EQ(panel->canvasGroup->alpha(), 0.0f);
  EXPECT_EQ(video->shows(), 0);
}

// useForReward: the button grants the count itself, and the screen dims around the panel meanwhile.
TEST_F(UpgradeProfileTest, ARewardSpotCountsWithoutAVideoBehindADimmedScreen) {
  BoothDouble booth;
  UpgradeProfile& spot = AddSpot("Helper1", 2, booth, /*useForReward=*/true);
  DimOverlay& dim = *panel->tutorialFadeImage;
  spot.StartPurchasing(*stack);
  EXPECT_FALSE(panel->hireBar->activeSelf());
  EXPECT_FALSE(panel->adsCountText->node().activeSelf());
  EXPECT_TRUE(panel->rewardBar->activeSelf());
  EXPECT_TRUE(dim.node().activeSelf());
  EXPECT_TRUE(dim.raycastTarget);
  Step(20);
  EXPECT_FLOAT_EQ(dim.smoothness(), HiringPanel::kOverlaySmoothness);

  panel->adBtn->Invoke();
  // The count rises inside the press: no frame has been stepped and no video completed.
  EXPECT_EQ(spot.curAdsWatched(), 1);
  EXPECT_EQ(video->shows(), 0);
  spot.StopPurchasing();
  // The dimmer goes at once instead of fading, and its smoothness returns to 1, so the next
  // opening starts from the same value.
  EXPECT_FALSE(dim.node().activeSelf());
  EXPECT_FALSE(dim.raycastTarget);
  EXPECT_FLOAT_EQ(dim.smoothness(), 1.0f);
}

// Looks at the panel right after SetUp, before any spot or frame. AddSpot hands a spot no panel,
// so Instance has to be set by then.
TEST_F(UpgradeProfileTest, APanelPublishesItselfHidden) {
  EXPECT_EQ(HiringPanel::Instance.get(), panel);
  EXPECT_FLOAT_EQ(panel->canvasGroup->alpha(), 0.0f);
  EXPECT_FALSE(panel->canvasGroup->interactable);
  EXPECT_FALSE(panel->canvasGroup->blocksRaycasts);
}

}  // namespace

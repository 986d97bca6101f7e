/*
 * Follows a request for a rewarded video from ShowRewardedAd through the providers to the reward
 * event, and checks the cases that end at the no-video pop-up instead. Scripted providers and a
 * controlled memory reading in RewardedVideos let a test choose the outcome. Grants are read from
 * a listening component and reports from the world's AnalyticsReport. A test that expects a reward
 * sets Callbacks::rewardedType before the show, completes the video and then steps a frame,
 * because the grant does not come inside the provider's call.
 */
#include "rewards/ads_caller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/analytics_report.h"
#include "core/events_manager.h"
#include "platform/ads.h"
#include "platform/animation.h"
#include "rewards/callbacks.h"
#include "support/world_fixture.h"

using namespace platform;
using Scripts::Managers::AdsCaller;
using Scripts::Managers::AnalyticsRecord;
using Scripts::Managers::AnalyticsReport;
using Scripts::Managers::EventsManager;
using Scripts::Systems::Rewards::Callbacks;

namespace {

// Subscribed only while enabled, so the event keeps no handler of a disabled listener. Rewards are
// kept in order with duplicates, so a double grant shows up as a second entry.
struct RewardListener : Component {
  std::vector<Scripts::RewardedType> rewards;
  void OnEnable() override { EventsManager::OnReward.Add(this, &RewardListener::Heard); }
  void OnDisable() override { EventsManager::OnReward.Remove(this, &RewardListener::Heard); }
  void Heard(Scripts::RewardedType t) { rewards.push_back(t); }
};

// The ad caller with its no-video pop-up, scripted providers and a memory reading the test controls.
class AdsCallerTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    RewardedVideos& videos = world().Get<RewardedVideos>();
    videos.memory.minimumFreeBytes = 100;
    // Reads the fixture's field at each call, so a test can change the free memory between two
    // requests. The default of 1000 is well above the minimum of 100.
    videos.memory.readFreeBytes = [this]() -> std::optional<uint64_t> { return freeBytes; };

    Node& callerNode = world().CreateNode("AdsCaller");
    // The node stays inactive until both pop-up references are set, so activation finds them in
    // place. The first test expects the pop-up at zero scale without stepping a frame.
    callerNode.SetActive(false);
    caller = &callerNode.AddComponent<AdsCaller>();
    Node& popup = world().CreateNode("NoVideoPopup", &callerNode);
    caller->noVideoPopup = &popup;
    caller->noVideoAnimator = &popup.AddComponent<Animator>();
    callerNode.SetActive(true);
    listener = &world().CreateNode("Listener").AddComponent<RewardListener>();
  }

  ScriptedAdProvider& Primary(bool available) {
    return world().Get<RewardedVideos>().SetPrimary<ScriptedAdProvider>(available);
  }
  ScriptedAdProvider& Secondary(bool available) {
    return world().Get<RewardedVideos>().SetSecondary<ScriptedAdProvider>(available);
  }
  // A running total since the world was set up, so later checks in a test expect the sum and not
  // the latest change.
  int PopupShows() { return caller->noVideoAnimator->TriggerCount("Show"); }
  // Compares only the kind and the first field: the action for an ad record, the whole name for a
  // named event.
  int Count(const std::string& kind, const std::string& first) {
    int n = 0;
    for (const AnalyticsRecord& r : world().Get<AnalyticsReport>().records())
      if (r.kind == kind && r.a == first) ++n;
    return n;
  }

  uint64_t freeBytes = 1000;
  AdsCaller* caller = nullptr;
  RewardListener* listener = nullptr;
};

TEST_F(AdsCallerTest, PublishesItselfOnceAndHidesThePopup) {
  EXPECT_EQ(AdsCaller::Instance.get(), caller);
  EXPECT_EQ(caller->noVideoPopup->localScale(), Vec3(0.0f));
  auto& second = world().CreateNode("Second").AddComponent<AdsCaller>();
  // A second caller in the same world must not take over the published instance.
  EXPECT_EQ(AdsCaller::Instance.get(), caller);
  (void)second;
}

TEST_F(AdsCallerTest, ACompletedPrimaryVideoGrantsThePendingRewardInALaterFrame) {
  ScriptedAdProvider& primary = Primary(true);
  Callbacks::rewardedType = Callbacks::RewardedType::RewardProfit;
  caller->ShowRewardedAd();
  EXPECT_EQ(primary.shows(), 1);
  EXPECT_TRUE(primary.Complete());
  EXPECT_TRUE(listener->rewards.empty());  // never inside the provider's call
  Step();
  EXPECT_EQ(listener->rewards, std::vector<Scripts::RewardedType>{Scripts::RewardedType::Profit});
}

TEST_F(AdsCallerTest, AVideoClosedEarlyGrantsNothing) {
  ScriptedAdProvider& primary = Primary(true);
  Callbacks::rewardedType = Callbacks::RewardedType::RewardSpeed;
  caller->ShowRewardedAd();
  EXPECT_TRUE(primary.Close());
  // Three frames, where a completed video needs one, so a grant that came late would still be
  // caught.
  Step(3);
  EXPECT_TRUE(listener->rewards.empty());
  EXPECT_EQ(Callbacks::rewardedType.get(), Callbacks::RewardedType::RewardSpeed);
}

TEST_F(AdsCallerTest, TwoTapsWithinHalfASecondShowOneVideo) {
  ScriptedAdProvider& primary = Primary(true);
  // The video is over as soon as it is shown, so the second tap is refused by the half-second
  // guard and not because a video is still running.
  primary.completeAtOnce = true;
  caller->ShowRewardedAd();
  Step(10);
  caller->ShowRewardedAd();  // 1/6 s later: dropped silently
  EXPECT_EQ(primary.shows(), 1);
  EXPECT_EQ(PopupShows(), 0);
  EXPECT_EQ(Count("ad", "FailedShow"), 0);
  // 31 frames after the first show is about 0.52 s, but only 0.35 s after the dropped tap, so a
  // dropped tap must not restart the guard.
  Step(21);  // past 0.5 s
  caller->ShowRewardedAd();
  EXPECT_EQ(primary.shows(), 2);
}

TEST_F(AdsCallerTest, TheSecondaryShowsWhenThePrimaryHasNoVideoAndReportsTheShow) {
  Primary(false);
  ScriptedAdProvider& secondary = Secondary(true);
  Step();  // the secondary's first load
  ASSERT_TRUE(caller->IsRewardedAvailable());
  Callbacks::rewardedType = Callbacks::RewardedType::GetChopper;
  caller->ShowRewardedAd();
  EXPECT_EQ(secondary.shows(), 1);
  EXPECT_EQ(Count("ad", "Show"), 1);
  EXPECT_EQ(Count("event", "Show_RewardedVideo_scripted_Rewarded_Simple"), 1);
  EXPECT_TRUE(secondary.Complete());
  Step();
  EXPECT_EQ(listener->rewards, std::vector<Scripts::RewardedType>{Scripts::RewardedType::Chopper});
}

// No video anywhere: the pop-up each time, the failure reported once per request that got past the memory
// check and the double-tap guard.
TEST_F(AdsCallerTest, NoVideoShowsThePopupAndReportsTheFailureOncePerRequest) {
  Primary(false);
  Secondary(false);
  EXPECT_FALSE(caller->IsRewardedAvailable());
  caller->ShowRewardedAd();
  EXPECT_EQ(PopupShows(), 1);
  EXPECT_EQ(Count("ad", "FailedShow"), 1);
  // One failure leaves two records, an ad record and a named event, and the two spell the outcome
  // differently: RewardedFailed and Rewarded_Failed.
  EXPECT_EQ(Count("event", "FailedShow_RewardedVideo_scripted_Rewarded_Failed"), 1);
  for (const AnalyticsRecord& r : world().Get<AnalyticsReport>().records())
    if (r.kind == "ad") {
      EXPECT_EQ(r.b, "RewardedVideo");
      EXPECT_EQ(r.c, "scripted");
      EXPECT_EQ(r.d, "RewardedFailed");
    }
  caller->ShowRewardedAd();  // inside the guard: nothing at all
  EXPECT_EQ(PopupShows(), 1);
  Step(31);
  caller->ShowRewardedAd();
  EXPECT_EQ(PopupShows(), 2);
  EXPECT_EQ(Count("ad", "FailedShow"), 2);
  Step(5);
  EXPECT_TRUE(listener->rewards.empty());
}

TEST_F(AdsCallerTest, TooLittleMemoryShowsThePopupWithoutAskingOrReporting) {
  ScriptedAdProvider& primary = Primary(true);
  // Below the minimum of 100, so the request must be refused even though the primary has a video
  // ready.
  freeBytes = 10;
  caller->ShowRewardedAd();
  EXPECT_EQ(primary.shows(), 0);
  EXPECT_EQ(PopupShows(), 1);
  EXPECT_EQ(Count("ad", "FailedShow"), 0);
  // No frame is stepped between the two requests, so a guard started by the refused one would
  // still be closed here.
  freeBytes = 1000;
  caller->ShowRewardedAd();  // the refused request did not start the guard
  EXPECT_EQ(primary.shows(), 1);
}

}  // namespace

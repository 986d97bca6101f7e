/*
 * Checks what Callbacks::RewardedAdWatched does with the pending request: grant first, by raising
 * at most one event, then report. The tests set the static rewardedType, and HelperData where a
 * helper is wanted, and call RewardedAdWatched directly, with no ad shown. GrantListener writes
 * down the events and the world's AnalyticsReport holds the records, and the two are compared.
 * Request and Payload are separate enumerations whose names do not always match, so the expected
 * pairs are written out in a table.
 */
#include "rewards/callbacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/analytics_report.h"
#include "core/events_manager.h"
#include "park/upgrade_profile.h"
#include "platform/log.h"
#include "support/world_fixture.h"

using namespace platform;
using Scripts::Managers::AnalyticsRecord;
using Scripts::Managers::AnalyticsReport;
using Scripts::Managers::EventsManager;
using Scripts::Profiles::Purchase::UpgradeProfile;
using Scripts::Systems::Rewards::Callbacks;
using Payload = Scripts::RewardedType;
using Request = Callbacks::RewardedType;

namespace {

// Hears the four events a reward can raise, as "Event(payload)", and notes how many analytics records
// existed when it heard them (the grant comes before the report).
struct GrantListener : Component {
  std::vector<std::string> heard;
  // Overwritten by each event, so it describes the latest one only.
  size_t recordsWhenHeard = 0;
  // Not owned; kept to compare which spot the event carried.
  const UpgradeProfile* helper = nullptr;

  void OnEnable() override {
    EventsManager::OnVipAdded.Add(this, &GrantListener::Vip);
    EventsManager::OnReward.Add(this, &GrantListener::Reward);
    EventsManager::OnRewardHelper.Add(this, &GrantListener::Helper);
    EventsManager::OnRevivePlayer.Add(this, &GrantListener::Revive);
  }
  void OnDisable() override {
    EventsManager::OnVipAdded.Remove(this, &GrantListener::Vip);
    EventsManager::OnReward.Remove(this, &GrantListener::Reward);
    EventsManager::OnRewardHelper.Remove(this, &GrantListener::Helper);
    EventsManager::OnRevivePlayer.Remove(this, &GrantListener::Revive);
  }
  // Reads the record count while the event is still being raised. With the records cleared
  // beforehand, 0 means that the grant came before the report.
  void Note(std::string what) {
    heard.push_back(std::move(what));
    recordsWhenHeard = World::Current().Get<AnalyticsReport>().records().size();
  }
  void Vip() { Note("OnVipAdded"); }
  void Reward(Payload p) { Note("OnReward(" + std::string(Scripts::EnumName(p)) + ")"); }
  void Helper(UpgradeProfile& h) {
    helper = &h;
    Note("OnRewardHelper");
  }
  void Revive() { Note("OnRevivePlayer"); }
};

// The spot stays on an inactive node throughout; it serves only as an object for HelperData to
// refer to.
class CallbacksTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    listener = &world().CreateNode("Listener").AddComponent<GrantListener>();
    Node& spotNode = world().CreateNode("HelperSpot");
    spotNode.SetActive(false);
    spot = &spotNode.AddComponent<UpgradeProfile>();
  }

  const std::vector<AnalyticsRecord>& Records() { return world().Get<AnalyticsReport>().records(); }

  GrantListener* listener = nullptr;
  UpgradeProfile* spot = nullptr;
};

TEST_F(CallbacksTest, TheRequestStartsAtVip) { EXPECT_EQ(Callbacks::rewardedType.get(), Request::Vip); }

// Every request: the one event it raises (with the crossings between the two enumerations), then the ad
// record with its placement, and for the balloon rewards the named event after it.
TEST_F(CallbacksTest, EachRequestRaisesItsOneEventThenReportsIt) {
  struct Case {
    Request request;
    const char* event;  // "" = nothing raised
    const char* placement;
    bool balloonEvent;
  };
  // Rows must follow the order of the Request enumeration, since the loop checks each row's index
  // against its value. Some names change on the way: RewardBottle raises IceCream and
  // RewardHelperBalloon raises HelperForBalloon. Helper, RewardHelperGift and RewardHelperIceCream
  // raise nothing.
  const Case cases[] = {
      {Request::Vip, "OnVipAdded", "RewardReceived-VipPerson", false},
      {Request::Helper, "", "", false},
      {Request::RewardProfit, "OnReward(Profit)", "RewardReceived-130%Profit", false},
      {Request::RewardSpeed, "OnReward(Speed)", "RewardReceived-2xSpeed", false},
      {Request::RewardInvestment, "OnReward(Investment)", "RewardReceived-GetInvestment", false},
      {Request::RewardHelper, "OnRewardHelper", "RewardReceived-GetHelper", false},
      {Request::RewardBalloon, "OnReward(Balloon)", "RewardReceived-GetBalloons", true},
      {Request::RewardBottle, "OnReward(IceCream)", "RewardReceived-GetIceCreams", false},
      {Request::RewardGift, "OnReward(Gift)", "RewardReceived-GetGifts", false},
      {Request::RewardBus, "OnReward(Bus)", "RewardReceived-GetANewBus", false},
      {Request::RewardCustomers, "OnReward(Customers)", "RewardReceived-MoreCustomers", false},
      {Request::RewardHelperBalloon, "OnReward(HelperForBalloon)", "RewardReceived-HelperForBalloon", true},
      {Request::RewardHelperGift, "", "", false},
      {Request::RewardHelperIceCream, "", "", false},
      {Request::RewardRevive, "OnRevivePlayer", "RewardReceived-RevivePlayer", false},
      {Request::GetChopper, "OnReward(Chopper)", "RewardReceived-ChopperBike", false},
      {Request::GetSkateboard, "OnReward(Skateboard)", "RewardReceived-Skateboard", false},
      {Request::GetCycle, "OnReward(Cycle)", "RewardReceived-OneWheelCycle", false},
      {Request::GetHoverBoard, "OnReward(Hoverboard)", "RewardReceived-Hoverboard", false},
  };
  // A new request type without a row of its own stops the test here.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(Callbacks::kRewardedTypeCount));
  // Needed by the RewardHelper row: without a spot that request grants and reports nothing, as a
  // later test shows.
  Callbacks::HelperData = Ref<UpgradeProfile>(spot);

  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ASSERT_EQ(static_cast<size_t>(c.request), i) << "table out of order";
    SCOPED_TRACE(std::string(Callbacks::RewardedTypeName(c.request)));
    // Both lists grow over the whole test, so they are emptied for each row; otherwise the exact
    // comparisons below would also see the events and records of earlier rows.
    listener->heard.clear();
    world().Get<AnalyticsReport>().records_.clear();

    Callbacks::rewardedType = c.request;
    Callbacks::RewardedAdWatched();

    // A request that grants nothing must not be reported either. The checks below index into the
    // records, so these rows end here.
    if (std::string(c.event).empty()) {
      EXPECT_TRUE(listener->heard.empty());
      EXPECT_TRUE(Records().empty());
      continue;
    }
    // Comparing the whole list also rules out a second event.
    EXPECT_EQ(listener->heard, std::vector<std::string>{c.event});
    EXPECT_EQ(listener->recordsWhenHeard, 0u) << "reported before granting";
    // An assertion that stops the test, because the lines below read record 0 and, for the balloon
    // rewards, record 1.
    ASSERT_EQ(Records().size(), c.balloonEvent ? 2u : 1u);
    const AnalyticsRecord& ad = Records()[0];
    EXPECT_EQ(ad.kind, "ad");
    EXPECT_EQ(ad.a, "RewardReceived");
    EXPECT_EQ(ad.b, "RewardedVideo");
    EXPECT_EQ(ad.d, c.placement);
    if (c.balloonEvent) {
      EXPECT_EQ(Records()[1].kind, "event");
      EXPECT_EQ(Records()[1].a, "RewardReceived_ExtraBalloons_Helper");
    }
    // The request is never cleared.
    EXPECT_EQ(Callbacks::rewardedType.get(), c.request);
  }
}

// Uses a spot other than the fixture's and compares addresses, so the event must carry the very
// object that HelperData refers to.
TEST_F(CallbacksTest, TheHelperRewardGoesToTheSpotThatAsked) {
  Node& otherNode = world().CreateNode("OtherSpot");
  otherNode.SetActive(false);
  auto& other = otherNode.AddComponent<UpgradeProfile>();
  Callbacks::HelperData = Ref<UpgradeProfile>(&other);
  Callbacks::rewardedType = Request::RewardHelper;
  Callbacks::RewardedAdWatched();
  EXPECT_EQ(listener->helper, &other);
}

// Depends on HelperData being empty when the test starts; nothing here clears it.
TEST_F(CallbacksTest, AHelperRewardWithoutASpotGrantsAndReportsNothing) {
  Callbacks::rewardedType = Request::RewardHelper;
  Callbacks::RewardedAdWatched();
  EXPECT_TRUE(listener->heard.empty());
  EXPECT_TRUE(Records().empty());
}

TEST_F(CallbacksTest, ARequestOutsideTheEnumerationIsALoggedErrorWithNoEffect) {
  // The two values just outside the valid range: the table above has 19 rows, so valid requests
  // run from 0 to 18 and the count itself is already too large.
  for (int value : {-1, Callbacks::kRewardedTypeCount}) {
    SCOPED_TRACE(value);
    // Emptied for each value, so the message left by -1 cannot satisfy the check for the second
    // one.
    world().Get<LogCapture>().Clear();
    Callbacks::rewardedType = static_cast<Request>(value);
    Callbacks::RewardedAdWatched();
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(world().Get<LogCapture>().Contains("out of range"));
  }
}

TEST_F(CallbacksTest, TheComponentSurvivesSceneLoadsFromItsFirstRun) {
  Node& n = world().CreateNode("Callbacks");
  n.AddComponent<Callbacks>();
  // The flag is set on the component's own node, and one frame is enough for its first run.
  Step();
  EXPECT_TRUE(n.survivesSceneLoad());
}

}  // namespace

/*
 * Checks the reward bar in a small world, with a scripted video caller and visitor count in place
 * of the real ones. Build stores the level, wires the bar and its buttons, switches it on and runs
 * one frame. The tests then press the bar's buttons through its methods or raise EventsManager
 * events, move time on with Step at 60 frames a second, and read back what is shown, stored and
 * announced. What the bar should find at its start has to be in PlayerPrefs before Build, so a
 * test with several starts makes a fresh world for each of them.
 */
#include "rewards/rewarded_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/events_manager.h"
#include "core/game_state_handler.h"
#include "core/pref_keys.h"
#include "core/reward_data.h"
#include "core/reward_links.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "rewards/reward_button.h"
#include "rewards/stored_countdown.h"
#include "support/world_fixture.h"

using namespace platform;
using Scripts::ActionType;
using Scripts::GameState;
using Scripts::RewardedType;
using Scripts::Managers::EventsManager;
using Scripts::Managers::IAdsCaller;
using Scripts::Managers::IPersonsCounter;
using Scripts::Systems::Rewards::RewardButton;
using Scripts::Systems::Rewards::RewardedRequest;
using Scripts::Systems::Rewards::RewardedSystem;
using Scripts::Systems::Rewards::StoredCountdown;
namespace Keys = Scripts::PrefKeys;
using Request = RewardedRequest::RewardedType;

namespace {

// `available` decides which way a request goes: with a video the bar calls ShowRewardedAd, without
// one ShowNoVideoPopup. The two counters tell the tests which of them happened.
struct FakeAds : IAdsCaller {
  bool available = true;
  int shows = 0, popups = 0;
  bool IsRewardedAvailable() override { return available; }
  void ShowRewardedAd() override { ++shows; }
  void ShowNoVideoPopup() override { ++popups; }
};

struct FakePersons : IPersonsCounter {
  int total = 0;
  int GetTotalPersons() const override { return total; }
};

// Hears the boosts' start and end.
struct BoostListener : Component {
  // In the order heard, with true for a start and false for an end, so a test can check the
  // sequence as well as the number.
  std::vector<std::pair<RewardedType, bool>> heard;
  void OnEnable() override { EventsManager::OnTimedBaseReward.Add(this, &BoostListener::Heard); }
  void OnDisable() override { EventsManager::OnTimedBaseReward.Remove(this, &BoostListener::Heard); }
  void Heard(RewardedType t, bool started) { heard.emplace_back(t, started); }
};

// The bar with its four buttons, a scripted video caller and visitor count; the level and stored boosts
// are set before Build.
class RewardedSystemTest : public test_support::WorldFixture {
 protected:
  // In frames at 60 a second: a boost of 10 s is 600, a rotation period of 2 s is 120.
  static constexpr float kBoost = 10.0f, kPeriod = 2.0f;

  void SetUp() override {
    WorldFixture::SetUp();
    IAdsCaller::Instance = &ads;
    IPersonsCounter::Instance = &persons;
    // FreshWorld does not make this listener again, so the pointer belongs to the world of SetUp
    // and is for tests that stay in it.
    listener = &world().CreateNode("Listener").AddComponent<BoostListener>();
  }
  // Instances are per world: a new world starts with none.
  void FreshWorld() {
    // The new world has to come first: instances set before it would belong to the world being
    // replaced.
    NewWorld();
    IAdsCaller::Instance = &ads;
    IPersonsCounter::Instance = &persons;
  }

  // The pivot node carries both the RewardButton and its timer label, while the ad icon is a child
  // of its own, so the icon can be switched off with the button still showing.
  RewardButton& Button(Node& bar, const char* name) {
    Node& pivot = CreateUiNode(world(), name, bar, Vec2(0.0f), Vec2(100.0f));
    auto& b = pivot.AddComponent<RewardButton>();
    b.buttonPivot = &pivot;
    b.adBtn = &world().CreateNode("AdIcon", &pivot);
    b.timerText = &pivot.AddComponent<Label>();
    b.useTimer = true;
    return b;
  }

  // The level is stored before the bar exists, and the canvas is made before the nodes that hang
  // under it.
  RewardedSystem& Build(int level) {
    PlayerPrefs::SetInt(Keys::CurLevelCount, level);
    Node& canvas = world().CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    Node& n = CreateUiNode(world(), "Bar", canvas, Vec2(0.0f), Vec2(100.0f, 400.0f));
    // Kept inactive while its fields are set, so that the bar's start finds its panel, data,
    // buttons and times in place.
    n.SetActive(false);
    auto& s = n.AddComponent<RewardedSystem>();
    s.rewardPanel = &n.AddComponent<CanvasGroup>();
    s.rewardData = &table;
    s.pButton = &Button(n, "Profit");
    s.sButton = &Button(n, "Speed");
    s.iButton = &Button(n, "Invest");
    s.addPassengerButton = &Button(n, "More");
    s.profitTimer = s.speedTimer = kBoost;
    s.delayBwShowingBtn = kPeriod;
    n.SetActive(true);
    // This frame already counts for a boost resumed from the store: 3.5 s left becomes 3.5 - 1/60
    // by the time Build returns.
    Step();
    return s;
  }

  FakeAds ads;
  FakePersons persons;
  BoostListener* listener = nullptr;
  Scripts::Scriptables::Data::RewardData table{{{1, 100}, {5, 500}}};
};

TEST_F(RewardedSystemTest, ABoostIsRequestedOnlyWithAVideoAndOnlyWhileItIsIdle) {
  RewardedSystem& bar = Build(5);
  // Vip is planted as a marker. None of the calls in this test asks for it, so finding it
  // afterwards shows that the request was left alone.
  RewardedRequest::rewardedType = Request::Vip;
  ads.available = false;
  bar.RewardProfit();
  EXPECT_EQ(ads.popups, 1);
  EXPECT_EQ(ads.shows, 0);
  EXPECT_EQ(RewardedRequest::rewardedType.get(), Request::Vip) << "a failed check leaves the request";

  ads.available = true;
  bar.RewardSpeed();
  EXPECT_EQ(ads.shows, 1);
  EXPECT_EQ(RewardedRequest::rewardedType.get(), Request::RewardSpeed);

  // The event starts the boost directly, without a video, so the show count stays at the 1 left by
  // RewardSpeed.
  EventsManager::RewardEvent(RewardedType::Profit);
  // Planted again, because RewardSpeed has overwritten the marker.
  RewardedRequest::rewardedType = Request::Vip;
  bar.RewardProfit();
  EXPECT_EQ(ads.shows, 1) << "a running boost is not asked for again";
  EXPECT_EQ(RewardedRequest::rewardedType.get(), Request::Vip);

  // A running profit boost does not block the investment: the request is replaced and its button
  // goes away at once.
  bar.RewardInvestment();
  EXPECT_EQ(RewardedRequest::rewardedType.get(), Request::RewardInvestment);
  EXPECT_FALSE(bar.iButton->shown());
  EXPECT_FALSE(bar.showAds());
}

TEST_F(RewardedSystemTest, ABoostRunsForItsLengthThenEndsAndResetsItsButton) {
  RewardedSystem& bar = Build(5);
  EventsManager::RewardEvent(RewardedType::Profit);
  ASSERT_EQ(listener->heard.size(), 1u);
  EXPECT_EQ(listener->heard[0], std::make_pair(RewardedType::Profit, true));
  EXPECT_EQ(PlayerPrefs::GetInt(Keys::ProfitIncreased), 1);
  EXPECT_TRUE(bar.pButton->shown());
  EXPECT_FALSE(bar.pButton->adBtn->activeSelf());
  EXPECT_FALSE(bar.showAds()) << "the rotation stops while a boost runs";

  // About 594 frames are expected, 9.9 s at 60 a second, with two frames of tolerance. The cap of
  // 2000 keeps the loop finite should the boost not end.
  int frames = 0;
  while (bar.profitRunning() && frames < 2000) {
    Step();
    ++frames;
  }
  // Counting down to below 0.1 s at 60 frames a second, then the frame that ends it.
  EXPECT_NEAR(frames / 60.0f, kBoost - 0.1f, 2.0f / 60.0f);
  // Exactly two messages: the end is announced once, and the speed boost adds none of its own.
  ASSERT_EQ(listener->heard.size(), 2u);
  EXPECT_EQ(listener->heard[1], std::make_pair(RewardedType::Profit, false));
  EXPECT_EQ(PlayerPrefs::GetInt(Keys::ProfitIncreased), 0);
  EXPECT_FALSE(bar.pButton->shown());
  EXPECT_TRUE(bar.pButton->adBtn->activeSelf());
  // The label takes the place of the time shown during the boost.
  EXPECT_EQ(bar.pButton->timerText->text, RewardedSystem::kProfitLabel);
  EXPECT_TRUE(bar.showAds());
  EXPECT_FALSE(bar.speedRunning());
}

// What a kill leaves in the store, checked at every frame of a boost: never more than the true time left
// (a restart never extends it) and at most one second (and a frame) less.
TEST_F(RewardedSystemTest, TheStoredTimeNeverExceedsTheTimeLeftAndLagsItByAtMostASecond) {
  RewardedSystem& bar = Build(5);
  EventsManager::RewardEvent(RewardedType::Speed);
  int writesSeen = 0;
  // No stored time is negative here, so the first value read counts as a change.
  float lastStored = -1.0f;
  while (bar.speedRunning()) {
    // A missing key reads as -1 and fails the lag check below: with 10 s left the gap would be 11
    // s.
    const float stored = PlayerPrefs::GetFloat(Keys::timerSpeed, -1.0f);
    ASSERT_LE(stored, bar.speedLeft() + 1e-4f);
    // The gap may reach one full period, plus the frame in which the next write falls due; 1e-4
    // allows for rounding.
    ASSERT_LE(bar.speedLeft() - stored, StoredCountdown::kPeriod + 1.0f / 60.0f + 1e-4f);
    if (stored != lastStored) ++writesSeen;
    lastStored = stored;
    Step();
  }
  // Changes of the stored value are counted, at most 12 for a 10 s boost that lasts close to 600
  // frames.
  EXPECT_LE(writesSeen, static_cast<int>(kBoost) + 2) << "one write a second, not one a frame";
}

TEST_F(RewardedSystemTest, AStoredBoostResumesAndABadStoredTimeIsCheckedWithOneLine) {
  struct Case {
    float stored;
    // For example, 1000 s stored for a 10 s boost is cut to 10, and Build's frame leaves about
    // 9.983.
    float resumed;  ///< after the first frame; 0: ended in it
    bool warned;
    const char* why;
  } cases[] = {
      {3.5f, 3.5f - 1.0f / 60.0f, false, "a boost closed with 3.5 s left resumes with them"},
      {-4.0f, 0.0f, true, "negative: ends in the first frame"},
      {1000.0f, kBoost - 1.0f / 60.0f, true, "longer than the boost: its length"},
      {std::numeric_limits<float>::infinity(), kBoost - 1.0f / 60.0f, true, "not finite: its length"},
  };
  for (const Case& c : cases) {
    FreshWorld();
    // The running flag and the time left go in together, before Build, as a game closed in the
    // middle of a boost leaves them.
    PlayerPrefs::SetInt(Keys::ProfitIncreased, 1);
    PlayerPrefs::SetFloat(Keys::timerProfit, c.stored);
    // Emptied just before Build, so that the count below covers this bar's start and nothing
    // earlier.
    world().Get<LogCapture>().Clear();
    RewardedSystem& bar = Build(5);
    EXPECT_EQ(bar.profitRunning(), c.resumed > 0.0f) << c.why;
    if (c.resumed > 0.0f) {
      EXPECT_NEAR(bar.profitLeft(), c.resumed, 1e-3f) << c.why;
    }
    int warnings = 0;
    // Lines that do not name the timer's key are ignored; a bad time must give exactly one that
    // does.
    for (const std::string& line : world().Get<LogCapture>().lines())
      if (line.find("timerProfit") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, c.warned ? 1 : 0) << c.why;
  }
}

// The rotation over many periods, by level: the investment only from level 5, the profit and speed
// offers always, and at most one offer at a time.
TEST_F(RewardedSystemTest, TheRotationOffersTheInvestmentOnlyFromLevelFive) {
  // The two levels on either side of the limit.
  struct Case {
    int level;
    bool investment;
  } cases[] = {{4, false}, {5, true}};
  for (const Case& c : cases) {
    FreshWorld();
    // Fifty is well above the nine visitors up to which more are offered, so that offer stays out
    // of the rotation's way.
    persons.total = 50;
    RewardedSystem& bar = Build(c.level);
    int profit = 0, speed = 0, invest = 0;
    // 200 periods of 120 frames, 400 s of play, looked at once a period.
    for (int period = 0; period < 200; ++period) {
      Step(static_cast<int>(kPeriod * 60.0f));
      // Each bool adds 0 or 1, so a sum of 2 would mean two offers at the same time.
      const int shown = bar.pButton->shown() + bar.sButton->shown() + bar.iButton->shown();
      ASSERT_LE(shown, 1) << "level " << c.level;
      profit += bar.pButton->shown();
      speed += bar.sButton->shown();
      invest += bar.iButton->shown();
    }
    // More than 20 of the 200 looks is a loose bound on purpose: the test fixes neither the order
    // nor the share of the offers.
    EXPECT_GT(profit, 20) << "level " << c.level;
    EXPECT_GT(speed, 20) << "level " << c.level;
    // The two checks leave no middle ground: at level 5 the investment must come up more than 20
    // times, at level 4 not once, and a count of 1 to 20 fails at both.
    EXPECT_EQ(invest > 20, c.investment) << "level " << c.level;
    EXPECT_EQ(invest == 0, !c.investment) << "level " << c.level;
  }
}

TEST_F(RewardedSystemTest, AtLevelThreeTheRotationStartsOnlyOnComingBackToThePark) {
  RewardedSystem& bar = Build(3);
  EXPECT_FALSE(bar.showAds());
  // Leaving for a drive is not enough to start the rotation, and it hides the bar; the return to
  // the park does both the starting and the showing.
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  EXPECT_FALSE(bar.showAds());
  EXPECT_EQ(bar.rewardPanel->alpha(), 0.0f);
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  EXPECT_TRUE(bar.showAds());
  EXPECT_EQ(bar.rewardPanel->alpha(), 1.0f);
}

TEST_F(RewardedSystemTest, MoreVisitorsAreOfferedFromLevelFourWhileNineOrFewerAreAbout) {
  // Level 3 fails even with nobody about, so both conditions must hold; 9 and 10 visitors lie on
  // either side of the limit.
  struct Case {
    int level, total;
    bool shown;
  } cases[] = {{3, 0, false}, {4, 9, true}, {4, 10, false}, {7, 0, true}};
  for (const Case& c : cases) {
    FreshWorld();
    // Set before the ride event, at which the bar weighs the visitor count.
    persons.total = c.total;
    RewardedSystem& bar = Build(c.level);
    EventsManager::CustomerTookARideEvent();
    EXPECT_EQ(bar.addPassengerButton->shown(), c.shown) << "level " << c.level << ", " << c.total << " about";
  }
  // Hidden by the grant and by a drive; a visitor count above nine does not hide it.
  RewardedSystem& bar = *RewardedSystem::Instance;
  // This goes on with the last case's bar, level 7 with nobody about, whose button is showing.
  persons.total = 30;
  EventsManager::CustomerInvokeEvent();
  EXPECT_TRUE(bar.addPassengerButton->shown());
  EventsManager::RewardEvent(RewardedType::Customers);
  EXPECT_FALSE(bar.addPassengerButton->shown());
  // Back under the limit, so that the next customer event can bring the button back after the
  // grant hid it.
  persons.total = 0;
  EventsManager::CustomerInitiatedEvent(true);
  EXPECT_TRUE(bar.addPassengerButton->shown());
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  EXPECT_FALSE(bar.addPassengerButton->shown());
}

TEST_F(RewardedSystemTest, AShopActionHidesTheBarAndItsEndBringsBackTheRunningBoost) {
  RewardedSystem& bar = Build(5);
  EventsManager::RewardEvent(RewardedType::Speed);
  EventsManager::StartNewActionEvent(ActionType::BalloonFilling);
  EXPECT_EQ(bar.rewardPanel->alpha(), 0.0f);
  EXPECT_FALSE(bar.sButton->shown());
  // One second of the boost's ten, so it must still be running when the action ends.
  Step(60);
  EXPECT_TRUE(bar.speedRunning()) << "the boost runs on behind the hidden bar";
  EventsManager::ReturnToNormalEvent();
  EXPECT_EQ(bar.rewardPanel->alpha(), 1.0f);
  EXPECT_TRUE(bar.sButton->shown());
  // The icon stays off because the boost is still running, just as when it began.
  EXPECT_FALSE(bar.sButton->adBtn->activeSelf());
  EXPECT_TRUE(bar.showAds());
}

}  // namespace

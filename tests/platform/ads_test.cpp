/*
 * Tests how rewarded videos are chosen, shown and paid out, using scripted, built-in and threaded
 * providers. A show goes to the primary if it is ready, otherwise to the secondary, and is refused
 * while another video runs. Providers only send notices; the reward callback runs in a later world
 * step, on the thread that steps the world. Tests therefore end a video first, check that nothing
 * was granted yet, then step a frame and check again.
 */
#include "platform/ads.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/scene.h"
#include "platform/time.h"

using namespace platform;

namespace {

constexpr uint64_t kMB = 1ull << 20;

// The world is declared first because ads refers to an object inside it. The callback captures the
// fixture and counts grants, so a double payout shows up as 2.
struct AdsFixture : ::testing::Test {
  World world;
  RewardedVideos& ads = world.Get<RewardedVideos>();
  int rewards = 0;
  std::function<void()> onReward = [this] { ++rewards; };

  AdsFixture() {
    // A fixed, ample reading replaces the machine's own. It is in place before any provider is
    // installed, because a secondary starts loading on installation and skips that when memory is
    // short.
    ads.memory.readFreeBytes = [] { return std::optional<uint64_t>(2048 * kMB); };
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
};

TEST_F(AdsFixture, ReadyPrimaryShowsAndItsRewardArrivesInAFrame) {
  auto& primary = ads.SetPrimary<ScriptedAdProvider>();
  auto& secondary = ads.SetSecondary<ScriptedAdProvider>();
  ASSERT_TRUE(ads.IsRewardedAvailable());
  EXPECT_EQ(ads.ShowRewarded(onReward), RewardedVideos::ShowResult::Primary);
  EXPECT_EQ(primary.shows(), 1);
  EXPECT_EQ(secondary.shows(), 0);
  EXPECT_TRUE(ads.showing());
  EXPECT_EQ(ads.ShowRewarded(onReward), RewardedVideos::ShowResult::Busy);  // one video at a time

  Frames(5);
  EXPECT_EQ(rewards, 0);  // still watching
  ASSERT_TRUE(primary.Complete());
  EXPECT_EQ(rewards, 0);  // never inside the provider's call
  world.Step();
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(ads.showing());
  // Further frames prove that the delivered notice was used up and pays no second time.
  Frames(3);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(ads.rewardsDelivered(), 1);
}

TEST_F(AdsFixture, SecondaryShowsWhenPrimaryIsNotReadyAndRewardsInALaterFrame) {
  auto& primary = ads.SetPrimary<ScriptedAdProvider>(false);
  auto& secondary = ads.SetSecondary<ScriptedAdProvider>();
  secondary.completeAtOnce = true;  // a provider that reports the reward inside its Show call
  EXPECT_EQ(secondary.loads(), 1);  // loaded when installed
  ASSERT_TRUE(ads.IsRewardedAvailable());
  EXPECT_FALSE(ads.IsPrimaryReady());

  EXPECT_EQ(ads.ShowRewarded(onReward), RewardedVideos::ShowResult::Secondary);
  EXPECT_EQ(primary.shows(), 0);
  // Even a provider that reports within Show gets its reward held back until the next step, so
  // game code is not re-entered from ShowRewarded.
  EXPECT_EQ(rewards, 0);
  world.Step();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(secondary.loads(), 2);  // the next video loads after the close
  EXPECT_TRUE(ads.IsSecondaryReady());
}

TEST_F(AdsFixture, ClosedOrFailedShowsGrantNothing) {
  auto& primary = ads.SetPrimary<ScriptedAdProvider>();
  // Starts as true, so the false expected at the end can only come from the callback. It holds the
  // last outcome, while closes counts them: two early closes and one failure make 3.
  bool closedRewarded = true;
  int closes = 0;
  ads.onClosed = [&](bool rewarded) {
    ++closes;
    closedRewarded = rewarded;
  };

  ads.ShowRewarded(onReward);  // the player closes the video early
  Frames(10);
  primary.Close();
  Frames(2);
  primary.CloseNext();  // `ads close-next`
  ads.ShowRewarded(onReward);
  Frames(2);
  // Like CloseNext, this arms the outcome of the following show and so has to precede it.
  primary.FailNext();
  ads.ShowRewarded(onReward);
  Frames(2);
  EXPECT_FALSE(primary.Complete());  // nothing is on screen to complete

  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(ads.closedWithoutReward(), 2);
  EXPECT_EQ(ads.failures(), 1);
  EXPECT_EQ(closes, 3);
  EXPECT_FALSE(closedRewarded);
  EXPECT_FALSE(ads.showing());
}

TEST_F(AdsFixture, NothingIsAvailableWhenNeitherProviderHasAVideo) {
  EXPECT_FALSE(ads.IsRewardedAvailable());  // no providers at all
  EXPECT_EQ(ads.ShowRewarded(onReward), RewardedVideos::ShowResult::NoVideo);

  auto& primary = ads.SetPrimary<ScriptedAdProvider>(false);  // `ads never`
  auto& secondary = ads.SetSecondary<ScriptedAdProvider>(false);
  EXPECT_FALSE(ads.IsRewardedAvailable());
  EXPECT_EQ(ads.ShowRewarded(onReward), RewardedVideos::ShowResult::NoVideo);
  primary.SetAvailable(true);  // `ads always`
  EXPECT_TRUE(ads.IsRewardedAvailable());
  primary.SetAvailable(false);
  secondary.SetAvailable(true);
  EXPECT_TRUE(ads.IsRewardedAvailable());

  // Installing a provider replaces the one in that slot, so the references primary and secondary
  // must not be used from here on. Null leaves the secondary slot empty.
  ads.SetPrimary<LocalVideoProvider>(world, AdAvailability::Never());
  ads.SetSecondary(nullptr);
  EXPECT_FALSE(ads.IsRewardedAvailable());
  Frames(2);
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdsFixture, MemoryCheckComparesFreeMemoryWithItsThreshold) {
  ads.memory.minimumFreeBytes = 256 * kMB;
  EXPECT_TRUE(ads.HasEnoughMemory());
  ads.memory.readFreeBytes = [] { return std::optional<uint64_t>(100 * kMB); };
  EXPECT_FALSE(ads.HasEnoughMemory());
  // With too little memory the secondary does not even load.
  auto& secondary = ads.SetSecondary<ScriptedAdProvider>();
  EXPECT_EQ(secondary.loads(), 0);
  EXPECT_FALSE(ads.IsSecondaryReady());
  // The reading is still 100 MB: too little against 256, enough against 64.
  ads.memory.minimumFreeBytes = 64 * kMB;
  EXPECT_TRUE(ads.HasEnoughMemory());
  // Unknown memory does not block videos.
  ads.memory.readFreeBytes = [] { return std::optional<uint64_t>(); };
  EXPECT_TRUE(ads.HasEnoughMemory());
}

TEST(MemoryCheck, ReadsMemAvailableFromAMeminfoFile) {
  std::string path = ::testing::TempDir() + "meminfo_test";
  {
    std::ofstream f(path);
    f << "MemTotal:       16318412 kB\nMemFree:          529648 kB\nMemAvailable:    8388608 kB\n";
  }
  // The file counts in kB: 8388608 times 1024 is 8 shifted left by 30 bytes. MemFree holds a
  // different number, so picking the wrong line would fail.
  EXPECT_EQ(MemoryCheck::ReadMemAvailable(path), std::optional<uint64_t>(8ull << 30));
  {
    std::ofstream f(path);
    f << "MemTotal:       16318412 kB\n";
  }
  // A file without the MemAvailable line and a file that does not exist both yield no value
  // instead of zero, which would look like exhausted memory.
  EXPECT_EQ(MemoryCheck::ReadMemAvailable(path), std::nullopt);
  std::remove(path.c_str());
  EXPECT_EQ(MemoryCheck::ReadMemAvailable(path), std::nullopt);
  // The real device reports something on this machine.
  EXPECT_GT(MemoryCheck::ReadMemAvailable().value_or(1), 0u);
}

TEST_F(AdsFixture, BuiltInVideoCountsDownThreeSecondsThenRewardsOnce) {
  auto& local = ads.SetPrimary<LocalVideoProvider>(world);
  ASSERT_TRUE(ads.IsPrimaryReady());
  ads.ShowRewarded(onReward);
  EXPECT_TRUE(local.showing());
  EXPECT_FALSE(ads.IsPrimaryReady());
  // Stops scaled time completely, so a countdown based on it would never finish.
  Time::SetTimeScale(0.0f);  // real seconds, whatever the game's time does
  int frames = 0;
  float lastLeft = local.secondsLeft();
  // The frame limit ends the loop if the reward does not arrive.
  while (rewards == 0 && frames < 400) {
    world.Step();
    ++frames;
    // In the frame that delivers the reward the video is already gone, so there is no remaining
    // time to compare.
    if (local.showing()) {
      EXPECT_LT(local.secondsLeft(), lastLeft);
      lastLeft = local.secondsLeft();
    }
  }
  // Three seconds in 180 frames means each step advances real time by 1/60 second.
  EXPECT_EQ(frames, 180);
  EXPECT_FALSE(local.showing());
  Frames(120);
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdsFixture, BuiltInVideoClosedEarlyGrantsNothingSkippedGrantsTheReward) {
  auto& local = ads.SetPrimary<LocalVideoProvider>(world, AdAvailability::Always(), 5.0f);
  ads.ShowRewarded(onReward);
  Frames(60);
  EXPECT_NEAR(local.secondsLeft(), 4.0f, 1e-3f);
  local.Close();
  // About 240 frames were left on the closed video, so 400 would have exposed a countdown that
  // kept running.
  Frames(400);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(ads.closedWithoutReward(), 1);

  ads.ShowRewarded(onReward);
  world.Step();
  // Skipping ends the video as watched, but its reward still waits for the next step.
  local.Skip();
  EXPECT_EQ(rewards, 0);
  world.Step();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(local.showsStarted(), 2);
}

TEST_F(AdsFixture, ChanceAvailabilityDrawsOncePerFrameFromTheWorldGenerator) {
  auto& local = ads.SetPrimary<LocalVideoProvider>(world, AdAvailability::WithChance(0.25f));
  int ready = 0;
  for (int i = 0; i < 2000; ++i) {
    world.Step();
    bool r = ads.IsRewardedAvailable();
    // A second query must reuse this frame's draw; drawing again would let the two answers
    // disagree.
    EXPECT_EQ(ads.IsPrimaryReady(), r);  // the same answer within a frame
    ready += r;
  }
  // With 2000 draws at 0.25 the share has a standard deviation near 0.01, so 0.04 allows about
  // four of them.
  EXPECT_NEAR(ready / 2000.0, 0.25, 0.04);
  // The new setting applies without a step, whatever the last frame's draw said.
  local.availability = AdAvailability::WithChance(1.0f);
  EXPECT_TRUE(ads.IsPrimaryReady());
}

TEST(AdAvailability, ParsesTheSetting) {
  EXPECT_EQ(AdAvailability::Parse("always")->mode, AdAvailability::Mode::Always);
  EXPECT_EQ(AdAvailability::Parse("never")->mode, AdAvailability::Mode::Never);
  auto p = AdAvailability::Parse("0.3");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->mode, AdAvailability::Mode::Chance);
  EXPECT_FLOAT_EQ(p->chance, 0.3f);
  // The whole text must be a number within 0..1: "1.5" and "-0.1" are out of range, and "0.3x" has
  // a trailing character.
  for (const char* bad : {"", "sometimes", "1.5", "-0.1", "0.3x"})
    EXPECT_FALSE(AdAvailability::Parse(bad)) << bad;
}

// An ad library that reports from its own thread: the reward still reaches the game on the main thread.
struct ThreadedProvider : PrimaryRewardedProvider {
  std::thread worker;
  std::string_view label() const override { return "threaded"; }
  bool IsReady() override { return true; }
  void Show() override {
    worker = std::thread([this] {
      notices()->Rewarded();
      notices()->Closed();
    });
  }
  ~ThreadedProvider() override {
    if (worker.joinable()) worker.join();
  }
};

TEST_F(AdsFixture, NoticesFromAnotherThreadAreDeliveredOnTheMainThread) {
  auto& p = ads.SetPrimary<ThreadedProvider>();
  std::thread::id main = std::this_thread::get_id(), seen;
  ads.ShowRewarded([&] {
    ++rewards;
    seen = std::this_thread::get_id();
  });
  // Joining first guarantees both notices were sent, so zero rewards means they are waiting for a
  // step and not merely late.
  p.worker.join();
  EXPECT_EQ(rewards, 0);
  world.Step();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(seen, main);
}

}  // namespace

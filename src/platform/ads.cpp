/*
 * Runs rewarded videos through a service that queues what providers report and acts on it in its
 * per-frame Advance. ShowRewarded picks a ready provider, BeginShow records the role and callback,
 * the provider reports through its sink to Post, and Deliver grants the reward or ends the show.
 * Only the queue is locked; the state of the current show belongs to the main thread.
 * LocalVideoProvider produces its reports from a countdown and ScriptedAdProvider from commands,
 * while MemoryCheck decides whether a secondary video may be loaded.
 */
#include "platform/ads.h"

#include <fstream>
#include <sstream>

#include "platform/compat.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace platform {

// ---------------------------------------------------------------------------------------------------------
// MemoryCheck

std::optional<uint64_t> MemoryCheck::ReadMemAvailable(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    // 13 is the length of "MemAvailable:". A line with 2048 kB yields 2048 * 1024 = 2097152 bytes;
    // a missing unit is read as kB, and a number with another unit is returned unscaled.
    std::istringstream fields(line.substr(13));
    uint64_t kb = 0;
    std::string unit;
    if (!(fields >> kb)) return std::nullopt;
    fields >> unit;
    return unit == "kB" || unit.empty() ? kb * 1024ull : kb;
  }
  return std::nullopt;
}

bool MemoryCheck::HasEnough() const {
  std::optional<uint64_t> free = readFreeBytes ? readFreeBytes() : ReadMemAvailable();
  return !free || *free >= minimumFreeBytes;
}

// ---------------------------------------------------------------------------------------------------------
// RewardedVideos

RewardedVideos::RewardedVideos(World& w) : world_(w) {
  // Room for 16 notices up front, so posting in an ordinary frame does not allocate.
  queue_.reserve(16);
  delivering_.reserve(16);
  w.AddStageHook(Stage::Routines, [this] { Advance(); });
}

RewardedVideos::~RewardedVideos() = default;

void RewardedVideos::SetPrimary(std::unique_ptr<PrimaryRewardedProvider> p) {
  primary_ = std::move(p);
  if (primary_) primary_->Attach(&primarySink_);
}

void RewardedVideos::SetSecondary(std::unique_ptr<SecondaryRewardedProvider> p) {
  secondary_ = std::move(p);
  if (!secondary_) return;
  // Attached before the first load, so a report made while loading already has a sink.
  secondary_->Attach(&secondarySink_);
  LoadSecondary();
}

void RewardedVideos::LoadSecondary() {
  // The memory test comes last because it may open and read a file.
  if (secondary_ && !secondary_->IsLoaded() && HasEnoughMemory()) secondary_->Load();
}

bool RewardedVideos::IsPrimaryReady() { return primary_ && primary_->IsReady(); }

bool RewardedVideos::IsSecondaryReady() {
  return secondary_ && secondary_->IsLoaded() && secondary_->CanShow();
}

void RewardedVideos::BeginShow(Role role, std::function<void()> onReward) {
  showing_ = true;
  showRole_ = role;
  onReward_ = std::move(onReward);
  // Cleared for each show; left true, it would make Deliver drop the new show's reward.
  rewarded_ = false;
  ++showsStarted_;
}

bool RewardedVideos::ShowPrimary(std::function<void()> onReward) {
  // Readiness is left to the caller. A provider that cannot start has to report Failed, or
  // showing_ stays true and later shows are refused. On false the callback is dropped without
  // being run.
  if (!primary_ || showing_) return false;
  BeginShow(Role::Primary, std::move(onReward));
  primary_->Show();
  return true;
}

bool RewardedVideos::ShowSecondary(std::function<void()> onReward) {
  if (!secondary_ || showing_) return false;
  BeginShow(Role::Secondary, std::move(onReward));
  // The provider's own notification only queues: the game hears it in a frame, like every other notice.
  secondary_->Show([this] { Post(Role::Secondary, Kind::Rewarded); });
  return true;
}

RewardedVideos::ShowResult RewardedVideos::ShowRewarded(std::function<void()> onReward) {
  // Tested first, so a running show is reported as Busy rather than as NoVideo.
  if (showing_) return ShowResult::Busy;
  if (IsPrimaryReady()) {
    ShowPrimary(std::move(onReward));
    return ShowResult::Primary;
  }
  if (IsSecondaryReady()) {
    ShowSecondary(std::move(onReward));
    return ShowResult::Secondary;
  }
  return ShowResult::NoVideo;
}

void RewardedVideos::Post(Role role, Kind kind) {
  std::lock_guard lock(mutex_);
  queue_.push_back(Notice{role, kind});
}

void RewardedVideos::Deliver(const Notice& n) {
  // Notices of a provider whose show is not the current one are stale (a late close of an older show).
  bool current = n.role == showRole_;
  switch (n.kind) {
    case Kind::Rewarded:
      // Unlike the other two kinds, this one does not test showing_, which lets a reward reported
      // after the close through. A repeated reward stops at rewarded_.
      if (!current || rewarded_ || !onReward_) return;
      // Set before the callback runs: a reward arriving after the close may start another show,
      // and marking it afterwards would make that new show look rewarded already.
      rewarded_ = true;
      ++rewardsDelivered_;
      {
        auto fn = onReward_;  // the reward may start the next show, which replaces onReward_
        fn();
      }
      return;
    case Kind::Failed:
      if (!current || !showing_) return;
      // A failure shares the closing steps below, so it frees the service and calls
      // onClosed(false), but it is not counted in closedWithoutReward_.
      ++failures_;
      [[fallthrough]];
    case Kind::Closed: {
      if (!current || !showing_) return;
      // Cleared before onClosed runs, so the listener can start the next show from inside its
      // call.
      showing_ = false;
      bool rewarded = rewarded_;
      if (!rewarded && n.kind == Kind::Closed) ++closedWithoutReward_;
      if (n.role == Role::Secondary) LoadSecondary();
      if (onClosed) onClosed(rewarded);
      return;
    }
  }
}

void RewardedVideos::Advance() {
  // Unscaled time keeps a video running while the game's own time is slowed or stopped.
  float dt = world_.time().unscaledDt;
  if (primary_) primary_->Advance(dt);
  if (secondary_) secondary_->Advance(dt);
  {
    // Held only for the swap. Callbacks run unlocked, since one that starts a show may lead to
    // Post on this same thread, and std::mutex cannot be locked twice by its owner.
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return;
    delivering_.swap(queue_);
  }
  // Notices posted while these run wait for the next frame.
  for (const Notice& n : delivering_) Deliver(n);
  // Must be empty before the next swap, which would otherwise put these notices back in the queue
  // to be delivered again.
  delivering_.clear();
}

// ---------------------------------------------------------------------------------------------------------
// AdAvailability

AdAvailability AdAvailability::WithChance(float p) {
  return {Mode::Chance, p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p)};
}

std::optional<AdAvailability> AdAvailability::Parse(std::string_view text) {
  if (text == "always") return Always();
  if (text == "never") return Never();
  float p = 0.0f;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), p);
  // The whole text has to be consumed, so "0.5x" is refused, and "1.5" is refused rather than
  // clamped. The negated range test also rejects NaN, for which both comparisons are false.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !(p >= 0.0f && p <= 1.0f))
    return std::nullopt;
  return WithChance(p);
}

// ---------------------------------------------------------------------------------------------------------
// LocalVideoProvider

LocalVideoProvider::LocalVideoProvider(World& w, AdAvailability a, float durationSeconds)
    : availability(a), duration(durationSeconds), world_(w) {}

bool LocalVideoProvider::IsReady() {
  if (showing_) return false;
  switch (availability.mode) {
    case AdAvailability::Mode::Always:
      return true;
    case AdAvailability::Mode::Never:
      return false;
    case AdAvailability::Mode::Chance:
      // Both ends of the range answer without a draw, so they are exact and leave the world's
      // random sequence untouched.
      if (availability.chance >= 1.0f) return true;
      if (availability.chance <= 0.0f) return false;
      // One draw per frame, so the offer's check and the show request agree within a frame.
      if (drawnFrame_ != world_.frameCount()) {
        drawnFrame_ = world_.frameCount();
        drawnReady_ = world_.Get<Random>().NextFloat(0.0f, 1.0f) < availability.chance;
      }
      return drawnReady_;
  }
  return false;
}

void LocalVideoProvider::Show() {
  if (showing_) return;
  showing_ = true;
  // A duration of zero or less ends at the next Advance, never inside Show.
  secondsLeft_ = duration > 0.0f ? duration : 0.0;
  ++shows_;
}

void LocalVideoProvider::Advance(float unscaledDt) {
  if (!showing_) return;
  secondsLeft_ -= unscaledDt;
  // The small tolerance absorbs rounding left by summing frame times, which could otherwise hold
  // the video for one more frame.
  if (secondsLeft_ <= 1e-6) Finish();
}

void LocalVideoProvider::Finish() {
  showing_ = false;
  secondsLeft_ = 0.0;
  if (AdNotices* n = notices()) {
    // Notices are delivered in posting order; with Closed first, the show would be counted as
    // closed without reward.
    n->Rewarded();
    n->Closed();
  }
}

void LocalVideoProvider::Close() {
  if (!showing_) return;
  showing_ = false;
  secondsLeft_ = 0.0;
  if (AdNotices* n = notices()) n->Closed();
}

void LocalVideoProvider::Skip() {
  if (showing_) Finish();
}

// ---------------------------------------------------------------------------------------------------------
// ScriptedAdProvider

void ScriptedAdProvider::Begin(std::function<void()> onReward) {
  ++shows_;
  onReward_ = std::move(onReward);
  Next next = next_;
  // A scripted outcome serves one show, then the provider goes back to waiting for a command.
  next_ = Next::Wait;
  if (next == Next::Fail) {
    // RewardedProvider is a virtual base, so this is the same pointer whichever of the two roles
    // was attached.
    if (AdNotices* n = PrimaryRewardedProvider::notices()) n->Failed();
    return;
  }
  // Has to be true before the calls below, since Close and Complete do nothing when no video
  // shows.
  showing_ = true;
  if (next == Next::Close)
    Close();
  else if (completeAtOnce)
    Complete();
}

void ScriptedAdProvider::Show() { Begin(nullptr); }

void ScriptedAdProvider::Show(std::function<void()> onReward) {
  // The show uses up the loaded video; the service loads another after the close.
  loaded_ = false;
  // An empty callback becomes one that does nothing, so Complete still takes the secondary path
  // instead of sending a Rewarded notice.
  Begin(onReward ? std::move(onReward) : [] {});
}

void ScriptedAdProvider::Load() {
  ++loads_;
  loaded_ = true;
}

bool ScriptedAdProvider::Complete() {
  if (!showing_) return false;
  showing_ = false;
  AdNotices* n = PrimaryRewardedProvider::notices();
  // Taken out and cleared before the call, so a callback that begins another show here keeps the
  // onReward_ it sets.
  auto onReward = std::move(onReward_);
  onReward_ = nullptr;
  if (onReward)
    onReward();  // a secondary show reports the reward through the callback it was given
  else if (n)
    n->Rewarded();
  if (n) n->Closed();
  return true;
}

bool ScriptedAdProvider::Close() {
  if (!showing_) return false;
  showing_ = false;
  onReward_ = nullptr;
  if (AdNotices* n = PrimaryRewardedProvider::notices()) n->Closed();
  return true;
}

}  // namespace platform

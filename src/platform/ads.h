// ads.h — rewarded videos: two providers behind one service, the device-memory check, the game's own
// countdown "video" and a scripted provider for tests and the simulator.
//
// Sections:
//   1. AdNotices, providers   how a provider reports a show's end; the primary and secondary interfaces
//   2. MemoryCheck            free device memory (/proc/meminfo MemAvailable) against a threshold
//   3. RewardedVideos         per-world service: ready checks, show, the reward delivered in a frame
//   4. AdAvailability         always / never / a chance per frame, for the built-in provider
//   5. LocalVideoProvider     the game's built-in video: a countdown with a close button
//   6. ScriptedAdProvider     completes, fails or is closed on command
//
// Who calls it: the game's ad caller (ready checks and show requests), the start-up code that installs the
// providers, the frontend (the built-in video's full-screen panel reads its state and calls Close/Skip) and
// the simulator (`ads always|never|close-next`, `ads complete`).
//
// A reward is never granted inside Show: providers report to AdNotices, which may be called from any thread
// and at any time; the service queues the notices and delivers them on the main thread in the routines step
// of the next frame (the built-in provider finishes its countdown in that same step, so its reward arrives
// in the frame the countdown ends). Each show delivers its reward at most once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class World;

// ---------------------------------------------------------------------------------------------------------
// 1. AdNotices, providers
// ---------------------------------------------------------------------------------------------------------

class AdNotices {
 public:
  virtual ~AdNotices() = default;
  virtual void Rewarded() = 0;  // the video was watched to the end: the reward is earned
  virtual void Closed() = 0;    // the video left the screen (after a reward or without one)
  virtual void Failed() = 0;    // the show could not start
};

// What both kinds of provider share: a label for analytics, where to report, per-frame work.
class RewardedProvider {
 public:
  virtual ~RewardedProvider() = default;
  virtual std::string_view label() const = 0;    // a short fixed word ("local", "scripted", ...)
  virtual void Advance(float /*unscaledDt*/) {}  // called by the service once per frame, on the main thread
  void Attach(AdNotices* notices) { notices_ = notices; }

 protected:
  AdNotices* notices() const { return notices_; }

 private:
  AdNotices* notices_ = nullptr;
};

// The primary provider: a ready check and a show; the outcome comes as notices.
class PrimaryRewardedProvider : public virtual RewardedProvider {
 public:
  virtual bool IsReady() = 0;
  virtual void Show() = 0;
};

// The secondary provider: it loads one video at a time; its show takes the reward notification itself and
// reports the close as a notice.
class SecondaryRewardedProvider : public virtual RewardedProvider {
 public:
  virtual bool IsLoaded() = 0;
  virtual bool CanShow() = 0;
  virtual void Load() = 0;
  virtual void Show(std::function<void()> onReward) = 0;
};

// ---------------------------------------------------------------------------------------------------------
// 2. MemoryCheck
// ---------------------------------------------------------------------------------------------------------

struct MemoryCheck {
  uint64_t minimumFreeBytes = 256ull << 20;  ///< bytes that must be free to show a video [Limit: >= 0]
  // Reads the free memory; empty = MemAvailable of /proc/meminfo. Tests inject their own.
  std::function<std::optional<uint64_t>()> readFreeBytes;

  // True when enough memory is free. Memory that cannot be read counts as enough: the check exists to keep
  // a low-memory device from being killed by a video, not to refuse videos where nothing is known.
  bool HasEnough() const;

  // MemAvailable of a meminfo file, in bytes; nullopt when the file or the line is missing.
  static std::optional<uint64_t> ReadMemAvailable(const std::string& path = "/proc/meminfo");
};

// ---------------------------------------------------------------------------------------------------------
// 3. RewardedVideos
// ---------------------------------------------------------------------------------------------------------

class RewardedVideos {
 public:
  explicit RewardedVideos(World& w);
  ~RewardedVideos();

  // Providers, owned by the service. Installing a secondary loads its first video if memory allows; it
  // loads the next each time one of its videos closes.
  template <class T, class... Args>
  T& SetPrimary(Args&&... args) {
    auto p = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *p;
    SetPrimary(std::unique_ptr<PrimaryRewardedProvider>(std::move(p)));
    return ref;
  }
  template <class T, class... Args>
  T& SetSecondary(Args&&... args) {
    auto p = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *p;
    SetSecondary(std::unique_ptr<SecondaryRewardedProvider>(std::move(p)));
    return ref;
  }
  void SetPrimary(std::unique_ptr<PrimaryRewardedProvider> p);
  void SetSecondary(std::unique_ptr<SecondaryRewardedProvider> p);
  PrimaryRewardedProvider* primary() const { return primary_.get(); }
  SecondaryRewardedProvider* secondary() const { return secondary_.get(); }

  MemoryCheck memory;
  bool HasEnoughMemory() const { return memory.HasEnough(); }

  // Ready checks (no provider = not ready).
  bool IsPrimaryReady();
  bool IsSecondaryReady();  // loaded and able to show
  bool IsRewardedAvailable() { return IsPrimaryReady() || IsSecondaryReady(); }

  // Shows. `onReward` runs in a later frame if the video is watched to the end; never inside these calls.
  enum class ShowResult { Primary, Secondary, NoVideo, Busy };
  ShowResult ShowRewarded(std::function<void()> onReward);  // the primary if ready, else the secondary
  bool ShowPrimary(std::function<void()> onReward);         // false when none is installed or one shows
  bool ShowSecondary(std::function<void()> onReward);
  bool showing() const { return showing_; }  // a show started here has not closed or failed yet

  // Optional listener for the end of every show (rewarded or not), delivered like the reward.
  std::function<void(bool rewarded)> onClosed;

  int showsStarted() const { return showsStarted_; }
  int rewardsDelivered() const { return rewardsDelivered_; }
  int closedWithoutReward() const { return closedWithoutReward_; }
  int failures() const { return failures_; }

  // Advances the providers, then delivers the queued notices; runs in the routines step of each frame.
  void Advance();

 private:
  enum class Role : uint8_t { Primary, Secondary };
  enum class Kind : uint8_t { Rewarded, Closed, Failed };
  struct Notice {
    Role role;
    Kind kind;
  };
  class Sink : public AdNotices {
   public:
    Sink(RewardedVideos& s, Role r) : service_(s), role_(r) {}
    void Rewarded() override { service_.Post(role_, Kind::Rewarded); }
    void Closed() override { service_.Post(role_, Kind::Closed); }
    void Failed() override { service_.Post(role_, Kind::Failed); }

   private:
    RewardedVideos& service_;
    Role role_;
  };
  void Post(Role role, Kind kind);
  void Deliver(const Notice& n);
  void BeginShow(Role role, std::function<void()> onReward);
  void LoadSecondary();

  World& world_;
  std::unique_ptr<PrimaryRewardedProvider> primary_;
  std::unique_ptr<SecondaryRewardedProvider> secondary_;
  Sink primarySink_{*this, Role::Primary};
  Sink secondarySink_{*this, Role::Secondary};

  std::mutex mutex_;
  std::vector<Notice> queue_;       // guarded by mutex_
  std::vector<Notice> delivering_;  // main thread only

  // The current (or last) show: its reward callback stays until the next show, so a reward reported after
  // the close is still granted once.
  bool showing_ = false;
  Role showRole_ = Role::Primary;
  std::function<void()> onReward_;
  bool rewarded_ = false;

  int showsStarted_ = 0;
  int rewardsDelivered_ = 0;
  int closedWithoutReward_ = 0;
  int failures_ = 0;
};

// ---------------------------------------------------------------------------------------------------------
// 4. AdAvailability
// ---------------------------------------------------------------------------------------------------------

struct AdAvailability {
  enum class Mode { Always, Never, Chance };
  Mode mode = Mode::Always;
  float chance = 1.0f;  ///< with Mode::Chance: probability that a video is ready in a frame [0, 1]

  static AdAvailability Always() { return {Mode::Always, 1.0f}; }
  static AdAvailability Never() { return {Mode::Never, 0.0f}; }
  static AdAvailability WithChance(float p);
  // "always", "never" or a number in [0, 1]; nullopt for anything else.
  static std::optional<AdAvailability> Parse(std::string_view text);
};

// ---------------------------------------------------------------------------------------------------------
// 5. LocalVideoProvider
// ---------------------------------------------------------------------------------------------------------

// The built-in video: a full-screen panel counting down `duration` seconds of real time. Reaching zero earns
// the reward and closes it; Close before that earns nothing. Skip jumps to the end (the play-tester's and the
// simulator's fast path), so it earns the reward like waiting would. With Mode::Chance the world's random
// generator decides, once per frame in which someone asks, whether a video is ready.
class LocalVideoProvider : public PrimaryRewardedProvider {
 public:
  explicit LocalVideoProvider(World& w, AdAvailability availability = AdAvailability::Always(),
                              float durationSeconds = 3.0f);

  std::string_view label() const override { return "local"; }
  bool IsReady() override;
  void Show() override;  // restarts nothing while a video shows
  void Advance(float unscaledDt) override;

  // The panel's controls.
  void Close();
  void Skip();

  bool showing() const { return showing_; }
  float secondsLeft() const { return showing_ ? static_cast<float>(secondsLeft_) : 0.0f; }
  int showsStarted() const { return shows_; }

  AdAvailability availability;
  float duration = 3.0f;  ///< seconds of one video [Limit: > 0]

 private:
  void Finish();
  World& world_;
  bool showing_ = false;
  double secondsLeft_ = 0.0;  // double: frame times summed over a whole video stay exact to the frame
  int shows_ = 0;
  uint64_t drawnFrame_ = ~0ull;
  bool drawnReady_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// 6. ScriptedAdProvider
// ---------------------------------------------------------------------------------------------------------

// Serves as primary or secondary. A show stays on screen until Complete or Close, unless CloseNext/FailNext
// scripted its outcome in advance or completeAtOnce is set. Every report goes through the service's queue.
class ScriptedAdProvider : public PrimaryRewardedProvider, public SecondaryRewardedProvider {
 public:
  explicit ScriptedAdProvider(bool available = true) : available_(available) {}

  // The four scripted operations, one call each.
  void SetAvailable(bool available) { available_ = available; }  // `ads always` / `ads never`
  void CloseNext() { next_ = Next::Close; }                      // `ads close-next`
  bool Complete();  // `ads complete`: the video on screen is watched to the end; false when none shows
  // More outcomes.
  void FailNext() { next_ = Next::Fail; }
  bool Close();                 // the video on screen closes without reward; false when none shows
  bool completeAtOnce = false;  ///< every show completes by itself (still reported through the queue)

  bool showing() const { return showing_; }
  int shows() const { return shows_; }
  int loads() const { return loads_; }

  std::string_view label() const override { return "scripted"; }
  // Primary.
  bool IsReady() override { return available_ && !showing_; }
  void Show() override;
  // Secondary.
  bool IsLoaded() override { return available_ && loaded_; }
  bool CanShow() override { return !showing_; }
  void Load() override;
  void Show(std::function<void()> onReward) override;

 private:
  enum class Next { Wait, Close, Fail };
  void Begin(std::function<void()> onReward);
  bool available_;
  bool showing_ = false;
  bool loaded_ = false;
  Next next_ = Next::Wait;
  std::function<void()> onReward_;  // set for a secondary show
  int shows_ = 0;
  int loads_ = 0;
};

}  // namespace platform

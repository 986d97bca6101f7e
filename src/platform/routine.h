// routine.h — "yielding routines": short scripts of a component that wait across frames.
//
// A routine is a C++20 coroutine returning `Routine`, usually a member function of the component that runs
// it. Game components start them; the per-world `Routines` service resumes them in Stage::Routines.
//
//   Routine PayingRoutine() {
//     while (_isPlayerTriggering) {
//       co_await Wait(0.1f);      // scaled seconds
//       co_await NextFrame();     // one frame
//     }
//   }
//   _payRoutine = StartRoutine(*this, PayingRoutine());
//   StopRoutine(_payRoutine);
//
// API (namespace platform; the static spelling acts on the current world):
//   Routine                                         the coroutine return type (move-only, owns its frame)
//   Wait(seconds) / WaitRealtime(seconds)           resume once that much scaled / unscaled time has passed
//   NextFrame()                                     resume in the next frame's routines stage
//   WaitUntil(predicate)                            resume in the first routines stage where it returns true
//   co_await OtherRoutine()                         run a nested routine to its end, then go on
//   StartRoutine(owner, routine) -> RoutineHandle   runs the routine at once up to its first co_await
//   StopRoutine(handle), StopAllRoutines(owner), IsRoutineRunning(handle)
//
// Rules:
//   - Every await suspends until a later frame's routines stage, even a wait of 0 s or a predicate that is
//     already true; a routine started during the routines stage first resumes in the next frame.
//   - Routines resume in the order they were started.
//   - A routine belongs to its owner: when the owner stops running (disabled, its node deactivated, or
//     destroyed) every routine of it is dropped and its frame destroyed; re-enabling does not bring it back.
//     A routine started on an owner that is not running does not run at all (a warning is logged).
//   - An exception escaping a routine is logged as an error and ends that routine.
//   - A lambda coroutine must not capture by value what its body uses after the first await: the lambda
//     object is gone by then. Prefer member functions.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/compat.h"  // <coroutine> on every toolchain
#include "platform/scene.h"

namespace platform {

class Routines;

// What a suspended routine waits for; set by the awaitables below.
enum class RoutineWait : uint8_t { None, Frame, Scaled, Realtime, Until };

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    promise_type* root = this;  // the started routine this frame runs under (itself when it is the root)
    promise_type* leaf = this;  // root only: the innermost routine, the one to resume
    Handle parent;              // nested only: the routine awaiting this one
    std::exception_ptr exception;
    // Root only: the pending wait.
    RoutineWait wait = RoutineWait::None;
    uint64_t waitFrame = 0;  // the frame in which the wait began; resumption needs a later frame
    double due = 0.0;        // for Scaled/Realtime: the clock value to reach
    std::function<bool()> until;
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine runs it nested: it starts at once and the awaiting routine goes on after its end.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
  void await_resume();

 private:
  friend class Routines;
  explicit Routine(Handle h) : h_(h) {}
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }
  Handle h_;
};

// Names a started routine. Empty (false) when nothing was started.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Awaitables. Each records its wait in the root routine and suspends.
namespace detail {
struct RoutineAwait {
  RoutineWait kind;
  double seconds = 0.0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

detail::RoutineAwait Wait(float seconds);          // scaled time  [s, any; <= 0 waits one frame]
detail::RoutineAwait WaitRealtime(float seconds);  // unscaled time [s]
detail::RoutineAwait NextFrame();
detail::RoutineAwait WaitUntil(std::function<bool()> predicate);

RoutineHandle StartRoutine(Component& owner, Routine routine);
void StopRoutine(RoutineHandle handle);  // no-op for an empty or finished handle
void StopAllRoutines(const Component& owner);
bool IsRoutineRunning(RoutineHandle handle);

// The per-world scheduler behind the free functions above.
class Routines {
 public:
  explicit Routines(World& w);
  ~Routines();
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t runningCount() const;

  // Stage::Routines: resumes every routine whose wait is over.
  void Resume();

 private:
  struct Entry {
    uint64_t id;
    Component* owner;
    std::shared_ptr<detail::Liveness> ownerAlive;
    uint64_t epoch;
    Routine::Handle root;  // null once dropped
    bool running = false;  // inside its own resume: dropping waits until it suspends
    bool stopRequested = false;
  };
  bool OwnerStillRunning(const Entry& e) const;
  bool WaitIsOver(const Routine::promise_type& p) const;
  void Drop(Entry& e);  // destroys the frame now, or marks it when it is running
  void AfterResume(size_t index);
  void Sweep();  // drops routines whose owner stopped; removes dropped entries

  World& world_;
  std::vector<Entry> entries_;  // start order
  uint64_t nextId_ = 1;
  int resumeDepth_ = 0;
};

}  // namespace platform

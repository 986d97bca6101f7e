// invoke.h — delayed calls owned by a component.
//
// `DelayedCalls::After(*this, 0.5f, [this] { DoSwitch(); })` runs the call once, in the tweens step of the
// frame in which its time has passed. A call dies with its owner (destroyed), and every pending call of one
// owner can be cancelled at once (the game mode handler drops its pending pointer to the bus this way).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/scene.h"

namespace platform {

class DelayedCalls {
 public:
  explicit DelayedCalls(World& w);

  using Handle = uint64_t;

  // Static spelling for game code: the current world's delayed calls.
  static Handle After(const Component& owner, float seconds, std::function<void()> fn, bool realtime = false);
  static void Cancel(Handle h);
  static void CancelAll(const Component& owner);
  static bool IsPending(const Component& owner);

  size_t pendingCount() const;
  void Advance();

 private:
  struct Call {
    Handle id;
    const Component* owner;
    std::shared_ptr<detail::Liveness> ownerAlive;
    double due;
    bool realtime;
    std::function<void()> fn;
  };
  World& world_;
  std::vector<Call> calls_;
  Handle nextId_ = 1;
};

}  // namespace platform

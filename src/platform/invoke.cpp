/*
 * Keeps a list of one-shot callbacks, each with a due time on the scaled or the real clock, and
 * runs the due ones from a Stage::Tweens hook. Cancelling only empties a call's function; Advance
 * skips such entries and erases them at the end of its pass, so a running callback may cancel or
 * add calls without shifting the list.
 */
#include "platform/invoke.h"

#include <algorithm>

#include "platform/time.h"

namespace platform {

DelayedCalls::DelayedCalls(World& w) : world_(w) {
  w.AddStageHook(Stage::Tweens, [this] { Advance(); });
}

DelayedCalls::Handle DelayedCalls::After(const Component& owner, float seconds, std::function<void()> fn,
                                         bool realtime) {
  auto& self = World::Current().Get<DelayedCalls>();
  const Time& t = self.world_.time();
  double now = realtime ? t.realTime : t.scaledTime;
  Handle id = self.nextId_++;
  // The shared liveness record lets later checks see that the owner is gone without touching the
  // raw owner pointer.
  self.calls_.push_back(Call{id, &owner, owner.liveness(), now + seconds, realtime, std::move(fn)});
  return id;
}

void DelayedCalls::Cancel(Handle h) {
  auto& calls = World::Current().Get<DelayedCalls>().calls_;
  for (auto& c : calls)
    if (c.id == h) c.fn = nullptr;
}

void DelayedCalls::CancelAll(const Component& owner) {
  for (auto& c : World::Current().Get<DelayedCalls>().calls_)
    if (c.owner == &owner) c.fn = nullptr;
}

bool DelayedCalls::IsPending(const Component& owner) {
  for (auto& c : World::Current().Get<DelayedCalls>().calls_)
    if (c.owner == &owner && c.fn && c.ownerAlive->alive) return true;
  return false;
}

size_t DelayedCalls::pendingCount() const {
  return static_cast<size_t>(
      std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.fn && c.ownerAlive->alive; }));
}

void DelayedCalls::Advance() {
  const Time& t = world_.time();
  // Calls added by a running call wait for a later frame; index loop because the vector may grow.
  size_t count = calls_.size();
  for (size_t i = 0; i < count; ++i) {
    Call& c = calls_[i];
    if (!c.fn || !c.ownerAlive->alive || c.owner->destroyed()) continue;
    // The small tolerance lets a call run on time when rounding leaves the clock a hair below due.
    if ((c.realtime ? t.realTime : t.scaledTime) + 1e-9 < c.due) continue;
    // Moved out before running, because fn may add calls and reallocate calls_, which would leave
    // c dangling.
    auto fn = std::move(c.fn);
    calls_[i].fn = nullptr;
    fn();
  }
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [](const Call& c) { return !c.fn || !c.ownerAlive->alive; }),
               calls_.end());
}

}  // namespace platform

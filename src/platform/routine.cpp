/*
 * Runs coroutine scripts that pause across frames, each tied to the component that started it. An
 * await writes its wait into the root promise and suspends; Resume tests each root's wait in the
 * routines stage and continues the innermost frame, which the root's leaf pointer names. Nested
 * routines hand control straight to each other and move that pointer as they go. Entries are
 * erased only by Sweep while no Start or Resume is on the stack, so indices held across a resume
 * stay valid.
 */
#include "platform/routine.h"

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/time.h"

namespace platform {

namespace {
// Clocks are sums of float frame times; a wait of exactly n frames must not slip to n + 1.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Routine

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  // A root has nobody to continue, so control goes back to the caller of resume(). The frame stays
  // suspended at its end, which lets AfterResume read done() and the exception before destroying
  // it.
  if (!p.parent) return std::noop_coroutine();
  p.root->leaf = &p.parent.promise();
  return p.parent;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

// Links the child into the awaiting chain and starts it by returning its handle. If A awaits B and
// B awaits C, all three share A as root and A's leaf is C.
std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
  promise_type& child = h_.promise();
  child.root = awaiting.promise().root;
  child.parent = awaiting;
  child.root->leaf = &child;
  return h_;
}

// Passes a child's exception into the awaiting routine, which may catch it; uncaught, it climbs to
// the root. An awaited empty routine also ends up here, hence the null test.
void Routine::await_resume() {
  if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
}

void detail::RoutineAwait::await_suspend(Routine::Handle h) {
  Routine::promise_type& root = *h.promise().root;
  root.leaf = &h.promise();
  root.wait = kind;
  World& w = World::Current();
  // Recorded for every kind of wait, so even a wait of zero or negative seconds lasts until a
  // later frame.
  root.waitFrame = w.frameCount();
  const Time& t = w.time();
  if (kind == RoutineWait::Scaled) root.due = t.scaledTime + seconds;
  if (kind == RoutineWait::Realtime) root.due = t.realTime + seconds;
  root.until = std::move(until);
}

detail::RoutineAwait Wait(float seconds) { return {RoutineWait::Scaled, seconds, nullptr}; }
detail::RoutineAwait WaitRealtime(float seconds) { return {RoutineWait::Realtime, seconds, nullptr}; }
detail::RoutineAwait NextFrame() { return {RoutineWait::Frame, 0.0, nullptr}; }
detail::RoutineAwait WaitUntil(std::function<bool()> predicate) {
  return {RoutineWait::Until, 0.0, std::move(predicate)};
}

RoutineHandle StartRoutine(Component& owner, Routine routine) {
  return owner.world().Get<Routines>().Start(owner, std::move(routine));
}
void StopRoutine(RoutineHandle handle) {
  if (handle) World::Current().Get<Routines>().Stop(handle);
}
void StopAllRoutines(const Component& owner) { owner.world().Get<Routines>().StopAll(owner); }
bool IsRoutineRunning(RoutineHandle handle) {
  return handle && World::Current().Get<Routines>().IsRunning(handle);
}

// ---------------------------------------------------------------------------------------------------------
// Routines

Routines::Routines(World& w) : world_(w) {
  w.AddStageHook(Stage::Routines, [this] { Resume(); });
  // Frames of routines whose owner went away this frame are destroyed before the owner is freed.
  w.AddStageHook(Stage::EndOfFrame, [this] { Sweep(); });
}

Routines::~Routines() {
  for (Entry& e : entries_)
    if (e.root) e.root.destroy();
}

RoutineHandle Routines::Start(Component& owner, Routine routine) {
  if (!routine.valid()) return {};
  if (!owner.isActiveAndEnabled()) {
    Log::Warning("routine not started: its owner on '" + owner.node().name() + "' is not running");
    return {};
  }
  // From here the entry owns the frame; the early returns above leave it to the parameter's
  // destructor.
  Routine::Handle h = routine.release();
  uint64_t id = nextId_++;
  entries_.push_back(Entry{id, &owner, owner.liveness(), owner.runEpoch(), h});
  // An index, not a reference: the routine's body may start others and make entries_ reallocate.
  size_t index = entries_.size() - 1;
  entries_[index].running = true;
  ++resumeDepth_;
  h.resume();
  --resumeDepth_;
  AfterResume(index);
  return RoutineHandle{id};
}

void Routines::Stop(RoutineHandle handle) {
  for (Entry& e : entries_)
    if (e.id == handle.id && e.root) Drop(e);
}

void Routines::StopAll(const Component& owner) {
  for (Entry& e : entries_)
    if (e.owner == &owner && e.root) Drop(e);
}

bool Routines::IsRunning(RoutineHandle handle) const {
  for (const Entry& e : entries_)
    if (e.id == handle.id) return e.root && !e.stopRequested && OwnerStillRunning(e);
  return false;
}

size_t Routines::runningCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [this](const Entry& e) {
    return e.root && !e.stopRequested && OwnerStillRunning(e);
  }));
}

bool Routines::OwnerStillRunning(const Entry& e) const {
  // The liveness flag must be tested first, because the owner pointer may dangle once it is false.
  // The epoch taken at start keeps a re-enabled owner from reviving old routines.
  return e.ownerAlive->alive && !e.owner->destroyed() && e.owner->runEpoch() == e.epoch &&
         e.owner->isActiveAndEnabled();
}

bool Routines::WaitIsOver(const Routine::promise_type& p) const {
  if (world_.frameCount() <= p.waitFrame) return false;
  const Time& t = world_.time();
  switch (p.wait) {
    case RoutineWait::None:
    case RoutineWait::Frame:
      return true;
    case RoutineWait::Scaled:
      // With due at 2.5 and the clock at 2.4999995, the added 1e-6 ends the wait in this frame.
      return t.scaledTime + kTimeEpsilon >= p.due;
    case RoutineWait::Realtime:
      return t.realTime + kTimeEpsilon >= p.due;
    case RoutineWait::Until:
      return !p.until || p.until();
  }
  return true;
}

void Routines::Drop(Entry& e) {
  // A coroutine may only be destroyed while suspended, so a running one is marked and AfterResume
  // finishes the job.
  if (e.running) {
    e.stopRequested = true;
    return;
  }
  Routine::Handle h = e.root;
  // Cleared before destroy, since destructors of the routine's locals may call Stop and must find
  // the entry already dropped.
  e.root = nullptr;
  h.destroy();
}

void Routines::AfterResume(size_t index) {
  Entry& e = entries_[index];
  // Cleared first, or Drop below would only mark the entry again.
  e.running = false;
  Routine::promise_type& p = e.root.promise();
  if (p.exception) {
    try {
      std::rethrow_exception(p.exception);
    } catch (const std::exception& ex) {
      Log::Error(std::string("routine ended by an error: ") + ex.what());
    } catch (...) {
      Log::Error("routine ended by an unknown error");
    }
  }
  if (e.root.done() || e.stopRequested || !OwnerStillRunning(e)) {
    e.stopRequested = false;
    Drop(e);
  }
}

void Routines::Resume() {
  // Routines started while this runs wait for the next frame.
  size_t count = entries_.size();
  ++resumeDepth_;
  for (size_t i = 0; i < count; ++i) {
    if (!entries_[i].root) continue;
    if (!OwnerStillRunning(entries_[i])) {
      Drop(entries_[i]);
      continue;
    }
    // A predicate may start or stop routines (entries_ may grow), so the entry is looked up again.
    entries_[i].running = true;
    bool over = WaitIsOver(entries_[i].root.promise());
    Entry& e = entries_[i];
    if (!over || e.stopRequested || !OwnerStillRunning(e)) {
      AfterResume(i);
      continue;
    }
    Routine::promise_type& p = e.root.promise();
    // Reset before resuming, because the routine writes its next wait into the same fields.
    p.wait = RoutineWait::None;
    p.until = nullptr;
    // Only the innermost frame is suspended on the wait; its ancestors continue when it finishes.
    Routine::Handle::from_promise(*p.leaf).resume();
    AfterResume(i);
  }
  --resumeDepth_;
  Sweep();
}

void Routines::Sweep() {
  for (Entry& e : entries_)
    if (e.root && !e.running && !OwnerStillRunning(e)) Drop(e);
  // Erasing shifts the indices that a Start or Resume further up the stack still uses.
  if (resumeDepth_ == 0)
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.root; }),
                   entries_.end());
}

}  // namespace platform

/*
 * Keeps each animator's parameters and plays its one timed state, firing the events that playback
 * passes. Setters write into a small list searched by id, adding an entry on first write; getters
 * read it without adding. AnimatorSystem, run from a stage hook, calls Advance on the active
 * animators, which moves the normalized time and hands the crossed range to FireEventsBetween.
 * Event functions may remove events or destroy animators, so both loops walk by index, and a
 * single removal leaves an empty slot to be erased outside the walk.
 */
#include "platform/animation.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/time.h"

namespace platform {

namespace {

// Names seen by StringToHash, so a dump can print "MoveBlend" instead of a number. Process-wide because ids
// are; it only ever grows by the few dozen names the game uses.
struct HashNames {
  std::mutex mutex;
  std::unordered_map<int, std::string> names;
};
// The function-local static is built on first use, so names can be hashed from static initialisers
// in other source files.
HashNames& Names() {
  static HashNames n;
  return n;
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    // Going through uint8_t gives bytes above 127 the same hash whether char is signed or not.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  int id = static_cast<int>(h);
  auto& reg = Names();
  std::lock_guard lock(reg.mutex);
  // If two names share an id, the first one hashed stays registered.
  if (!reg.names.contains(id)) reg.names.emplace(id, std::string(name));
  return id;
}

std::string Animator::NameOf(int id) {
  auto& reg = Names();
  std::lock_guard lock(reg.mutex);
  auto it = reg.names.find(id);
  return it == reg.names.end() ? std::string() : it->second;
}

Animator::Param* Animator::Find(int id) {
  for (auto& p : params_)
    if (p.id == id) return &p;
  return nullptr;
}

const Animator::Param* Animator::Find(int id) const {
  for (auto& p : params_)
    if (p.id == id) return &p;
  return nullptr;
}

// The reference points into params_ and holds until another parameter is added. An existing
// parameter takes the new kind but keeps its values and count.
Animator::Param& Animator::FindOrAdd(int id, Kind kind) {
  if (Param* p = Find(id)) {
    p->kind = kind;
    return *p;
  }
  params_.push_back(Param{id, kind});
  return params_.back();
}

void Animator::SetFloat(int id, float value) {
  Param& p = FindOrAdd(id, Kind::Float);
  p.f = value;
  ++p.count;
}

float Animator::GetFloat(int id) const {
  const Param* p = Find(id);
  return p ? p->f : 0.0f;
}

void Animator::SetBool(int id, bool value) {
  Param& p = FindOrAdd(id, Kind::Bool);
  // Bools and integers share the field i, so an integer set to 5 reads as true through GetBool,
  // while GetFloat reads f.
  p.i = value ? 1 : 0;
  ++p.count;
}

bool Animator::GetBool(int id) const {
  const Param* p = Find(id);
  return p && p->i != 0;
}

void Animator::SetInteger(int id, int value) {
  Param& p = FindOrAdd(id, Kind::Int);
  p.i = value;
  ++p.count;
}

int Animator::GetInteger(int id) const {
  const Param* p = Find(id);
  return p ? p->i : 0;
}

int Animator::SetCount(int id) const {
  const Param* p = Find(id);
  return p && p->kind != Kind::Trigger ? p->count : 0;
}

void Animator::SetTrigger(int id) {
  Param& p = FindOrAdd(id, Kind::Trigger);
  // Firing twice before a consume leaves one pending trigger, with the count raised by 2.
  p.pending = true;
  ++p.count;
  World* w = World::CurrentOrNull();
  p.lastFrame = w ? w->frameCount() : 0;
}

void Animator::ResetTrigger(int id) {
  if (Param* p = Find(id)) p->pending = false;
}

int Animator::TriggerCount(int id) const {
  const Param* p = Find(id);
  return p && p->kind == Kind::Trigger ? p->count : 0;
}

bool Animator::IsTriggerPending(int id) const {
  const Param* p = Find(id);
  return p && p->pending;
}

bool Animator::ConsumeTrigger(int id) {
  Param* p = Find(id);
  if (!p || !p->pending) return false;
  p->pending = false;
  return true;
}

uint64_t Animator::LastTriggerFrame(int id) const {
  const Param* p = Find(id);
  return p ? p->lastFrame : 0;
}

void Animator::SetAnimationSet(std::string_view name) {
  if (animationSet_ == name) return;
  animationSet_ = std::string(name);
  ++animationSetChanges_;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  state_ = std::string(state);
  normalizedTime_ = std::max(0.0f, normalizedTime);
  // After Play at 0.5, an event at exactly 0.5 fires in the next Advance. Later passes leave out
  // their start point, which the pass before has already covered.
  freshState_ = true;
}

Animator::EventHandle Animator::AddEvent(float atNormalizedTime, std::function<void()> fn) {
  EventHandle id = nextEvent_++;
  events_.push_back(Event{id, std::clamp(atNormalizedTime, 0.0f, 1.0f), std::move(fn)});
  return id;
}

void Animator::RemoveEvent(EventHandle h) {
  // Emptying the function instead of erasing the entry keeps indexes steady for a
  // FireEventsBetween in progress; the next Advance erases it.
  for (auto& e : events_)
    if (e.id == h) e.fn = nullptr;
}

void Animator::FireEventsBetween(float from, float to, bool includeFrom) {
  // Index loop: an event may add events (they wait for a later pass).
  size_t n = events_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!events_[i].fn) continue;
    float at = events_[i].at;
    bool crossed = (includeFrom ? at >= from : at > from) && at <= to;
    if (!crossed) continue;
    auto fn = events_[i].fn;  // the event may remove itself or clear the list
    fn();
    // The function may have destroyed this animator, so stop before going back to its events.
    if (destroyed()) return;
    n = std::min(n, events_.size());
  }
}

void Animator::Advance(float dt) {
  std::erase_if(events_, [](const Event& e) { return !e.fn; });
  float rate = speed;
  // A speed parameter that was never set reads 0 and holds the state still.
  if (speedParameter != 0) rate *= GetFloat(speedParameter);
  if (rate < 0.0f) rate = 0.0f;
  float length = stateLength > 1e-6f ? stateLength : 1e-6f;
  float from = normalizedTime_;
  // With dt 0.1, rate 2 and length 4, the time moves on by 0.05.
  float to = from + dt * rate / length;
  bool includeFrom = freshState_;
  freshState_ = false;
  if (!stateLoops) {
    to = std::min(to, 1.0f);
    // A finished state leaves here each frame, so an event at 1 does not fire again.
    if (to <= from && !includeFrom) return;
    normalizedTime_ = to;
    FireEventsBetween(from, to, includeFrom);
    return;
  }
  // Stored before the events fire, so a Play called from one of them is not overwritten.
  normalizedTime_ = to;
  if (events_.empty()) return;
  // Each whole loop passed fires every event once, in the order of the loops.
  float fromLoop = std::floor(from);
  float toLoop = std::floor(to);
  if (fromLoop == toLoop) {
    FireEventsBetween(from - fromLoop, to - toLoop, includeFrom);
    return;
  }
  // Going from 0.8 to 2.3 covers above 0.8 to 1, then 0 to 1, then 0 to 0.3, so an event at 0.2
  // fires twice.
  FireEventsBetween(from - fromLoop, 1.0f, includeFrom);
  for (float loop = fromLoop + 1.0f; loop < toLoop && !destroyed(); loop += 1.0f)
    FireEventsBetween(0.0f, 1.0f, true);
  if (!destroyed()) FireEventsBetween(0.0f, to - toLoop, true);
}

void Animator::Awake() {
  world().Get<AnimatorSystem>().Add(*this);
  registered_ = true;
}

void Animator::OnDestroy() {
  if (registered_) world().Get<AnimatorSystem>().Remove(*this);
  registered_ = false;
}

// ---------------------------------------------------------------------------------------------------------

AnimatorSystem::AnimatorSystem(World& w) : world_(w) {
  animators_.reserve(64);
  w.AddStageHook(Stage::Navigation, [this] { Advance(); });
}

void AnimatorSystem::Remove(Animator& a) {
  // During a pass the slot is only nulled, because erasing it would shift the next animator under
  // the index and skip it. Advance erases the nulls afterwards.
  for (auto& p : animators_)
    if (p == &a) p = nullptr;
  anyRemoved_ = true;
  if (!iterating_) {
    std::erase(animators_, nullptr);
    anyRemoved_ = false;
  }
}

size_t AnimatorSystem::count() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](auto* p) { return p; }));
}

void AnimatorSystem::Advance() {
  float dt = world_.time().dt;
  iterating_ = true;
  // Animators created by an event start in the next frame.
  size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (a && a->isActiveAndEnabled()) a->Advance(dt);
  }
  iterating_ = false;
  if (anyRemoved_) {
    std::erase(animators_, nullptr);
    anyRemoved_ = false;
  }
}

}  // namespace platform

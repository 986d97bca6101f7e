/*
 * Animates values over time from pooled slots, alone or placed on the timeline of a sequence. A
 * handle carries an index and a generation, and its calls do nothing once the slot's generation
 * has moved on. Once a frame Advance steps the free-running tweens, then the sequences, which
 * place their own tweens through RenderSequence. Begin reads the start value when a tween is first
 * reached, Apply writes the mix of start and end, and Finish releases the slot before the
 * completion callback runs. Callbacks may create or kill tweens, so liveness is checked again
 * after them and slots released during the pass are freed at its end.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/time.h"

namespace platform {

namespace {
using detail::TweenKind;

// Frame times are floats summed into doubles: a tween of exactly n frames must end on frame n, not n + 1.
constexpr double kEps = 1e-6;
constexpr float kPi = 3.14159265358979f;

// Four parabolas that meet at height 1. Since 2.75 squared is 7.5625, the first arc reaches
// exactly 1 at t = 1/2.75. The second starts there half a unit from its centre: 0.5 squared plus
// 0.75 is 1 again, so the curve has no step. Change n1, d1 and the offsets together or the joints
// break.
float OutBounce(float t) {
  constexpr float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

// Euler degrees to a rotation, in the same order as Node::SetEulerAngles (z, then x, then y).
Quat QuatFromEuler(Vec3 deg) {
  Vec3 r = glm::radians(deg);
  return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
         glm::angleAxis(r.z, Vec3(0, 0, 1));
}

// The vector holds x, y, z, w while the Quat constructor takes w first; these two functions are
// the place where that order is swapped, so quaternions can share the Vec4 from and to of a slot.
Vec4 FromQuat(Quat q) { return Vec4(q.x, q.y, q.z, q.w); }
Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

// Bit 1 takes x, bit 2 takes y and bit 4 takes z from the new value; the rest stays as it is. With
// axes = 2, current (1, 2, 3) and value (0, 9, 0) give (1, 9, 3).
Vec3 Merge(Vec3 current, Vec3 value, uint8_t axes) {
  if (axes & 1) current.x = value.x;
  if (axes & 2) current.y = value.y;
  if (axes & 4) current.z = value.z;
  return current;
}

bool IsOdd(int64_t n) { return (n & 1) != 0; }
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Easing

float Evaluate(Ease ease, float t) {
  // The ends are returned outright because some formulas miss them: OutExpo at 1 would give 1 -
  // 2^-10, about 0.999, and a finished tween would stop short of its end value.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1.0f;
  constexpr float c4 = 2.0f * kPi / 3.0f, c5 = 2.0f * kPi / 4.5f;
  switch (ease) {
    case Ease::Linear:
    case Ease::Count:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InExpo:
      return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
      return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    // The back and elastic curves leave the range 0 to 1 on the way: InBack at 0.5 is about
    // -0.088. Whoever uses the result must accept values a little before the start or past the
    // end.
    case Ease::InBack:
      return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack:
      return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f
                 ? (std::pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                 : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) + 2.0f) / 2.0f;
    case Ease::InElastic:
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
    case Ease::OutElastic:
      return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
    case Ease::InOutElastic:
      return t < 0.5f
                 ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                 : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f + 1.0f;
    // An ease-in is the ease-out turned around in both time and value, so one bounce function
    // serves all three bounce cases.
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    // Each half runs the whole bounce at double speed and half height. At t = 0.25, OutBounce(0.5)
    // is 0.765625, so the result is (1 - 0.765625) / 2, about 0.117.
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only when the enum holds a value outside its enumerators; the motion is then linear.
  return t;
}

// ---------------------------------------------------------------------------------------------------------
// Tween handle

bool Tween::IsActive() const { return service_ && service_->Live(index_, generation_); }

// Like the other setters, it looks the slot up by index and generation and does nothing on an
// empty or outdated handle, yet still returns itself so that a chain of calls goes on.
Tween& Tween::SetEase(Ease ease) {
  if (auto* s = service_ ? service_->Live(index_, generation_) : nullptr) s->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto* s = service_ ? service_->Live(index_, generation_) : nullptr) s->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto* s = service_ ? service_->Live(index_, generation_) : nullptr) {
    // Zero loops count as one and any negative number as endless. It goes through SetLoopsOf
    // because the cached full duration has to change along with the loop count.
    Tweens::SetLoopsOf(*s, loops < 0 ? -1 : std::max(1, loops));
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  // Begin reads this flag when it fixes the start and end values, so setting it on a tween that
  // has already started changes nothing.
  if (service_ && service_->Live(index_, generation_)) service_->extras_[index_].relative = relative;
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  if (auto* s = service_ ? service_->Live(index_, generation_) : nullptr) s->ignoreTimeScale = ignore;
  return *this;
}

// Gives a tween made without an object, such as Float or DelayedCall, one to belong to: the tween
// is released when that object is gone, and killing by target can match it.
Tween& Tween::SetTarget(Object& target) {
  if (auto* s = service_ ? service_->Live(index_, generation_) : nullptr)
    Tweens::SetTargetOf(target, s->node, s->component, service_->extras_[index_].targetLiveness,
                        s->targetAlive);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  // There is one callback per tween, so a second call replaces the first.
  if (service_ && service_->Live(index_, generation_)) service_->extras_[index_].onComplete = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  Tweens::Slot* s = service_ ? service_->Live(index_, generation_) : nullptr;
  if (!s) return;
  // A tween inside a sequence is just released, even with complete set: its place on the timeline
  // belongs to the sequence, and neither its end value nor its callback is applied here.
  if (complete && !s->inSequence) {
    // The final value is mixed from the start and end, and a relative end is computed in Begin, so
    // a tween killed before its first step has to begin first.
    if (!s->started) service_->Begin(index_);
    service_->ApplyFinal(index_);
    service_->Finish(index_, true);
  } else {
    service_->Release(index_);
  }
}

float Tween::duration() const {
  // This is the length of one loop, without delay or repeats; 0 also stands for a handle that is
  // no longer live.
  auto* s = service_ ? service_->Live(index_, generation_) : nullptr;
  return s ? s->duration : 0.0f;
}

// ---------------------------------------------------------------------------------------------------------
// Sequence handle

bool Sequence::IsActive() const { return service_ && service_->LiveSeq(index_, generation_); }

Sequence& Sequence::Insert(float atTime, Tween tween) {
  if (!service_ || tween.service_ != service_) return *this;
  Tweens::SeqSlot* q = service_->LiveSeq(index_, generation_);
  Tweens::Slot* s = service_->Live(tween.index_, tween.generation_);
  if (!q || !s) return *this;
  // A started tween has already fixed its start value and is being stepped by Advance, so two
  // drivers would write the same target. Build a sequence in the frame its tweens are made, before
  // they take their first step.
  if (s->inSequence || s->started) {
    Log::Warning("tween not added to the sequence: it already runs on its own or in a sequence");
    return *this;
  }
  // From here on Advance passes over the tween and only its sequence moves it.
  s->inSequence = true;
  service_->extras_[tween.index_].sequence = index_;
  s->elapsed = 0.0;
  // This must come before the length is computed: the loop count -1 would make the length
  // negative.
  if (s->loops < 0) Tweens::SetLoopsOf(*s, 1);  // an endless tween inside a timeline plays once
  float at = std::max(0.0f, atTime);
  // Measured once, at insertion, so the delay and loops have to be set on the tween beforehand to
  // be counted. A delay of 0.5 and two loops of 1 second give 2.5; inserted at 3, the timeline
  // lasts at least 5.5.
  float length = s->delay + s->duration * static_cast<float>(s->loops);
  q->items.push_back(Tweens::SeqItem{at, tween.index_, tween.generation_, nullptr});
  q->lastStart = at;
  q->duration = std::max(q->duration, at + length);
  return *this;
}

// The current duration of the timeline is the start of the new tween, so it follows whatever ends
// last, not necessarily the tween added last.
Sequence& Sequence::Append(Tween tween) {
  Tweens::SeqSlot* q = service_ ? service_->LiveSeq(index_, generation_) : nullptr;
  return q ? Insert(q->duration, tween) : *this;
}

Sequence& Sequence::Join(Tween tween) {
  Tweens::SeqSlot* q = service_ ? service_->LiveSeq(index_, generation_) : nullptr;
  if (!q) return *this;
  // Intervals and callbacks leave lastStart alone. After Append(A) and AppendInterval(1), a joined
  // tween still starts together with A, not after the interval.
  float at = q->lastStart;
  Insert(at, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // Nothing is placed on the timeline; the gap shows because the next Append starts at the longer
  // duration, or as a pause at the end of a loop.
  if (auto* q = service_ ? service_->LiveSeq(index_, generation_) : nullptr)
    q->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  Tweens::SeqSlot* q = service_ ? service_->LiveSeq(index_, generation_) : nullptr;
  return q ? InsertCallback(q->duration, std::move(fn)) : *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  if (auto* q = service_ ? service_->LiveSeq(index_, generation_) : nullptr) {
    float at = std::max(0.0f, atTime);
    // A callback is an item without a tween, marked by kNone, and RenderSequence tells the two
    // kinds apart by that mark.
    q->items.push_back(Tweens::SeqItem{at, Tweens::kNone, 0, std::move(fn)});
    // A callback past the current end lengthens the timeline, otherwise the playhead would not get
    // as far as its time.
    q->duration = std::max(q->duration, at);
  }
  return *this;
}

Sequence& Sequence::SetLoops(int loops, LoopType type) {
  if (auto* q = service_ ? service_->LiveSeq(index_, generation_) : nullptr) {
    q->loops = loops < 0 ? -1 : std::max(1, loops);
    q->loopType = type;
  }
  return *this;
}

Sequence& Sequence::SetDelay(float seconds) {
  if (auto* q = service_ ? service_->LiveSeq(index_, generation_) : nullptr)
    q->delay = std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::SetIgnoreTimeScale(bool ignore) {
  if (auto* q = service_ ? service_->LiveSeq(index_, generation_) : nullptr) q->ignoreTimeScale = ignore;
  return *this;
}

Sequence& Sequence::SetTarget(Object& target) {
  // Once this object is gone, the next pass releases the sequence together with the tweens in it,
  // without a completion call.
  if (auto* q = service_ ? service_->LiveSeq(index_, generation_) : nullptr)
    Tweens::SetTargetOf(target, q->node, q->component, q->targetLiveness, q->targetAlive);
  return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> fn) {
  if (auto* q = service_ ? service_->LiveSeq(index_, generation_) : nullptr) q->onComplete = std::move(fn);
  return *this;
}

void Sequence::Kill(bool complete) {
  Tweens::SeqSlot* q = service_ ? service_->LiveSeq(index_, generation_) : nullptr;
  if (!q) return;
  if (complete) {
    // With finished set the time argument is ignored: the timeline is played from where it stands
    // to its end, running the callbacks on the way. One of those may kill the sequence, so it is
    // looked up again before it is finished.
    service_->AdvanceSequence(index_, 0.0, true);
    if (service_->LiveSeq(index_, generation_)) service_->FinishSequence(index_, true);
  } else {
    service_->ReleaseSequence(index_);
  }
}

float Sequence::duration() const {
  auto* q = service_ ? service_->LiveSeq(index_, generation_) : nullptr;
  return q ? q->duration : 0.0f;
}

// ---------------------------------------------------------------------------------------------------------
// Tweens: creation

Tweens::Tweens(World& w) : world_(w) {
  Reserve(kDefaultTweenCapacity, kDefaultSequenceCapacity);
  w.AddStageHook(Stage::Tweens, [this] { Advance(); });
}

void Tweens::Reserve(size_t tweens, size_t sequences) {
  // Capacities only grow; a smaller request leaves the pool as it is.
  tweenCapacity_ = std::max(tweenCapacity_, tweens);
  sequenceCapacity_ = std::max(sequenceCapacity_, sequences);
  free_.reserve(tweenCapacity_);
  pendingFree_.reserve(tweenCapacity_);
  // Twice the capacity, because the references of released tweens stay in the list until the end
  // of the next pass: killing and remaking tweens within a frame needs room for both.
  active_.reserve(tweenCapacity_ * 2);
  freeSeqs_.reserve(sequenceCapacity_);
  pendingFreeSeqs_.reserve(sequenceCapacity_);
  activeSeqs_.reserve(sequenceCapacity_ * 2);
  // The new slots go on the free list lowest index last, so the lowest is handed out first.
  size_t first = slots_.size();
  while (slots_.size() < tweenCapacity_) {
    // Both pools grow in step, since one index addresses a tween's slot and its extra data.
    slots_.grow();
    extras_.grow();
  }
  std::vector<uint32_t> added;
  for (size_t i = slots_.size(); i-- > first;) added.push_back(static_cast<uint32_t>(i));
  // Slots are handed out from the back, so putting the new ones in front means that those already
  // free are used first. Four new slots on an empty list are stored as 3, 2, 1, 0, and 0 goes out
  // first.
  free_.insert(free_.begin(), added.begin(), added.end());
  first = seqs_.size();
  while (seqs_.size() < sequenceCapacity_) seqs_.grow();
  added.clear();
  for (size_t i = seqs_.size(); i-- > first;) added.push_back(static_cast<uint32_t>(i));
  freeSeqs_.insert(freeSeqs_.begin(), added.begin(), added.end());
}

// A node or component is animated by the service of its own world, which need not be the current
// one; other objects fall back to the current world.
Tweens& Tweens::Of(Object& target) {
  if (auto* n = dynamic_cast<Node*>(&target)) return n->world().Get<Tweens>();
  if (auto* c = dynamic_cast<Component*>(&target)) return c->world().Get<Tweens>();
  return Current();
}

Tweens& Tweens::Current() { return World::Current().Get<Tweens>(); }

void Tweens::SetCapacity(size_t tweens, size_t sequences) { Current().Reserve(tweens, sequences); }
void Tweens::SetDefaultEase(Ease ease) { Current().SetDefault(ease); }

void Tweens::SetTargetOf(Object& target, Node*& node, Component*& component,
                         std::shared_ptr<detail::Liveness>& liveness, const detail::Liveness*& alive) {
  // At most one of node and component is set, and neither for another kind of object.
  node = dynamic_cast<Node*>(&target);
  component = node ? nullptr : dynamic_cast<Component*>(&target);
  // The shared pointer keeps the liveness record readable after the object itself is gone. The raw
  // pointer to the same record is what the check in each frame reads.
  liveness = target.liveness();
  alive = liveness.get();
}

Tween Tweens::Create(TweenKind kind, Object* target, Vec4 to, float seconds, uint8_t axes) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (!warnedTweens_) {
      warnedTweens_ = true;
      Log::Warning("tweens: more than " + std::to_string(tweenCapacity_) + " at once; growing the pool");
    }
    slots_.grow();
    extras_.grow();
    index = static_cast<uint32_t>(slots_.size() - 1);
  }
  Slot& s = slots_[index];
  // The generation survives the reset; if it started over, a handle to an earlier tween in this
  // slot could match the new one and steer it.
  uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  extras_[index] = SlotExtra{};
  s.kind = kind;
  s.ease = defaultEase_;
  s.axes = axes;
  s.alive = true;
  s.duration = std::max(0.0f, seconds);
  s.full = FullDuration(s);
  // Advance skips a tween in the frame that made it. Its time starts with the next frame, and the
  // caller can still chain settings or insert it into a sequence before it moves.
  s.createdFrame = world_.frameCount();
  s.to = to;
  if (target) SetTargetOf(*target, s.node, s.component, extras_[index].targetLiveness, s.targetAlive);
  // References are added in creation order and stepped in that order, so of two tweens on the same
  // property the later one is written last and wins.
  active_.push_back(ActiveRef{index, generation});
  return Tween(this, index, generation);
}

Tween Tweens::CreateValue(Object* target, std::function<Vec4()> get, std::function<void(const Vec4&)> set,
                          Vec4 to, float seconds) {
  Tween t = Create(TweenKind::Value, target, to, seconds);
  extras_[t.index_].get = std::move(get);
  extras_[t.index_].set = std::move(set);
  // A length of zero calls the setter right away. The tween stays live, though, and completes in a
  // later pass, so an OnComplete chained onto the returned handle still runs.
  if (slots_[t.index_].duration <= 0.0f) {
    Begin(t.index_);
    ApplyFinal(t.index_);
  }
  return t;
}

namespace {
// Node tweens of duration 0 land at once (a "zero-duration tween" sets the value now).
Tween Instant(Tween t, Node& n, Vec3 end, TweenKind kind, uint8_t axes) {
  // Positive lengths pass through untouched. For the others just the value lands here; completion
  // is left to Advance, which still leaves time to chain an OnComplete.
  if (t.duration() > 0.0f) return t;
  switch (kind) {
    case TweenKind::Position:
      n.SetPosition(Merge(n.position(), end, axes));
      break;
    case TweenKind::LocalPosition:
    case TweenKind::LocalJump:
      n.SetLocalPosition(Merge(n.localPosition(), end, axes));
      break;
    case TweenKind::Jump:
      n.SetPosition(end);
      break;
    case TweenKind::Scale:
      n.SetLocalScale(Merge(n.localScale(), end, axes));
      break;
    default:
      break;
  }
  return t;
}
}  // namespace

Tween Tweens::Move(Node& n, Vec3 end, float seconds) {
  return Instant(Of(n).Create(TweenKind::Position, &n, Vec4(end, 0.0f), seconds), n, end, TweenKind::Position,
                 7);
}
// The axis bit limits the write to x and the other coordinates are read back from the node at each
// step. MoveX and MoveZ can therefore run on one node at once without undoing each other.
Tween Tweens::MoveX(Node& n, float x, float seconds) {
  return Instant(Of(n).Create(TweenKind::Position, &n, Vec4(x, 0, 0, 0), seconds, 1), n, Vec3(x, 0, 0),
                 TweenKind::Position, 1);
}
Tween Tweens::MoveY(Node& n, float y, float seconds) {
  return Instant(Of(n).Create(TweenKind::Position, &n, Vec4(0, y, 0, 0), seconds, 2), n, Vec3(0, y, 0),
                 TweenKind::Position, 2);
}
Tween Tweens::MoveZ(Node& n, float z, float seconds) {
  return Instant(Of(n).Create(TweenKind::Position, &n, Vec4(0, 0, z, 0), seconds, 4), n, Vec3(0, 0, z),
                 TweenKind::Position, 4);
}
Tween Tweens::LocalMove(Node& n, Vec3 end, float seconds) {
  return Instant(Of(n).Create(TweenKind::LocalPosition, &n, Vec4(end, 0.0f), seconds), n, end,
                 TweenKind::LocalPosition, 7);
}
Tween Tweens::LocalMoveX(Node& n, float x, float seconds) {
  return Instant(Of(n).Create(TweenKind::LocalPosition, &n, Vec4(x, 0, 0, 0), seconds, 1), n, Vec3(x, 0, 0),
                 TweenKind::LocalPosition, 1);
}
Tween Tweens::LocalMoveY(Node& n, float y, float seconds) {
  return Instant(Of(n).Create(TweenKind::LocalPosition, &n, Vec4(0, y, 0, 0), seconds, 2), n, Vec3(0, y, 0),
                 TweenKind::LocalPosition, 2);
}
Tween Tweens::LocalMoveZ(Node& n, float z, float seconds) {
  return Instant(Of(n).Create(TweenKind::LocalPosition, &n, Vec4(0, 0, z, 0), seconds, 4), n, Vec3(0, 0, z),
                 TweenKind::LocalPosition, 4);
}

Tween Tweens::Jump(Node& n, Vec3 end, float jumpPower, int numJumps, float seconds) {
  Tween t = Of(n).Create(TweenKind::Jump, &n, Vec4(end, 0.0f), seconds);
  Slot& s = t.service_->slots_[t.index_];
  s.jumpPower = jumpPower;
  // At least one arc, so zero or a negative count still jumps once.
  s.numJumps = std::max(1, numJumps);
  return Instant(t, n, end, TweenKind::Jump, 7);
}

Tween Tweens::LocalJump(Node& n, Vec3 end, float jumpPower, int numJumps, float seconds) {
  Tween t = Of(n).Create(TweenKind::LocalJump, &n, Vec4(end, 0.0f), seconds);
  Slot& s = t.service_->slots_[t.index_];
  s.jumpPower = jumpPower;
  s.numJumps = std::max(1, numJumps);
  return Instant(t, n, end, TweenKind::LocalJump, 7);
}

Tween Tweens::Rotate(Node& n, Quat end, float seconds) {
  Tween t = Of(n).Create(TweenKind::Rotation, &n, FromQuat(end), seconds);
  // Here too a length of zero sets the value at once, outside Instant, which handles just
  // positions and scales.
  if (seconds <= 0.0f) n.SetRotation(end);
  return t;
}
// Only the end orientation survives the conversion to a quaternion, and the slerp takes the short
// way round. An end of 370 degrees about y turns a node standing at 0 by 10 degrees.
Tween Tweens::Rotate(Node& n, Vec3 endEulerDegrees, float seconds) {
  return Rotate(n, QuatFromEuler(endEulerDegrees), seconds);
}
Tween Tweens::LocalRotate(Node& n, Quat end, float seconds) {
  Tween t = Of(n).Create(TweenKind::LocalRotation, &n, FromQuat(end), seconds);
  if (seconds <= 0.0f) n.SetLocalRotation(end);
  return t;
}
Tween Tweens::LocalRotate(Node& n, Vec3 endEulerDegrees, float seconds) {
  return LocalRotate(n, QuatFromEuler(endEulerDegrees), seconds);
}

Tween Tweens::Scale(Node& n, float uniform, float seconds) { return Scale(n, Vec3(uniform), seconds); }
Tween Tweens::Scale(Node& n, Vec3 end, float seconds) {
  return Instant(Of(n).Create(TweenKind::Scale, &n, Vec4(end, 0.0f), seconds), n, end, TweenKind::Scale, 7);
}
Tween Tweens::ScaleX(Node& n, float x, float seconds) {
  return Instant(Of(n).Create(TweenKind::Scale, &n, Vec4(x, 0, 0, 0), seconds, 1), n, Vec3(x, 0, 0),
                 TweenKind::Scale, 1);
}
Tween Tweens::ScaleY(Node& n, float y, float seconds) {
  return Instant(Of(n).Create(TweenKind::Scale, &n, Vec4(0, y, 0, 0), seconds, 2), n, Vec3(0, y, 0),
                 TweenKind::Scale, 2);
}
Tween Tweens::ScaleZ(Node& n, float z, float seconds) {
  return Instant(Of(n).Create(TweenKind::Scale, &n, Vec4(0, 0, z, 0), seconds, 4), n, Vec3(0, 0, z),
                 TweenKind::Scale, 4);
}

Tween Tweens::ColorTo(MeshRenderer& r, Color end, float seconds) {
  // Apply and Read cast the component of this kind back to a MeshRenderer without a check, so a
  // MeshColor tween must be created on one.
  Tween t = Of(r).Create(TweenKind::MeshColor, &r, end, seconds);
  if (seconds <= 0.0f) r.color = end;
  return t;
}

// Has no object to animate, so it runs in the current world and lives until it ends or is killed,
// unless SetTarget ties it to something. The start value is given by the caller, not read.
Tween Tweens::Float(float from, float to, float seconds, std::function<void(float)> setter) {
  Tweens& self = Current();
  Tween t = self.Create(TweenKind::Float, nullptr, Vec4(to, 0, 0, 0), seconds);
  Slot& s = self.slots_[t.index_];
  self.extras_[t.index_].hasFrom = true;
  self.extras_[t.index_].setFloat = std::move(setter);
  s.from = Vec4(from, 0, 0, 0);
  if (s.duration <= 0.0f) {
    // The start value is already in the slot, so Begin is not needed; the setter gets the end
    // value before this function returns.
    s.started = true;
    self.ApplyFinal(t.index_);
  }
  return t;
}

// A tween that writes nothing and whose length is the wait. The function is its completion
// callback: Kill() cancels it, Kill(true) runs it now, and chaining another OnComplete replaces
// it. Even a wait of zero runs in a later pass, not inside this call.
Tween Tweens::DelayedCall(float seconds, std::function<void()> fn) {
  Tween t = Current().Create(TweenKind::Call, nullptr, Vec4(0.0f), seconds);
  t.OnComplete(std::move(fn));
  return t;
}

Sequence Tweens::NewSequence() {
  Tweens& self = Current();
  uint32_t index = self.NewSequenceSlot();
  return Sequence(&self, index, self.seqs_[index].generation);
}

uint32_t Tweens::NewSequenceSlot() {
  uint32_t index;
  if (!freeSeqs_.empty()) {
    index = freeSeqs_.back();
    freeSeqs_.pop_back();
  } else {
    if (!warnedSequences_) {
      warnedSequences_ = true;
      Log::Warning("tweens: more than " + std::to_string(sequenceCapacity_) + " sequences at once; growing");
    }
    seqs_.grow();
    index = static_cast<uint32_t>(seqs_.size() - 1);
  }
  SeqSlot& q = seqs_[index];
  uint32_t generation = q.generation;
  std::vector<SeqItem> items = std::move(q.items);  // keeps its capacity for reuse
  items.clear();
  q = SeqSlot{};
  q.items = std::move(items);
  q.generation = generation;
  q.alive = true;
  q.createdFrame = world_.frameCount();
  activeSeqs_.push_back(ActiveRef{index, generation});
  return index;
}

// ---------------------------------------------------------------------------------------------------------
// Tweens: lookup and killing

Tweens::Slot* Tweens::Live(uint32_t index, uint32_t generation) {
  if (index >= slots_.size()) return nullptr;
  Slot& s = slots_[index];
  // Both tests are needed: a released slot is not alive, and a reused one is alive under a newer
  // generation.
  return s.alive && s.generation == generation ? &s : nullptr;
}

Tweens::SeqSlot* Tweens::LiveSeq(uint32_t index, uint32_t generation) {
  if (index >= seqs_.size()) return nullptr;
  SeqSlot& q = seqs_[index];
  return q.alive && q.generation == generation ? &q : nullptr;
}

// Serves tweens and sequences alike. Without a target there is nothing to wait for and the answer
// is true.
template <class S>
bool Tweens::TargetAlive(const S& s) {
  if (!s.targetAlive) return true;
  // This test has to come first: the node or component pointer may be followed only while the
  // record says that the object still exists.
  if (!s.targetAlive->alive) return false;
  if (s.node) return !s.node->destroyed();
  if (s.component) return !s.component->destroyed();
  return true;
}

bool Tweens::TargetIs(const Slot& s, const Object& target) {
  return (s.node && static_cast<const Object*>(s.node) == &target) ||
         (s.component && static_cast<const Object*>(s.component) == &target);
}

int Tweens::KillAll(const Object& target, bool complete) {
  if (auto* n = dynamic_cast<const Node*>(&target))
    return n->world().Get<Tweens>().KillTarget(target, complete);
  if (auto* c = dynamic_cast<const Component*>(&target))
    return c->world().Get<Tweens>().KillTarget(target, complete);
  return Current().KillTarget(target, complete);
}

bool Tweens::IsTweening(const Object& target) {
  if (auto* n = dynamic_cast<const Node*>(&target)) return n->world().Get<Tweens>().HasTweens(target);
  if (auto* c = dynamic_cast<const Component*>(&target)) return c->world().Get<Tweens>().HasTweens(target);
  return Current().HasTweens(target);
}

int Tweens::KillTarget(const Object& target, bool complete) {
  int killed = 0;
  // Nothing leaves the list during this loop unless a pass runs, as released references are swept
  // in Advance, so the positions up to count stay valid.
  size_t count = active_.size();  // tweens started by completion callbacks are left alone
  for (size_t i = 0; i < count; ++i) {
    // Copied, since a completion callback that starts a tween can make the list reallocate.
    ActiveRef r = active_[i];
    Slot* s = Live(r.index, r.generation);
    if (!s || !TargetIs(*s, target)) continue;
    ++killed;
    if (complete && !s->inSequence) {
      if (!s->started) Begin(r.index);
      ApplyFinal(r.index);
      Finish(r.index, true);
    } else {
      Release(r.index);
    }
  }
  size_t seqCount = activeSeqs_.size();
  for (size_t i = 0; i < seqCount; ++i) {
    ActiveRef r = activeSeqs_[i];
    SeqSlot* q = LiveSeq(r.index, r.generation);
    if (!q) continue;
    bool match = (q->node && static_cast<const Object*>(q->node) == &target) ||
                 (q->component && static_cast<const Object*>(q->component) == &target);
    if (!match) continue;
    ++killed;
    // A completed sequence plays its remaining timeline first, and the second lookup covers a
    // callback that killed it meanwhile.
    if (complete) {
      AdvanceSequence(r.index, 0.0, true);
      if (LiveSeq(r.index, r.generation)) FinishSequence(r.index, true);
    } else {
      ReleaseSequence(r.index);
    }
  }
  return killed;
}

// Gathers the nodes and components of the whole subtree, then releases each tween and sequence
// aimed at one of them. Values stay where they are and no completion callback runs, which suits a
// tree that is being put away.
int Tweens::KillInHierarchy(const Node& root) {
  scratch_.clear();
  std::vector<const Node*> stack;  // a pooled tree is small; this is not a per-frame path
  stack.push_back(&root);
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    scratch_.push_back(n);
    for (auto& c : n->components()) scratch_.push_back(c.get());
    for (const Node* ch : n->children()) stack.push_back(ch);
  }
  auto inTree = [this](const Node* n, const Component* c) {
    // A tween without a target has both pointers null and is left running.
    const Object* o = n ? static_cast<const Object*>(n) : static_cast<const Object*>(c);
    return o && std::find(scratch_.begin(), scratch_.end(), o) != scratch_.end();
  };
  int killed = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    ActiveRef r = active_[i];
    Slot* s = Live(r.index, r.generation);
    if (s && inTree(s->node, s->component)) {
      Release(r.index);
      ++killed;
    }
  }
  for (size_t i = 0; i < activeSeqs_.size(); ++i) {
    ActiveRef r = activeSeqs_[i];
    SeqSlot* q = LiveSeq(r.index, r.generation);
    if (q && inTree(q->node, q->component)) {
      ReleaseSequence(r.index);
      ++killed;
    }
  }
  return killed;
}

bool Tweens::HasTweens(const Object& target) const {
  bool found = false;
  // Goes through the slots, so a tween still in its delay or waiting in a sequence counts as well.
  // The target of a sequence itself is not looked at.
  slots_.forEach([&](const Slot& s) { found = found || (s.alive && TargetIs(s, target)); });
  return found;
}

size_t Tweens::activeTweenCount() const {
  size_t n = 0;
  slots_.forEach([&](const Slot& s) { n += s.alive ? 1 : 0; });
  return n;
}

size_t Tweens::activeSequenceCount() const {
  size_t n = 0;
  seqs_.forEach([&](const SeqSlot& q) { n += q.alive ? 1 : 0; });
  return n;
}

void Tweens::Finish(uint32_t index, bool callBack) {
  // Taken out before the release, which may clear it. By the time it runs, the handle is no longer
  // active, and the callback is free to start a new tween on the same target.
  std::function<void()> fn = std::move(extras_[index].onComplete);
  Release(index);
  if (callBack && fn) fn();
}

void Tweens::Release(uint32_t index) {
  Slot& s = slots_[index];
  // A second release must do nothing, or the index would land on the free list twice and two
  // tweens would share a slot.
  if (!s.alive) return;
  s.alive = false;
  // Outdates every handle, active reference and sequence item that still names this slot.
  ++s.generation;
  ++released_;
  // While advancing, the slot's callables may be the ones running; they are cleared after the pass.
  if (advancing_)
    pendingFree_.push_back(index);
  else
    FreeSlot(index);
}

void Tweens::FreeSlot(uint32_t index) {
  Slot& s = slots_[index];
  SlotExtra& x = extras_[index];
  // Clearing the functions also lets go of whatever they captured, which would otherwise live on
  // until the slot is used again.
  x.get = nullptr;
  x.set = nullptr;
  x.setFloat = nullptr;
  x.onComplete = nullptr;
  x.targetLiveness.reset();
  s.targetAlive = nullptr;
  s.node = nullptr;
  s.component = nullptr;
  free_.push_back(index);
}

// ---------------------------------------------------------------------------------------------------------
// Tweens: values

Vec4 Tweens::Read(uint32_t index) const {
  const Slot& s = slots_[index];
  const SlotExtra& x = extras_[index];
  switch (s.kind) {
    case TweenKind::Position:
    case TweenKind::Jump:
      return Vec4(s.node->position(), 0.0f);
    case TweenKind::LocalPosition:
    case TweenKind::LocalJump:
      return Vec4(s.node->localPosition(), 0.0f);
    case TweenKind::Rotation:
      return FromQuat(s.node->rotation());
    case TweenKind::LocalRotation:
      return FromQuat(s.node->localRotation());
    case TweenKind::Scale:
      return Vec4(s.node->localScale(), 0.0f);
    case TweenKind::MeshColor:
      return static_cast<MeshRenderer*>(s.component)->color;
    case TweenKind::Value:
      // A start given in advance wins over the getter; with neither, the value starts at zero.
      return x.hasFrom ? s.from : (x.get ? x.get() : Vec4(0.0f));
    case TweenKind::Float:
      return s.from;
    case TweenKind::Call:
      return Vec4(0.0f);
  }
  return Vec4(0.0f);
}

void Tweens::Begin(uint32_t index) {
  Vec4 from = Read(index);  // may run a getter that makes tweens: the slot is taken after it
  Slot& s = slots_[index];
  // The start is fixed at the first step rather than at creation, so a delayed tween sets out from
  // where its target is by then.
  s.from = from;
  s.started = true;
  if (!extras_[index].relative) return;
  // A relative rotation is multiplied on the right, which turns the node about its own axes. Other
  // kinds add up: a start of 2 and a relative end of 3 give an end of 5.
  if (s.kind == TweenKind::Rotation || s.kind == TweenKind::LocalRotation)
    s.to = FromQuat(ToQuat(s.from) * ToQuat(s.to));
  else
    s.to = s.from + s.to;
}

void Tweens::Apply(uint32_t index, float e) {
  Slot& s = slots_[index];
  // from * (1 - e) + to * e is exact at both ends (e = 0 gives from, e = 1 gives to).
  Vec4 v = s.from * (1.0f - e) + s.to * e;
  switch (s.kind) {
    case TweenKind::Position:
      // With all three axes the node's position need not be read back; with fewer, the others keep
      // whatever the node has now.
      s.node->SetPosition(s.axes == 7 ? Vec3(v) : Merge(s.node->position(), Vec3(v), s.axes));
      break;
    case TweenKind::LocalPosition:
      s.node->SetLocalPosition(s.axes == 7 ? Vec3(v) : Merge(s.node->localPosition(), Vec3(v), s.axes));
      break;
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
      // numJumps arcs, each a parabola jumpPower high over the straight line from start to end.
      float along = e * static_cast<float>(s.numJumps);
      // The fraction within the current arc. With two jumps and e = 0.25 the phase is 0.5, and 4 *
      // 0.5 * 0.5 puts the node a full jumpPower above the line. At e = 1 the phase is 0, so the
      // last arc lands on the end point.
      float phase = along - std::floor(along);
      Vec3 p = Vec3(v);
      p.y += 4.0f * s.jumpPower * phase * (1.0f - phase);
      if (s.kind == TweenKind::Jump)
        s.node->SetPosition(p);
      else
        s.node->SetLocalPosition(p);
      break;
    }
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
      // The ends bypass the slerp, so the stored quaternions are applied without rounding.
      Quat q = e == 0.0f   ? ToQuat(s.from)
               : e == 1.0f ? ToQuat(s.to)
                           : glm::slerp(ToQuat(s.from), ToQuat(s.to), e);
      if (s.kind == TweenKind::Rotation)
        s.node->SetRotation(q);
      else
        s.node->SetLocalRotation(q);
      break;
    }
    case TweenKind::Scale:
      s.node->SetLocalScale(s.axes == 7 ? Vec3(v) : Merge(s.node->localScale(), Vec3(v), s.axes));
      break;
    case TweenKind::MeshColor:
      static_cast<MeshRenderer*>(s.component)->color = v;
      break;
    case TweenKind::Value:
      if (extras_[index].set) extras_[index].set(v);
      break;
    case TweenKind::Float:
      if (extras_[index].setFloat) extras_[index].setFloat(v.x);
      break;
    case TweenKind::Call:
      break;
  }
}

double Tweens::FullDuration(const Slot& s) {
  // Infinity makes the finish test in Advance false for an endless tween without a special case.
  // The delay is not part of this length.
  if (s.loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(s.duration) * s.loops;
}

void Tweens::SetLoopsOf(Slot& s, int loops) {
  s.loops = loops;
  s.full = FullDuration(s);
}

// The fraction of the loop at t (0 at its start, 1 at its end, backwards on odd Yoyo loops); the loop and
// its start come from the caller.
namespace {
float LoopFraction(double t, double cycleStart, double d, int64_t cycle, LoopType type) {
  // The callers pick the loop from t + kEps, so t may lie just before cycleStart and this may be
  // slightly negative; the next line brings it to 0. With d = 2, loop 1 and t = 2.5, local is 0.5
  // and u is 0.25, or 0.75 under Yoyo.
  double local = t - cycleStart;
  if (local < kEps) local = 0.0;  // on a loop boundary: that end, exactly
  float u = static_cast<float>(std::min(1.0, local / d));
  // Turned around before easing, so the way back retraces the same curve in reverse.
  if (type == LoopType::Yoyo && IsOdd(cycle)) u = 1.0f - u;
  return u;
}
}  // namespace

void Tweens::ApplyAt(uint32_t index, double t) {
  const Slot& s = slots_[index];
  // Also keeps a zero length away from the division below.
  if (s.duration <= 0.0f || (s.loops > 0 && t + kEps >= FullDuration(s))) {
    ApplyFinal(index);
    return;
  }
  double d = s.duration;
  // With d = 0.5 and t = 1.2 this is loop 2, which starts at 1.0; 0.2 into it the fraction is 0.4.
  double cycle = std::floor((t + kEps) / d);
  Apply(index, Evaluate(s.ease, LoopFraction(t, cycle * d, d, static_cast<int64_t>(cycle), s.loopType)));
}

// The eased fraction ApplyAt would apply at t, for a tween running on its own (not finished, duration > 0).
// The loop floor((t + kEps) / d) is kept from the last frame while t + kEps stays more than a billionth of
// the time away from the loop's ends: there the rounded quotient cannot leave the loop, so only the frames
// next to a loop's ends divide and floor again. The numbers are the same as ApplyAt's.
inline float Tweens::EasedAt(Slot& s, double t) {
  double d = s.duration;
  double x = t + kEps;
  // A negative loop number means that none has been kept yet, because t itself is not negative
  // here.
  if (s.cycle < 0 || x < s.cycleLow || x >= s.cycleHigh) {
    double cycle = std::floor(x / d);
    s.cycle = static_cast<int64_t>(cycle);
    s.cycleStart = cycle * d;
    double margin = 1e-9 * (s.cycleStart + d);
    s.cycleLow = s.cycleStart + margin;
    s.cycleHigh = s.cycleStart + d - margin;
  }
  float u = LoopFraction(t, s.cycleStart, d, s.cycle, s.loopType);
  if (s.ease == Ease::Linear) return u;  // u is in [0, 1] here, where Evaluate gives it back
  return Evaluate(s.ease, u);
}

void Tweens::ApplyFinal(uint32_t index) {
  const Slot& s = slots_[index];
  // A Yoyo tween ends where its last loop ends: two loops finish back at the start value, three at
  // the end value. An endless one counts as ending forward.
  bool backward = s.loopType == LoopType::Yoyo && s.loops > 0 && IsOdd(s.loops - 1);
  Apply(index, backward ? 0.0f : 1.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Tweens: sequences

void Tweens::RenderSequence(uint32_t qi, double a, double b) {
  // Moves the timeline from a to b: first the tweens are set to their state at b, then the
  // callbacks passed on the way are run, so a callback sees the values of its step. Setters and
  // callbacks can kill the sequence, which is why the generation is kept and compared after them.
  bool forward = b >= a;
  uint32_t generation = seqs_[qi].generation;
  bool fresh = seqs_[qi].fresh;
  seqs_[qi].fresh = false;
  // Taken once, so items that a callback adds during this step wait for the next one.
  size_t n = seqs_[qi].items.size();
  // Forward, later tweens are written last so they win on a shared property; backward, earlier ones win.
  for (size_t step = 0; step < n; ++step) {
    size_t k = forward ? step : n - 1 - step;
    // A copy without the function, because a setter or callback below may add items and move the
    // vector's storage.
    SeqItem item = {seqs_[qi].items[k].at, seqs_[qi].items[k].tween, seqs_[qi].items[k].generation, nullptr};
    if (item.tween == kNone) continue;
    Slot* s = Live(item.tween, item.generation);
    if (!s) continue;
    // Losing one target drops that tween alone; the rest of the timeline plays on.
    if (!TargetAlive(*s)) {
      Release(item.tween);
      continue;
    }
    double length = s->delay + FullDuration(*s);
    double rel = b - item.at;
    // Begin waits until the playhead reaches the tween, so its start value is what earlier parts
    // of the timeline left behind.
    if (!s->started) {
      if (rel + kEps < s->delay) continue;  // not reached yet
      Begin(item.tween);
      s = &slots_[item.tween];
    }
    // For an item at 1 with length 2, b = 5 gives 2, its end, and b = 0.5 gives 0, its start.
    double local = std::clamp(rel, 0.0, length);
    if (local < kEps) local = 0.0;
    if (local > length - kEps) local = length;
    double previous = extras_[item.tween].lastLocal;
    // A tween whose place has not changed is not written again. One that ended earlier therefore
    // does not overwrite what a later tween or other code does with the same property.
    if (local == previous) continue;
    extras_[item.tween].lastLocal = local;
    double t = local - s->delay;
    // Going backward the playhead can stand inside the tween's own delay; it then holds the start
    // value.
    ApplyAt(item.tween, t < 0.0 ? 0.0 : t);
    s = Live(item.tween, item.generation);
    // The callback fires when the end is crossed going forward, not on the way back. It is copied
    // rather than moved, so it can fire again in the next loop.
    if (s && forward && previous < length - kEps && local + kEps >= length &&
        extras_[item.tween].onComplete) {
      std::function<void()> fn = extras_[item.tween].onComplete;
      fn();
    }
    if (!LiveSeq(qi, generation)) return;
  }
  // Callbacks run in the order they were added, not sorted by their times.
  for (size_t k = 0; k < n; ++k) {
    const SeqItem& item = seqs_[qi].items[k];
    if (item.tween != kNone || !item.call) continue;
    double at = item.at;
    // Forward covers times after a up to b, backward from b up to just before a. Steps 0 to 0.5
    // and 0.5 to 1 thus run a callback at 0.5 once, as does a turn at the end of a Yoyo loop. On a
    // fresh timeline a itself is included, or a callback at 0 would be missed.
    bool hit = forward ? ((fresh ? at + kEps >= a : at > a + kEps) && at <= b + kEps)
                       : (at + kEps >= b && at < a - kEps);
    if (!hit) continue;
    std::function<void()> fn = item.call;  // the callback may change the sequence
    fn();
    if (!LiveSeq(qi, generation)) return;
  }
}

void Tweens::RewindSequence(uint32_t qi) {
  SeqSlot& q = seqs_[qi];
  q.fresh = true;
  // Last item first, so the earliest one has the final word. If A moves from 0 to 1 and B from 1
  // to 2, B writes 1, then A writes 0, the value the loop began with.
  for (size_t k = q.items.size(); k-- > 0;) {
    const SeqItem& item = seqs_[qi].items[k];
    if (item.tween == kNone) continue;
    Slot* s = Live(item.tween, item.generation);
    if (!s || !s->started || !TargetAlive(*s)) continue;
    // Keeps RenderSequence from taking the tween as already finished in the next loop. Its start
    // value is kept from the first loop, so each loop covers the same range.
    extras_[item.tween].lastLocal = 0.0;
    ApplyAt(item.tween, 0.0);
  }
}

// Brings the timeline to t seconds after its delay, playing each loop end on the way. Returns
// false when a callback killed the sequence, and the caller must then leave the slot alone.
bool Tweens::AdvanceSequence(uint32_t qi, double t, bool finished) {
  uint32_t generation = seqs_[qi].generation;
  SeqSlot* q = &seqs_[qi];
  q->started = true;
  double d = q->duration;
  bool yoyo = q->loopType == LoopType::Yoyo;
  if (d <= 0.0) {
    RenderSequence(qi, 0.0, 0.0);
    return true;
  }
  int64_t cycle;
  double local;
  if (finished) {
    // The last loop is the one to end on; an endless sequence completes at the end of the loop it
    // is in.
    cycle = q->loops > 0 ? q->loops - 1 : q->cycle;
    local = d;
  } else {
    // With a timeline of 2 seconds, t = 5 is loop 2, 1 second in.
    cycle = static_cast<int64_t>(std::floor((t + kEps) / d));
    local = std::clamp(t - static_cast<double>(cycle) * d, 0.0, d);
    if (local < kEps) local = 0.0;
  }
  // Turns time within a loop into a place on the timeline, mirrored in odd Yoyo loops: with d = 2,
  // 0.5 seconds into loop 1 is the place 1.5.
  auto place = [&](int64_t c, double l) { return yoyo && IsOdd(c) ? d - l : l; };
  double target = place(cycle, local);
  // More than a few loops in one frame: the middle ones are not played out.
  if (cycle - q->cycle > 3) {
    // Going from loop 0 to loop 10 in one step resumes at the start of loop 9. What was left of
    // loop 0 and all of loops 1 to 8 is passed over, callbacks included.
    q->cycle = static_cast<int>(cycle - 1);
    q->position = place(cycle - 1, 0.0);
  }
  while (q->cycle < cycle) {
    double end = yoyo && IsOdd(q->cycle) ? 0.0 : d;
    // Each loop that was passed is played to its end before the next begins, so the callbacks near
    // its end are not lost. Yoyo then goes on from that end, while a restarting sequence is
    // rewound to 0.
    RenderSequence(qi, q->position, end);
    if (!LiveSeq(qi, generation)) return false;
    q = &seqs_[qi];
    ++q->cycle;
    if (yoyo) {
      q->position = end;
    } else {
      RewindSequence(qi);
      q = &seqs_[qi];
      q->position = 0.0;
    }
  }
  RenderSequence(qi, q->position, target);
  if (!LiveSeq(qi, generation)) return false;
  // Stored for the next step, where it becomes the place to move on from.
  seqs_[qi].position = target;
  return true;
}

void Tweens::FinishSequence(uint32_t qi, bool callBack) {
  std::function<void()> fn = std::move(seqs_[qi].onComplete);
  ReleaseSequence(qi);
  if (callBack && fn) fn();
}

void Tweens::ReleaseSequence(uint32_t qi) {
  // Tweens that reached their end inside the sequence stay live so that a further loop can replay
  // them; they are released here along with the others.
  SeqSlot& q = seqs_[qi];
  if (!q.alive) return;
  q.alive = false;
  ++q.generation;
  ++releasedSeqs_;
  for (const SeqItem& item : q.items)
    if (item.tween != kNone && Live(item.tween, item.generation)) Release(item.tween);
  if (advancing_)
    pendingFreeSeqs_.push_back(qi);
  else
    FreeSequence(qi);
}

void Tweens::FreeSequence(uint32_t qi) {
  SeqSlot& q = seqs_[qi];
  // Clearing keeps the vector's storage, which NewSequenceSlot hands on to the next user of the
  // slot.
  q.items.clear();
  q.onComplete = nullptr;
  q.targetLiveness.reset();
  q.targetAlive = nullptr;
  q.node = nullptr;
  q.component = nullptr;
  freeSeqs_.push_back(qi);
}

// ---------------------------------------------------------------------------------------------------------
// Tweens: the frame

void Tweens::Advance() {
  // A callback that gets here again during the pass returns at once; a nested pass would step the
  // same tweens twice.
  if (advancing_) return;
  advancing_ = true;
  const Time& time = world_.time();
  const uint64_t frame = world_.frameCount();

  // Tweens made during this pass (by callbacks) start with the next frame.
  const double dt = time.dt, unscaledDt = time.unscaledDt;
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const ActiveRef r = active_[i];
    Slot& s = slots_[r.index];  // slots never move: the reference outlives the callbacks below
    if (!s.alive || s.generation != r.generation || s.inSequence) continue;
    if (!TargetAlive(s)) {
      Release(r.index);
      continue;
    }
    if (s.createdFrame == frame) continue;
    s.elapsed += s.ignoreTimeScale ? unscaledDt : dt;
    if (s.elapsed + kEps < s.delay) continue;
    // Time beyond the delay is not lost: a delay of 0.5 with 0.51 elapsed starts the tween at
    // 0.01.
    double t = std::max(0.0, s.elapsed - s.delay);
    if (!s.started) {
      Begin(r.index);  // a getter may kill the tween
      if (s.generation != r.generation) continue;
    }
    if (t + kEps >= s.full) {
      ApplyFinal(r.index);
      // The last write may run a setter that kills the tween, and then no completion follows.
      if (Live(r.index, r.generation)) Finish(r.index, true);
      continue;
    }
    float e = s.duration <= 0.0f ? 1.0f : EasedAt(s, t);  // an endless loop of no length stays on its end
    if (s.kind == TweenKind::Float) {
      // Apply's Float case, without the switch.
      const std::function<void(float)>& set = extras_[r.index].setFloat;
      if (set) set(s.from.x * (1.0f - e) + s.to.x * e);
    } else {
      Apply(r.index, e);
    }
  }

  size_t seqCount = activeSeqs_.size();
  for (size_t i = 0; i < seqCount; ++i) {
    const ActiveRef r = activeSeqs_[i];
    SeqSlot& q = seqs_[r.index];
    if (!q.alive || q.generation != r.generation) continue;
    // Checked before the sequence moves; the tweens in it have their own targets, which
    // RenderSequence checks one by one.
    if (!TargetAlive(q)) {
      ReleaseSequence(r.index);
      continue;
    }
    if (q.createdFrame == frame) continue;
    q.elapsed += q.ignoreTimeScale ? time.unscaledDt : time.dt;
    if (q.elapsed + kEps < q.delay) continue;
    double t = std::max(0.0, q.elapsed - q.delay);
    bool finished = q.loops > 0 && t + kEps >= static_cast<double>(q.duration) * q.loops;
    // False means a callback killed the sequence during the step, so there is nothing left to
    // finish.
    if (!AdvanceSequence(r.index, t, finished)) continue;
    if (finished && LiveSeq(r.index, r.generation)) FinishSequence(r.index, true);
  }

  advancing_ = false;
  auto dead = [](const auto& slots) {
    return [&slots](const ActiveRef& r) {
      return !slots[r.index].alive || slots[r.index].generation != r.generation;
    };
  };
  if (released_) {
    // remove_if keeps the order of those that remain, so tweens made later still write after
    // earlier ones.
    active_.erase(std::remove_if(active_.begin(), active_.end(), dead(slots_)), active_.end());
    released_ = 0;
  }
  if (releasedSeqs_) {
    activeSeqs_.erase(std::remove_if(activeSeqs_.begin(), activeSeqs_.end(), dead(seqs_)), activeSeqs_.end());
    releasedSeqs_ = 0;
  }
  // The pass is over and none of its callbacks is running, so their functions can be destroyed.
  // Until here the slots were off the free list, so tweens made during the pass could not take
  // over an index that it still had to visit.
  for (uint32_t index : pendingFree_) FreeSlot(index);
  pendingFree_.clear();
  for (uint32_t qi : pendingFreeSeqs_) FreeSequence(qi);
  pendingFreeSeqs_.clear();
}

}  // namespace platform

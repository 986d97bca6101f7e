// tween.h — tweens, sequences, easing curves and loops.
//
// Game components animate a node or a component over time: a note jumping onto a pile, a price display
// shrinking with InBack, a marker pulsing back and forth forever. The per-world `Tweens` service owns every
// tween and advances them all in Stage::Tweens; the interface layer (ui.h) builds its opacity, fill, colour
// and anchored-position shortcuts on the generic `Tweens::To`.
//
// API (static spelling: the service of the target's world, or of the current world when there is none):
//
//   Tweens::Move(node, end, seconds)                 world position; MoveX/MoveY/MoveZ move one axis only
//   Tweens::LocalMove(node, end, seconds)            local position; LocalMoveX/Y/Z
//   Tweens::Jump(node, end, power, jumps, seconds)   world position on `jumps` arcs `power` high; LocalJump
//   Tweens::Rotate(node, quat | eulerDeg, seconds)   world rotation (shortest way); LocalRotate
//   Tweens::Scale(node, uniform | vec3, seconds)     local scale; ScaleX/ScaleY/ScaleZ touch one axis only
//   Tweens::ColorTo(renderer, color, seconds)        a MeshRenderer's colour
//   Tweens::Float(from, to, seconds, setter)         a tweened float handed to `setter` every frame
//   Tweens::To(target, getter, setter, end, seconds) generic: float, Vec2, Vec3 or Vec4, from the getter's
//   value Tweens::DelayedCall(seconds, fn)                 a tween that only waits, then calls
//   Tweens::NewSequence()                            a timeline of tweens and callbacks (see Sequence)
//   Tweens::Kill(tween), Tweens::KillAll(target, complete = false), Tweens::IsTweening(target)
//   Tweens::SetCapacity(tweens, sequences), Tweens::SetDefaultEase(ease)
//
//   Each returns a `Tween` handle that also configures the tween, chained:
//     Tweens::Scale(marker, changeInSize, 0.25f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
//     Tweens::Jump(note, Vec3(0), 1.25f, 1, 0.35f).SetEase(Ease::Linear).OnComplete([&] {
//     Pool::Despawn(note); });
//   Configure a tween right after creating it (before its first frame, and before adding it to a sequence).
//
// Timing:
//   - A tween takes its start value when it starts (after its delay), so tweens queued one after another
//     in a sequence start where the previous one ended. `Float` starts from the given `from`.
//   - It advances in Stage::Tweens from the frame after its creation: created at time T with duration d,
//     it completes in the first tweens stage where time >= T + delay + d. A tween of duration 0 applies
//     its end value when it is made (a delay set later does not hold it back) and completes (its callback
//     runs) in the next tweens stage.
//   - loops = N plays the tween N times (-1 = forever); Yoyo plays every second time backwards, so 6 Yoyo
//     loops end back at the start. The last frame sets the final value exactly.
//   - OnComplete runs inside Stage::Tweens; it may start or kill any tween, itself included.
//   - A tween dies with its target: once the target is destroyed it stops without calling back.
//     `KillAll(target)` stops the target's tweens (with `complete`, each jumps to its end and calls back).
//
// Handles are small values ({service, slot, generation}); a handle of a finished tween is inert. A handle
// must not outlive its world.
// Capacity is reserved up front; going past it still works (the pool grows once, with one warning).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/scene.h"

namespace platform {

class MeshRenderer;
class Tweens;

// ---------------------------------------------------------------------------------------------------------
// Easing
// ---------------------------------------------------------------------------------------------------------

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Count
};

// The eased fraction for t in [0, 1]: exactly 0 at t <= 0 and exactly 1 at t >= 1. Back overshoots
// (below 0 or above 1 between the ends), Elastic rings around its end.
float Evaluate(Ease ease, float t);

enum class LoopType : uint8_t { Restart, Yoyo };

// ---------------------------------------------------------------------------------------------------------
// Tween handle / builder
// ---------------------------------------------------------------------------------------------------------

class Tween {
 public:
  Tween() = default;

  bool IsActive() const;  // neither completed nor killed

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);                                 // [s, >= 0]
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // [count, >= 1, or -1 forever]
  Tween& SetRelative(bool relative = true);                       // the end value is an offset from the start
  Tween& SetIgnoreTimeScale(bool ignore = true);                  // advance by unscaled frame time
  Tween& SetTarget(Object& target);  // for Float and DelayedCall: dies with it, killed by KillAll(target)
  Tween& OnComplete(std::function<void()> fn);

  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  float duration() const;  // one loop, without the delay [s]

  bool operator==(const Tween&) const = default;

 private:
  friend class Tweens;
  friend class Sequence;
  Tween(Tweens* s, uint32_t index, uint32_t gen) : service_(s), index_(index), generation_(gen) {}
  Tweens* service_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Sequence handle / builder
// ---------------------------------------------------------------------------------------------------------

// A timeline: Append puts a tween after everything so far, Join runs it alongside the previous Append (or
// Insert), Insert places it at a time. Its tweens belong to it from then on (they advance only with it).
// Callbacks fire when the timeline passes their time, in both directions of a Yoyo loop.
class Sequence {
 public:
  Sequence() = default;

  bool IsActive() const;

  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);
  Sequence& Insert(float atTime, Tween tween);  // [s, >= 0]
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atTime, std::function<void()> fn);

  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);  // [count, >= 1, or -1 forever]
  Sequence& SetDelay(float seconds);
  Sequence& SetIgnoreTimeScale(bool ignore = true);
  Sequence& SetTarget(Object& target);  // dies with it, killed by KillAll(target)
  Sequence& OnComplete(std::function<void()> fn);

  void Kill(bool complete = false);
  float duration() const;  // one loop [s]

 private:
  friend class Tweens;
  Sequence(Tweens* s, uint32_t index, uint32_t gen) : service_(s), index_(index), generation_(gen) {}
  Tweens* service_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// ---------------------------------------------------------------------------------------------------------
// The service
// ---------------------------------------------------------------------------------------------------------

namespace detail {
enum class TweenKind : uint8_t {
  Position,
  LocalPosition,
  Jump,
  LocalJump,
  Rotation,
  LocalRotation,
  Scale,
  MeshColor,
  Value,  // generic: a getter and a setter of Vec4
  Float,  // Tweens::Float: from a given value, to a float setter
  Call
};
}  // namespace detail

class Tweens {
 public:
  explicit Tweens(World& w);
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  static constexpr size_t kDefaultTweenCapacity = 200;
  static constexpr size_t kDefaultSequenceCapacity = 50;

  // --- static spelling -------------------------------------------------------------------------------
  static void SetCapacity(size_t tweens, size_t sequences);  // current world
  static void SetDefaultEase(Ease ease);                     // current world; OutQuad until set

  static Tween Move(Node& n, Vec3 end, float seconds);
  static Tween MoveX(Node& n, float x, float seconds);
  static Tween MoveY(Node& n, float y, float seconds);
  static Tween MoveZ(Node& n, float z, float seconds);
  static Tween LocalMove(Node& n, Vec3 end, float seconds);
  static Tween LocalMoveX(Node& n, float x, float seconds);
  static Tween LocalMoveY(Node& n, float y, float seconds);
  static Tween LocalMoveZ(Node& n, float z, float seconds);
  static Tween Jump(Node& n, Vec3 end, float jumpPower, int numJumps, float seconds);
  static Tween LocalJump(Node& n, Vec3 end, float jumpPower, int numJumps, float seconds);
  static Tween Rotate(Node& n, Quat end, float seconds);
  static Tween Rotate(Node& n, Vec3 endEulerDegrees, float seconds);
  static Tween LocalRotate(Node& n, Quat end, float seconds);
  static Tween LocalRotate(Node& n, Vec3 endEulerDegrees, float seconds);
  static Tween Scale(Node& n, float uniform, float seconds);
  static Tween Scale(Node& n, Vec3 end, float seconds);
  static Tween ScaleX(Node& n, float x, float seconds);
  static Tween ScaleY(Node& n, float y, float seconds);
  static Tween ScaleZ(Node& n, float z, float seconds);
  static Tween ColorTo(MeshRenderer& r, Color end, float seconds);
  static Tween Float(float from, float to, float seconds, std::function<void(float)> setter);
  static Tween DelayedCall(float seconds, std::function<void()> fn);

  // Generic tween of a value read by `get` at the start and written by `set` every frame.
  template <class T, class Get, class Set>
  requires(std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
           std::is_same_v<T, Vec4>) static Tween To(Object& target, Get get, Set set, T end, float seconds);

  static Sequence NewSequence();

  static void Kill(Tween tween, bool complete = false) { tween.Kill(complete); }
  static int KillAll(const Object& target, bool complete = false);  // returns how many it stopped
  static bool IsTweening(const Object& target);

  // --- the service itself ----------------------------------------------------------------------------
  void Reserve(size_t tweens, size_t sequences);
  void SetDefault(Ease ease) { defaultEase_ = ease; }
  Ease defaultEase() const { return defaultEase_; }
  int KillTarget(const Object& target, bool complete);
  // Stops every tween and sequence whose target is `root`, a node below it, or a component of those.
  int KillInHierarchy(const Node& root);
  bool HasTweens(const Object& target) const;
  size_t activeTweenCount() const;  // running tweens, those inside sequences included
  size_t activeSequenceCount() const;
  size_t tweenCapacity() const { return tweenCapacity_; }

  // Stage::Tweens: advances every tween and sequence by this frame's time.
  void Advance();

 private:
  friend class Tween;
  friend class Sequence;

  static constexpr uint32_t kNone = 0xffffffffu;

  // A tween is two parts under one index: what Advance reads every frame (Slot: numbers and pointers only)
  // and what is set up once and read on start, completion and kill (SlotExtra: the callables).
  struct Slot {
    detail::TweenKind kind = detail::TweenKind::Call;
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    uint8_t axes = 7;  // bit 0 x, 1 y, 2 z: which components a position/scale tween writes
    bool alive = false;
    bool started = false;
    bool ignoreTimeScale = false;
    bool inSequence = false;
    int loops = 1;
    float delay = 0.0f;
    float duration = 0.0f;
    uint32_t generation = 0;
    double elapsed = 0.0;  // seconds advanced, delay included
    double full = 0.0;     // = FullDuration(), kept with loops and duration
    // Advance keeps the loop it last found, so the loop is computed again only near its ends.
    int64_t cycle = -1;                      // -1: not found yet
    double cycleStart = 0.0;                 // = cycle * duration
    double cycleLow = 0.0, cycleHigh = 0.0;  // the loop is kept while cycleLow <= t + kEps < cycleHigh
    uint64_t createdFrame = 0;
    Node* node = nullptr;            // the target when it is a node
    Component* component = nullptr;  // the target when it is a component
    const detail::Liveness* targetAlive = nullptr;
    Vec4 from{0.0f};
    Vec4 to{0.0f};
    float jumpPower = 0.0f;
    int numJumps = 1;
  };
  struct SlotExtra {
    bool relative = false;
    bool hasFrom = false;
    uint32_t sequence = kNone;  // the sequence it belongs to
    double lastLocal = -1.0;    // inside a sequence: the local time last applied (-1: not yet)
    std::shared_ptr<detail::Liveness> targetLiveness;
    std::function<Vec4()> get;
    std::function<void(const Vec4&)> set;
    std::function<void(float)> setFloat;  // Float: the setter itself, called without a wrapper
    std::function<void()> onComplete;
  };

  struct SeqItem {
    float at = 0.0f;         // start on the timeline [s]
    uint32_t tween = kNone;  // kNone for a callback
    uint32_t generation = 0;
    std::function<void()> call;
  };

  struct SeqSlot {
    bool alive = false;
    bool started = false;
    bool ignoreTimeScale = false;
    bool fresh = true;  // nothing rendered since the start or the last Restart: items at the start fire
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int cycle = 0;  // the loop the timeline is in
    float delay = 0.0f;
    float duration = 0.0f;   // one loop
    float lastStart = 0.0f;  // where Join puts a tween
    double elapsed = 0.0;
    double position = 0.0;  // timeline position rendered last
    uint64_t createdFrame = 0;
    uint32_t generation = 0;
    Node* node = nullptr;
    Component* component = nullptr;
    const detail::Liveness* targetAlive = nullptr;
    std::shared_ptr<detail::Liveness> targetLiveness;
    std::function<void()> onComplete;
    std::vector<SeqItem> items;
  };

  struct ActiveRef {
    uint32_t index;
    uint32_t generation;
  };

  // Slots live in fixed chunks that never move, so a callback running from a slot stays valid while
  // other callbacks make tweens and the storage grows.
  template <class T>
  class Chunked {
   public:
    static constexpr size_t kChunk = 256;
    T& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }
    const T& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
    size_t size() const { return size_; }
    void grow() {
      if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<T[]>(kChunk));
      ++size_;
    }
    template <class F>
    void forEach(F&& f) const {
      for (size_t i = 0; i < size_; ++i) f((*this)[i]);
    }

   private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
  };

  static Tweens& Of(Object& target);
  static Tweens& Current();
  Tween Create(detail::TweenKind kind, Object* target, Vec4 to, float seconds, uint8_t axes = 7);
  Tween CreateValue(Object* target, std::function<Vec4()> get, std::function<void(const Vec4&)> set, Vec4 to,
                    float seconds);
  Slot* Live(uint32_t index, uint32_t generation);
  SeqSlot* LiveSeq(uint32_t index, uint32_t generation);
  static void SetTargetOf(Object& target, Node*& node, Component*& component,
                          std::shared_ptr<detail::Liveness>& liveness, const detail::Liveness*& alive);
  template <class S>
  static bool TargetAlive(const S& s);
  static bool TargetIs(const Slot& s, const Object& target);

  Vec4 Read(uint32_t index) const;
  void Begin(uint32_t index);               // takes the start value
  void Apply(uint32_t index, float eased);  // writes the value at an eased fraction
  void ApplyAt(uint32_t index, double t);   // writes the value t seconds after the delay, loops included
  float EasedAt(Slot& s, double t);         // ApplyAt's fraction, for Advance (keeps the loop found)
  void ApplyFinal(uint32_t index);
  static double FullDuration(const Slot& s);  // loops × duration; infinity for endless loops
  static void SetLoopsOf(Slot& s, int loops);
  void Finish(uint32_t index, bool callBack);  // completes (optionally calling back) and frees the slot
  void Release(uint32_t index);                // kills without calling back
  void FreeSlot(uint32_t index);

  float SeqFull(const SeqSlot& q) const;
  void RenderSequence(uint32_t seqIndex, double from, double to);
  void RewindSequence(uint32_t seqIndex);
  bool AdvanceSequence(uint32_t seqIndex, double t, bool finished);
  void FinishSequence(uint32_t seqIndex, bool callBack);
  void ReleaseSequence(uint32_t seqIndex);
  void FreeSequence(uint32_t seqIndex);
  uint32_t NewSequenceSlot();

  World& world_;
  Ease defaultEase_ = Ease::OutQuad;
  size_t tweenCapacity_ = 0;
  size_t sequenceCapacity_ = 0;
  bool warnedTweens_ = false;
  bool warnedSequences_ = false;
  bool advancing_ = false;
  Chunked<Slot> slots_;
  Chunked<SlotExtra> extras_;  // same index as slots_
  std::vector<uint32_t> free_;
  std::vector<uint32_t> pendingFree_;  // killed while advancing; reused after the frame's pass
  std::vector<ActiveRef> active_;      // creation order
  size_t released_ = 0;                // entries of active_ released since it was last compacted
  size_t releasedSeqs_ = 0;
  Chunked<SeqSlot> seqs_;
  std::vector<uint32_t> freeSeqs_;
  std::vector<uint32_t> pendingFreeSeqs_;
  std::vector<ActiveRef> activeSeqs_;
  std::vector<const Object*> scratch_;  // KillInHierarchy
};

// ---------------------------------------------------------------------------------------------------------
// Template definitions
// ---------------------------------------------------------------------------------------------------------

namespace detail {
template <class T>
Vec4 ToVec4(const T& v) {
  if constexpr (std::is_same_v<T, float>)
    return Vec4(v, 0.0f, 0.0f, 0.0f);
  else if constexpr (std::is_same_v<T, Vec2>)
    return Vec4(v, 0.0f, 0.0f);
  else if constexpr (std::is_same_v<T, Vec3>)
    return Vec4(v, 0.0f);
  else
    return v;
}
template <class T>
T FromVec4(const Vec4& v) {
  if constexpr (std::is_same_v<T, float>)
    return v.x;
  else if constexpr (std::is_same_v<T, Vec2>)
    return Vec2(v);
  else if constexpr (std::is_same_v<T, Vec3>)
    return Vec3(v);
  else
    return v;
}
}  // namespace detail

template <class T, class Get, class Set>
requires(std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
         std::is_same_v<T, Vec4>) Tween Tweens::To(Object& target, Get get, Set set, T end, float seconds) {
  return Of(target).CreateValue(
      &target, [g = std::move(get)]() { return detail::ToVec4<T>(static_cast<T>(g())); },
      [s = std::move(set)](const Vec4& v) { s(detail::FromVec4<T>(v)); }, detail::ToVec4<T>(end), seconds);
}

}  // namespace platform

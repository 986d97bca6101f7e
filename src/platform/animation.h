// animation.h — the animator of one figure: parameters, triggers, animation sets, the hand IK switch.
//
// Sections:
//   1. Animator          component; game code writes parameters and triggers, the frontend poses from them
//   2. AnimatorSystem    per-world service that advances every animator's current state in a frame
//
// Who calls it: the player, visitors, helpers, animals, panels and the mini-games write parameters
// ("MoveBlend", "Speed") and fire triggers ("Serve", "Show", "PickBalloon"); the frontend reads the last
// values each frame to animate its figures; tests read them back.
//
// Ids are a stable hash of the name, the same in every run and every world, so a class computes them once:
//   static const int kMoveBlend = platform::Animator::StringToHash("MoveBlend");
// Setting by name is the same as setting by its id.
//
// An animator also plays one state at a time: a length in seconds, looping or not, a playback speed
// (optionally multiplied by a float parameter) and events at points of it. That is how an animation tells
// the game it reached a moment (a gift box reports when it is cut open). States advance with scaled time in
// the navigation step, between the updates and the step after them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace platform {

// ---------------------------------------------------------------------------------------------------------
// 1. Animator
// ---------------------------------------------------------------------------------------------------------

class Animator : public Component {
 public:
  // 32-bit FNV-1a of the name. Equal names give equal ids; the empty name gives a valid id too.
  static int StringToHash(std::string_view name);
  // The name whose id this is, if that name was ever hashed in this process; otherwise "".
  static std::string NameOf(int id);

  // Parameters. A parameter exists once it is first set; reading one that was never set gives 0/false.
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  void SetBool(int id, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int id) const;
  void SetInteger(int id, int value);
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  int GetInteger(int id) const;
  // Number of SetFloat/SetBool/SetInteger calls on this id (the frontend sees a value was written).
  int SetCount(int id) const;

  // Triggers. A fired trigger stays pending until the frontend consumes it or the game resets it; the count
  // of firings only grows.
  void SetTrigger(int id);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  int TriggerCount(int id) const;
  int TriggerCount(std::string_view name) const { return TriggerCount(StringToHash(name)); }
  bool IsTriggerPending(int id) const;
  bool ConsumeTrigger(int id);              // true (and clears it) when the trigger was pending
  uint64_t LastTriggerFrame(int id) const;  // world frame of the last firing; 0 when never fired

  // Animation sets (the motions the figure uses: on foot, on a chopper, ...), swapped by name.
  void SetAnimationSet(std::string_view name);
  const std::string& animationSet() const { return animationSet_; }
  int animationSetId() const { return StringToHash(animationSet_); }
  int animationSetChanges() const { return animationSetChanges_; }

  // The full-body IK solver that places the hands (only the switch; the frontend solves).
  void SetIk(bool on) { ik_ = on; }
  bool ik() const { return ik_; }

  // The current state. Play restarts the named state at the given point (a fraction of its length).
  void Play(std::string_view state, float normalizedTime = 0.0f);
  const std::string& currentState() const { return state_; }
  float normalizedTime() const {
    return normalizedTime_;
  }  // [0, 1] for a non-looping state; grows when looping
  bool stateFinished() const { return !stateLoops && normalizedTime_ >= 1.0f; }

  float speed = 1.0f;        ///< playback speed of every state [Limit: >= 0]
  float stateLength = 1.0f;  ///< seconds of the current state at speed 1 [Limit: > 0]
  bool stateLoops = true;    ///< the current state restarts at its end
  int speedParameter = 0;    ///< id of a float parameter multiplying the speed; 0 = none

  // An event of the current state: `fn` runs each time playback passes `atNormalizedTime` (in [0, 1]).
  // Events stay across Play; ClearEvents drops them.
  using EventHandle = uint64_t;
  EventHandle AddEvent(float atNormalizedTime, std::function<void()> fn);
  void RemoveEvent(EventHandle h);
  void ClearEvents() { events_.clear(); }

  // Called by AnimatorSystem once per frame with the scaled frame time.
  void Advance(float dt);

  void Awake() override;
  void OnDestroy() override;

 private:
  enum class Kind : uint8_t { Float, Bool, Int, Trigger };
  struct Param {
    int id;
    Kind kind;
    float f = 0.0f;
    int i = 0;
    bool pending = false;
    int count = 0;
    uint64_t lastFrame = 0;
  };
  struct Event {
    EventHandle id;
    float at;
    std::function<void()> fn;
  };
  Param* Find(int id);
  const Param* Find(int id) const;
  Param& FindOrAdd(int id, Kind kind);
  void FireEventsBetween(float from, float to, bool includeFrom);

  std::vector<Param> params_;
  std::vector<Event> events_;
  EventHandle nextEvent_ = 1;
  std::string animationSet_;
  int animationSetChanges_ = 0;
  bool ik_ = false;
  std::string state_;
  float normalizedTime_ = 0.0f;
  bool freshState_ = true;  // Play ran and no frame has advanced it yet: events at 0 still fire
  bool registered_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// 2. AnimatorSystem
// ---------------------------------------------------------------------------------------------------------

class AnimatorSystem {
 public:
  explicit AnimatorSystem(World& w);

  void Add(Animator& a) { animators_.push_back(&a); }
  void Remove(Animator& a);
  size_t count() const;

  // Advances every running animator, in the order they were created.
  void Advance();

 private:
  World& world_;
  std::vector<Animator*> animators_;
  bool iterating_ = false;
  bool anyRemoved_ = false;
};

}  // namespace platform

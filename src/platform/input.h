// input.h — touches, the primary pointer, keys and the floating on-screen joystick.
//
// Sections:
//   1. Touch, Key      what a finger or a key did
//   2. Input           per-world: the state of this frame, and the queue the frontend and the simulator feed
//   3. Joystick        the floating joystick: appears where a finger lands outside the interface
//
// Who calls it: the bus reads the primary pointer, the swipe of the mini-games reads the first touch, the
// player and the delivery car read the joystick's axes; the frontend and the simulator inject events (the
// simulator's `touch down|move|up X Y`, `joystick X Y`, `joystick off`, key presses).
//
// Events are queued and applied in Stage::Input of the next frame, in the order they were injected, so the
// window and a script feed the same path and a replay is exact. Each touch event is routed to the interface
// (ui.h: buttons are pressed by a touch that goes down and up on them) and then to the joysticks.
//
// Conventions: screen positions are pixels with the origin at the bottom-left and y up (as ui.h and
// camera.h); normalised positions are the same with the screen mapped to 0..1. The primary pointer is the
// mouse, which the frontend injects as finger 0, or the first finger down.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace platform {

class Joystick;

// ---------------------------------------------------------------------------------------------------------
// 1. Touch, Key
// ---------------------------------------------------------------------------------------------------------

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};       ///< screen pixels
  Vec2 deltaPosition{0.0f};  ///< pixels moved in this frame
  TouchPhase phase = TouchPhase::Began;

  bool down() const { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }
};

enum class Key { W, A, S, D, Up, Down, Left, Right, Escape, Space, Count };
std::optional<Key> KeyFromName(std::string_view name);  // "w", "up", "escape", "space", ... any case

// ---------------------------------------------------------------------------------------------------------
// 2. Input
// ---------------------------------------------------------------------------------------------------------

class Input {
 public:
  explicit Input(World& world);
  static Input& Get();  // the current world's

  // This frame's touches, in the order their fingers went down. A touch that began this frame reads Began
  // (even if it also moved); one that ended reads Ended or Canceled for this frame and is gone the next.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }
  const std::vector<Touch>& touches() const { return touches_; }

  // The primary pointer: held while any finger is down; down/up in the frame it started/stopped being held.
  bool primaryHeld() const;
  bool primaryDown() const { return primaryDown_; }
  bool primaryUp() const { return primaryUp_; }
  Vec2 primaryPosition() const { return primaryPosition_; }  // the first finger's, or where it was last
  bool IsPrimaryOverUI() const;                              // held, and over an element that catches touches

  // The first finger's drag in this frame, the same from the mouse, a touch and the simulator: held while
  // it is down, its movement in pixels, the unit direction of that movement (zero at rest) and its speed in
  // pixels per second over `frameSeconds`.
  struct Swipe {
    bool held = false;
    Vec2 delta{0.0f};
    Vec2 direction{0.0f};
    float speed = 0.0f;
  };
  Swipe swipe(float frameSeconds) const;

  bool GetKey(Key k) const { return held_[Index(k)]; }
  bool GetKeyDown(Key k) const { return down_[Index(k)]; }
  bool GetKeyUp(Key k) const { return up_[Index(k)]; }

  // Feeding, applied in the next Stage::Input. A Began for a finger already down counts as a move; a move
  // or an end for a finger that is not down is ignored.
  void InjectTouch(TouchPhase phase, int fingerId, Vec2 screenPixels);
  void InjectTouchNormalized(TouchPhase phase, int fingerId, Vec2 normalized);  // 0..1, scaled when applied
  void InjectKey(Key key, bool down);
  void ReleaseAll();  // the window lost focus: cancel every touch, lift every key

  // Runs in Stage::Input.
  void Apply();

  void Register(Joystick& j);
  void Unregister(Joystick& j);

 private:
  enum class EventKind { Touch, Key, ReleaseAll };
  struct Event {
    EventKind kind;
    TouchPhase phase;
    int fingerId;
    Vec2 position;
    bool normalized;
    Key key;
    bool keyDown;
  };
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  Touch* FindDown(int fingerId);
  void ApplyTouch(const Event& e);
  void ApplyKey(Key key, bool down);
  void EndTouch(Touch& t, TouchPhase phase, Vec2 position);

  World& world_;
  std::vector<Event> queue_;
  std::vector<Touch> touches_;
  std::vector<Ref<Joystick>> joysticks_;
  std::bitset<static_cast<size_t>(Key::Count)> held_, down_, up_;
  bool primaryDown_ = false;
  bool primaryUp_ = false;
  Vec2 primaryPosition_{0.0f};
};

// ---------------------------------------------------------------------------------------------------------
// 3. Joystick
// ---------------------------------------------------------------------------------------------------------

// Axes in [-1, 1], +1 right and up the screen, the length capped at 1 (half deflection reads 0.5; no dead
// zone). Sources, strongest first: a direct setting (the simulator), the arrow keys and WASD (diagonals
// normalised), the finger that went down outside the interface while none held it. A hidden joystick, or
// one whose component is not running, reads 0 and takes no new finger; a finger that lands while it is
// hidden (a camera's look at something hides it) is taken when it shows, from where that finger landed, so
// a player who holds through the look walks when it ends. A finger it held when hidden must land again. The
// frontend draws it from isHeld(), basePosition(), knobPosition() and travel().
class Joystick : public Widget {
 public:
  Joystick() : Widget(WidgetKind::Joystick) {}
  float radius = 100.0f;  ///< knob travel in density-independent pixels (x Screen density) [Limit: > 0]

  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }
  Vec2 Direction() const;

  void Show();  // takes a finger that landed while hidden and is still down
  void Hide();  // also releases the finger
  bool isShown() const { return shown_; }
  void ResetInput();  // release the finger: the touch axes return to 0

  // The simulator's `joystick X Y`: held until ClearDirect (`joystick off`); clamped to length 1.
  void SetDirect(float x, float y);
  void ClearDirect() { direct_ = false; }
  bool hasDirect() const { return direct_; }

  bool isHeld() const { return finger_ >= 0; }
  Vec2 basePosition() const { return base_; }  // pixels, where the finger went down
  Vec2 knobPosition() const { return base_ + touchAxes_ * travel(); }
  float travel() const;  // the knob's reach in pixels

  // Routed by Input in Stage::Input.
  void OnPointerDown(int fingerId, Vec2 position, bool overUI);
  void OnPointerMove(int fingerId, Vec2 position);
  void OnPointerUp(int fingerId);

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool shown_ = true;
  int finger_ = -1;
  int waitingFinger_ = -1;  ///< landed outside the interface while hidden; taken on Show
  Vec2 waitingBase_{0.0f};
  Vec2 base_{0.0f};
  Vec2 touchAxes_{0.0f};
  bool direct_ = false;
  Vec2 directAxes_{0.0f};
};

}  // namespace platform

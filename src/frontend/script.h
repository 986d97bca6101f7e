// script.h — a small script of touches, keys, waits and screenshots for driving the window in tests
// (the hidden flag --script FILE).
//
// Who calls it: the frame loop. Each frame the runner hands out the commands that are due: touches and keys
// become window events (the same path a mouse, a finger or a keyboard takes), screenshots and prints run
// after that frame is drawn. A touch or a key after a screenshot or a print goes to the next frame, so each
// sees the commands before it. `wait` holds the rest of the script for that many seconds of game time (the
// script runs at the fixed 1/60 s step); when the last command has run the window closes.
//
// Commands, one per line ('#' starts a comment):
//   touch down|move|up X Y [FINGER]   window points, origin top-left (as the mouse); finger 0..9, default 0
//   swipe X0 Y0 X1 Y1 SECONDS         as the simulator's: finger 0 put down at (X0, Y0), dragged straight to
//                                     (X1, Y1) over SECONDS (0.02 to 60, one move a frame) and lifted, in
//                                     normalised screen coordinates (0..1 from the bottom-left); the rest of
//                                     the script waits for the finger to lift
//   joystick X Y | joystick off       as the simulator's, but by a finger: put down on the lower middle of
//                                     the screen, dragged to (X, Y) of the stick's travel in a tenth of a
//                                     second, and held there (the script goes on) until `joystick off` lifts
//                                     it; a new `joystick X Y` drags the held finger on
//   key down|up NAME                  w a s d up down left right space
//   wait SECONDS                      [0, 3600]
//   screenshot FILE                   the frame just drawn, as PNG
//   print player|joystick|audio       one line on stdout (see App::RunAfterFrame)
//   measure                           --bench-frames times the frames from this one on (what came before,
//                                     such as walking to where the measured action is, is left out)
#pragma once

#include <string>
#include <vector>

#include "frontend/window.h"

namespace frontend {

struct ScriptCommand {
  enum class Kind { Touch, Swipe, Joystick, Key, Wait, Screenshot, Print, Measure };
  Kind kind = Kind::Wait;
  PointerPhase phase = PointerPhase::Began;
  platform::Vec2 point{0.0f};  ///< Touch: window points, origin top-left; Swipe: the start; Joystick: axes
  platform::Vec2 end{0.0f};    ///< Swipe: where the finger lifts
  int finger = 0;
  Key key = Key::Unknown;
  bool down = false;  ///< Key: pressed; Joystick: held (false: `off`)
  int frames = 0;     ///< Wait, Swipe: frames at 1/60 s
  std::string text;   ///< Screenshot: the file; Print: what to print
  int line = 0;
};

// Reads a script. On failure returns false with one line in `error` naming the file, the line and what was
// expected.
bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error);

// What a frame's touches are measured against.
struct ScriptFrame {
  float pixelScale = 1.0f;                 ///< drawable pixels per window point
  platform::Vec2 drawable{0.0f};           ///< the drawable's size in pixels
  const platform::World* world = nullptr;  ///< its joystick's travel scales `joystick X Y`
};

class ScriptRunner {
 public:
  static constexpr platform::Vec2 kJoystickBase{0.5f, 0.3f};  ///< normalised: no widget of the park is there
  static constexpr int kJoystickFinger = 5;                   ///< apart from the swipe's and touch's finger 0
  static constexpr int kJoystickDragFrames = 6;

  void Load(std::vector<ScriptCommand> commands) { commands_ = std::move(commands); }
  bool loaded() const { return !commands_.empty(); }

  // Appends this frame's touches (in drawable pixels, origin top-left) and keys to `events`, and the
  // screenshots and prints due after this frame to `after`.
  void Step(WindowEvents& events, const ScriptFrame& frame, std::vector<const ScriptCommand*>& after);
  bool finished() const { return next_ >= commands_.size() && waitFrames_ == 0 && !swipe_; }

 private:
  static platform::Vec2 Pixels(const ScriptFrame& frame, platform::Vec2 normalised);
  static float JoystickTravel(const ScriptFrame& frame);
  void StepSwipe(WindowEvents& events, const ScriptFrame& frame);
  void StepJoystick(WindowEvents& events);
  void StartJoystick(WindowEvents& events, const ScriptFrame& frame, const ScriptCommand& c);

  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  int waitFrames_ = 0;

  const ScriptCommand* swipe_ = nullptr;  ///< the swipe in progress
  int swipeFrame_ = 0;                    ///< its moves made

  bool stickHeld_ = false;
  platform::Vec2 stickAt_{0.0f}, stickFrom_{0.0f}, stickTo_{0.0f};  ///< drawable pixels
  int stickDragFrame_ = kJoystickDragFrames;                        ///< == kJoystickDragFrames: at rest
};

}  // namespace frontend

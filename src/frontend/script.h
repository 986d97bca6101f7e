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
//   key down|up NAME                  w a s d up down left right space
//   wait SECONDS                      [0, 3600]
//   screenshot FILE                   the frame just drawn, as PNG
//   print player|joystick|audio       one line on stdout (see App::RunAfterFrame)
#pragma once

#include <string>
#include <vector>

#include "frontend/window.h"

namespace frontend {

struct ScriptCommand {
  enum class Kind { Touch, Key, Wait, Screenshot, Print };
  Kind kind = Kind::Wait;
  PointerPhase phase = PointerPhase::Began;
  platform::Vec2 point{0.0f};  ///< window points, origin top-left
  int finger = 0;
  Key key = Key::Unknown;
  bool down = false;
  int frames = 0;    ///< Wait: frames at 1/60 s
  std::string text;  ///< Screenshot: the file; Print: what to print
  int line = 0;
};

// Reads a script. On failure returns false with one line in `error` naming the file, the line and what was
// expected.
bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error);

class ScriptRunner {
 public:
  void Load(std::vector<ScriptCommand> commands) { commands_ = std::move(commands); }
  bool loaded() const { return !commands_.empty(); }

  // Appends this frame's touches (converted to drawable pixels with `pixelScale`) and keys to `events`, and
  // the screenshots and prints due after this frame to `after`.
  void Step(WindowEvents& events, float pixelScale, std::vector<const ScriptCommand*>& after);
  bool finished() const { return next_ >= commands_.size() && waitFrames_ == 0; }

 private:
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  int waitFrames_ = 0;
};

}  // namespace frontend

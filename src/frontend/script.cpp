/*
 * Turns a script file into checked commands and replays them as window events, frame by frame.
 * LoadScript stops at the first bad line; ScriptRunner::Step then moves a cursor through the list,
 * pausing on waits. Waits are counted in calls, so Step must run exactly once per frame.
 */
#include "frontend/script.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace frontend {

namespace {

// The whole word must be a finite number: "12px" fails because stof uses 2 of its 4 characters,
// and "inf" fails the last check. `out` may already be overwritten when this returns false.
bool ParseNumber(const std::string& s, float& out) {
  if (s.empty()) return false;
  size_t used = 0;
  try {
    out = std::stof(s, &used);
  } catch (...) {
    return false;
  }
  return used == s.size() && std::isfinite(out);
}

Key KeyNamed(const std::string& s) {
  if (s == "w") return Key::W;
  if (s == "a") return Key::A;
  if (s == "s") return Key::S;
  if (s == "d") return Key::D;
  if (s == "up") return Key::Up;
  if (s == "down") return Key::Down;
  if (s == "left") return Key::Left;
  if (s == "right") return Key::Right;
  if (s == "space") return Key::Space;
  return Key::Unknown;
}

}  // namespace

// Commands are appended to `out`, and those read before a bad line stay there on failure.
bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "parkline: --script: cannot read '" + path + "'";
    return false;
  }
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    // Cuts at the first '#' anywhere, so a screenshot file name cannot contain one.
    if (size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // Blank and comment lines are skipped after counting, so reported line numbers match the file.
    if (w.empty()) continue;
    auto fail = [&](const std::string& expected) {
      error = "parkline: " + path + " line " + std::to_string(number) + ": expected " + expected;
      return false;
    };
    ScriptCommand c;
    c.line = number;
    if (w[0] == "touch") {
      if (w.size() < 4 || w.size() > 5) return fail("touch down|move|up X Y [FINGER]");
      c.kind = ScriptCommand::Kind::Touch;
      if (w[1] == "down")
        c.phase = PointerPhase::Began;
      else if (w[1] == "move")
        c.phase = PointerPhase::Moved;
      else if (w[1] == "up")
        c.phase = PointerPhase::Ended;
      else
        return fail("touch down|move|up X Y [FINGER]");
      // Stays 0 when the fifth word is absent; a fraction such as 1.5 is refused by the floor test
      // below.
      float finger = 0;
      if (!ParseNumber(w[2], c.point.x) || !ParseNumber(w[3], c.point.y) ||
          (w.size() == 5 &&
           (!ParseNumber(w[4], finger) || finger < 0 || finger > 9 || finger != std::floor(finger))))
        return fail("touch down|move|up X Y [FINGER] with numbers (finger 0..9)");
      c.finger = int(finger);
    } else if (w[0] == "key") {
      if (w.size() != 3 || (w[1] != "down" && w[1] != "up") || KeyNamed(w[2]) == Key::Unknown)
        return fail("key down|up w|a|s|d|up|down|left|right|space");
      c.kind = ScriptCommand::Kind::Key;
      c.down = w[1] == "down";
      c.key = KeyNamed(w[2]);
    } else if (w[0] == "wait") {
      float s = 0;
      if (w.size() != 2 || !ParseNumber(w[1], s) || s < 0 || s > 3600) return fail("wait SECONDS (0..3600)");
      c.kind = ScriptCommand::Kind::Wait;
      // Rounds to whole frames: 0.5 s gives 30, 0.01 s gives 1 and 0.005 s gives 0.
      c.frames = int(std::lround(s * 60.0f));
    } else if (w[0] == "screenshot") {
      if (w.size() != 2) return fail("screenshot FILE");
      c.kind = ScriptCommand::Kind::Screenshot;
      c.text = w[1];
    } else if (w[0] == "print") {
      if (w.size() != 2 || (w[1] != "player" && w[1] != "joystick" && w[1] != "audio"))
        return fail("print player|joystick|audio");
      c.kind = ScriptCommand::Kind::Print;
      c.text = w[1];
    } else {
      return fail("touch, key, wait, screenshot or print, got '" + w[0] + "'");
    }
    out.push_back(std::move(c));
  }
  return true;
}

// A wait of 3 frames sets waitFrames_ to 2 and returns; the next two calls only count down, and
// the one after them resumes the script.
void ScriptRunner::Step(WindowEvents& events, float pixelScale, std::vector<const ScriptCommand*>& after) {
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  while (next_ < commands_.size()) {
    const ScriptCommand& c = commands_[next_];
    // A screenshot or a print sees the frame as the commands before it left it: what follows waits for
    // the next frame.
    bool input = c.kind == ScriptCommand::Kind::Touch || c.kind == ScriptCommand::Kind::Key;
    // Returns before the cursor moves, so this input is retried next frame. The caller must empty
    // `after` between calls, or input stays held back.
    if (input && !after.empty()) return;
    ++next_;
    switch (c.kind) {
      case ScriptCommand::Kind::Touch:
        events.pointers.push_back({c.phase, c.point * pixelScale, c.finger});
        break;
      case ScriptCommand::Kind::Key:
        events.keys.push_back({c.key, c.down, false});
        break;
      case ScriptCommand::Kind::Screenshot:
      case ScriptCommand::Kind::Print:
        // Points into commands_, so the pointer is good only until Load replaces the list.
        after.push_back(&c);
        break;
      case ScriptCommand::Kind::Wait:
        // This frame is the first of the wait.
        waitFrames_ = std::max(0, c.frames - 1);
        // Even a wait of 0 frames ends this call, pushing the following command to the next frame.
        return;
    }
  }
}

}  // namespace frontend

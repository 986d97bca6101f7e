/*
 * Reads a script into checked ScriptCommand values, then replays them as window events, frame by
 * frame. LoadScript rejects a bad line before anything runs, so the runner does no checking of its
 * own. Step first moves a held joystick finger, then lets a running swipe or wait take the frame,
 * and otherwise issues commands until one of them ends the frame. The swipe in progress and the
 * list handed back for after the frame both point into the runner's command vector, so it must not
 * change while they are in use.
 */
#include "frontend/script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/input.h"

namespace frontend {

namespace {

// Accepts a word only if all of it is a finite number. stof throws when nothing converts or the
// value is out of range, stops quietly at the x in "1.5x", which the length check catches, and
// accepts "nan" and "inf", which isfinite turns away. `out` may already be overwritten when this
// returns false.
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

// Unknown doubles as the failure answer, which LoadScript tests for; Escape and Enter have no name
// here, so a script cannot press them.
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

// Appends to `out` without clearing it, and on failure the commands of the lines before the bad
// one stay there. A file with only blank lines and comments succeeds and adds nothing.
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
    // The cut comes before the split into words, so a screenshot's file name can hold neither '#'
    // nor a space.
    if (size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    // Returns false so that a caller can set the error and leave LoadScript in one statement.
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
      // Read as a float so that the floor test can refuse 1.5; with four words it stays 0, the
      // default finger.
      float finger = 0;
      if (!ParseNumber(w[2], c.point.x) || !ParseNumber(w[3], c.point.y) ||
          (w.size() == 5 &&
           (!ParseNumber(w[4], finger) || finger < 0 || finger > 9 || finger != std::floor(finger))))
        return fail("touch down|move|up X Y [FINGER] with numbers (finger 0..9)");
      c.finger = int(finger);
    } else if (w[0] == "swipe") {
      const char* expected = "swipe X0 Y0 X1 Y1 SECONDS with the points in 0..1 and SECONDS in 0.02..60";
      float v[5] = {};
      if (w.size() != 6) return fail(expected);
      // The range 0..1 binds only the four coordinates; the fifth number is the duration, checked
      // below.
      for (size_t i = 0; i < 5; ++i)
        if (!ParseNumber(w[i + 1], v[i]) || (i < 4 && (v[i] < 0.0f || v[i] > 1.0f))) return fail(expected);
      if (!(v[4] >= 0.02f && v[4] <= 60.0f)) return fail(expected);
      c.kind = ScriptCommand::Kind::Swipe;
      c.point = {v[0], v[1]};
      c.end = {v[2], v[3]};
      // At 60 frames a second 0.5 s gives 30 moves, and the shortest, 0.02 s, is 1.2 and rounds to
      // 1. StepSwipe divides by this count, so it must not be zero.
      c.frames = std::max(1, int(std::lround(v[4] * 60.0f)));
    } else if (w[0] == "joystick") {
      const char* expected = "joystick X Y (numbers in [-1, 1]) or joystick off";
      c.kind = ScriptCommand::Kind::Joystick;
      if (w.size() == 2 && w[1] == "off") {
        c.down = false;
      } else {
        if (w.size() != 3 || !ParseNumber(w[1], c.point.x) || !ParseNumber(w[2], c.point.y) ||
            std::abs(c.point.x) > 1.0f || std::abs(c.point.y) > 1.0f)
          return fail(expected);
        // Axes that are each in range can still be too long together: "joystick 1 1" has length
        // 1.41 and is stored as about (0.71, 0.71).
        c.down = true;
        // As the stick reads it: no longer than its travel.
        if (float length = std::hypot(c.point.x, c.point.y); length > 1.0f) c.point /= length;
      }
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
      // Rounded to the nearest frame, so a wait under half a frame becomes 0; Step still ends the
      // frame on it.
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
    } else if (w[0] == "measure") {
      if (w.size() != 1) return fail("measure alone");
      c.kind = ScriptCommand::Kind::Measure;
    } else {
      return fail("touch, swipe, joystick, key, wait, screenshot, print or measure, got '" + w[0] + "'");
    }
    out.push_back(std::move(c));
  }
  return true;
}

// Gives the drawable pixels that an axis value of 1 stands for. Without a world or a joystick in
// it, 100 window points are assumed.
float ScriptRunner::JoystickTravel(const ScriptFrame& frame) {
  // Looked up only when a joystick command runs, so a scripted benchmark's frames pay nothing for it.
  if (frame.world)
    if (const auto* stick = frame.world->FindObjectOfType<platform::Joystick>()) return stick->travel();
  return 100.0f * frame.pixelScale;
}

// Flips y, since normalised points count up from the bottom and pixels down from the top: (0.5,
// 0.3) on a 1080 × 1920 drawable is (540, 1344).
platform::Vec2 ScriptRunner::Pixels(const ScriptFrame& frame, platform::Vec2 normalised) {
  return {normalised.x * frame.drawable.x, (1.0f - normalised.y) * frame.drawable.y};
}

// Each call makes one event. The last move has k = 1 and so lands on the end point; the call after
// it lifts the finger there and frees the script for the following frame.
void ScriptRunner::StepSwipe(WindowEvents& events, const ScriptFrame& frame) {
  const ScriptCommand& c = *swipe_;
  if (swipeFrame_ < c.frames) {
    ++swipeFrame_;
    float k = float(swipeFrame_) / float(c.frames);
    events.pointers.push_back({PointerPhase::Moved, Pixels(frame, c.point + (c.end - c.point) * k), 0});
  } else {
    events.pointers.push_back({PointerPhase::Ended, Pixels(frame, c.end), 0});
    swipe_ = nullptr;
  }
}

// Interpolates from the drag's start rather than from the last position, so the sixth step lands
// exactly on the target. After that the finger stays down and sends nothing.
void ScriptRunner::StepJoystick(WindowEvents& events) {
  if (!stickHeld_ || stickDragFrame_ >= kJoystickDragFrames) return;
  ++stickDragFrame_;
  stickAt_ = stickFrom_ + (stickTo_ - stickFrom_) * (float(stickDragFrame_) / float(kJoystickDragFrames));
  events.pointers.push_back({PointerPhase::Moved, stickAt_, kJoystickFinger});
}

void ScriptRunner::StartJoystick(WindowEvents& events, const ScriptFrame& frame, const ScriptCommand& c) {
  if (!c.down) {
    if (stickHeld_) events.pointers.push_back({PointerPhase::Ended, stickAt_, kJoystickFinger});
    stickHeld_ = false;
    stickDragFrame_ = kJoystickDragFrames;
    return;
  }
  const platform::Vec2 base = Pixels(frame, kJoystickBase);
  // A finger already down gets no second Began; it drags on from where it is, while the new target
  // is still measured from the base.
  if (!stickHeld_) {
    stickHeld_ = true;
    stickAt_ = base;
    events.pointers.push_back({PointerPhase::Began, base, kJoystickFinger});
  }
  // Screen y grows downwards; the stick's up is positive.
  stickFrom_ = stickAt_;
  // With a travel of 100 pixels, "joystick 0 1" aims 100 pixels above the base. The first move
  // comes in the next frame, because Step has already called StepJoystick in this one.
  stickTo_ = base + platform::Vec2(c.point.x, -c.point.y) * JoystickTravel(frame);
  stickDragFrame_ = 0;
}

void ScriptRunner::Step(WindowEvents& events, const ScriptFrame& frame,
                        std::vector<const ScriptCommand*>& after) {
  // A held joystick finger goes on moving through waits and swipes.
  StepJoystick(events);
  if (swipe_) {
    StepSwipe(events, frame);
    return;
  }
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  while (next_ < commands_.size()) {
    const ScriptCommand& c = commands_[next_];
    // A screenshot or a print sees the frame as the commands before it left it: what follows waits for
    // the next frame.
    bool input = c.kind == ScriptCommand::Kind::Touch || c.kind == ScriptCommand::Kind::Key ||
                 c.kind == ScriptCommand::Kind::Swipe || c.kind == ScriptCommand::Kind::Joystick;
    // Tested before next_ advances, so the command that is held back is the first one tried in the
    // next frame.
    if (input && !after.empty()) return;
    ++next_;
    switch (c.kind) {
      case ScriptCommand::Kind::Touch:
        // Window points already have their origin at the top left, so they are only scaled: (100,
        // 50) at scale 2 becomes (200, 100).
        events.pointers.push_back({c.phase, c.point * frame.pixelScale, c.finger});
        break;
      case ScriptCommand::Kind::Swipe:
        // Down in this frame, one move in each of the next `frames`, lifted in the one after them.
        events.pointers.push_back({PointerPhase::Began, Pixels(frame, c.point), 0});
        swipe_ = &c;
        swipeFrame_ = 0;
        return;
      case ScriptCommand::Kind::Joystick:
        StartJoystick(events, frame, c);
        break;
      case ScriptCommand::Kind::Key:
        events.keys.push_back({c.key, c.down, false});
        break;
      case ScriptCommand::Kind::Screenshot:
      case ScriptCommand::Kind::Print:
      case ScriptCommand::Kind::Measure:
        after.push_back(&c);
        break;
      // A wait of 30 frames leaves 29 to count down, so the next command runs 30 frames after this
      // one. Counts of 0 and 1 both just end the current frame.
      case ScriptCommand::Kind::Wait:
        // This frame is the first of the wait.
        waitFrames_ = std::max(0, c.frames - 1);
        return;
    }
  }
}

}  // namespace frontend

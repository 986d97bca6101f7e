// The window's script gestures reach the game as the simulator's do: a swipe is the same finger, the same
// points and the same frames as the simulator's `swipe`, and a joystick held by a finger reads the axes the
// simulator's `joystick` sets directly.
#include "frontend/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/input.h"
#include "platform/ui.h"

namespace {

namespace fs = std::filesystem;
using frontend::ScriptCommand;
using frontend::ScriptFrame;
using frontend::ScriptRunner;
using platform::TouchPhase;
using platform::Vec2;

struct ScriptFile {
  fs::path path = fs::temp_directory_path() / ("parkline-script-" + std::to_string(::getpid()) + ".txt");
  explicit ScriptFile(const std::string& text) { std::ofstream(path) << text; }
  ~ScriptFile() { fs::remove(path); }
};

std::vector<ScriptCommand> Load(const std::string& text) {
  ScriptFile file(text);
  std::vector<ScriptCommand> out;
  std::string error;
  EXPECT_TRUE(frontend::LoadScript(file.path.string(), out, error)) << error;
  return out;
}

// A 540 x 960 drawable at pixel scale 2 (a 270 x 480 point window), with the park's kind of joystick.
struct ScriptedWindow : ::testing::Test {
  platform::World world;
  platform::Input& input = world.Get<platform::Input>();
  platform::Node& canvasNode = world.CreateNode("Canvas");
  platform::Canvas& canvas = canvasNode.AddComponent<platform::Canvas>();
  platform::Joystick& stick = world.CreateNode("Joystick").AddComponent<platform::Joystick>();
  ScriptFrame frame{2.0f, {540.0f, 960.0f}, &world};

  ScriptedWindow() {
    world.Get<platform::Screen>().SetSize(540.0f, 960.0f);
    world.Get<platform::Screen>().SetDensity(2.0f);
    stick.radius = 60.0f;
  }

  // One frame as the window runs it: the script's touches enter the game with y flipped, then it steps.
  void Frame(ScriptRunner& runner) {
    frontend::WindowEvents events;
    std::vector<const ScriptCommand*> after;
    runner.Step(events, frame, after);
    for (const frontend::PointerEvent& p : events.pointers) {
      TouchPhase phase = p.phase == frontend::PointerPhase::Began   ? TouchPhase::Began
                         : p.phase == frontend::PointerPhase::Moved ? TouchPhase::Moved
                                                                    : TouchPhase::Ended;
      input.InjectTouch(phase, p.finger, {p.position.x, frame.drawable.y - p.position.y});
    }
    world.Step();
  }

  struct Seen {
    int count;
    TouchPhase phase;
    Vec2 position;
  };
  Seen Look() const {
    if (input.touchCount() == 0) return {0, TouchPhase::Canceled, Vec2(0.0f)};
    return {input.touchCount(), input.GetTouch(0).phase, input.GetTouch(0).position};
  }
};

TEST_F(ScriptedWindow, ASwipeIsTheSimulatorsFingerFrameByFrameAndHoldsTheScriptUntilItLifts) {
  // The simulator's swipe, injected as it does: down, one move a frame, up, a step after each.
  const Vec2 from{0.5f, 0.45f}, to{0.5f, 0.55f};
  const int frames = 6;  // 0.1 s
  std::vector<Seen> expected;
  {
    platform::World sim;
    sim.Get<platform::Screen>().SetSize(540.0f, 960.0f);
    auto& in = sim.Get<platform::Input>();
    auto look = [&] { expected.push_back({in.touchCount(), in.GetTouch(0).phase, in.GetTouch(0).position}); };
    in.InjectTouchNormalized(TouchPhase::Began, 0, from);
    sim.Step();
    look();
    for (int f = 1; f <= frames; ++f) {
      in.InjectTouchNormalized(TouchPhase::Moved, 0, from + (to - from) * (float(f) / float(frames)));
      sim.Step();
      look();
    }
    in.InjectTouchNormalized(TouchPhase::Ended, 0, to);
    sim.Step();
    look();
  }

  ScriptRunner runner;
  runner.Load(Load("swipe 0.5 0.45 0.5 0.55 0.1\ntouch down 10 10 3\n"));
  for (size_t f = 0; f < expected.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    Frame(runner);
    Seen seen = Look();
    EXPECT_EQ(seen.count, expected[f].count);  // the touch after the swipe waits for the lift
    EXPECT_EQ(seen.phase, expected[f].phase);
    EXPECT_NEAR(seen.position.x, expected[f].position.x, 1e-3);
    EXPECT_NEAR(seen.position.y, expected[f].position.y, 1e-3);
    EXPECT_FALSE(runner.finished());
  }
  EXPECT_NEAR(expected.front().position.y, 0.45f * 960.0f, 1e-3);  // bottom-left origin, as the simulator
  Frame(runner);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 3);
  EXPECT_TRUE(runner.finished());
}

TEST_F(ScriptedWindow, AJoystickHeldByAFingerReadsWhatTheSimulatorSetsAndLetsTheScriptGoOn) {
  // Each command is followed by a wait of 12 frames, read at its end.
  struct Case {
    const char* command;
    float x, y;  // what the stick reads once the finger has been dragged there
  };
  const Case cases[] = {
      {"joystick 0.6 0.8", 0.6f, 0.8f},      // first press: down on the lower middle, then dragged
      {"joystick -0.5 0", -0.5f, 0.0f},      // dragged on by the same finger
      {"joystick 1 -1", 0.7071f, -0.7071f},  // capped to the travel, as the simulator's
  };
  std::string script;
  for (const Case& c : cases) script += std::string(c.command) + "\nwait 0.2\n";
  ScriptRunner runner;
  runner.Load(Load(script + "joystick off\nwait 0.1\n"));
  Vec2 previous{0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Frame(runner);
    ASSERT_TRUE(stick.isHeld());
    // The drag takes its frames, as a finger does: half way it reads half way.
    for (int f = 0; f < ScriptRunner::kJoystickDragFrames / 2; ++f) Frame(runner);
    Vec2 half = (previous + Vec2(c.x, c.y)) * 0.5f;
    EXPECT_NEAR(stick.Horizontal(), half.x, 0.02f);
    EXPECT_NEAR(stick.Vertical(), half.y, 0.02f);
    for (int f = ScriptRunner::kJoystickDragFrames / 2 + 1; f < 12; ++f) Frame(runner);
    EXPECT_NEAR(stick.basePosition().x, 270.0f, 1e-3);
    EXPECT_NEAR(stick.basePosition().y, 0.3f * 960.0f, 1e-3);
    EXPECT_NEAR(stick.Horizontal(), c.x, 1e-3);
    EXPECT_NEAR(stick.Vertical(), c.y, 1e-3);
    EXPECT_FALSE(runner.finished()) << "the wait runs while the finger is held";
    previous = Vec2(c.x, c.y);
  }
  Frame(runner);
  EXPECT_FALSE(stick.isHeld());
  EXPECT_EQ(stick.Direction(), Vec2(0.0f));
}

TEST(ScriptLoad, AWrongGestureIsNamedWithItsLineAndWhatWasExpected) {
  struct Case {
    const char* line;
    const char* named;
  };
  const Case cases[] = {
      {"swipe 0.5 0.4 0.5", "swipe X0 Y0 X1 Y1 SECONDS"},
      {"swipe 0.5 0.4 0.5 1.2 1", "points in 0..1"},
      {"swipe 0.5 0.4 0.5 0.6 0.01", "SECONDS in 0.02..60"},
      {"swipe 0.5 0.4 0.5 0.6 61", "SECONDS in 0.02..60"},
      {"joystick 1.5 0", "joystick X Y (numbers in [-1, 1]) or joystick off"},
      {"joystick 0", "joystick X Y"},
      {"joystick on", "joystick X Y"},
      {"pinch 1 2", "touch, swipe, joystick, key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptFile file(std::string("wait 1\n") + c.line + "\n");
    std::vector<ScriptCommand> out;
    std::string error;
    EXPECT_FALSE(frontend::LoadScript(file.path.string(), out, error));
    EXPECT_NE(error.find("line 2: expected"), std::string::npos) << error;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

}  // namespace

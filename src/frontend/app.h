// app.h — the window app: its command line and its frame loop.
//
// Who calls it: app/parkline/main.cpp. The loop, per frame:
//   1. window (and --script) events -> input.h touches and keys; the Screen follows the drawable
//                                                                      HandleEvents
//   2. world.Step(dt) -- dt measured and clamped to 1/20 s; a fixed 1/60 s with --screenshot, --script and
//      --bench-frames
//   3. the view: the camera brain's output while a virtual camera lives, else the default follow view
//                                                                      CurrentView
//   4. Renderer3D draws the world (at the render scale: renderer_scale.h); Renderer2D the interface
//      (ui.h), the joystick and the debug overlay, always at the drawable's size   DrawInterface
//   5. the sounding voices go to the audio device                     UpdateAudio
//   6. swap; with --screenshot the last frame is saved first, with --script whenever it asks
// The game never sees any of this: the same world runs headless in parkline-sim.
//
// Screen pixels: the window gives drawable pixels with the origin top-left and y down; the game's screen
// (ui.h, input.h, camera.h) has its origin bottom-left and y up, so every position is flipped on the way in.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/audio_out.h"
#include "frontend/interface.h"
#include "frontend/renderer2d.h"
#include "frontend/renderer3d.h"
#include "frontend/renderer_scale.h"
#include "frontend/script.h"
#include "frontend/window.h"
#include "platform/scene.h"

namespace frontend {

struct AppOptions {
  std::string dataDir;    // empty = $XDG_DATA_HOME/parkline or ~/.local/share/parkline
  std::string assetsDir;  // empty = the assets shipped beside the program (platform/data_dir.h)
  uint64_t seed = 1;
  int width = 540;             ///< window size, screen points [Limit: 64..8192]
  int height = 960;            ///< window size, screen points [Limit: 64..8192]
  std::string screenshotPath;  // save the last frame as PNG and exit
  int frames = 0;              ///< frames to run before exiting; 0 = until closed (1 with --screenshot)
  int benchFrames = 0;         ///< frames to run as fast as possible, then print timings and exit
  bool demo = false;           // the demo park instead of the game
  int demoCrowd = 0;           ///< extra walking figures in the demo scene (load tests) [Limit: 0..20000]
  std::string scriptPath;      // hidden: drive the window from a script (script.h), then exit
  bool overlay = false;        // the frame counter pill at the top left (a developer's view)
  bool splash = true;          // open on the start-up screen (resolved by ParseAppOptions)
  RenderScale renderScale;     // the 3D scene's share of the screen: 1 by default, auto in a browser
};

enum class ParseOutcome { Run, Help, Error };

// Reads argv into `out`. On Error `message` is one line naming the flag and what it expects; on Help it
// is the usage text.
ParseOutcome ParseAppOptions(int argc, const char* const* argv, AppOptions& out, std::string& message);

// Frame-time figures of a run (milliseconds).
struct FrameStats {
  int frames = 0;
  double seconds = 0.0;
  double p50 = 0.0, p99 = 0.0, worst = 0.0;
};
FrameStats SummariseFrameTimes(std::vector<double> milliseconds);

#ifdef __EMSCRIPTEN__
// The share of the canvas's width and height the latest frame drew the scene at (the page's state).
float PageRenderScale();
#endif

using SceneBuilder = std::function<void(platform::World&, const AppOptions&)>;

class App {
 public:
  explicit App(AppOptions options) : options_(std::move(options)) {}
  // Opens the window, builds the scene and runs until closed (or the frames asked for). Returns the
  // process exit code; errors are printed as one line on stderr. In the browser it returns once the scene
  // is built and the browser runs the frames: that App must outlive main.
  int Run(const SceneBuilder& buildScene);

  // Run's steps: Start (false: it failed, exitCode() says how), Frame until it returns false, Finish
  // (prints the benchmark, frees the world, returns the exit code).
  bool Start(const SceneBuilder& buildScene);
  bool Frame();
  int Finish();
  int exitCode() const { return exitCode_; }
  platform::World* world() { return world_.get(); }

 private:
  void HandleEvents(platform::World& world);
  void UpdateScreen(platform::World& world);
  ViewPose CurrentView(const platform::World& world);
  void DrawInterface(const platform::World& world, const ViewPose& view);
  void UpdateAudio(platform::World& world, float frameSeconds);
  bool RunAfterFrame(platform::World& world, const ViewPose& view);  // the script's screenshots, prints

  AppOptions options_;
  Window window_;
  WindowEvents events_;
  Renderer3D renderer3d_;
  Renderer2D renderer2d_;
  InterfaceDrawer interface_;
  AudioOutput audio_;
  ScriptRunner script_;
  std::vector<const ScriptCommand*> afterFrame_;
  using Clock = std::chrono::steady_clock;
  std::unique_ptr<platform::World> world_;
  bool bench_ = false, scripted_ = false, fixedStep_ = false;
  int frameLimit_ = 0;
  int frame_ = 0;
  int exitCode_ = 0;
  std::vector<double> frameMs_;
  Clock::time_point previous_, fpsWindowStart_;
  int fpsFrames_ = 0;
  bool quit_ = false;
  double fps_ = 0.0;
  char overlayText_[128] = {};
};

}  // namespace frontend

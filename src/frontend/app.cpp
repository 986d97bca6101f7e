/*
 * Carries the program from its command line to its exit code. ParseAppOptions fills the options;
 * App::Run calls Start to open the window, renderers, sound and world, repeats Frame until it
 * returns false, then lets Finish report and free the world. A frame gathers real and scripted
 * input, steps the world once, draws scene, filter and interface in that order, submits audio,
 * runs script commands on the finished picture and swaps buffers. Start must succeed before Frame,
 * which uses the world it creates. Benchmarks, scripts and screenshots advance by a fixed step, so
 * their game time does not depend on the machine's speed.
 */
#include "frontend/app.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "frontend/png_io.h"
#include "frontend/screen_filter_draw.h"
#include "platform/audio.h"
#include "platform/audio_synth.h"
#include "platform/camera.h"
#include "platform/data_dir.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace frontend {

#ifdef __EMSCRIPTEN__
namespace {
float pageSceneScale = 1.0f;  // of the latest frame
}  // namespace
float PageRenderScale() { return pageSceneScale; }
#endif

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
// Caps the game time of one frame: after a 300 ms stall the game advances by 50 ms, so it slows
// down instead of jumping ahead.
constexpr float kLongestStep = 1.0f / 20.0f;

const char* kUsage =
    "usage: parkline [--data-dir DIR] [--assets DIR] [--seed N] [--size WxH] [--screenshot FILE]\n"
    "                [--frames N] [--bench-frames N] [--demo] [--demo-crowd N] [--overlay | --no-overlay]\n"
    "                [--splash | --no-splash] [--render-scale auto|X]\n"
    "  --data-dir DIR     where preferences and saves live (default $XDG_DATA_HOME/parkline)\n"
    "  --assets DIR       the content to play (default: the assets shipped beside the program)\n"
    "  --seed N           the world's random seed (default 1)\n"
    "  --size WxH         window size in screen points (default 540x960)\n"
    "  --screenshot FILE  run --frames frames (default 1) at 1/60 s, save the last one as PNG, exit\n"
    "  --frames N         run N frames, then exit\n"
    "  --bench-frames N   run N frames as fast as possible at 1/60 s game time, print timings, exit\n"
    "  --demo             show the demo park instead of the game\n"
    "  --demo-crowd N     add N walking figures to the demo scene\n"
    "  --overlay          show the frame counter (frame number and frames per second)\n"
    "  --no-overlay       hide it (the default)\n"
    "  --splash           open on the start-up screen, which loads the game (the default, except with\n"
    "                     --screenshot, --script, --bench-frames, the demo and in a browser)\n"
    "  --no-splash        open on the game at once\n"
    "  --render-scale S   draw the 3D scene at S (0.25..1) of the screen's width and height and stretch\n"
    "                     it, or 'auto': lower it (to 0.3) while frames are too slow, raise it again\n"
    "                     when they keep up (default 1; auto in a browser). The interface stays sharp.\n";

// Accepts text that is a number as a whole and lies within lo..hi; on failure `out` is left
// untouched. Empty text is refused first, because strtoll would read it as 0.
bool ParseInt(std::string_view text, long long lo, long long hi, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll needs a terminated string, which a string_view does not promise.
  std::string s(text);
  // strtoll sets errno on overflow but does not clear it on success, so an older error would
  // otherwise look like a bad number.
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // `end` stops at the first unread character, so 12x is refused instead of being read as 12.
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

// Reads the arguments from left to right and stops at the first error or help request, so `out`
// may be partly filled unless the result is Run. When a flag is repeated, the last one counts.
ParseOutcome ParseAppOptions(int argc, const char* const* argv, AppOptions& out, std::string& message) {
  int splash = -1;  // not asked: decided by the other flags
  bool renderScaleAsked = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    std::string_view value;
    bool inlineValue = false;
    // Splits --size=540x960 into flag and value. The first equals sign divides them, so a path
    // given as the value may contain more of them.
    if (size_t eq = flag.find('='); flag.starts_with("--") && eq != std::string_view::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
      inlineValue = true;
    }
    if (flag == "--help" || flag == "-h") {
      message = kUsage;
      return ParseOutcome::Help;
    }
    // Takes the value after the equals sign, or else the next argument, which the loop then skips.
    // That argument is taken even if it looks like a flag: --seed --demo complains about the value
    // --demo.
    auto needValue = [&](const char* what) -> bool {
      if (inlineValue) return true;
      if (i + 1 >= argc) {
        message = "parkline: " + std::string(flag) + " expects " + what + " (nothing given)";
        return false;
      }
      value = argv[++i];
      return true;
    };
    auto bad = [&](const char* what) {
      message = "parkline: " + std::string(flag) + " expects " + what + ", got '" + std::string(value) + "'";
      return ParseOutcome::Error;
    };
    long long n = 0;
    if (flag == "--data-dir") {
      if (!needValue("a directory")) return ParseOutcome::Error;
      if (value.empty()) return bad("a directory");
      out.dataDir = value;
    } else if (flag == "--assets") {
      if (!needValue("a directory")) return ParseOutcome::Error;
      // With an error code, is_directory does not throw; a path that cannot be examined is
      // reported as a bad value.
      std::error_code ec;
      if (value.empty() || !std::filesystem::is_directory(std::string(value), ec))
        return bad("an existing content directory");
      out.assetsDir = value;
    } else if (flag == "--seed") {
      if (!needValue("a whole number >= 0")) return ParseOutcome::Error;
      if (!ParseInt(value, 0, INT64_MAX, n)) return bad("a whole number >= 0");
      out.seed = uint64_t(n);
    } else if (flag == "--size") {
      if (!needValue("WxH, e.g. 540x960")) return ParseOutcome::Error;
      // Splits at the first x. 10x20x30 fails because 20x30 is not a number, and 540x fails
      // because nothing follows.
      size_t x = value.find('x');
      long long w = 0, h = 0;
      if (x == std::string_view::npos || !ParseInt(value.substr(0, x), 64, 8192, w) ||
          !ParseInt(value.substr(x + 1), 64, 8192, h))
        return bad("WxH with each side 64..8192, e.g. 540x960");
      out.width = int(w);
      out.height = int(h);
    } else if (flag == "--screenshot") {
      if (!needValue("a PNG file path")) return ParseOutcome::Error;
      if (value.empty()) return bad("a PNG file path");
      out.screenshotPath = value;
    } else if (flag == "--frames" || flag == "--bench-frames") {
      if (!needValue("a number of frames 1..10000000")) return ParseOutcome::Error;
      if (!ParseInt(value, 1, 10000000, n)) return bad("a number of frames 1..10000000");
      (flag == "--frames" ? out.frames : out.benchFrames) = int(n);
    } else if (flag == "--splash" || flag == "--no-splash") {
      if (inlineValue) return bad("no value");
      splash = flag == "--splash" ? 1 : 0;
    } else if (flag == "--demo" || flag == "--overlay" || flag == "--no-overlay") {
      if (inlineValue) return bad("no value");
      if (flag == "--demo")
        out.demo = true;
      else
        out.overlay = flag == "--overlay";
    } else if (flag == "--script") {
      if (!needValue("a script file")) return ParseOutcome::Error;
      if (value.empty()) return bad("a script file");
      out.scriptPath = value;
    } else if (flag == "--render-scale") {
      if (!needValue("auto or a number 0.25..1")) return ParseOutcome::Error;
      if (!RenderScale::Parse(value, out.renderScale)) return bad("auto or a number 0.25..1");
      renderScaleAsked = true;
    } else if (flag == "--demo-crowd") {
      if (!needValue("a number of figures 0..20000")) return ParseOutcome::Error;
      if (!ParseInt(value, 0, 20000, n)) return bad("a number of figures 0..20000");
      out.demoCrowd = int(n);
    } else {
      // Quotes the argument as typed, including any =value part already cut from `flag`.
      message =
          "parkline: unknown flag '" + std::string(argv[i]) +
          "' (expected --data-dir DIR, --assets DIR, --seed N, --size WxH, --screenshot FILE, --frames N, "
          "--bench-frames N, --demo, --demo-crowd N, --overlay, --no-overlay, --splash, --no-splash, "
          "--render-scale auto|X or --help)";
      return ParseOutcome::Error;
    }
  }
  // A screenshot, a script or a benchmark is of the game itself, unless the start-up screen is asked for.
  // The page in a browser shows its own loading label while its files download, so it opens on the game.
#ifdef __EMSCRIPTEN__
  constexpr bool kBrowser = true;
#else
  constexpr bool kBrowser = false;
#endif
  // An explicit choice beats the other conditions. A limit from --frames alone does not turn the
  // start-up screen off.
  out.splash = splash >= 0 ? splash == 1
                           : !kBrowser && out.screenshotPath.empty() && out.scriptPath.empty() &&
                                 out.benchFrames == 0 && !out.demo && out.demoCrowd == 0;
  // A phone's browser fills its pixels on a small GPU (or in software): there the scene follows the frame
  // time. The window keeps its look unless asked.
  if (kBrowser && !renderScaleAsked) out.renderScale = RenderScale::Auto();
  // Asked for only when no directory was given, so --data-dir still works where no default can be
  // found.
  if (out.dataDir.empty()) {
    try {
      out.dataDir = platform::DefaultDataDir();
    } catch (const std::exception& e) {
      message = std::string("parkline: ") + e.what();
      return ParseOutcome::Error;
    }
  }
  // Zero means no limit was given. This waits until all flags are read, so --frames may come
  // before or after --screenshot.
  if (!out.screenshotPath.empty() && out.frames == 0) out.frames = 1;
  return ParseOutcome::Run;
}

// Takes its own copy because it sorts the times. No samples give the default statistics.
FrameStats SummariseFrameTimes(std::vector<double> ms) {
  FrameStats s;
  s.frames = int(ms.size());
  if (ms.empty()) return s;
  for (double v : ms) s.seconds += v / 1000.0;
  std::sort(ms.begin(), ms.end());
  // Picks the sample nearest to the quantile instead of averaging neighbours: with 100 times, p99
  // is 0.99 * 99 + 0.5 = 98.51, so index 98, the second largest. The min keeps the index inside
  // the list.
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size() - 1) + 0.5))]; };
  s.p50 = at(0.50);
  s.p99 = at(0.99);
  s.worst = ms.back();
  return s;
}

namespace {

// Keys outside this list give no value, and HandleEvents drops them.
std::optional<platform::Key> GameKey(Key k) {
  switch (k) {
    case Key::W:
      return platform::Key::W;
    case Key::A:
      return platform::Key::A;
    case Key::S:
      return platform::Key::S;
    case Key::D:
      return platform::Key::D;
    case Key::Up:
      return platform::Key::Up;
    case Key::Down:
      return platform::Key::Down;
    case Key::Left:
      return platform::Key::Left;
    case Key::Right:
      return platform::Key::Right;
    case Key::Space:
      return platform::Key::Space;
    case Key::Escape:
      return platform::Key::Escape;
    default:
      return std::nullopt;
  }
}

platform::TouchPhase GamePhase(PointerPhase p) {
  switch (p) {
    case PointerPhase::Began:
      return platform::TouchPhase::Began;
    case PointerPhase::Moved:
      return platform::TouchPhase::Moved;
    case PointerPhase::Ended:
      return platform::TouchPhase::Ended;
  }
  return platform::TouchPhase::Canceled;
}

}  // namespace

void App::UpdateScreen(platform::World& world) {
  auto& screen = world.Get<platform::Screen>();
  // A minimised window can report zero size; at least 1 keeps later divisions by width or height
  // defined.
  float w = float(std::max(1, window_.drawableWidth())), h = float(std::max(1, window_.drawableHeight()));
  if (screen.width() != w || screen.height() != h) screen.SetSize(w, h);
  screen.SetDensity(window_.pixelScale());
}

// The order matters: window events come first, the script is then handed the same lists, and the
// screen size is brought up to date before any touch reaches the game.
void App::HandleEvents(platform::World& world) {
  window_.PollEvents(events_);
  if (events_.quit) quit_ = true;
  // Holds this frame's script commands for RunAfterFrame; without clearing, the previous frame's
  // would run again.
  afterFrame_.clear();
  if (script_.loaded()) {
    ScriptFrame frame;
    frame.pixelScale = window_.pixelScale();
    frame.drawable = {float(window_.drawableWidth()), float(window_.drawableHeight())};
    frame.world = &world;
    script_.Step(events_, frame, afterFrame_);
  }
  UpdateScreen(world);

  auto& input = world.Get<platform::Input>();
  // Keys and fingers released while another window has the focus may not be reported here and
  // would stay held. Releasing comes before this frame's events, so those still count.
  if (events_.focusLost) input.ReleaseAll();
  const float height = float(window_.drawableHeight());
  // Window positions count down from the top, the game's count up from the bottom: with a height
  // of 960, y 100 becomes 860.
  for (const PointerEvent& p : events_.pointers)
    input.InjectTouch(GamePhase(p.phase), p.finger, {p.position.x, height - p.position.y});
  for (const KeyEvent& k : events_.keys) {
    // The system's auto-repeat of a held key is not a new press.
    if (k.repeat) continue;
    if (auto key = GameKey(k.key)) input.InjectKey(*key, k.down);
  }
}

ViewPose App::CurrentView(const platform::World& world) {
  const auto* brain = world.TryGet<platform::CameraBrain>();
  // Until a camera is live, the scene is still drawn, from the default follow view.
  if (!brain || !brain->liveCamera()) return DefaultFollowView(world);
  const platform::CameraPose& p = brain->output();
  ViewPose v;
  v.position = p.position;
  v.rotation = p.rotation;
  // Near 0 or 180 degrees the projection would degenerate.
  v.fovDegrees = std::clamp(p.fieldOfView, 1.0f, 170.0f);
  if (const platform::Camera* cam = brain->outputCamera()) {
    // Keeps the near plane above zero and the far plane beyond it, as a perspective projection
    // needs: near 0 and far 5000 become 0.01 and 1000.
    v.nearClip = std::max(cam->nearClip, 0.01f);
    v.farClip = std::clamp(cam->farClip, v.nearClip + 1.0f, 1000.0f);
  }
  return v;
}

void App::DrawInterface(const platform::World& world, const ViewPose& view) {
  int w = window_.drawableWidth(), h = window_.drawableHeight();
  renderer2d_.Begin(w, h);
  float aspect = h > 0 ? float(w) / float(h) : 1.0f;
  interface_.Draw(world, renderer2d_, ProjectionMatrix(view, aspect) * ViewMatrix(view), w, h);
  if (options_.overlay) {
    // Debug overlay: frame count and frames per second, in a pill at the top left.
    float scale = window_.pixelScale();
    // Sizes are in screen points times the pixel scale: at scale 2 the text is 28 pixels and the
    // pill adds 40 to its width and 16 to its height.
    float px = 14.0f * scale;
    std::snprintf(overlayText_, sizeof overlayText_, "frame %llu  \xC2\xB7  %.0f fps",
                  static_cast<unsigned long long>(world.frameCount()), fps_);
    TextMetrics m = renderer2d_.MeasureText(FontStyle::Regular, px, overlayText_);
    Rect pill{8.0f * scale, 8.0f * scale, m.width + 20.0f * scale, m.height + 8.0f * scale};
    renderer2d_.FillRoundedRect(pill, pill.h * 0.5f, {0.05f, 0.10f, 0.16f, 0.55f});
    renderer2d_.DrawTextIn(FontStyle::Regular, px, overlayText_, pill, Align::Center, Align::Center,
                           {1, 1, 1, 0.95f});
  }
  renderer2d_.End();
}

void App::UpdateAudio(platform::World& world, float frameSeconds) {
  // The device opens in the background, so the first frames may pass before there is anything to
  // submit to.
  if (!audio_.isOpen()) return;
  const auto* mixer = world.TryGet<platform::AudioMixer>();
  // Stands in for the voice list of a world without a mixer; the device then still gets a
  // submission, with no voices at full volume.
  static const std::vector<platform::Voice> kNone;
  audio_.Submit(mixer ? mixer->voices() : kNone, mixer ? mixer->masterVolume : 1.0f, frameSeconds);
}

// Must run after drawing and before the buffers are swapped, so a screenshot shows this frame. A
// failed PNG write returns false, which ends the run; a missing player or joystick is merely
// printed as none.
bool App::RunAfterFrame(platform::World& world, const ViewPose& view) {
  for (const ScriptCommand* c : afterFrame_) {
    if (c->kind == ScriptCommand::Kind::Measure) {
      // This frame's time is pushed after this: it is the first measured.
      frameMs_.clear();
    } else if (c->kind == ScriptCommand::Kind::Screenshot) {
      Image image;
      ReadFramebuffer(window_.drawableWidth(), window_.drawableHeight(), image);
      if (std::string error = WritePng(c->text, image); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
      }
    } else if (c->text == "player") {
      // Where the player stands and where it is drawn (window pixels, origin top-left).
      const platform::Node* player = world.Find("Player");
      if (!player) {
        std::printf("player none\n");
        continue;
      }
      platform::Vec3 p = player->position();
      int w = window_.drawableWidth(), h = window_.drawableHeight();
      glm::vec4 clip =
          ProjectionMatrix(view, h > 0 ? float(w) / float(h) : 1.0f) * ViewMatrix(view) * glm::vec4(p, 1.0f);
      // Dividing by w gives -1..1, which is mapped to pixels: 0 on a 540-wide window is 270. The y
      // line subtracts instead, since pixels count downwards. A point behind the camera has no
      // place on screen and prints -1.
      float sx = clip.w > 0 ? (clip.x / clip.w * 0.5f + 0.5f) * float(w) : -1.0f;
      float sy = clip.w > 0 ? (0.5f - clip.y / clip.w * 0.5f) * float(h) : -1.0f;
      std::printf("player %.3f %.3f %.3f screen %.1f %.1f\n", p.x, p.y, p.z, sx, sy);
    } else if (c->text == "audio") {
      // Whether a device plays, and the voices handed to it this frame.
      const auto* mixer = world.TryGet<platform::AudioMixer>();
      std::printf("audio device %d voices %zu", audio_.isOpen() ? 1 : 0, mixer ? mixer->voices().size() : 0);
      if (mixer)
        for (const platform::Voice& v : mixer->voices())
          std::printf(" %.*s", int(v.clipName.size()), v.clipName.data());
      std::printf("\n");
    } else if (c->text == "joystick") {
      const platform::Joystick* stick = world.FindObjectOfType<platform::Joystick>();
      if (!stick) {
        std::printf("joystick none\n");
        continue;
      }
      platform::Vec2 b = stick->basePosition();
      // The base is flipped to a top-left origin, to match the player line.
      std::printf("joystick held %d base %.1f %.1f axes %.3f %.3f\n", stick->isHeld() ? 1 : 0, b.x,
                  float(window_.drawableHeight()) - b.y, stick->Horizontal(), stick->Vertical());
    }
  }
  // Output to a pipe is buffered; flushing lets a program reading it see the answers in the frame
  // they belong to.
  std::fflush(stdout);
  return true;
}

// On the desktop this returns after the last frame with the run's exit code. In a browser it
// returns 0 at once while frames are still to come, so the App must outlive the call.
int App::Run(const SceneBuilder& buildScene) {
  if (!Start(buildScene)) return exitCode_;
#ifdef __EMSCRIPTEN__
  // The browser owns the loop: one frame per animation frame, after main has returned (the App lives on).
  emscripten_set_main_loop_arg(
      [](void* self) {
        // A lambda passed as a C callback cannot capture, so the App travels through the void
        // pointer.
        auto* app = static_cast<App*>(self);
        if (!app->Frame()) {
          // The loop is cancelled before Finish frees the world, which another Frame would still
          // use.
          emscripten_cancel_main_loop();
          app->Finish();
        }
      },
      this, 0, false);
  return 0;
#else
  while (Frame()) {
  }
  return Finish();
#endif
}

// On false, exitCode_ says why: 2 for a script that cannot be loaded, 1 for a window or renderer
// that did not start.
bool App::Start(const SceneBuilder& buildScene) {
  bench_ = options_.benchFrames > 0;
  if (!options_.scriptPath.empty()) {
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!LoadScript(options_.scriptPath, commands, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      exitCode_ = 2;
      return false;
    }
    script_.Load(std::move(commands));
  }
  scripted_ = !options_.scriptPath.empty();
  fixedStep_ = bench_ || scripted_ || !options_.screenshotPath.empty();
  WindowOptions wo;
  wo.width = options_.width;
  wo.height = options_.height;
  // With vsync on, a benchmark would measure the display's refresh rate instead of the program's
  // speed.
  wo.vsync = !bench_;
  // Set to failure in advance, so the early returns below need not set it; success is recorded at
  // the very end.
  exitCode_ = 1;
  if (!window_.Open(wo)) {
    std::fprintf(stderr, "%s\n", window_.error().c_str());
    return false;
  }
  // Comes after the window has opened, because the renderers need its graphics context. Failure
  // can arrive as an exception or as a false result with a message; both end the start.
  try {
    renderer3d_.Init();
    std::string error;
    if (!renderer2d_.Init(FindFontDir(), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "parkline: %s\n", e.what());
    return false;
  }

  audio_.OpenInBackground();  // the first frame does not wait for the sound device

  platform::WorldConfig config;
  config.seed = options_.seed;
  config.dataDir = options_.dataDir;
  config.assetsDir = options_.assetsDir;
#ifdef __EMSCRIPTEN__
  if (config.assetsDir.empty()) config.assetsDir = "/assets";  // where the page's packaged files put them
#endif
  world_ = std::make_unique<platform::World>(config);
  platform::World& world = *world_;
  UpdateScreen(world);          // the scene is laid out for the real screen from its first frame
  buildScene(world, options_);  // a content error propagates to the caller, which names it
  (void)world.Get<platform::Input>();

  // A benchmark's own count replaces --frames; 0 means no limit.
  frameLimit_ = bench_ ? options_.benchFrames : options_.frames;
  // Room is set aside now, so that storing times does not reallocate during a measured run. The
  // max keeps a negative limit from turning into a huge size.
  frameMs_.reserve(size_t(std::max(frameLimit_, 0)));
  // The clock starts after the scene is built, so loading does not count towards the first frame.
  previous_ = Clock::now();
  fpsWindowStart_ = previous_;
  exitCode_ = 0;
  return true;
}

// Returns false when the run is over, whether finished, quit or failed; exitCode_ tells success
// from failure. Frames are numbered from 1.
bool App::Frame() {
  platform::World& world = *world_;
  const int frame = ++frame_;
  auto frameStart = Clock::now();
  // Runs from one frame's start to the next, so it includes the swap and any delay at the end of
  // the previous frame.
  float measured = std::chrono::duration<float>(frameStart - previous_).count();
  previous_ = frameStart;

  HandleEvents(world);
  float dt = fixedStep_ ? kFixedStep : std::clamp(measured, 0.0f, kLongestStep);
  world.Step(dt);
  // The first interval began at the end of Start rather than at a frame, so it says nothing about
  // drawing speed. Later ones are compared with the time allowed per frame, 16.7 ms at 60
  // frames/s.
  if (frame > 1) {
    const int rate = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : 60;
    options_.renderScale.AddFrame(double(measured) * 1000.0, 1000.0 / rate);
  }
  renderer3d_.SetRenderScale(options_.renderScale.scale());
#ifdef __EMSCRIPTEN__
  // Read back from the renderer, so the page sees the scale in use rather than the one requested.
  pageSceneScale = renderer3d_.renderScale();
#endif
  ViewPose view = CurrentView(world);
  renderer3d_.Draw(world, view, window_.drawableWidth(), window_.drawableHeight());
  // Drawn between scene and interface, so the filter covers the scene while buttons and text stay
  // on top of it.
  DrawScreenFilter(world, renderer2d_, window_.drawableWidth(), window_.drawableHeight());
  DrawInterface(world, view);
  UpdateAudio(world, dt);
  if (!afterFrame_.empty() && !RunAfterFrame(world, view)) {
    exitCode_ = 1;
    return false;
  }

  // A script ends the run when it is done, unless a number of frames was asked for (a benchmark of a
  // scripted walk).
  bool last = frameLimit_ > 0 ? frame >= frameLimit_ : scripted_ && script_.finished();
  // Read before the swap, since the back buffer's contents are undefined afterwards.
  if (last && !options_.screenshotPath.empty()) {
    Image image;
    ReadFramebuffer(window_.drawableWidth(), window_.drawableHeight(), image);
    if (std::string error = WritePng(options_.screenshotPath, image); !error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      exitCode_ = 1;
      return false;
    }
  }
  window_.SwapBuffers();

  auto frameEnd = Clock::now();
  // Counts the work from input to swap, without the pause further down. A script's Measure command
  // has already run by now, so this frame's time survives its clearing.
  if (bench_) frameMs_.push_back(std::chrono::duration<double, std::milli>(frameEnd - frameStart).count());
  ++fpsFrames_;
  double fpsWindow = std::chrono::duration<double>(frameEnd - fpsWindowStart_).count();
  // The rate is renewed every half second: 30 frames in 0.5 s show as 60. While it is still 0, an
  // early value is shown without closing the window, so the overlay need not wait.
  if (fpsWindow >= 0.5 || fps_ == 0.0) {
    fps_ = fpsWindow > 0 ? fpsFrames_ / fpsWindow : 0.0;
    if (fpsWindow >= 0.5) {
      fpsFrames_ = 0;
      fpsWindowStart_ = frameEnd;
    }
  }
  // Tested after the swap, so the final frame is still shown.
  if (last || quit_) return false;

#ifndef __EMSCRIPTEN__
  // Without a working vsync, hold the frame rate the game asks for (60 by default). The browser paces its
  // own animation frames.
  if (!fixedStep_) {
    int target = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : 60;
    // A frame that took 6 ms at 60 frames/s leaves 10.67 ms, and the delay is 10. With a working
    // vsync the swap has already used up most of this time. Remainders up to 2 ms are not slept,
    // because a delay may last longer than asked.
    double left = 1.0 / target - std::chrono::duration<double>(Clock::now() - frameStart).count();
    if (left > 0.002) SDL_Delay(Uint32(left * 1000.0));
  }
#endif
  return true;
}

// Prints timings for a benchmark that ended without an error, then returns the code for the
// process.
int App::Finish() {
  if (bench_ && exitCode_ == 0) {
    FrameStats s = SummariseFrameTimes(std::move(frameMs_));
    std::printf(
        "parkline bench: %d frames at %dx%d on %s, %zu primitives: %.1f frames/s, p50 %.2f ms, p99 %.2f ms, "
        "worst %.2f ms; scene at %.2f (%s)\n",
        s.frames, window_.drawableWidth(), window_.drawableHeight(), window_.glRenderer().c_str(),
        renderer3d_.lastDrawList().instanceCount(), s.seconds > 0 ? s.frames / s.seconds : 0.0, s.p50, s.p99,
        s.worst, double(renderer3d_.renderScale()), options_.renderScale.automatic() ? "auto" : "fixed");
  }
  // The world goes first, while the window, renderers and sound it ran with still exist.
  world_.reset();
  return exitCode_;
}

}  // namespace frontend

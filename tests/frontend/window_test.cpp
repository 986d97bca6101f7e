// The window app end to end: it opens under a virtual X server, draws the demo park and saves what it
// drew; without a display or with a wrong flag it says so in one line and fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#ifdef PARKLINE_WINDOW_PATH
#include "frontend/png_io.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#endif

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

[[maybe_unused]] std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WindowApp : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef PARKLINE_WINDOW_PATH
    GTEST_SKIP() << "built without the window (PARKLINE_FRONTEND=OFF)";
#endif
    dir_ = fs::temp_directory_path() / ("parkline-window-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Runs the window app through /bin/sh with `prefix` before it (environment changes, xvfb-run).
  Outcome Launch(const std::string& prefix, const std::string& args) {
#ifdef PARKLINE_WINDOW_PATH
    fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    // The graphics driver is unloaded before the process ends, so the sanitizer cannot tell its leftovers
    // from ours: leak checking is off in the child (the other sanitizer checks stay on). Our own code's
    // leaks are checked in-process by the renderer tests.
    std::string command = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " + prefix + " '" +
                          PARKLINE_WINDOW_PATH + "' --data-dir '" + (dir_ / "data").string() + "' " + args +
                          " >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(command.c_str());
    Outcome r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
#else
    (void)prefix, (void)args;
    return {};
#endif
  }

  // A fresh installation starts on the bus; the park's tests start where a finished first route leaves
  // the player (the stored mode: 1 = park).
  void StartInThePark() {
    platform::WorldConfig config;
    config.dataDir = (dir_ / "data").string();
    platform::World w(config);
    platform::World::Scope scope(w);
    platform::PlayerPrefs::SetInt("CurState", 1);
  }

  static bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }
  static int Lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n + (!s.empty() && s.back() != '\n');
  }

  fs::path dir_;
};

TEST_F(WindowApp, ScreenshotIsAValidImageOfTheRequestedSizeShowingTheScene) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb): cannot open a window";
  struct Case {
    int w, h;
  };
  for (Case c : {Case{540, 960}, Case{360, 480}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    fs::path png = dir_ / "shot.png";
    Outcome r = Launch("xvfb-run -a -s '-screen 0 1024x1024x24'",
                       "--demo --overlay --size " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                           " --screenshot '" + png.string() + "' --frames 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
#ifdef PARKLINE_WINDOW_PATH
    frontend::Image image;
    ASSERT_EQ(frontend::ReadPng(png.string(), image), "");
    ASSERT_EQ(image.width, c.w);
    ASSERT_EQ(image.height, c.h);

    // Not blank: many colours, and most of the frame is something other than the sky (the clear colour).
    std::set<uint32_t> colours;
    size_t sky = 0, pixels = size_t(c.w) * c.h;
    for (size_t i = 0; i < pixels; ++i) {
      const uint8_t* p = &image.rgba[i * 4];
      colours.insert(uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | uint32_t(p[2] >> 3));
      if (std::abs(p[0] - 143) < 4 && std::abs(p[1] - 204) < 4 && std::abs(p[2] - 237) < 4) ++sky;
    }
    EXPECT_GT(colours.size(), 40u);
    EXPECT_LT(double(sky) / double(pixels), 0.9);

    // The debug overlay's text: light glyph pixels inside the dark pill at the top left.
    int light = 0;
    for (int y = 8; y < 34; ++y)
      for (int x = 8; x < 120; ++x) {
        const uint8_t* p = &image.rgba[(size_t(y) * c.w + x) * 4];
        light += p[0] > 220 && p[1] > 220 && p[2] > 220;
      }
    EXPECT_GT(light, 30) << "no overlay text in the top-left corner";
#endif
  }
}

#ifdef PARKLINE_WINDOW_PATH
// Reads "name a b c ..." lines of the window's stdout (its `print` lines) in order.
std::vector<std::vector<std::string>> LinesStartingWith(const std::string& out, const std::string& name) {
  std::vector<std::vector<std::string>> found;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (!w.empty() && w[0] == name) found.push_back(w);
  }
  return found;
}

size_t DifferentPixels(const frontend::Image& a, const frontend::Image& b) {
  size_t n = 0;
  for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
    n += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
             std::abs(a.rgba[i + 2] - b.rgba[i + 2]) >
         24;
  return n;
}

const uint8_t* Pixel(const frontend::Image& img, int x, int y) {
  return &img.rgba[(size_t(y) * img.width + x) * 4];
}
#endif

// Launched as a player launches it, the window opens on the start-up screen (sky over grass, no park yet)
// and the park replaces it once the screen's wait is over.
TEST_F(WindowApp, TheStartUpScreenComesFirstThenThePark) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb): cannot open a window";
#ifdef PARKLINE_WINDOW_PATH
  fs::path shot = dir_ / "startup.png", script = dir_ / "startup.txt";
  std::ofstream(script) << "wait 0.5\nprint player\nscreenshot " << shot.string()
                        << "\nwait 7\nprint player\n";
  Outcome r = Launch("SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x1024x24'",
                     "--splash --no-overlay --script '" + script.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto players = LinesStartingWith(r.out, "player");
  ASSERT_EQ(players.size(), 2u) << r.out;
  EXPECT_EQ(players[0][1], "none") << "the park was there before the start-up screen went";
  EXPECT_NE(players[1][1], "none") << "the park never loaded";

  frontend::Image image;
  ASSERT_EQ(frontend::ReadPng(shot.string(), image), "");
  const uint8_t* sky = Pixel(image, 20, 20);  // top: the start-up screen's sky, blue above all
  EXPECT_GT(sky[2], sky[0] + 60) << "no start-up screen at the top";
  const uint8_t* grass = Pixel(image, 20, image.height - 20);  // bottom: its grass
  EXPECT_GT(grass[1], grass[2] + 40);
#endif
}

// A finger on the settings button clicks (the "Btn" sound reaches the silent device) and squeezes it; letting
// go opens the settings panel over the park.
TEST_F(WindowApp, AButtonClicksUnderTheFingerAndOpensItsPanel) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb): cannot open a window";
#ifdef PARKLINE_WINDOW_PATH
  fs::path closed = dir_ / "closed.png", open = dir_ / "open.png", script = dir_ / "press.txt";
  StartInThePark();
  // The settings button: the top right corner, 60 points in from each edge of the 540 x 960 window.
  std::ofstream(script) << "wait 0.5\nscreenshot " << closed.string()
                        << "\ntouch down 490 55\nprint audio\ntouch up 490 55\nwait 0.3\nscreenshot "
                        << open.string() << "\n";
  Outcome r = Launch("SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x1024x24'",
                     "--no-overlay --script '" + script.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto audio = LinesStartingWith(r.out, "audio");
  ASSERT_EQ(audio.size(), 1u) << r.out;
  EXPECT_EQ(audio[0][2], "1") << "no audio device opened";
  EXPECT_NE(std::find(audio[0].begin(), audio[0].end(), "Btn"), audio[0].end()) << r.out;

  // The panel dims the park around its box: the middle of the screen turns darker.
  frontend::Image a, b;
  ASSERT_EQ(frontend::ReadPng(closed.string(), a), "");
  ASSERT_EQ(frontend::ReadPng(open.string(), b), "");
  auto brightness = [](const uint8_t* p) { return int(p[0]) + p[1] + p[2]; };
  EXPECT_LT(brightness(Pixel(b, 440, 430)), brightness(Pixel(a, 440, 430)) - 100) << "no panel opened";
#endif
}

// The game itself: a finger that lands outside the interface and slides right holds the floating joystick
// to the right; for one second the player walks right through the park while the view follows, and the
// joystick is drawn under the finger; lifting the finger lets it go. Meanwhile the park's music goes to the
// audio device (SDL's silent driver, so the mixing thread runs as it would on a phone).
TEST_F(WindowApp, HoldingTheJoystickRightWalksThePlayerThroughThePark) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb): cannot open a window";
#ifdef PARKLINE_WINDOW_PATH
  fs::path before = dir_ / "before.png", after = dir_ / "after.png", script = dir_ / "walk.txt";
  StartInThePark();
  std::ofstream(script) << "wait 0.5\n"
                           "print player\n"
                           "screenshot "
                        << before.string()
                        << "\n"
                           "touch down 270 600\n"
                           "touch move 420 600\n"
                           "wait 1\n"
                           "print player\n"
                           "print joystick\n"
                           "screenshot "
                        << after.string()
                        << "\n"
                           "touch up 420 600\n"
                           "wait 0.1\n"
                           "print joystick\n"
                           "print audio\n";
  Outcome r = Launch("SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x1024x24'",
                     "--no-overlay --script '" + script.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;

  auto players = LinesStartingWith(r.out, "player");
  auto sticks = LinesStartingWith(r.out, "joystick");
  ASSERT_EQ(players.size(), 2u) << r.out;
  ASSERT_EQ(sticks.size(), 2u) << r.out;
  ASSERT_EQ(players[0].size(), 7u) << r.out;  // player X Y Z screen SX SY
  float x0 = std::stof(players[0][1]), z0 = std::stof(players[0][3]);
  float x1 = std::stof(players[1][1]), z1 = std::stof(players[1][3]);
  EXPECT_GT(x1 - x0, 2.0f) << "the player did not walk right";
  EXPECT_LT(std::abs(z1 - z0), 0.5f * (x1 - x0)) << "the player walked mostly sideways, not right";
  // joystick held H base X Y axes AX AY
  ASSERT_EQ(sticks[0].size(), 9u) << r.out;
  EXPECT_EQ(sticks[0][2], "1");
  EXPECT_NEAR(std::stof(sticks[0][4]), 270.0f, 1.0f);  // where the finger landed, window pixels
  EXPECT_NEAR(std::stof(sticks[0][5]), 600.0f, 1.0f);
  EXPECT_NEAR(std::stof(sticks[0][7]), 1.0f, 1e-3f);
  EXPECT_NEAR(std::stof(sticks[0][8]), 0.0f, 1e-3f);
  EXPECT_EQ(sticks[1][2], "0") << "the joystick kept the lifted finger";
  EXPECT_EQ(r.err.find("no audio"), std::string::npos) << r.err;
  auto audio = LinesStartingWith(r.out, "audio");
  ASSERT_EQ(audio.size(), 1u) << r.out;
  EXPECT_EQ(audio[0][2], "1") << "no audio device opened";
  EXPECT_NE(std::find(audio[0].begin(), audio[0].end(), "BG-Park"), audio[0].end()) << r.out;

  frontend::Image a, b;
  ASSERT_EQ(frontend::ReadPng(before.string(), a), "");
  ASSERT_EQ(frontend::ReadPng(after.string(), b), "");
  ASSERT_EQ(a.width, 540);
  ASSERT_EQ(a.height, 960);
  ASSERT_EQ(b.width, 540);
  ASSERT_EQ(b.height, 960);
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    colours.insert(uint32_t(a.rgba[i] >> 3) << 10 | uint32_t(a.rgba[i + 1] >> 3) << 5 |
                   uint32_t(a.rgba[i + 2] >> 3));
  EXPECT_GT(colours.size(), 40u) << "a blank frame";
  // The park slid under the followed player: much of the picture changed.
  EXPECT_GT(double(DifferentPixels(a, b)) / (540.0 * 960.0), 0.1);
  // The knob sits a full travel right of where the finger landed: light over the lawn, and not there
  // before the finger went down.
  const uint8_t* knob = Pixel(b, 370, 600);
  const uint8_t* was = Pixel(a, 370, 600);
  EXPECT_GT(knob[0] + knob[1] + knob[2], 3 * 200) << "no joystick knob under the finger";
  EXPECT_LT(was[0] + was[1] + was[2], knob[0] + knob[1] + knob[2] - 60);
#endif
}

// A touch that goes down and up on a button's rectangle presses it (its listener prints a line); the same
// touch at the mirrored height (where it would land without the flip from window to game coordinates)
// presses nothing and takes the joystick instead; a touch on the button never takes the joystick. The
// press switches on the highlight: the screen dims except a soft hole round the button.
TEST_F(WindowApp, ATouchOnAButtonsRectanglePressesItAndOnlyThere) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb): cannot open a window";
#ifdef PARKLINE_WINDOW_PATH
  // The demo's button: 240 x 90 px, its centre 150 px above the bottom edge's middle.
  fs::path script = dir_ / "press.txt", before = dir_ / "before.png", after = dir_ / "after.png";
  std::ofstream(script) << "wait 0.2\n"
                           "screenshot "
                        << before.string()
                        << "\n"
                           "touch down 270 150\n"
                           "wait 0.1\n"
                           "print joystick\n"
                           "touch up 270 150\n"
                           "wait 0.1\n"
                           "touch down 160 790\n"
                           "wait 0.1\n"
                           "print joystick\n"
                           "touch up 160 790\n"
                           "wait 0.1\n"
                           "screenshot "
                        << after.string() << "\n";
  Outcome r = Launch("xvfb-run -a -s '-screen 0 1024x1024x24'",
                     "--demo --no-overlay --script '" + script.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto presses = LinesStartingWith(r.out, "DemoButton");
  auto sticks = LinesStartingWith(r.out, "joystick");
  ASSERT_EQ(presses.size(), 1u) << r.out;
  ASSERT_EQ(sticks.size(), 2u) << r.out;
  EXPECT_EQ(sticks[0][2], "1") << "a touch on the open lawn did not take the joystick";
  EXPECT_EQ(sticks[1][2], "0") << "a touch on the button took the joystick";
  EXPECT_LT(r.out.find("joystick held 1"), r.out.find("DemoButton pressed")) << r.out;

  frontend::Image a, b;
  ASSERT_EQ(frontend::ReadPng(before.string(), a), "");
  ASSERT_EQ(frontend::ReadPng(after.string(), b), "");
  // The button is drawn where it is pressed: its yellow face near a corner, dark label strokes inside.
  const uint8_t* face = Pixel(a, 160, 775);
  EXPECT_GT(face[0], 220);
  EXPECT_GT(face[1], 170);
  EXPECT_LT(face[2], 140);
  int dark = 0;
  for (int y = 790; y < 830; ++y)
    for (int x = 200; x < 340; ++x) dark += Pixel(a, x, y)[0] < 120;
  EXPECT_GT(dark, 100) << "no label on the button";
  // After the press: far from the button the screen is dimmed; on the button it is not.
  auto sum = [](const uint8_t* p) { return p[0] + p[1] + p[2]; };
  EXPECT_LT(sum(Pixel(b, 270, 300)), sum(Pixel(a, 270, 300)) * 2 / 3) << "no dimming away from the button";
  EXPECT_GT(sum(Pixel(b, 160, 775)), sum(face) - 40)
      << "the hole does not show the button";  // (the shine may brighten it)
#endif
}

// Drawn at half the width and height, the scene is stretched over the whole window where it stood, a
// little softer; the interface on top is drawn at the window's own size, pixel for pixel as at full scale.
TEST_F(WindowApp, AtALowerRenderScaleTheSceneIsStretchedAndTheInterfaceStaysSharp) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb): cannot open a window";
#ifdef PARKLINE_WINDOW_PATH
  frontend::Image full, half;
  for (auto [scale, image] : {std::pair{"1", &full}, std::pair{"0.5", &half}}) {
    fs::path png = dir_ / (std::string("scale-") + scale + ".png");
    Outcome r = Launch(
        "xvfb-run -a -s '-screen 0 1024x1024x24'",
        std::string("--demo --render-scale ") + scale + " --screenshot '" + png.string() + "' --frames 10");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(frontend::ReadPng(png.string(), *image), "");
    ASSERT_EQ(image->width, 540);
    ASSERT_EQ(image->height, 960);
  }
  // The demo's BOOST button (opaque, its label dark on yellow) at the bottom middle.
  size_t buttonPixels = 0, buttonDiffers = 0;
  for (int y = 775; y < 845; ++y)
    for (int x = 160; x < 380; ++x, ++buttonPixels) {
      const uint8_t *a = Pixel(full, x, y), *b = Pixel(half, x, y);
      buttonDiffers += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
    }
  EXPECT_LT(buttonDiffers, buttonPixels / 200) << "the interface was drawn at the scene's scale";

  // The scene: softer edges, so many pixels differ, but each 30 x 30 block keeps its colour (a scene
  // drawn into a corner, flipped or shifted would not).
  EXPECT_GT(DifferentPixels(full, half), size_t(540 * 960 / 200)) << "the scale changed nothing";
  int blocks = 0, off = 0;
  for (int by = 0; by < 960; by += 30)
    for (int bx = 0; bx < 540; bx += 30, ++blocks) {
      int sum[2][3] = {};
      for (int y = by; y < by + 30; ++y)
        for (int x = bx; x < bx + 30; ++x)
          for (int c = 0; c < 3; ++c) {
            sum[0][c] += Pixel(full, x, y)[c];
            sum[1][c] += Pixel(half, x, y)[c];
          }
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(sum[0][c] - sum[1][c]) / 900;
      off += d > 30;
    }
  EXPECT_LT(off, blocks / 50) << off << " of " << blocks << " blocks changed colour";
#endif
}

TEST_F(WindowApp, WithoutADisplayItSaysSoInOneLineAndFails) {
  Outcome r = Launch("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 1");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

TEST_F(WindowApp, AWrongFlagIsNamedInOneLineWithExitCode2) {
  struct Case {
    const char* args;
    const char* named;
  };
  std::ofstream(dir_ / "bad.txt") << "wait 1\ntouch sideways 1 2\n";
  const std::string badScript = "--script '" + (dir_ / "bad.txt").string() + "'";
  for (Case c : {Case{"--bogus", "'--bogus'"}, Case{"--size 12", "--size expects WxH"},
                 Case{"--frames", "--frames expects"}, Case{"--seed -4", "--seed expects"},
                 Case{badScript.c_str(), "bad.txt line 2: expected touch down|move|up"},
                 Case{"--script /nonexistent/s.txt", "cannot read '/nonexistent/s.txt'"},
                 Case{"--render-scale 2", "--render-scale expects auto or a number 0.25..1, got '2'"},
                 Case{"--render-scale", "--render-scale expects"}}) {
    SCOPED_TRACE(c.args);
    Outcome r = Launch("env -u DISPLAY", c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

}  // namespace

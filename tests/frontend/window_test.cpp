// The window app end to end: it opens under a virtual X server, draws the demo park and saves what it
// drew; without a display or with a wrong flag it says so in one line and fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#ifdef PARKLINE_WINDOW_PATH
#include "frontend/png_io.h"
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
                       "--demo --size " + std::to_string(c.w) + "x" + std::to_string(c.h) + " --screenshot '" +
                           png.string() + "' --frames 5");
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
  for (Case c : {Case{"--bogus", "'--bogus'"}, Case{"--size 12", "--size expects WxH"},
                 Case{"--frames", "--frames expects"}, Case{"--seed -4", "--seed expects"}}) {
    SCOPED_TRACE(c.args);
    Outcome r = Launch("env -u DISPLAY", c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

}  // namespace

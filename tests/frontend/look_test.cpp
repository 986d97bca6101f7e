// What a new player notices, rendered: the window plays the real park under a virtual X server at known
// moments (set up by the simulator on the same data dir) and its screenshots are checked for the things a
// player would see at once, without comparing whole images: the world never ends in the sky's colour, the
// first route's road runs on behind the bus, and the player walking away with a full tower of notes still
// shows his head above it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#ifdef PARKLINE_WINDOW_PATH
#include "frontend/png_io.h"
#endif

namespace {

namespace fs = std::filesystem;

#ifdef PARKLINE_WINDOW_PATH
class LookOfThePark : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb): cannot open a window";
    dir_ = fs::temp_directory_path() / ("parkline-look-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Runs the simulator's `script` on the data dir (the moment the window then opens on).
  void Prepare(const std::string& script) {
    fs::path file = dir_ / "setup.txt";
    std::ofstream(file) << script;
    std::string command = std::string("'") + PARKLINE_SIM_PATH + "' --data-dir '" + (dir_ / "data").string() +
                          "' --script '" + file.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the simulator failed on " << script;
  }

  // Plays the window's `script` on the data dir; returns its stdout.
  std::string Play(const std::string& script) {
    fs::path file = dir_ / "window.txt", out = dir_ / "stdout.txt";
    std::ofstream(file) << script;
    std::string command =
        "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 "
        "1024x1024x24' '" +
        std::string(PARKLINE_WINDOW_PATH) + "' --data-dir '" + (dir_ / "data").string() + "' --script '" +
        file.string() + "' >'" + out.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the window failed on " << script;
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  frontend::Image Shot(const std::string& name) {
    frontend::Image image;
    EXPECT_EQ(frontend::ReadPng((dir_ / name).string(), image), "");
    return image;
  }
  std::string ShotPath(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

bool Near(const uint8_t* p, int r, int g, int b, int tolerance) {
  return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
         std::abs(p[2] - b) <= tolerance;
}

// Pixels of the sky's colour (the clear colour, also the fog's) inside the rectangle.
int SkyPixels(const frontend::Image& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x)
      n += Near(&img.rgba[(size_t(y) * img.width + x) * 4], 143, 204, 237, 6);
  return n;
}

// With every spot bought, the player walks to the park's edges and out onto the forecourt by the bus pad:
// each view shows ground, walls and scenery to its edges, never the sky past the end of the world.
TEST_F(LookOfThePark, NoViewOfTheParkLooksPastTheEdgeOfTheWorld) {
  // Past the tutorial, the build order shown up to the last spot before the first expansion.
  std::string setup =
      "set-int CurTutIndex 7\nset-int CurUnlockingIndex 9\nset-int CurState 1\nset-int TotalCash 100000\n"
      "set-int Added 1\nrestart\nstep 2\n";
  for (const char* spot :
       {"Spot_Carousel", "Spot_TicketBooth", "Spot_Trees", "Spot_FerrisWheel", "Spot_Benches", "Spot_Teacups",
        "Spot_Fountain", "Spot_PlaneRound", "Spot_PirateShip"})
    setup += std::string("move-player-to ") + spot + "\nwait 1.5\n";
  Prepare(setup);

  struct View {
    const char* where;
    const char* keys;  // held, in turn, for `seconds` each
    float seconds;
  };
  const View views[] = {
      {"at the gate", "", 0.0f},
      {"on the forecourt by the bus pad", "s", 1.5f},
      {"at the west wall", "wa", 1.5f},
      {"at the east wall", "dd", 2.0f},
      {"at the north wall", "wwwww", 2.0f},
  };
  std::string script = "wait 0.5\n";
  for (size_t i = 0; i < std::size(views); ++i) {
    for (const char* k = views[i].keys; *k; ++k)
      script += std::string("key down ") + *k + "\nwait " + std::to_string(views[i].seconds) + "\nkey up " +
                *k + "\n";
    script += "wait 0.5\nscreenshot " + ShotPath("view" + std::to_string(i) + ".png") + "\n";
  }
  Play(script);
  for (size_t i = 0; i < std::size(views); ++i) {
    SCOPED_TRACE(views[i].where);
    frontend::Image img = Shot("view" + std::to_string(i) + ".png");
    ASSERT_EQ(img.width, 540);
    EXPECT_EQ(SkyPixels(img, 0, 0, img.width, img.height), 0);
  }
}

// A new player's first sight: the bus standing at the start of route 1. The view cuts to it (it does not
// glide over the land from the park, looking back at the road's end and the sky), and the road runs on
// behind the bus to the bottom of the screen.
TEST_F(LookOfThePark, TheFirstRouteStartsWithRoadBehindTheBusAndNoSky) {
  Play("wait 0.5\nscreenshot " + ShotPath("start.png") + "\nwait 2.5\nscreenshot " + ShotPath("settled.png") +
       "\n");
  for (const char* name : {"start.png", "settled.png"}) {
    SCOPED_TRACE(name);
    frontend::Image img = Shot(name);
    ASSERT_EQ(img.width, 540);
    EXPECT_EQ(SkyPixels(img, 0, 0, img.width, img.height), 0);
    // The bottom rows under the bus, across the middle third: asphalt, not grass.
    int asphalt = 0, pixels = 0;
    for (int y = img.height - 40; y < img.height; ++y)
      for (int x = img.width / 3; x < 2 * img.width / 3; ++x, ++pixels)
        asphalt += Near(&img.rgba[(size_t(y) * img.width + x) * 4], 77, 81, 90, 12);
    EXPECT_GT(asphalt, pixels / 2) << "the road ends behind the bus";
  }
}

// Walking away from the camera with a full tower (100 notes), the tower rides on his back: its notes show
// behind him and his cap shows above them.
TEST_F(LookOfThePark, ThePlayerWalkingAwayWithAFullTowerShowsHisHeadAboveIt) {
  Prepare(
      "set-int CurState 1\nset-int StackCount 100\nset-int TotalCount 100\nset-int TotalCash 500\nrestart\n"
      "step 2\n");
  std::string out =
      Play("wait 0.3\nkey down w\nwait 1\nprint player\nscreenshot " + ShotPath("away.png") + "\nkey up w\n");
  float sx = 0, sy = 0;
  size_t at = out.find("screen ");
  ASSERT_NE(at, std::string::npos) << out;
  ASSERT_EQ(std::sscanf(out.c_str() + at, "screen %f %f", &sx, &sy), 2) << out;
  frontend::Image img = Shot("away.png");
  ASSERT_EQ(img.width, 540);

  // Above his feet: the pink of his cap and the green of the notes, and where each begins from the top.
  int capPixels = 0, notePixels = 0, capTop = img.height, noteTop = img.height;
  for (int y = std::max(0, int(sy) - 160); y < int(sy); ++y)
    for (int x = std::max(0, int(sx) - 50); x < std::min(img.width, int(sx) + 50); ++x) {
      const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
      if (Near(p, 0xf4, 0x52, 0x7a, 40)) {
        ++capPixels;
        capTop = std::min(capTop, y);
      }
      if (Near(p, 0x32, 0x7a, 0x39, 30) || Near(p, 0x47, 0xb0, 0x55, 30)) {
        ++notePixels;
        noteTop = std::min(noteTop, y);
      }
    }
  EXPECT_GT(notePixels, 100) << "no tower on his back";
  EXPECT_GT(capPixels, 60) << "the tower hides his head";
  EXPECT_LT(capTop, noteTop) << "the tower stands above his head";
}
#endif

}  // namespace

// The two ways the scenario tests play the real content: the simulator program run on a script (what a
// player's build runs, exit code and all), and the simulator in-process (stepping frame by frame and reading
// the dump between frames, for waits on a condition).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulator.h"
#include "support/temp_dir.h"

namespace test_support {

// The preferences of a player past the tutorial, the build order at `unlockIndex` (its spots up to there
// shown, the walls of the area spots before it open): for scenarios about what comes after the tutorial.
inline std::string PastTheTutorial(int unlockIndex) {
  return "set-int CurTutIndex 7\nset-int CurUnlockingIndex " + std::to_string(unlockIndex) + "\n";
}
// The whole build order shown (and every wall open).
inline const std::string kEverySpotShown = PastTheTutorial(15);

// Runs parkline-sim on a script in a temporary folder (the same data dir every run of one test).
class SimProgram : public ::testing::Test {
 protected:
  explicit SimProgram(const char* tempName, int seed = 7) : temp{tempName}, seed_(seed) {}

  // One JSON object per `dump`; the exit code goes to `exitCode`, or must be 0 when none is asked for.
  std::vector<nlohmann::json> Run(const std::string& script, int* exitCode = nullptr) {
    std::filesystem::path scriptFile = dir / "script.txt";
    std::ofstream(scriptFile) << script;
    std::string cmd = std::string("'") + PARKLINE_SIM_PATH + "' --data-dir '" + (dir / "data").string() +
                      "' --seed " + std::to_string(seed_) + " --script '" + scriptFile.string() + "' 2>'" +
                      (dir / "err.txt").string() + "'";
    std::vector<nlohmann::json> dumps;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
      ADD_FAILURE() << "cannot run " << cmd;
      return dumps;
    }
    std::string line;
    char buf[1 << 16];
    while (fgets(buf, sizeof buf, p)) {
      line += buf;
      if (!line.empty() && line.back() == '\n') {
        if (line.front() == '{') dumps.push_back(nlohmann::json::parse(line));
        line.clear();
      }
    }
    int status = pclose(p);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (exitCode)
      *exitCode = code;
    else
      EXPECT_EQ(code, 0) << Err();
    return dumps;
  }

  // What the last run wrote to stderr.
  std::string Err() {
    std::ifstream in(dir / "err.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  TempDir temp;
  std::filesystem::path dir{temp.path};

 private:
  int seed_;
};

// The simulator in-process on the real content, seed 11, with its own data dir.
class InProcessSim : public ::testing::Test {
 protected:
  explicit InProcessSim(const char* tempName) : data{tempName}, sim(Options(data), out, err) {}

  void Run(const std::string& line) {
    ASSERT_EQ(sim.Execute(line), sim::Status::Ok) << line << ": " << err.str();
  }
  nlohmann::json Dump() { return nlohmann::json::parse(sim.Dump().dump()); }
  // Frames until `done` holds (at most `seconds`); false when it never did.
  template <class F>
  bool Until(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      if (done(Dump())) return true;
      sim.Step(1);
    }
    return done(Dump());
  }
  // Drives up to a few units before the stop, lets go, and waits while its passengers board.
  void BoardAt(const std::string& stop) {
    const float at = Dump()["stops"][stop]["at"].get<float>();
    Run("hold on");
    ASSERT_TRUE(
        Until([&](const nlohmann::json& d) { return d["bus"]["distance"].get<float>() > at - 11.0f; }, 60.0f))
        << stop;
    Run("hold off");
    ASSERT_TRUE(Until([&](const nlohmann::json& d) { return d["stops"][stop]["bus"] == true; }, 10.0f))
        << stop << " missed";
    Run("wait 5");  // every passenger walks over and sits down
  }

  TempDir data;
  std::ostringstream out, err;
  sim::Simulator sim;

 private:
  static sim::Options Options(const TempDir& data) {
    sim::Options o;
    o.dataDir = data.path + "/data";
    o.seed = 11;
    o.build = sim::BuildParkWorld;
    return o;
  }
};

}  // namespace test_support

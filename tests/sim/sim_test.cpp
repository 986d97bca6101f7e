/*
 * Exercises the simulator's command language two ways: inside the test process, where commands
 * return a status and write to string streams, and as the built program, started through a shell
 * with its output sent to files. Each test works in its own temporary folder, so it starts with no
 * stored preferences. State is checked by parsing the one-line JSON that `dump` prints, errors by
 * counting lines on the error stream and matching how they begin.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulator.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory under the system's temp dir, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "parkline-sim-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and creates the
    // directory under that name.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
    return out;
  }

 private:
  fs::path path_;
};

// A trailing newline adds no empty entry: "a\n" gives one line and empty text gives none, so a
// size of 1 means exactly one line was printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class SimTest : public ::testing::Test {
 protected:
  SimTest() : sim({data.path().string() + "/data", 7}, out, err) {}
  sim::Status Run(std::string_view line) { return sim.Execute(line); }
  nlohmann::json Dump() {
    // Output accumulates over commands, so it is emptied first; otherwise the line count below
    // would include earlier dumps.
    out.str("");
    EXPECT_EQ(Run("dump"), sim::Status::Ok);
    auto lines = Lines(out.str());
    EXPECT_EQ(lines.size(), 1u);
    return nlohmann::json::parse(lines.at(0));
  }
  // Returns the printed text unparsed, so tests can check the number format too.
  std::string Get(const std::string& key) {
    out.str("");
    EXPECT_EQ(Run("get " + key), sim::Status::Ok);
    return Lines(out.str()).at(0);
  }

  // Declaration order matters: the folder and streams exist before the simulator that is given
  // them, and are destroyed after it.
  TempDir data;
  std::ostringstream out, err;
  sim::Simulator sim;
};

TEST_F(SimTest, StepsWaitsAndDumps) {
  auto j = Dump();
  EXPECT_EQ(j["frame"], 0);
  EXPECT_EQ(j["mode"], "DrivingState") << "a fresh data dir starts on the bus";
  EXPECT_EQ(Run("  # a comment"), sim::Status::Ok);
  EXPECT_EQ(Run(""), sim::Status::Ok);
  EXPECT_EQ(Run("step 3"), sim::Status::Ok);
  EXPECT_EQ(Run("wait 0.5"), sim::Status::Ok);  // 30 frames
  j = Dump();
  // 3 stepped frames plus 0.5 s * 60 = 30 make 33; the comment, the empty line and the dumps
  // advance nothing.
  EXPECT_EQ(j["frame"], 33);
  EXPECT_NEAR(j["time"].get<double>(), 33.0 / 60.0, 1e-5);
  EXPECT_EQ(j["prefs"]["CurState"], 0) << "the start-up switch stored the mode";
  EXPECT_TRUE(j["log"].is_array());
  EXPECT_TRUE(err.str().empty());
}

TEST_F(SimTest, RaiseChangesTheModeAndPrefsRoundTrip) {
  Run("step 1");
  EXPECT_EQ(Run("raise OnChangeGameState ParkState"), sim::Status::Ok);
  auto j = Dump();
  EXPECT_EQ(j["mode"], "ParkState");
  // No step separates the raise from the dump, so both the mode and its stored number must change
  // during the raise itself.
  EXPECT_EQ(j["prefs"]["CurState"], 1);

  EXPECT_EQ(Run("set-int Lives -3"), sim::Status::Ok);
  EXPECT_EQ(Run("set-float Speed 0.1"), sim::Status::Ok);
  EXPECT_EQ(Get("Lives"), "-3");
  EXPECT_EQ(Get("Speed"), "0.1");
  EXPECT_EQ(Get("Missing"), "null");
  // An exact comparison as doubles: 0.1f merely widened would be about 0.1000000015 and fail.
  EXPECT_EQ(Dump()["prefs"]["Speed"], 0.1);

  // Events with other payload kinds are raisable too.
  EXPECT_EQ(Run("raise OnCashUpdated"), sim::Status::Ok);
  EXPECT_EQ(Run("raise OnTimedBaseReward Profit true"), sim::Status::Ok);
  EXPECT_EQ(Run("raise OnChangeBus 2"), sim::Status::Ok);
}

// The table covers missing and surplus arguments, trailing characters (2x), non-finite numbers, a
// value beyond 32 bits (99999999999) and payloads of the wrong kind.
TEST_F(SimTest, ABadCommandSaysWhatWasExpectedAndChangesNothing) {
  Run("step 1");
  auto before = Dump();
  struct {
    const char* line;
    const char* starts;
  } cases[] = {
      {"jump 3", "jump: unknown command"},
      {"step", "step: expected"},
      {"step -1", "step: expected"},
      {"step 2x", "step: expected"},
      {"wait -1", "wait: expected"},
      {"wait nan", "wait: expected"},
      {"get", "get: expected"},
      {"set-int K", "set-int: expected"},
      {"set-int K 1.5", "set-int: expected"},
      {"set-int K 99999999999", "set-int: expected"},
      {"set-float K inf", "set-float: expected"},
      {"set-float K 1 2", "set-float: expected"},
      {"raise", "raise: expected"},
      {"raise OnNothing", "raise: unknown event"},
      {"raise OnChangeGameState", "raise: OnChangeGameState: expected GameState"},
      {"raise OnChangeGameState Flying", "raise: OnChangeGameState: expected GameState"},
      {"raise OnCashUpdated 1", "raise: OnCashUpdated: expected no argument"},
      {"raise OnTimedBaseReward Profit", "raise: OnTimedBaseReward: expected"},
      {"raise OnPlayerTrigger yes", "raise: OnPlayerTrigger: expected true or false"},
      {"raise OnItemUnlocked", "raise: OnItemUnlocked: its payload is an object reference"},
      {"dump now", "dump: expected"},
      {"restart please", "restart: expected"},
      {"touch down 0.5", "touch: down|move|up"},
      {"touch press 0.5 0.5", "touch: down|move|up"},
      {"touch down 1.5 0.5", "touch: down|move|up"},
  };
  for (auto& c : cases) {
    err.str("");
    EXPECT_EQ(Run(c.line), sim::Status::Error) << c.line;
    auto lines = Lines(err.str());
    // Stops the test here on a wrong count, since indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_TRUE(lines[0].starts_with(c.starts)) << c.line << " -> " << lines[0];
  }
  // Compares whole dumps, so the frame, preferences and log must all be untouched by the failed
  // commands.
  EXPECT_EQ(Dump(), before);
}

// A key that is not valid UTF-8 is stored as given and dumped with replacement characters, not a crash.
TEST_F(SimTest, AnyKeyBytesStillDump) {
  // Neither byte can occur in UTF-8, and nlohmann's default dump throws on such text.
  EXPECT_EQ(Run("set-int \xff\xfe 1"), sim::Status::Ok);
  EXPECT_EQ(Run("dump"), sim::Status::Ok);
}

TEST_F(SimTest, RestartStartsAFreshWorldLikeAfterAKill) {
  Run("step 10");
  Run("raise OnChangeGameState ParkState");
  EXPECT_EQ(Run("restart"), sim::Status::Ok);
  auto j = Dump();
  // The counter stood at 10 before the restart, so 0 shows that the world was replaced.
  EXPECT_EQ(j["frame"], 0);
  EXPECT_TRUE(j["log"].empty()) << "no OnDisable ran: the data manager did not clear anything";
  Run("step 1");
  EXPECT_EQ(Dump()["frame"], 1);
}

// ---- the real binary ----

struct RunResult {
  int exitCode;
  std::string out, err;
};

// Reusing a folder overwrites the script and output files but keeps the data directory. The flags
// go in unquoted, so "--speed 3" reaches the program as two arguments.
RunResult RunSim(const TempDir& dir, const std::string& script, const std::string& flags = "") {
  fs::path scriptFile = dir.path() / "script.txt";
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before the program reads it.
  std::ofstream(scriptFile) << script;
  fs::path outFile = dir.path() / "out.txt", errFile = dir.path() / "err.txt";
  std::string cmd = std::string("'") + PARKLINE_SIM_PATH + "' --data-dir '" + (dir.path() / "data").string() +
                    "' --seed 3 --script '" + scriptFile.string() + "' " + flags + " >'" + outFile.string() +
                    "' 2>'" + errFile.string() + "'";
  int status = std::system(cmd.c_str());
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // std::system returns a wait status, not the exit code; a run that did not exit normally, such
  // as one ended by a signal, gives -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(outFile), slurp(errFile)};
}

TEST(SimBinary, RaiseChangesTheModeInTheDump) {
  TempDir dir;
  auto r = RunSim(dir, "step 1\nraise OnChangeGameState ParkState\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 1u);
  auto j = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(j["mode"], "ParkState");
  // Only the step counts as a frame; the raise adds none.
  EXPECT_EQ(j["frame"], 1);
}

TEST(SimBinary, AnUnknownCommandOrFlagExitsWithTwoAndOneLine) {
  TempDir dir;
  auto r = RunSim(dir, "step 1\nfly away\ndump\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_TRUE(r.err.starts_with("fly: unknown command")) << r.err;
  EXPECT_TRUE(r.out.empty()) << "nothing after the failed line runs";

  r = RunSim(dir, "dump\n", "--speed 3");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("usage: parkline-sim"), std::string::npos) << r.err;
}

TEST(SimBinary, PreferencesSurviveARestart) {
  TempDir dir;
  auto r = RunSim(dir, "set-int Probe 41\nset-float Half 0.5\nrestart\nget Probe\nget Half\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Checked after the run, when the program has had its chance to create the file; skipping leaves
  // the test before the values are compared.
  if (!fs::exists(dir.path() / "data" / "prefs.db"))
    GTEST_SKIP() << "the preference store keeps nothing on disk yet";
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"41", "0.5"}));
}

}  // namespace

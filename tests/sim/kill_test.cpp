// The park played by a script through the simulator binary and killed with SIGKILL: before each single
// write the script makes to the data dir (every one of them), and at random wall-clock moments. After each
// kill the game starts again on what the disk holds, and what it finds must be exactly what the disk held
// at the end of some frame of the unkilled run: the wallet, the piles, the spots and the carried notes
// together. So money is neither created nor lost ("one installment in flight" either way included), and
// the state found only ever moves forward as the kill comes later.
//
// A second script drives routes 1 to 3 into the park, killed before each of its writes: besides finding a
// frame's end, the restarted game must go on from there, with each route's fare paid once and each of its
// visitors in the park once, whatever moment of a route's end (the unloading, the arrivals, the transition
// screen) the kill hit.
//
// PARKLINE_KILL_RANDOM_RUNS=N sets the number of wall-clock kills (8 by default) for longer runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/sim_fixtures.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A first start in the park with the first route's fare on the tutorial pile, a pick-up with cash paid into
// the pile while its money flies, a second pick-up, a spot paid to its unlock, a reward between frames, and
// a second spot paid in part, left, and paid again.
const std::string kScript = test_support::kEverySpotShown + R"(set-int CurState 1
restart
pile-add TutorialPile 30
step 1
move-player-to TutorialPile
step 10
pile-add TutorialPile 10
step 40
move-player-to 0 -22
step 2
move-player-to TutorialPile
step 50
move-player-to Spot_Carousel
step 90
move-player-to 0 -22
step 2
raise OnCloseRewardPanel 100
step 40
move-player-to Spot_TicketBooth
step 5
move-player-to 0 -22
step 70
move-player-to Spot_TicketBooth
step 20
)";

// The cash the script's money adds up to: nothing yet, the starting cash, the first route's fare, the cash
// paid into the pile, the reward.
const int kTotals[] = {0, 50, 200, 250, 350};

// From a fresh installation: route 1 boarding at its first stop, the transition screen's button, the bus
// trigger; route 2 likewise; route 3 (a fare per passenger), back in the park.
constexpr const char* kDriveScript = R"(step 30
hold on
step 216
hold off
step 300
hold on
step 1500
hold off
step 360
press TransitionButton
step 60
move-player-to BusEntry
step 240
hold on
step 204
hold off
step 300
hold on
step 1800
hold off
step 360
press TransitionButton
step 60
move-player-to BusEntry
step 240
hold on
step 168
hold off
step 300
hold on
step 2100
hold off
step 360
press TransitionButton
step 60
)";

constexpr int kParallel = 8;

// Every frame and every command on its own, each followed by a dump of what the store holds.
std::string Expanded(const std::string& script) {
  std::istringstream in(script);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("step ", 0) == 0) {
      for (int i = std::stoi(line.substr(5)); i > 0; --i) out += "step 1\ndump\n";
    } else {
      out += line + "\ndump\n";
    }
  }
  return out;
}

// What must agree across a kill: the money and the notes, as the store holds them.
json Stored(const json& dump) {
  json s = json::object();
  for (auto& [key, value] : dump["prefs"].items())
    if (key == "TotalCash" || key == "Added" || key == "StackCount" || key == "TotalCount" ||
        key.rfind("cash", 0) == 0)
      s["prefs"][key] = value;
  s["saves"] = dump["saves"];
  return s;
}

// Wallet + piles + what the spots have been paid, as the store holds them.
int Money(const json& stored) {
  const json& prefs = stored["prefs"];
  int total = prefs.value("TotalCash", 0);
  for (auto& [key, value] : prefs.items())
    if (key.rfind("cashAmount", 0) == 0) total += 5 * value.get<int>();
  for (auto& [file, object] : stored["saves"].items())
    for (auto& [key, record] : object.items())
      if (record.contains("remainingPrice"))
        total += record["price"].get<int>() - record["remainingPrice"].get<int>();
  return total;
}

// The same money as the restarted game itself sees it: its wallet, its piles, its spots.
int MoneyInGame(const json& dump) {
  int total = dump["wallet"].get<int>();
  for (auto& [name, pile] : dump["piles"].items()) total += 5 * pile["units"].get<int>();
  for (auto& [name, spot] : dump["spots"].items())
    total += spot["price"].get<int>() - spot["remaining"].get<int>();
  return total;
}

// Runs the simulator on `dataDir` with `script`, stdout to `out` (and stderr to `err`); with `killAt` set the
// program dies before that write. Returns the child's pid.
pid_t Spawn(const std::string& dataDir, const std::string& script, const std::string& out,
            const std::string& err, const char* killAt) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PARKLINE_KILL_BEFORE_WRITE=", 27) != 0) env.emplace_back(*e);
  if (killAt) env.push_back(std::string("PARKLINE_KILL_BEFORE_WRITE=") + killAt);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = PARKLINE_SIM_PATH;
  std::vector<std::string> args = {path, "--data-dir", dataDir, "--seed", "7", "--script", script};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(stdout);  // nothing buffered in the test is written twice by the child
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    FILE* o = std::freopen(out.c_str(), "w", stdout);
    FILE* e = std::freopen(err.c_str(), "w", stderr);
    if (!o || !e) _exit(126);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<json> Dumps(const fs::path& p) {
  std::vector<json> out;
  std::istringstream in(ReadFile(p));
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line.front() == '{') out.push_back(json::parse(line));
  return out;
}

class KillTest : public ::testing::Test {
 protected:
  // Runs `script` once unkilled: the stored state at the end of each frame, and the number of writes. The
  // money only ever grows, through the totals given (any, when none are).
  void Reference(const char* script, std::vector<int> totals = {}, const char* restart = "dump\n") {
    std::ofstream(root / "script.txt") << Expanded(script);
    std::ofstream(root / "restart.txt") << restart;
    const fs::path data = root / "reference";
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    waitpid(Spawn(data, root / "script.txt", root / "reference.out", root / "reference.err", "0"), &status,
            0);
    duration = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(root / "reference.err");
    dumps = Dumps(root / "reference.out");
    for (const json& d : dumps) frames.push_back(Stored(d));
    ASSERT_FALSE(frames.empty());
    const std::string err = ReadFile(root / "reference.err");
    ASSERT_EQ(std::sscanf(err.c_str(), "parkline-sim: %d writes", &writes), 1) << err;

    int last = 0;
    for (const json& f : frames) {
      const int money = Money(f);
      if (!totals.empty()) {
        EXPECT_NE(std::find(totals.begin(), totals.end(), money), totals.end()) << f.dump();
      }
      EXPECT_GE(money, last);
      last = money;
    }
    if (!totals.empty()) {
      EXPECT_EQ(last, totals.back());
    }
  }

  // Starts the game again on a killed data dir; Check reads what it found.
  pid_t Restart(const fs::path& data) {
    return Spawn(data, root / "restart.txt", data.string() + ".restart.out", data.string() + ".restart.err",
                 nullptr);
  }

  // The state the restarted game found must be a frame's end; returns the first such frame, or -1 after
  // reporting a failure.
  int Check(const fs::path& data, int status, const std::string& what) {
    std::vector<json> dumps = Dumps(data.string() + ".restart.out");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || dumps.empty()) {
      ADD_FAILURE() << what << ": the restart failed: " << ReadFile(data.string() + ".restart.err");
      return -1;
    }
    const json& restarted = dumps.front();
    const json found = Stored(restarted);
    EXPECT_EQ(MoneyInGame(restarted), Money(found)) << what << ": the game does not see what is stored";
    // Nothing was found damaged or out of range (the route's own announcement aside: a kill before the park
    // mode was stored restarts on the bus; and the analytics' own lines: a named event's echo, the start-up).
    auto expected = [](const std::string& line) {
      for (const char* prefix :
           {"Level No: ", "True ", "False ", "Enabling data collection.", "Set user properties.",
            "Fetching data...", "Fetch failed for unknown reason (no remote-config.json)"})
        if (line.rfind(prefix, 0) == 0) return true;
      return false;
    };
    for (const json& line : restarted["log"])
      EXPECT_TRUE(expected(line.get<std::string>())) << what << ": " << restarted["log"].dump();
    for (int i = 0; i < static_cast<int>(frames.size()); ++i)
      if (frames[i] == found) return i;
    ADD_FAILURE() << what << ": found a state no frame ended with (money " << Money(found)
                  << "): " << found.dump();
    return -1;
  }

  int RestartAndCheck(const fs::path& data, const std::string& what) {
    int status = 0;
    waitpid(Restart(data), &status, 0);
    return Check(data, status, what);
  }

  // Kills the script before each of its writes (and lets it end past the last), restarts each, and checks
  // that a later kill never finds an earlier state; `afterRestart` looks further at each restart's dumps.
  void KillBeforeEveryWrite(
      const std::function<void(const fs::path&, const std::string&)>& afterRestart = {}) {
    struct Job {
      int n;
      fs::path dir;
      bool restarted = false;  // the kill run is over; the restart runs
    };
    std::map<pid_t, Job> running;
    std::vector<int> foundAt(writes + 2, -1);
    int next = 1;
    while (next <= writes + 1 || !running.empty()) {
      while (next <= writes + 1 && static_cast<int>(running.size()) < kParallel) {
        fs::path dir = root / ("kill-" + std::to_string(next));
        const std::string n = std::to_string(next);
        running[Spawn(dir, root / "script.txt", "/dev/null", dir.string() + ".err", n.c_str())] = {next, dir};
        ++next;
      }
      int status = 0;
      pid_t pid = waitpid(-1, &status, 0);
      ASSERT_GT(pid, 0);
      Job job = running.at(pid);
      running.erase(pid);
      const std::string what = "killed before write " + std::to_string(job.n);
      if (job.restarted) {
        foundAt[job.n] = Check(job.dir, status, what);
        if (afterRestart) afterRestart(job.dir, what);
        fs::remove_all(job.dir);
        continue;
      }
      // Killed before each of its writes; past the last one the script ends on its own.
      const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      EXPECT_EQ(killed, job.n <= writes) << what << ": " << ReadFile(job.dir.string() + ".err");
      job.restarted = true;
      running[Restart(job.dir)] = job;
    }
    // A later kill never finds an earlier state; past the last write, the unkilled run's end.
    for (int n = 2; n <= writes + 1; ++n) {
      if (foundAt[n] >= 0 && foundAt[n - 1] >= 0) {
        EXPECT_GE(foundAt[n], foundAt[n - 1]) << "write " << n;
      }
    }
    ASSERT_GE(foundAt[writes + 1], 0);
    EXPECT_EQ(frames[foundAt[writes + 1]], frames.back());
  }

  test_support::TempDir temp{"parkline-kill"};
  fs::path root{temp.path};
  std::vector<json> dumps;   // the reference's, one per frame and command
  std::vector<json> frames;  // what the store held at each of them
  int writes = 0;
  std::chrono::steady_clock::duration duration{};
};

TEST_F(KillTest, AKillBeforeAnyWriteFindsTheEndOfAFrame) {
  Reference(kScript.c_str(), std::vector<int>(std::begin(kTotals), std::end(kTotals)));
  if (HasFatalFailure()) return;
  ASSERT_GT(writes, 100) << "the script writes less than expected";
  KillBeforeEveryWrite();
}

TEST_F(KillTest, AKillAtAnyWriteOfThreeRoutesGoesOnWithEachFareAndVisitorOnce) {
  // The restarted game is looked at twice: as the store left it, and two frames on, once it has taken up
  // what the route's end left to do.
  Reference(kDriveScript, {}, "dump\nstep 2\ndump\n");
  if (HasFatalFailure()) return;
  // What the park holds once route c - 1 is wholly done, as the unkilled run had it when the drive of route
  // c began (c = 4: at the end): the money and the visitors.
  std::map<int, int> money, visitors;
  auto take = [&](const json& d) {
    const int c = d["prefs"].value("CurLevelCount", 1);
    money[c] = MoneyInGame(d);
    visitors[c] = d["visitors"]["total"].get<int>();
  };
  std::string mode = "ParkState";
  for (const json& d : dumps) {
    if (d["mode"] == "DrivingState" && mode == "ParkState") take(d);
    mode = d["mode"].get<std::string>();
  }
  take(dumps.back());
  ASSERT_EQ(money.size(), 4u) << "the script does not drive routes 1 to 3";
  ASSERT_LT(money[1], money[2]);
  ASSERT_LT(money[2], money[3]);
  ASSERT_LT(money[3], money[4]) << "route 3 brings nobody";
  ASSERT_EQ(visitors[2], 5);
  ASSERT_EQ(visitors[3], 25);
  ASSERT_GT(visitors[4], 25) << "route 3 brings nobody";
  ASSERT_GT(writes, 20) << "the script writes less than expected";

  KillBeforeEveryWrite([&](const fs::path& data, const std::string& what) {
    const std::vector<json> found = Dumps(data.string() + ".restart.out");
    if (found.size() != 2) return;  // Check has said why
    const json& later = found.back();
    const int c = later["level"]["count"].get<int>();
    ASSERT_TRUE(money.count(c)) << what << ": restarted on route " << c;
    EXPECT_EQ(MoneyInGame(later), money[c]) << what << ": route " << c << "'s fares";
    EXPECT_EQ(later["visitors"]["total"].get<int>(), visitors[c]) << what << ": route " << c << "'s visitors";
    EXPECT_EQ(later["prefs"].value("VisitorsOwed", 0), 0) << what;
    // Restarted after a route's end, the player is in the park, as the transition screen would take him.
    const json& stored = found.front()["prefs"];
    if (stored.value("VisitorsOwed", 0) != 0 || stored.value("RouteEnded", 0) != 0) {
      EXPECT_EQ(later["mode"], "ParkState") << what;
    }
  });
}

TEST_F(KillTest, AKillAtARandomMomentFindsTheEndOfAFrame) {
  Reference(kScript.c_str(), std::vector<int>(std::begin(kTotals), std::end(kTotals)));
  int runs = 8;
  if (const char* n = std::getenv("PARKLINE_KILL_RANDOM_RUNS")) runs = std::max(1, std::atoi(n));
  std::mt19937 random(20240611);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  for (int r = 0; r < runs; ++r) {
    const auto delay = std::uniform_int_distribution<long long>(0, span)(random);
    SCOPED_TRACE("killed after " + std::to_string(delay) + " us");
    fs::path dir = root / ("random-" + std::to_string(r));
    pid_t pid = Spawn(dir, root / "script.txt", "/dev/null", dir.string() + ".err", nullptr);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    RestartAndCheck(dir, "random kill " + std::to_string(r));
    fs::remove_all(dir);
  }
}

// Each offer's video watched at level 5, two boosts and a vehicle running: killed before each write, the restarted game
// finds a frame's end (so a reward is granted whole or not at all, never twice) and the boosts it resumes
// are what that frame stored; and what every frame stores is never more than the true time left and at
// most a second (and a frame) less, so a kill never extends a boost and costs at most a second of it.
constexpr const char* kOffersScript = R"(set-int CurState 1
set-int CurLevelCount 5
set-int Added 1
set-int TotalCash 1000
restart
step 2
offers show profit
step 12
press ProfitBtn
step 1
ads complete
step 60
offers show speed
step 12
press SpeedBtn
step 1
ads complete
step 60
press MoreVisitorsBtn
step 1
ads complete
step 60
move-player-to InvestmentSpot
step 20
press InvestWatchBtn
step 1
ads complete
step 60
move-player-to VehicleOffer
step 200
press VehicleWatchBtn
step 1
ads complete
step 120
)";

// The rewards' share of the store: the wallet, the boosts, the visitors saved.
json RewardsStored(const json& dump) {
  json s = json::object();
  for (auto& [key, value] : dump["prefs"].items())
    if (key == "TotalCash" || key == "ProfitIncreased" || key == "SpeedIncreased" || key == "timerProfit" ||
        key == "timerSpeed" || key == "IsShowingRide" || key == "timerRideReward" || key == "RideType")
      s["prefs"][key] = value;
  s["saves"] = dump["saves"];
  return s;
}

TEST(BoostKillTest, AKillCostsAtMostASecondOfABoostAndNeverGrantsTwice) {
  test_support::TempDir temp{"parkline-boost-kill"};
  const fs::path root{temp.path};
  std::ofstream(root / "script.txt") << Expanded(kOffersScript);
  std::ofstream(root / "restart.txt")
      << "step 1\ndump\n";  // a frame: the ride reads its time when it first runs
  int status = 0;
  waitpid(Spawn(root / "reference", root / "script.txt", root / "reference.out", root / "reference.err", "0"),
          &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(root / "reference.err");
  int writes = 0;
  const std::string err = ReadFile(root / "reference.err");
  ASSERT_EQ(std::sscanf(err.c_str(), "parkline-sim: %d writes", &writes), 1) << err;

  std::vector<json> frames;
  for (const json& d : Dumps(root / "reference.out")) {
    frames.push_back(RewardsStored(d));
    struct Timer {
      const char* flag;
      const char* key;
      double left;
    } timers[] = {{"ProfitIncreased", "timerProfit", d["boosts"]["profit"].get<double>()},
                  {"SpeedIncreased", "timerSpeed", d["boosts"]["speed"].get<double>()},
                  {"IsShowingRide", "timerRideReward", d["vehicleOffer"]["left"].get<double>()}};
    for (const Timer& t : timers) {
      const json& p = d["prefs"];
      if (p.value(t.flag, 0) != 1) continue;
      const double stored = p[t.key].get<double>();
      ASSERT_LE(stored, t.left + 0.01) << t.key << " at frame " << d["frame"];
      ASSERT_LE(t.left - stored, 1.0 + 1.0 / 60.0 + 0.01) << t.key << " at frame " << d["frame"];
    }
  }
  ASSERT_EQ(frames.back()["prefs"]["TotalCash"], 1300) << "the investment of level 5, once";

  std::map<pid_t, std::pair<int, bool>> running;  // kill number, restarted
  int next = 1;
  while (next <= writes || !running.empty()) {
    while (next <= writes && static_cast<int>(running.size()) < kParallel) {
      const std::string n = std::to_string(next);
      const fs::path dir = root / ("kill-" + n);
      running[Spawn(dir, root / "script.txt", "/dev/null", dir.string() + ".err", n.c_str())] = {next, false};
      ++next;
    }
    pid_t pid = waitpid(-1, &status, 0);
    ASSERT_GT(pid, 0);
    auto [n, restarted] = running.at(pid);
    running.erase(pid);
    const fs::path dir = root / ("kill-" + std::to_string(n));
    if (!restarted) {
      running[Spawn(dir, root / "restart.txt", dir.string() + ".restart.out", dir.string() + ".restart.err",
                    nullptr)] = {n, true};
      continue;
    }
    const std::vector<json> dumps = Dumps(dir.string() + ".restart.out");
    ASSERT_EQ(dumps.size(), 1u) << "write " << n << ": " << ReadFile(dir.string() + ".restart.err");
    const json found = RewardsStored(dumps.front());
    EXPECT_NE(std::find(frames.begin(), frames.end(), found), frames.end())
        << "killed before write " << n << ": found a state no frame ended with: " << found.dump();
    // The boosts resume with what was stored (less the one frame the restart's dump follows).
    const json& prefs = found["prefs"];
    if (prefs.value("ProfitIncreased", 0) == 1) {
      EXPECT_NEAR(dumps.front()["boosts"]["profit"].get<double>(), prefs["timerProfit"].get<double>(), 0.03)
          << "write " << n;
    }
    if (prefs.value("IsShowingRide", 0) == 1) {
      EXPECT_NEAR(dumps.front()["vehicleOffer"]["left"].get<double>(), prefs["timerRideReward"].get<double>(),
                  0.03)
          << "write " << n;
      const int vehicle = prefs.value("RideType", 0);
      EXPECT_TRUE(vehicle >= 1 && vehicle <= 4) << "write " << n << ": the ride and its vehicle go together";
    }
    fs::remove_all(dir);
  }
}

}  // namespace

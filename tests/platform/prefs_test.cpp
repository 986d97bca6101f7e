#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scene.h"
#include "support/temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

using test_support::At;
using test_support::ReadBytes;

struct TempDir : test_support::TempDir {
  TempDir() : test_support::TempDir("parkline-prefs") {}
};

void WriteBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  test_support::WriteBytes(p, bytes);
}

}  // namespace

// A frame's writes are durable once it has ended; a frame cut short by a kill leaves none of its writes.
TEST(Prefs, AFrameIsKeptWholeOrNotAtAll) {
  TempDir dir;
  {
    World w(At(dir.path));
    PlayerPrefs::SetInt("TotalCash", 40);
    PlayerPrefs::SetInt("TotalCash", 120);  // overwrite
    PlayerPrefs::SetFloat("timerProfit", 0.1f);
    PlayerPrefs::SetInt("Sound", 0);
    w.Step();
    PlayerPrefs::SetInt("TotalCash", 999);  // the next frame, killed before its end
    PlayerPrefs::SetInt("Vibration", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCash", 0), 999);  // seen at once
    w.AbandonOnTeardown();                                // as after a kill: nothing runs at teardown
  }
  EXPECT_TRUE(fs::exists(fs::path(dir.path) / "prefs.db"));
  World w(At(dir.path));
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCash", 5), 120);
  EXPECT_EQ(PlayerPrefs::GetFloat("timerProfit", 9.0f), 0.1f);  // exact, not approximately
  EXPECT_TRUE(PlayerPrefs::HasKey("Sound"));
  EXPECT_EQ(PlayerPrefs::GetInt("Sound", 1), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("Vibration"));
  EXPECT_EQ(PlayerPrefs::GetInt("Vibration", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("Vibration"), 0);
  EXPECT_EQ(w.Get<PrefsStore>().size(), 3u);
  EXPECT_FALSE(w.Get<LogCapture>().Contains("prefs"));
}

// Typing and defaults behave the same in memory and on disk, before and after a reopen.
TEST(Prefs, ReadsAreTyped) {
  TempDir dir;
  for (std::string dataDir : {std::string(), dir.path}) {
    SCOPED_TRACE("dataDir='" + dataDir + "'");
    auto check = [] {
      EXPECT_EQ(PlayerPrefs::GetInt("i", -1), 3);
      EXPECT_EQ(PlayerPrefs::GetFloat("i", 7.5f), 7.5f);  // an int read as a float gives the default
      EXPECT_EQ(PlayerPrefs::GetFloat("f", -1.0f), 1.25f);
      EXPECT_EQ(PlayerPrefs::GetInt("f", 9), 9);  // and the reverse
      EXPECT_EQ(PlayerPrefs::GetFloat("retyped", 0.0f), -2.5f);
      EXPECT_EQ(PlayerPrefs::GetInt("retyped", 4), 4);
      EXPECT_TRUE(PlayerPrefs::HasKey("i") && PlayerPrefs::HasKey("f") && PlayerPrefs::HasKey("retyped"));
    };
    {
      World w(At(dataDir));
      PlayerPrefs::SetInt("i", 3);
      PlayerPrefs::SetFloat("f", 1.25f);
      PlayerPrefs::SetInt("retyped", 11);
      PlayerPrefs::SetFloat("retyped", -2.5f);  // the last set decides the type
      check();
      EXPECT_EQ(w.Get<PrefsStore>().path().empty(), dataDir.empty());
    }
    World w(At(dataDir));
    if (dataDir.empty())
      EXPECT_EQ(w.Get<PrefsStore>().size(), 0u);  // memory only: a new world starts empty
    else
      check();
  }
}

// A child writes "i", "j" and "f" with the same counter in each frame and reports each ended frame through
// a pipe; the parent kills it with SIGKILL mid-burst. Every reported frame must be in the store, at most one
// further (unreported) frame may be, and the three keys always come from the same frame. Three rounds on the
// same dir, so recovery of a WAL left by a kill is exercised too.
TEST(Prefs, KillMidBurstKeepsEveryEndedFrameWhole) {
  TempDir dir;
  int lastReported = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      {
        World w(At(dir.path));
        PrefsStore& prefs = w.Get<PrefsStore>();
        int i = prefs.GetInt("i", 0);
        for (int n = 0; n < 50'000'000; ++n) {
          ++i;
          prefs.SetInt("i", i);
          prefs.SetInt("j", i);
          prefs.SetFloat("f", static_cast<float>(i));
          w.Step();
          if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) break;
        }
      }
      _exit(0);
    }
    close(fds[1]);
    const int target = lastReported + 200 + 97 * round;  // stop at a different point each round
    int value = 0;
    bool killed = false;
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
      ASSERT_GT(value, lastReported) << "the child resumed below an ended frame";
      lastReported = value;
      if (!killed && value >= target) {
        kill(pid, SIGKILL);  // the pipe still holds what the child reported before it died
        killed = true;
      }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(killed) << "the child stopped before the kill";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    World w(At(dir.path));
    int i = PlayerPrefs::GetInt("i", -1);
    EXPECT_TRUE(i == lastReported || i == lastReported + 1) << "i=" << i << " reported=" << lastReported;
    EXPECT_EQ(PlayerPrefs::GetInt("j", -1), i);
    EXPECT_EQ(PlayerPrefs::GetFloat("f", -1.0f), static_cast<float>(i));
    EXPECT_FALSE(w.Get<LogCapture>().Contains("data")) << w.Get<LogCapture>().Last(1).front();
    lastReported = i;  // the next child resumes from the stored value
  }
}

// Garbage in the file, or a real database with its pages overwritten: either way the file is kept aside
// byte for byte, one warning names it, play starts with defaults and the fresh store persists again.
TEST(Prefs, DamagedDatabaseIsSetAsideAndDefaultsAreUsed) {
  TempDir dir;
  const fs::path db = fs::path(dir.path) / "prefs.db";
  struct Case {
    const char* name;
    void (*damage)(const fs::path& db);
  };
  const Case cases[] = {
      {"not a database", [](const fs::path& p) { WriteBytes(p, std::string(5000, 'x') + "garbage"); }},
      // SQLite itself would take a file shorter than its header for a new database and write over it.
      {"one byte", [](const fs::path& p) { WriteBytes(p, "x"); }},
      {"a header cut short", [](const fs::path& p) { WriteBytes(p, ReadBytes(p).substr(0, 60)); }},
      {"corrupt pages",
       [](const fs::path& p) {
         std::string bytes = ReadBytes(p);
         ASSERT_GT(bytes.size(), 4096u);
         for (size_t k = 4096; k < bytes.size(); ++k) bytes[k] = static_cast<char>(0xA5 ^ (k * 31));
         WriteBytes(p, bytes);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    {
      World w(At(dir.path));
      for (int k = 0; k < 400; ++k) PlayerPrefs::SetInt("key" + std::to_string(k), k);  // several pages
    }
    ASSERT_FALSE(fs::exists(dir.path + "/prefs.db-wal"));  // checkpointed at close
    c.damage(db);
    const std::string damagedBytes = ReadBytes(db);
    {
      World w(At(dir.path));
      EXPECT_EQ(PlayerPrefs::GetInt("key7", -1), -1);
      EXPECT_EQ(w.Get<PrefsStore>().size(), 0u);
      const fs::path aside = db.string() + ".damaged-" + std::to_string(n);
      ASSERT_TRUE(fs::exists(aside));
      EXPECT_EQ(ReadBytes(aside), damagedBytes);
      auto& log = w.Get<LogCapture>();
      EXPECT_TRUE(log.Contains(db.string() + " is damaged"))
          << (log.lines().empty() ? "" : log.lines().back());
      EXPECT_TRUE(log.Contains("set aside as " + aside.string()));
      EXPECT_EQ(log.lines().size(), 1u);
      PlayerPrefs::SetInt("after", n);
    }
    World w(At(dir.path));
    EXPECT_EQ(PlayerPrefs::GetInt("after", 0), n);
    EXPECT_TRUE(w.Get<LogCapture>().lines().empty());
  }
}

// A file whose header versions SQLite would open read-only (or refuse) loses nothing: the versions are
// repaired in place, every value stays and the next commits are written.
TEST(Prefs, UnwritableHeaderIsRepairedKeepingEveryValue) {
  struct Case {
    size_t offset;
    char value;
  };
  const Case cases[] = {{18, 3}, {18, 0}, {19, 3}, {18, '\xff'}};
  for (const Case& c : cases) {
    SCOPED_TRACE("byte " + std::to_string(c.offset) + " = " + std::to_string(static_cast<int>(c.value)));
    TempDir dir;
    const fs::path db = fs::path(dir.path) / "prefs.db";
    {
      World w(At(dir.path));
      for (int k = 0; k < 400; ++k) PlayerPrefs::SetInt("key" + std::to_string(k), k);
    }
    std::string bytes = ReadBytes(db);
    ASSERT_GT(bytes.size(), 100u);
    bytes[c.offset] = c.value;
    WriteBytes(db, bytes);
    {
      World w(At(dir.path));
      EXPECT_EQ(PlayerPrefs::GetInt("key7", -1), 7);
      EXPECT_EQ(w.Get<PrefsStore>().size(), 400u);
      auto& log = w.Get<LogCapture>();
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_TRUE(log.Contains(db.string() + " had file format versions")) << log.lines().back();
      PlayerPrefs::SetInt("after", 1);
      w.Step();
      EXPECT_EQ(log.lines().size(), 1u) << log.lines().back();  // the commit went through
    }
    World w(At(dir.path));
    EXPECT_EQ(PlayerPrefs::GetInt("after", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("key399", 0), 399);
    EXPECT_TRUE(w.Get<LogCapture>().lines().empty());
    EXPECT_FALSE(fs::exists(db.string() + ".damaged-1"));
  }
}

// Rows that the store cannot have written are skipped one by one; the other keys still load.
TEST(Prefs, UnreadableRowIsSkippedOthersLoad) {
  TempDir dir;
  {
    World w(At(dir.path));
    PlayerPrefs::SetInt("good", 5);
    PlayerPrefs::SetFloat("goodFloat", 2.5f);
  }
  const std::string db = dir.path + "/prefs.db";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  const char* rows =
      "INSERT INTO prefs VALUES('unknownType', 7, 1);"
      "INSERT INTO prefs VALUES('textInt', 0, 'five');"
      "INSERT INTO prefs VALUES('tooBig', 0, 99999999999);"
      "INSERT INTO prefs VALUES('blobFloat', 1, x'00ff');";
  ASSERT_EQ(sqlite3_exec(raw, rows, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
  sqlite3_close(raw);

  World w(At(dir.path));
  EXPECT_EQ(PlayerPrefs::GetInt("good", 0), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("goodFloat", 0.0f), 2.5f);
  auto& log = w.Get<LogCapture>();
  for (const char* key : {"unknownType", "textInt", "tooBig", "blobFloat"}) {
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_TRUE(log.Contains("'" + std::string(key) + "' is unreadable")) << key;
  }
  EXPECT_FALSE(fs::exists(db + ".damaged-1"));
  PlayerPrefs::SetInt("textInt", 3);  // a set repairs the row
  EXPECT_EQ(PlayerPrefs::GetInt("textInt", 0), 3);
}

// A value SQLite refuses (a NaN is stored as NULL) is kept in memory and logged; the file and every other
// key stay as they were.
TEST(Prefs, RefusedValueStaysInMemoryOnly) {
  TempDir dir;
  {
    World w(At(dir.path));
    PlayerPrefs::SetFloat("timerSpeed", 4.0f);
    w.Step();
    PlayerPrefs::SetFloat("timerSpeed", NAN);
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("timerSpeed", 0.0f)));
    PlayerPrefs::SetInt("after", 1);
    EXPECT_TRUE(w.Get<LogCapture>().Contains("cannot write 'timerSpeed'"));
  }
  World w(At(dir.path));
  EXPECT_EQ(PlayerPrefs::GetFloat("timerSpeed", 0.0f), 4.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("after", 0), 1);
  EXPECT_FALSE(fs::exists(dir.path + "/prefs.db.damaged-1"));
}

// A stored value is checked against its range when it is read: out of it, the default or the nearest valid
// value, and one warning naming the key; in range, the value and no warning.
TEST(Prefs, CheckedReadsGiveTheDefaultOrTheNearestValue) {
  World w;
  struct IntCase {
    int stored;
    OutOfRange policy;
    int expected;
  };
  const IntCase ints[] = {
      {5, OutOfRange::UseDefault, 5},    {-40, OutOfRange::UseDefault, 7}, {-40, OutOfRange::Clamp, 0},
      {INT_MAX, OutOfRange::Clamp, 100}, {101, OutOfRange::UseDefault, 7}, {0, OutOfRange::Clamp, 0},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.stored);
    w.Get<LogCapture>().Clear();
    PlayerPrefs::SetInt("n", c.stored);
    EXPECT_EQ(PlayerPrefs::GetInt("n", 7, 0, 100, c.policy), c.expected);
    EXPECT_EQ(w.Get<LogCapture>().lines().size(), c.stored == c.expected ? 0u : 1u);
    if (c.stored != c.expected) {
      EXPECT_TRUE(w.Get<LogCapture>().Contains("'n' holds"));
    }
  }
  struct FloatCase {
    float stored;
    OutOfRange policy;
    float expected;
  };
  const FloatCase floats[] = {
      {5.5f, OutOfRange::Clamp, 5.5f},          {INFINITY, OutOfRange::Clamp, 9.0f},
      {INFINITY, OutOfRange::UseDefault, 5.0f}, {-INFINITY, OutOfRange::Clamp, 1.0f},
      {NAN, OutOfRange::Clamp, 5.0f},           {3.4e38f, OutOfRange::Clamp, 9.0f},
      {0.0f, OutOfRange::UseDefault, 5.0f},
  };
  for (const FloatCase& c : floats) {
    SCOPED_TRACE(c.stored);
    w.Get<LogCapture>().Clear();
    PlayerPrefs::SetFloat("speed", c.stored);
    EXPECT_EQ(PlayerPrefs::GetFloat("speed", 5.0f, 1.0f, 9.0f, c.policy), c.expected);
    EXPECT_EQ(w.Get<LogCapture>().lines().size(), c.stored == c.expected ? 0u : 1u);
  }
  EXPECT_EQ(PlayerPrefs::GetInt("absent", 3, 5, 9), 3);  // a missing key is the default, unchecked
}

// A commit that cannot take the database (a lock held elsewhere) is rolled back with one warning; the
// frame's writes stay pending, and the first frame that can commit writes them together with its own.
TEST(Prefs, AFailedCommitIsRetriedAtTheNextFrame) {
  TempDir dir;
  World w(At(dir.path));
  PlayerPrefs::SetInt("a", 1);
  w.Step();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path + "/prefs.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  PlayerPrefs::SetInt("a", 2);
  PlayerPrefs::SetInt("b", 2);
  w.Step();  // waits for the lock, then gives up
  EXPECT_EQ(w.Get<LogCapture>().lines().size(), 1u);
  EXPECT_TRUE(w.Get<LogCapture>().Contains("cannot commit"));
  EXPECT_EQ(PlayerPrefs::GetInt("a", 0), 2);  // the game goes on with its values
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  PlayerPrefs::SetInt("c", 3);
  w.Step();
  World reopened(At(dir.path));
  EXPECT_EQ(PlayerPrefs::GetInt("a", 0), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("b", 0), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("c", 0), 3);
}

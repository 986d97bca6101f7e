/*
 * Tests how analytics lines are built and brought to disk, and how a boolean is read from the
 * remote config file. A line is built by JsonLine, queued by Post and written by a separate thread
 * to the file of its stream; tests call Flush or end the World before reading it back. Failures
 * are real ones: a killed child process, a file size limit, a file where the folder should be.
 * Tests that kill or limit a process do so in a forked child, so the test runner itself is not
 * affected.
 */
#include "platform/analytics.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/scene.h"
#include "support/temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;
using test_support::At;

namespace {

struct TempDir : test_support::TempDir {
  TempDir() : test_support::TempDir("parkline-analytics") {}
};

// Builds a finished line, newline included, which the rotation test counts on when it measures
// one. Finish returns a view, so the text is copied before the builder goes out of scope.
std::string Line(std::string_view name, int i) {
  JsonLine l;
  l.Add("name", name).Add("i", i);
  return std::string(l.Finish());
}

// Counts the captured log lines that contain the fragment. It goes by text alone, so the fragment
// must be particular to the message meant.
int CountWarnings(World& w, std::string_view fragment) {
  int n = 0;
  for (auto& l : w.Get<LogCapture>().lines())
    if (l.find(fragment) != std::string::npos) n++;
  return n;
}

}  // namespace

TEST(JsonLine, EscapesAndStaysValidWhenTooLong) {
  JsonLine l;
  // A quote, a backslash, a newline and a control character all need escaping in JSON, and a raw
  // newline would also split the record in two. Reading the text back with a separate parser shows
  // that the escapes are right.
  l.Add("q", std::string_view("a\"b\\c\n\x01")).Add("n", 1.5).Add("b", true).Add("k", 7);
  auto doc = nlohmann::json::parse(l.Finish());
  EXPECT_EQ(doc["q"], "a\"b\\c\n\x01");
  EXPECT_EQ(doc["n"], 1.5);
  EXPECT_EQ(doc["b"], true);
  EXPECT_EQ(doc["k"], 7);

  JsonLine big;
  big.Add("first", "kept");
  // A field that does not fit is left out whole. Cutting its text would leave an open string, and
  // the line would no longer parse.
  big.Add("huge", std::string(2000, 'x')).Add("after", 1);
  std::string_view text = big.Finish();
  EXPECT_TRUE(big.truncated());
  EXPECT_LE(text.size(), JsonLine::kCapacity);
  // The closing brace and the newline are there even after a refused field, so their room within
  // kCapacity must be kept free.
  EXPECT_EQ(text.back(), '\n');
  auto cut = nlohmann::json::parse(text);
  EXPECT_EQ(cut["first"], "kept");
  EXPECT_FALSE(cut.contains("huge"));
}

TEST(AnalyticsFiles, EachStreamGetsItsOwnFileInOrder) {
  TempDir dir;
  {
    World w(At(dir.path));
    auto& files = w.Get<AnalyticsFiles>();
    // The two streams take turns, so a mixed-up file or a changed order would show in the names
    // and numbers checked below.
    for (int i = 0; i < 100; ++i) {
      ASSERT_TRUE(files.Post(AnalyticsStream::Progress, Line("p", i)));
      ASSERT_TRUE(files.Post(AnalyticsStream::Events, Line("e", i)));
      w.Step();
    }
  }  // teardown writes the rest and joins the writer
  for (auto [stream, name] :
       {std::pair{AnalyticsStream::Progress, "p"}, std::pair{AnalyticsStream::Events, "e"}}) {
    auto lines = ReadAnalyticsLines(dir.path + "/analytics/" + std::string(AnalyticsFileName(stream)));
    ASSERT_EQ(lines.size(), 100u);
    for (int i = 0; i < 100; ++i) {
      auto doc = nlohmann::json::parse(lines[i]);
      EXPECT_EQ(doc["name"], name);
      EXPECT_EQ(doc["i"], i);
    }
  }
  // Nothing was posted to this stream, and a stream without lines leaves no empty file behind.
  EXPECT_FALSE(fs::exists(dir.path + "/analytics/attribution.jsonl"));
}

TEST(AnalyticsFiles, NoDataDirWritesNothingAndStartsNoThread) {
  // A world made without a data directory has nowhere to write, so Post refuses the line at once
  // instead of queueing it.
  World w;
  EXPECT_FALSE(w.Get<AnalyticsFiles>().Post(AnalyticsStream::Events, Line("e", 1)));
  EXPECT_EQ(w.Get<AnalyticsFiles>().Path(AnalyticsStream::Events), "");
}

TEST(AnalyticsFiles, RotatesBeforeTheSizeLimitKeepingWholeLines) {
  TempDir dir;
  std::string one = Line("e", 0);
  {
    World w(At(dir.path));
    auto& files = w.Get<AnalyticsFiles>();
    files.Configure({16, one.size() * 10});
    for (int i = 0; i < 25; ++i) {
      files.Post(AnalyticsStream::Events, Line("e", i % 10));  // same length every time
      // Emptying the queue after each post keeps the 25 lines from overrunning its 16 places, so
      // the counts below depend on rotation alone.
      files.Flush();
    }
  }
  std::string path = dir.path + "/analytics/events.jsonl";
  auto current = ReadAnalyticsLines(path), previous = ReadAnalyticsLines(path + ".1");
  EXPECT_EQ(current.size(), 5u);
  EXPECT_EQ(previous.size(), 10u);
  EXPECT_LE(fs::file_size(path + ".1"), one.size() * 10);
}

TEST(AnalyticsFiles, AFullQueueDropsAndCounts) {
  TempDir dir;
  World w(At(dir.path));
  auto& files = w.Get<AnalyticsFiles>();
  // The queue holds only two lines, while the file limit of 1 MiB is far above what 2000 short
  // lines need, so rotation does not disturb the count.
  files.Configure({2, 1 << 20});
  int accepted = 0;
  // How many lines get in depends on how fast the writer runs, so the counters are compared with
  // this tally and not with a fixed number.
  for (int i = 0; i < 2000; ++i) accepted += files.Post(AnalyticsStream::Events, Line("e", i)) ? 1 : 0;
  files.Flush();
  EXPECT_EQ(files.posted(), static_cast<uint64_t>(accepted));
  EXPECT_EQ(files.droppedByFullQueue(), static_cast<uint64_t>(2000 - accepted));
  EXPECT_EQ(ReadAnalyticsLines(files.Path(AnalyticsStream::Events)).size(), static_cast<size_t>(accepted));
}

// A torn last line (a kill mid-write) is skipped by readers, and the next session's lines start whole.
TEST(AnalyticsFiles, ATornLastLineIsSkippedAndNotGluedToTheNext) {
  TempDir dir;
  fs::create_directories(dir.path + "/analytics");
  std::string path = dir.path + "/analytics/events.jsonl";
  test_support::WriteBytes(path, Line("e", 1) + "{\"name\":\"e\",\"i\":");
  EXPECT_EQ(ReadAnalyticsLines(path).size(), 1u);
  {
    World w(At(dir.path));
    w.Get<AnalyticsFiles>().Post(AnalyticsStream::Events, Line("e", 2));
  }
  auto lines = ReadAnalyticsLines(path);
  // The reader splits at line ends and does not parse. The torn piece was left out while it had no
  // newline, but the next session ended it before writing, so it now counts as a line: 1 becomes
  // 3.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["i"], 1);
  EXPECT_FALSE(
      nlohmann::json::accept(lines[1]));  // the torn piece, now ended: readers drop what does not parse
  EXPECT_EQ(nlohmann::json::parse(lines[2])["i"], 2);
}

// A child writes as fast as it can and is killed: every line the file holds but perhaps the last is whole.
TEST(AnalyticsFiles, AKillLeavesWholeLines) {
  TempDir dir;
  // Forked before this test makes a World, because fork carries over only the calling thread. The
  // child makes its own World and with it its own writer.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    World w(At(dir.path));
    auto& files = w.Get<AnalyticsFiles>();
    for (int i = 0;; ++i) {
      files.Post(AnalyticsStream::Events, Line(std::string(300, 'x'), i));
      // Waiting for the writer every 64 posts keeps the queue from overflowing. A dropped line
      // would leave a gap, and the check at the end expects line i to carry the number i.
      if (i % 64 == 0) files.Flush();
    }
  }
  // At a little over 300 bytes a line, 200000 bytes are around 600 lines. The kill thus lands in
  // steady writing, well past the 100 lines asked for below.
  std::string path = dir.path + "/analytics/events.jsonl";
  while (!fs::exists(path) || fs::file_size(path) < 200000) usleep(1000);
  kill(pid, SIGKILL);
  // Reading starts only once the child is gone, so the file can no longer change.
  waitpid(pid, nullptr, 0);
  auto lines = ReadAnalyticsLines(path);
  ASSERT_GT(lines.size(), 100u);
  for (size_t i = 0; i < lines.size(); ++i) {
    auto doc = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(doc["i"], static_cast<int>(i));
  }
}

// A disk that fills up (here a file size limit, which fails writes the same way) loses lines, logs once,
// and the frames go on.
TEST(AnalyticsFiles, AFullDiskLosesEventsWithOneLogLine) {
  TempDir dir;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Passing the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error instead, as it would on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &lim);
    World w(At(dir.path));
    auto& files = w.Get<AnalyticsFiles>();
    // Lines are about 20 bytes, so some 50 fit into 1024 bytes and roughly 150 of the 200 are
    // lost, which clears the bound of 100 below.
    for (int i = 0; i < 200; ++i) {
      files.Post(AnalyticsStream::Events, Line("e", i));
      files.Flush();
      w.Step();
    }
    int warnings = CountWarnings(w, "cannot write");
    bool ok = warnings == 1 && files.droppedByFailedWrite() > 100 && w.frameCount() == 200;
    // The child reports through its exit code, since a failed EXPECT here would not reach the
    // parent. _exit also skips the exit handlers inherited from the test runner.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The limit can fall in the middle of a line, so pieces that do not parse are passed over and
  // only whole lines are checked.
  for (auto& l : ReadAnalyticsLines(dir.path + "/analytics/events.jsonl"))
    if (nlohmann::json::accept(l)) {
      EXPECT_EQ(nlohmann::json::parse(l)["name"], "e");
    }
}

// The data dir cannot hold the analytics folder (a file where the folder should be; the tests run as root,
// for whom permission bits mean nothing).
TEST(AnalyticsFiles, AnUnwritableDirLosesEventsWithOneLogLine) {
  TempDir dir;
  test_support::WriteBytes(dir.path + "/analytics", "in the way");
  World w(At(dir.path));
  auto& files = w.Get<AnalyticsFiles>();
  for (int i = 0; i < 50; ++i) {
    files.Post(AnalyticsStream::Progress, Line("p", i));
    files.Post(AnalyticsStream::Events, Line("e", i));
    files.Flush();
    w.Step();
  }
  EXPECT_EQ(CountWarnings(w, "cannot open"), 2);  // once per stream
  // Fifty rounds on two streams make 100 lost lines. Each is counted, although only the first
  // failure of a stream is logged.
  EXPECT_EQ(files.droppedByFailedWrite(), 100u);
}

TEST(RemoteConfig, GoodMissingDamagedAndHostileFiles) {
  struct Case {
    const char* why;
    std::string content;  // "" = no file
    bool fromFile;
    std::optional<bool> value;
    const char* problem;
  };
  // fromFile tells whether the file as a whole was usable. A missing key leaves it true with no
  // value, while a value of the wrong type makes it false. The oversized entry is well-formed and
  // only 8 bytes over the limit, so nothing but its size can refuse it. The nested one must end in
  // an ordinary refusal, however deep it goes.
  const Case cases[] = {
      {"absent", "", false, std::nullopt, ""},
      {"true", R"({"SetBalloonHelper": true})", true, true, ""},
      {"false with other keys", R"({"Other": 3, "SetBalloonHelper": false})", true, false, ""},
      {"key missing", R"({"Other": true})", true, std::nullopt, ""},
      {"not JSON", "{SetBalloonHelper", false, std::nullopt, "not valid JSON"},
      {"an array", "[true]", false, std::nullopt, "expected a JSON object"},
      {"wrong type", R"({"SetBalloonHelper": "yes"})", false, std::nullopt, "must be true or false"},
      {"too large", "{\"a\":\"" + std::string(kRemoteConfigMaxBytes, 'x') + "\"}", false, std::nullopt,
       "larger than"},
      {"deep nesting", std::string(30000, '[') + std::string(30000, ']'), false, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    if (!c.content.empty()) test_support::WriteBytes(dir.path + "/remote-config.json", c.content);
    RemoteConfigRead r = ReadRemoteBool(dir.path, "SetBalloonHelper");
    EXPECT_EQ(r.fromFile, c.fromFile);
    EXPECT_EQ(r.value, c.value);
    if (std::string_view(c.problem).empty() && c.fromFile) {
      EXPECT_EQ(r.problem, "");
    }
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
    // A file that is there but was not used must give a reason, whatever its wording. An absent
    // file is left out of this check.
    if (!c.fromFile && !c.content.empty()) {
      EXPECT_FALSE(r.problem.empty());
    }
  }
}

TEST(RemoteConfig, AFifoOrALinkInPlaceOfTheFileIsRefusedWithoutBlocking) {
  TempDir dir;
  std::string path = dir.path + "/remote-config.json";
  // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody does
  // here. That the call returns at all is part of the test.
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  EXPECT_NE(ReadRemoteBool(dir.path, "SetBalloonHelper").problem.find("not a regular file"),
            std::string::npos);
  fs::remove(path);
  // The link leads to a good file that says true, so following it would yield a value. Having none
  // shows that the link itself was refused.
  test_support::WriteBytes(dir.path + "/elsewhere.json", R"({"SetBalloonHelper": true})");
  fs::create_symlink(dir.path + "/elsewhere.json", path);
  RemoteConfigRead r = ReadRemoteBool(dir.path, "SetBalloonHelper");
  EXPECT_FALSE(r.value.has_value());
  EXPECT_FALSE(r.problem.empty());
}

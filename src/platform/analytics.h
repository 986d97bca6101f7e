// analytics.h — the reporting services: progress analytics, named-event analytics (with consent and the
// remote setting) and attribution, each writing JSON lines into its own file in the data dir.
//
// A note for this file and its callers: the web build's compiler (clang 14, wasm32 with tail calls) may
// turn a forwarding call that passes a std::string_view by value into a tail call although the view's copy
// lives in the caller's frame; forwarding here passes plain pointers and sizes, or is not the last call.
//
// Sections:
//   1. JsonLine           one report as a JSON object in a fixed buffer (no allocation per event)
//   2. AnalyticsFiles     per-world service: a bounded queue and a writer thread, one file per stream
//   3. RemoteConfig       the local stand-in for the remote configuration: remote-config.json
//   4. ReadAnalyticsLines a reader that skips a torn last line (tests, tools)
//
// Who calls it: the services subsystem (src/services) posts lines; tests and scripts/report.py read the
// files back.
//
// Files: <data dir>/analytics/progress.jsonl, events.jsonl, attribution.jsonl. A file that reaches its size
// limit is renamed to <name>.1 (replacing the previous one) and a fresh file is started.
//
// Off the frame: Post copies the line into a free slot of a fixed ring and wakes the writer; the frame
// never opens, writes or renames a file. A full ring drops the line and counts it (reporting is
// fire-and-forget: nothing in play waits for it). Each line reaches the file in one write call ending in
// "\n"; a kill can leave at most a torn last line, which readers skip, and the writer starts a fresh line
// when it reopens a file whose last byte is not "\n". A failed open or write (full disk, read-only data
// dir) drops the line; the first failure of a stream, and its recovery, are logged once on the main
// thread at the next Stage::Commit, so the game never stops and the log is not flooded.
//
// Threads: one writer per world that posts anything, started on first use and joined (after writing what
// is queued) when the world is torn down. Nothing it does reaches game state. The web build has one thread:
// there the queue is written in Stage::Commit, into the page's in-memory files.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class World;

// ---------------------------------------------------------------------------------------------------------
// 1. JsonLine
// ---------------------------------------------------------------------------------------------------------

// A flat JSON object built in place: Add escapes the value; a line that would overflow is marked truncated
// and keeps what fitted (still valid JSON).
class JsonLine {
 public:
  static constexpr size_t kCapacity = 768;  ///< bytes of one line, the closing "}\n" included

  JsonLine() { Reset(); }
  void Reset();
  JsonLine& Add(std::string_view key, std::string_view value);  // "key":"value"
  JsonLine& Add(std::string_view key, const char* value);
  JsonLine& Add(std::string_view key, double value);  // "key":number, shortest (non-finite -> null)
  JsonLine& Add(std::string_view key, float value);   // shortest single-precision text
  JsonLine& Add(std::string_view key, int64_t value);
  JsonLine& Add(std::string_view key, int value);
  JsonLine& Add(std::string_view key, bool value);

  // The finished line, "}\n" included.
  std::string_view Finish();
  bool truncated() const { return truncated_; }

 private:
  bool Append(const char* data, size_t size);
  bool Append(const char* text);  // nul-terminated
  bool AppendEscaped(std::string_view text);
  bool Key(std::string_view key);
  JsonLine& AddNumber(std::string_view key, std::string_view text);

  std::array<char, kCapacity> buf_;
  size_t len_ = 0;
  bool first_ = true;
  bool truncated_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// 2. AnalyticsFiles
// ---------------------------------------------------------------------------------------------------------

enum class AnalyticsStream { Progress, Events, Attribution, Count };

std::string_view AnalyticsFileName(AnalyticsStream s);  // "progress.jsonl", ...

struct AnalyticsFileSettings {
  size_t queueSlots = 256;                 ///< lines waiting for the writer [Limit: >= 1]; more are dropped
  uint64_t rotateBytes = 4 * 1024 * 1024;  ///< a file is rotated before it would pass this size [Limit: > 0]
};

class AnalyticsFiles {
 public:
  explicit AnalyticsFiles(World& w);
  ~AnalyticsFiles();  // writes what is queued, then joins the writer
  AnalyticsFiles(const AnalyticsFiles&) = delete;
  AnalyticsFiles& operator=(const AnalyticsFiles&) = delete;

  // Applies to files opened from now on; call before the first Post.
  void Configure(const AnalyticsFileSettings& settings);

  // Queues one finished line. False when it was dropped (queue full, or the world has no data dir).
  bool Post(AnalyticsStream stream, std::string_view line);
  bool Post(AnalyticsStream stream, JsonLine& line);  // finishes it

  // Blocks until every queued line has been written or dropped (tests, benchmarks, orderly shutdown).
  void Flush();

  // "" without a data dir.
  std::string Path(AnalyticsStream stream) const;

  uint64_t posted() const { return posted_.load(); }
  uint64_t dropped() const { return droppedQueue_.load() + droppedWrite_.load(); }
  uint64_t droppedByFullQueue() const { return droppedQueue_.load(); }
  uint64_t droppedByFailedWrite() const { return droppedWrite_.load(); }

 private:
  struct Slot {
    AnalyticsStream stream;
    uint16_t length;
    std::array<char, JsonLine::kCapacity> text;
  };
  struct Out {
    int fd = -1;
    uint64_t size = 0;
    bool failing = false;  // the last open or write failed; logged once
  };

  bool PostBytes(AnalyticsStream stream, const char* data, size_t size);
  void Run();
  void WriteQueued();  // the web build's single thread, at the frame's end
  void WriteOne(const Slot& slot);
  bool OpenStream(AnalyticsStream s);
  void NoteFailure(AnalyticsStream s, const char* what, int err);
  void NoteRecovery(AnalyticsStream s);
  void DeliverNotes();  // main thread, Stage::Commit

  std::string dir_;
  AnalyticsFileSettings settings_;
  std::vector<Slot> ring_;
  size_t head_ = 0, count_ = 0;  // guarded by mu_; count_ includes the slots the writer is writing
  size_t inFlight_ = 0;          // of count_, taken by the writer; guarded by mu_
  bool stop_ = false;
  std::mutex mu_;
  std::condition_variable wake_, idle_;
  std::thread writer_;
  std::array<Out, static_cast<size_t>(AnalyticsStream::Count)> out_;  // writer thread only
  std::mutex notesMu_;
  std::vector<std::string> notes_;  // log lines for the main thread
  std::atomic<uint64_t> posted_{0}, droppedQueue_{0}, droppedWrite_{0};
};

// ---------------------------------------------------------------------------------------------------------
// 3. RemoteConfig
// ---------------------------------------------------------------------------------------------------------

// The remote settings as this build has them: <data dir>/remote-config.json, a JSON object of booleans.
// A missing file gives the defaults; a damaged or hostile one (not a regular file, over 64 KiB, not an
// object, a value of the wrong type) gives the defaults and `problem` names what is wrong.
struct RemoteConfigRead {
  bool fromFile = false;      ///< the file was present and readable
  std::string problem;        ///< why the file was not used ("" when it was, or when it is absent)
  std::optional<bool> value;  ///< the key's value when present and valid
};
RemoteConfigRead ReadRemoteBool(const std::string& dataDir, std::string_view key);

inline constexpr size_t kRemoteConfigMaxBytes = 64 * 1024;

// ---------------------------------------------------------------------------------------------------------
// 4. ReadAnalyticsLines
// ---------------------------------------------------------------------------------------------------------

// The whole lines of a file (without "\n"), oldest first; a last line with no "\n" is torn and skipped.
std::vector<std::string> ReadAnalyticsLines(const std::string& path);

}  // namespace platform

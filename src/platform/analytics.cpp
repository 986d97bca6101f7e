#include "platform/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/compat.h"  // float to_chars where the web build's library lacks it
#include "platform/log.h"
#include "platform/scene.h"

namespace platform {

// ---------------------------------------------------------------------------------------------------------
// JsonLine
// ---------------------------------------------------------------------------------------------------------

namespace {
constexpr size_t kTail = 2;  // room always kept for "}\n"
}

void JsonLine::Reset() {
  buf_[0] = '{';
  len_ = 1;
  first_ = true;
  truncated_ = false;
}

bool JsonLine::Append(const char* data, size_t size) {
  if (truncated_ || len_ + size + kTail > kCapacity) {
    truncated_ = true;
    return false;
  }
  std::memcpy(buf_.data() + len_, data, size);
  len_ += size;
  return true;
}

bool JsonLine::Append(const char* text) { return Append(text, std::strlen(text)); }

bool JsonLine::AppendEscaped(std::string_view text) {
  size_t run = 0;  // plain characters go out in runs, not one by one
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    if (!Append(text.data() + run, i - run)) return false;
    char tmp[8];
    std::string_view piece;
    switch (c) {
      case '"':
        piece = "\\\"";
        break;
      case '\\':
        piece = "\\\\";
        break;
      case '\n':
        piece = "\\n";
        break;
      case '\r':
        piece = "\\r";
        break;
      case '\t':
        piece = "\\t";
        break;
      default:
        std::snprintf(tmp, sizeof tmp, "\\u%04x", static_cast<unsigned>(c));
        piece = std::string_view(tmp, 6);
    }
    if (!Append(piece.data(), piece.size())) return false;
    run = i + 1;
  }
  return Append(text.data() + run, text.size() - run);
}

bool JsonLine::Key(std::string_view key) {
  // A field is written whole or not at all, so a truncated line stays valid JSON.
  size_t mark = len_;
  bool ok = (first_ || Append(",")) && Append("\"") && AppendEscaped(key) && Append("\":");
  if (!ok) len_ = mark;
  return ok;
}

JsonLine& JsonLine::Add(std::string_view key, std::string_view value) {
  size_t mark = len_;
  if (Key(key) && Append("\"") && AppendEscaped(value) && Append("\"")) {
    first_ = false;
  } else {
    len_ = mark;
  }
  return *this;
}

JsonLine& JsonLine::AddNumber(std::string_view key, std::string_view text) {
  size_t mark = len_;
  if (Key(key) && Append(text.data(), text.size())) {
    first_ = false;
  } else {
    len_ = mark;
  }
  return *this;
}

namespace {
// The shortest text that reads back as the same value (a float's own, not its double's); JSON has no
// infinities or NaN, so those are null.
template <class F>
std::string_view FloatText(F value, char (&tmp)[32]) {
  if (!std::isfinite(value)) return "null";
  return std::string_view(tmp, static_cast<size_t>(std::to_chars(tmp, tmp + sizeof tmp, value).ptr - tmp));
}
}  // namespace

JsonLine& JsonLine::Add(std::string_view key, double value) {
  char tmp[32];
  AddNumber(key, FloatText(value, tmp));  // not as a tail call: see the web build's note in ARCHITECTURE.md
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, float value) {
  char tmp[32];
  AddNumber(key, FloatText(value, tmp));  // not as a tail call: see the web build's note in ARCHITECTURE.md
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, int64_t value) {
  char tmp[24];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, value);
  AddNumber(key, std::string_view(tmp, static_cast<size_t>(r.ptr - tmp)));
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, const char* value) {
  Add(key, std::string_view(value));
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, int value) {
  Add(key, static_cast<int64_t>(value));
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, bool value) {
  size_t mark = len_;
  if (Key(key) && Append(value ? "true" : "false")) {
    first_ = false;
  } else {
    len_ = mark;
  }
  return *this;
}

std::string_view JsonLine::Finish() {
  // kTail bytes are always free after len_.
  buf_[len_] = '}';
  buf_[len_ + 1] = '\n';
  return std::string_view(buf_.data(), len_ + kTail);
}

// ---------------------------------------------------------------------------------------------------------
// AnalyticsFiles
// ---------------------------------------------------------------------------------------------------------

std::string_view AnalyticsFileName(AnalyticsStream s) {
  switch (s) {
    case AnalyticsStream::Progress:
      return "progress.jsonl";
    case AnalyticsStream::Events:
      return "events.jsonl";
    case AnalyticsStream::Attribution:
      return "attribution.jsonl";
    case AnalyticsStream::Count:
      break;
  }
  return "unknown.jsonl";
}

AnalyticsFiles::AnalyticsFiles(World& w) {
  if (w.config().dataDir.empty()) return;
  dir_ = w.config().dataDir + "/analytics";
  w.AddStageHook(Stage::Commit, [this] {
#ifdef __EMSCRIPTEN__
    WriteQueued();
#endif
    DeliverNotes();
  });
}

AnalyticsFiles::~AnalyticsFiles() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  if (writer_.joinable()) writer_.join();
#ifdef __EMSCRIPTEN__
  WriteQueued();
#endif
  for (auto& o : out_)
    if (o.fd >= 0) ::close(o.fd);
  // Problems of the last moments still reach the log (stderr: no world is current any more).
  for (auto& n : notes_) Log::Warning(n);
}

void AnalyticsFiles::Configure(const AnalyticsFileSettings& settings) {
  std::lock_guard lock(mu_);
  if (!ring_.empty()) return;  // the ring is sized once
  settings_ = settings;
  if (settings_.queueSlots < 1) settings_.queueSlots = 1;
  if (settings_.rotateBytes < 1) settings_.rotateBytes = 1;
}

std::string AnalyticsFiles::Path(AnalyticsStream stream) const {
  if (dir_.empty()) return "";
  return dir_ + "/" + std::string(AnalyticsFileName(stream));
}

bool AnalyticsFiles::Post(AnalyticsStream stream, std::string_view line) {
  return PostBytes(stream, line.data(), line.size());
}

bool AnalyticsFiles::Post(AnalyticsStream stream, JsonLine& line) {
  std::string_view text = line.Finish();
  return PostBytes(stream, text.data(), text.size());
}

bool AnalyticsFiles::PostBytes(AnalyticsStream stream, const char* data, size_t size) {
  std::string_view line(data, size);
  if (dir_.empty() || line.empty() || stream == AnalyticsStream::Count) return false;
  bool wasEmpty = false;
  {
    std::lock_guard lock(mu_);
    if (ring_.empty()) {
      ring_.resize(settings_.queueSlots);
#ifndef __EMSCRIPTEN__
      writer_ = std::thread([this] { Run(); });
#endif
    }
    if (count_ == ring_.size()) {
      droppedQueue_++;
      return false;
    }
    Slot& slot = ring_[(head_ + count_) % ring_.size()];
    size_t n = std::min(line.size(), slot.text.size());
    std::memcpy(slot.text.data(), line.data(), n);
    if (slot.text[n - 1] != '\n')
      slot.text[n - 1] = '\n';  // only a line longer than a slot: cut, still whole
    slot.length = static_cast<uint16_t>(n);
    slot.stream = stream;
    wasEmpty = count_ == 0;
    count_++;
    posted_++;
  }
  // The writer sleeps only once the ring is empty, so only the post that fills an empty ring wakes it: a
  // burst costs one wake-up, not one per line.
  if (wasEmpty) wake_.notify_one();
  return true;
}

void AnalyticsFiles::Flush() {
#ifdef __EMSCRIPTEN__
  WriteQueued();
#else
  std::unique_lock lock(mu_);
  idle_.wait(lock, [this] { return count_ == 0; });
#endif
}

void AnalyticsFiles::WriteQueued() {
  // The page has one thread: its files live in memory (copied to the browser's storage between frames), so
  // the queue is written at the frame's end instead.
  for (size_t i = 0; i < count_; ++i) WriteOne(ring_[(head_ + i) % ring_.size()]);
  if (!ring_.empty()) head_ = (head_ + count_) % ring_.size();
  count_ = 0;
}

void AnalyticsFiles::Run() {
  std::unique_lock lock(mu_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || count_ > 0; });
    if (count_ == 0) break;  // stopping, and everything is written
    // Take every queued slot at once; they stay counted (so Post never reuses them) until written.
    size_t start = head_, n = count_;
    inFlight_ = n;
    lock.unlock();
    for (size_t i = 0; i < n; ++i) WriteOne(ring_[(start + i) % ring_.size()]);
    lock.lock();
    head_ = (head_ + n) % ring_.size();
    count_ -= n;
    inFlight_ = 0;
    if (count_ == 0) idle_.notify_all();
  }
  idle_.notify_all();
}

bool AnalyticsFiles::OpenStream(AnalyticsStream s) {
  Out& o = out_[static_cast<size_t>(s)];
  if (o.fd >= 0) return true;
  ::mkdir(dir_.c_str(), 0755);
  std::string path = Path(s);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    NoteFailure(s, "cannot open", errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    NoteFailure(s, "not a regular file", EINVAL);
    return false;
  }
  o.fd = fd;
  o.size = static_cast<uint64_t>(st.st_size);
  // A kill may have torn the last line; end it so the next line starts whole (readers skip the torn one,
  // which no longer parses as an object).
  if (o.size > 0) {
    char last = 0;
    if (::pread(fd, &last, 1, static_cast<off_t>(o.size - 1)) == 1 && last != '\n') {
      if (::write(fd, "\n", 1) == 1) o.size++;
    }
  }
  return true;
}

void AnalyticsFiles::WriteOne(const Slot& slot) {
  AnalyticsStream s = slot.stream;
  Out& o = out_[static_cast<size_t>(s)];
  if (o.fd >= 0 && o.size > 0 && o.size + slot.length > settings_.rotateBytes) {
    ::close(o.fd);
    o.fd = -1;
    std::string path = Path(s);
    std::string old = path + ".1";
    if (::rename(path.c_str(), old.c_str()) != 0) NoteFailure(s, "cannot rotate", errno);
  }
  if (!OpenStream(s)) {
    droppedWrite_++;
    return;
  }
  ssize_t n = ::write(o.fd, slot.text.data(), slot.length);
  if (n == static_cast<ssize_t>(slot.length)) {
    o.size += slot.length;
    if (o.failing) NoteRecovery(s);
    return;
  }
  int err = n < 0 ? errno : ENOSPC;
  if (n > 0) {
    // Part of the line went out (the disk filled mid-line): end it, so the next line is not glued to it.
    o.size += static_cast<uint64_t>(n);
    if (::write(o.fd, "\n", 1) == 1) o.size++;
  }
  droppedWrite_++;
  NoteFailure(s, "cannot write", err);
}

void AnalyticsFiles::NoteFailure(AnalyticsStream s, const char* what, int err) {
  Out& o = out_[static_cast<size_t>(s)];
  if (o.failing) return;
  o.failing = true;
  std::lock_guard lock(notesMu_);
  notes_.push_back("analytics: " + std::string(what) + " " + Path(s) + " (" + std::strerror(err) +
                   "); its events are dropped until it can be written");
}

void AnalyticsFiles::NoteRecovery(AnalyticsStream s) {
  out_[static_cast<size_t>(s)].failing = false;
  std::lock_guard lock(notesMu_);
  notes_.push_back("analytics: " + Path(s) + " is written again");
}

void AnalyticsFiles::DeliverNotes() {
  std::vector<std::string> notes;
  {
    std::lock_guard lock(notesMu_);
    if (notes_.empty()) return;
    notes.swap(notes_);
  }
  for (auto& n : notes) Log::Warning(n);
}

// ---------------------------------------------------------------------------------------------------------
// RemoteConfig
// ---------------------------------------------------------------------------------------------------------

RemoteConfigRead ReadRemoteBool(const std::string& dataDir, std::string_view key) {
  RemoteConfigRead r;
  if (dataDir.empty()) return r;
  std::string path = dataDir + "/remote-config.json";
  // Non-blocking and no links followed: a FIFO or a link planted in place of the file cannot stall or
  // redirect the start-up.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) r.problem = path + ": cannot open (" + std::strerror(errno) + ")";
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    r.problem = path + ": not a regular file";
    return r;
  }
  if (static_cast<uint64_t>(st.st_size) > kRemoteConfigMaxBytes) {
    ::close(fd);
    r.problem = path + ": larger than " + std::to_string(kRemoteConfigMaxBytes) + " bytes";
    return r;
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  ssize_t got = ::read(fd, text.data(), text.size());
  ::close(fd);
  if (got != static_cast<ssize_t>(text.size())) {
    r.problem = path + ": cannot read";
    return r;
  }
  nlohmann::json doc;
  try {
    // Depth is bounded by the size limit; a parse error gives the defaults.
    doc = nlohmann::json::parse(text);
  } catch (const std::exception&) {
    r.problem = path + ": not valid JSON";
    return r;
  }
  if (!doc.is_object()) {
    r.problem = path + ": expected a JSON object";
    return r;
  }
  r.fromFile = true;
  auto it = doc.find(std::string(key));
  if (it == doc.end()) return r;
  if (!it->is_boolean()) {
    r.fromFile = false;
    r.problem = path + ": \"" + std::string(key) + "\" must be true or false";
    return r;
  }
  r.value = it->get<bool>();
  return r;
}

// ---------------------------------------------------------------------------------------------------------
// ReadAnalyticsLines
// ---------------------------------------------------------------------------------------------------------

std::vector<std::string> ReadAnalyticsLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  if (!in) return lines;
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  for (;;) {
    size_t nl = all.find('\n', start);
    if (nl == std::string::npos) break;  // a torn last line, or none
    if (nl > start) lines.push_back(all.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

}  // namespace platform

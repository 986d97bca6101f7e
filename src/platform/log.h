// log.h — the debug log.
//
// Game code writes plain lines ("data cleared"). Each line goes to spdlog (stderr; quiet unless echo is on)
// and into the current world's capture, which tests and the simulator's `dump` read.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class World;

class Log {
 public:
  static void Line(std::string_view text);     // a debug line
  static void Warning(std::string_view text);  // something wrong that the game survives
  static void Error(std::string_view text);
  // Echo every debug line to stderr (off by default so the simulator's stdout stays clean).
  static void SetEcho(bool on);
};

// The per-world capture of the last lines written.
class LogCapture {
 public:
  explicit LogCapture(World&) {}
  static constexpr size_t kCapacity = 500;

  void Add(std::string line);
  const std::deque<std::string>& lines() const { return lines_; }
  std::vector<std::string> Last(size_t n) const;
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  std::deque<std::string> lines_;
};

}  // namespace platform

/*
 * Sends each line to the current world's capture and, through one shared spdlog logger, to stderr.
 * Warnings and errors are printed regardless of the echo switch, which gates only plain lines; the
 * capture receives all three kinds.
 */
#include "platform/log.h"

#include <atomic>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/scene.h"

namespace platform {

namespace {
std::atomic<bool> gEcho{false};

spdlog::logger& Logger() {
  // Built once on first use, since spdlog throws when a logger name is registered twice.
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_logger_mt("parkline");
    l->set_pattern("[%l] %v");
    // The default level, info, would drop the debug lines that echo prints.
    l->set_level(spdlog::level::trace);
    return l;
  }();
  return *logger;
}

void Capture(std::string_view text) {
  // With no current world the line is simply not captured.
  if (World* w = World::CurrentOrNull()) w->Get<LogCapture>().Add(std::string(text));
}
}  // namespace

void Log::Line(std::string_view text) {
  Capture(text);
  if (gEcho) Logger().debug("{}", text);
}

void Log::Warning(std::string_view text) {
  Capture(text);
  Logger().warn("{}", text);
}

void Log::Error(std::string_view text) {
  Capture(text);
  Logger().error("{}", text);
}

void Log::SetEcho(bool on) { gEcho = on; }

void LogCapture::Add(std::string line) {
  lines_.push_back(std::move(line));
  while (lines_.size() > kCapacity) lines_.pop_front();
}

std::vector<std::string> LogCapture::Last(size_t n) const {
  // With 10 lines and n = 3 this starts at index 7; a larger n returns everything held.
  size_t start = lines_.size() > n ? lines_.size() - n : 0;
  return std::vector<std::string>(lines_.begin() + static_cast<long>(start), lines_.end());
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace platform

// parkline-sim: the game without a window, stepped at a fixed 1/60 s and driven by a line-based script.
//
//   parkline-sim [--data-dir DIR] [--assets DIR] [--seed N] [--script FILE] [--minimal]
//
// Commands come from FILE, or stdin without --script, one per line (`help` lists them). A bad flag, an
// unknown command or a bad argument prints one line on stderr and exits with 2; a content error (a broken
// asset file) prints its one line and exits with 3. The game's warnings go to stderr as well, as they
// happen, each prefixed "[warning] " (and kept in the dump's log): the error line is the one without a
// prefix. --minimal builds the bare core world instead of the park;
// --assets plays another content folder (default: the assets shipped beside the program).
//
// For the kill tests only: with PARKLINE_KILL_BEFORE_WRITE=N in the environment the program kills itself
// with SIGKILL just before its N-th write to the data dir (0: never), and at a normal end it prints
// "parkline-sim: W writes" on stderr.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "content/content_error.h"
#include "platform/database.h"
#include "simulator.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kContentError = 3;
constexpr std::string_view kUsage =
    "usage: parkline-sim [--data-dir DIR] [--assets DIR] [--seed N] [--script FILE] [--minimal]";

int UsageError(std::string_view what) {
  std::cerr << what << "; " << kUsage << std::endl;
  return kUsageError;
}

uint64_t gWrites = 0;
uint64_t gKillAt = 0;

void CountWrite() {
  if (++gWrites == gKillAt) kill(getpid(), SIGKILL);
}

void ReportWrites() { std::cerr << "parkline-sim: " << gWrites << " writes" << std::endl; }

}  // namespace

int main(int argc, char** argv) {
  if (const char* at = std::getenv("PARKLINE_KILL_BEFORE_WRITE")) {
    if (!sim::ParseUint64(at, gKillAt))
      return UsageError("PARKLINE_KILL_BEFORE_WRITE needs a whole number >= 0");
    platform::Database::SetWriteHook(CountWrite);
    std::atexit(ReportWrites);
  }
  sim::Options options;
  std::string script;
  bool haveDataDir = false;
  bool minimal = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    std::string_view value;
    if (size_t eq = flag.find('='); flag.starts_with("--") && eq != std::string_view::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    } else if (flag == "--data-dir" || flag == "--assets" || flag == "--seed" || flag == "--script") {
      if (i + 1 >= argc) return UsageError(std::string(flag) + " needs a value");
      value = argv[++i];
    }
    if (flag == "--data-dir") {
      if (value.empty()) return UsageError("--data-dir needs a directory");
      options.dataDir = value;
      haveDataDir = true;
    } else if (flag == "--assets") {
      std::error_code ec;
      if (value.empty() || !std::filesystem::is_directory(std::string(value), ec))
        return UsageError("--assets needs an existing content directory, got '" + std::string(value) + "'");
      options.assetsDir = value;
    } else if (flag == "--seed") {
      if (!sim::ParseUint64(value, options.seed)) return UsageError("--seed needs a whole number >= 0");
    } else if (flag == "--script") {
      if (value.empty()) return UsageError("--script needs a file");
      script = value;
    } else if (flag == "--minimal") {
      minimal = true;
    } else if (flag == "--help" || flag == "-h") {
      std::cout << kUsage << std::endl;
      return 0;
    } else {
      return UsageError("unknown flag '" + std::string(argv[i]) + "'");
    }
  }
  if (!haveDataDir) {
    options.dataDir = sim::DefaultDataDir();
    if (options.dataDir.empty()) return UsageError("no home directory known; give --data-dir");
  }

  std::ifstream file;
  if (!script.empty()) {
    file.open(script);
    if (!file) return UsageError("cannot read script '" + script + "'");
  }
  std::istream& in = script.empty() ? std::cin : file;

  if (!minimal) options.build = sim::BuildParkWorld;
  // A broken asset stops start-up (and a restart) with its one line.
  try {
    sim::Simulator simulator(std::move(options), std::cout, std::cerr);
    std::string line;
    while (std::getline(in, line))
      if (simulator.Execute(line) == sim::Status::Error) return kUsageError;
  } catch (const content::ContentError& e) {
    std::cerr << e.what() << std::endl;
    return kContentError;
  }
  return 0;
}

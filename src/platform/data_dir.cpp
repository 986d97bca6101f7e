/*
 * Chooses the per-user data path and finds directories shipped beside the program on Linux,
 * without creating anything. The data path comes from the environment, then the password database,
 * while shipped directories are searched for relative to the running executable.
 */
#include "platform/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

std::string DefaultDataDir() {
  // A relative XDG_DATA_HOME is invalid and is ignored, as the base-directory convention asks.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::string(xdg) + "/parkline";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] != '\0') {
    // An empty HOME counts as unset and falls through to the password entry.
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] != '\0') {
    home = pw->pw_dir;
  } else {
    throw std::runtime_error("no data dir: XDG_DATA_HOME and HOME are unset; pass --data-dir");
  }
  return home + "/.local/share/parkline";
}

std::string ProgramDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
}

std::vector<std::string> ShippedDirCandidates(std::string_view name) {
  std::string dir = ProgramDir();
  if (dir.empty()) return {};
  fs::path base(dir);
  // A program in /usr/bin yields /usr/bin/name first, then name under /usr/share.
  return {(base / name).string(),
          (base.parent_path() / "share" / "parkline" / name).lexically_normal().string()};
}

std::string FindShippedDir(std::string_view name) {
  for (const std::string& candidate : ShippedDirCandidates(name)) {
    std::error_code ec;
    // The error_code overload doesn't throw on a failed lookup; that candidate is skipped.
    if (fs::is_directory(candidate, ec)) return candidate;
  }
  return {};
}

}  // namespace platform

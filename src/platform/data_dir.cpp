#include "platform/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace platform {

std::string DefaultDataDir() {
  // A relative XDG_DATA_HOME is invalid and is ignored, as the base-directory convention asks.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::string(xdg) + "/parkline";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] != '\0') {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] != '\0') {
    home = pw->pw_dir;
  } else {
    throw std::runtime_error("no data dir: XDG_DATA_HOME and HOME are unset; pass --data-dir");
  }
  return home + "/.local/share/parkline";
}

}  // namespace platform

// data_dir.h — where the player's data lives when no --data-dir is given, and where the program's own
// shipped files (content, fonts) are.
//
// Who calls it: the window and the simulator at start-up, to fill WorldConfig::dataDir and ::assetsDir; the
// resource cache when no assets dir is configured; the frontend for its font.
// The data folder holds prefs.db, GameData/*.json, analytics/*.jsonl and remote-config.json.
//
// Shipped files are found next to the running program, never through paths baked in at build time, so the
// build tree and an installed copy (anywhere) behave alike:
//   <program dir>/<name>                     the build tree (CMake links build/<preset>/assets there)
//   <program dir>/../share/parkline/<name>   an install: bin/parkline with share/parkline/assets beside it
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// $XDG_DATA_HOME/parkline when XDG_DATA_HOME is set to an absolute path, else $HOME/.local/share/parkline
// (HOME from the user database when the variable is unset). Throws std::runtime_error when no home is known.
std::string DefaultDataDir();

// The folder of the running program ("" when the system cannot tell).
std::string ProgramDir();

// The places a shipped folder `name` is looked for, in order (see above); empty when ProgramDir is unknown.
std::vector<std::string> ShippedDirCandidates(std::string_view name);

// The first of ShippedDirCandidates(name) that is a directory, else "".
std::string FindShippedDir(std::string_view name);

}  // namespace platform

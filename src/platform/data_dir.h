// data_dir.h — where the player's data lives when no --data-dir is given.
//
// Who calls it: the window and the simulator at start-up, to fill WorldConfig::dataDir.
// The folder holds prefs.db, GameData/*.json, analytics/*.jsonl and remote_config.json.
#pragma once

#include <string>

namespace platform {

// $XDG_DATA_HOME/parkline when XDG_DATA_HOME is set to an absolute path, else $HOME/.local/share/parkline
// (HOME from the user database when the variable is unset). Throws std::runtime_error when no home is known.
std::string DefaultDataDir();

}  // namespace platform

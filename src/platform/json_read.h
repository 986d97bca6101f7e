// json_read.h — parsing JSON that comes from outside the program (the player's stored data) within limits.
//
// Who calls it: the save-file store, for every stored object and every save file it imports.
//
// nlohmann's parser itself is iterative, but copying, dumping and comparing a value recurse once per level:
// a document nested 100,000 deep parses and then overflows the stack on its first copy. A value deeper
// than the limit, or text longer than the byte limit, is refused here before any value is built.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

struct JsonLimits {
  size_t maxBytes = 1 << 20;  ///< a stored object of the game is a few kilobytes
  int maxDepth = 64;          ///< arrays and objects inside one another; the game's records need 4
};

// The value, or nullopt with `error` saying what is wrong (not JSON, too deep, too long).
std::optional<nlohmann::json> ParseJsonWithin(std::string_view text, const JsonLimits& limits,
                                              std::string& error);

}  // namespace platform

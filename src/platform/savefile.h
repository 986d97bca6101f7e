// savefile.h — the save-file store: whole data objects saved under a key in named JSON files.
//
// Who calls it: the game's owners of saved data objects (unlock and upgrade spots through the cache, the
// shops and the visitor manager straight to their files), through the static SaveFile spelling; the
// simulator and tests through SaveFileStore.
//
// Sections:
//   1. SaveFileStore  the per-world store of JSON values (the five operations, untyped)
//   2. SaveFile       typed static spelling for game code (to_json/from_json of the object)
//
// Details:
//   - A file is a JSON object of key -> value at "<data dir>/GameData/<name>.json". The file argument is
//     the path relative to the data dir ("GameData/" + name + extension, see PathFor); any other shape, or a
//     name that would leave GameData/, throws std::invalid_argument naming it: file names come from content.
//   - Writes are atomic: a temp file in the same folder, fsync, rename over the old file, fsync the folder.
//     A kill at any moment leaves either the old or the new file, never a mix.
//   - A damaged file (not JSON, or not an object) is renamed to "<file>.damaged-<n>", one warning is
//     logged, and it reads as empty: defaults are used and the next save starts a fresh file.
//   - A value of the wrong shape for its type gives the default for that key (with a warning).
//   - With an empty data dir, files live in memory only.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace platform {

class World;

// ---------------------------------------------------------------------------------------------------------
// 1. SaveFileStore
// ---------------------------------------------------------------------------------------------------------

class SaveFileStore {
 public:
  using json = nlohmann::json;

  static constexpr std::string_view kFolder = "GameData/";
  static constexpr std::string_view kExtension = ".json";
  // The store's default file (the visitor data).
  static constexpr std::string_view kDefaultFile = "GameData/SaveFile.json";

  explicit SaveFileStore(World& w);

  // "GameData/" + name + extension. Throws std::invalid_argument when the result is not a valid file.
  static std::string PathFor(std::string_view name);
  // Throws std::invalid_argument naming `file` unless it is "GameData/" + a plain file name.
  static void CheckFile(std::string_view file);

  // The value under `key` in the file; nullopt when the file or the key is missing (or the file damaged).
  std::optional<json> Load(std::string_view key, std::string_view file);
  json Load(std::string_view key, std::string_view file, const json& defaultValue);
  // Reads the file, sets the key, writes the file back. Also updates the cached copy, if any.
  void Save(std::string_view key, const json& value, std::string_view file = kDefaultFile);

  // Reads the file into the cache (a missing or damaged file caches as empty), replacing any cached copy.
  void CacheFile(std::string_view file);
  bool IsCached(std::string_view file) const;
  // Against the cached copy; a file that is not cached yet is cached first.
  std::optional<json> LoadCached(std::string_view key, std::string_view file);
  void SaveCached(std::string_view key, const json& value, std::string_view file);
  // Writes the cached copy back to its file; does nothing for a file that is not cached. Every write is an
  // atomic replace. Durable (the default) also syncs it to the disk; Fast leaves that to the kernel, which
  // still survives a kill of the process, for a record that changes every frame for a moment.
  enum class Durability { Durable, Fast };
  void StoreCachedFile(std::string_view file, Durability durability = Durability::Durable);

  // The data dir, or empty when files live in memory.
  const std::string& root() const { return root_; }

 private:
  // The file's object; an empty one when it is missing or damaged (set aside). A file that exists but cannot
  // be read sets `unreadable`: writing the object back would wipe its other keys.
  json ReadObject(std::string_view file, bool* unreadable = nullptr);
  void WriteObject(std::string_view file, const json& object, Durability durability = Durability::Durable);
  json& CachedObject(std::string_view file);

  std::string root_;
  std::map<std::string, std::string, std::less<>> memoryFiles_;  // file -> contents, without a data dir
  std::map<std::string, json, std::less<>> cache_;
  std::set<std::string, std::less<>> unreadableCached_;  // cached from a file that could not be read
};

// ---------------------------------------------------------------------------------------------------------
// 2. SaveFile
// ---------------------------------------------------------------------------------------------------------

// Static spelling for game code: the current world's store, with values converted by the object's
// to_json/from_json. A conversion starts from the default, so fields that are not saved (an object's name)
// keep the default's values.
class SaveFile {
 public:
  using json = nlohmann::json;
  static constexpr std::string_view kDefaultFile = SaveFileStore::kDefaultFile;

  template <class T>
  static T Load(std::string_view key, std::string_view file, const T& defaultValue) {
    return Convert(Store().Load(key, file), key, file, defaultValue);
  }
  template <class T>
  static void Save(std::string_view key, const T& value, std::string_view file = kDefaultFile) {
    Store().Save(key, ToJson(value), file);
  }
  static void CacheFile(std::string_view file) { Store().CacheFile(file); }
  template <class T>
  static T LoadCached(std::string_view key, std::string_view file, const T& defaultValue) {
    return Convert(Store().LoadCached(key, file), key, file, defaultValue);
  }
  template <class T>
  static void SaveCached(std::string_view key, const T& value, std::string_view file) {
    Store().SaveCached(key, ToJson(value), file);
  }
  static void StoreCachedFile(std::string_view file,
                              SaveFileStore::Durability durability = SaveFileStore::Durability::Durable) {
    Store().StoreCachedFile(file, durability);
  }

  // Loads into an existing (shared) object, which keeps its identity; a missing key leaves it as it is.
  template <class T>
  static void LoadInto(std::string_view key, std::string_view file, T& object) {
    object = Load(key, file, object);
  }
  template <class T>
  static void LoadCachedInto(std::string_view key, std::string_view file, T& object) {
    object = LoadCached(key, file, object);
  }

  static SaveFileStore& Store();

 private:
  template <class T>
  static json ToJson(const T& value) {
    if constexpr (std::is_same_v<T, json>) {
      return value;
    } else {
      json j;
      nlohmann::adl_serializer<T>::to_json(j, value);
      return j;
    }
  }

  template <class T>
  static T Convert(const std::optional<json>& j, std::string_view key, std::string_view file, const T& def) {
    if (!j) return def;
    if constexpr (std::is_same_v<T, json>) {
      return *j;
    } else {
      T out = def;
      try {
        nlohmann::adl_serializer<T>::from_json(*j, out);
      } catch (const json::exception& e) {
        WrongShape(key, file, e.what());
        return def;
      }
      return out;
    }
  }
  static void WrongShape(std::string_view key, std::string_view file, std::string_view what);
};

}  // namespace platform

// savefile.h — the save-file store: whole data objects saved under a key in named files.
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
//   - A file is a JSON object of key -> value, named "GameData/" + name + ".json" (see PathFor); any other
//     shape, or a name that would leave GameData/, throws std::invalid_argument naming it: file names come
//     from content. The file name is the object's key in the data dir's database (database.h): a save is
//     seen at once by every load and becomes durable with the rest of its frame.
//   - A save file GameData/<name>.json left by an older build is imported once, when the store opens: its
//     object goes into the database with the first commit, and the file is then renamed
//     <name>.json.imported (kept, never read again).
//   - Damaged stored data is set aside before anything is written over it, byte for byte, as
//     GameData/<name>.json.damaged-<n>, with one warning: a file or stored object that is not a JSON object,
//     nested deeper than 64 levels or larger than 1 MiB (read as empty), and an object holding a value of
//     the wrong shape for its type (that key gives the default; the other keys stay).
//   - Objects are written compactly and only with what the game holds, so a rewrite never grows them.
//   - With an empty data dir, everything lives in memory only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/database.h"

namespace platform {

class World;

// ---------------------------------------------------------------------------------------------------------
// 1. SaveFileStore
// ---------------------------------------------------------------------------------------------------------

class SaveFileStore : public Database::Journal {
 public:
  using json = nlohmann::json;

  static constexpr std::string_view kFolder = "GameData/";
  static constexpr std::string_view kExtension = ".json";
  // The store's default file (the visitor data).
  static constexpr std::string_view kDefaultFile = "GameData/SaveFile.json";

  explicit SaveFileStore(World& w);
  ~SaveFileStore() override;
  SaveFileStore(const SaveFileStore&) = delete;
  SaveFileStore& operator=(const SaveFileStore&) = delete;

  // "GameData/" + name + extension. Throws std::invalid_argument when the result is not a valid file.
  static std::string PathFor(std::string_view name);
  // Throws std::invalid_argument naming `file` unless it is "GameData/" + a plain file name.
  static void CheckFile(std::string_view file);

  // The value under `key` in the file; nullopt when the file or the key is missing.
  std::optional<json> Load(std::string_view key, std::string_view file);
  json Load(std::string_view key, std::string_view file, const json& defaultValue);
  // Sets the key in the file, synced at the frame's commit. Also updates the cached copy, if any.
  void Save(std::string_view key, const json& value, std::string_view file = kDefaultFile);

  // Copies the file into the cache (a missing file caches as empty), replacing any cached copy.
  void CacheFile(std::string_view file);
  bool IsCached(std::string_view file) const;
  // Against the cached copy; a file that is not cached yet is cached first.
  std::optional<json> LoadCached(std::string_view key, std::string_view file);
  void SaveCached(std::string_view key, const json& value, std::string_view file);
  // Stores the cached copy as the file; does nothing for a file that is not cached. Durable (the default)
  // also syncs the frame's commit to the disk; Fast leaves that to the kernel, which still survives a kill
  // of the process, for a record that changes every frame for a moment.
  enum class Durability { Durable, Fast };
  void StoreCachedFile(std::string_view file, Durability durability = Durability::Durable);

  // The value under `key` did not convert to its type: the stored file is set aside (once per run), the
  // key is dropped from it and from its cached copy, and one warning says so. The caller uses its default.
  void WrongShape(std::string_view key, std::string_view file, std::string_view what);

  // Every stored file with its object, in file order (the simulator's dump).
  template <class F>
  void ForEachFile(F&& f) const {
    for (auto& [file, doc] : docs_) f(file, doc.object);
  }

  // The data dir, or empty when files live in memory.
  const std::string& root() const { return root_; }

  // Database::Journal.
  bool HasChanges() const override { return pendingCount_ > 0 || !pendingImports_.empty(); }
  bool WriteChanges(Database& db, bool everything) override;
  void Committed() override;

 private:
  struct Doc {
    json object = json::object();
    std::string source;   ///< the bytes it was read from or last committed as: what a set-aside keeps
    std::string written;  ///< the text of the transaction in flight
    bool pending = false;
    bool setAside = false;
  };
  Doc& Stored(std::string_view file);
  void MarkPending(Doc& d);
  void ReadStoredObjects();
  void ImportOldFiles();
  // Writes `bytes` as the first free "<file>.damaged-<n>" and returns its path (empty when it failed).
  std::string KeepAside(std::string_view file, const std::string& bytes);

  Database& db_;
  std::string root_;
  std::map<std::string, Doc, std::less<>> docs_;
  std::map<std::string, json, std::less<>> cache_;
  std::map<std::string, std::string, std::less<>> asideInMemory_;  // without a data dir
  std::vector<std::string> pendingImports_;                        // GameData/*.json read into docs_
  int pendingCount_ = 0;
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
        Store().WrongShape(key, file, e.what());
        return def;
      }
      return out;
    }
  }
};

}  // namespace platform

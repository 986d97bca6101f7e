// prefs.h — the preference store: integers and floats under string keys.
//
// Who calls it: every game component that remembers a number between runs (through the static
// PlayerPrefs spelling), the simulator's get/set/dump commands (through PrefsStore).
//
// Reads return the caller's default for a missing key; every set is written through at once (nothing
// batches writes). With a data dir the store is <data dir>/prefs.db, a SQLite database in WAL mode read
// once into memory when the store opens; without one it lives in memory only. One store per world.
//
// Details:
//   - Typed: an int read of a key last set as a float (or the reverse) gives the default.
//   - A damaged database is renamed aside (prefs.db.damaged-<n>, with its -wal/-shm files), one warning is
//     logged, and a fresh store starts with defaults. An unreadable row is skipped with a warning; its key
//     reads as missing until it is set again.
//   - A write that fails is logged (once per run of failures) and kept in memory; play goes on.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class World;

class PlayerPrefs {
 public:
  // Static spelling for game code: the current world's store.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static bool HasKey(std::string_view key);
};

// The store behind PlayerPrefs. Values are cached in memory; the backend persists each set.
class PrefsStore {
 public:
  explicit PrefsStore(World& w);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  using Value = std::variant<int, float>;

  int GetInt(std::string_view key, int defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  // Every key with its value, in key order (the simulator's dump).
  const std::map<std::string, Value, std::less<>>& all() const { return values_; }

  // The database file, or empty when the store lives in memory only.
  const std::string& path() const { return path_; }

  class Backend;

 private:
  void Write(std::string_view key, const Value& v);
  std::map<std::string, Value, std::less<>> values_;
  std::string path_;
  std::unique_ptr<Backend> backend_;
  bool writeFailing_ = false;  // a write failure has been logged and none has succeeded since
};

}  // namespace platform

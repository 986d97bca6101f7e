// prefs.h — the preference store: integers and floats under string keys.
//
// Reads return the caller's default for a missing key; every set is written through at once (nothing
// batches writes). With a data dir the store is <data dir>/prefs.db; without one it lives in memory only.
// One store per world.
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

  using Value = std::variant<int, float>;

  int GetInt(std::string_view key, int defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  // Every key with its value, in key order (the simulator's dump).
  const std::map<std::string, Value, std::less<>>& all() const { return values_; }

  class Backend;

 private:
  void Write(std::string_view key, const Value& v);
  std::map<std::string, Value, std::less<>> values_;
  std::unique_ptr<Backend> backend_;
};

}  // namespace platform

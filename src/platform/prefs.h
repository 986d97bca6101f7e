// prefs.h — the preference store: integers and floats under string keys.
//
// Who calls it: every game component that remembers a number between runs (through the static
// PlayerPrefs spelling), the simulator's get/set/dump commands (through PrefsStore).
//
// Reads return the caller's default for a missing key. A set is seen at once by every read; it becomes
// durable at the end of the frame, together with everything else the frame wrote (database.h): a kill
// keeps all of a frame's writes or none. With a data dir the rows live in <data dir>/prefs.db, read once
// into memory when the store opens; without one the store lives in memory only. One store per world.
//
// Details:
//   - Typed: an int read of a key last set as a float (or the reverse) gives the default.
//   - Checked reads (the overloads with a range): a stored value outside [lo, hi], or a float that is not
//     finite, gives the default, or with Clamp the nearest valid value, and one warning naming the key.
//   - An unreadable row is skipped with a warning; its key reads as missing until it is set again.
//   - A float that is not a number is kept in memory only, with a warning: the database refuses it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/database.h"

namespace platform {

class World;

// What a checked read gives for a stored value outside its range.
enum class OutOfRange {
  UseDefault,  ///< the reader's default
  Clamp,       ///< the nearest value in range (keeps the player's progress); a NaN still gives the default
};

class PlayerPrefs {
 public:
  // Static spelling for game code: the current world's store.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static int GetInt(std::string_view key, int defaultValue, int lo, int hi,
                    OutOfRange policy = OutOfRange::UseDefault);
  static float GetFloat(std::string_view key, float defaultValue, float lo, float hi,
                        OutOfRange policy = OutOfRange::UseDefault);
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static bool HasKey(std::string_view key);
};

// The store behind PlayerPrefs: every value in memory, the frame's changes committed by the database.
class PrefsStore : public Database::Journal {
 public:
  explicit PrefsStore(World& w);
  ~PrefsStore() override;
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  using Value = Database::PrefValue;

  int GetInt(std::string_view key, int defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;
  int GetInt(std::string_view key, int defaultValue, int lo, int hi, OutOfRange policy) const;
  float GetFloat(std::string_view key, float defaultValue, float lo, float hi, OutOfRange policy) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  // The value of a key, or null (the simulator's get).
  const Value* Find(std::string_view key) const;
  // Every key with its value, in key order (the simulator's dump).
  template <class F>
  void ForEach(F&& f) const {
    for (auto& [key, entry] : values_) f(key, entry.value);
  }
  size_t size() const { return values_.size(); }

  // The database file, or empty when the store lives in memory only.
  const std::string& path() const { return db_.path(); }

  // Database::Journal.
  bool HasChanges() const override { return !pending_.empty(); }
  bool WriteChanges(Database& db, bool everything) override;
  void Committed() override;

 private:
  struct Entry {
    Value value;
    bool pending = false;  ///< set since the last commit
  };
  using Map = std::map<std::string, Entry, std::less<>>;
  void Write(std::string_view key, const Value& v);

  Database& db_;
  Map values_;
  std::vector<Map::value_type*> pending_;  // capacity kept between frames: a set allocates nothing
};

}  // namespace platform

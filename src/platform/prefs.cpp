/*
 * Keeps each preference in a sorted in-memory map that answers the reads, and treats the database
 * as a journal partner that empties it later. Opening the store copies the saved rows into the
 * map, then attaches it to the database. A set goes through Write, which changes the map entry and
 * queues it once in pending_. WriteChanges hands the queued entries to the database, and Committed
 * clears the queue, so it must follow only a commit that succeeded. The PlayerPrefs functions
 * forward to the store of the current world.
 */
#include "platform/prefs.h"

#include <algorithm>
#include <cmath>

#include "platform/compat.h"  // float to_chars on every toolchain
#include "platform/log.h"
#include "platform/scene.h"

namespace platform {

namespace {

std::string Text(int v) { return std::to_string(v); }
// Gives the shortest text that reads back as the same float, for use in warnings.
std::string Text(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace

PrefsStore::PrefsStore(World& w) : db_(w.Get<Database>()) {
  World::Scope scope(w);  // warnings land in this world's log capture
  const std::string& path = db_.path();
  db_.ReadPrefs(
      [this](std::string key, Value v) {
        // Loaded entries start as not pending, so opening the store does not cause its rows to be
        // written back.
        values_.insert_or_assign(std::move(key), Entry{v, false});
      },
      [&path](const std::string& key) {
        Log::Warning("prefs: " + path + ": the row of key '" + key +
                     "' is unreadable; it is skipped and the key reads as missing");
      });
  pending_.reserve(64);
  // Attached last, once the rows are in memory, so the database never deals with a half-loaded
  // journal. The destructor detaches before the map goes away.
  db_.Attach(*this);
}

PrefsStore::~PrefsStore() { db_.Detach(*this); }

int PrefsStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* i = std::get_if<int>(&it->second.value)) return *i;
  return def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* f = std::get_if<float>(&it->second.value)) return *f;
  return def;
}

// Example: with a stored 150 and a range of 0..100, Clamp gives 100 and UseDefault gives def. The
// stored value stays as it was, so the next checked read warns again. The default itself is not
// checked against the range.
int PrefsStore::GetInt(std::string_view key, int def, int lo, int hi, OutOfRange policy) const {
  const Value* stored = Find(key);
  const int* i = stored ? std::get_if<int>(stored) : nullptr;
  if (!i) return def;  // missing: the reader's default, as it is
  const int v = *i;
  if (v >= lo && v <= hi) return v;
  const int use = policy == OutOfRange::Clamp ? std::clamp(v, lo, hi) : def;
  Log::Warning("prefs: '" + std::string(key) + "' holds " + Text(v) + ", outside " + Text(lo) + ".." +
               Text(hi) + "; using " + Text(use));
  return use;
}

float PrefsStore::GetFloat(std::string_view key, float def, float lo, float hi, OutOfRange policy) const {
  const Value* stored = Find(key);
  const float* f = stored ? std::get_if<float>(stored) : nullptr;
  if (!f) return def;
  const float v = *f;
  if (std::isfinite(v) && v >= lo && v <= hi) return v;
  // Infinity can be clamped to the nearer bound, but a NaN has no nearest value and takes the
  // default.
  const float use = policy == OutOfRange::Clamp && !std::isnan(v) ? std::clamp(v, lo, hi) : def;
  Log::Warning("prefs: '" + std::string(key) + "' holds " + Text(v) + ", outside " + Text(lo) + ".." +
               Text(hi) + "; using " + Text(use));
  return use;
}

void PrefsStore::SetInt(std::string_view key, int v) { Write(key, v); }

void PrefsStore::SetFloat(std::string_view key, float v) {
  // The database refuses a NaN (it binds as NULL): it stays in memory, and the row keeps its last value.
  const Value* before = Find(key);
  // Looked up before Write replaces the old value. Only the change from a number (or no value) to
  // NaN warns, so setting NaN every frame logs once.
  const bool wasNan =
      before && std::holds_alternative<float>(*before) && std::isnan(std::get<float>(*before));
  if (std::isnan(v) && !wasNan && db_.onDisk())
    Log::Warning("prefs: cannot write '" + std::string(key) + "' to " + db_.path() +
                 " (not a number); kept in memory only");
  Write(key, v);
}

// True for a value of either type, so a key can exist while a read of the other type still gives
// its default.
bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

const PrefsStore::Value* PrefsStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second.value;
}

void PrefsStore::Write(std::string_view key, const Value& v) {
  auto it = values_.find(key);
  // A new entry starts as not pending so that the check below queues it like any other.
  if (it == values_.end()) it = values_.emplace(std::string(key), Entry{v, false}).first;
  it->second.value = v;
  if (!it->second.pending) {
    it->second.pending = true;
    // Map nodes do not move on insertion, so this pointer stays good while the entry exists;
    // erasing a queued entry would leave it dangling. Two sets of one key in a frame share one
    // queue slot, and the last value is written.
    pending_.push_back(&*it);
  }
}

bool PrefsStore::WriteChanges(Database& db, bool everything) {
  auto write = [&db](const std::string& key, const Value& v) {
    // A NaN counts as written, so one such value does not fail the whole commit.
    if (const float* f = std::get_if<float>(&v); f && std::isnan(*f)) return true;
    return db.WritePref(key, v);
  };
  if (everything) {
    for (auto& [key, entry] : values_)
      if (!write(key, entry.value)) return false;
    return true;
  }
  // The queue is left untouched here, so after a failed write the same changes are still pending
  // for another try.
  for (Map::value_type* e : pending_)
    if (!write(e->first, e->second.value)) return false;
  return true;
}

void PrefsStore::Committed() {
  for (Map::value_type* e : pending_) e->second.pending = false;
  pending_.clear();
}

int PlayerPrefs::GetInt(std::string_view k, int d) { return World::Current().Get<PrefsStore>().GetInt(k, d); }
float PlayerPrefs::GetFloat(std::string_view k, float d) {
  return World::Current().Get<PrefsStore>().GetFloat(k, d);
}
int PlayerPrefs::GetInt(std::string_view k, int d, int lo, int hi, OutOfRange p) {
  return World::Current().Get<PrefsStore>().GetInt(k, d, lo, hi, p);
}
float PlayerPrefs::GetFloat(std::string_view k, float d, float lo, float hi, OutOfRange p) {
  return World::Current().Get<PrefsStore>().GetFloat(k, d, lo, hi, p);
}
void PlayerPrefs::SetInt(std::string_view k, int v) { World::Current().Get<PrefsStore>().SetInt(k, v); }
void PlayerPrefs::SetFloat(std::string_view k, float v) { World::Current().Get<PrefsStore>().SetFloat(k, v); }
bool PlayerPrefs::HasKey(std::string_view k) { return World::Current().Get<PrefsStore>().HasKey(k); }

}  // namespace platform

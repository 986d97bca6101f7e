#include "platform/prefs.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/log.h"
#include "platform/scene.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;

// Failures of the machine rather than of the file: the database is left where it is.
bool IsEnvironmentFailure(int code) {
  switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return true;
    default:
      return false;
  }
}

// Renames the database and its WAL/shared-memory files to the first free "<path>.damaged-<n>". The WAL goes
// too: left behind, it could be replayed into the fresh database.
std::string SetAside(const std::string& path, std::error_code& ec) {
  std::string aside;
  for (int n = 1;; ++n) {
    aside = path + ".damaged-" + std::to_string(n);
    if (!fs::exists(aside) && !fs::exists(aside + "-wal")) break;
  }
  fs::rename(path, aside, ec);
  if (ec) return aside;
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
  }
  return aside;
}

}  // namespace

// One open connection and the reused upsert statement.
class PrefsStore::Backend {
 public:
  struct Failure {
    int code = SQLITE_OK;
    std::string message;
    bool damaged() const { return code != SQLITE_OK && !IsEnvironmentFailure(code); }
  };

  ~Backend() { Close(); }

  // Opens (or creates) the database and loads every readable row into `values`. Rows that cannot be read
  // are reported through `badRow` and skipped.
  Failure Open(const std::string& path, std::map<std::string, Value, std::less<>>& values,
               const std::function<void(const std::string&)>& badRow) {
    path_ = path;
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 1);

    // WAL with synchronous=NORMAL: a commit has been written into the WAL file (an OS write, no fsync) when
    // SetInt returns. A killed process loses nothing the kernel already holds, and recovery on the next open
    // replays every committed frame, so a kill -9 never loses a completed write. Only a power cut or an OS
    // crash can drop the last commits, and we accept that: FULL would fsync on every set, which costs
    // milliseconds on phone flash while a boost timer is written every frame.
    // Small pages for a small table: every commit appends (and checksums) one whole page to the WAL, so a
    // 1 KiB page halves the cost of a set against the 4 KiB default. Takes effect only on a new file.
    if (Failure f = Query("PRAGMA page_size=1024", nullptr); f.code != SQLITE_OK) return f;
    std::string mode;
    if (Failure f = Query("PRAGMA journal_mode=WAL", &mode); f.code != SQLITE_OK) return f;
    if (mode != "wal") return Fail(SQLITE_CANTOPEN, "journal_mode=WAL refused (got '" + mode + "')");
    if (Failure f = Query("PRAGMA synchronous=NORMAL", nullptr); f.code != SQLITE_OK) return f;
    std::string check;
    if (Failure f = Query("PRAGMA quick_check", &check); f.code != SQLITE_OK) return f;
    if (check != "ok") return Fail(SQLITE_CORRUPT, "integrity check: " + check);
    if (Failure f =
            Query("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                  "value NOT NULL) WITHOUT ROWID",
                  nullptr);
        f.code != SQLITE_OK)
      return f;

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      const unsigned char* keyText = sqlite3_column_text(select, 0);
      int keyBytes = sqlite3_column_bytes(select, 0);
      std::string key =
          keyText ? std::string(reinterpret_cast<const char*>(keyText), keyBytes) : std::string();
      int type = sqlite3_column_int(select, 1);
      int valueType = sqlite3_column_type(select, 2);
      if (sqlite3_column_type(select, 0) != SQLITE_TEXT || sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
        badRow(key);
      } else if (type == kTypeInt && valueType == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(select, 2);
        if (v < INT_MIN || v > INT_MAX)
          badRow(key);
        else
          values.insert_or_assign(std::move(key), Value(static_cast<int>(v)));
      } else if (type == kTypeFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
        values.insert_or_assign(std::move(key), Value(static_cast<float>(sqlite3_column_double(select, 2))));
      } else {
        badRow(key);
      }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return Fail(rc);

    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    return {};
  }

  // One autocommit upsert; the key is bound without a copy.
  Failure Write(std::string_view key, const Value& v) {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&v)) {
      sqlite3_bind_int(upsert_, 2, kTypeInt);
      sqlite3_bind_int(upsert_, 3, *i);
    } else {
      sqlite3_bind_int(upsert_, 2, kTypeFloat);
      sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(v)));
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE) return Fail(rc);
    return {};
  }

  void Close() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

 private:
  Failure Fail(int rc, std::string message = {}) {
    if (message.empty()) message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return {rc, std::move(message)};
  }

  // Runs a statement to completion; the first column of the first row goes to `firstValue`.
  Failure Query(const char* sql, std::string* firstValue) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (first && firstValue) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        *firstValue = t ? reinterpret_cast<const char*>(t) : "";
      }
      first = false;
    }
    Failure f = rc == SQLITE_DONE ? Failure{} : Fail(rc);
    sqlite3_finalize(stmt);
    return f;
  }

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

namespace {

// Opens the store at `path`, setting a damaged database aside once and starting fresh. Returns null when
// the store can only live in memory.
std::unique_ptr<PrefsStore::Backend> OpenBackend(
    const std::string& path, std::map<std::string, PrefsStore::Value, std::less<>>& values) {
  auto badRow = [&](const std::string& key) {
    Log::Warning("prefs: " + path + ": the row of key '" + key +
                 "' is unreadable; it is skipped and the key reads as missing");
  };
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto backend = std::make_unique<PrefsStore::Backend>();
    values.clear();
    PrefsStore::Backend::Failure f = backend->Open(path, values, badRow);
    if (f.code == SQLITE_OK) return backend;
    backend->Close();
    values.clear();
    if (!f.damaged() || attempt == 1) {
      Log::Warning("prefs: cannot open " + path + " (" + f.message +
                   "); preferences are kept in memory only");
      return nullptr;
    }
    std::error_code ec;
    std::string aside = SetAside(path, ec);
    if (ec) {
      Log::Warning("prefs: " + path + " is damaged (" + f.message + ") and cannot be set aside (" +
                   ec.message() + "); preferences are kept in memory only");
      return nullptr;
    }
    Log::Warning("prefs: " + path + " is damaged (" + f.message + "); set aside as " + aside +
                 ", starting with defaults");
  }
  return nullptr;
}

}  // namespace

PrefsStore::PrefsStore(World& w) {
  const std::string& dir = w.config().dataDir;
  if (dir.empty()) return;
  World::Scope scope(w);  // warnings land in this world's log capture
  std::error_code ec;
  fs::create_directories(dir, ec);
  path_ = (fs::path(dir) / "prefs.db").string();
  if (ec) {
    Log::Warning("prefs: cannot create the data dir " + dir + " (" + ec.message() +
                 "); preferences are kept in memory only");
    return;
  }
  backend_ = OpenBackend(path_, values_);
}

PrefsStore::~PrefsStore() = default;

int PrefsStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return def;
}

void PrefsStore::SetInt(std::string_view key, int v) { Write(key, v); }
void PrefsStore::SetFloat(std::string_view key, float v) { Write(key, v); }
bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::Write(std::string_view key, const Value& v) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), v);
  else
    it->second = v;
  if (!backend_) return;

  Backend::Failure f = backend_->Write(key, v);
  if (f.code == SQLITE_OK) {
    writeFailing_ = false;
    return;
  }
  // Only a file that SQLite itself finds malformed is damage here; a refused value (a NaN binds as NULL
  // and fails NOT NULL) must not cost the whole store.
  if ((f.code & 0xff) == SQLITE_CORRUPT || (f.code & 0xff) == SQLITE_NOTADB) {
    // Damaged under our feet: set it aside and rebuild a fresh file from the cache, which holds every value.
    backend_.reset();
    std::error_code ec;
    std::string aside = SetAside(path_, ec);
    if (!ec) {
      Log::Warning("prefs: " + path_ + " is damaged (" + f.message + "); set aside as " + aside +
                   ", rewriting the current values");
      auto fresh = std::make_unique<Backend>();
      std::map<std::string, Value, std::less<>> ignored;
      if (fresh->Open(path_, ignored, [](const std::string&) {}).code == SQLITE_OK) {
        for (auto& [k, val] : values_) fresh->Write(k, val);
        backend_ = std::move(fresh);
        return;
      }
    }
    Log::Warning("prefs: cannot recreate " + path_ + "; preferences are kept in memory only");
    return;
  }
  // A full disk or a lock held elsewhere: say so once per run of failures, keep the value in memory.
  if (!writeFailing_)
    Log::Warning("prefs: cannot write '" + std::string(key) + "' to " + path_ + " (" + f.message + ")");
  writeFailing_ = true;
}

int PlayerPrefs::GetInt(std::string_view k, int d) { return World::Current().Get<PrefsStore>().GetInt(k, d); }
float PlayerPrefs::GetFloat(std::string_view k, float d) {
  return World::Current().Get<PrefsStore>().GetFloat(k, d);
}
void PlayerPrefs::SetInt(std::string_view k, int v) { World::Current().Get<PrefsStore>().SetInt(k, v); }
void PlayerPrefs::SetFloat(std::string_view k, float v) { World::Current().Get<PrefsStore>().SetFloat(k, v); }
bool PlayerPrefs::HasKey(std::string_view k) { return World::Current().Get<PrefsStore>().HasKey(k); }

}  // namespace platform

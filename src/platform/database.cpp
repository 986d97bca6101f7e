/*
 * Keeps preferences, save documents and import records in one SQLite file, prefs.db, and falls
 * back to memory alone when that file cannot be used. The constructor repairs or sets aside a bad
 * file, opens the connection and prepares the statements. Stores attach as journals, and at the
 * world's Commit stage those with changes write their rows through the Write methods inside one
 * transaction. lastCode_ and lastMessage_ carry a failure from the low-level calls up to the code
 * that chooses between moving the file aside, retrying later and giving up. A null db_ means
 * memory only. Writes to the file pass through a process-wide hook first.
 */
#include "platform/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/log.h"
#include "platform/scene.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Stored in the type column of prefs, so the numbers are part of the file format: swapping them
// would make ReadPrefs reject or reinterpret rows already on disk.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr char kHeader[] = "SQLite format 3";  // the first 16 bytes of every database file, NUL included
constexpr size_t kHeaderBytes = 100;

// Failures of the machine rather than of the file: the database is left where it is.
bool IsEnvironmentFailure(int code) {
  // Extended result codes keep the primary code in their low byte, so the mask sorts both kinds.
  // SQLITE_IOERR_READ is 266, and 266 & 0xff is 10, SQLITE_IOERR.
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

// A file that SQLite would take for an empty database and overwrite: anything that is not empty yet does
// not begin with a database header. (An empty file is a database not yet written, its data in the WAL.)
std::string NotADatabase(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};
  const auto size = fs::file_size(path, ec);
  // A size that cannot be read is not called damage here; opening the file will then report the
  // real error.
  if (ec || size == 0) return {};
  std::ifstream in(path, std::ios::binary);
  char head[kHeaderBytes] = {};
  in.read(head, sizeof head);
  if (static_cast<size_t>(in.gcount()) < kHeaderBytes)
    return "a file of " + std::to_string(size) + " bytes is too short to be a database";
  // sizeof counts the closing NUL, so all 16 bytes are compared.
  if (std::memcmp(head, kHeader, sizeof kHeader) != 0) return "not a database (no SQLite header)";
  return {};
}

// Bytes 18 and 19 of the header are the file format's write and read versions: 1 (rollback journal) or 2
// (WAL). SQLite opens a file with a higher write version read-only and refuses a higher read version, though
// every page is intact. Such a file is repaired in place (two bytes of one sector: a kill cannot tear them) to the
// other byte's version or to WAL. Returns what was repaired, or "" when the versions were already sound.
std::string RepairVersions(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec) || fs::file_size(path, ec) < kHeaderBytes || ec) return {};
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  char head[kHeaderBytes] = {};
  if (!file.read(head, sizeof head) || std::memcmp(head, kHeader, sizeof kHeader) != 0) return {};
  auto sound = [](char v) { return v == 1 || v == 2; };
  const char write = head[18], read = head[19];
  if (sound(write) && sound(read)) return {};
  // A sound byte wins over the other one, the write version first: 1/7 becomes 1/1, 9/2 becomes
  // 2/2, and 0/0 falls through to 2/2.
  const char fixed = sound(write) ? write : sound(read) ? read : 2;
  // This write goes through a stream and not through SQLite's VFS, so the hook has to be called by
  // hand.
  Database::BeforeWrite();
  // The read left the position at byte 100, and a file stream needs a seek between reading and
  // writing anyway.
  file.seekp(18);
  file.put(fixed).put(fixed).flush();
  if (!file) return {};
  // Through unsigned char a byte such as 200 is reported as 200, not as a negative number.
  return std::to_string(static_cast<unsigned char>(write)) + "/" +
         std::to_string(static_cast<unsigned char>(read)) + ", set to " + std::to_string(fixed) + "/" +
         std::to_string(fixed);
}

// ----- the write hook: a VFS that reports every write before it happens --------------------------------

void (*gWriteHook)() = nullptr;
// Null until VfsName first registers the wrapper, which makes it the "already registered" flag as
// well as the target of the forwarding calls.
sqlite3_vfs* gRealVfs = nullptr;
// SQLite keeps a pointer to a registered VFS, so this object needs static lifetime.
sqlite3_vfs gHookedVfs;
constexpr const char* kHookedVfsName = "parkline-hooked";

// One block of memory holds both files: this wrapper first, the real VFS's file right behind it.
// base must stay the first member because SQLite handles the block as a plain sqlite3_file, and
// real() steps over exactly one HookedFile. The block is large enough because VfsName adds both
// sizes into szOsFile.
struct HookedFile {
  sqlite3_file base;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

HookedFile* Hooked(sqlite3_file* f) { return reinterpret_cast<HookedFile*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Hooked(f)->real(); }

int HClose(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int HRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
  return Real(f)->pMethods->xRead(Real(f), buf, n, at);
}
// The hook runs before the real call here and in the truncate, sync and delete wrappers, so at
// that moment the disk still holds the state from before the operation. The remaining wrappers
// forward without it.
int HWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  Database::BeforeWrite();
  return Real(f)->pMethods->xWrite(Real(f), buf, n, at);
}
int HTruncate(sqlite3_file* f, sqlite3_int64 size) {
  Database::BeforeWrite();
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int HSync(sqlite3_file* f, int flags) {
  Database::BeforeWrite();
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int HFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int HLock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int HUnlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int HCheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int HFileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int HSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int HDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int HShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int HShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void HShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int HShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int HFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), at, n, out);
}
int HUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
  return Real(f)->pMethods->xUnfetch(Real(f), at, p);
}

// The entries are positional and must follow the order of sqlite3_io_methods. Version 3 announces
// everything up to xFetch and xUnfetch, and since the wrappers forward without checking, the real
// file's methods must reach version 3 too.
const sqlite3_io_methods kHookedMethods = {3,
                                           HClose,
                                           HRead,
                                           HWrite,
                                           HTruncate,
                                           HSync,
                                           HFileSize,
                                           HLock,
                                           HUnlock,
                                           HCheckReservedLock,
                                           HFileControl,
                                           HSectorSize,
                                           HDeviceCharacteristics,
                                           HShmMap,
                                           HShmLock,
                                           HShmBarrier,
                                           HShmUnmap,
                                           HFetch,
                                           HUnfetch};

int HOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  // SQLite calls xClose on a file whose pMethods is set, even after a failed open. Clearing it
  // first means a file the real VFS did not set up is not closed through our table.
  f->pMethods = nullptr;
  int rc = gRealVfs->xOpen(gRealVfs, name, Real(f), flags, outFlags);
  // The real file's methods must be closed even when the open failed, so ours go in whenever it has some.
  if (Real(f)->pMethods) f->pMethods = &kHookedMethods;
  return rc;
}
int HDelete(sqlite3_vfs*, const char* name, int syncDir) {
  Database::BeforeWrite();
  return gRealVfs->xDelete(gRealVfs, name, syncDir);
}
int HAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return gRealVfs->xAccess(gRealVfs, name, flags, out);
}
int HFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return gRealVfs->xFullPathname(gRealVfs, name, n, out);
}
int HRandomness(sqlite3_vfs*, int n, char* out) { return gRealVfs->xRandomness(gRealVfs, n, out); }
int HSleep(sqlite3_vfs*, int us) { return gRealVfs->xSleep(gRealVfs, us); }
int HCurrentTime(sqlite3_vfs*, double* out) { return gRealVfs->xCurrentTime(gRealVfs, out); }
int HGetLastError(sqlite3_vfs*, int n, char* out) { return gRealVfs->xGetLastError(gRealVfs, n, out); }
int HCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gRealVfs->xCurrentTimeInt64(gRealVfs, out); }

// The VFS to open with: the default one, or the hooked wrapper once a hook is installed.
const char* VfsName() {
  // A null name makes sqlite3_open_v2 take the default VFS. The choice is made at open time, so a
  // hook installed later does not see the writes of a connection that is already open.
  if (!gWriteHook) return nullptr;
  if (!gRealVfs) {
    gRealVfs = sqlite3_vfs_find(nullptr);
    gHookedVfs = sqlite3_vfs{};
    gHookedVfs.iVersion = 2;
    // SQLite allocates this many bytes for each file it opens. With a real size of 120 and an
    // 8-byte wrapper it would be 128; anything less would let the real VFS write past the block.
    gHookedVfs.szOsFile = static_cast<int>(sizeof(HookedFile)) + gRealVfs->szOsFile;
    gHookedVfs.mxPathname = gRealVfs->mxPathname;
    gHookedVfs.zName = kHookedVfsName;
    gHookedVfs.xOpen = HOpen;
    gHookedVfs.xDelete = HDelete;
    gHookedVfs.xAccess = HAccess;
    gHookedVfs.xFullPathname = HFullPathname;
    gHookedVfs.xRandomness = HRandomness;
    gHookedVfs.xSleep = HSleep;
    gHookedVfs.xCurrentTime = HCurrentTime;
    gHookedVfs.xGetLastError = HGetLastError;
    gHookedVfs.xCurrentTimeInt64 = HCurrentTimeInt64;
    // The 0 registers it without making it the default, so connections that do not ask for it by
    // name are unaffected.
    sqlite3_vfs_register(&gHookedVfs, 0);
  }
  return kHookedVfsName;
}

// Renames the database and its WAL/shared-memory files to the first free "<path>.damaged-<n>". The WAL goes
// too: left behind, it could be replayed into the fresh database.
std::string MoveAside(const std::string& path, std::error_code& ec) {
  // The -wal name is tested as well, so that a WAL left from an earlier move is not paired with
  // this database. If .damaged-1 is taken in either form, the next try is .damaged-2.
  std::string aside;
  for (int n = 1;; ++n) {
    aside = path + ".damaged-" + std::to_string(n);
    if (!fs::exists(aside) && !fs::exists(aside + "-wal")) break;
  }
  Database::BeforeWrite();
  // The database goes first: if this rename fails, nothing has moved and the WAL still lies beside
  // its file.
  fs::rename(path, aside, ec);
  if (ec) return aside;
  // The suffix goes after the new name because SQLite looks for a WAL at "<database>-wal"; the
  // copy set aside can thus still be opened together with its last commits. Failures here are
  // ignored.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) {
      Database::BeforeWrite();
      fs::rename(path + suffix, aside + suffix, ignored);
    }
  }
  return aside;
}

}  // namespace

// The hook is shared by the whole process, not held per Database. Null turns the reports off
// again.
void Database::SetWriteHook(void (*hook)()) { gWriteHook = hook; }

void Database::BeforeWrite() {
  if (gWriteHook) gWriteHook();
}

// ---------------------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------------------

Database::Database(World& w) : dataDir_(w.config().dataDir) {
  // Registered before the early returns below, so that Commit also runs in memory-only mode and
  // tells the journals their changes are dealt with. The lambda holds this, so the object must
  // stay alive and in place for as long as the world can run the stage.
  w.AddStageHook(Stage::Commit, [this] { Commit(); });
  if (dataDir_.empty()) return;
  World::Scope scope(w);  // warnings land in this world's log capture
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  path_ = (fs::path(dataDir_) / "prefs.db").string();
  if (ec) {
    Log::Warning("data: cannot create the data dir " + dataDir_ + " (" + ec.message() +
                 "); progress is kept in memory only");
    return;
  }
  // This has to come before Open: SQLite would otherwise refuse the file or open it read-only,
  // although its pages are intact.
  if (std::string repaired = RepairVersions(path_); !repaired.empty())
    Log::Warning("data: " + path_ + " had file format versions that SQLite opens read-only or not at all (" +
                 repaired + "); repaired, every value kept");
  // Two rounds are enough: the first may find damage and move the file away, the second then
  // creates a fresh one. If the second open fails as well, the path is given up whatever the
  // cause.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string damage = NotADatabase(path_);
    if (damage.empty()) {
      if (Open()) return;
      damage = lastMessage_;
      // The connection must be closed before the file is renamed. Close leaves lastCode_ and
      // lastMessage_ alone, so Damaged and the warning still see why Open failed.
      Close();
      if (!Damaged() || attempt == 1) {
        Log::Warning("data: cannot open " + path_ + " (" + lastMessage_ +
                     "); progress is kept in memory only");
        return;
      }
    }
    if (!SetAsideDamaged(damage)) return;
  }
}

// Closes without committing: changes a journal still holds at this point are not written.
Database::~Database() { Close(); }

// Whatever is not on the environment list counts as damage, so a failing schema statement leads to
// a move aside just as SQLITE_CORRUPT does, while SQLITE_FULL or SQLITE_BUSY leaves the file in
// place.
bool Database::Damaged() const { return lastCode_ != SQLITE_OK && !IsEnvironmentFailure(lastCode_); }

// Expects the connection to be closed already. True means the path is free for a fresh database;
// false means the old file is still there and must not be opened for writing.
bool Database::SetAsideDamaged(const std::string& why) {
  std::error_code ec;
  std::string aside = MoveAside(path_, ec);
  if (ec) {
    Log::Warning("data: " + path_ + " is damaged (" + why + ") and cannot be set aside (" + ec.message() +
                 "); progress is kept in memory only");
    return false;
  }
  Log::Warning("data: " + path_ + " is damaged (" + why + "); set aside as " + aside +
               ", starting with defaults");
  return true;
}

// Expects db_ and the statements to be null. On failure it returns with whatever was opened so
// far, and the caller has to call Close. The order matters: page size before WAL mode, which fixes
// it, and tables before the statements that are compiled against them. SQLITE_OPEN_NOMUTEX means
// that two threads must not use the connection at once.
bool Database::Open() {
  lastCode_ = SQLITE_OK;
  int rc = sqlite3_open_v2(path_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, VfsName());
  if (rc != SQLITE_OK) {
    lastCode_ = rc;
    // SQLite usually hands back a handle even when opening fails, and the message is read from it;
    // without memory for one, db_ is null.
    lastMessage_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return false;
  }
  // A lock held by another connection is waited for up to two seconds, so a Commit can block that
  // long before it reports SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 2000);
  sqlite3_extended_result_codes(db_, 1);
  // Small pages for small tables: every commit appends (and checksums) each page it changed to the WAL, so
  // a 1 KiB page costs a quarter of the 4 KiB default. Takes effect only on a new file.
  if (!Exec("PRAGMA page_size=1024")) return false;
  sqlite3_stmt* mode = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) != SQLITE_OK) {
    lastCode_ = sqlite3_errcode(db_);
    lastMessage_ = sqlite3_errmsg(db_);
    return false;
  }
  rc = sqlite3_step(mode);
  std::string got = rc == SQLITE_ROW && sqlite3_column_text(mode, 0)
                        ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))
                        : "";
  sqlite3_finalize(mode);
  if (got != "wal") {
    // A refused WAL is reported as SQLITE_CANTOPEN, an environment failure, so an otherwise good
    // database is not moved aside for it.
    lastCode_ = rc == SQLITE_ROW ? SQLITE_CANTOPEN : sqlite3_errcode(db_);
    lastMessage_ = rc == SQLITE_ROW ? "journal_mode=WAL refused (got '" + got + "')" : sqlite3_errmsg(db_);
    return false;
  }
  // In WAL mode NORMAL does not sync at each commit: a power cut may lose the latest commits but
  // does not corrupt the file. Transaction raises the level when syncNext_ is set.
  if (!Exec("PRAGMA synchronous=NORMAL")) return false;
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
    lastCode_ = sqlite3_errcode(db_);
    lastMessage_ = sqlite3_errmsg(db_);
    return false;
  }
  // One row is enough: a sound file gives the single row "ok", and otherwise the first row already
  // describes a problem.
  rc = sqlite3_step(check);
  std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(check, 0)
                            ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                            : "";
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) {
    lastCode_ = sqlite3_errcode(db_);
    lastMessage_ = sqlite3_errmsg(db_);
    return false;
  }
  if (verdict != "ok") {
    // The check itself ran without an error code, so one is set here to make Damaged return true.
    lastCode_ = SQLITE_CORRUPT;
    lastMessage_ = "integrity check: " + verdict;
    return false;
  }
  // The value column has no declared type, so SQLite stores integers and floats as they were
  // bound, which ReadPrefs relies on when it compares the storage class with type.
  if (!Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
            "value NOT NULL) WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS saves(file TEXT PRIMARY KEY NOT NULL, doc TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS imports(file TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID;"))
    return false;
  // Prepared once and reused for every commit. BEGIN IMMEDIATE takes the write lock at the start,
  // so a conflict with another writer shows up before any row is written.
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsertPref_,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&upsertDoc_,
       "INSERT INTO saves(file, doc) VALUES(?1, ?2) ON CONFLICT(file) DO UPDATE SET doc = excluded.doc"},
      {&insertImport_, "INSERT OR IGNORE INTO imports(file) VALUES(?1)"},
  };
  for (auto& s : statements) {
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK) {
      lastCode_ = sqlite3_errcode(db_);
      lastMessage_ = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

// Works on a half-opened connection and may be called repeatedly, since null handles are skipped
// and used ones cleared. The statements go first: sqlite3_close_v2 would otherwise keep the
// connection, and with it the file, open until the last one is finalized.
void Database::Close() {
  for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsertPref_, &upsertDoc_, &insertImport_}) {
    if (*s) sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool Database::Exec(const char* sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (rc == SQLITE_OK) return true;
  lastCode_ = sqlite3_extended_errcode(db_);
  lastMessage_ = error ? error : sqlite3_errstr(rc);
  sqlite3_free(error);
  return false;
}

// For statements whose rows do not matter. The reset comes at once so the statement can be bound
// and run again; it keeps the error of the failed step, which is read afterwards.
bool Database::Step(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  lastCode_ = sqlite3_extended_errcode(db_);
  lastMessage_ = sqlite3_errmsg(db_);
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------------------

void Database::ReadPrefs(const std::function<void(std::string, PrefValue)>& row,
                         const std::function<void(const std::string&)>& bad) {
  if (!db_) return;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr) != SQLITE_OK)
    return;
  while (sqlite3_step(select) == SQLITE_ROW) {
    const unsigned char* keyText = sqlite3_column_text(select, 0);
    // Asked for after the text, because the length belongs to the form the text call produced.
    // Building the key from it keeps embedded NULs.
    int keyBytes = sqlite3_column_bytes(select, 0);
    std::string key = keyText ? std::string(reinterpret_cast<const char*>(keyText), keyBytes) : std::string();
    const int type = sqlite3_column_int(select, 1);
    const int valueType = sqlite3_column_type(select, 2);
    if (sqlite3_column_type(select, 0) != SQLITE_TEXT || sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
      bad(key);
    } else if (type == kTypeInt && valueType == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(select, 2);
      // SQLite integers have 64 bits: 3000000000 is above INT_MAX (2147483647) and goes to bad
      // instead of being cut down to another number.
      if (v < INT_MIN || v > INT_MAX)
        bad(key);
      else
        row(std::move(key), PrefValue(static_cast<int>(v)));
    } else if (type == kTypeFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
      // An integer in a float row is accepted too: a stored 3 is read as 3.0f.
      row(std::move(key), PrefValue(static_cast<float>(sqlite3_column_double(select, 2))));
    } else {
      bad(key);
    }
  }
  sqlite3_finalize(select);
}

void Database::ReadDocuments(const std::function<void(std::string, std::string)>& row) {
  if (!db_) return;
  sqlite3_stmt* select = nullptr;
  // The cast yields the stored bytes with their exact length, embedded NULs included.
  if (sqlite3_prepare_v2(db_, "SELECT file, CAST(doc AS BLOB) FROM saves", -1, &select, nullptr) != SQLITE_OK)
    return;
  while (sqlite3_step(select) == SQLITE_ROW) {
    if (sqlite3_column_type(select, 0) != SQLITE_TEXT) continue;  // no file could ever ask for it
    std::string file(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                     sqlite3_column_bytes(select, 0));
    const void* blob = sqlite3_column_blob(select, 1);
    // SQLite returns a null pointer for a zero-length blob, so an empty document takes the ""
    // branch.
    std::string text =
        blob ? std::string(static_cast<const char*>(blob), sqlite3_column_bytes(select, 1)) : "";
    row(std::move(file), std::move(text));
  }
  sqlite3_finalize(select);
}

std::set<std::string> Database::ReadImports() {
  std::set<std::string> out;
  if (!db_) return out;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT file FROM imports", -1, &select, nullptr) != SQLITE_OK) return out;
  while (sqlite3_step(select) == SQLITE_ROW)
    if (const unsigned char* t = sqlite3_column_text(select, 0))
      out.emplace(reinterpret_cast<const char*>(t));
  sqlite3_finalize(select);
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------------------

bool Database::WritePref(std::string_view key, const PrefValue& v) {
  // SQLITE_STATIC makes no copy: the key's memory has to stay valid until Step returns. The
  // binding survives the reset, but each call binds all parameters again before stepping.
  sqlite3_bind_text(upsertPref_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const int* i = std::get_if<int>(&v)) {
    sqlite3_bind_int(upsertPref_, 2, kTypeInt);
    sqlite3_bind_int(upsertPref_, 3, *i);
  } else {
    sqlite3_bind_int(upsertPref_, 2, kTypeFloat);
    // Each finite float fits a double exactly, so narrowing it again in ReadPrefs gives back the
    // same value.
    sqlite3_bind_double(upsertPref_, 3, static_cast<double>(std::get<float>(v)));
  }
  return Step(upsertPref_);
}

bool Database::WriteDocument(std::string_view file, std::string_view text) {
  sqlite3_bind_text(upsertDoc_, 1, file.data(), static_cast<int>(file.size()), SQLITE_STATIC);
  sqlite3_bind_text(upsertDoc_, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  return Step(upsertDoc_);
}

// Recording the same file twice succeeds and changes nothing, because the insert ignores an
// existing key.
bool Database::WriteImport(std::string_view file) {
  sqlite3_bind_text(insertImport_, 1, file.data(), static_cast<int>(file.size()), SQLITE_STATIC);
  return Step(insertImport_);
}

// ---------------------------------------------------------------------------------------------------------
// Committing
// ---------------------------------------------------------------------------------------------------------

void Database::Attach(Journal& journal) { journals_.push_back(&journal); }

// The list holds plain pointers and does not own them, so a journal must be detached before it is
// destroyed, or the next Commit would call into freed memory.
void Database::Detach(Journal& journal) {
  journals_.erase(std::remove(journals_.begin(), journals_.end(), &journal), journals_.end());
}

// Writes the changed journals, or all of them when everything is set, as one unit: the first
// failure stops the loop and nothing is kept. On failure the journals are not told Committed, and
// lastCode_ and lastMessage_ describe the original error.
bool Database::Transaction(bool everything) {
  const bool sync = syncNext_;
  // Has to come before BEGIN, as SQLite does not change the synchronous level inside a
  // transaction.
  if (sync && !Exec("PRAGMA synchronous=FULL")) return false;
  bool ok = Step(begin_);
  for (size_t i = 0; ok && i < journals_.size(); ++i)
    if (everything || journals_[i]->HasChanges()) ok = journals_[i]->WriteChanges(*this, everything);
  if (ok) ok = Step(commit_);
  // Some errors make SQLite roll back by itself, and a second ROLLBACK would then fail; autocommit
  // being off shows that the transaction is still open. The error is saved around the call because
  // Step overwrites it if the rollback fails.
  if (!ok && !sqlite3_get_autocommit(db_)) {
    const int code = lastCode_;
    const std::string message = lastMessage_;
    Step(rollback_);
    lastCode_ = code;
    lastMessage_ = message;
  }
  // Restored after failure as well as success, or later commits would go on paying for a full
  // sync.
  if (sync) {
    const int code = lastCode_;
    const std::string message = lastMessage_;
    Exec("PRAGMA synchronous=NORMAL");
    lastCode_ = code;
    lastMessage_ = message;
  }
  if (!ok) return false;
  // Cleared after success alone, so a retry of a failed commit still syncs.
  syncNext_ = false;
  for (Journal* j : journals_) j->Committed();
  return true;
}

void Database::Commit() {
  bool any = false;
  for (Journal* j : journals_) any = any || j->HasChanges();
  if (!any) return;
  // Nothing can be written, so the journals are told their changes are done; otherwise they would
  // report them again at every Commit.
  if (!db_) {
    syncNext_ = false;
    for (Journal* j : journals_) j->Committed();
    return;
  }
  // The code tested below must come from this attempt and not from an earlier failure.
  lastCode_ = SQLITE_OK;
  if (Transaction(false)) {
    failing_ = false;
    return;
  }
  if ((lastCode_ & 0xff) == SQLITE_CORRUPT || (lastCode_ & 0xff) == SQLITE_NOTADB) {
    // Damaged under our feet: set it aside and write everything the stores hold into a fresh file.
    const std::string why = lastMessage_;
    // Closed before the move, so that no open handle still refers to the file being renamed.
    Close();
    if (SetAsideDamaged(why)) {
      // The fresh file has no rows, so writing just the pending changes would lose every unchanged
      // value; true makes each journal write all it holds.
      if (Open() && Transaction(true)) return;
      Log::Warning("data: cannot recreate " + path_ + " (" + lastMessage_ +
                   "); progress is kept in memory only");
    }
    // With db_ null from here on, later commits take the memory-only branch above.
    Close();
    syncNext_ = false;
    for (Journal* j : journals_) j->Committed();
    return;
  }
  // A full disk or a lock held elsewhere: said once per run of failures; the changes stay pending.
  if (!failing_)
    Log::Warning("data: cannot commit to " + path_ + " (" + lastMessage_ +
                 "); the changes are kept in memory and written at the next frame");
  // Holds back the warning until a commit succeeds: failures in three frames running log one line,
  // and a failure after a success logs again.
  failing_ = true;
}

}  // namespace platform

// database.h — the player's data on disk: one SQLite database in the data dir, committed once per frame.
//
// Who calls it: the preference store and the save-file store, each a Journal of its own changes; the world,
// through its Commit stage (the end of every frame, and an orderly teardown); the simulator, after a
// command run between frames; the kill tests, through SetWriteHook.
//
// The frame is the unit of durability. Everything the game writes during a frame, preferences and saved
// objects alike, is kept by its store in memory (a read after a write sees it at once) and becomes durable
// together at the frame's end, in one transaction, or not at all. Values that must agree (the wallet, the
// piles, the spots, the carried notes) are therefore never torn apart by a kill, however many writes the
// frame made. A frame that wrote nothing costs one flag test per store.
//
// How durable a commit is:
//   - Normal (the default): WAL with synchronous=NORMAL. The commit is in the WAL file, written to the
//     kernel, when Commit returns, so it survives a kill of the process. A power cut or an OS crash can
//     drop the last commits, whole (every WAL frame is checksummed): the data is that of an earlier frame.
//   - Synced: a store that asks for it (RequestSync: an unlock, a hired helper) makes the commit of that
//     frame synchronous=FULL, fsynced before Commit returns, so it survives a power cut as well.
//
// Details:
//   - The file is <data dir>/prefs.db (the name is older than the saved objects in it). Tables:
//     prefs(key, type, value); saves(file, doc): each save file's JSON object under its file name;
//     imports(file): the save files brought in from GameData/*.json.
//   - A damaged database (not SQLite, too short, failing its integrity check) is renamed aside with its
//     -wal and -shm files as prefs.db.damaged-<n>, one warning is logged, and a fresh one starts. Found
//     damaged while committing, it is set aside the same way and rebuilt from the stores' memory.
//   - A header whose file format versions (bytes 18, 19) would make SQLite open the file read-only, or not
//     at all, is repaired in place before opening, with one warning: the pages are intact, nothing is lost.
//   - A commit that fails for another reason (disk full, a lock held elsewhere) is rolled back and tried
//     again at the next frame, with one warning per run of failures; nothing is lost from memory.
//   - Without a data dir, or when the file cannot be opened at all, nothing is written: memory only.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class World;

class Database {
 public:
  // A store that keeps its changes in memory until the frame's commit.
  class Journal {
   public:
    virtual ~Journal() = default;
    virtual bool HasChanges() const = 0;
    // Inside the transaction: write what changed since the last commit, or everything (into a database
    // rebuilt after damage). False when a write failed; the transaction is then rolled back.
    virtual bool WriteChanges(Database& db, bool everything) = 0;
    // The transaction is durable: what was pending is written.
    virtual void Committed() = 0;
  };

  using PrefValue = std::variant<int, float>;

  explicit Database(World& w);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Attach(Journal& journal);
  void Detach(Journal& journal);

  // Commits every journal's changes in one transaction; nothing happens when none has any.
  void Commit();
  // The next commit is synced to the disk, not only handed to the kernel.
  void RequestSync() { syncNext_ = true; }

  bool onDisk() const { return db_ != nullptr; }
  const std::string& dataDir() const { return dataDir_; }
  const std::string& path() const { return path_; }  // empty without a data dir

  // Reading, once, when a store opens. An unreadable preference row goes to `bad` with its key.
  void ReadPrefs(const std::function<void(std::string key, PrefValue value)>& row,
                 const std::function<void(const std::string& key)>& bad);
  void ReadDocuments(const std::function<void(std::string file, std::string text)>& row);
  std::set<std::string> ReadImports();

  // Writing, inside WriteChanges.
  bool WritePref(std::string_view key, const PrefValue& value);
  bool WriteDocument(std::string_view file, std::string_view text);
  bool WriteImport(std::string_view file);

  // Test support for the kill tests: `hook` runs before every write that reaches the data dir's files (a
  // database or WAL page, a sync, a truncate, a delete, a file renamed or set aside). Install it once,
  // before any world opens its data; the game never does.
  static void SetWriteHook(void (*hook)());
  // Called by the stores before their own file operations in the data dir.
  static void BeforeWrite();

 private:
  bool Open();
  void Close();
  bool SetAsideDamaged(const std::string& why);
  bool Transaction(bool everything);
  bool Step(sqlite3_stmt* stmt);
  bool Exec(const char* sql);
  bool Damaged() const;

  std::string dataDir_;
  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsertPref_ = nullptr;
  sqlite3_stmt* upsertDoc_ = nullptr;
  sqlite3_stmt* insertImport_ = nullptr;
  std::vector<Journal*> journals_;
  bool syncNext_ = false;
  bool failing_ = false;  // a failed commit has been logged and none has succeeded since
  int lastCode_ = 0;
  std::string lastMessage_;
};

}  // namespace platform

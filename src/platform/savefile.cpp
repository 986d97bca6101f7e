/*
 * Keeps each save file as a JSON object in memory and writes changed ones to the database. Opening
 * loads the database's objects first, then imports loose files the database does not hold yet.
 * Changes mark an object pending; WriteChanges serialises the pending objects and Committed clears
 * the marks and renames the imported files. A separate cache holds edits that reach the stored
 * objects only through StoreCachedFile. Text that cannot be used is copied or renamed aside where
 * possible before defaults take its place.
 */
#include "platform/savefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace platform {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// WriteFileAtomic puts this in its temp names and ImportOldFiles looks for it to remove leftovers,
// so both must use the same marker.
constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::string_view kImportedSuffix = ".imported";
// A 200-byte name set aside as ".damaged-1" has 210 bytes, and its temp name adds a dot, the
// marker and six random characters: 222.
constexpr size_t kMaxNameBytes = 200;  // leaves room below NAME_MAX for the temp and damaged suffixes
const JsonLimits kLimits{};

// Quoted, with control characters escaped so that a hostile name cannot cut or forge a log line.
std::string Quoted(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters;
    // the cast lets UTF-8 names through unchanged.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      // A newline, 0x0a, becomes \x0a: the high four bits give 0 and the low four give a.
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    } else {
      out += c;
    }
  }
  return out + "'";
}

// The object of a stored text, or nullopt with `why` (not JSON, too deep, too large, not an object).
std::optional<json> ParseObject(std::string_view text, std::string& why) {
  std::optional<json> v = ParseJsonWithin(text, kLimits, why);
  // Valid JSON such as an array is refused too, because every later access looks values up by key.
  if (v && !v->is_object()) {
    why = "not a JSON object";
    return std::nullopt;
  }
  return v;
}

// The importer treats these differently: a file that is too large is renamed aside as damaged, one
// that failed to read stays where it is.
enum class ReadResult { Ok, TooLarge, Failed };

ReadResult ReadWholeFile(const fs::path& path, std::string& out, std::string& error) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // Checked before opening so that an oversized file is never pulled into memory. If the size
  // cannot be had, the open below reports the problem.
  if (!ec && size > kLimits.maxBytes) {
    error = std::to_string(size) + " bytes, more than the " + std::to_string(kLimits.maxBytes) + " allowed";
    return ReadResult::TooLarge;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return ReadResult::Failed;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  // Tests the input stream, not ss: copying an empty file sets the fail bit on ss, yet it is a
  // successful read of no bytes.
  if (in.bad()) {
    error = "read error";
    return ReadResult::Failed;
  }
  out = std::move(ss).str();
  return ReadResult::Ok;
}

// Temp file in the target's folder, fsync, rename over the target, fsync the folder: the rename is the one
// step a reader can observe, so a kill leaves no half-written file.
bool WriteFileAtomic(const fs::path& target, const std::string& data, std::string& error) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // mkstemp replaces the six X in place, so tmp holds the real name afterwards. The leading dot
  // keeps the file out of the import, which never reads dot names.
  std::string tmp =
      (target.parent_path() / ("." + target.filename().string() + std::string(kTempMarker) + "XXXXXX"))
          .string();
  Database::BeforeWrite();
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  auto fail = [&](const char* what) {
    // The message is built first because close and unlink may overwrite errno.
    error = std::string(what) + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    unlink(tmp.c_str());
    return false;
  };
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    // write may take fewer bytes than asked: of 10000, a return of 4096 leaves 5904 for the next
    // round. An interrupted call is simply repeated.
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  Database::BeforeWrite();
  // The data must reach the disk before the rename, or a power loss could leave the target's name
  // on incomplete contents.
  if (fsync(fd) != 0) return fail("fsync");
  if (close(fd) != 0) {
    // The descriptor counts as gone even when close fails; closing it again could hit one that
    // another thread has just opened.
    fd = -1;
    return fail("close");
  }
  fd = -1;
  Database::BeforeWrite();
  if (rename(tmp.c_str(), target.c_str()) != 0) return fail("rename");
  // Makes the rename itself durable. Failures are ignored here, since the new file is already in
  // place under its name.
  int dir = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------------------------------------

void SaveFileStore::CheckFile(std::string_view file) {
  // Always throws, so each check below can rely on the ones before it; name.front() needs the
  // empty check.
  auto refuse = [&](const char* why) {
    throw std::invalid_argument("save file " + Quoted(file) + " refused: " + why);
  };
  if (file.substr(0, kFolder.size()) != kFolder) refuse("it must be \"GameData/\" followed by a file name");
  std::string_view name = file.substr(kFolder.size());
  if (name.empty()) refuse("the file name is empty");
  if (name.size() > kMaxNameBytes) refuse("the file name is too long");
  if (name == "." || name == "..") refuse("the file name would leave GameData/");
  // Dot names are kept for temp files, which the import deletes once stale and never reads.
  if (name.front() == '.') refuse("the file name starts with a dot");
  for (char c : name) {
    if (c == '/' || c == '\\') refuse("the file name contains a path separator");
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      refuse("the file name contains a control character");
  }
}

// Builds the full name and checks it, so a name holding a separator or a control character throws
// here and not at its first use.
std::string SaveFileStore::PathFor(std::string_view name) {
  std::string file = std::string(kFolder) + std::string(name) + std::string(kExtension);
  CheckFile(file);
  return file;
}

// ---------------------------------------------------------------------------------------------------------
// Opening: the stored objects, then the save files of older builds
// ---------------------------------------------------------------------------------------------------------

SaveFileStore::SaveFileStore(World& w) : db_(w.Get<Database>()), root_(w.config().dataDir) {
  World::Scope scope(w);  // warnings land in this world's log capture
  if (!root_.empty()) {
    // The database goes first: ImportOldFiles decides by what is in docs_ whether a loose file is
    // superseded.
    ReadStoredObjects();
    ImportOldFiles();
  }
  // Attached last, when the objects and their pending marks are complete.
  db_.Attach(*this);
}

SaveFileStore::~SaveFileStore() { db_.Detach(*this); }

void SaveFileStore::ReadStoredObjects() {
  db_.ReadDocuments([this](std::string file, std::string text) {
    try {
      CheckFile(file);
    } catch (const std::invalid_argument&) {
      return;  // no owner could ever name it
    }
    std::string why;
    std::optional<json> object = ParseObject(text, why);
    Doc& d = docs_[file];
    if (object) {
      d.object = std::move(*object);
      // The exact stored text is kept so that WrongShape can set it aside later.
      d.source = std::move(text);
      return;
    }
    // Kept aside first; the first commit then replaces the stored object with an empty one.
    std::string aside = KeepAside(file, text);
    Log::Warning("save file " + file + " in " + db_.path() + " is damaged (" + why + "); " +
                 (aside.empty() ? std::string("it cannot be set aside") : "set aside as " + aside) +
                 ", using defaults");
    // Set even when the copy failed, so WrongShape does not try again for this file.
    d.setAside = true;
    // Without a copy the object is not marked, so the damaged text stays in the database until
    // something else changes this file.
    if (!aside.empty()) MarkPending(d);
  });
}

void SaveFileStore::ImportOldFiles() {
  const std::set<std::string> imported = db_.ReadImports();
  std::error_code ec;
  const fs::path folder = fs::path(root_) / std::string(kFolder);
  // The paths are collected before any work because the loop below renames and removes entries of
  // the same folder. A missing folder sets ec and leaves the list empty.
  std::vector<fs::path> entries;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    entries.push_back(it->path());
  std::sort(entries.begin(), entries.end());  // a stable order of warnings and imports

  for (const fs::path& path : entries) {
    const std::string name = path.filename().string();
    std::error_code ignored;
    if (name.front() == '.') {
      // The temp file of a write that was killed before its rename: never a live file. Only stale ones:
      // another world on the same data dir may be writing one right now.
      auto written = fs::last_write_time(path, ignored);
      if (name.find(kTempMarker) != std::string::npos && !ignored &&
          fs::file_time_type::clock::now() - written > std::chrono::minutes(1))
        fs::remove(path, ignored);
      continue;
    }
    if (!name.ends_with(kExtension) || !fs::is_regular_file(path, ignored)) continue;
    const std::string file = std::string(kFolder) + name;
    try {
      CheckFile(file);
    } catch (const std::invalid_argument&) {
      continue;
    }
    const fs::path done = path.string() + std::string(kImportedSuffix);
    // Tested before docs_, which normally holds an imported file as well and would cause a
    // misleading warning about a newer copy.
    if (imported.contains(file)) {
      // Imported by a run that was killed before it could rename the file.
      Database::BeforeWrite();
      fs::rename(path, done, ignored);
      continue;
    }
    if (docs_.contains(file)) {
      Log::Warning("save file " + path.string() + " is left in place and not read: " + db_.path() +
                   " holds a newer copy of it");
      continue;
    }

    std::string text, error;
    ReadResult r = ReadWholeFile(path, text, error);
    // The cause may be temporary, such as permissions, so the file stays and the next opening
    // tries it again.
    if (r == ReadResult::Failed) {
      Log::Warning("save file " + path.string() + " cannot be read (" + error +
                   "); it is left in place, using defaults");
      continue;
    }
    std::optional<json> object = r == ReadResult::Ok ? ParseObject(text, error) : std::nullopt;
    if (!object) {
      // Renamed aside rather than lost.
      std::string aside;
      // Takes the first free number, because rename would silently replace an earlier damaged
      // copy.
      for (int n = 1;; ++n) {
        aside = path.string() + ".damaged-" + std::to_string(n);
        if (!fs::exists(aside, ignored)) break;
      }
      Database::BeforeWrite();
      fs::rename(path, aside, ec);
      Log::Warning("save file " + path.string() + " is damaged (" + error + "); " +
                   (ec ? "it cannot be set aside (" + ec.message() + ")" : "set aside as " + aside) +
                   ", using defaults");
      continue;
    }
    Doc& d = docs_[file];
    d.object = std::move(*object);
    d.source = std::move(text);
    MarkPending(d);
    // WriteChanges writes this import record along with the object, and only Committed renames the
    // file. A run killed in between finds the record at the next opening.
    pendingImports_.push_back(file);
  }
}

// Stores the bytes under the first free ".damaged-N" name and returns that name, or an empty
// string if the write failed. Without a data folder the copy goes into a map in memory.
std::string SaveFileStore::KeepAside(std::string_view file, const std::string& bytes) {
  if (root_.empty()) {
    std::string aside;
    for (int n = 1;; ++n) {
      aside = std::string(file) + ".damaged-" + std::to_string(n);
      if (!asideInMemory_.contains(aside)) break;
    }
    asideInMemory_.emplace(aside, bytes);
    return aside;
  }
  fs::path aside;
  std::error_code ec;
  for (int n = 1;; ++n) {
    aside = fs::path(root_) / (std::string(file) + ".damaged-" + std::to_string(n));
    if (!fs::exists(aside, ec)) break;
  }
  std::string error;
  if (!WriteFileAtomic(aside, bytes, error)) {
    Log::Warning("save file " + std::string(file) + " cannot be set aside as " + aside.string() + " (" +
                 error + ")");
    return {};
  }
  return aside.string();
}

// ---------------------------------------------------------------------------------------------------------
// The five operations
// ---------------------------------------------------------------------------------------------------------

SaveFileStore::Doc& SaveFileStore::Stored(std::string_view file) {
  // Creates an empty object for an unknown file, so only writers use it; Load searches docs_
  // itself and leaves no trace of a file that was merely asked for.
  auto it = docs_.find(file);
  if (it == docs_.end()) it = docs_.emplace(std::string(file), Doc{}).first;
  return it->second;
}

void SaveFileStore::MarkPending(Doc& d) {
  // The count is of files, not changes: three saves to one file raise it by one.
  if (d.pending) return;
  d.pending = true;
  ++pendingCount_;
}

std::optional<json> SaveFileStore::Load(std::string_view key, std::string_view file) {
  CheckFile(file);
  auto it = docs_.find(file);
  if (it == docs_.end()) return std::nullopt;
  auto v = it->second.object.find(key);
  if (v == it->second.object.end()) return std::nullopt;
  // A stored JSON null is returned as a value; nullopt means the file or the key is absent. The
  // overload with a default therefore yields it only for absent ones.
  return *v;
}

json SaveFileStore::Load(std::string_view key, std::string_view file, const json& defaultValue) {
  std::optional<json> v = Load(key, file);
  return v ? std::move(*v) : defaultValue;
}

void SaveFileStore::Save(std::string_view key, const json& value, std::string_view file) {
  CheckFile(file);
  // An existing cached copy gets the value too, because StoreCachedFile replaces the whole object.
  // With {a:1} cached, saving b=2 here and then storing the cache keeps both keys.
  if (auto it = cache_.find(file); it != cache_.end()) it->second[std::string(key)] = value;
  Doc& d = Stored(file);
  d.object[std::string(key)] = value;
  MarkPending(d);
  db_.RequestSync();
}

void SaveFileStore::CacheFile(std::string_view file) {
  CheckFile(file);
  auto it = docs_.find(file);
  // Caching a file again discards the SaveCached edits not yet stored. An unknown file is cached
  // as an empty object.
  cache_.insert_or_assign(std::string(file), it == docs_.end() ? json::object() : it->second.object);
}

bool SaveFileStore::IsCached(std::string_view file) const { return cache_.find(file) != cache_.end(); }

std::optional<json> SaveFileStore::LoadCached(std::string_view key, std::string_view file) {
  // Loads the cache on first use, which also checks the name; a file already cached has passed
  // that check.
  if (!IsCached(file)) CacheFile(file);
  const json& object = cache_.find(file)->second;
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return *it;
}

void SaveFileStore::SaveCached(std::string_view key, const json& value, std::string_view file) {
  if (!IsCached(file)) CacheFile(file);
  // Touches the cache alone: Load and the next commit see the old value until StoreCachedFile
  // runs.
  cache_.find(file)->second[std::string(key)] = value;
}

void SaveFileStore::StoreCachedFile(std::string_view file, Durability durability) {
  CheckFile(file);
  auto it = cache_.find(file);
  if (it == cache_.end()) return;
  Doc& d = Stored(file);
  // A whole replacement by copy, so the cache stays usable afterwards.
  d.object = it->second;
  MarkPending(d);
  // Otherwise the object just stays pending and goes out with whatever commit comes next.
  if (durability == Durability::Durable) db_.RequestSync();
}

// Handles a value whose type its reader cannot use: the stored text is set aside once per file,
// then that key alone is removed so the other records survive.
void SaveFileStore::WrongShape(std::string_view key, std::string_view file, std::string_view what) {
  auto it = docs_.find(file);
  std::string aside;
  if (it != docs_.end()) {
    Doc& d = it->second;
    // Kept as it was stored before anything is written over it: the other records of the file may hold
    // the player's progress.
    if (!d.setAside && !d.source.empty()) {
      aside = KeepAside(file, d.source);
      d.setAside = true;
    }
    d.object.erase(std::string(key));
    MarkPending(d);
  }
  // Removed from the cache as well, or StoreCachedFile would bring the bad value back.
  if (auto c = cache_.find(file); c != cache_.end()) c->second.erase(std::string(key));
  Log::Warning("save file " + std::string(file) + ": the value of key " + Quoted(key) +
               " has the wrong shape (" + std::string(what) + "); " +
               (aside.empty() ? std::string() : "the file is set aside as " + aside + ", ") +
               "using the default");
}

// ---------------------------------------------------------------------------------------------------------
// Committing
// ---------------------------------------------------------------------------------------------------------

bool SaveFileStore::WriteChanges(Database& db, bool everything) {
  for (auto& [file, d] : docs_) {
    if (!everything && !d.pending) continue;
    // The serialised text is kept so Committed can record exactly what was written as the new
    // source. A failed write returns with the pending marks untouched, so the next commit tries
    // those objects again.
    d.written = d.object.dump();
    if (!db.WriteDocument(file, d.written)) return false;
  }
  for (const std::string& file : pendingImports_)
    if (!db.WriteImport(file)) return false;
  return true;
}

void SaveFileStore::Committed() {
  for (auto& [file, d] : docs_) {
    if (!d.pending) continue;
    // An object that is pending but was not serialised has no written text, so it is dumped here.
    d.source = d.written.empty() ? d.object.dump() : std::move(d.written);
    d.written.clear();
    d.pending = false;
  }
  pendingCount_ = 0;
  // The objects of the old files are in the database now: the files are kept under a name nothing reads.
  for (const std::string& file : pendingImports_) {
    if (!db_.onDisk()) break;  // memory only: the files stay the only copy
    const fs::path path = fs::path(root_) / file;
    std::error_code ec;
    Database::BeforeWrite();
    // A failed rename is ignored: the recorded import makes the next opening try it again without
    // reading the file.
    fs::rename(path, path.string() + std::string(kImportedSuffix), ec);
  }
  pendingImports_.clear();
}

// ---------------------------------------------------------------------------------------------------------
// SaveFile
// ---------------------------------------------------------------------------------------------------------

SaveFileStore& SaveFile::Store() { return World::Current().Get<SaveFileStore>(); }

}  // namespace platform

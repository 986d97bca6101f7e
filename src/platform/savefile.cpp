#include "platform/savefile.h"

#include <chrono>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/log.h"
#include "platform/scene.h"

namespace platform {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr std::string_view kTempMarker = ".tmp-";
constexpr size_t kMaxNameBytes = 200;  // leaves room below NAME_MAX for the temp and damaged suffixes

// Quoted, with control characters escaped so that a hostile name cannot cut or forge a log line.
std::string Quoted(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    } else {
      out += c;
    }
  }
  return out + "'";
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const fs::path& path, std::string& out, std::string& error) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return ReadResult::Missing;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return ReadResult::Failed;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    error = "read error";
    return ReadResult::Failed;
  }
  out = std::move(ss).str();
  return ReadResult::Ok;
}

// Temp file in the target's folder, fsync, rename over the target, fsync the folder: the rename is the one
// step a reader can observe, so a kill leaves the old file or the new one.
bool WriteFileAtomic(const fs::path& target, const std::string& data, bool sync, std::string& error) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  std::string tmp =
      (target.parent_path() / ("." + target.filename().string() + std::string(kTempMarker) + "XXXXXX"))
          .string();
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  auto fail = [&](const char* what) {
    error = std::string(what) + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    unlink(tmp.c_str());
    return false;
  };
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (sync && fsync(fd) != 0) return fail("fsync");
  if (close(fd) != 0) {
    fd = -1;
    return fail("close");
  }
  fd = -1;
  if (rename(tmp.c_str(), target.c_str()) != 0) return fail("rename");
  if (!sync) return true;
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
  auto refuse = [&](const char* why) {
    throw std::invalid_argument("save file " + Quoted(file) + " refused: " + why);
  };
  if (file.substr(0, kFolder.size()) != kFolder) refuse("it must be \"GameData/\" followed by a file name");
  std::string_view name = file.substr(kFolder.size());
  if (name.empty()) refuse("the file name is empty");
  if (name.size() > kMaxNameBytes) refuse("the file name is too long");
  if (name == "." || name == "..") refuse("the file name would leave GameData/");
  if (name.front() == '.') refuse("the file name starts with a dot");
  for (char c : name) {
    if (c == '/' || c == '\\') refuse("the file name contains a path separator");
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      refuse("the file name contains a control character");
  }
}

std::string SaveFileStore::PathFor(std::string_view name) {
  std::string file = std::string(kFolder) + std::string(name) + std::string(kExtension);
  CheckFile(file);
  return file;
}

// ---------------------------------------------------------------------------------------------------------
// Store
// ---------------------------------------------------------------------------------------------------------

SaveFileStore::SaveFileStore(World& w) : root_(w.config().dataDir) {
  if (root_.empty()) return;
  // Temp files of a write that was killed before its rename: never a live file, safe to drop.
  std::error_code ec;
  fs::path folder = fs::path(root_) / std::string(kFolder);
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.front() == '.' && name.find(kTempMarker) != std::string::npos) {
      // Only stale ones: another world on the same data dir may be writing a fresh one right now.
      std::error_code ignored;
      auto written = fs::last_write_time(it->path(), ignored);
      if (!ignored && fs::file_time_type::clock::now() - written > std::chrono::minutes(1))
        fs::remove(it->path(), ignored);
    }
  }
}

json SaveFileStore::ReadObject(std::string_view file, bool* unreadable) {
  if (unreadable) *unreadable = false;
  CheckFile(file);
  std::string text;
  std::string where;
  if (root_.empty()) {
    auto it = memoryFiles_.find(file);
    if (it == memoryFiles_.end()) return json::object();
    text = it->second;
    where = std::string(file);
  } else {
    fs::path path = fs::path(root_) / std::string(file);
    where = path.string();
    std::string error;
    switch (ReadWholeFile(path, text, error)) {
      case ReadResult::Missing:
        return json::object();
      case ReadResult::Failed:
        Log::Warning("save file " + where + " cannot be read (" + error + "); using defaults");
        if (unreadable) *unreadable = true;
        return json::object();
      case ReadResult::Ok:
        break;
    }
  }

  std::string damage;
  json parsed;
  try {
    parsed = json::parse(text);
    if (!parsed.is_object()) damage = "not a JSON object";
  } catch (const json::parse_error& e) {
    damage = std::string("invalid JSON: ") + e.what();
  }
  if (damage.empty()) return parsed;

  // Kept aside rather than lost: the next save starts a fresh file.
  std::string aside;
  for (int n = 1;; ++n) {
    aside = std::string(file) + ".damaged-" + std::to_string(n);
    if (root_.empty() ? !memoryFiles_.contains(aside) : !fs::exists(fs::path(root_) / aside)) break;
  }
  if (root_.empty()) {
    memoryFiles_[aside] = std::move(text);
    memoryFiles_.erase(std::string(file));
  } else {
    std::error_code ec;
    fs::rename(fs::path(root_) / std::string(file), fs::path(root_) / aside, ec);
    if (ec) {
      Log::Warning("save file " + where + " is damaged (" + damage + ") and cannot be set aside (" +
                   ec.message() + "); using defaults");
      return json::object();
    }
    aside = (fs::path(root_) / aside).string();
  }
  Log::Warning("save file " + where + " is damaged (" + damage + "); set aside as " + aside +
               ", using defaults");
  return json::object();
}

void SaveFileStore::WriteObject(std::string_view file, const json& object, Durability durability) {
  std::string text = object.dump(2);
  text.push_back('\n');
  if (root_.empty()) {
    memoryFiles_.insert_or_assign(std::string(file), std::move(text));
    return;
  }
  fs::path path = fs::path(root_) / std::string(file);
  std::string error;
  if (!WriteFileAtomic(path, text, durability == Durability::Durable, error))
    Log::Warning("save file " + path.string() + " cannot be written (" + error + "); the change is lost");
}

std::optional<json> SaveFileStore::Load(std::string_view key, std::string_view file) {
  json object = ReadObject(file);
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return std::move(*it);
}

json SaveFileStore::Load(std::string_view key, std::string_view file, const json& defaultValue) {
  std::optional<json> v = Load(key, file);
  return v ? std::move(*v) : defaultValue;
}

void SaveFileStore::Save(std::string_view key, const json& value, std::string_view file) {
  if (auto it = cache_.find(file); it != cache_.end()) it->second[std::string(key)] = value;
  bool unreadable = false;
  json object = ReadObject(file, &unreadable);
  if (unreadable) {
    Log::Warning("save file " + std::string(file) + " is not written: it could not be read, and writing " +
                 Quoted(key) + " alone would lose its other values");
    return;
  }
  object[std::string(key)] = value;
  WriteObject(file, object);
}

void SaveFileStore::CacheFile(std::string_view file) {
  bool unreadable = false;
  cache_.insert_or_assign(std::string(file), ReadObject(file, &unreadable));
  if (unreadable)
    unreadableCached_.emplace(file);
  else
    unreadableCached_.erase(std::string(file));
}

bool SaveFileStore::IsCached(std::string_view file) const { return cache_.find(file) != cache_.end(); }

json& SaveFileStore::CachedObject(std::string_view file) {
  auto it = cache_.find(file);
  if (it == cache_.end()) {
    bool unreadable = false;
    it = cache_.emplace(std::string(file), ReadObject(file, &unreadable)).first;
    if (unreadable) unreadableCached_.emplace(file);
  }
  return it->second;
}

std::optional<json> SaveFileStore::LoadCached(std::string_view key, std::string_view file) {
  json& object = CachedObject(file);
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return *it;
}

void SaveFileStore::SaveCached(std::string_view key, const json& value, std::string_view file) {
  CachedObject(file)[std::string(key)] = value;
}

void SaveFileStore::StoreCachedFile(std::string_view file, Durability durability) {
  CheckFile(file);
  auto it = cache_.find(file);
  if (it == cache_.end()) return;
  if (unreadableCached_.count(file)) {
    // Try again: the file may have become readable (a passing I/O error).
    bool unreadable = false;
    json onDisk = ReadObject(file, &unreadable);
    if (unreadable) {
      Log::Warning("save file " + std::string(file) +
                   " is not written: it could not be read, and the cached "
                   "copy lacks its other values");
      return;
    }
    json merged = std::move(onDisk);
    merged.update(it->second);
    it->second = std::move(merged);
    unreadableCached_.erase(std::string(file));
  }
  WriteObject(file, it->second, durability);
}

// ---------------------------------------------------------------------------------------------------------
// SaveFile
// ---------------------------------------------------------------------------------------------------------

SaveFileStore& SaveFile::Store() { return World::Current().Get<SaveFileStore>(); }

void SaveFile::WrongShape(std::string_view key, std::string_view file, std::string_view what) {
  Log::Warning("save file " + std::string(file) + ": the value of key " + Quoted(key) +
               " has the wrong shape (" + std::string(what) + "); using the default");
}

}  // namespace platform

#include "platform/savefile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "support/temp_dir.h"

using namespace platform;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

using test_support::At;
using test_support::ReadBytes;

struct TempDir : test_support::TempDir {
  TempDir() : test_support::TempDir("parkline-save") {}
};

void WriteBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  test_support::WriteBytes(p, bytes);
}

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A small saved object; `label` plays the part of an object's name, which is not saved.
struct Spot {
  std::string label;
  int price = 0;
  bool open = false;
  bool operator==(const Spot&) const = default;
};
void to_json(json& j, const Spot& s) { j = json{{"price", s.price}, {"open", s.open}}; }
void from_json(const json& j, Spot& s) {
  s.price = j.at("price").get<int>();
  s.open = j.at("open").get<bool>();
}

constexpr std::string_view kSpots = "GameData/Spots.json";

// The stored text of a file in the data dir's database, or nullopt when there is no row.
std::optional<std::string> StoredText(const std::string& dir, std::string_view file) {
  sqlite3* db = nullptr;
  std::optional<std::string> out;
  if (sqlite3_open((dir + "/prefs.db").c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT CAST(doc AS BLOB) FROM saves WHERE file = ?1", -1, &q, nullptr);
    sqlite3_bind_text(q, 1, file.data(), static_cast<int>(file.size()), SQLITE_STATIC);
    if (sqlite3_step(q) == SQLITE_ROW)
      out = std::string(static_cast<const char*>(sqlite3_column_blob(q, 0)), sqlite3_column_bytes(q, 0));
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return out;
}

// Writes a stored object's bytes as they are, as damage on the disk would.
void StoreRaw(const std::string& dir, std::string_view file, const std::string& bytes) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/prefs.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO saves(file, doc) VALUES(?1, ?2)", -1, &q, nullptr),
            SQLITE_OK);
  sqlite3_bind_text(q, 1, file.data(), static_cast<int>(file.size()), SQLITE_STATIC);
  sqlite3_bind_blob(q, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
  EXPECT_EQ(sqlite3_step(q), SQLITE_DONE);
  sqlite3_finalize(q);
  sqlite3_close(db);
}

std::map<std::string, json> AllFiles(World& w) {
  std::map<std::string, json> out;
  w.Get<SaveFileStore>().ForEachFile([&](const std::string& f, const json& o) { out[f] = o; });
  return out;
}

}  // namespace

// The five operations, in memory and on disk; on disk the values also survive a new world.
TEST(SaveFile, FiveOperationsRoundTrip) {
  TempDir dir;
  for (std::string dataDir : {std::string(), dir.path}) {
    SCOPED_TRACE("dataDir='" + dataDir + "'");
    const Spot def{"gate", 1, false};
    {
      World w(At(dataDir));
      // Missing file, then missing key: the default, with the default's unsaved fields.
      EXPECT_EQ(SaveFile::Load("a", kSpots, def), def);
      SaveFile::Save("a", Spot{"x", 40, true}, kSpots);
      EXPECT_EQ(SaveFile::Load("a", kSpots, def), (Spot{"gate", 40, true}));
      EXPECT_EQ(SaveFile::Load("b", kSpots, def), def);

      // Through the cache: nothing reaches the file until the cache is stored.
      SaveFile::CacheFile(kSpots);
      EXPECT_EQ(SaveFile::LoadCached("a", kSpots, def).price, 40);
      SaveFile::SaveCached("b", Spot{"", 7, false}, kSpots);
      EXPECT_EQ(SaveFile::LoadCached("b", kSpots, def).price, 7);
      EXPECT_EQ(SaveFile::Load("b", kSpots, def), def);
      SaveFile::StoreCachedFile(kSpots);
      EXPECT_EQ(SaveFile::Load("b", kSpots, def).price, 7);
      EXPECT_EQ(SaveFile::Load("a", kSpots, def).price, 40);  // other keys of the file kept

      // A direct save to a cached file updates the cache, so storing the cache does not undo it.
      SaveFile::Save("a", Spot{"", 41, true}, kSpots);
      SaveFile::StoreCachedFile(kSpots);
      EXPECT_EQ(SaveFile::Load("a", kSpots, def).price, 41);

      // The default file and untyped values.
      SaveFile::Save("Persons", json{{"n", 3}});
      EXPECT_EQ(w.Get<SaveFileStore>().Load("Persons", SaveFile::kDefaultFile, json()), (json{{"n", 3}}));
    }
    World w(At(dataDir));
    EXPECT_EQ(SaveFile::Load("a", kSpots, def).price, dataDir.empty() ? 1 : 41);
    if (!dataDir.empty()) {
      EXPECT_EQ(AllFiles(w),
                (std::map<std::string, json>{
                    {"GameData/SaveFile.json", {{"Persons", {{"n", 3}}}}},
                    {"GameData/Spots.json",
                     {{"a", {{"price", 41}, {"open", true}}}, {"b", {{"price", 7}, {"open", false}}}}}}));
      EXPECT_EQ(*StoredText(dir.path, kSpots),
                R"({"a":{"open":true,"price":41},"b":{"open":false,"price":7}})");
      EXPECT_FALSE(fs::exists(fs::path(dir.path) / "GameData"));  // nothing but the database
    }
  }
}

// A save object is durable with the frame it was saved in: a kill before the frame's end keeps the object
// as the last ended frame left it.
TEST(SaveFile, ASaveIsKeptWithItsFrame) {
  TempDir dir;
  {
    World w(At(dir.path));
    SaveFile::Save("a", Spot{"", 10, false}, kSpots);
    w.Step();
    SaveFile::CacheFile(kSpots);
    SaveFile::SaveCached("a", Spot{"", 20, true}, kSpots);
    SaveFile::StoreCachedFile(kSpots, SaveFileStore::Durability::Fast);
    EXPECT_EQ(SaveFile::Load("a", kSpots, Spot{}).price, 20);
    w.AbandonOnTeardown();
  }
  World w(At(dir.path));
  EXPECT_EQ(SaveFile::Load("a", kSpots, Spot{}), (Spot{"", 10, false}));
}

// Save files of an older build are read once: their objects go into the database with the first commit,
// then each file is renamed *.imported. A damaged one is set aside instead, a stale temp file is dropped,
// another world's fresh one is kept. A kill before the commit imports again; a kill after it, before the
// renames, only renames.
TEST(SaveFile, OldSaveFilesAreImportedOnce) {
  TempDir dir;
  const fs::path folder = fs::path(dir.path) / "GameData";
  const std::string spots =
      "{\n  \"a\": {\n    \"price\": 40,\n    \"open\": true\n  },\n  \"other\": 5\n}\n";
  WriteBytes(folder / "Spots.json", spots);
  WriteBytes(folder / "SaveFile.json", R"({"Persons": {"n": 2}})");
  WriteBytes(folder / "Broken.json", "{\"a\": ");
  WriteBytes(folder / ".Spots.json.tmp-abc123", "{\"a\": 99");  // half a write, long ago
  fs::last_write_time(folder / ".Spots.json.tmp-abc123",
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  WriteBytes(folder / ".Other.json.tmp-def456", "{");  // another world's write in flight
  const Spot def{"d", 1, false};
  {
    World w(At(dir.path));
    EXPECT_EQ(SaveFile::Load("a", kSpots, def), (Spot{"d", 40, true}));
    auto& log = w.Get<LogCapture>();
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Broken.json is damaged")) << log.lines().front();
    w.AbandonOnTeardown();  // killed before the first commit
  }
  EXPECT_TRUE(fs::exists(folder / "Spots.json"));
  {
    World w(At(dir.path));
    EXPECT_EQ(SaveFile::Load("a", kSpots, def), (Spot{"d", 40, true}));
    EXPECT_EQ(w.Get<SaveFileStore>().Load("Persons", SaveFile::kDefaultFile, json()), (json{{"n", 2}}));
    SaveFile::Save("k", 1, "GameData/New.json");
    w.Step();
  }
  EXPECT_EQ(Listing(folder), (std::set<std::string>{"Spots.json.imported", "SaveFile.json.imported",
                                                    "Broken.json.damaged-1", ".Other.json.tmp-def456"}));
  EXPECT_EQ(*StoredText(dir.path, kSpots), R"({"a":{"open":true,"price":40},"other":5})");
  EXPECT_EQ(ReadBytes(folder / "Spots.json.imported"), spots);

  // Killed after the commit, before the renames: the file is renamed unread, the stored object wins.
  WriteBytes(folder / "Spots.json", R"({"a": {"price": 99, "open": false}})");
  {
    World w(At(dir.path));
    EXPECT_EQ(SaveFile::Load("a", kSpots, def), (Spot{"d", 40, true}));
    EXPECT_EQ(SaveFile::Load("other", kSpots, 0), 5);
    EXPECT_TRUE(w.Get<LogCapture>().lines().empty());
  }
  EXPECT_FALSE(fs::exists(folder / "Spots.json"));

  // A file that was never imported, beside a stored object of its name, is left alone and said so.
  WriteBytes(folder / "New.json", R"({"k": 9})");
  World w(At(dir.path));
  EXPECT_EQ(SaveFile::Load("k", "GameData/New.json", 0), 1);
  EXPECT_TRUE(w.Get<LogCapture>().Contains("New.json is left in place"));
  EXPECT_TRUE(fs::exists(folder / "New.json"));
}

// Damaged stored data, as an old save file or as a stored object: the defaults are used, the bytes are set
// aside as they were, one warning says so, and nothing crashes however deep or large the damage. The next
// start finds nothing left to set aside.
TEST(SaveFile, DamagedDataIsSetAsideByteForByte) {
  struct Case {
    const char* name;
    std::string bytes;
    bool besideAGoodRecord = false;  ///< "b" holds a good record that must survive
  };
  const std::string deep = "{\"a\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  const std::string justTooDeep = "{\"a\": " + std::string(64, '[') + std::string(64, ']') + "}";
  const std::string huge = "{\"a\": \"" + std::string(2 << 20, 'x') + "\"}";
  const Case cases[] = {
      {"truncated", "{\"a\": {\"price\": 4"},
      {"empty", ""},
      {"an array", "[1, 2, 3]"},
      {"a number", "42"},
      {"bytes", std::string("\xff\xfe\x00\x01{", 5)},
      {"nested 100,000 deep", deep},
      {"nested one level too deep", justTooDeep},
      {"larger than 1 MiB", huge},
      {"a field of the wrong type",
       R"({"a": {"price": "x", "open": true}, "b": {"price": 130, "open": false}})", true},
      {"a record of the wrong type", R"({"a": [40, true], "b": {"price": 130, "open": false}})", true},
  };
  for (bool asOldFile : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (asOldFile ? " (old save file)" : " (stored object)"));
      TempDir dir;
      const fs::path folder = fs::path(dir.path) / "GameData";
      if (asOldFile) {
        WriteBytes(folder / "Spots.json", c.bytes);
      } else {
        {
          World w(At(dir.path));
          w.Get<SaveFileStore>();  // the database and its tables
        }
        StoreRaw(dir.path, kSpots, c.bytes);
      }
      const Spot def{"d", 5, false};
      {
        World w(At(dir.path));
        EXPECT_EQ(SaveFile::Load("a", kSpots, def), def);
        const fs::path aside = folder / "Spots.json.damaged-1";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_TRUE(ReadBytes(aside) == c.bytes) << "the bytes set aside differ";
        auto& log = w.Get<LogCapture>();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines().front().find("set aside as " + aside.string()), std::string::npos)
            << log.lines().front();
        // The record beside the damaged one, where the file was readable, is still there.
        if (c.besideAGoodRecord) {
          EXPECT_EQ(SaveFile::Load("b", kSpots, def).price, 130);
        }
        w.Step();
      }
      World w(At(dir.path));
      EXPECT_EQ(SaveFile::Load("a", kSpots, def), def);
      EXPECT_TRUE(w.Get<LogCapture>().lines().empty()) << w.Get<LogCapture>().lines().front();
      EXPECT_FALSE(fs::exists(folder / "Spots.json.damaged-2"));
    }
  }
}

// Values beside a record that the game does not know are kept, but a rewrite is compact: a file of deeply
// nested values (which an indented rewrite blew up a thousandfold) stays no larger than it came.
TEST(SaveFile, ARewriteNeverGrowsTheStoredObject) {
  TempDir dir;
  std::string nested = "0";
  for (int i = 0; i < 60; ++i) nested = "[" + nested + ", [" + std::to_string(i) + "]]";
  std::string bytes = "{\"a\": {\"price\": 1, \"open\": false}";
  for (int k = 0; bytes.size() < 20'000; ++k) bytes += ", \"unknown" + std::to_string(k) + "\": " + nested;
  bytes += "}";
  WriteBytes(fs::path(dir.path) / kSpots, bytes);
  {
    World w(At(dir.path));
    SaveFile::Save("a", Spot{"", 130, false}, kSpots);
    w.Step();
  }
  const std::optional<std::string> stored = StoredText(dir.path, kSpots);
  ASSERT_TRUE(stored);
  EXPECT_LE(stored->size(), bytes.size());
  World w(At(dir.path));
  EXPECT_EQ(SaveFile::Load("a", kSpots, Spot{}).price, 130);
  EXPECT_EQ(SaveFile::Load("unknown0", kSpots, json()), json::parse(nested));
}

// A key whose value does not convert gives the default for that key only; the other keys stay, and the
// file is set aside once however many of its keys are wrong.
TEST(SaveFile, WrongShapeGivesTheDefaultForThatKey) {
  TempDir dir;
  const std::string bytes =
      R"({"text": {"price": "cheap", "open": true}, "number": 3, "missingField": {"price": 2},
                 "good": {"price": 8, "open": true}})";
  WriteBytes(fs::path(dir.path) / kSpots, bytes);
  World w(At(dir.path));
  const Spot def{"d", 1, false};
  for (const char* key : {"text", "number", "missingField"}) {
    EXPECT_EQ(SaveFile::Load(key, kSpots, def), def) << key;
    EXPECT_TRUE(w.Get<LogCapture>().Contains("key '" + std::string(key) + "' has the wrong shape")) << key;
  }
  EXPECT_EQ(w.Get<LogCapture>().lines().size(), 3u);
  EXPECT_EQ(SaveFile::Load("good", kSpots, def), (Spot{"d", 8, true}));
  Spot shared{"gate", 3, false};
  SaveFile::LoadInto("good", kSpots, shared);
  EXPECT_EQ(shared, (Spot{"gate", 8, true}));
  SaveFile::LoadInto("absent", kSpots, shared);
  EXPECT_EQ(shared, (Spot{"gate", 8, true}));
  EXPECT_EQ(ReadBytes(fs::path(dir.path) / "GameData/Spots.json.damaged-1"), bytes);
  EXPECT_FALSE(fs::exists(fs::path(dir.path) / "GameData/Spots.json.damaged-2"));
}

// File names come from content: anything that is not GameData/ + a plain name is refused by every
// operation with an error that names it, and nothing is stored anywhere.
TEST(SaveFile, NameLeavingGameDataIsRefused) {
  TempDir dir;
  const fs::path data = fs::path(dir.path) / "data";
  const std::string bad[] = {"GameData/../escape.json",
                             "GameData/../../escape.json",
                             "/tmp/escape.json",
                             "GameData//escape.json",
                             "GameData/sub/escape.json",
                             "GameData/a\\b.json",
                             "GameData/..",
                             "GameData/",
                             "GameData/.hidden.json",
                             "Other/escape.json",
                             "escape.json",
                             std::string("GameData/nul\0.json", 18)};
  World w(At(data.string()));
  for (const std::string& name : bad) {
    SCOPED_TRACE(name);
    auto expectRefused = [&](auto&& op) {
      try {
        op();
        ADD_FAILURE() << "accepted";
      } catch (const std::invalid_argument& e) {
        std::string shown = name;
        if (size_t nul = shown.find('\0'); nul != std::string::npos) shown.replace(nul, 1, "\\x00");
        EXPECT_NE(std::string(e.what()).find("'" + shown + "'"), std::string::npos) << e.what();
      }
    };
    expectRefused([&] { SaveFile::Save("k", 1, name); });
    expectRefused([&] { SaveFile::Load("k", name, 0); });
    expectRefused([&] { SaveFile::CacheFile(name); });
    expectRefused([&] { SaveFile::SaveCached("k", 1, name); });
    expectRefused([&] { SaveFile::StoreCachedFile(name); });
  }
  EXPECT_THROW(SaveFileStore::PathFor("../up"), std::invalid_argument);
  EXPECT_THROW(SaveFileStore::PathFor("a/b"), std::invalid_argument);
  EXPECT_EQ(SaveFileStore::PathFor("Unlocks"), "GameData/Unlocks.json");
  w.Step();
  EXPECT_TRUE(AllFiles(w).empty());
  EXPECT_FALSE(fs::exists("/tmp/escape.json"));
  for (auto& e : fs::recursive_directory_iterator(dir.path))
    EXPECT_TRUE(e.is_directory() || e.path().filename().string().starts_with("prefs.db"))
        << "written: " << e.path();
  EXPECT_FALSE(fs::exists(data / "GameData"));
}

TEST(DataDir, FollowsXdgThenHome) {
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  std::optional<std::string> xdg = savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
  std::optional<std::string> home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
  struct Case {
    const char* xdg;  // nullptr = unset
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/x/data", "/home/p", "/x/data/parkline"},
      {nullptr, "/home/p", "/home/p/.local/share/parkline"},
      {"", "/home/p", "/home/p/.local/share/parkline"},
      {"relative/data", "/home/p", "/home/p/.local/share/parkline"},  // a relative XDG path is ignored
  };
  for (const Case& c : cases) {
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  if (xdg)
    setenv("XDG_DATA_HOME", xdg->c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (home)
    setenv("HOME", home->c_str(), 1);
  else
    unsetenv("HOME");
}

// An old save file that exists but cannot be read is not damage: it is left in place as it is, the store
// starts from the defaults, and what the game saves goes to the database without touching the file.
TEST(SaveFile, AnUnreadableOldFileIsLeftAlone) {
  TempDir dir;
  const fs::path folder = fs::path(dir.path) / "GameData";
  const fs::path file = folder / "Spots.json";
  const std::string before = R"({"A": 1, "B": 2})";
  WriteBytes(file, before);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Root reads anything: become an ordinary user for whom the file is write-only.
    if (geteuid() == 0) {
      if (chown(file.c_str(), 65534, 65534) != 0 || chmod(dir.path.c_str(), 0777) != 0 ||
          chmod(folder.c_str(), 0777) != 0)
        _exit(3);
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    }
    if (chmod(file.c_str(), 0200) != 0) _exit(3);
    {
      World w(At(dir.path));
      if (SaveFile::Load("A", kSpots, -1) != -1) _exit(4);
      if (!w.Get<LogCapture>().Contains("cannot be read")) _exit(5);
      SaveFile::Save("C", 3, kSpots);
      w.Step();
      if (!fs::exists(file)) _exit(6);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(StoredText(dir.path, kSpots), std::optional<std::string>(R"({"C":3})"));
}

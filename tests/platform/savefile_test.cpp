#include "platform/savefile.h"
#include <sys/stat.h>
#include <sys/wait.h>
#include <chrono>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
      EXPECT_TRUE(fs::exists(fs::path(dir.path) / "GameData/SaveFile.json"));
      EXPECT_EQ(json::parse(ReadBytes(fs::path(dir.path) / kSpots)),
                (json{{"a", {{"price", 41}, {"open", true}}}, {"b", {{"price", 7}, {"open", false}}}}));
    }
  }
}

// Saves leave exactly the JSON files; a temp file left by a write killed before its rename is dropped when
// the store next opens, and the real file is untouched.
TEST(SaveFile, AtomicReplaceLeavesNoTempFiles) {
  TempDir dir;
  const fs::path folder = fs::path(dir.path) / "GameData";
  {
    World w(At(dir.path));
    const char* keys[] = {"k0", "k1", "k2"};
    for (int k = 0; k < 20; ++k) SaveFile::Save(keys[k % 3], k, kSpots);
    SaveFile::CacheFile("GameData/Other.json");
    SaveFile::SaveCached("x", 1, "GameData/Other.json");
    SaveFile::StoreCachedFile("GameData/Other.json");
  }
  EXPECT_EQ(Listing(folder), (std::set<std::string>{"Other.json", "Spots.json"}));
  const std::string before = ReadBytes(folder / "Spots.json");
  WriteBytes(folder / ".Spots.json.tmp-abc123", "{\"k0\": 99");  // half a write, long ago
  fs::last_write_time(folder / ".Spots.json.tmp-abc123",
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  WriteBytes(folder / ".Other.json.tmp-def456", "{");  // another world's write in flight
  World w(At(dir.path));
  w.Get<SaveFileStore>();
  EXPECT_EQ(Listing(folder), (std::set<std::string>{"Other.json", "Spots.json", ".Other.json.tmp-def456"}));
  EXPECT_EQ(ReadBytes(folder / "Spots.json"), before);
  EXPECT_EQ(SaveFile::Load("k1", kSpots, -1), 19);
}

// Not JSON, or JSON that is not an object: kept aside byte for byte, one warning, defaults, and the next
// save starts a fresh file. The cached path behaves the same.
TEST(SaveFile, DamagedFileIsSetAside) {
  TempDir dir;
  const fs::path file = fs::path(dir.path) / kSpots;
  const std::string damaged[] = {"{\"a\": {\"price\": 4", "[1, 2, 3]", "42", ""};
  int n = 0;
  for (const std::string& bytes : damaged) {
    for (bool cached : {false, true}) {
      SCOPED_TRACE("'" + bytes + "'" + (cached ? " cached" : ""));
      ++n;
      WriteBytes(file, bytes);
      World w(At(dir.path));
      Spot loaded = cached ? SaveFile::LoadCached("a", kSpots, Spot{"d", 5, false})
                           : SaveFile::Load("a", kSpots, Spot{"d", 5, false});
      EXPECT_EQ(loaded, (Spot{"d", 5, false}));
      const fs::path aside = file.string() + ".damaged-" + std::to_string(n);
      ASSERT_TRUE(fs::exists(aside));
      EXPECT_EQ(ReadBytes(aside), bytes);
      EXPECT_FALSE(fs::exists(file));
      auto& log = w.Get<LogCapture>();
      EXPECT_EQ(log.lines().size(), 1u);
      EXPECT_TRUE(log.Contains(file.string() + " is damaged")) << log.lines().front();
      EXPECT_TRUE(log.Contains("set aside as " + aside.string()));

      SaveFile::Save("a", Spot{"", 6, true}, kSpots);
      EXPECT_EQ(SaveFile::Load("a", kSpots, Spot{}).price, 6);
    }
  }
}

// A key whose value does not convert gives the default for that key only; the file stays where it is.
TEST(SaveFile, WrongShapeGivesTheDefaultForThatKey) {
  TempDir dir;
  WriteBytes(fs::path(dir.path) / kSpots,
             R"({"text": {"price": "cheap", "open": true}, "number": 3, "missingField": {"price": 2},
                 "good": {"price": 8, "open": true}})");
  World w(At(dir.path));
  const Spot def{"d", 1, false};
  for (const char* key : {"text", "number", "missingField"}) {
    EXPECT_EQ(SaveFile::Load(key, kSpots, def), def) << key;
    EXPECT_TRUE(w.Get<LogCapture>().Contains("key '" + std::string(key) + "' has the wrong shape")) << key;
  }
  EXPECT_EQ(SaveFile::Load("good", kSpots, def), (Spot{"d", 8, true}));
  Spot shared{"gate", 3, false};
  SaveFile::LoadInto("good", kSpots, shared);
  EXPECT_EQ(shared, (Spot{"gate", 8, true}));
  SaveFile::LoadInto("absent", kSpots, shared);
  EXPECT_EQ(shared, (Spot{"gate", 8, true}));
  EXPECT_FALSE(fs::exists(fs::path(dir.path) / "GameData/Spots.json.damaged-1"));
}

// File names come from content: anything that is not GameData/ + a plain name is refused by every
// operation with an error that names it, and nothing is written anywhere.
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
  EXPECT_FALSE(fs::exists("/tmp/escape.json"));
  for (auto& e : fs::recursive_directory_iterator(dir.path))
    EXPECT_TRUE(e.is_directory()) << "written: " << e.path();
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

// A file that exists but cannot be read is not damage: a save of one key, direct or through the cache, must
// not replace it with an object holding that key alone.
TEST(SaveFile, AnUnreadableFileIsNeverOverwritten) {
  TempDir dir;
  const fs::path folder = fs::path(dir.path) / "GameData";
  {
    World w(At(dir.path));
    SaveFile::Save("A", 1, kSpots);
    SaveFile::Save("B", 2, kSpots);
  }
  const fs::path file = folder / "Spots.json";
  const std::string before = ReadBytes(file);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Root reads anything: become an ordinary user for whom the file is write-only.
    if (geteuid() == 0) {
      if (chown(file.c_str(), 65534, 65534) != 0 || chmod(dir.path.c_str(), 0755) != 0 ||
          chmod(folder.c_str(), 0777) != 0)
        _exit(3);
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    }
    if (chmod(file.c_str(), 0200) != 0) _exit(3);
    {
      World w(At(dir.path));
      SaveFile::Save("C", 3, kSpots);
      SaveFile::CacheFile(std::string(kSpots));
      SaveFile::SaveCached("D", 4, kSpots);
      SaveFile::StoreCachedFile(std::string(kSpots));
      if (!w.Get<LogCapture>().Contains("is not written")) _exit(4);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadBytes(file), before);
}

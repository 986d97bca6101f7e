// The driving content: the real levels read and get harder; a wrong level file stops start-up with one
// line naming the file and the field, before anything is built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "content/content_error.h"
#include "content/driving_def.h"
#include "content/park_builder.h"
#include "content/reader.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json ReadAsset(const fs::path& rel) {
  std::ifstream in(fs::path(PARKLINE_SOURCE_ASSETS_DIR) / rel);
  return json::parse(in);
}

// The figures have their own file, and levels and buses refer to them by name, so they are parsed
// first and passed to both parsers. The std::less<> comparator allows a lookup by other string
// types without building a std::string.
std::map<std::string, content::FigureDef, std::less<>> Figures() {
  json doc = ReadAsset("driving_figures.json");
  return content::ParseFigures(content::Reader(doc, "driving_figures.json").At("figures"));
}

TEST(DrivingContent, TheTenLevelsReadEachWithLayoutsAndLaterOnesAreHarder) {
  auto figures = Figures();
  // Starting from 0 means that level 1 must have at least one hazard.
  int previousHazards = 0;
  for (int n = 1; n <= 10; ++n) {
    std::string file = "Levels/Level_" + std::to_string(n) + ".json";
    content::LevelDef level = content::ParseLevel(ReadAsset(file), file, figures);
    EXPECT_GE(level.modes.size(), 2u) << file;
    EXPECT_FALSE(level.checkpoints.empty()) << file;
    EXPECT_FALSE(level.scenery.empty()) << file;
    int hazards = 0;
    for (auto& mode : level.modes) {
      EXPECT_GE(mode.stops.size(), 2u) << file;
      // The sum runs over all layouts of the level. Four ordinary obstacles and two with whole set
      // give 4 + 2 * 3 = 10, so the next level needs 11 or more; an equal sum fails.
      for (auto& o : mode.obstacles) hazards += o.whole ? 3 : 1;  // a wreck weighs more than a knock
    }
    EXPECT_GT(hazards, previousHazards) << file << " is no harder than the level before";
    previousHazards = hazards;
  }
  auto buses = content::ParseBuses(ReadAsset("tuning/buses.json"), "buses.json", figures);
  ASSERT_GE(buses.size(), 3u);
  EXPECT_TRUE(std::any_of(buses.begin(), buses.end(), [](auto& b) { return b.isATrain; }));
}

TEST(DrivingContent, AWrongLevelNamesTheFieldInOneLine) {
  auto figures = Figures();
  const json good = ReadAsset("Levels/Level_1.json");
  struct Case {
    const char* name;
    std::function<void(json&)> spoil;
    const char* field;
    const char* expected;
  };
  // Rows reach into particular layouts, stops and obstacles of level 1, so that level must keep at
  // least those entries.
  const Case cases[] = {
      {"one point",
       [](json& l) {
         // The explicit json::array calls keep the nesting, so the route is [[0, 0]], a list
         // holding one point, and not a flat pair of numbers.
         l["route"] = json::array({json::array({0, 0})});
       },
       "route", "two or more"},
      {"stop off the route",
       [](json& l) {
         // A well-formed point, but far more than 9 units from the route. The next row tries the
         // other way to give a position, where a side of 30 breaks the same limit.
         l["modes"][0]["stops"][0]["at"] = json::array({400, 400});
       },
       "modes[0].stops[0].at", "within 9 units of the route"},
      {"stop beside it, too far", [](json& l) { l["modes"][1]["stops"][1]["at"]["side"] = 30; },
       "modes[1].stops[1].at", "within 9 units"},
      {"unknown obstacle kind", [](json& l) { l["modes"][0]["obstacles"][0]["kind"] = "meteor"; },
       "modes[0].obstacles[0].kind", "traffic"},
      {"unknown figure", [](json& l) { l["scenery"][0]["figure"] = "Castle"; }, "scenery[0].figure",
       "figure"},
      {"trigger past the end", [](json& l) { l["modes"][0]["obstacles"][0]["trigger"] = 9000; },
       "modes[0].obstacles[0].trigger", ""},
      {"no layout", [](json& l) { l["modes"] = json::array(); }, "modes", "one layout"},
      {"misspelt field", [](json& l) { l["checkpionts"] = json::array(); }, "checkpionts", ""},
  };
  for (const Case& c : cases) {
    // Works on a copy, so the good level stays whole for the next row.
    json level = good;
    c.spoil(level);
    try {
      content::ParseLevel(level, "assets/Levels/Level_1.json", figures);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const content::ContentError& e) {
      std::string line = e.what();
      EXPECT_EQ(e.field(), c.field) << c.name << ": " << line;
      EXPECT_NE(line.find(c.expected), std::string::npos) << c.name << ": " << line;
      // The line must begin with the very path given to ParseLevel, not just contain it.
      EXPECT_EQ(line.rfind("assets/Levels/Level_1.json: ", 0), 0u) << c.name << ": " << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << c.name;
    }
  }
}

// Spoils a level from the middle of the set, in its second layout, to show that start-up reads the
// later levels too and not just the first.
TEST(DrivingContent, ABrokenLevelStopsStartUpBeforeAnyNodeIsBuilt) {
  test_support::TempDir temp{"parkline-levels"};
  fs::path dir = fs::path(temp.path) / "assets";
  fs::copy(PARKLINE_SOURCE_ASSETS_DIR, dir, fs::copy_options::recursive);
  // Read from the source assets but written back only to the temporary copy, so the real level is
  // never changed.
  json level = ReadAsset("Levels/Level_7.json");
  level["modes"][1]["obstacles"][2]["kind"] = "ufo";
  std::ofstream(dir / "Levels" / "Level_7.json") << level.dump();
  platform::WorldConfig config;
  config.assetsDir = dir.string();
  platform::World w(config);
  const size_t before = w.nodeCount();
  try {
    content::BuildPark(w);
    // FAIL returns from the test, so the node count below is compared only after a refusal.
    FAIL() << "built with a broken level";
  } catch (const content::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Level_7.json: modes[1].obstacles[2].kind"), std::string::npos)
        << e.what();
  }
  // An unchanged count shows that the level was checked before the park's first node was made, or
  // that nothing built was left behind.
  EXPECT_EQ(w.nodeCount(), before);
}

}  // namespace

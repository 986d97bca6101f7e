// The levels' design rules, checked when a level is read: a careful player passes every obstacle by holding
// and letting go. Nothing comes to rest in the lane, and no crossing lies where a bus boarding at a stop
// stands with the longest train its passengers so far need. Each shipped level keeps them; a level that
// breaks one stops start-up with one line naming the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/content_error.h"
#include "content/driving_def.h"
#include "content/park_builder.h"
#include "content/reader.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json ReadAsset(const std::string& rel) {
  std::ifstream in(fs::path(PARKLINE_SOURCE_ASSETS_DIR) / rel);
  return json::parse(in);
}

class LevelRules : public ::testing::Test {
 protected:
  LevelRules() {
    json doc = ReadAsset("driving_figures.json");
    figures = content::ParseFigures(content::Reader(doc, "driving_figures.json").At("figures"));
    buses = content::ParseBuses(ReadAsset("tuning/buses.json"), "tuning/buses.json", figures);
  }
  std::map<std::string, content::FigureDef, std::less<>> figures;
  std::vector<content::BusDef> buses;
};

TEST_F(LevelRules, EveryShippedLevelKeepsThem) {
  for (int n = 1; n <= 10; ++n) {
    const std::string file = "Levels/Level_" + std::to_string(n) + ".json";
    EXPECT_NO_THROW(content::ParseLevel(ReadAsset(file), file, figures, buses)) << file;
  }
}

TEST_F(LevelRules, TheTrainGrowsWithThePassengersBoardedSoFar) {
  // The City Bus: 4 seats, wagons of 4; the longest of the three buses is what counts.
  EXPECT_FLOAT_EQ(content::LongestTrain({buses[0]}, 4), 6.0f + 3.6f);         // no wagon: the tail
  EXPECT_FLOAT_EQ(content::LongestTrain({buses[0]}, 5), 6.0f + 5.6f + 3.0f);  // one wagon
  EXPECT_FLOAT_EQ(content::LongestTrain({buses[0]}, 20), 6.0f + 5.6f + 3 * 4.8f + 3.0f);  // four
  EXPECT_GE(content::LongestTrain(buses, 20), content::LongestTrain({buses[0]}, 20));
}

TEST_F(LevelRules, ABrokenRuleNamesTheFieldInOneLine) {
  struct Case {
    const char* why;
    const char* file;
    std::function<void(json&)> spoil;
    const char* field;
    const char* expected;
  };
  const Case cases[] = {
      {"traffic just behind a stop, under its four wagons", "Levels/Level_7.json",
       [](json& l) { l["modes"][0]["obstacles"][3]["from"]["along"] = 230; }, "modes[0].stops[2].at",
       "crossing at 230 (obstacles[3])"},
      {"traffic behind the fourth stop of a harbour run", "Levels/Level_8.json",
       [](json& l) { l["modes"][0]["obstacles"][4]["from"]["along"] = 390; }, "modes[0].stops[3].at",
       "crossing at 390"},
      {"traffic crossing under the bus body, just ahead of the stop", "Levels/Level_7.json",
       [](json& l) { l["modes"][0]["obstacles"][3]["from"]["along"] = 262; }, "modes[0].stops[2].at",
       "crossing at 262"},
      {"a crate that drops into the middle of the lane", "Levels/Level_5.json",
       [](json& l) { l["modes"][0]["obstacles"][2]["at"]["side"] = 0; }, "modes[0].obstacles[2].at",
       "rests 0.0 from it"},
      {"a cone standing in the lane", "Levels/Level_1.json",
       [](json& l) {
         l["modes"][1]["obstacles"][1] = {{"kind", "static"},
                                          {"damage", "single"},
                                          {"at", {{"along", 200}, {"side", 2.4}}},
                                          {"figure", "Cone"}};
       },
       "modes[1].obstacles[1].at", "rests 2.4 from it"},
  };
  for (const Case& c : cases) {
    json level = ReadAsset(c.file);
    c.spoil(level);
    try {
      content::ParseLevel(level, c.file, figures, buses);
      ADD_FAILURE() << c.why << ": accepted";
    } catch (const content::ContentError& e) {
      const std::string line = e.what();
      EXPECT_EQ(e.field(), c.field) << c.why << ": " << line;
      EXPECT_NE(line.find(c.expected), std::string::npos) << c.why << ": " << line;
      EXPECT_EQ(line.rfind(std::string(c.file) + ": ", 0), 0u) << c.why << ": " << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << c.why;
    }
  }
  // The same crossing behind a stop is fine for a bus that boards nobody before it: the train is its tail.
  json level = ReadAsset("Levels/Level_7.json");
  level["modes"][0]["obstacles"][3]["from"]["along"] = 230;
  for (auto& s : level["modes"][0]["stops"]) s["customers"] = 0;
  EXPECT_NO_THROW(content::ParseLevel(level, "Levels/Level_7.json", figures, buses));
}

}  // namespace

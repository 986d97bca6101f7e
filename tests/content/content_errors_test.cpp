// A broken content file stops start-up with one line naming the file, the field and what was expected.
// Each case takes the real asset, breaks one thing, and checks the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/content_error.h"
#include "content/park_builder.h"
#include "content/park_def.h"
#include "content/tuning.h"
#include "platform/scene.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Parses the file anew on each call, so a case can break its document without touching the next
// one's. A file that cannot be opened makes the parser throw.
json ReadAsset(const std::string& rel) {
  std::ifstream in(fs::path(PARKLINE_SOURCE_ASSETS_DIR) / rel);
  return json::parse(in);
}

// One way to break a valid document and the error it must cause. breakIt edits the parsed JSON in
// place, so a case can express wrong types and missing fields but not broken JSON syntax.
struct Case {
  const char* name;
  std::function<void(json&)> breakIt;
  const char* field;     // the field the line must name
  const char* expected;  // a fragment of what it must say was expected
};

// Checks the error's own file and field and also the text a user would read, which must begin with
// both, as in "assets/park.json: spots[0].price: ". The case name goes into each message because
// the tables run many cases within one test.
void ExpectLine(const content::ContentError& e, const std::string& file, const Case& c) {
  std::string line = e.what();
  EXPECT_EQ(e.file(), file) << c.name;
  EXPECT_EQ(e.field(), c.field) << c.name << ": " << line;
  EXPECT_NE(line.find(c.expected), std::string::npos) << c.name << ": " << line;
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(line.rfind(file + ": " + c.field + ": ", 0), 0u) << c.name << ": " << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << c.name << ": one line";
}

// The baseline for the broken cases: they show something only if the untouched assets are
// accepted. The counts are lower bounds, so content can be added without editing the test.
TEST(ContentErrors, TheRealParkAndTuningRead) {
  content::ParkDef park = content::ParsePark(ReadAsset("park.json"), "park.json");
  EXPECT_GE(park.spots.size(), 6u);
  ASSERT_GE(park.helpers.size(), 2u);  // the entry booth's and a ride's
  for (auto& h : park.helpers) EXPECT_EQ(h.adsCount, 2) << h.name;
  ASSERT_TRUE(park.attractions.present);
  EXPECT_GE(park.attractions.rides.size(), 5u);
  EXPECT_FALSE(park.useOverride);  // a fresh installation starts on the bus
  // 40 is the lowest price the parser takes, as the "price below 40" case shows.
  for (auto& s : park.spots) EXPECT_GE(s.price, 40) << s.name;
  // "f" is only the label an error would carry; the document has already been read.
  EXPECT_NO_THROW(content::ReadPlayerSpeedData(ReadAsset("tuning/player_speed.json"), "f"));
  EXPECT_NO_THROW(content::ReadCashOffsetData(ReadAsset("tuning/cash_offset.json"), "f"));
  EXPECT_NO_THROW(content::ReadRewardData(ReadAsset("tuning/reward_data.json"), "f"));
  EXPECT_NO_THROW(content::ReadPlayerStackTuning(ReadAsset("tuning/player_stack.json"), "f"));
  EXPECT_NO_THROW(content::ReadSounds(ReadAsset("tuning/sounds.json"), "f"));
}

// The cases address the real park.json by index, so reordering its spots, helpers or attractions
// means updating both the edit and the expected field. An index past the end does not fail by
// itself: on a mutable array the JSON library fills the gap with nulls. The NUL case passes a
// length to std::string because the plain literal would end at its first character and give an
// empty string.
TEST(ContentErrors, BadParkFilesNameFileAndField) {
  const Case cases[] = {
      {"price below 40", [](json& j) { j["spots"][0]["price"] = 12; }, "spots[0].price",
       "expected an integer from 40 to 100000000, got 12"},
      {"price of the wrong type", [](json& j) { j["spots"][2]["price"] = "600"; }, "spots[2].price",
       "expected an integer"},
      {"prefsId used twice", [](json& j) { j["piles"][0]["prefsId"] = j["playerPile"]["prefsId"]; },
       "piles[0].prefsId", "not used by another pile"},
      {"unknown figure", [](json& j) { j["spots"][1]["item"] = "Rollercoaster"; }, "spots[1].item",
       "expected the name of a figure"},
      {"unknown scenery figure", [](json& j) { j["scenery"][0]["figure"] = "Statue"; }, "scenery[0].figure",
       "expected the name of a figure"},
      {"save file name the store refuses", [](json& j) { j["spots"][1]["fileName"] = ".hidden"; },
       "spots[1].fileName", "expected a plain file name"},
      {"flat path",
       [](json& j) {
         // Only the second side is 0, so a check of the first side alone would miss it.
         j["paths"][1]["size"] = json::array({4, 0});
       },
       "paths[1].size", "each above 0"},
      {"misspelt field", [](json& j) { j["spots"][0]["colour"] = "#ffffff"; }, "spots[0].colour",
       "no such field"},
      {"missing section", [](json& j) { j.erase("wallet"); }, "wallet", "found none"},
      {"unknown shape", [](json& j) { j["figures"]["Carousel"][0]["shape"] = "Pyramid"; },
       "figures.Carousel[0].shape", "expected one of Box, Cylinder"},
      {"name used twice", [](json& j) { j["spots"][3]["name"] = j["spots"][0]["name"]; }, "spots[3].name",
       "not used by another entry"},
      {"save file used twice", [](json& j) { j["helpers"][0]["fileName"] = j["spots"][0]["name"]; },
       "helpers[0].fileName", "not used by another spot"},
      {"spot off the ground",
       [](json& j) {
         // Still a well-formed pair of numbers, so the refusal must come from the ground's extent
         // and not from the shape of the value, which the next case covers.
         j["spots"][1]["at"] = {100, 0};
       },
       "spots[1].at", "expected a point on the ground"},
      {"position of the wrong shape", [](json& j) { j["player"]["at"] = "north"; }, "player.at",
       "expected [x, z]"},
      {"no videos needed", [](json& j) { j["helpers"][0]["adsCount"] = 0; }, "helpers[0].adsCount",
       "expected an integer from 1"},
      {"player figure without the tower's base",
       [](json& j) {
         // Finds the part by name, so the order of the figure's parts does not matter; value()
         // reads a part without a name as an empty string. The expected field is the whole figure,
         // since a missing part has no index to point at.
         auto& parts = j["figures"]["Player"];
         for (size_t i = 0; i < parts.size(); ++i)
           if (parts[i].value("name", "") == "StackingPos") parts.erase(i);
       },
       "figures.Player", "StackingPos"},
      {"bad colour", [](json& j) { j["ground"]["color"] = "green"; }, "ground.color", "expected a colour"},
      {"tuning file with a backslash", [](json& j) { j["tuning"]["playerSpeed"] = "a\\b"; },
       "tuning.playerSpeed", "expected a file under assets/"},
      {"tuning file above assets/", [](json& j) { j["tuning"]["rewards"] = "../x"; }, "tuning.rewards",
       "expected a file under assets/"},
      {"tuning file with a NUL", [](json& j) { j["tuning"]["sounds"] = std::string("\0", 1); },
       "tuning.sounds", "expected a file under assets/"},
      {"tuning file of a space", [](json& j) { j["tuning"]["cashOffset"] = " "; }, "tuning.cashOffset",
       "expected a file under assets/"},
      {"tuning file with an empty part", [](json& j) { j["tuning"]["playerStack"] = "tuning//x"; },
       "tuning.playerStack", "expected a file under assets/"},
      // The shops are the last three attractions.
      {"shop of an unknown style", [](json& j) { j["rides"]["attractions"][7]["style"] = "CandyShop"; },
       "rides.attractions[7].style", "expected a SwingStyle name"},
      {"shop without stock", [](json& j) { j["rides"]["attractions"][7]["shop"]["stock"] = 0; },
       "rides.attractions[7].shop.stock", "expected an integer from 1"},
      {"shop style without its shop", [](json& j) { j["rides"]["attractions"][8].erase("shop"); },
       "rides.attractions[8].shop", "expected the shop of a BottleShop"},
      {"shop item of no figure", [](json& j) { j["rides"]["attractions"][9]["shop"]["item"] = "Cake"; },
       "rides.attractions[9].shop.item", "expected the name of a figure"},
      {"ride line without a helper for its first line",
       [](json& j) { j["rides"]["attractions"][1]["lines"].erase("helper"); },
       "rides.attractions[1].lines.helper", "expected the first line's helper spot"},
      {"second helper for a booth that has one",
       [](json& j) {
         // The braces build an object with a position and a video count, so the helper is complete
         // and is refused because the booth already has one.
         j["rides"]["attractions"][0]["lines"]["helper"] = {{"at", {0, 0}}, {"adsCount", 2}};
       },
       "rides.attractions[0].lines.helper", "the booth's own \"Hire_CarouselHelper\""},
      {"ladder with no extra line", [](json& j) { j["rides"]["entry"]["lines"]["extra"] = json::array(); },
       "rides.entry.lines.extra", "at least one extra line"},
      {"extra line too cheap to pay in installments",
       [](json& j) { j["rides"]["attractions"][2]["lines"]["extra"][0]["price"] = 39; },
       "rides.attractions[2].lines.extra[0].price", "from 40"},
      {"extra line's name taken by a spot", [](json& j) { j["spots"][2]["name"] = "Line_Entry1"; },
       "rides.entry.lines.extra[0]", "no spot named Line_Entry1"},
      {"shop on no spot", [](json& j) { j["rides"]["attractions"][9]["spot"] = "Spot_Nowhere"; },
       "rides.attractions[9].spot", "expected the name of an unlock spot"},
      {"ride with a shop", [](json& j) { j["rides"]["attractions"][0]["shop"] = json::object(); },
       "rides.attractions[0].shop", "expected no shop"},
      {"drinks truck loading nothing",
       [](json& j) { j["rides"]["attractions"][8]["shop"]["truck"]["load"] = 0; },
       "rides.attractions[8].shop.truck.load", "expected an integer from 1"},
      {"truck off the drinks shop",
       [](json& j) {
         // Copies the drinks shop's real truck, so its fields are valid and only the shop it is
         // attached to is wrong.
         j["rides"]["attractions"][7]["shop"]["truck"] = j["rides"]["attractions"][8]["shop"]["truck"];
       },
       "rides.attractions[7].shop.truck", "expected no truck"},
  };
  // Each case starts from a fresh document. A missing error is recorded without stopping the loop,
  // so one run reports each case that fails. Only ContentError is caught; another exception type
  // leaves the loop and fails the test.
  for (const Case& c : cases) {
    json doc = ReadAsset("park.json");
    c.breakIt(doc);
    try {
      // The label differs from the name the asset was read by, which shows that the error repeats
      // the caller's label.
      content::ParsePark(doc, "assets/park.json");
      ADD_FAILURE() << c.name << ": no error";
    } catch (const content::ContentError& e) {
      ExpectLine(e, "assets/park.json", c);
    }
  }
}

// The same check for the tuning files, where each row also names its asset and the reader that
// must refuse it.
TEST(ContentErrors, BadTuningFilesNameFileAndField) {
  struct TuningCase {
    Case c;
    const char* asset;
    std::function<void(const json&, const std::string&)> read;
  };
  // The wrappers drop what the readers return, which gives the table a single signature for
  // readers with different results.
  auto speed = [](const json& j, const std::string& f) { content::ReadPlayerSpeedData(j, f); };
  auto rewards = [](const json& j, const std::string& f) { content::ReadRewardData(j, f); };
  auto stack = [](const json& j, const std::string& f) { content::ReadPlayerStackTuning(j, f); };
  auto sounds = [](const json& j, const std::string& f) { content::ReadSounds(j, f); };
  auto offsets = [](const json& j, const std::string& f) { content::ReadCashOffsetData(j, f); };
  const TuningCase cases[] = {
      {{"negative speed", [](json& j) { j["moveSpeedNormal"] = -1; }, "moveSpeedNormal", "expected a number"},
       "tuning/player_speed.json",
       speed},
      {{"missing speed", [](json& j) { j.erase("turnSpeedBoard"); }, "turnSpeedBoard", "found none"},
       "tuning/player_speed.json",
       speed},
      {{"sheets out of order", [](json& j) { j["rewardSheets"][1]["levelRequired"] = 0; },
        "rewardSheets[1].levelRequired", "ascending"},
       "tuning/reward_data.json",
       rewards},
      {{"no capacity", [](json& j) { j["stackLimit"] = 0; }, "stackLimit", "expected an integer from 1"},
       "tuning/player_stack.json",
       stack},
      {{"max radius below the radius", [](json& j) { j["maxRadius"] = 0.5; }, "maxRadius", "from 1.2"},
       "tuning/player_stack.json",
       stack},
      {{"zero spacing", [](json& j) { j["zOffset"] = 0; }, "zOffset", "expected a number"},
       "tuning/cash_offset.json",
       offsets},
      {{"unknown clip", [](json& j) { j["sounds"][3]["clip"][0] = "Boing"; }, "sounds[3].clip[0]",
        "expected a clip of the clip bank"},
       "tuning/sounds.json",
       sounds},
      {{"a sound the game plays is missing",
        [](json& j) {
          // Removed by name, so the case still holds when sounds are added or reordered. The error
          // names the list itself because the missing entry has no index.
          auto& list = j["sounds"];
          for (size_t i = 0; i < list.size(); ++i)
            if (list[i]["name"] == "PopIn") list.erase(i);
        },
        "sounds", "expected an entry named \"PopIn\""},
       "tuning/sounds.json",
       sounds},
  };
  for (const TuningCase& t : cases) {
    json doc = ReadAsset(t.asset);
    t.c.breakIt(doc);
    try {
      // The asset's relative path serves both to read the file and as the label expected at the
      // start of the line.
      t.read(doc, t.asset);
      ADD_FAILURE() << t.c.name << ": no error";
    } catch (const content::ContentError& e) {
      ExpectLine(e, t.asset, t.c);
    }
  }
}

// A copy of the real assets in a temporary folder, for breaking files on disk.
class AssetsCopy : public ::testing::Test {
 protected:
  // GoogleTest creates a new fixture for each test, so each one breaks its own copy and the source
  // assets stay unchanged.
  void SetUp() override {
    dir = fs::path(temp.path) / "assets";
    fs::copy(PARKLINE_SOURCE_ASSETS_DIR, dir, fs::copy_options::recursive);
  }

  // Builds the park from the copy; returns the error line, or "" when it built.
  std::string Build(size_t* nodesAfter = nullptr) {
    // The world lives only for this call. The callers therefore get the error text and a node
    // count, not pointers into it.
    platform::WorldConfig config;
    config.assetsDir = dir.string();
    platform::World w(config);
    // Counted before the build so that nodes a new world may already hold are left out of the
    // result.
    size_t before = w.nodeCount();
    std::string line;
    try {
      content::BuildPark(w);
    } catch (const content::ContentError& e) {
      line = e.what();
    }
    // Also reached after a caught error, which lets a test see whether a refused build left nodes
    // behind.
    if (nodesAfter) *nodesAfter = w.nodeCount() - before;
    return line;
  }

  test_support::TempDir temp{"parkline-content"};
  fs::path dir;
};

// Covers the order of start-up: files must be read before the scene is built, or a failure would
// leave half a park.
TEST_F(AssetsCopy, AMissingTuningFileStopsStartUpBeforeAnyNodeExists) {
  fs::remove(dir / "tuning" / "cash_offset.json");
  // Starts at 1 so that the 0 expected below can only come from Build having written it.
  size_t nodes = 1;
  std::string line = Build(&nodes);
  EXPECT_NE(line.find((dir / "tuning" / "cash_offset.json").string()), std::string::npos) << line;
  EXPECT_NE(line.find("expected a readable JSON file"), std::string::npos) << line;
  EXPECT_EQ(nodes, 0u);
}

// Opening the stream for writing empties the file, and the temporary closes it at the end of the
// statement, before Build reads it. The text stops inside an array, so there is no field to name
// and the line says "(document)" instead.
TEST_F(AssetsCopy, InvalidJsonNamesTheFile) {
  std::ofstream(dir / "park.json") << R"({"spots": [)";
  std::string line = Build();
  EXPECT_EQ(line.rfind((dir / "park.json").string() + ": (document): expected valid JSON", 0), 0u) << line;
}

// The bus spawns its passengers from the visitors' people, so a park with the bus and no visitors is refused.
TEST_F(AssetsCopy, ABusWithoutVisitorsIsRefused) {
  // The reading stream is gone by the end of this statement, before the same file is opened for
  // writing below.
  json doc = json::parse(std::ifstream(dir / "park.json"));
  // The "driving" section stays, and the expected line names it as the reason the visitors are
  // needed.
  doc.erase("rides");
  doc.erase("visitors");
  std::ofstream(dir / "park.json") << doc.dump();
  std::string line = Build();
  EXPECT_NE(line.find("park.json: visitors: expected the visitors beside \"driving\""), std::string::npos)
      << line;
}

// The control for this fixture: an unbroken copy builds, so the errors above come from the edits
// and not from the copying.
TEST_F(AssetsCopy, TheRealAssetsBuild) { EXPECT_EQ(Build(), ""); }

}  // namespace

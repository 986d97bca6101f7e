// Every size, position and count in the content files has a range that its error line states, and both
// ends of that range are accepted: a number past it stops start-up with one line (rather than building a
// figure of a billion units), and a limit copied from the line back into the file reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/content_error.h"
#include "content/driving_def.h"
#include "content/park_def.h"
#include "content/reader.h"
#include "content/tuning.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each test loads a shipped JSON asset, edits it in memory and runs it through the parser that
// Read picks by path. LineFor turns the outcome into a string: the text of the ContentError, or an
// empty string when the file reads. Refusal tests compare that string with the expected error
// line, and acceptance tests expect it empty. Every LineFor call parses the asset afresh, so an
// edit cannot leak into the next case and nothing is written to disk.
json ReadAsset(const std::string& rel) {
  std::ifstream in(fs::path(PARKLINE_SOURCE_ASSETS_DIR) / rel);
  return json::parse(in);
}

using Figures = std::map<std::string, content::FigureDef, std::less<>>;

// Descending through the Reader gives errors a path that starts at "figures", which the expected
// lines rely on. Both the figures asset and the level reader go through here.
Figures DrivingFigures(const json& doc) {
  return content::ParseFigures(content::Reader(doc, "driving_figures.json").At("figures"));
}

// How each content file is read, by its path under assets/.
void Read(const std::string& asset, const json& doc) {
  if (asset == "park.json") {
    content::ParsePark(doc, asset);
  } else if (asset == "driving_figures.json") {
    DrivingFigures(doc);
  } else if (asset == "tuning/cash_offset.json") {
    content::ReadCashOffsetData(doc, asset);
  } else if (asset == "tuning/player_stack.json") {
    content::ReadPlayerStackTuning(doc, asset);
  } else if (asset == "tuning/reward_data.json") {
    content::ReadRewardData(doc, asset);
  } else if (asset.starts_with("Levels/")) {
    // A level is parsed against the driving figures, so they are loaded unedited here; only the
    // level document carries the change under test.
    content::ParseLevel(doc, asset, DrivingFigures(ReadAsset("driving_figures.json")));
  } else {
    // FAIL returns from Read alone, so LineFor still yields an empty string. In an acceptance test
    // this failure is the only sign that the path has no reader.
    FAIL() << "no reader for " << asset;
  }
}

// The error line for the asset broken by `breakIt`, or "" when it still reads.
std::string LineFor(const std::string& asset, const std::function<void(json&)>& breakIt) {
  json doc = ReadAsset(asset);
  // The edit runs outside the try, so an exception thrown by the edit itself ends the test instead
  // of passing for a refusal.
  breakIt(doc);
  try {
    // Only ContentError counts as a refusal. Any other exception from a parser escapes and fails
    // the test.
    Read(asset, doc);
  } catch (const content::ContentError& e) {
    return e.what();
  }
  return "";
}

TEST(ContentRanges, ANumberPastItsRangeIsRefusedWithTheRange) {
  struct Case {
    const char* asset;
    std::function<void(json&)> breakIt;
    std::string line;  // the whole line after "<asset>: "
  };
  // The name comes from the asset, so the test is tied to no particular figure, but there must be
  // at least one. It is copied out before the temporary map is destroyed, and it outlives the
  // lambda that captures it by reference.
  const std::string figure = DrivingFigures(ReadAsset("driving_figures.json")).begin()->first;
  const Case cases[] = {
      {"park.json",
       [](json& j) {
         // This is the largest 32-bit signed integer, so it would survive a conversion to int; the
         // range has to stop it.
         j["figures"]["Carousel"][0]["size"] = {2147483647, 1, 1};
       },
       "figures.Carousel[0].size: expected [x, y, z], each from 0 to 500, got [2147483647,1,1]"},
      {"park.json",
       [](json& j) {
         // The line quotes the whole array as JSON, so the kind of number shows: -1e9 is a double
         // and prints as -1000000000.0, while the integer zeros print as 0.
         j["figures"]["Carousel"][0]["at"] = {0, -1e9, 0};
       },
       "figures.Carousel[0].at: expected [x, y, z], each from -100 to 100, got [0,-1000000000.0,0]"},
      {"park.json",
       [](json& j) {
         j["scenery"][0]["at"] = {2147483647, 0};
       },
       "scenery[0].at: expected [x, z], each from -1000 to 1000, got [2147483647,0]"},
      {"park.json",
       [](json& j) {
         j["doors"][0]["size"] = {1, 1e9, 1};
       },
       "doors[0].size: expected [x, y, z], each from 0 to 100, got [1,1000000000.0,1]"},
      {"park.json",
       [](json& j) {
         j["paths"][0]["size"] = {4, 1e9};
       },
       "paths[0].size: expected [x, z], each from 0 to 1000, got [4,1000000000.0]"},
      {"park.json",
       [](json& j) {
         j["camera"]["offset"] = {0, 1e9, -10};
       },
       "camera.offset: expected [x, y, z], each from -200 to 200, got [0,1000000000.0,-10]"},
      {"park.json", [](json& j) { j["wallet"]["startingCash"] = 2147483647; },
       "wallet.startingCash: expected an integer from 0 to 100000000, got 2147483647"},
      {"park.json", [](json& j) { j["spots"][0]["price"] = 18446744073709551615ull; },
       "spots[0].price: expected an integer from 40 to 100000000, got 18446744073709551615"},
      {"park.json",
       [](json& j) {
         j["rides"]["attractions"][0]["seats"][0] = {0, 1e9, 0};
       },
       "rides.attractions[0].seats[0]: expected [x, y, z], each from -200 to 200, got [0,1000000000.0,0]"},
      {"park.json",
       [](json& j) {
         j["rides"]["attractions"][0]["motion"]["axis"] = {0, 2147483647, 0};
       },
       "rides.attractions[0].motion.axis: expected [x, y, z], each from -1 to 1, got [0,2147483647,0]"},
      {"driving_figures.json",
       [&figure](json& j) {
         j["figures"][figure][0]["size"] = {1, 1, 1e12};
       },
       "figures." + figure + "[0].size: expected [x, y, z], each from 0 to 500, got [1,1,1000000000000.0]"},
      {"tuning/reward_data.json", [](json& j) { j["rewardSheets"][0]["rewardAmount"] = 2147483647; },
       "rewardSheets[0].rewardAmount: expected an integer from 0 to 100000000, got 2147483647"},
      {"tuning/player_stack.json", [](json& j) { j["stackData"]["totalCounter"] = 2147483647; },
       "stackData.totalCounter: expected an integer from 0 to 100000000, got 2147483647"},
      {"Levels/Level_1.json",
       [](json& j) {
         j["route"][1] = {1e7, 0};
       },
       "route[1]: expected [x, z], each from -5000 to 5000, got [10000000.0,0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The whole text is compared, so the path, the range and the quoted value must all match. An
    // empty actual value means the bad number was accepted.
    EXPECT_EQ(LineFor(c.asset, c.breakIt), std::string(c.asset) + ": " + c.line);
  }
}

// Each point within bounds, the whole road too long to build its tables for.
TEST(ContentRanges, ARouteTooLongIsRefusedBeforeItIsBuilt) {
  std::string line = LineFor("Levels/Level_1.json", [](json& j) {
    j["route"] = json::array();
    // x alternates between -4900 and 4900 while z climbs from 0 to 70, all inside the 5000 limit.
    // The seven legs of about 9800 m add up to some 68600 m, well past 20000.
    for (int i = 0; i < 8; ++i) j["route"].push_back({i % 2 ? 4900 : -4900, i * 10});
  });
  EXPECT_NE(line.find("Levels/Level_1.json: route: expected a route of at most 20000 m"), std::string::npos)
      << line;
}

TEST(ContentRanges, TheEndsOfAStatedRangeAreAccepted) {
  struct Case {
    const char* name;
    const char* asset;
    std::function<void(json&)> setIt;
  };
  const Case cases[] = {
      {"the smallest offset of the cash grid", "tuning/cash_offset.json",
       [](json& j) { j["yOffset"] = 0.001; }},
      {"the largest row of the cash grid", "tuning/cash_offset.json", [](json& j) { j["maxXVal"] = 100; }},
      {"the quickest smoothing", "tuning/player_stack.json", [](json& j) { j["smoothInStart"] = 0.0001; }},
      {"a part at the corners of its figure", "park.json",
       [](json& j) {
         // Both ends of the -100 to 100 range in one triple, and the size below does the same for
         // 0 and 500. Integers and doubles are mixed, so both kinds must read.
         j["figures"]["Carousel"][0]["at"] = {100, -100, 0.0};
         j["figures"]["Carousel"][0]["size"] = {500, 0, 0.02};
       }},
      {"the slowest visitors", "park.json", [](json& j) { j["visitors"]["agent"]["moveSpeed"] = 0.1; }},
      {"scenery at the far corner", "park.json",
       [](json& j) {
         j["scenery"][0]["at"] = {1000, -1000};
       }},
      {"a route point at the edge", "Levels/Level_1.json",
       [](json& j) {
         j["route"][0] = {-5000, 0.0};
       }},
  };
  // On failure the comparison prints the error line itself, which names the limit that was
  // refused.
  for (const Case& c : cases) EXPECT_EQ(LineFor(c.asset, c.setIt), "") << c.name;
}

// A checkpoint's range ends at the route's length, printed in its shortest form: written back, it reads.
TEST(ContentRanges, ACheckpointAtThePrintedLengthOfTheRouteIsAccepted) {
  const std::string asset = "Levels/Level_3.json";
  // No accepted route is longer than 20000 m, so 1e6 lies past the end of any route and forces the
  // line that prints the length.
  std::string line = LineFor(asset, [](json& j) { j["checkpoints"] = {1e6}; });
  const std::string to = " to ";
  size_t at = line.find(to), end = line.find(", got");
  ASSERT_NE(at, std::string::npos) << line;
  ASSERT_NE(end, std::string::npos) << line;
  // The limit is the text between " to " and ", got". With " to " at 40 and ", got" at 50, it
  // starts at 44 and is 6 characters long.
  const json length = json::parse(line.substr(at + to.size(), end - at - to.size()));
  ASSERT_TRUE(length.is_number()) << line;
  EXPECT_EQ(LineFor(asset,
                    [&](json& j) {
                      j["checkpoints"] = {length};
                      // The start takes the same value, so both positions are tried at the very
                      // end of the route.
                      j["start"] = length;
                    }),
            "");
}

}  // namespace

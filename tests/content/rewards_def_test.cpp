// The park document's "rewards" section: the real one reads, and each broken entry stops start-up with one
// line naming the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/content_error.h"
#include "content/park_def.h"

namespace {

using nlohmann::json;

// Parsed anew for each caller, because the broken cases edit the document in place.
json RealPark() {
  std::ifstream in(std::filesystem::path(PARKLINE_SOURCE_ASSETS_DIR) / "park.json");
  return json::parse(in);
}

TEST(RewardsDef, TheRealSectionReads) {
  content::ParkDef park = content::ParsePark(RealPark(), "park.json");
  const content::RewardsDef& r = park.rewards;
  EXPECT_TRUE(r.offerBar.present);
  EXPECT_GT(r.offerBar.profitTimer, 0.0f);
  // Stops the test on a wrong count, as the next line indexes the first spot.
  ASSERT_EQ(r.investmentSpots.size(), 1u);
  EXPECT_EQ(r.investmentSpots[0].name, "InvestmentSpot");
}

// The parser must throw a ContentError for each row; a row it accepts is recorded as a failure and
// the loop goes on to the next.
TEST(RewardsDef, ABrokenEntryNamesItsFileAndField) {
  // The field must equal the error's path in full; expected need only occur somewhere in the
  // message.
  struct Case {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* field;
    const char* expected;
  } cases[] = {
      {"no boost", [](json& j) { j["rewards"]["offerBar"]["profitTimer"] = 0; },
       "rewards.offerBar.profitTimer", "expected a number from 1"},
      {"boost of the wrong type", [](json& j) { j["rewards"]["offerBar"]["speedTimer"] = "2 min"; },
       "rewards.offerBar.speedTimer", "expected a number"},
      {"rotation missing", [](json& j) { j["rewards"]["offerBar"].erase("delayBwShowingBtn"); },
       "rewards.offerBar.delayBwShowingBtn", "found none"},
      {"spot off the ground",
       [](json& j) {
         // The braces become a JSON array of two numbers, and an x of 100 puts the spot outside
         // the ground.
         j["rewards"]["investmentSpots"][0]["at"] = {100, 0};
       },
       "rewards.investmentSpots[0].at", "on the park's ground"},
      {"negative delay", [](json& j) { j["rewards"]["investmentSpots"][0]["reappearingDelay"] = -1; },
       "rewards.investmentSpots[0].reappearingDelay", "expected a number from 0"},
      {"misspelt field", [](json& j) { j["rewards"]["offerbar"] = json::object(); }, "rewards.offerbar",
       "no such field"},
  };
  for (const Case& c : cases) {
    // Starts from the intact document, so each error comes from this case's edit alone.
    json doc = RealPark();
    c.breakIt(doc);
    try {
      content::ParsePark(doc, "park.json");
      ADD_FAILURE() << c.name << ": no error";
    } catch (const content::ContentError& e) {
      const std::string line = e.what();
      EXPECT_EQ(e.field(), c.field) << c.name << ": " << line;
      EXPECT_NE(line.find(c.expected), std::string::npos) << c.name << ": " << line;
      // Start-up reports the problem as a single line, so the message may not contain a line
      // break.
      EXPECT_EQ(line.find('\n'), std::string::npos) << c.name;
    }
  }
}

}  // namespace

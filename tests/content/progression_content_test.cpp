// The park's progression section: the real one reads, and a broken one stops start-up with one line
// naming the file and the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/content_error.h"
#include "content/park_def.h"
#include "park/area_expander.h"

namespace {

using nlohmann::json;

// Reads the asset from disk on each call, so a test can break its copy without touching another's.
// If the file cannot be opened, json::parse gets empty input and throws, which fails the test.
json RealPark() {
  std::ifstream in(std::filesystem::path(PARKLINE_SOURCE_ASSETS_DIR) / "park.json");
  return json::parse(in);
}

TEST(ProgressionContent, TheRealParkHasAFullUpgradeCycleAndRidesWorthRanks) {
  content::ParkDef park = content::ParsePark(RealPark(), "park.json");
  const content::XpDef& xp = park.progression.xp;
  EXPECT_EQ(xp.upgradesToGive.size(), 4u);
  int points = 0;
  for (const auto& s : park.spots) points += s.xp;
  // Holds exactly when the spots' points add up to at least three times the points one rank takes.
  EXPECT_GE(points / xp.xpOffsetPerRank, 3) << "the rides should give several ranks";
  // At least two expansions, each opening ground with spots of its own.
  const auto& areas = park.progression.expansions.areas;
  ASSERT_GE(areas.size(), 2u);
  // The ground is centred on z = 0, so half its size is the north edge. Each area then moves that
  // edge north by its own depth, which stacks the areas in list order. With an edge at 28 and a
  // depth of 14, the first area takes z between 28 and 42 and the next starts at 42.
  float north = park.ground.size.y * 0.5f;
  for (const auto& a : areas) {
    int spotsThere = 0;
    // Both bounds are strict, so a spot exactly on the seam between two areas counts for neither.
    for (const auto& s : park.spots) spotsThere += s.itemAt.y > north && s.itemAt.y < north + a.depth;
    EXPECT_GE(spotsThere, 2) << a.spot;
    north += a.depth;
  }
}

// An installment is a fortieth of the price, so a price off the multiple leaves a remainder to a 41st frame;
// and a bonus that paid the spot after its area outright would leave the player nothing to earn for it.
TEST(ProgressionContent, PricesPayInFortiethsAndTheSpotAfterEachAreaCostsMoreThanItsBonus) {
  content::ParkDef park = content::ParsePark(RealPark(), "park.json");
  // A price of 200 passes and pays 5 per installment; 210 leaves a remainder of 10 and fails.
  for (const auto& s : park.spots) EXPECT_EQ(s.price % 40, 0) << s.name << " " << s.price;
  auto ladderPrices = [](const std::optional<content::LadderDef>& ladder, const std::string& owner) {
    // A ladder is optional; an attraction without one has no extra prices to check.
    if (!ladder) return;
    for (const auto& line : ladder->extra) EXPECT_EQ(line.price % 40, 0) << owner << " " << line.price;
  };
  ladderPrices(park.attractions.entry.lines, park.attractions.entry.spot);
  for (const auto& r : park.attractions.rides) ladderPrices(r.lines, r.spot);

  const auto& order = park.progression.tutorial.buildOrder;
  int expansions = 0;
  for (const auto& area : park.progression.expansions.areas) {
    // Counted from one and raised before the lookup, so the bonus below grows with the area's
    // place in the list: one bonus for the first area, two for the second.
    ++expansions;
    // The build order holds indices into park.spots, not names, so the search uses the area's
    // resolved spot index.
    const auto at = std::find(order.begin(), order.end(), area.spotIndex);
    // Has to be fatal: stepping past end() in the next line would be undefined.
    ASSERT_NE(at, order.end()) << area.spot;
    // An area bought last has no following spot, so there is no price to compare.
    if (at + 1 == order.end()) continue;
    const content::SpotDef& next = park.spots[*(at + 1)];
    EXPECT_GT(next.price, Scripts::Systems::AreaExpander::kBonusPerExpansion * expansions) << next.name;
  }
}

// Each row breaks one thing in a fresh copy of the real document, so the row's field is the only
// one the parser can complain about. The rows rely on names and positions in the real park, such
// as Spot_Benches or entry 10 of the build order, so an edit to park.json can call for an edit
// here.
TEST(ProgressionContent, BadSectionsNameFileAndField) {
  // The field is the full path and must match exactly, while expected is only a fragment looked
  // for in the message.
  struct Case {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* field;
    const char* expected;
  };
  const Case cases[] = {
      {"unknown upgrade", [](json& j) { j["progression"]["xp"]["upgradesToGive"][1] = "Jetpack"; },
       "progression.xp.upgradesToGive[1]", "expected one of"},
      {"empty cycle", [](json& j) { j["progression"]["xp"]["upgradesToGive"] = json::array(); },
       "progression.xp.upgradesToGive", "at least one"},
      {"no points per rank", [](json& j) { j["progression"]["xp"]["xpOffsetPerRank"] = 0; },
       "progression.xp.xpOffsetPerRank", "expected an integer"},
      {"misspelt field", [](json& j) { j["progression"]["xp"]["perRank"] = 5; }, "progression.xp.perRank",
       ""},
      {"unknown part", [](json& j) { j["progression"]["ranks"] = json::object(); }, "progression.ranks", ""},
      {"expansion of an unknown spot",
       [](json& j) { j["progression"]["expansions"]["areas"][0]["spot"] = "Spot_Moon"; },
       "progression.expansions.areas[0].spot", "expected the name of an unlock spot"},
      {"expansion of a spot that opens no area",
       [](json& j) { j["progression"]["expansions"]["areas"][0]["spot"] = "Spot_Carousel"; },
       "progression.expansions.areas[0].spot", "\"area\": true"},
      {"area spot without its expansion",
       [](json& j) {
         // Taken by reference so that the flag lands in the document; a copy would leave it
         // unbroken and the case would be reported as accepted.
         for (auto& spot : j["spots"])
           if (spot["name"] == "Spot_Benches") spot["area"] = true;
       },
       "progression.expansions.areas", "Spot_Benches"},
      {"expansions out of build order",
       [](json& j) {
         auto& a = j["progression"]["expansions"]["areas"];
         // Only the spot names change places, the rest of each area stays. The error is expected
         // on the second area, because its spot now comes earlier in the build order than the
         // first one's.
         std::swap(a[0]["spot"], a[1]["spot"]);
       },
       "progression.expansions.areas[1].spot", "build order"},
      {"wandering off the new ground",
       [](json& j) {
         // A z of 10 still lies on the original ground, south of where the first area begins.
         j["progression"]["expansions"]["areas"][0]["wander"]["at"] = json::array({0, 10});
       },
       "progression.expansions.areas[0].wander", "inside the new ground"},
      {"unknown decoration",
       [](json& j) { j["progression"]["expansions"]["areas"][1]["extras"][0]["figure"] = "Yeti"; },
       "progression.expansions.areas[1].extras[0].figure", "expected a figure name"},
      {"unknown tutorial step",
       [](json& j) { j["progression"]["tutorial"]["steps"][2] = "RideTheRollercoaster"; },
       "progression.tutorial.steps[2]", "expected one of"},
      {"no tutorial steps", [](json& j) { j["progression"]["tutorial"]["steps"] = json::array(); },
       "progression.tutorial.steps", "at least one"},
      {"tutorial pile unknown", [](json& j) { j["progression"]["tutorial"]["cashPile"] = "Spot_Carousel"; },
       "progression.tutorial.cashPile", "expected the name of a cash pile"},
      {"first ride unknown", [](json& j) { j["progression"]["tutorial"]["firstSwing"] = "Spot_Moon"; },
       "progression.tutorial.firstSwing", "expected the name of an unlock spot"},
      {"build order spot unknown",
       [](json& j) { j["progression"]["tutorial"]["buildOrder"][3] = "Spot_Moon"; },
       "progression.tutorial.buildOrder[3]", "expected the name of an unlock spot"},
      {"build order repeats the entry booth",
       [](json& j) { j["progression"]["tutorial"]["buildOrder"][0] = "Spot_TicketBooth"; },
       "progression.tutorial.buildOrder[0]", "not already in the tutorial or the build order"},
      {"area spot left out of the build order",
       [](json& j) { j["progression"]["tutorial"]["buildOrder"].erase(10); },
       "progression.tutorial.buildOrder", "Spot_NorthLawn"},
      {"spot beyond the last expansion",
       [](json& j) {
         // One past the northern limit of 56 that the message quotes. That limit follows from the
         // ground and the depths of the areas, so resizing either changes the expected text.
         j["spots"][2]["at"] = json::array({0, 57});
       },
       "spots[2].at", "z from -28.0 to 56.0"},
  };
  for (const Case& c : cases) {
    // A new copy for each case keeps one breakage from hiding the next.
    json doc = RealPark();
    c.breakIt(doc);
    try {
      content::ParsePark(doc, "park.json");
      // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const content::ContentError& e) {
      std::string line = e.what();
      EXPECT_EQ(e.field(), c.field) << c.name << ": " << line;
      EXPECT_NE(line.find(c.expected), std::string::npos) << c.name << ": " << line;
      // Searching backwards from position 0 can match only at the very start, so this checks the
      // prefix, for example "park.json: progression.ranks: ".
      EXPECT_EQ(line.rfind(std::string("park.json: ") + c.field + ": ", 0), 0u) << c.name << ": " << line;
    }
  }
}

}  // namespace

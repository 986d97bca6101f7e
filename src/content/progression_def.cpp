/*
 * Turns the "progression" section of the park document into the XP, expansion and tutorial records
 * of ParkDef, throwing at the first field that does not fit. ParseProgression is the way in and
 * hands each subsection to its own reader function. Spots and piles are named in the document but
 * stored as indices, so park.spots, park.piles, park.figures and park.ground must be filled before
 * it runs. ExpansionDepth stands apart: it works on the raw JSON, needs nothing parsed, and
 * reports no errors.
 */
#include "content/progression_def.h"

#include <algorithm>
#include <cmath>

#include "content/park_def.h"
#include "content/reader.h"

namespace content {

namespace {

// Lists an enum's names for Reader::AsChoice. Callers cast the index they get back straight to E,
// so the table's order has to match the enum's values.
template <class E>
std::vector<std::string_view> Names() {
  const auto& names = Scripts::Helpers::Enum::EnumInfo<E>::names;
  return {names.begin(), names.end()};
}

XpDef ReadXp(const Reader& r) {
  XpDef d;
  d.xpOffsetPerRank = r.Int("xpOffsetPerRank", 1, 1'000'000);
  d.openingDelay = r.Float("openingDelay", d.openingDelay, 0.01f, 10.0f);
  Reader cycle = r.At("upgradesToGive");
  if (cycle.Size() == 0) cycle.Fail("expected at least one upgrade");
  // The default cycle holds one upgrade; without this clear the document's list would be appended
  // to it.
  d.upgradesToGive.clear();
  const auto names = Names<Scripts::XpUpgradeType>();
  for (size_t i = 0; i < cycle.Size(); ++i)
    d.upgradesToGive.push_back(static_cast<Scripts::XpUpgradeType>(cycle.At(i).AsChoice(names)));
  r.Done();
  return d;
}

// Walks the areas from south to north, with `north` holding the z where the next strip of ground
// begins. With a ground 40 deep and depths 10 and 15, the first area covers z 20 to 30 and the
// second 30 to 45.
ExpansionsDef ReadExpansions(const Reader& r, const ParkDef& park) {
  ExpansionsDef d;
  d.movingYPos = r.Float("movingYPos", d.movingYPos, 0.01f, 20.0f);
  Reader areas = r.At("areas");
  float north = park.ground.size.y * 0.5f;
  for (size_t i = 0; i < areas.Size(); ++i) {
    Reader a = areas.At(i);
    ExpansionAreaDef e;
    e.spot = a.String("spot");
    // One past the last spot means "not found" until the search below sets a real index.
    size_t found = park.spots.size();
    for (size_t s = 0; s < park.spots.size(); ++s)
      if (park.spots[s].name == e.spot) found = s;
    if (found == park.spots.size()) a.At("spot").Fail("expected the name of an unlock spot");
    if (!park.spots[found].area) a.At("spot").Fail("expected a spot with \"area\": true");
    // Indices must strictly increase, which refuses a spot used twice as well as one out of order.
    if (!d.areas.empty() && found <= d.areas.back().spotIndex)
      a.At("spot").Fail("expected the area spots in build order");
    e.spotIndex = found;
    e.depth = a.Float("depth", 0.5f, 200.0f);
    Reader wander = a.At("wander");
    e.wanderAt = wander.Vec2("at");
    e.wanderSize = wander.Vec2("size");
    const float half = park.ground.size.x * 0.5f;
    // `wanderAt` is the rectangle's centre, so half its size is tested on each side. On a ground
    // 30 wide, a centre x of 10 with a width of 12 reaches 16, past the half width of 15, and is
    // refused.
    if (e.wanderSize.x <= 0.0f || e.wanderSize.y <= 0.0f ||
        std::abs(e.wanderAt.x) + e.wanderSize.x * 0.5f > half ||
        e.wanderAt.y - e.wanderSize.y * 0.5f < north ||
        e.wanderAt.y + e.wanderSize.y * 0.5f > north + e.depth)
      wander.Fail("expected an area inside the new ground (z from " + nlohmann::json(north).dump() + " to " +
                  nlohmann::json(north + e.depth).dump() + ")");
    wander.Done();
    if (auto extras = a.Find("extras"))
      for (size_t x = 0; x < extras->Size(); ++x) {
        Reader f = extras->At(x);
        ExpansionExtraDef extra;
        extra.figure = f.String("figure");
        if (!park.figures.count(extra.figure)) f.At("figure").Fail("expected a figure name");
        extra.at = f.Vec2("at");
        extra.facing = f.Float("facing", 0.0f, -360.0f, 360.0f);
        f.Done();
        e.extras.push_back(std::move(extra));
      }
    a.Done();
    // Moved on only after the wander check, which needs the southern edge of this area's own
    // strip.
    north += e.depth;
    d.areas.push_back(std::move(e));
  }
  // Every area spot opens one expansion, or paying it would move nothing.
  for (const SpotDef& s : park.spots)
    if (s.area && std::none_of(d.areas.begin(), d.areas.end(),
                               [&](const ExpansionAreaDef& e) { return e.spot == s.name; }))
      areas.Fail("expected an expansion for the area spot \"" + s.name + "\"");
  r.Done();
  return d;
}

// Resolves a spot's name to its index in park.spots. Reader::Fail throws, so no value is needed
// for an unknown name.
size_t SpotIndex(const Reader& r, const ParkDef& park) {
  const std::string name = r.AsString();
  for (size_t s = 0; s < park.spots.size(); ++s)
    if (park.spots[s].name == name) return s;
  r.Fail("expected the name of an unlock spot");
}

TutorialDef ReadTutorial(const Reader& r, const ParkDef& park) {
  TutorialDef d;
  d.present = true;
  Reader steps = r.At("steps");
  if (steps.Size() == 0) steps.Fail("expected at least one step");
  const auto names = Names<Scripts::TutorialState>();
  for (size_t i = 0; i < steps.Size(); ++i)
    d.steps.push_back(static_cast<Scripts::TutorialState>(steps.At(i).AsChoice(names)));
  d.cashPile = r.String("cashPile");
  d.cashPileIndex = park.piles.size();
  for (size_t p = 0; p < park.piles.size(); ++p)
    if (park.piles[p].name == d.cashPile) d.cashPileIndex = p;
  if (d.cashPileIndex == park.piles.size()) r.At("cashPile").Fail("expected the name of a cash pile");
  d.firstSwing = r.String("firstSwing");
  d.firstSwingIndex = SpotIndex(r.At("firstSwing"), park);
  d.entry = r.String("entry");
  d.entryIndex = SpotIndex(r.At("entry"), park);
  Reader order = r.At("buildOrder");
  if (order.Size() == 0) order.Fail("expected at least one spot");
  for (size_t i = 0; i < order.Size(); ++i) {
    const size_t s = SpotIndex(order.At(i), park);
    // Each spot may be guided to only once: the first ride and the entry are already tutorial
    // targets, and a repeat in the list is refused too.
    if (s == d.firstSwingIndex || s == d.entryIndex ||
        std::find(d.buildOrder.begin(), d.buildOrder.end(), s) != d.buildOrder.end())
      order.At(i).Fail("expected a spot not already in the tutorial or the build order");
    d.buildOrder.push_back(s);
  }
  r.Done();
  return d;
}

}  // namespace

// Anything missing or of the wrong type counts as zero instead of throwing, so depths of 10, "x"
// and 15 give 25. A negative sum also gives 0.
float ExpansionDepth(const Reader& doc) {
  const auto& j = doc.value();
  float depth = 0.0f;
  auto p = j.find("progression");
  if (p == j.end() || !p->is_object()) return 0.0f;
  auto e = p->find("expansions");
  if (e == p->end() || !e->is_object()) return 0.0f;
  auto areas = e->find("areas");
  if (areas == e->end() || !areas->is_array()) return 0.0f;
  for (const auto& a : *areas)
    if (a.is_object() && a.contains("depth") && a["depth"].is_number()) depth += a["depth"].get<float>();
  return depth > 0.0f ? depth : 0.0f;
}

// The expansions are read before the tutorial because the build-order check below compares against
// their spot indices. That check runs only when there is a tutorial.
void ParseProgression(const Reader& doc, ParkDef& park) {
  auto section = doc.Find("progression");
  if (!section) return;
  if (auto xp = section->Find("xp")) park.progression.xp = ReadXp(*xp);
  if (auto e = section->Find("expansions")) park.progression.expansions = ReadExpansions(*e, park);
  if (auto t = section->Find("tutorial")) {
    TutorialDef& d = park.progression.tutorial = ReadTutorial(*t, park);
    // The expansions follow the build order: an area spot left out of it could never be offered.
    for (const ExpansionAreaDef& a : park.progression.expansions.areas)
      if (std::find(d.buildOrder.begin(), d.buildOrder.end(), a.spotIndex) == d.buildOrder.end())
        t->At("buildOrder").Fail("expected the area spot \"" + a.spot + "\" in the build order");
  }
  section->Done();
}

}  // namespace content

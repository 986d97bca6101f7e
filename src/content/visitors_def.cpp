/*
 * Turns the "rides" and "visitors" sections of the park document into plain definitions, refusing
 * bad input at the first field that breaks a rule. ParseAttractions makes one AttractionsReader
 * and passes it the entry, then each ride in list order, then the visitors. That reader remembers
 * the spots, pile ids, helper spots and ride styles already taken, so a clash between two
 * attractions is caught when the later one is read. Names are looked up in the ParkDef, whose
 * figures, piles, spots and helpers must therefore be filled in beforehand.
 */
#include "content/visitors_def.h"

#include <set>

#include "content/park_def.h"
#include "content/reader.h"

namespace content {

namespace {

constexpr float kNear = 200.0f;  // [m] any local offset or park position stays within this

class AttractionsReader {
 public:
  // Seeds the taken ids with the player's pile and the park's own piles, so a booth pile can clash
  // with those as well as with another booth's. The ids are copied here: a pile added to the park
  // later would go unnoticed.
  explicit AttractionsReader(ParkDef& park) : park_(park) {
    ids_.insert(park.playerPileId);
    for (const PileDef& p : park.piles) ids_.insert(p.prefsId);
  }

  std::string Figure(const Reader& r, std::string_view key) const {
    std::string name = r.String(key);
    if (!park_.figures.contains(name))
      r.FailAt(r.ChildPath(key), "expected the name of a figure, got \"" + name + "\"");
    return name;
  }

  // Claims the spot as well as reading it, so calling this twice for one attraction would fail on
  // the second call.
  std::string Spot(const Reader& r) {
    std::string name = r.String("spot");
    bool known = false;
    for (const SpotDef& s : park_.spots) known = known || s.name == name;
    if (!known) r.FailAt(r.ChildPath("spot"), "expected the name of an unlock spot, got \"" + name + "\"");
    // The insert reports false when the name is already in the set, which makes the test and the
    // claim one step.
    if (!spots_.insert(name).second)
      r.FailAt(r.ChildPath("spot"), "expected a spot not used by another attraction, got \"" + name + "\"");
    return name;
  }

  platform::Vec2 Near(const Reader& r, std::string_view key) const {
    platform::Vec2 v = r.Vec2(key, -kNear, kNear);
    return v;
  }

  LineDef Line(const Reader& r) const {
    LineDef d;
    d.at = Near(r, "at");
    d.facing = r.Float("facing", 0.0f, -360.0f, 360.0f);
    d.points = r.Int("points", 1, 40);
    d.spacing = r.Float("spacing", 0.3f, 3.0f);
    r.Done();
    return d;
  }

  // Reads a booth and claims its pile id and helper spot, which is why this is not const like Line
  // or Motion. The figure, "at" and the helper may be left out; an absent "at" puts the kiosk at
  // the item's origin.
  BoothDef Booth(const Reader& r) {
    BoothDef d;
    if (r.Has("figure")) d.figure = Figure(r, "figure");
    d.at = r.Has("at") ? Near(r, "at") : platform::Vec2(0.0f);
    d.facing = r.Float("facing", 0.0f, -360.0f, 360.0f);
    d.spot = Near(r, "spot");
    d.spotFacing = r.Float("spotFacing", -360.0f, 360.0f);
    Reader pile = r.At("pile");
    d.pile.prefsId = pile.Int("prefsId", 0, 1'000'000);
    if (!ids_.insert(d.pile.prefsId).second)
      pile.FailAt(pile.ChildPath("prefsId"), "expected a prefsId not used by another pile");
    d.pile.at = Near(pile, "at");
    d.pile.vipShowing = pile.Bool("vipShowing", false);
    pile.Done();
    d.helper = r.String("helper", "");
    // An empty name means no helper spot and is not claimed, so several booths may go without one.
    // Ladder then demands a helper of its own if the booth has extra lines.
    if (!d.helper.empty()) {
      bool known = false;
      for (const HelperDef& h : park_.helpers) known = known || h.name == d.helper;
      if (!known)
        r.FailAt(r.ChildPath("helper"), "expected the name of a helper spot, got \"" + d.helper + "\"");
      if (!helpers_.insert(d.helper).second)
        r.FailAt(r.ChildPath("helper"), "expected a helper spot not used by another booth");
    }
    d.workingDelayForHelper = r.Float("workingDelayForHelper", 0.2f, 600.0f);
    d.autoReception = r.Bool("autoReception", false);
    r.Done();
    return d;
  }

  LadderHelperDef LadderHelper(const Reader& r) const {
    LadderHelperDef d;
    d.at = Near(r, "at");
    d.adsCount = r.Int("adsCount", 1, 100);
    r.Done();
    return d;
  }

  // The names the ladder's spots are built under must be free in the park (they are also save files).
  void Free(const Reader& r, const std::string& name) const {
    for (const SpotDef& s : park_.spots)
      if (s.name == name || s.fileName == name)
        r.Fail("expected no spot named " + name + " (the ladder uses it)");
    for (const HelperDef& h : park_.helpers)
      if (h.name == name || h.fileName == name)
        r.Fail("expected no helper spot named " + name + " (the ladder uses it)");
  }

  std::optional<LadderDef> Ladder(const Reader& owner, const BoothDef& booth,
                                  const std::string& prefix) const {
    auto found = owner.Find("lines");
    if (!found) return std::nullopt;
    const Reader& r = *found;
    LadderDef d;
    if (auto h = r.Find("helper")) {
      if (!booth.helper.empty())
        h->Fail("expected no helper here: the booth's own \"" + booth.helper + "\" staffs the first line");
      d.helper = LadderHelper(*h);
      Free(*h, LadderHelperName(prefix, 0));
    } else if (booth.helper.empty()) {
      r.FailAt(r.ChildPath("helper"), "expected the first line's helper spot (the booth names none)");
    }
    Reader extra = r.At("extra");
    if (extra.Size() == 0) extra.Fail("expected at least one extra line");
    for (size_t i = 0; i < extra.Size(); ++i) {
      Reader e = extra.At(i);
      ExtraLineDef x;
      x.spot = Near(e, "spot");
      x.price = e.Int("price", 40, 100'000'000);
      x.line = Line(e.At("line"));
      x.serve = Near(e, "serve");
      x.serveFacing = e.Float("serveFacing", -360.0f, 360.0f);
      x.helper = LadderHelper(e.At("helper"));
      e.Done();
      // Extra lines count from 1 while the list counts from 0: the first entry of the "Entry"
      // ladder is checked as "Line_Entry1" and "Hire_EntryHelper1".
      Free(e, LadderLineName(prefix, static_cast<int>(i) + 1));
      Free(e, LadderHelperName(prefix, static_cast<int>(i) + 1));
      d.extra.push_back(x);
    }
    r.Done();
    return d;
  }

  MotionDef Motion(const Reader& r) const {
    MotionDef d;
    d.swing = r.At("mode").AsChoice({"spin", "swing"}) == 1;
    d.pivot = r.Vec3("pivot", -kNear, kNear);
    d.axis = r.Vec3("axis", -1.0f, 1.0f);
    // Each component may be zero on its own, so the range check lets [0, 0, 0] through and the
    // length has to be tested. The axis is stored as given, not normalised: [1, 1, 0] keeps its
    // length of about 1.41.
    if (glm::length(d.axis) < 1e-3f) r.At("axis").Fail("expected a direction (not [0, 0, 0])");
    d.speed = r.Float("speed", 0.0f, 1000.0f);
    d.amplitude = r.Float("amplitude", 35.0f, 0.0f, 90.0f);
    // An absent optional list gives an empty vector; an absent required one goes on to At, like
    // any other required field.
    auto names = [&r](std::string_view key, bool required) {
      std::vector<std::string> out;
      if (!required && !r.Has(key)) return out;
      Reader list = r.At(key);
      for (size_t i = 0; i < list.Size(); ++i) out.push_back(list.At(i).AsString());
      return out;
    };
    d.parts = names("parts", true);
    d.uprights = names("uprights", false);
    r.Done();
    return d;
  }

  RideDef Ride(const Reader& r) {
    RideDef d;
    d.spot = Spot(r);
    auto style = Scripts::EnumFromName<Scripts::SwingStyle>(r.String("style"));
    if (!style) r.FailAt(r.ChildPath("style"), "expected a SwingStyle name (MerryGoRound, FerrisWheel, ...)");
    // One ride per style, because the style's name is the prefix of the ladder's spot names: two
    // rides of one style would build the same names and save files.
    if (!styles_.insert(static_cast<int>(*style)).second)
      r.FailAt(r.ChildPath("style"), "expected a style not used by another ride");
    d.style = *style;
    d.priority = r.Int("priority", 0, 1000);
    d.cashPerCustomer = r.Int("cashPerCustomer", 0, 100'000);
    // The lower bound is the value just read, so cashPerCustomer has to come first: with 50 there,
    // a maxItCanGive of 49 is refused.
    d.maxItCanGive = r.Int("maxItCanGive", d.cashPerCustomer, 100'000);
    d.entry = Near(r, "entry");
    d.exit = Near(r, "exit");
    // The shop parser gets Figure as a callback, so the figures it names are checked against the
    // same park. An empty result means the style is no shop, and only then are seats required.
    d.shop = ParseShop(r, d.style, [this](const Reader& e, std::string_view key) { return Figure(e, key); });
    if (!d.shop) {
      Reader seats = r.At("seats");
      if (seats.Size() == 0) seats.Fail("expected at least one seat [x, y, z]");
      for (size_t i = 0; i < seats.Size(); ++i) d.seats.push_back(seats.At(i).AsVec3(-kNear, kNear));
    }
    if (auto m = r.Find("motion")) d.motion = Motion(*m);
    d.line = Line(r.At("line"));
    d.booth = Booth(r.At("booth"));
    // Must follow Booth, whose helper Ladder checks against.
    d.lines = Ladder(r, d.booth, std::string(Scripts::EnumName(d.style)));
    r.Done();
    return d;
  }

  EntryDef Entry(const Reader& r) {
    EntryDef d;
    d.spot = Spot(r);
    d.fee = r.Int("fee", 0, 100'000);
    d.line = Line(r.At("line"));
    d.booth = Booth(r.At("booth"));
    d.lines = Ladder(r, d.booth, "Entry");
    r.Done();
    return d;
  }

  std::vector<VisitorTemplateDef> Templates(const Reader& list) const {
    std::vector<VisitorTemplateDef> out;
    if (list.Size() == 0) list.Fail("expected at least one template");
    for (size_t i = 0; i < list.Size(); ++i) {
      Reader t = list.At(i);
      VisitorTemplateDef d;
      d.figure = Figure(t, "figure");
      if (auto colors = t.Find("colors"))
        for (const std::string& key : colors->Keys()) d.colors.emplace_back(key, colors->At(key).AsColor());
      t.Done();
      out.push_back(std::move(d));
    }
    return out;
  }

  AreaDef Area(const Reader& r) const {
    AreaDef d;
    d.at = Near(r, "at");
    d.size = r.Vec2("size", 0.0f, kNear);
    // The range read above admits 0, which would leave an area without any surface, so zero sides
    // are refused separately.
    if (d.size.x <= 0.0f || d.size.y <= 0.0f)
      r.At("size").Fail("expected [w, d], both above 0 and at most 200");
    r.Done();
    return d;
  }

  VisitorsDef Visitors(const Reader& r) const {
    VisitorsDef d;
    d.templates = Templates(r.At("templates"));
    d.vipTemplates = Templates(r.At("vipTemplates"));
    Reader a = r.At("agent");
    d.agent.moveSpeed = a.Float("moveSpeed", 0.1f, 1.5f);
    d.agent.accuracy = a.Float("accuracy", 0.05f, 5.0f);
    d.agent.timeSpentPerRide = a.Float("timeSpentPerRide", 0.2f, 600.0f);
    for (std::string_view key : {"randomAccuracyForRide", "randomTimerForCheckingRides"}) {
      platform::Vec2 v = a.Vec2(key, 0.0f, 1000.0f);
      // Written as a negated condition so that a NaN, which fails every comparison, is refused
      // too. [2, 2] passes, [3, 2] and [0, 5] do not.
      if (!(v.x > 0.0f && v.x <= v.y)) a.At(key).Fail("expected [min, max] with 0 < min <= max <= 1000");
    }
    d.agent.randomAccuracyForRide = a.Vec2("randomAccuracyForRide");
    d.agent.randomTimerForCheckingRides = a.Vec2("randomTimerForCheckingRides");
    a.Done();
    d.waitingTimeThreshold = r.Float("waitingTimeThreshold", 0.2f, 600.0f);
    d.maxPersonsInPark = r.Int("maxPersonsInPark", 1, 1000);
    d.outside = Area(r.At("outside"));
    Reader wander = r.At("wander");
    if (wander.Size() == 0) wander.Fail("expected at least one wandering area");
    for (size_t i = 0; i < wander.Size(); ++i) d.wander.push_back(Area(wander.At(i)));
    d.exit = Near(r, "exit");
    Reader vip = r.At("vip");
    d.vipFigure = Figure(vip, "figure");
    d.vipCarStart = Near(vip, "carStart");
    d.vipCarStop = Near(vip, "carStop");
    vip.Done();
    r.Done();
    return d;
  }

 private:
  ParkDef& park_;
  // Claims made so far, shared by the entry and all rides; ids_ also holds the park's own piles.
  std::set<int> ids_;
  std::set<std::string> spots_, helpers_;
  std::set<int> styles_;
};

}  // namespace

// These names double as save file names, so changing their format would cut existing saves off
// from their spots.
std::string LadderLineName(const std::string& owner, int k) { return "Line_" + owner + std::to_string(k); }
std::string LadderHelperName(const std::string& owner, int k) {
  return "Hire_" + owner + "Helper" + std::to_string(k);
}

void ParseAttractions(const Reader& doc, ParkDef& park) {
  auto rides = doc.Find("rides");
  auto visitors = doc.Find("visitors");
  // A park without either section is valid: attractions keeps its defaults and present stays
  // false.
  if (!rides && !visitors) return;
  if (!rides) doc.FailAt("rides", "expected the attractions beside \"visitors\"");
  if (!visitors) doc.FailAt("visitors", "expected the visitors beside \"rides\"");
  for (std::string_view name : {"BoothHelper"})
    if (!park.figures.contains(name))
      doc.FailAt("figures." + std::string(name),
                 "expected a figure named " + std::string(name) + " (the booths use it)");
  // One reader for the whole document; a fresh one per attraction would forget the claims and let
  // duplicates through.
  AttractionsReader read(park);
  AttractionsDef& out = park.attractions;
  out.present = true;
  out.entry = read.Entry(rides->At("entry"));
  Reader list = rides->At("attractions");
  for (size_t i = 0; i < list.Size(); ++i) out.rides.push_back(read.Ride(list.At(i)));
  rides->Done();
  out.visitors = read.Visitors(*visitors);
}

}  // namespace content

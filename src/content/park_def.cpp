/*
 * Reads the park's JSON document into one ParkDef, checking values against ranges and against
 * other sections. ParsePark passes a Reader and the half-filled ParkDef from one section function
 * to the next. Later ones lean on what earlier ones stored: FigureName looks names up in
 * park.figures and ReadAt bounds positions by park.ground, so the call order matters. One Claims
 * object travels through piles, spots, helpers and doors to catch duplicates. Optional sections
 * are looked up with Find and leave the park_def.h defaults when absent; required ones go through
 * At.
 */
#include "content/park_def.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <set>
#include <stdexcept>

#include "content/reader.h"
#include "platform/savefile.h"

namespace content {

namespace {

constexpr int kMinPrice = 40;         // an installment is a fortieth of the price (rounded down), never 0
constexpr float kFar = 1000.0f;       // positions beyond this are typos, not parks
constexpr float kPartFar = 100.0f;    // a part's offset within its figure
constexpr float kPartSize = 500.0f;   // a part's scale: the driving world's ground is the largest
constexpr float kDegrees = 360.0f;    // angles, either way
constexpr float kCameraFar = 200.0f;  // the camera's offset from what it follows
constexpr float kDoorSize = 100.0f;
constexpr float kMostScale = 10.0f;      // a door's scale when open
constexpr int kMostCash = 100'000'000;   // units of cash in a wallet or a price
constexpr int kMostPrefsId = 1'000'000;  // piles are stored under keys made from it

// ReadPart casts the index of the matched name straight to platform::Shape, so this order has to
// follow the enum: "Sphere" becomes value 2. Moving a name here without the same change there
// would build the wrong shape.
const std::vector<std::string_view> kShapes = {"Box", "Cylinder", "Sphere", "Cone", "Capsule", "Plane"};

PartDef ReadPart(const Reader& r) {
  PartDef p;
  if (auto shape = r.Find("shape")) p.shape = static_cast<platform::Shape>(shape->AsChoice(kShapes));
  p.name = r.String("name", "");
  // An anchor draws nothing and has no shape to be named after, so without a name nothing could
  // look it up.
  if (!p.shape && p.name.empty()) r.FailAt(r.ChildPath("name"), "expected a name for a part without a shape");
  p.at = r.Vec3("at", platform::Vec3(0.0f), -kPartFar, kPartFar);
  p.size = r.Vec3("size", platform::Vec3(1.0f), 0.0f, kPartSize);
  p.rot = r.Vec3("rot", platform::Vec3(0.0f), -kDegrees, kDegrees);
  p.color = r.Color("color", platform::Color(1.0f));
  r.Done();
  return p;
}

// Reads a required [x, z] position and holds it to the ground, edges included; the y of the Vec2
// is the world's z. A 40 by 60 ground with a northExpansion of 20 allows x from -20 to 20 and z
// from -30 to 50, since expansions only lengthen the north side. ParseGround must have run.
platform::Vec2 ReadAt(const Reader& r, std::string_view key, const GroundDef& ground) {
  platform::Vec2 at = r.Vec2(key, -kFar, kFar);
  platform::Vec2 half = ground.size * 0.5f;
  if (at.x < -half.x || at.x > half.x || at.y < -half.y || at.y > half.y + ground.northExpansion)
    r.At(key).Fail("expected a point on the ground (|x| <= " + nlohmann::json(half.x).dump() + ", z from " +
                   nlohmann::json(-half.y).dump() + " to " +
                   nlohmann::json(half.y + ground.northExpansion).dump() + ")");
  return at;
}

// A tuning file named by its path under assets/ without the extension. Refused here, where the line can
// name this file and the field, rather than by the resource loader: parts of letters, digits, '_', '-' and
// '.' joined by '/', none of them "." or "..".
std::string TuningPath(const Reader& tuning, std::string_view key, std::string fallback) {
  std::string path = tuning.String(key, std::move(fallback));
  bool plain = true;
  size_t start = 0;
  // The `<=` gives the text after the last slash its turn even when it is empty. For "a/" the
  // parts are "a" and then nothing, so a trailing slash is refused, as are an empty path, a
  // leading slash and "a//b". With "a/b" start goes 0, 2, 4 and the loop ends.
  while (plain && start <= path.size()) {
    size_t end = std::min(path.find('/', start), path.size());
    std::string_view part(path.data() + start, end - start);
    plain = !part.empty() && part != "." && part != ".." && std::all_of(part.begin(), part.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
    start = end + 1;
  }
  if (!plain)
    tuning.At(key).Fail(
        "expected a file under assets/ named by parts of letters, digits, '_', '-' and '.' joined by '/'");
  return path;
}

// The name of a figure the park defines, read from `key` of `entry`.
std::string FigureName(const ParkDef& park, const Reader& entry, std::string_view key, std::string fallback) {
  // The fallback goes through the same lookup, so a helper that leaves out `figure` still needs a
  // HelperIcon figure in the document. Callers count on FailAt not returning: ParsePlayer
  // dereferences the found figure without another test.
  std::string name = entry.String(key, std::move(fallback));
  if (!park.figures.contains(name)) {
    std::string known;
    for (auto& [n, f] : park.figures) known += (known.empty() ? "" : ", ") + n;
    entry.FailAt(entry.ChildPath(key), "expected the name of a figure (" + known + "), got \"" + name + "\"");
  }
  return name;
}

// What entries of different sections must not share: node names (the simulator and `press` find nodes by
// name), pile store ids and save file names.
class Claims {
 public:
  void Name(const Reader& entry, const std::string& name) {
    if (!names_.insert(name).second)
      entry.FailAt(entry.ChildPath("name"),
                   "expected a name not used by another entry, got \"" + name + "\"");
  }

  void PrefsId(const Reader& entry, int id) {
    if (!prefsIds_.insert(id).second) entry.At("prefsId").Fail("expected a prefsId not used by another pile");
  }

  void File(const Reader& entry, const std::string& name) {
    // The save store's own rule, so a name it would refuse stops start-up here with its field.
    try {
      platform::SaveFileStore::PathFor(name);
    } catch (const std::invalid_argument& e) {
      // Keeps just the reason from the store's message: the 9 skipped characters are the length of
      // "refused: ". A message without that marker is shown whole.
      std::string why = e.what();
      size_t at = why.find("refused: ");
      entry.FailAt(
          entry.ChildPath("fileName"),
          "expected a plain file name (" + (at == std::string::npos ? why : why.substr(at + 9)) + ")");
    }
    if (!files_.insert(name).second)
      entry.FailAt(entry.ChildPath("fileName"),
                   "expected a save file name not used by another spot, got \"" + name + "\"");
  }

 private:
  // Piles, spots, helpers and doors share this set, so a door cannot take a spot's name.
  std::set<std::string> names_;
  std::set<int> prefsIds_;
  std::set<std::string> files_;
};

// Checks figures that no entry has to mention, so FigureName would not notice when one is missing.
void ParseBuilderFigures(const Reader& doc, const ParkDef& park) {
  for (std::string_view name : {"CashNote", "SpotPad", "Lock"})
    if (!park.figures.contains(name))
      doc.FailAt("figures." + std::string(name),
                 "expected a figure named " + std::string(name) + " (the park uses it)");
}

void ParseGameState(const Reader& doc, ParkDef& park) {
  auto gs = doc.Find("gameState");
  if (!gs) return;
  park.useOverride = gs->Bool("useOverride");
  park.overrideId = gs->Int("overrideId", 0, 1);
  gs->Done();
}

// Each field's current value is its own fallback, so a section naming only `sounds` keeps the
// other four default paths. Those defaults pass through TuningPath's check as well.
void ParseTuning(const Reader& doc, ParkDef& park) {
  auto t = doc.Find("tuning");
  if (!t) return;
  park.tuning.playerSpeed = TuningPath(*t, "playerSpeed", park.tuning.playerSpeed);
  park.tuning.cashOffset = TuningPath(*t, "cashOffset", park.tuning.cashOffset);
  park.tuning.rewards = TuningPath(*t, "rewards", park.tuning.rewards);
  park.tuning.playerStack = TuningPath(*t, "playerStack", park.tuning.playerStack);
  park.tuning.sounds = TuningPath(*t, "sounds", park.tuning.sounds);
  t->Done();
}

void ParseGround(const Reader& doc, ParkDef& park) {
  Reader g = doc.At("ground");
  park.ground.size = g.Vec2("size", 0.0f, kFar);
  // The range given to Vec2 starts at 0, while a ground needs width and depth above 0, so 0 is
  // refused here.
  if (park.ground.size.x <= 0.0f || park.ground.size.y <= 0.0f || park.ground.size.x > kFar ||
      park.ground.size.y > kFar)
    g.At("size").Fail("expected [width, depth], each above 0 and at most 1000");
  park.ground.color = g.Color("color");
  g.Done();
  // Worked out from the document now, because ParseProgression runs much later while ReadAt needs
  // the full depth for the player, piles, spots, helpers and doors.
  park.ground.northExpansion = ExpansionDepth(doc);
}

void ParseWalls(const Reader& doc, ParkDef& park) {
  auto w = doc.Find("walls");
  if (!w) return;
  park.walls.height = w->Float("height", 0.1f, 20.0f);
  park.walls.thickness = w->Float("thickness", 0.05f, 5.0f);
  park.walls.color = w->Color("color");
  // A walls section without gateWidth gets 0, no gate, whereas a missing section keeps the 4 of
  // WallsDef. The upper limit is the ground's width, so the ground has to be read first.
  park.walls.gateWidth = w->Float("gateWidth", 0.0f, 0.0f, park.ground.size.x);
  w->Done();
}

void ParseCamera(const Reader& doc, ParkDef& park) {
  auto c = doc.Find("camera");
  if (!c) return;
  park.camera.offset = c->Vec3("offset", -kCameraFar, kCameraFar);
  park.camera.fieldOfView = c->Float("fieldOfView", 10.0f, 120.0f);
  c->Done();
}

void ParseWallet(const Reader& doc, ParkDef& park) {
  Reader w = doc.At("wallet");
  park.totalCash = w.Int("totalCash", 0, kMostCash);
  park.startingCash = w.Int("startingCash", 0, kMostCash);
  w.Done();
}

void ParsePlayer(const Reader& doc, ParkDef& park) {
  Reader p = doc.At("player");
  park.player.at = ReadAt(p, "at", park.ground);
  park.player.facing = p.Float("facing", 0.0f, -360.0f, 360.0f);
  park.player.speedIncrementPercent = p.Float("speedIncrementPercent", 0.0f, 1000.0f);
  park.player.maxSpeedOnFoot = p.Float("maxSpeedOnFoot", 0.1f, 100.0f);
  park.player.animLerpSpeed = p.Float("animLerpSpeed", 0.1f, 1000.0f);
  park.player.figure = FigureName(park, p, "figure", "Player");
  // The carried stack hangs on these parts of the player's figure.
  const FigureDef& body = park.figures.find(park.player.figure)->second;
  // Names must match exactly, and a figure chosen through `figure` needs all four parts, just like
  // the default one. The error points at the figure, because that is the entry to edit.
  for (std::string_view part : {"Backpack", "MoneyInBackpack", "StackingPos", "SpawnPos"}) {
    bool found = false;
    for (const PartDef& d : body.parts) found = found || d.name == part;
    if (!found)
      doc.FailAt("figures." + body.name,
                 "expected a part named " + std::string(part) + " (the player's carried stack uses it)");
  }
  p.Done();
}

void ParsePiles(const Reader& doc, ParkDef& park, Claims& claims) {
  {
    Reader p = doc.At("playerPile");
    park.playerPileId = p.Int("prefsId", 0, kMostPrefsId);
    // The player's pile claims its id first, so a clash is reported at the other pile.
    claims.PrefsId(p, park.playerPileId);
    p.Done();
  }
  Reader piles = doc.At("piles");
  for (size_t i = 0; i < piles.Size(); ++i) {
    Reader r = piles.At(i);
    PileDef d;
    d.name = r.String("name");
    claims.Name(r, d.name);
    d.prefsId = r.Int("prefsId", 0, kMostPrefsId);
    d.at = ReadAt(r, "at", park.ground);
    d.useForTutorial = r.Bool("useForTutorial", false);
    d.useForVipShowing = r.Bool("useForVipShowing", false);
    d.useVertical = r.Bool("useVertical", false);
    d.dontSave = r.Bool("dontSave", false);
    // Four arguments are key, fallback, lowest and highest; three are key, lowest and highest with
    // no fallback, as for prefsId above.
    d.amountToGive = r.Int("amountToGive", 0, 0, 10'000);
    d.seedUnits = r.Int("seedUnits", 0, 0, 1'000'000);
    // A pile that is not saved claims no id, so several of them may repeat one number, even that
    // of a saved pile.
    if (!d.dontSave) claims.PrefsId(r, d.prefsId);
    r.Done();
    park.piles.push_back(std::move(d));
  }
}

void ParseSpots(const Reader& doc, ParkDef& park, Claims& claims) {
  Reader spots = doc.At("spots");
  if (spots.Size() == 0) spots.Fail("expected at least one unlock spot");
  for (size_t i = 0; i < spots.Size(); ++i) {
    Reader r = spots.At(i);
    SpotDef d;
    d.name = r.String("name");
    claims.Name(r, d.name);
    d.item = FigureName(park, r, "item", "");
    d.at = ReadAt(r, "at", park.ground);
    d.itemAt = ReadAt(r, "itemAt", park.ground);
    d.itemFacing = r.Float("itemFacing", 0.0f, -360.0f, 360.0f);
    d.price = r.Int("price", kMinPrice, kMostCash);
    d.xp = r.Int("xp", 0, 0, 1'000'000);
    d.area = r.Bool("area", false);
    d.overrideUnlock = r.Bool("overrideUnlock", false);
    // With no fileName the spot's name is used, so the name must then be a legal file name too;
    // the error still points at fileName.
    d.fileName = r.String("fileName", d.name);
    claims.File(r, d.fileName);
    r.Done();
    park.spots.push_back(std::move(d));
  }
}

void ParseHelpers(const Reader& doc, ParkDef& park, Claims& claims) {
  auto helpers = doc.Find("helpers");
  if (!helpers) return;
  for (size_t i = 0; i < helpers->Size(); ++i) {
    Reader r = helpers->At(i);
    HelperDef d;
    d.name = r.String("name");
    claims.Name(r, d.name);
    d.at = ReadAt(r, "at", park.ground);
    d.adsCount = r.Int("adsCount", 1, 100);
    d.useForReward = r.Bool("useForReward", false);
    // The file is checked against those of the spots read earlier: a spot saving as "Kiosk" stops
    // a helper named "Kiosk" that gives no fileName.
    d.fileName = r.String("fileName", d.name);
    claims.File(r, d.fileName);
    d.figure = FigureName(park, r, "figure", "HelperIcon");
    r.Done();
    park.helpers.push_back(std::move(d));
  }
}

void ParseDoors(const Reader& doc, ParkDef& park, Claims& claims) {
  auto doors = doc.Find("doors");
  if (!doors) return;
  for (size_t i = 0; i < doors->Size(); ++i) {
    Reader r = doors->At(i);
    DoorDef d;
    d.name = r.String("name");
    claims.Name(r, d.name);
    d.at = ReadAt(r, "at", park.ground);
    d.facing = r.Float("facing", 0.0f, -360.0f, 360.0f);
    d.size = r.Vec3("size", 0.0f, kDoorSize);
    if (d.size.x <= 0.0f || d.size.y <= 0.0f || d.size.z <= 0.0f) r.At("size").Fail("expected sizes above 0");
    // An axis may go to 0 when open, unlike the closed size above, and may grow to ten times at
    // most.
    d.openingScale = r.Vec3("openingScale", 0.0f, kMostScale);
    d.delay = r.Float("delay", 0.01f, 10.0f);
    d.color = r.Color("color");
    r.Done();
    park.doors.push_back(std::move(d));
  }
}

void ParsePaths(const Reader& doc, ParkDef& park) {
  auto paths = doc.Find("paths");
  if (!paths) return;
  for (size_t i = 0; i < paths->Size(); ++i) {
    Reader r = paths->At(i);
    PathDef d;
    // Read with Vec2 rather than ReadAt, so a walkway may run past the ground's edge; only the
    // general limit of 1000 applies. Paths have no name and claim nothing.
    d.at = r.Vec2("at", -kFar, kFar);
    d.size = r.Vec2("size", 0.0f, kFar);
    if (d.size.x <= 0.0f || d.size.y <= 0.0f)
      r.At("size").Fail("expected [width, depth], each above 0 and at most 1000");
    d.color = r.Color("color");
    r.Done();
    park.paths.push_back(d);
  }
}

void ParseScenery(const Reader& doc, ParkDef& park) {
  auto scenery = doc.Find("scenery");
  if (!scenery) return;
  for (size_t i = 0; i < scenery->Size(); ++i) {
    Reader r = scenery->At(i);
    SceneryDef d;
    d.figure = FigureName(park, r, "figure", "");
    d.at = r.Vec2("at", -kFar, kFar);
    d.facing = r.Float("facing", 0.0f, -360.0f, 360.0f);
    r.Done();
    park.scenery.push_back(std::move(d));
  }
}

}  // namespace

// Builds the table keyed by figure name, keeping each figure's parts in document order.
// std::less<> lets ParseBuilderFigures look up a string_view without making a string.
std::map<std::string, FigureDef, std::less<>> ParseFigures(const Reader& figures) {
  std::map<std::string, FigureDef, std::less<>> out;
  for (const std::string& name : figures.Keys()) {
    Reader parts = figures.At(name);
    FigureDef f;
    f.name = name;
    if (parts.Size() == 0) parts.Fail("expected at least one part");
    for (size_t i = 0; i < parts.Size(); ++i) f.parts.push_back(ReadPart(parts.At(i)));
    out.emplace(name, std::move(f));
  }
  figures.Done();
  return out;
}

// One function per section. Figures come first (the entries name them), the ground before anything placed
// on it; the claims make names, store ids and save files unique across sections.
ParkDef ParsePark(const nlohmann::json& document, const std::string& file) {
  Reader doc(document, file);
  ParkDef park;
  Claims claims;
  park.figures = ParseFigures(doc.At("figures"));
  ParseBuilderFigures(doc, park);
  ParseGameState(doc, park);
  ParseTuning(doc, park);
  ParseGround(doc, park);
  ParseWalls(doc, park);
  ParseCamera(doc, park);
  ParseWallet(doc, park);
  ParsePlayer(doc, park);
  ParsePiles(doc, park, claims);
  ParseSpots(doc, park, claims);
  ParseHelpers(doc, park, claims);
  ParseDoors(doc, park, claims);
  ParsePaths(doc, park);
  ParseScenery(doc, park);
  // Stored as raw JSON for content/driving_def.h to interpret; without the section it stays null.
  if (auto driving = doc.Find("driving")) park.driving = driving->value();
  ParseAttractions(doc, park);
  ParseProgression(doc, park);
  ParseRewards(doc, park);
  doc.Done();
  return park;
}

}  // namespace content

/*
 * Turns the driving JSON into plain definition structs and checks it on the way, so the builder
 * can work from values already in range. Each parser wraps its document in a Reader, which carries
 * the file and field path for error messages, and the small helpers share that Reader. The figures
 * must be parsed before the buses and levels that name them, and the park's piles before the
 * driving section. A level is checked in two passes: first field by field against its route, then
 * each layout as a whole, where stops, obstacles and buses are weighed against each other.
 */
#include "content/driving_def.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include "content/reader.h"
#include "platform/spline.h"

namespace content {

namespace {

constexpr float kFar = 5000.0f;             // coordinates beyond this are typos, not levels
constexpr float kLongestRoute = 20'000.0f;  // [m] the road, its scenery and its tables grow with it
constexpr float kOffsetFar = 100.0f;        // [m] an obstacle's or a camera's offset from its anchor
constexpr float kStopReach = 9.0f;          // a stop's shelter stands at most this far from the route

// The order must match ObstacleKind: ReadObstacle casts the index of the matched word straight to
// the enum, so a word added or moved here needs the same change there.
const std::vector<std::string_view> kKinds = {"traffic", "parked", "car",     "animal",
                                              "human",   "train",  "looping", "static"};

std::string Known(const std::map<std::string, FigureDef, std::less<>>& figures) {
  std::string known;
  for (auto& [n, f] : figures) known += (known.empty() ? "" : ", ") + n;
  return known;
}

// The fallback goes through the same lookup as a written name, so a kind's default figure that is
// absent from the figures document fails too.
std::string Figure(const Reader& r, std::string_view key, std::string fallback,
                   const std::map<std::string, FigureDef, std::less<>>& figures) {
  std::string name = r.String(key, std::move(fallback));
  if (!figures.contains(name))
    r.FailAt(r.ChildPath(key),
             "expected the name of a figure (" + Known(figures) + "), got \"" + name + "\"");
  return name;
}

// An array gives a fixed ground point and an object gives a place relative to the route. The shape
// of the value alone decides which, and alongRoute records the choice for PlaceOn, Along and
// AcrossFrom.
PlaceDef ReadPlace(const Reader& r) {
  PlaceDef p;
  if (r.value().is_array()) {
    p.at = r.AsVec2(-kFar, kFar);
    return p;
  }
  if (!r.value().is_object()) r.Fail("expected [x, z] or {\"along\": d, \"side\": s}");
  p.alongRoute = true;
  // A call with only a range has no default, so the key is required; side has one and falls back
  // to the route's own line.
  p.along = r.Float("along", 0.0f, kFar);
  p.side = r.Float("side", 0.0f, -kFar, kFar);
  r.Done();
  return p;
}

std::vector<LevelSceneryDef> ReadScenery(const Reader& list,
                                         const std::map<std::string, FigureDef, std::less<>>& figures) {
  std::vector<LevelSceneryDef> out;
  for (size_t i = 0; i < list.Size(); ++i) {
    Reader r = list.At(i);
    LevelSceneryDef d;
    d.figure = Figure(r, "figure", "", figures);
    d.at = ReadPlace(r.At("at"));
    d.facing = r.Float("facing", 0.0f, -360.0f, 360.0f);
    r.Done();
    out.push_back(std::move(d));
  }
  return out;
}

// Per kind: the default figure, whether it moves (and so needs a trigger, a from or an end), its speed.
struct KindInfo {
  const char* figure;
  bool moves;
  bool needsFrom;
  float speed;
  // Damage used when the document names none: true wrecks the whole bus, false is the single kind.
  bool whole;
};
// Gives the defaults and the place keys of each kind. ReadObstacle branches on moves and
// needsFrom, so a new kind must be described here before its fields are read correctly.
KindInfo Info(ObstacleKind k) {
  switch (k) {
    case ObstacleKind::Traffic:
      return {"CarRed", true, true, 8.0f, true};
    case ObstacleKind::Parked:
      return {"CarBlue", true, true, 3.0f, false};
    case ObstacleKind::Car:
      return {"CarGreen", true, true, 6.0f, true};
    case ObstacleKind::Animal:
      return {"Cow", true, false, 2.0f, false};
    case ObstacleKind::Human:
      return {"Pedestrian", true, false, 1.8f, false};
    case ObstacleKind::Train:
      return {"CrossingTrain", true, true, 11.0f, true};
    case ObstacleKind::Looping:
      return {"Barrel", true, false, 0.0f, false};
    case ObstacleKind::Static:
      return {"Cone", false, false, 0.0f, false};
  }
  return {"Cone", false, false, 0.0f, false};
}

// The kind is read first because it settles the defaults and which places are required: from and
// to for vehicles and trains, at and to for animals and humans, at alone for looping and static
// obstacles.
ObstacleDef ReadObstacle(const Reader& r, const std::map<std::string, FigureDef, std::less<>>& figures) {
  ObstacleDef d;
  d.kind = static_cast<ObstacleKind>(r.At("kind").AsChoice(kKinds));
  KindInfo info = Info(d.kind);
  if (auto dmg = r.Find("damage"))
    d.whole = dmg->AsChoice({"single", "whole"}) == 1;
  else
    d.whole = info.whole;
  d.figure = Figure(r, "figure", info.figure, figures);
  if (auto models = r.Find("models"))
    for (size_t i = 0; i < models->Size(); ++i) {
      Reader m = models->At(i);
      std::string name = m.AsString();
      if (!figures.contains(name)) m.Fail("expected the name of a figure (" + Known(figures) + ")");
      d.models.push_back(name);
    }
  // Keeps models non-empty: an obstacle with figure Cow and no models gets the one-entry list
  // [Cow]. The figure must therefore be read before this.
  if (d.models.empty()) d.models.push_back(d.figure);
  // Bounded only by kFar here, since the route is not known to this function; ParseLevel compares
  // it with the real length. A static obstacle keeps 0, which passes that comparison.
  if (info.moves) d.trigger = r.Float("trigger", 0.0f, kFar);
  // Where it stands or starts, and where it goes.
  if (info.needsFrom) {
    d.from = ReadPlace(r.At("from"));
    d.to = ReadPlace(r.At("to"));
  } else if (d.kind == ObstacleKind::Animal || d.kind == ObstacleKind::Human) {
    d.at = ReadPlace(r.At("at"));
    d.to = ReadPlace(r.At("to"));
  } else {
    d.at = ReadPlace(r.At("at"));
  }
  d.speed = r.Float("speed", info.speed, 0.0f, 100.0f);
  d.power = r.Float("power", 3.0f, 0.0f, 100.0f);
  d.offset = r.Vec3("offset", platform::Vec3(0.0f, 8.0f, 0.0f), -kOffsetFar, kOffsetFar);
  d.loopingTime = r.Float("loopingTime", 3.0f, 0.2f, 60.0f);
  d.reachingDelay = r.Float("reachingDelay", 0.6f, 0.0f, 10.0f);
  d.wagons = r.Int("wagons", 3, 0, 12);
  d.facing = r.Float("facing", 0.0f, -360.0f, 360.0f);
  r.Done();
  return d;
}

// A route for the checks, in a world of its own (the level's real route is built later, in the game's).
struct CheckRoute {
  // The raw route pointer belongs to a node inside world, so it is valid only as long as this
  // struct keeps that world alive.
  std::unique_ptr<platform::World> world;
  platform::SplineRoute* route = nullptr;
};

// A ground point stores z in its y component, so [4, 9] becomes (4, 0, 9). A place along the route
// starts from the curve's point and moves along its right vector; a negative side lands on the
// left.
platform::Vec3 PlaceOn(const platform::SplineRoute& route, const PlaceDef& p) {
  if (!p.alongRoute) return {p.at.x, 0.0f, p.at.y};
  platform::RoutePoint rp = route.Evaluate(p.along);
  return rp.position + rp.right() * p.side;
}

}  // namespace

// Needs the park's piles already parsed, because farePile is matched against their names. Optional
// keys fall back to the defaults set in DrivingDef or given in the call.
DrivingDef ParseDriving(const nlohmann::json& section, const std::string& file, const ParkDef& park) {
  Reader r(section, file, "driving");
  DrivingDef d;
  d.levelCount = r.Int("levelCount", 2, 1000);
  d.buses = r.String("buses", d.buses);
  d.figures = r.String("figures", d.figures);
  d.farePile = r.String("farePile");
  bool found = false;
  for (const PileDef& p : park.piles) found = found || p.name == d.farePile;
  if (!found)
    r.FailAt(r.ChildPath("farePile"),
             "expected the name of one of the park's piles, got \"" + d.farePile + "\"");
  Reader entry = r.At("busEntry");
  d.busEntryAt = entry.Vec2("at", -kFar, kFar);
  d.triggerDuration = entry.Float("triggerDuration", 2.0f, 0.1f, 60.0f);
  d.changeInSize = entry.Float("changeInSize", 1.25f, 0.1f, 10.0f);
  entry.Done();
  Reader arrival = r.At("arrival");
  d.parkEntry = arrival.Vec2("entry", -kFar, kFar);
  d.waitingAt = arrival.Vec2("waitingAt", -kFar, kFar);
  d.waitingSize = arrival.Vec2("waitingSize", 0.0f, kOffsetFar);
  // The range read above starts at 0, so a waiting area with no width or depth has to be turned
  // away separately.
  if (d.waitingSize.x <= 0.0f || d.waitingSize.y <= 0.0f)
    arrival.At("waitingSize").Fail("expected [w, d] above 0 and at most 100");
  arrival.Done();
  d.terminus = r.Vec2("terminus", -kFar, kFar);
  Reader bridge = r.At("bridge");
  d.bridgeFrom = bridge.Vec2("from", -kFar, kFar);
  d.bridgeTo = bridge.Vec2("to", -kFar, kFar);
  bridge.Done();
  d.reviveSeconds = r.Float("reviveSeconds", 5.0f, 0.5f, 60.0f);
  d.cameraOffset = r.Vec3("cameraOffset", d.cameraOffset, -kOffsetFar, kOffsetFar);
  d.passengerSpeed = r.Float("passengerSpeed", 3.0f, 0.1f, 20.0f);
  r.Done();
  return d;
}

std::vector<BusDef> ParseBuses(const nlohmann::json& document, const std::string& file,
                               const std::map<std::string, FigureDef, std::less<>>& figures) {
  Reader doc(document, file);
  Reader list = doc.At("buses");
  std::vector<BusDef> out;
  if (list.Size() == 0) list.Fail("expected at least one bus");
  for (size_t i = 0; i < list.Size(); ++i) {
    Reader r = list.At(i);
    BusDef b;
    b.name = r.String("name");
    b.icon = r.String("icon");
    b.isATrain = r.Bool("isATrain", false);
    b.figure = Figure(r, "figure", "", figures);
    b.wagonFigure = Figure(r, "wagonFigure", "", figures);
    b.tailFigure = Figure(r, "tailFigure", "", figures);
    b.seats = r.Int("seats", 1, 60);
    // The lower bound of 1 matters beyond the content itself: LongestTrain divides by this number.
    b.wagonSeats = r.Int("wagonSeats", 1, 60);
    b.length = r.Float("length", 1.0f, 40.0f);
    b.moveSpeed = r.Float("moveSpeed", 0.5f, 100.0f);
    b.acceleration = r.Float("acceleration", 0.05f, 100.0f);
    b.startDistance = r.Float("startDistance", 0.0f, 0.0f, 1.0f);
    b.singleTailOffset = r.Float("singleTailOffset", 0.0f, 40.0f);
    b.firstWagonOffset = r.Float("firstWagonOffset", 0.0f, 40.0f);
    b.wagonsOffset = r.Float("wagonsOffset", 0.0f, 40.0f);
    b.multiWagonTailOffset = r.Float("multiWagonTailOffset", 0.0f, 40.0f);
    r.Done();
    out.push_back(std::move(b));
  }
  doc.Done();
  return out;
}

// Takes the maximum over all buses, as the one with the longest body need not have the longest
// train. An empty list gives 0.
float LongestTrain(const std::vector<BusDef>& buses, int passengers) {
  float longest = 0.0f;
  for (const BusDef& b : buses) {
    const int over = std::max(0, passengers - b.seats);
    // Rounds up to whole wagons. With 6 seats, 6 per wagon and 14 passengers, 8 are left over and
    // (8 + 5) / 6 gives 2 wagons; with 6 passengers it gives 0 and the single tail offset applies.
    const int wagons = (over + b.wagonSeats - 1) / b.wagonSeats;
    const float behind = wagons == 0 ? b.singleTailOffset
                                     : b.firstWagonOffset + static_cast<float>(wagons - 1) * b.wagonsOffset +
                                           b.multiWagonTailOffset;
    longest = std::max(longest, b.length + behind);
  }
  return longest;
}

namespace {

// Parked obstacles also have a from and a to, but they are not counted as crossings.
bool IsCrossing(ObstacleKind k) {
  return k == ObstacleKind::Traffic || k == ObstacleKind::Train || k == ObstacleKind::Car;
}

// Reduces both kinds of place to one distance along the route, so stops and crossings can be
// sorted and compared however they were written.
float Along(const platform::SplineRoute& route, const PlaceDef& p) {
  return p.alongRoute ? p.along : route.Project(PlaceOn(route, p));
}

// The side is taken without its sign, so left and right of the route count alike; a free point is
// measured from the curve.
float AcrossFrom(const platform::SplineRoute& route, const PlaceDef& p) {
  return p.alongRoute ? std::abs(p.side) : route.DistanceFrom(PlaceOn(route, p));
}

std::string Units(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

// A bus boarding at a stop has its body somewhere in the stop's volume and its train behind it; a crossing
// there wrecks it while it stands. Stops are taken in route order, each with the passengers boarded so far.
void CheckStopsClearOfCrossings(const Reader& mode, const ModeDef& md, const platform::SplineRoute& route,
                                const std::vector<BusDef>& buses) {
  if (buses.empty()) return;
  float body = 0.0f;
  for (const BusDef& b : buses) body = std::max(body, b.length);
  // Sorts indices and leaves the stops in place, so an error can still point at the stop's
  // position in the document. The stable sort keeps document order for stops at the same distance.
  std::vector<size_t> order(md.stops.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return Along(route, md.stops[a].at) < Along(route, md.stops[b].at);
  });
  int passengers = 0;
  for (size_t i : order) {
    const StopDef& s = md.stops[i];
    // Added before the reach is computed, since the bus still stands here once this stop's
    // passengers have lengthened its train.
    passengers += s.customers;
    const float at = Along(route, s.at);
    // With the default bus, a stop at 100 with 6 passengers in total gives behind = 4.5 + 10 + 2 =
    // 16.5 and ahead = 4.5 + 6 + 2 = 12.5, so a crossing from 83.5 to 112.5 is refused, both ends
    // included.
    const float behind = kStopLength / 2.0f + LongestTrain(buses, passengers) + kCrossingHalfWidth;
    const float ahead = kStopLength / 2.0f + body + kCrossingHalfWidth;
    for (size_t k = 0; k < md.obstacles.size(); ++k) {
      const ObstacleDef& o = md.obstacles[k];
      if (!IsCrossing(o.kind)) continue;
      // A crossing is placed by where it starts; its to does not enter this check.
      const float c = Along(route, o.from);
      if (c < at - behind || c > at + ahead) continue;
      mode.At("stops").At(i).At("at").Fail(
          "expected a stop clear of the crossing at " + Units(c) + " (obstacles[" + std::to_string(k) +
          "]) by the train a bus has after boarding " + std::to_string(passengers) + " passengers: from " +
          Units(at - behind) + " to " + Units(at + ahead) + " along the route");
    }
  }
}

// What comes to rest in the lane cannot be passed by holding and letting go.
void CheckNothingRestsInTheLane(const Reader& mode, const ModeDef& md, const platform::SplineRoute& route) {
  for (size_t k = 0; k < md.obstacles.size(); ++k) {
    const ObstacleDef& o = md.obstacles[k];
    if (o.kind != ObstacleKind::Looping && o.kind != ObstacleKind::Static) continue;
    // For a looping obstacle, at is where it ends up, so its starting offset plays no part.
    // Exactly kLaneHalfWidth from the route is accepted.
    const float off = AcrossFrom(route, o.at);
    if (off >= kLaneHalfWidth) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(off));
    mode.At("obstacles")
        .At(k)
        .At("at")
        .Fail(
            "expected it to rest off the lane (at least 3.5 units from the "
            "route), where hold and let go can pass it; it rests " +
            std::string(text) + " from it");
  }
}

}  // namespace

// The order matters: the points are validated, the curve is built from them, and only then can
// start, checkpoints, stops and triggers be checked, since their limits come from that curve.
// Without buses the crossing check is skipped.
LevelDef ParseLevel(const nlohmann::json& document, const std::string& file,
                    const std::map<std::string, FigureDef, std::less<>>& figures,
                    const std::vector<BusDef>& buses) {
  Reader doc(document, file);
  LevelDef l;
  l.file = file;
  l.area = doc.String("area");
  Reader points = doc.At("route");
  for (size_t i = 0; i < points.Size(); ++i) {
    platform::Vec2 p = points.At(i).AsVec2(-kFar, kFar);
    l.route.push_back({p.x, 0.0f, p.y});
  }
  // Runs before SetPoints, so the curve is never built from points that RouteProblem objects to.
  if (std::string why = platform::RouteProblem(l.route, false); !why.empty())
    points.Fail("expected a route of two or more distinct points (" + why + ")");
  // Measured along the points, before the curve's tables are built for it.
  float polyline = 0.0f;
  for (size_t i = 1; i < l.route.size(); ++i) polyline += glm::length(l.route[i] - l.route[i - 1]);
  if (polyline > kLongestRoute)
    points.Fail("expected a route of at most 20000 m along its points (it is " +
                std::to_string(static_cast<long>(polyline)) + " m)");

  CheckRoute check;
  {
    platform::World* outer = platform::World::CurrentOrNull();
    check.world = std::make_unique<platform::World>();
    check.route = &check.world->CreateNode("Route").AddComponent<platform::SplineRoute>();
    check.route->SetPoints(l.route);
    (void)outer;
  }
  // Length of the built curve, not of the straight lines between points; it is the upper limit for
  // start, checkpoints and triggers.
  const float length = check.route->length();

  l.start = doc.Float("start", 0.0f, 0.0f, length);
  // Checkpoints are kept in the order written; only their range is checked here.
  if (auto cps = doc.Find("checkpoints"))
    for (size_t i = 0; i < cps->Size(); ++i) l.checkpoints.push_back(cps->At(i).AsFloat(0.0f, length));
  if (auto s = doc.Find("scenery")) l.scenery = ReadScenery(*s, figures);

  Reader modes = doc.At("modes");
  if (modes.Size() == 0) modes.Fail("expected one layout or more");
  for (size_t m = 0; m < modes.Size(); ++m) {
    Reader mode = modes.At(m);
    ModeDef md;
    if (auto stops = mode.Find("stops")) {
      // Created anew for each layout, so two layouts may use the same stop name but one layout may
      // not use it twice.
      std::set<std::string> names;
      for (size_t i = 0; i < stops->Size(); ++i) {
        Reader r = stops->At(i);
        StopDef s;
        s.name = r.String("name");
        if (!names.insert(s.name).second) r.At("name").Fail("expected a stop name unique in its layout");
        s.at = ReadPlace(r.At("at"));
        s.customers = r.Int("customers", 0, 60);
        // Resolved to a position first, so a stop given by a large side is held to the same reach
        // as one given as a point.
        platform::Vec3 shelter = PlaceOn(*check.route, s.at);
        if (!check.route->IsWithin(shelter, kStopReach))
          r.At("at").Fail("expected a stop within " + std::to_string(static_cast<int>(kStopReach)) +
                          " units of the route, it stands " +
                          std::to_string(static_cast<int>(std::lround(check.route->DistanceFrom(shelter)))) +
                          " away");
        r.Done();
        md.stops.push_back(std::move(s));
      }
    }
    if (auto obs = mode.Find("obstacles"))
      for (size_t i = 0; i < obs->Size(); ++i) {
        ObstacleDef o = ReadObstacle(obs->At(i), figures);
        if (o.trigger > length)
          obs->At(i).At("trigger").Fail("expected a distance along the route (at most its length)");
        md.obstacles.push_back(std::move(o));
      }
    if (auto s = mode.Find("scenery")) md.scenery = ReadScenery(*s, figures);
    // Both checks wait until the layout's stops and obstacles are all read, because a stop is
    // compared with every crossing and with the passengers of the stops before it.
    CheckNothingRestsInTheLane(mode, md, *check.route);
    CheckStopsClearOfCrossings(mode, md, *check.route, buses);
    mode.Done();
    l.modes.push_back(std::move(md));
  }
  doc.Done();
  return l;
}

}  // namespace content

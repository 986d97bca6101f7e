/*
 * Turns the parsed bus-area content into live nodes: levels with their road, stops and obstacles,
 * the buses with their wagons, and the park's side of the trip. ReadDriving comes first, since it
 * fills the DrivingContent that BuildDriving reads. BuildDriving then makes the interface, the bus
 * entry, the area adjuster and the buses, and cross-links them. Levels are not built there: the
 * adjuster receives a callback that parses a level document and passes it to BuildLevel, which
 * places everything by distance along one spline route. Nodes that must wait for their links start
 * inactive and are switched on last.
 */
#include "content/driving_builder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/driving_ui.h"
#include "content/figures.h"
#include "content/park_content.h"
#include "content/park_ui.h"
#include "content/reader.h"
#include "content/tuning.h"
#include "content/ui_kit.h"
#include "core/events_manager.h"
#include "driving/bus_controller.h"
#include "driving/bus_detection.h"
#include "driving/bus_selection.h"
#include "driving/bus_system.h"
#include "driving/levels.h"
#include "driving/obstacles.h"
#include "driving/passengers.h"
#include "park/cash_generation_system.h"
#include "park/player_movement.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/ribbon.h"
#include "platform/ui.h"
#include "presentation/camera_manager.h"
#include "presentation/ui_manager.h"

namespace content {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
using platform::World;
namespace Bus = Scripts::Systems::Bus;
namespace Obs = Scripts::Profiles::Obstacles;
using Figures = std::map<std::string, FigureDef, std::less<>>;

namespace {

// Sizes in metres.
constexpr float kRoadWidth = 7.0f;     // the volumes across the road (stops, enablers, markers)
constexpr float kStopLength = 9.0f;    // of road a stop's volume covers
constexpr float kMarkerHeight = 2.0f;  // stops, checkpoints and the end marker
constexpr float kMarkerDepth = 1.0f;   // checkpoints and the end marker, along the road
constexpr float kEnablerHeight = 3.0f;
constexpr float kEnablerDepth = 1.5f;
constexpr float kEndBack = 3.0f;        // the end marker stands this far before the route's end
constexpr float kGroundMargin = 70.0f;  // grass beyond the route's bounds on every side
// Road drawn on behind the route's start, straight along its first direction: the bus starts a few units
// in, and the view behind it reaches about 15 units back. Only drawn: no follower ever drives on it.
constexpr float kLeadIn = 40.0f;
// A share below 1 brings the look camera closer along the same line: an offset of (0, 10, -10)
// becomes (0, 6, -6), so the viewing angle stays.
constexpr float kLookNearer = 0.6f;  // the camera manager's short look stands this share of the park's offset
constexpr float kBusWidth = 2.6f;
constexpr float kBusHeight = 2.6f;
constexpr float kTailLength = 2.0f;  // the bus's tail volume, the part that wagons hook onto
constexpr float kDoorOut = 0.3f;     // the door stands this far out of the bus's side
constexpr float kSeatSide = 0.55f;   // each seat row's distance from the middle
constexpr float kSeatHeight = 0.45f;
constexpr float kBusEntrySide = 2.4f;  // the bus trigger in the park, square
constexpr float kBusEntryPad = 2.2f;   // its painted pad
constexpr float kBridgeWidth = 6.0f;   // the road shown from the park to the first level
const Vec3 kCarSize(2.0f, 1.6f, 4.0f);
const Vec3 kAnimalSize(1.2f, 1.4f, 2.0f);
const Vec3 kHumanSize(0.8f, 1.8f, 0.8f);     // what the bus hits while the person walks
const Vec3 kLimpBodySize(0.5f, 1.6f, 0.4f);  // the same person gone limp
constexpr float kTrainCarLength = 5.0f;
constexpr float kTrainWidth = 2.6f;
constexpr float kTrainHeight = 3.0f;
const Vec3 kLoopingSize(1.4f);
const Vec3 kStaticSize(1.2f);
const Vec3 kShelterArea(2.6f, 1.0f, 1.2f);  // where a stop's visitors wait, in front of the shelter
constexpr float kShelterAreaAhead = 0.8f;

// Creates a node already switched off, so its components and links can be filled in before it
// takes part in the world. Whoever owns the node decides when to activate it; modes, buses and
// wreck pieces are returned to their owners still inactive.
Node& Inactive(World& w, std::string name, Node* parent) {
  Node& n = w.CreateNode(std::move(name), parent);
  n.SetActive(false);
  return n;
}

// Resolves a place given either as a ground point or as a distance along the route plus a sideways
// step. Along 30 and side 4 is the route's point at 30, moved 4 to its right; a negative side goes
// left. Height is forced to 0, so a route point above the ground still yields a place on it.
Vec3 PlaceOn(const platform::SplineRoute& route, const PlaceDef& p) {
  if (!p.alongRoute) return OnGround(p.at);
  platform::RoutePoint rp = route.Evaluate(p.along);
  Vec3 at = rp.position + rp.right() * p.side;
  return {at.x, 0.0f, at.z};
}

// A node facing from one point to another (its +z toward `to`).
void FaceTo(Node& n, Vec3 to) {
  // Reads the node's current position, so the position must be set before this call. Dropping y
  // keeps the turn purely about the vertical axis. When the two points are within about a
  // millimetre there is no direction to normalise, and the node keeps the rotation it had.
  Vec3 d = to - n.position();
  d.y = 0.0f;
  if (glm::dot(d, d) > 1e-6f) n.SetRotation(glm::quatLookAtLH(glm::normalize(d), Vec3(0.0f, 1.0f, 0.0f)));
}

// ---------------------------------------------------------------------------------------------------------
// Levels
// ---------------------------------------------------------------------------------------------------------

Node& Marker(World& w, std::string name, Node& parent, const platform::RoutePoint& at, Vec3 size) {
  // Makes a box volume standing on the route and turned with it, so size.x spans the road and
  // size.z runs along it. The box's centre is raised by half its height: with a height of 2 it
  // reaches from 0 to 2 above the route point.
  Node& n = w.CreateNode(std::move(name), &parent);
  n.SetPosition(at.position);
  n.SetRotation(at.rotation());
  n.AddComponent<platform::BoxCollider>(size, Vec3(0.0f, size.y * 0.5f, 0.0f));
  return n;
}

// What an obstacle kind's builder needs: the mode it stands in, its route and the figures.
struct ObstacleSite {
  World& w;
  Node& parent;
  const platform::SplineRoute& route;
  const Figures& figures;
  std::string name;  ///< "Obstacle<index>"; its points take it as a prefix

  // Points are children of the mode, beside the obstacle and not under it. They therefore stay put
  // while the obstacle moves between them; parented to the obstacle they would travel with it and
  // never be reached.
  Node& Point(const std::string& suffix, Vec3 at) const {
    Node& n = w.CreateNode(name + suffix, &parent);
    n.SetPosition(at);
    return n;
  }
  // The name must be a key of the figures map, because the result of the lookup is used directly.
  const FigureDef& Figure(const std::string& figure) const { return figures.find(figure)->second; }
};

// A solid that the bus hits: a volume standing on the ground, moved by its script rather than by physics.
void Solid(Node& n, Vec3 size) {
  n.AddComponent<platform::BoxCollider>(size, Vec3(0.0f, size.y * 0.5f, 0.0f));
  n.AddComponent<platform::Rigidbody>().SetKinematic(true);
}

// A run from `from` to `to`: its two end points and the obstacle's node at the start, facing the end.
struct Run {
  // These refer to nodes owned by the world, so the struct can be returned by value and dropped
  // once the obstacle's script has taken its pointers.
  Node& start;
  Node& end;
  Node& node;
};
// The start point is turned towards the end and the obstacle copies that rotation, so the two
// agree from the first frame. If both places coincide, both keep the default rotation.
Run StartRun(const ObstacleSite& at, const ObstacleDef& d) {
  Vec3 from = PlaceOn(at.route, d.from), to = PlaceOn(at.route, d.to);
  Node& start = at.Point("Start", from);
  Node& end = at.Point("End", to);
  FaceTo(start, to);
  Node& n = at.w.CreateNode(at.name, &at.parent);
  n.SetPosition(from);
  n.SetRotation(start.rotation());
  return {start, end, n};
}

// Traffic and parked cars move the same way and wear one of their models at random.
template <class Car>
Car& DriveRun(Car& car, const Run& r, const ObstacleDef& d, std::vector<platform::Ref<Node>> models) {
  // A template because the traffic car and the parked car are separate classes that share these
  // field names. The model list comes in by value, so it can be moved into the car.
  car.startPoint = &r.start, car.endPoint = &r.end, car.randomCars = std::move(models);
  car.moveSpeed = d.speed, car.destructionPower = d.power;
  return car;
}

// Traffic crossing the road once its enabler fires, or a parked car pulling out.
Obs::ObstacleBase& BuildRandomCar(const ObstacleSite& at, const ObstacleDef& d) {
  const Run r = StartRun(at, d);
  Solid(r.node, kCarSize);
  std::vector<platform::Ref<Node>> models;
  // Every model is built under the same node, and the car receives the whole list to choose from.
  for (const std::string& m : d.models) models.push_back(&BuildFigure(at.w, r.node, at.Figure(m)));
  if (d.kind == ObstacleKind::Parked)
    return DriveRun(r.node.AddComponent<Obs::ParkedObstacle>(), r, d, models);
  // Only traffic reaches this line: a parked car has already returned and stays active, visible at
  // the roadside before it moves. The enabler holds a reference to the obstacle, which is how an
  // inactive car can still be woken.
  r.node.SetActive(false);  // appears when its enabler fires
  return DriveRun(r.node.AddComponent<Obs::TrafficCar>(), r, d, models);
}

// Differs from the random cars in having one fixed figure and in being active from the start. Here
// the car's own node is turned towards the end, and the start point is left unturned.
Obs::ObstacleBase& BuildCar(const ObstacleSite& at, const ObstacleDef& d) {
  Vec3 from = PlaceOn(at.route, d.from), to = PlaceOn(at.route, d.to);
  Node& start = at.Point("Start", from);
  Node& end = at.Point("End", to);
  Node& n = at.w.CreateNode(at.name, &at.parent);
  n.SetPosition(from);
  FaceTo(n, to);
  Solid(n, kCarSize);
  BuildFigure(at.w, n, at.Figure(d.figure));
  auto& car = n.AddComponent<Obs::CarObstacle>();
  car.startPoint = &start, car.endPoint = &end, car.moveSpeed = d.speed;
  return car;
}

// A walker's node: at its place, facing where it walks to, with its end point and its animator.
struct Walker {
  Node& end;
  Node& node;
  platform::Animator& anim;
};
// Needs no start point: the walker's own node stands at the start, and only the end is made a
// separate node. The animator is added here so that the caller can hand the same one to each
// script that needs it.
Walker StartWalker(const ObstacleSite& at, const ObstacleDef& d) {
  Vec3 from = PlaceOn(at.route, d.at), to = PlaceOn(at.route, d.to);
  Node& end = at.Point("End", to);
  Node& n = at.w.CreateNode(at.name, &at.parent);
  n.SetPosition(from);
  FaceTo(n, to);
  return {end, n, n.AddComponent<platform::Animator>()};
}

Obs::ObstacleBase& BuildAnimal(const ObstacleSite& at, const ObstacleDef& d) {
  const Walker walker = StartWalker(at, d);
  Solid(walker.node, kAnimalSize);
  BuildFigure(at.w, walker.node, at.Figure(d.figure));
  auto& a = walker.node.AddComponent<Obs::AnimalObstacle>();
  a.endPoint = &walker.end, a.moveSpeed = d.speed, a.animator = &walker.anim;
  return a;
}

// A person crossing: hit, it goes limp on its body (which has no volume until then).
Obs::ObstacleBase& BuildHuman(const ObstacleSite& at, const ObstacleDef& d) {
  const Walker walker = StartWalker(at, d);
  Node& n = walker.node;
  n.AddComponent<platform::BoxCollider>(kHumanSize, Vec3(0.0f, kHumanSize.y * 0.5f, 0.0f));
  // The figure hangs on this inner node, so the visible person follows the limp body once it takes
  // over. Until then the outer box does the colliding and the inner box is disabled, which keeps
  // one person from offering two volumes to the bus.
  Node& limbs = at.w.CreateNode("Body", &n);
  limbs.AddComponent<platform::BoxCollider>(kLimpBodySize, Vec3(0.0f, kLimpBodySize.y * 0.5f, 0.0f))
      .SetEnabled(false);
  limbs.AddComponent<platform::Rigidbody>().SetKinematic(true);
  BuildFigure(at.w, limbs, at.Figure(d.figure));
  // Added before the obstacle script, which needs a pointer to it. Both scripts share the walker's
  // animator.
  auto& rag = n.AddComponent<Obs::RagdollProfile>();
  rag.anim = &walker.anim;
  auto& h = n.AddComponent<Obs::HumanObstacle>();
  h.endPoint = &walker.end, h.moveSpeed = d.speed, h.animator = &walker.anim, h.ragdollProfile = &rag;
  return h;
}

// An engine and its wagons, one volume over the whole train, the wagons trailing behind the engine.
Obs::ObstacleBase& BuildTrain(const ObstacleSite& at, const ObstacleDef& d) {
  const Run r = StartRun(at, d);
  // The engine counts as a car. With 2 wagons there are 3 cars and a length of 15, and the box is
  // centred 5 behind the node. It then reaches from 2.5 ahead of the engine's middle to 12.5
  // behind it, half a car beyond the first and last middles.
  const int cars = 1 + d.wagons;
  const float length = kTrainCarLength * static_cast<float>(cars);
  r.node.AddComponent<platform::BoxCollider>(
      Vec3(kTrainWidth, kTrainHeight, length),
      Vec3(0.0f, kTrainHeight * 0.5f, -kTrainCarLength * static_cast<float>(cars - 1) * 0.5f));
  Node& train = at.w.CreateNode("Train", &r.node);
  auto& t = r.node.AddComponent<Obs::TrainObstacle>();
  // The shared wagon figure when the content has one, else the second model, else the engine's own.
  const std::string wagonFigure = at.figures.contains("TrainWagon") ? std::string("TrainWagon")
                                  : d.models.size() > 1             ? d.models[1]
                                                                    : d.figure;
  // Car 0 is the engine at the node's origin and each later car stands one car length further
  // back, at -5, -10 and so on. The bodies are pushed in that same order, front to back. Each car
  // has its own kinematic body, while the collider stays on the outer node.
  for (int i = 0; i < cars; ++i) {
    Node& car = at.w.CreateNode("Car" + std::to_string(i), &train);
    car.SetLocalPosition(Vec3(0.0f, 0.0f, -kTrainCarLength * static_cast<float>(i)));
    car.AddComponent<platform::Rigidbody>().SetKinematic(true);
    BuildFigure(at.w, car, at.Figure(i == 0 ? d.figure : wagonFigure));
    t.wagonBodies.push_back(car.GetComponent<platform::Rigidbody>());
  }
  t.startPoint = &r.start, t.endPoint = &r.end, t.train = &train, t.moveSpeed = d.speed;
  return t;
}

// Something that swings in from its offset beside an anchor (a falling crate, a swinging sign).
Obs::ObstacleBase& BuildLooping(const ObstacleSite& at, const ObstacleDef& d) {
  Node& anchor = at.w.CreateNode(at.name + "Anchor", &at.parent);
  anchor.SetPosition(PlaceOn(at.route, d.at));
  anchor.SetRotation(Facing(d.facing));
  // Nested under the anchor so that the offset is read in the anchor's turned frame: changing the
  // facing swings the start position round with it. The target is zero, the anchor's own spot.
  Node& n = at.w.CreateNode(at.name, &anchor);
  n.SetLocalPosition(d.offset);
  Solid(n, kLoopingSize);
  BuildFigure(at.w, n, at.Figure(d.figure));
  auto& l = n.AddComponent<Obs::LoopingObstacle>();
  l.reachingPos = Vec3(0.0f), l.loopingTime = d.loopingTime, l.reachingDelay = d.reachingDelay;
  return l;
}

// Has no end point and no speed. Static obstacles are also left out of the enablers and of the
// update loop, so this one has to be complete and active as soon as its mode is.
Obs::ObstacleBase& BuildStatic(const ObstacleSite& at, const ObstacleDef& d) {
  Node& n = at.w.CreateNode(at.name, &at.parent);
  n.SetPosition(PlaceOn(at.route, d.at));
  n.SetRotation(Facing(d.facing));
  Solid(n, kStaticSize);
  BuildFigure(at.w, n, at.Figure(d.figure));
  return n.AddComponent<Obs::IdleObstacle>();
}

// One builder per kind, in the order of ObstacleKind.
struct ObstacleBuilder {
  ObstacleKind kind;
  Obs::ObstacleBase& (*build)(const ObstacleSite&, const ObstacleDef&);
};
constexpr ObstacleBuilder kObstacleBuilders[] = {
    {ObstacleKind::Traffic, BuildRandomCar}, {ObstacleKind::Parked, BuildRandomCar},
    {ObstacleKind::Car, BuildCar},           {ObstacleKind::Animal, BuildAnimal},
    {ObstacleKind::Human, BuildHuman},       {ObstacleKind::Train, BuildTrain},
    {ObstacleKind::Looping, BuildLooping},   {ObstacleKind::Static, BuildStatic},
};
// Lets the build fail when the table and the enum drift apart, since BuildObstacle indexes the
// table by the kind's value. The row count is measured against Static, so Static must remain the
// last kind; a new kind goes before it, with its row in the same place.
constexpr bool InKindOrder() {
  for (size_t i = 0; i < std::size(kObstacleBuilders); ++i)
    if (static_cast<size_t>(kObstacleBuilders[i].kind) != i) return false;
  return std::size(kObstacleBuilders) == static_cast<size_t>(ObstacleKind::Static) + 1;
}
static_assert(InKindOrder(), "kObstacleBuilders has one row per ObstacleKind, in its order");

Obs::ObstacleBase& BuildObstacle(World& w, Node& parent, const ObstacleDef& d,
                                 const platform::SplineRoute& route, const Figures& figures, size_t index) {
  // The index makes names unique within one mode: obstacle 3 becomes Obstacle3, with
  // Obstacle3Start and Obstacle3End as its points.
  const ObstacleSite site{w, parent, route, figures, "Obstacle" + std::to_string(index)};
  Obs::ObstacleBase& made = kObstacleBuilders[static_cast<size_t>(d.kind)].build(site, d);
  // Set here and not in the builders, so every kind gets its damage type and update flag by the
  // same rule.
  made.type = d.whole ? Scripts::ObstacleType::WholeDamage : Scripts::ObstacleType::SingleDamage;
  made.needUpdateLoop = d.kind != ObstacleKind::Static;
  return made;
}

// Builds a stop from the shelter's place alone. The shelter stands beside the road, and the volume
// the bus drives into lies on the route at the point the shelter projects to. On a straight road,
// a shelter at distance 40 and 5 to the side gives a volume centred on the road at 40.
void BuildStop(World& w, Node& mode, const StopDef& s, const platform::SplineRoute& route,
               const Figures& figures, const Scripts::Scriptables::Utility* utility) {
  const Vec3 shelterAt = PlaceOn(route, s.at);
  platform::RoutePoint on = route.Evaluate(route.Project(shelterAt));
  Node& stop = Marker(w, s.name, mode, on, Vec3(kRoadWidth, kMarkerHeight, kStopLength));
  Node& marking = w.CreateNode("Marking", &stop);
  marking.SetLocalPosition(Vec3(0.0f, 0.03f, 0.0f));
  // The paint covers nine tenths of the volume's width, 6.3 of 7, and its full length. Its
  // renderer is passed to the stop system below as stopPointMesh.
  marking.SetLocalScale(Vec3(kRoadWidth * 0.9f, 1.0f, kStopLength));
  auto& mesh = marking.AddComponent<platform::MeshRenderer>(platform::Shape::Plane, Color(1.0f));

  Node& shelter = w.CreateNode(s.name + "Shelter", &mode);
  shelter.SetPosition(shelterAt);
  FaceTo(shelter, on.position);
  if (figures.contains("Shelter"))
    BuildFigure(w, shelter, figures.find("Shelter")->second, Vec3(0.0f), 180.0f);
  Node& area = w.CreateNode("Positioner", &shelter);
  // The shelter's node faces the road, so a positive z puts the waiting area between the shelter
  // and the road.
  area.SetLocalPosition(Vec3(0.0f, 0.0f, kShelterAreaAhead));
  auto& box = area.AddComponent<platform::BoxCollider>(kShelterArea);
  box.SetEnabled(false);  // only its bounds are used

  auto& system = stop.AddComponent<Bus::BusStopSystem>();
  system.utility = utility;
  system.customersCount = s.customers;
  system.positioner = &box;
  system.startingPos = &shelter;
  system.stopPointMesh = &mesh;
}

}  // namespace

// Builds one whole level under the given parent. The root stays inactive while the route, markers,
// modes and obstacles are made, and is activated only after the Level component has all its links.
// Distances in the definition are measured along the route, so the route's points must be set
// before anything is placed.
Scripts::Managers::Level& BuildLevel(World& w, const LevelDef& def, const Figures& figures,
                                     const Scripts::Scriptables::Utility* utility, Node& parent) {
  // Keeps what follows the last slash. A name without a slash is kept whole, because npos + 1
  // wraps to 0.
  std::string rootName = def.file.substr(def.file.find_last_of('/') + 1);
  Node& root = Inactive(w, rootName, &parent);
  Node& routeNode = w.CreateNode("Route", &root);
  auto& route = routeNode.AddComponent<platform::SplineRoute>();
  route.SetPoints(def.route);
  auto& ribbon = routeNode.AddComponent<platform::RibbonRenderer>();
  const platform::RoutePoint first = route.Evaluate(0.0f);
  // Steps back against the starting direction. The lead-in is a separate two-point route, so
  // distance 0 on the real route, and with it every stop, trigger and checkpoint, is unaffected by
  // it.
  const Vec3 leadInFrom = first.position - first.tangent * kLeadIn;
  Node& leadIn = w.CreateNode("LeadIn", &root);
  const Vec3 leadInPoints[] = {leadInFrom, first.position};
  leadIn.AddComponent<platform::SplineRoute>().SetPoints(leadInPoints);
  leadIn.AddComponent<platform::RibbonRenderer>();

  Node& area = w.CreateNode(def.area, &root);
  // The level's ground: grass round the whole route and its lead-in, a hair below the park's.
  Vec3 lo = glm::min(leadInFrom, first.position), hi = glm::max(leadInFrom, first.position);
  // The bounds start from the lead-in's two ends and grow over the route's points. With x from -10
  // to 30 the plane is centred at x 10 and is 180 wide: 40 of route plus 70 on either side.
  for (const Vec3& p : def.route) lo = glm::min(lo, p), hi = glm::max(hi, p);
  AddMesh(w, area, "Ground", platform::Shape::Plane, Vec3((lo.x + hi.x) * 0.5f, -0.02f, (lo.z + hi.z) * 0.5f),
          Vec3(hi.x - lo.x + kGroundMargin * 2.0f, 1.0f, hi.z - lo.z + kGroundMargin * 2.0f),
          Color(0.55f, 0.78f, 0.42f, 1.0f));
  for (const LevelSceneryDef& s : def.scenery)
    BuildFigure(w, area, figures.find(s.figure)->second, PlaceOn(route, s.at), s.facing);

  Node& initial = w.CreateNode("InitialPoint", &root);
  initial.SetPosition(route.Evaluate(def.start).position);

  Node& checkpoints = w.CreateNode("Checkpoints", &root);
  for (size_t i = 0; i < def.checkpoints.size(); ++i) {
    Node& cp = Marker(w, "CheckPoint" + std::to_string(i), checkpoints, route.Evaluate(def.checkpoints[i]),
                      Vec3(kRoadWidth, kMarkerHeight, kMarkerDepth));
    cp.SetTag("CheckPoint");
  }
  // A route of length 100 ends at 97. The clamp keeps the marker at the start when the route is
  // shorter than the step back, instead of asking for a negative distance.
  Node& end = Marker(w, "End", root, route.Evaluate(std::max(0.0f, route.length() - kEndBack)),
                     Vec3(kRoadWidth, kMarkerHeight, kMarkerDepth));
  end.AddComponent<Bus::EndProfile>();

  Node& modes = w.CreateNode("Modes", &root);
  auto& level = root.AddComponent<Scripts::Managers::Level>();
  for (size_t m = 0; m < def.modes.size(); ++m) {
    const ModeDef& md = def.modes[m];
    // Each mode is a separate set of stops, obstacles and scenery on the same road. All of them
    // are left inactive here and handed to the level in definition order, so that one can be shown
    // without the others.
    Node& mode = Inactive(w, "Mode" + std::to_string(m), &modes);
    for (const StopDef& s : md.stops) BuildStop(w, mode, s, route, figures, utility);
    // Groups moving obstacles by their trigger distance, so those with an equal value share one
    // enabler. Triggers 40, 75 and 40 give Enabler0 at 40 with two obstacles and Enabler1 at 75
    // with one. The ordered map numbers the enablers along the route whatever the order in the
    // file.
    std::map<float, std::vector<platform::Ref<Obs::ObstacleBase>>> byTrigger;
    for (size_t i = 0; i < md.obstacles.size(); ++i) {
      const ObstacleDef& o = md.obstacles[i];
      auto& made = BuildObstacle(w, mode, o, route, figures, i);
      if (o.kind != ObstacleKind::Static) byTrigger[o.trigger].push_back(&made);
    }
    int e = 0;
    for (auto& [at, list] : byTrigger) {
      Node& enabler = Marker(w, "Enabler" + std::to_string(e++), mode, route.Evaluate(at),
                             Vec3(kRoadWidth, kEnablerHeight, kEnablerDepth));
      enabler.AddComponent<Obs::ObstacleEnabler>().obstaclesToEnable = list;
    }
    for (const LevelSceneryDef& s : md.scenery)
      BuildFigure(w, mode, figures.find(s.figure)->second, PlaceOn(route, s.at), s.facing);
    level.modes.push_back(&mode);
  }
  level.area = &area;
  level.route = &route;
  level.initialPoint = &initial;
  // The same distance that placed the initial point, kept as a number for the bus's follower; the
  // two must stay in step.
  level.startingPositionForBus = def.start;
  level.path = &ribbon;
  root.SetActive(true);
  return level;
}

namespace {

// ---------------------------------------------------------------------------------------------------------
// Buses
// ---------------------------------------------------------------------------------------------------------

// Seats in two rows along the body, front to back.
std::vector<platform::Ref<Node>> Seats(World& w, Node& parent, int count, float length) {
  std::vector<platform::Ref<Node>> out;
  Node& seats = w.CreateNode("Seats", &parent);
  // Rounds up, so an odd count leaves the last row with one seat. Five seats make three rows; at
  // length 10 these stand at z 3.5, 0 and -3.5. A single row is centred instead, which also avoids
  // dividing by zero.
  const int rows = (count + 1) / 2;
  for (int i = 0; i < count; ++i) {
    Node& s = w.CreateNode("Seat" + std::to_string(i), &seats);
    const int row = i / 2;
    float z = rows > 1
                  ? length * 0.35f - (length * 0.7f) * static_cast<float>(row) / static_cast<float>(rows - 1)
                  : 0.0f;
    // Even seats go to the +x side and odd ones to the other, so consecutive indices fill a row
    // before the next one begins.
    s.SetLocalPosition(Vec3(i % 2 == 0 ? kSeatSide : -kSeatSide, kSeatHeight, z));
    out.push_back(&s);
  }
  return out;
}

void RegisterWagonTemplate(World& w, const std::string& name, const BusDef& b, const FigureDef& figure) {
  // Captures copies of the definition, figure and name, because the template runs whenever a wagon
  // is needed, long after this call's references may be gone.
  w.RegisterTemplate(name, [b, figure, name](World& world, Node& parent) -> Node& {
    Node& n = world.CreateNode(name, &parent);
    n.AddComponent<platform::SplinePositioner>();
    BuildFigure(world, n, figure);
    auto seats = Seats(world, n, b.wagonSeats, b.length * 0.8f);
    n.AddComponent<Bus::Wagon>().moreLoadingPoints = std::move(seats);
    return n;
  });
}

// Builds one bus, switched off, with its head, tail, seats, wreck and scripts. The adjuster and
// the arrival volume are shared by all buses, so both must exist before the first call. The index
// names the bus and its wagon template, which keeps templates of different buses apart.
Bus::BusController& BuildBus(World& w, Node& parent, const BusDef& b, size_t index, DrivingContent& d,
                             ParkContent& park, Scripts::Managers::AreaAdjuster& adjuster,
                             platform::Collider& arrival) {
  const std::string name = "Bus" + std::to_string(index);
  Node& bus = Inactive(w, name, &parent);
  bus.SetTag("Player");
  bus.AddComponent<platform::SplineFollower>();
  auto& head = bus.AddComponent<Bus::Wagon>();
  bus.AddComponent<platform::BoxCollider>(Vec3(kBusWidth, kBusHeight, b.length),
                                          Vec3(0.0f, kBusHeight * 0.5f, 0.0f));

  // The intact body sits under its own pivot, apart from the seats, door and wreck pieces. The
  // body can thus be tilted or hidden without moving those.
  Node& pivot = w.CreateNode("BodyPivot", &bus);
  Node& normal = w.CreateNode("Normal", &pivot);
  const FigureDef& fig = d.figures.find(b.figure)->second;
  BuildFigure(w, normal, fig);
  // The wreck: the body's parts as loose pieces.
  Node& parts = w.CreateNode("Parts", &bus);
  auto& damage = bus.AddComponent<Bus::BusDamage>();
  int partIndex = 0;
  for (const PartDef& p : fig.parts) {
    if (!p.shape) continue;
    // Numbered by its own counter, because figure parts without a shape are skipped and would
    // leave gaps. The mesh child carries the size and rotation, so the piece with the rigidbody
    // keeps a plain unit scale.
    Node& piece = Inactive(w, "Part" + std::to_string(partIndex++), &parts);
    piece.SetLocalPosition(p.at);
    Node& mesh = w.CreateNode("Mesh", &piece);
    mesh.SetLocalScale(p.size);
    mesh.SetLocalEulerAngles(p.rot);
    mesh.AddComponent<platform::MeshRenderer>(*p.shape, p.color);
    piece.AddComponent<platform::Rigidbody>().SetKinematic(true);
    damage.allBusParts.push_back(&piece.AddComponent<Bus::BusPart>());
  }
  auto seats = Seats(w, bus, b.seats, b.length);
  Node& door = w.CreateNode("Door", &bus);
  // Half the width plus the step out is 1.6 from the middle. The z of 0.3 of the length puts the
  // door towards the front.
  door.SetLocalPosition(Vec3(kBusWidth * 0.5f + kDoorOut, 0.0f, b.length * 0.3f));

  Node& tail = w.CreateNode("Tail", &bus);
  tail.AddComponent<platform::SplinePositioner>();
  auto& tailWagon = tail.AddComponent<Bus::Wagon>();
  tail.AddComponent<platform::BoxCollider>(Vec3(kBusWidth, kBusHeight, kTailLength),
                                           Vec3(0.0f, kBusHeight * 0.5f, 0.0f));
  tail.AddComponent<Bus::BusPartDetection>().bodyPivot = &pivot;
  BuildFigure(w, tail, d.figures.find(b.tailFigure)->second);
  // Starts the chain as head then tail, with no wagons between them. The system below gets both
  // ends, the wagon template's name and the spacing for when wagons are added.
  tailWagon.LinkBehind(head);

  const std::string wagonTemplate = "Wagon" + std::to_string(index);
  RegisterWagonTemplate(w, wagonTemplate, b, d.figures.find(b.wagonFigure)->second);

  auto& system = bus.AddComponent<Bus::BusSystem>();
  system.wagonTemplate = wagonTemplate;
  system.singleTailOffset = b.singleTailOffset;
  system.firstWagonOffset = b.firstWagonOffset;
  system.wagonsOffset = b.wagonsOffset;
  system.multiWagonTailOffset = b.multiWagonTailOffset;
  system.utility = &park.utility;
  system.loadingPoints = seats;
  system.busReachingPos = &door;
  // Finds the fare pile by name. The definitions and the built piles are matched by index, so the
  // park's piles must already be built, in definition order. If no name matches, the cash system
  // stays as it was.
  for (size_t i = 0; i < park.def.piles.size(); ++i)
    if (park.def.piles[i].name == d.def.farePile) system.cashSystem = park.piles[i].get();
  system.adjuster = &adjuster;
  system.col = &arrival;
  system.tailPart = &tailWagon;
  system.frontWagon = &head;
  system.busBodyPivot = &pivot;
  system.normalBus = &normal;
  system.busDamage = &damage;

  auto& controller = bus.AddComponent<Bus::BusController>();
  controller.moveSpeed = b.moveSpeed;
  controller.acceleration = b.acceleration;
  controller.startDistance = b.startDistance;
  controller.areaAdjuster = &adjuster;
  controller.tailWagon = &tailWagon;
  bus.AddComponent<Bus::BusCollisionDetection>();
  return controller;
}

}  // namespace

// Loads and checks all bus-area content before any node is made, so a bad file stops start-up with
// a ContentError. The order is fixed by dependencies: the section names the asset files, buses are
// checked against the figures, and levels against both figures and buses.
void ReadDriving(World& w, const ParkContent& park) {
  DrivingContent& d = w.Get<DrivingContent>();
  if (park.def.driving.is_null())
    throw ContentError(park.file, "driving", "expected the bus area's section (levels, buses, bus entry)");
  if (!park.def.attractions.present)
    throw ContentError(park.file, "visitors",
                       "expected the visitors beside \"driving\" (the bus's passengers are visitors)");
  d.file = park.file;
  d.def = ParseDriving(park.def.driving, park.file, park.def);
  Asset figures = LoadAsset(d.def.figures);
  Reader figs(*figures.doc, figures.file);
  d.figures = ParseFigures(figs.At("figures"));
  figs.Done();
  if (!d.figures.contains("Shelter")) figs.FailAt("figures.Shelter", "expected a figure named Shelter");
  Asset buses = LoadAsset(d.def.buses);
  d.buses = ParseBuses(*buses.doc, buses.file, d.figures);
  // Parses every level up front, so a mistake in a late level shows at start-up and not when the
  // player reaches it.
  for (int i = 0; i < d.def.levelCount; ++i) {
    Asset level = LoadAsset(Scripts::Managers::AreaAdjuster::LevelPath(i));
    d.levels.push_back(ParseLevel(*level.doc, level.file, d.figures, d.buses));
  }
}

// Builds the bus area into a park that already exists: it uses the park's player, piles, utility
// and player camera. Call it after ReadDriving. Components made early get their links to later
// ones near the end.
void BuildDriving(World& w, Node& root, ParkContent& park, const ParkInterface& ui) {
  DrivingContent& d = w.Get<DrivingContent>();

  // The interface, first in the tree: the progress bar is published before a level shows.
  DrivingInterface dui = BuildDrivingInterface(w, *ui.canvas->parent());
  d.departMenu = BuildDepartMenu(w, *ui.arcade);

  Node& area = w.CreateNode("BusArea", &root);
  // The park's side of the trip: the bus trigger, where arrivals walk and wait, the routes' end.
  Node& entry = w.CreateNode("BusEntry", &area);
  entry.SetPosition(OnGround(d.def.busEntryAt));
  entry.AddComponent<platform::BoxCollider>(Vec3(kBusEntrySide, 1.0f, kBusEntrySide), Vec3(0.0f, 0.5f, 0.0f));
  Node& marker = w.CreateNode("Marker", &entry);
  AddMesh(w, marker, "Pad", platform::Shape::Cylinder, Vec3(0.0f, 0.02f, 0.0f),
          Vec3(kBusEntryPad, 0.04f, kBusEntryPad), Color(0.25f, 0.55f, 0.95f, 1.0f));
  if (d.figures.contains("BusSign")) BuildFigure(w, marker, d.figures.find("BusSign")->second);
  {
    // The pad says what it is for: standing on it takes the player to the bus.
    Node& label = w.CreateNode("PadLabel", &marker);
    // At 0.01 metres per canvas unit, the 200-unit label covers 2 metres and fits inside the 2.2
    // metre pad. The ring below uses 220 units to match the pad's full width and lies slightly
    // higher than the label.
    label.SetLocalPosition(Vec3(0.0f, 0.05f, 0.0f));
    label.SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));  // flat, its top away from the camera
    auto& canvas = label.AddComponent<platform::Canvas>();
    canvas.renderMode = platform::Canvas::RenderMode::WorldSpace;
    canvas.worldUnitsPerUnit = 0.01f;
    canvas.keepOnScreen = true;
    label.AddComponent<platform::RectTransform>().sizeDelta = Vec2(200.0f);
    AddLabel(w, label, "Text", "BUS", Vec2(0.0f), Vec2(200.0f, 80.0f), 56.0f);
  }
  Node& ring = w.CreateNode("Ring", &entry);
  ring.SetLocalPosition(Vec3(0.0f, 0.06f, 0.0f));
  ring.SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
  auto& ringCanvas = ring.AddComponent<platform::Canvas>();
  ringCanvas.renderMode = platform::Canvas::RenderMode::WorldSpace;
  ringCanvas.worldUnitsPerUnit = 0.01f;
  ring.AddComponent<platform::RectTransform>().sizeDelta = Vec2(220.0f);
  Node& fillNode = w.CreateNode("Fill", &ring);
  auto& ringFill = AddImage(fillNode, kWhite, false);
  ringFill.type = platform::Image::Type::Filled;
  ringFill.fillMethod = platform::Image::FillMethod::Radial360;
  ringFill.sprite = "circle";
  ringFill.SetFillAmount(0.0f);
  auto& busEntry = entry.AddComponent<Bus::BusEntry>();
  // The marker groups the pad, sign and label, so they can be resized together while the trigger
  // volume and the ring, which are its siblings or parent, keep their size.
  busEntry.targetTransform = &marker;
  busEntry.timerFiller = &ringFill;
  busEntry.changeInSize = d.def.changeInSize;
  busEntry.triggerDuration = d.def.triggerDuration;

  Node& parkEntry = w.CreateNode("ParkEntryForPassengers", &area);
  parkEntry.SetPosition(OnGround(d.def.parkEntry));
  Node& waiting = w.CreateNode("ArrivalArea", &area);
  waiting.SetPosition(OnGround(d.def.waitingAt));
  auto& arrival =
      waiting.AddComponent<platform::BoxCollider>(Vec3(d.def.waitingSize.x, 1.0f, d.def.waitingSize.y));
  arrival.SetEnabled(false);  // only its bounds are used
  Node& terminus = w.CreateNode("LastWayPoint", &area);
  terminus.SetPosition(OnGround(d.def.terminus));
  Node& bridge = w.CreateNode("BridgePart", &area);
  {
    Vec3 a = OnGround(d.def.bridgeFrom), b = OnGround(d.def.bridgeTo);
    // The road is a box centred on its node, so the node goes to the midpoint and the box takes
    // the full distance as its depth. Ends 20 apart give a node 10 from each.
    bridge.SetPosition((a + b) * 0.5f);
    FaceTo(bridge, b);
    AddMesh(w, bridge, "Road", platform::Shape::Box, Vec3(0.0f, 0.01f, 0.0f),
            Vec3(kBridgeWidth, 0.02f, glm::distance(a, b)), Color(0.28f, 0.29f, 0.32f, 1.0f));
    bridge.SetActive(false);
  }

  // The level loader: levels are built at the origin under their own parent.
  Node& levels = w.CreateNode("Levels", &root);
  Node& adjusterNode = Inactive(w, "AreaAdjuster", &root);
  auto& adjuster = adjusterNode.AddComponent<Scripts::Managers::AreaAdjuster>();
  adjuster.playerTransform = park.player ? &park.player->node() : nullptr;
  adjuster.parkEntryPosForPassengers = &parkEntry;
  adjuster.bridgePart = &bridge;
  adjuster.totalLevelCount = d.def.levelCount;
  adjuster.levelParent = &levels;
  // The adjuster, the selector and the bus panel are all filled from the same list in the same
  // order, so one index means the same bus in each. Keep the three loops alike.
  for (const BusDef& b : d.buses) adjuster.busesData.push_back({b.name, b.icon, b.isATrain});
  const Scripts::Scriptables::Utility* utility = &park.utility;
  DrivingContent* content = &d;
  // Runs later, each time the adjuster needs a level, so it captures pointers and no locals of
  // this function. The content and the park's utility must outlive the adjuster.
  adjuster.levelBuilder = [content, utility](const nlohmann::json& doc, const std::string& file,
                                             Node& parent) -> Scripts::Managers::Level& {
    LevelDef def = ParseLevel(doc, file, content->figures, content->buses);
    return BuildLevel(parent.world(), def, content->figures, utility, parent);
  };
  d.adjuster = &adjuster;

  // The buses and the one that drives.
  Node& buses = w.CreateNode("Buses", &root);
  Node& selectorNode = Inactive(w, "BusSelector", &root);
  Node& cameraNode = w.CreateNode("BusCamera", &selectorNode);
  auto& busCamera = cameraNode.AddComponent<platform::VirtualCamera>();
  busCamera.followOffset = d.def.cameraOffset;
  busCamera.followDamping = 0.25f;
  busCamera.warpDistance = 10.0f;  // the bus set at a start or a checkpoint: a cut, not a glide over the land
  busCamera.fieldOfView = 50.0f;
  busCamera.SetPriority(0);
  auto& selector = selectorNode.AddComponent<Bus::BusSelector>();
  selector.busCamera = &busCamera;
  for (size_t i = 0; i < d.buses.size(); ++i)
    selector.buses.push_back(&BuildBus(w, buses, d.buses[i], i, d, park, adjuster, arrival));
  d.selector = &selector;

  Node& effect = w.CreateNode("ReviveEffect", &area);
  // One burst at time zero of as many particles as the emitter may hold, fading to transparent
  // through the end colour's zero alpha.
  platform::EmitterSettings s;
  s.maxParticles = 40;
  s.bursts = {{0.0f, 40}};
  s.lifetimeMin = 0.5f;
  s.lifetimeMax = 0.9f;
  s.speedMin = 3.0f;
  s.speedMax = 6.0f;
  s.coneAngle = 70.0f;
  s.startColor = Color(0.5f, 1.0f, 0.6f, 1.0f);
  s.endColor = Color(0.5f, 1.0f, 0.6f, 0.0f);
  auto& reviveFx = effect.AddComponent<Bus::ReviveEffect>();
  reviveFx.reviveEffect = &w.CreateNode("Emitter", &effect).AddComponent<platform::ParticleEmitter>(s);

  // The interface's links.
  dui.progress->lastWayPoint = &terminus;
  // Linked only now because the interface was built before the terminus and the selector existed.
  dui.progress->busSelector = &selector;
  dui.revive->timeToShowReviveBtn = d.def.reviveSeconds;
  d.revive = dui.revive;
  dui.panel->busSelector = &selector;
  for (const BusDef& b : d.buses) dui.panel->busesData.push_back({b.name, b.icon, b.isATrain});
  d.busPanel = dui.panel;
  // A plain pointer copied into each listener. The interface struct is local to this function, so
  // a listener that referred to it would be left dangling after the return.
  auto* panel = dui.panel;
  dui.busesButton->AddListener([panel] { panel->OpenPanel(true); });
  dui.close->AddListener([panel] { panel->OpenPanel(false); });
  dui.prev->AddListener([panel] { panel->TraverseSelection(false); });
  dui.next->AddListener([panel] { panel->TraverseSelection(true); });
  dui.buy->AddListener([panel] { panel->BuyItem(); });
  dui.reload->GetComponent<platform::Button>()->AddListener(
      [] { Scripts::Managers::EventsManager::ReplayBusEvent(); });

  Node& uiNode = w.CreateNode("UIManager", &root);
  auto& manager = uiNode.AddComponent<Scripts::Managers::UIManager>();
  manager.arcadeUI = ui.arcadeUI;
  manager.busAreaUI = dui.busArea;
  manager.tapToPlayPanel = dui.tap;
  manager.transitionPanel = dui.transition;
  manager.randomEmojis = dui.emojis;
  manager.broughtText = dui.broughtText;
  manager.fareText = dui.fareText;
  manager.cashBar = ui.arcade->FindChild("CashBar");
  manager.reloadBtn = dui.reload;
  manager.transitionAnim = dui.modeChange;
  // Captures the manager's address by value, for the same reason: the listener outlives the local
  // reference.
  dui.transitionButton->AddListener([m = &manager] { m->CloseTransition(); });
  d.ui = &manager;
  auto& cameras = uiNode.AddComponent<Scripts::Managers::CameraManager>();
  // Built under the inactive root, which a search of the world (active nodes only) does not see.
  if (Node* playerCam = root.FindChild("PlayerCamera"))
    if (auto* park = playerCam->GetComponent<platform::VirtualCamera>()) {
      cameras.arcadeCamera = park;
      // The short look at the VIP car: the park's angle, nearer.
      auto& zoom = w.CreateNode("LookCamera", &uiNode).AddComponent<platform::VirtualCamera>();
      // Copies the park camera's view and damping so that the look differs only in distance. If no
      // player camera is found, both the arcade and the look camera are left unset.
      zoom.followOffset = park->followOffset * kLookNearer;
      zoom.fieldOfView = park->fieldOfView;
      zoom.followDamping = park->followDamping;
      zoom.SetPriority(Scripts::Managers::CameraManager::kParked);
      cameras.zoomCamera = &zoom;
    }
  cameras.busCamera = &busCamera;
  cameras.mainCamera = platform::Camera::main();
  reviveFx.follow = nullptr;

  // Activated only after the buses, cameras, level builder and interface links are in place, so
  // neither script wakes half-configured. The selector goes first, and the adjuster, which loads
  // levels, follows it.
  selectorNode.SetActive(true);
  adjusterNode.SetActive(true);
}

}  // namespace content

#include "content/visitors_builder.h"

#include <cmath>

#include "content/content_error.h"
#include "content/driving_builder.h"
#include "content/figures.h"
#include "content/nav_sources.h"
#include "content/park_builder.h"
#include "content/park_content.h"
#include "content/park_def.h"
#include "content/shops_builder.h"
#include "driving/passengers.h"
#include "park/cash_generation_system.h"
#include "park/trigger_handler.h"
#include "park/unlock_profile.h"
#include "park/upgrade_profile.h"
#include "park/waiting_lines_manager.h"
#include "platform/animation.h"
#include "platform/mesh.h"
#include "platform/nav.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "rides/reception.h"
#include "rides/ride_motion.h"
#include "rides/swing_system_base.h"
#include "visitors/customer_requirement.h"
#include "visitors/customer_setter.h"
#include "visitors/customer_state_manager.h"
#include "visitors/item_positioner.h"
#include "visitors/person_animator.h"
#include "visitors/persons_manager.h"
#include "visitors/rides_manager.h"
#include "visitors/vip_car.h"
#include "visitors/waiting_line.h"

namespace content {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
using platform::World;
namespace Customers = Scripts::Systems::Customers;
namespace Systems = Scripts::Systems;
namespace Scriptables = Scripts::Scriptables;
using IHelperReceptionRef = platform::Ref<Scripts::Profiles::Purchase::IHelperReception>;

namespace {

constexpr float kServiceSpot = 2.2f;  // [m] side of a service spot's trigger
constexpr float kPileTrigger = 1.6f;  // [m] side of a pile's trigger
// [m] a visitor's separation radius. The crowd pushes apart people within four radii (at least 1 m), so a
// line's points stand a little further apart (the lines' spacing in park.json) and a queue moves up freely.
constexpr float kPersonRadius = 0.22f;
constexpr float kVfxHeight = 2.1f;  // [m] a visitor's effects play above the head
// The effects are defined in the particle pool and requested by the visitors under these same
// names, so both sides use the constants.
constexpr const char* kHappyVfx = "HappyVfx";
constexpr const char* kAngryVfx = "AngryVfx";
// A service spot's mark: the yellow it lights up in, paler, so it never reads as a spot's blank plate.
const Color kSpotColor(1.0f, 0.9f, 0.55f, 1.0f);

// The position is local: coordinates and facing are relative to the parent, so a booth or line
// moves and turns along with its item.
Node& Place(World& w, std::string name, Node& parent, Vec2 at, float facing = 0.0f) {
  Node& n = w.CreateNode(std::move(name), &parent);
  n.SetLocalPosition(OnGround(at));
  n.SetLocalRotation(Facing(facing));
  return n;
}

// Finds a spot by its node's name and returns the item tied to it. Null means that no spot has the
// name or that it has no item; the callers turn this into a content error naming the spot.
Node* ItemOf(ParkContent& c, const std::string& spot) {
  for (auto& ref : c.spots)
    if (ref && ref->node().name() == spot) return ref->associatedItem;
  return nullptr;
}

// A cash pile as the park lays its piles out: a trigger box, the notes' grid centred on the pile.
Systems::CashGenerationSystem& MakePile(World& w, ParkContent& c, Node& parent, const std::string& name,
                                        const BoothPileDef& d) {
  Node& n = Place(w, name, parent, d.at);
  n.AddComponent<platform::BoxCollider>(Vec3(kPileTrigger, 1.0f, kPileTrigger), Vec3(0.0f, 0.5f, 0.0f));
  const auto& o = c.cashOffset;
  Node& origin = w.CreateNode("CashStackPos", &n);
  // Width of the grid from its first to its last column. With maxXVal 1 and xOffset 0.25 the ratio
  // 4 gives 4 columns, so 3 gaps and 0.75. Subtracting 1e-4 keeps a ratio that rounding pushed to
  // 4.00001 from counting as 5 columns, and the outer max holds the width at 0 for a tiny ratio.
  float gridX = std::max(0.0f, std::ceil(o.maxXVal / o.xOffset - 1e-4f) - 1.0f) * o.xOffset;
  float gridZ = std::max(0.0f, std::ceil(o.maxZVal / o.zOffset - 1e-4f) - 1.0f) * o.zOffset;
  // Moves the first note's corner back by half the grid, -0.375 for a width of 0.75, which puts
  // the middle of the grid on the pile's node.
  origin.SetLocalPosition(Vec3(-gridX * 0.5f, 0.0f, -gridZ * 0.5f));
  auto& pile = n.AddComponent<Systems::CashGenerationSystem>();
  pile.cashPrefab = std::string(kCashNoteTemplate);
  pile.prefsId = d.prefsId;
  pile.useForVipShowing = d.vipShowing;
  // Points into the ParkContent instead of copying, so every pile shares one set of offsets and
  // the content must stay at its address while piles exist.
  pile.offsetData = &c.cashOffset;
  pile.cashStackPos = &origin;
  c.piles.push_back(&pile);
  return pile;
}

Customers::WaitingLine& MakeLine(World& w, Node& parent, const std::string& name, const LineDef& d,
                                 std::optional<Scripts::SwingStyle> owner) {
  Node& n = Place(w, name, parent, d.at, d.facing);
  // Points stand 0.25 apart in the line's own frame; the node's scale gives them their spacing on the ground.
  float s = d.spacing / Customers::WaitingLine::kSpacing;
  // Only the ground axes are stretched. With points 0.25 apart, a wanted spacing of 1 m gives a
  // scale of 4; the height stays as it is.
  n.SetLocalScale(Vec3(s, 1.0f, s));
  auto& line = n.AddComponent<Customers::WaitingLine>();
  // The points get no position here; what this loop fixes is their number and their order in the
  // line.
  for (int i = 0; i < d.points; ++i)
    line.waitingPoints.push_back(&w.CreateNode("Point" + std::to_string(i), &n));
  line.isUnlocked = true;
  // Holds the ride's style, or nothing for the entry line, which belongs to no ride.
  line.myBaseStyle = owner;
  return line;
}

// The kiosk (if any), the player's service spot with its marker, the helper figure on it, the pile; the
// booth component (ReceptionBase) on the spot's node.
template <class Booth>
Booth& MakeBooth(World& w, ParkContent& c, Node& item, const std::string& name, const BoothDef& d) {
  const ParkDef& park = c.def;
  // An empty figure name means a booth without a kiosk: there is then nothing to draw and no
  // obstacle for walkers. The service spot below is built either way.
  if (!d.figure.empty()) {
    Node& kiosk = BuildFigure(w, item, park.Figure(d.figure), OnGround(d.at), d.facing);
    kiosk.AddComponent<platform::NavObstacle>(FigureFootprint(park.Figure(d.figure)));
  }
  // A child of the item and not of the kiosk, so the spot's position and facing do not depend on
  // where the kiosk stands.
  Node& spot = Place(w, name, item, d.spot, d.spotFacing);
  // Flat and 0.8 * 2.2 = 1.76 m across, so the mark stays within the trigger square that reacts to
  // the player.
  Node& marker = AddMesh(w, spot, "Marker", platform::Shape::Cylinder, Vec3(0.0f, 0.02f, 0.0f),
                         Vec3(kServiceSpot * 0.8f, 0.04f, kServiceSpot * 0.8f), kSpotColor);
  auto& trigger = spot.AddComponent<platform::BoxCollider>(Vec3(kServiceSpot, 1.0f, kServiceSpot),
                                                           Vec3(0.0f, 0.5f, 0.0f));
  (void)trigger;
  Node& helper = BuildFigure(w, spot, park.Figure("BoothHelper"));
  helper.AddComponent<platform::Animator>();
  auto& handler = spot.AddComponent<Scripts::Profiles::Purchase::TriggerHandler>();
  handler.targetTransform = &marker;
  // Taken from the marker just created, so the handler changes the look of this spot's mark and no
  // other.
  handler.targetSprite = marker.GetComponent<platform::MeshRenderer>();
  handler.playerDriftPos = &spot;
  handler.normalColor = kSpotColor;
  // Sets only what both kinds of booth have in common. The line, the cash and the ride differ by
  // type, so the caller fills them in on the returned reference.
  auto& booth = spot.AddComponent<Booth>();
  booth.workingDelayForHelper = d.workingDelayForHelper;
  booth.autoReception = d.autoReception;
  booth.helperModel = &helper;
  booth.useHelper = true;
  // Links an already built helper to this booth by node name. The helper needs the finished booth
  // component, which is why this is the last step; an empty name or one without a match links
  // nothing.
  if (!d.helper.empty())
    for (auto& ref : c.helpers)
      if (ref && ref->node().name() == d.helper) ref->receptionBase = &booth;
  return booth;
}

// An extra line of a ladder: the line itself on an unscaled node (its unlock spot switches that node on, and
// the booth's service spot stands under it, so both appear together), its points on a scaled row below.
Customers::WaitingLine& MakeExtraLine(World& w, Node& holder, const std::string& name, const LineDef& d,
                                      std::optional<Scripts::SwingStyle> owner) {
  Node& n = w.CreateNode(name, &holder);
  Node& row = Place(w, "Row", n, d.at, d.facing);
  float s = d.spacing / Customers::WaitingLine::kSpacing;
  row.SetLocalScale(Vec3(s, 1.0f, s));
  auto& line = n.AddComponent<Customers::WaitingLine>();
  for (int i = 0; i < d.points; ++i)
    line.waitingPoints.push_back(&w.CreateNode("Point" + std::to_string(i), &row));
  line.isUnlocked = false;  // until bought
  line.myBaseStyle = owner;
  n.SetActive(false);  // its unlock spot switches it on when bought (also at start, for a line bought before)
  return line;
}

// An extra line's booth: the first booth's pace at the line's own service spot, with no kiosk of its own
// and no helper spot outside the ladder.
BoothDef ExtraBooth(BoothDef b, const ExtraLineDef& x) {
  b.figure.clear();
  b.helper.clear();
  b.spot = x.serve;
  b.spotFacing = x.serveFacing;
  return b;
}

// A booth's ladder (waiting_lines_manager.h) under its item: line 0 is the booth's own; each extra line has
// its unlock spot, its line with its own booth, and its helper spot. `makeBooth` builds an extra line's booth
// under the line's node. The holder is returned so the tutorial can hold it back.
template <class Booth, class MakeBooth>
Node& BuildLadder(World& w, ParkContent& c, Node& item, const std::string& owner, const LadderDef& d,
                  Customers::WaitingLine& ownLine, Booth& ownBooth, std::optional<Scripts::SwingStyle> style,
                  MakeBooth makeBooth) {
  namespace Purchase = Scripts::Profiles::Purchase;
  Node& holder = w.CreateNode("Lines", &item);
  auto& ladder = holder.AddComponent<Systems::WaitingLinesManager>();
  auto helperSpot = [&](const LadderHelperDef& h, int k, IHelperReceptionRef booth) {
    HelperDef def;
    def.name = LadderHelperName(owner, k);
    def.fileName = def.name;
    def.at = h.at;
    def.adsCount = h.adsCount;
    Purchase::UpgradeProfile& spot = BuildHelperSpot(w, holder, c, def);
    spot.receptionBase = booth;
    return platform::Ref<Purchase::UpgradeProfile>(&spot);
  };
  Scriptables::WaitingUnlocker first;
  first.line = &ownLine.node();
  if (d.helper) first.helperUnlocker = helperSpot(*d.helper, 0, IHelperReceptionRef(&ownBooth));
  ladder.waitingUnlocks.push_back(first);
  for (size_t i = 0; i < d.extra.size(); ++i) {
    const ExtraLineDef& x = d.extra[i];
    const int k = static_cast<int>(i) + 1;
    Customers::WaitingLine& line = MakeExtraLine(w, holder, "Line" + std::to_string(k), x.line, style);
    Booth& booth = makeBooth(line, k, x);
    SpotDef def;
    def.name = LadderLineName(owner, k);
    def.fileName = def.name;
    def.at = x.spot;
    def.price = x.price;
    Scriptables::WaitingUnlocker u;
    u.line = &line.node();
    u.lineUnlocker = &BuildUnlockSpot(w, holder, c, def, "EXTRA LINE", &line.node());
    u.helperUnlocker = helperSpot(x.helper, k, IHelperReceptionRef(&booth));
    ladder.waitingUnlocks.push_back(u);
  }
  return holder;
}

// What every attraction takes from its entry: style, priority, price, the points visitors walk to.
void Equip(World& w, ParkContent&, Node& item, const RideDef& d, Systems::SwingSystemBase& ride) {
  ride.swingStyle = d.style;
  ride.priority = d.priority;
  ride.cashPerCustomer = d.cashPerCustomer;
  ride.maxItCanGive = d.maxItCanGive;
  ride.swingEntryPos = &Place(w, "BoardingPoint", item, d.entry);
  ride.swingExitingPos = &Place(w, "ExitPoint", item, d.exit);
  ride.rewardedRidePos = ride.swingExitingPos;
}

// An extra line's booth at a ride: the service spot alone (the kiosk is the ride's), serving the same ride.
Node& BuildRideLadder(World& w, ParkContent& c, AttractionsContent& a, Node& item, const RideDef& d,
                      Customers::WaitingLine& line, Systems::SwingReception& booth,
                      Systems::SwingSystemBase& ride) {
  const std::string styleName(Scripts::EnumName(d.style));
  return BuildLadder(
      w, c, item, styleName, *d.lines, line, booth, std::optional(d.style),
      [&](Customers::WaitingLine& extra, int k, const ExtraLineDef& x) -> Systems::SwingReception& {
        const BoothDef b = ExtraBooth(d.booth, x);
        auto& more = MakeBooth<Systems::SwingReception>(w, c, extra.node(),
                                                        styleName + "Booth" + std::to_string(k), b);
        more.swingBase = &ride;
        more.waitingLine = &extra;
        a.ladderBooths.push_back(&more);
        return more;
      });
}

void BuildRide(World& w, ParkContent& c, AttractionsContent& a, const RideDef& d) {
  const std::string file = c.file;
  Node* item = ItemOf(c, d.spot);
  if (!item) throw ContentError(file, "rides", "expected the item of spot " + d.spot);
  const std::string styleName(Scripts::EnumName(d.style));
  if (d.shop) {
    Systems::ShopMachine& shop = AddShop(w, c, *item, d);
    Equip(w, c, *item, d, shop);
    auto& line = MakeLine(w, *item, "WaitingLine", d.line, d.style);
    shop.waitingLines = {&line};
    auto& pile = MakePile(w, c, *item, styleName + "Pile", d.booth.pile);
    shop.cashSystemOfSwing = &pile;
    auto& booth = MakeBooth<Systems::SwingReception>(w, c, *item, styleName + "Booth", d.booth);
    booth.swingBase = &shop;
    booth.waitingLine = &line;
    shop.myReception = &booth;
    a.shops.push_back({&shop, &booth, &line, &pile});
    if (d.lines) a.ladders[d.spot] = &BuildRideLadder(w, c, a, *item, d, line, booth, shop);
    return;
  }
  auto& ride = item->AddComponent<Systems::SwingSimple>();
  Equip(w, c, *item, d, ride);
  ride.typeOfSwing = Scripts::SwingType::Swinging;

  // What moves: the listed parts under one rotor at the pivot, the seats on it.
  Node* seatParent = item;
  Vec3 seatOrigin(0.0f);
  Systems::RideMotion* motion = nullptr;
  if (d.motion) {
    Node& rotor = w.CreateNode("Rotor", item);
    rotor.SetLocalPosition(d.motion->pivot);
    motion = &item->AddComponent<Systems::RideMotion>();
    motion->ride = &ride;
    motion->rotor = &rotor;
    motion->axis = d.motion->axis;
    motion->mode = d.motion->swing ? Systems::RideMotion::Mode::Swing : Systems::RideMotion::Mode::Spin;
    motion->speed = d.motion->speed;
    motion->amplitude = d.motion->amplitude;
    for (const std::string& part : d.motion->parts) FigurePart(*item, part, file).SetParent(&rotor, true);
    for (const std::string& part : d.motion->uprights)
      motion->uprights.push_back(&FigurePart(*item, part, file));
    seatParent = &rotor;
    seatOrigin = d.motion->pivot;
  }
  for (size_t i = 0; i < d.seats.size(); ++i) {
    Node& seat = w.CreateNode("Seat" + std::to_string(i), seatParent);
    seat.SetLocalPosition(d.seats[i] - seatOrigin);
    ride.actualSwingPoints.push_back(&seat);
    if (motion && !d.motion->uprights.empty()) motion->uprights.push_back(&seat);
  }
  auto& line = MakeLine(w, *item, "WaitingLine", d.line, d.style);
  ride.waitingLines = {&line};
  auto& pile = MakePile(w, c, *item, styleName + "Pile", d.booth.pile);
  ride.cashSystemOfSwing = &pile;
  auto& booth = MakeBooth<Systems::SwingReception>(w, c, *item, styleName + "Booth", d.booth);
  booth.swingBase = &ride;
  booth.waitingLine = &line;
  a.rides.push_back({&ride, &booth, &line, &pile});
  if (d.lines) a.ladders[d.spot] = &BuildRideLadder(w, c, a, *item, d, line, booth, ride);
}

void BuildEntry(World& w, ParkContent& c, AttractionsContent& a, const EntryDef& d) {
  Node* item = ItemOf(c, d.spot);
  if (!item) throw ContentError(c.file, "rides.entry", "expected the item of spot " + d.spot);
  auto& line = MakeLine(w, *item, "EntryLine", d.line, std::nullopt);
  auto& pile = MakePile(w, c, *item, "EntryPile", d.booth.pile);
  auto& booth = MakeBooth<Systems::EntryBoothReception>(w, c, *item, "EntryBooth", d.booth);
  booth.waitingLine = &line;
  booth.cashGenerationSystem = &pile;
  booth.cashPerCustomer = d.fee;
  booth.doorObj = item->FindChild("Door");
  a.entry = &booth;
  a.entryLine = &line;
  a.entryPile = &pile;
  if (!d.lines) return;
  // An extra entry line's booth admits into the same pile; the gate's door is the first booth's to remove.
  a.ladders[d.spot] = &BuildLadder(
      w, c, *item, "Entry", *d.lines, line, booth, std::nullopt,
      [&](Customers::WaitingLine& extra, int k, const ExtraLineDef& x) -> Systems::EntryBoothReception& {
        const BoothDef b = ExtraBooth(d.booth, x);
        auto& more =
            MakeBooth<Systems::EntryBoothReception>(w, c, extra.node(), "EntryBooth" + std::to_string(k), b);
        more.waitingLine = &extra;
        more.cashGenerationSystem = &pile;
        more.cashPerCustomer = d.fee;
        a.ladderBooths.push_back(&more);
        return more;
      });
}

void DefineEffects(World& w) {
  auto& pool = w.Get<platform::ParticlePool>();
  platform::EmitterSettings happy;
  happy.maxParticles = 16;
  // One burst of 12 particles at the start, within the maximum of 16.
  happy.bursts = {{0.0f, 12}};
  happy.lifetimeMin = 0.5f;
  happy.lifetimeMax = 0.9f;
  happy.speedMin = 1.5f;
  happy.speedMax = 3.0f;
  happy.coneAngle = 35.0f;
  happy.sizeMin = 0.12f;
  happy.sizeMax = 0.2f;
  happy.startColor = Color(1.0f, 0.85f, 0.2f, 1.0f);
  happy.endColor = Color(1.0f, 0.5f, 0.8f, 0.0f);
  happy.gravity = Vec3(0.0f, -2.0f, 0.0f);
  pool.Define(kHappyVfx, happy);
  // Starts as a copy, so lifetime, size, cone angle and the particle maximum stay those of the
  // happy effect, and changing them above changes both. Only the burst, speed, colours and gravity
  // differ: happy particles fall, angry ones drift upwards.
  platform::EmitterSettings angry = happy;
  angry.bursts = {{0.0f, 8}};
  angry.speedMin = 0.6f;
  angry.speedMax = 1.2f;
  angry.startColor = Color(0.9f, 0.15f, 0.1f, 1.0f);
  angry.endColor = Color(0.3f, 0.3f, 0.3f, 0.0f);
  angry.gravity = Vec3(0.0f, 0.5f, 0.0f);
  pool.Define(kAngryVfx, angry);
}

// A template of the park's persons: the document's figure recoloured, the wiring every person shares.
platform::Template PersonTemplate(FigureDef figure, const VisitorTemplateDef& t, AttractionsContent& a,
                                  ParkContent& c, bool vip, float passengerSpeed) {
  for (PartDef& p : figure.parts)
    for (auto& [prefix, color] : t.colors)
      if (p.name.rfind(prefix, 0) == 0) p.color = color;
  PersonWiring wiring;
  wiring.figure = std::move(figure);
  wiring.agent = &a.agent;
  wiring.utility = &c.utility;
  wiring.waitingTimeThreshold = c.def.attractions.visitors.waitingTimeThreshold;
  wiring.passengerSpeed = passengerSpeed;
  wiring.vip = vip;
  wiring.waitingEffects = {kAngryVfx};
  return [wiring](World& w, Node& parent) -> Node& { return BuildPerson(w, parent, wiring); };
}

void BuildPopulation(World& w, Node& root, ParkContent& c, AttractionsContent& a) {
  const VisitorsDef& v = c.def.attractions.visitors;
  a.agent = v.agent;
  DefineEffects(w);
  c.utility.happyEffects = {kHappyVfx};
  c.utility.customerTemplates.clear();
  c.utility.vipCustomerTemplates.clear();
  auto* driving = w.TryGet<DrivingContent>();
  const float passengerSpeed = driving ? driving->def.passengerSpeed : 3.0f;
  for (size_t i = 0; i < v.templates.size(); ++i) {
    std::string name = "Visitor" + std::to_string(i);
    w.RegisterTemplate(name, PersonTemplate(c.def.Figure(v.templates[i].figure), v.templates[i], a, c, false,
                                            passengerSpeed));
    c.utility.customerTemplates.push_back(name);
  }
  for (size_t i = 0; i < v.vipTemplates.size(); ++i) {
    std::string name = "VipVisitor" + std::to_string(i);
    w.RegisterTemplate(name, PersonTemplate(c.def.Figure(v.vipTemplates[i].figure), v.vipTemplates[i], a, c,
                                            true, passengerSpeed));
    c.utility.vipCustomerTemplates.push_back(name);
  }

  Node& visitors = w.CreateNode("Visitors", &root);
  auto area = [&w, &visitors](const std::string& name, const AreaDef& d) -> platform::Collider& {
    Node& n = Place(w, name, visitors, d.at);
    return n.AddComponent<platform::BoxCollider>(Vec3(d.size.x, 2.0f, d.size.y), Vec3(0.0f, 0.5f, 0.0f));
  };
  Node& registry = w.CreateNode("RidesManager", &visitors);
  auto& rides = registry.AddComponent<Scripts::Managers::RidesManager>();
  rides.waitingAreaOutsidePark = &area("OutsideArea", v.outside);
  for (size_t i = 0; i < v.wander.size(); ++i)
    rides.randomWaitingAreasInPark.push_back(&area("WanderArea" + std::to_string(i), v.wander[i]));
  rides.parkExitingPoint = &Place(w, "ParkExit", visitors, v.exit);
  if (a.entryPile) rides.tipCash = a.entryPile.get();
  a.ridesManager = &rides;

  // The VIP car drives along x to its stop; the VIP sits on its "Seat".
  Node& car = Place(w, "VipCar", visitors, v.vipCarStart, 90.0f);
  BuildFigure(w, car, c.def.Figure(v.vipFigure));
  car.AddComponent<platform::BoxCollider>(Vec3(5.0f, 2.0f, 6.0f), Vec3(0.0f, 1.0f, 0.0f));
  auto& vipCar = car.AddComponent<Customers::VipCar>();
  vipCar.pivot = &w.CreateNode("Seat", &car);
  vipCar.pivot->SetLocalPosition(Vec3(0.0f, 0.3f, 0.0f));
  // The marker over the car: a cone pointing down at it.
  Node& marker = AddMesh(w, car, "Target", platform::Shape::Cone, Vec3(0.0f, 3.2f, 0.0f),
                         Vec3(0.8f, 0.9f, 0.8f), Color(1.0f, 0.8f, 0.1f, 1.0f));
  marker.SetLocalEulerAngles(Vec3(180.0f, 0.0f, 0.0f));
  vipCar.target = &marker;
  a.vipCar = &vipCar;

  Node& population = w.CreateNode("PersonsManager", &visitors);
  auto& persons = population.AddComponent<Scripts::Managers::PersonsManager>();
  a.personsData = std::make_shared<Scripts::Scriptables::Data::PersonsData>("Persons");
  persons.personsData = a.personsData;
  persons.maxPersonsInPark = v.maxPersonsInPark;
  persons.agentData = &a.agent;
  persons.utility = &c.utility;
  persons._ridesManager = &rides;
  persons.vipCar = &vipCar;
  persons.vipCarStartPos = &Place(w, "VipCarStart", visitors, v.vipCarStart);
  persons.vipCustomerMovePos = &Place(w, "VipCarStop", visitors, v.vipCarStop);
  persons.vipCustomerSpawnPos = persons.vipCarStartPos;
  a.persons = &persons;
  // The VIP-showing pile's cue (its second pick-up with cash) brings the first VIP, shown by the camera.
  for (auto& pile : c.piles)
    if (pile && pile->useForVipShowing)
      pile->pickedCash.push_back([ref = platform::Ref<Scripts::Managers::PersonsManager>(&persons)] {
        if (ref) ref->SpawnVipCustomer();
      });
}

}  // namespace

Node& BuildPerson(World& w, Node& parent, const PersonWiring& p) {
  Node& person = w.CreateNode(p.vip ? "Vip" : "Visitor", &parent);
  Node& limbs = w.CreateNode("Body", &person);
  Node& body = BuildFigure(w, limbs, p.figure);
  Node& vfx = w.CreateNode("VfxPos", &person);
  vfx.SetLocalPosition(Vec3(0.0f, kVfxHeight, 0.0f));
  person.AddComponent<platform::Animator>();
  // One walker for both parts: each sets its speed and destination while it is on.
  auto& nav = person.AddComponent<platform::NavAgent>(p.agent->moveSpeed, kPersonRadius);
  auto& dest = person.AddComponent<platform::NavDestination>();
  auto& passenger = AddPassengerPart(w, person, limbs, p.passengerSpeed);
  auto& anim = person.AddComponent<Customers::PersonAnimator>();
  anim.figure = &body;
  auto& req = person.AddComponent<Customers::CustomerRequirement>();
  req.isVip = p.vip;
  req.agentDataScriptable = p.agent;
  req.personAnimator = &anim;
  req.agentSettings = &nav;
  req.destinationSetter = &dest;
  req.waitingParticles = p.waitingEffects;
  req.vfxPos = &vfx;
  req.utility = p.utility;
  // Where bought items are held: a gift on the head, a drink and a balloon in the right hand.
  constexpr float kHandHeight = 0.9f, kBalloonHeight = 2.3f;
  auto& hands = person.AddComponent<Customers::ItemPositioner>();
  hands.hatPos = &w.CreateNode("HatPos", &person);
  hands.hatPos->SetLocalPosition(Vec3(0.0f, 1.75f, 0.0f));
  hands.bottlePos = &w.CreateNode("BottlePos", &person);
  hands.bottlePos->SetLocalPosition(Vec3(0.32f, kHandHeight, 0.15f));
  // A balloon floats above the head on its string; the rest of the string, down to the hand, is the
  // holder's, shown only while it holds one.
  hands.balloonPos = &w.CreateNode("BalloonPos", &person);
  hands.balloonPos->SetLocalPosition(Vec3(0.32f, kBalloonHeight, 0.0f));
  AddMesh(w, *hands.balloonPos, "String", platform::Shape::Box,
          Vec3(0.0f, (kHandHeight - kBalloonHeight) * 0.5f, 0.0f),
          Vec3(0.02f, kBalloonHeight - kHandHeight, 0.02f), platform::Color(0.93f, 0.93f, 0.93f, 1.0f));
  hands.balloonPos->SetActive(false);
  person.AddComponent<Customers::CustomerStateManager>().waitingTimeThreshold = p.waitingTimeThreshold;
  person.AddComponent<Customers::CustomerSetter>().passengerAI = &passenger;
  return person;
}

void BuildAttractions(World& w, Node& root, ParkContent& c) {
  // A park without attractions is valid: nothing is built and AttractionsContent is not requested.
  if (!c.def.attractions.present) return;
  AttractionsContent& a = w.Get<AttractionsContent>();
  const AttractionsDef& d = c.def.attractions;
  BuildEntry(w, c, a, d.entry);
  for (const RideDef& r : d.rides) BuildRide(w, c, a, r);
  BuildPopulation(w, root, c, a);
}

}  // namespace content

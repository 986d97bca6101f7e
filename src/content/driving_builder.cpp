#include "content/driving_builder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/figures.h"
#include "content/park_content.h"
#include "content/park_ui.h"
#include "content/reader.h"
#include "content/tuning.h"
#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/game_state_handler.h"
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

constexpr float kRoadWidth = 7.0f;   // [units] the volumes across the road (stops, enablers, markers)
constexpr float kStopLength = 9.0f;  // [units] of road a stop's volume covers
constexpr float kBusWidth = 2.6f;
constexpr float kBusHeight = 2.6f;
constexpr float kEndBack = 3.0f;  // [units] the end marker stands this far before the route's end

Node& Inactive(World& w, std::string name, Node* parent) {
  Node& n = w.CreateNode(std::move(name), parent);
  n.SetActive(false);
  return n;
}

Vec3 PlaceOn(const platform::SplineRoute& route, const PlaceDef& p) {
  if (!p.alongRoute) return OnGround(p.at);
  platform::RoutePoint rp = route.Evaluate(p.along);
  Vec3 at = rp.position + rp.right() * p.side;
  return {at.x, 0.0f, at.z};
}

// A node facing from one point to another (its +z toward `to`).
void FaceTo(Node& n, Vec3 to) {
  Vec3 d = to - n.position();
  d.y = 0.0f;
  if (glm::dot(d, d) > 1e-6f) n.SetRotation(glm::quatLookAtLH(glm::normalize(d), Vec3(0.0f, 1.0f, 0.0f)));
}

// ---------------------------------------------------------------------------------------------------------
// Levels
// ---------------------------------------------------------------------------------------------------------

Node& Marker(World& w, std::string name, Node& parent, const platform::RoutePoint& at, Vec3 size) {
  Node& n = w.CreateNode(std::move(name), &parent);
  n.SetPosition(at.position);
  n.SetRotation(at.rotation());
  n.AddComponent<platform::BoxCollider>(size, Vec3(0.0f, size.y * 0.5f, 0.0f));
  return n;
}

Obs::ObstacleBase& BuildObstacle(World& w, Node& parent, const ObstacleDef& d,
                                 const platform::SplineRoute& route, const Figures& figures, size_t index) {
  const std::string name = "Obstacle" + std::to_string(index);
  auto point = [&](const std::string& suffix, Vec3 at) -> Node& {
    Node& n = w.CreateNode(name + suffix, &parent);
    n.SetPosition(at);
    return n;
  };
  auto body = [](Node& n, Vec3 size) {
    n.AddComponent<platform::BoxCollider>(size, Vec3(0.0f, size.y * 0.5f, 0.0f));
    n.AddComponent<platform::Rigidbody>().SetKinematic(true);
  };
  // A run from `from` to `to`: its two end points and the obstacle's node at the start, facing the end.
  struct Run {
    Node& start;
    Node& end;
    Node& node;
  };
  auto run = [&]() -> Run {
    Vec3 from = PlaceOn(route, d.from), to = PlaceOn(route, d.to);
    Node& start = point("Start", from);
    Node& end = point("End", to);
    FaceTo(start, to);
    Node& n = w.CreateNode(name, &parent);
    n.SetPosition(from);
    n.SetRotation(start.rotation());
    return {start, end, n};
  };
  const Vec3 carSize(2.0f, 1.6f, 4.0f);
  Obs::ObstacleBase* made = nullptr;
  switch (d.kind) {
    case ObstacleKind::Traffic:
    case ObstacleKind::Parked: {
      const Run r = run();
      Node &start = r.start, &end = r.end, &n = r.node;
      body(n, carSize);
      std::vector<platform::Ref<Node>> models;
      for (const std::string& m : d.models) models.push_back(&BuildFigure(w, n, figures.find(m)->second));
      auto drive = [&](auto& car) {
        car.startPoint = &start, car.endPoint = &end, car.randomCars = models;
        car.moveSpeed = d.speed, car.destructionPower = d.power;
        made = &car;
      };
      if (d.kind == ObstacleKind::Traffic) {
        n.SetActive(false);  // appears when its enabler fires
        drive(n.AddComponent<Obs::TrafficCar>());
      } else {
        drive(n.AddComponent<Obs::ParkedObstacle>());
      }
      break;
    }
    case ObstacleKind::Car: {
      Vec3 from = PlaceOn(route, d.from), to = PlaceOn(route, d.to);
      Node& start = point("Start", from);
      Node& end = point("End", to);
      Node& n = w.CreateNode(name, &parent);
      n.SetPosition(from);
      FaceTo(n, to);
      body(n, carSize);
      BuildFigure(w, n, figures.find(d.figure)->second);
      auto& car = n.AddComponent<Obs::CarObstacle>();
      car.startPoint = &start, car.endPoint = &end, car.moveSpeed = d.speed;
      made = &car;
      break;
    }
    case ObstacleKind::Animal:
    case ObstacleKind::Human: {
      Vec3 at = PlaceOn(route, d.at), to = PlaceOn(route, d.to);
      Node& end = point("End", to);
      Node& n = w.CreateNode(name, &parent);
      n.SetPosition(at);
      FaceTo(n, to);
      auto& anim = n.AddComponent<platform::Animator>();
      if (d.kind == ObstacleKind::Animal) {
        body(n, Vec3(1.2f, 1.4f, 2.0f));
        BuildFigure(w, n, figures.find(d.figure)->second);
        auto& a = n.AddComponent<Obs::AnimalObstacle>();
        a.endPoint = &end, a.moveSpeed = d.speed, a.animator = &anim;
        made = &a;
      } else {
        n.AddComponent<platform::BoxCollider>(Vec3(0.8f, 1.8f, 0.8f), Vec3(0.0f, 0.9f, 0.0f));
        Node& limbs = w.CreateNode("Body", &n);
        limbs.AddComponent<platform::BoxCollider>(Vec3(0.5f, 1.6f, 0.4f), Vec3(0.0f, 0.8f, 0.0f))
            .SetEnabled(false);
        limbs.AddComponent<platform::Rigidbody>().SetKinematic(true);
        BuildFigure(w, limbs, figures.find(d.figure)->second);
        auto& rag = n.AddComponent<Obs::RagdollProfile>();
        rag.anim = &anim;
        auto& h = n.AddComponent<Obs::HumanObstacle>();
        h.endPoint = &end, h.moveSpeed = d.speed, h.animator = &anim, h.ragdollProfile = &rag;
        made = &h;
      }
      break;
    }
    case ObstacleKind::Train: {
      const Run r = run();
      Node &start = r.start, &end = r.end, &n = r.node;
      const float carLength = 5.0f;
      const int cars = 1 + d.wagons;
      n.AddComponent<platform::BoxCollider>(Vec3(2.6f, 3.0f, carLength * cars),
                                            Vec3(0.0f, 1.5f, -carLength * (cars - 1) * 0.5f));
      Node& train = w.CreateNode("Train", &n);
      auto& t = n.AddComponent<Obs::TrainObstacle>();
      for (int i = 0; i < cars; ++i) {
        Node& car = w.CreateNode("Car" + std::to_string(i), &train);
        car.SetLocalPosition(Vec3(0.0f, 0.0f, -carLength * static_cast<float>(i)));
        car.AddComponent<platform::Rigidbody>().SetKinematic(true);
        const std::string& fig = i == 0 ? d.figure : d.models.size() > 1 ? d.models[1] : d.figure;
        BuildFigure(
            w, car,
            figures
                .find(i == 0 ? d.figure : (figures.contains("TrainWagon") ? std::string("TrainWagon") : fig))
                ->second);
        t.wagonBodies.push_back(car.GetComponent<platform::Rigidbody>());
      }
      t.startPoint = &start, t.endPoint = &end, t.train = &train, t.moveSpeed = d.speed;
      made = &t;
      break;
    }
    case ObstacleKind::Looping: {
      Node& anchor = w.CreateNode(name + "Anchor", &parent);
      anchor.SetPosition(PlaceOn(route, d.at));
      anchor.SetRotation(Facing(d.facing));
      Node& n = w.CreateNode(name, &anchor);
      n.SetLocalPosition(d.offset);
      body(n, Vec3(1.4f, 1.4f, 1.4f));
      BuildFigure(w, n, figures.find(d.figure)->second);
      auto& l = n.AddComponent<Obs::LoopingObstacle>();
      l.reachingPos = Vec3(0.0f), l.loopingTime = d.loopingTime, l.reachingDelay = d.reachingDelay;
      made = &l;
      break;
    }
    case ObstacleKind::Static: {
      Node& n = w.CreateNode(name, &parent);
      n.SetPosition(PlaceOn(route, d.at));
      n.SetRotation(Facing(d.facing));
      body(n, Vec3(1.2f, 1.2f, 1.2f));
      BuildFigure(w, n, figures.find(d.figure)->second);
      made = &n.AddComponent<Obs::IdleObstacle>();
      break;
    }
  }
  made->type = d.whole ? Scripts::ObstacleType::WholeDamage : Scripts::ObstacleType::SingleDamage;
  made->needUpdateLoop = d.kind != ObstacleKind::Static;
  return *made;
}

void BuildStop(World& w, Node& mode, const StopDef& s, const platform::SplineRoute& route,
               const Figures& figures, const Scripts::Scriptables::Utility* utility) {
  const Vec3 shelterAt = PlaceOn(route, s.at);
  platform::RoutePoint on = route.Evaluate(route.Project(shelterAt));
  Node& stop = Marker(w, s.name, mode, on, Vec3(kRoadWidth, 2.0f, kStopLength));
  Node& marking = w.CreateNode("Marking", &stop);
  marking.SetLocalPosition(Vec3(0.0f, 0.03f, 0.0f));
  marking.SetLocalScale(Vec3(kRoadWidth * 0.9f, 1.0f, kStopLength));
  auto& mesh = marking.AddComponent<platform::MeshRenderer>(platform::Shape::Plane, Color(1.0f));

  Node& shelter = w.CreateNode(s.name + "Shelter", &mode);
  shelter.SetPosition(shelterAt);
  FaceTo(shelter, on.position);
  if (figures.contains("Shelter"))
    BuildFigure(w, shelter, figures.find("Shelter")->second, Vec3(0.0f), 180.0f);
  Node& area = w.CreateNode("Positioner", &shelter);
  area.SetLocalPosition(Vec3(0.0f, 0.0f, 0.8f));
  auto& box = area.AddComponent<platform::BoxCollider>(Vec3(2.6f, 1.0f, 1.2f));
  box.SetEnabled(false);  // only its bounds are used

  auto& system = stop.AddComponent<Bus::BusStopSystem>();
  system.utility = utility;
  system.customersCount = s.customers;
  system.positioner = &box;
  system.startingPos = &shelter;
  system.stopPointMesh = &mesh;
}

}  // namespace

Scripts::Managers::Level& BuildLevel(World& w, const LevelDef& def, const Figures& figures,
                                     const Scripts::Scriptables::Utility* utility, Node& parent) {
  std::string rootName = def.file.substr(def.file.find_last_of('/') + 1);
  Node& root = Inactive(w, rootName, &parent);
  Node& routeNode = w.CreateNode("Route", &root);
  auto& route = routeNode.AddComponent<platform::SplineRoute>();
  route.SetPoints(def.route);
  auto& ribbon = routeNode.AddComponent<platform::RibbonRenderer>();

  Node& area = w.CreateNode(def.area, &root);
  // The level's ground: grass round the whole route, a hair below the park's.
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vec3& p : def.route) lo = glm::min(lo, p), hi = glm::max(hi, p);
  const float margin = 70.0f;
  AddMesh(w, area, "Ground", platform::Shape::Plane, Vec3((lo.x + hi.x) * 0.5f, -0.02f, (lo.z + hi.z) * 0.5f),
          Vec3(hi.x - lo.x + margin * 2.0f, 1.0f, hi.z - lo.z + margin * 2.0f),
          Color(0.55f, 0.78f, 0.42f, 1.0f));
  for (const LevelSceneryDef& s : def.scenery)
    BuildFigure(w, area, figures.find(s.figure)->second, PlaceOn(route, s.at), s.facing);

  Node& initial = w.CreateNode("InitialPoint", &root);
  initial.SetPosition(route.Evaluate(def.start).position);

  Node& checkpoints = w.CreateNode("Checkpoints", &root);
  for (size_t i = 0; i < def.checkpoints.size(); ++i) {
    Node& cp = Marker(w, "CheckPoint" + std::to_string(i), checkpoints, route.Evaluate(def.checkpoints[i]),
                      Vec3(kRoadWidth, 2.0f, 1.0f));
    cp.SetTag("CheckPoint");
  }
  Node& end = Marker(w, "End", root, route.Evaluate(std::max(0.0f, route.length() - kEndBack)),
                     Vec3(kRoadWidth, 2.0f, 1.0f));
  end.AddComponent<Bus::EndProfile>();

  Node& modes = w.CreateNode("Modes", &root);
  auto& level = root.AddComponent<Scripts::Managers::Level>();
  for (size_t m = 0; m < def.modes.size(); ++m) {
    const ModeDef& md = def.modes[m];
    Node& mode = Inactive(w, "Mode" + std::to_string(m), &modes);
    for (const StopDef& s : md.stops) BuildStop(w, mode, s, route, figures, utility);
    std::map<float, std::vector<platform::Ref<Obs::ObstacleBase>>> byTrigger;
    for (size_t i = 0; i < md.obstacles.size(); ++i) {
      const ObstacleDef& o = md.obstacles[i];
      auto& made = BuildObstacle(w, mode, o, route, figures, i);
      if (o.kind != ObstacleKind::Static) byTrigger[o.trigger].push_back(&made);
    }
    int e = 0;
    for (auto& [at, list] : byTrigger) {
      Node& enabler =
          Marker(w, "Enabler" + std::to_string(e++), mode, route.Evaluate(at), Vec3(kRoadWidth, 3.0f, 1.5f));
      enabler.AddComponent<Obs::ObstacleEnabler>().obstaclesToEnable = list;
    }
    for (const LevelSceneryDef& s : md.scenery)
      BuildFigure(w, mode, figures.find(s.figure)->second, PlaceOn(route, s.at), s.facing);
    level.modes.push_back(&mode);
  }
  level.area = &area;
  level.route = &route;
  level.initialPoint = &initial;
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
  const int rows = (count + 1) / 2;
  for (int i = 0; i < count; ++i) {
    Node& s = w.CreateNode("Seat" + std::to_string(i), &seats);
    const int row = i / 2;
    float z = rows > 1
                  ? length * 0.35f - (length * 0.7f) * static_cast<float>(row) / static_cast<float>(rows - 1)
                  : 0.0f;
    s.SetLocalPosition(Vec3(i % 2 == 0 ? 0.55f : -0.55f, 0.45f, z));
    out.push_back(&s);
  }
  return out;
}

void RegisterWagonTemplate(World& w, const std::string& name, const BusDef& b, const FigureDef& figure) {
  w.RegisterTemplate(name, [b, figure, name](World& world, Node& parent) -> Node& {
    Node& n = world.CreateNode(name, &parent);
    n.AddComponent<platform::SplinePositioner>();
    BuildFigure(world, n, figure);
    auto seats = Seats(world, n, b.wagonSeats, b.length * 0.8f);
    n.AddComponent<Bus::Wagon>().moreLoadingPoints = std::move(seats);
    return n;
  });
}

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
  door.SetLocalPosition(Vec3(kBusWidth * 0.5f + 0.3f, 0.0f, b.length * 0.3f));

  Node& tail = w.CreateNode("Tail", &bus);
  tail.AddComponent<platform::SplinePositioner>();
  auto& tailWagon = tail.AddComponent<Bus::Wagon>();
  tail.AddComponent<platform::BoxCollider>(Vec3(kBusWidth, kBusHeight, 2.0f),
                                           Vec3(0.0f, kBusHeight * 0.5f, 0.0f));
  tail.AddComponent<Bus::BusPartDetection>().bodyPivot = &pivot;
  BuildFigure(w, tail, d.figures.find(b.tailFigure)->second);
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

// ---------------------------------------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------------------------------------

const Color kPanel{0.12f, 0.14f, 0.2f, 0.92f};
const Color kShade{0.0f, 0.0f, 0.0f, 0.45f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kButton{0.98f, 0.72f, 0.16f, 1.0f};
const Color kGreen{0.3f, 0.75f, 0.35f, 1.0f};

platform::Image& Img(Node& n, Color c, bool catches = true) {
  auto& img = n.AddComponent<platform::Image>();
  img.SetColor(c);
  img.raycastTarget = catches;
  return img;
}

platform::Label& Text(World& w, Node& parent, std::string name, std::string text, Vec2 at, Vec2 size,
                      float font) {
  Node& n = platform::CreateUiNode(w, std::move(name), parent, at, size);
  auto& l = n.AddComponent<platform::Label>();
  l.SetText(std::move(text));
  l.fontSize = font;
  l.SetColor(kWhite);
  l.raycastTarget = false;
  return l;
}

platform::Button& Btn(World& w, Node& parent, std::string name, std::string text, Vec2 at, Vec2 size,
                      Vec2 anchor = Vec2(0.5f)) {
  Node& n = platform::CreateUiNode(w, std::move(name), parent, at, size, anchor);
  Img(n, kButton);
  auto& b = n.AddComponent<platform::Button>();
  Text(w, n, "Text", std::move(text), Vec2(0.0f), size, 48.0f).SetColor(Color(0.2f, 0.15f, 0.05f, 1.0f));
  return b;
}

Node& Stretch(World& w, std::string name, Node& parent) {
  Node& n = w.CreateNode(std::move(name), &parent);
  n.AddComponent<platform::RectTransform>().Stretch();
  return n;
}

struct DrivingUi {
  platform::CanvasGroup* busArea = nullptr;
  platform::CanvasGroup* tap = nullptr;
  platform::CanvasGroup* transition = nullptr;
  std::vector<platform::Ref<Node>> emojis;
  Node* reload = nullptr;
  platform::Button* transitionButton = nullptr;
  Scripts::Managers::ProgressBar* progress = nullptr;
  Bus::ReviveSystem* revive = nullptr;
  platform::Button* busesButton = nullptr;
  Bus::BusSelectionPanel* panel = nullptr;
  platform::Button *prev = nullptr, *next = nullptr, *buy = nullptr, *close = nullptr;
};

DrivingUi BuildDrivingInterface(World& w, Node& parent) {
  DrivingUi out;
  Node& canvasNode = w.CreateNode("DrivingCanvas", &parent);
  auto& canvas = canvasNode.AddComponent<platform::Canvas>();
  canvas.referenceResolution = Vec2(1080.0f, 1920.0f);
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortOrder = -1;  // the park canvas's video panel and no-video pop-up draw above a drive

  Node& area = Stretch(w, "BusAreaUI", canvasNode);
  out.busArea = &area.AddComponent<platform::CanvasGroup>();

  // Progress: the route's number and how far the bus has come.
  Node& bar = platform::CreateUiNode(w, "ProgressBar", area, Vec2(0.0f, -120.0f), Vec2(700.0f, 60.0f),
                                     Vec2(0.5f, 1.0f));
  Img(bar, kShade, false);
  Node& fillNode = platform::CreateUiNode(w, "ProgressFill", bar, Vec2(0.0f), Vec2(680.0f, 44.0f));
  auto& fill = Img(fillNode, kGreen, false);
  fill.type = platform::Image::Type::Filled;
  fill.fillMethod = platform::Image::FillMethod::Horizontal;
  fill.SetFillAmount(0.0f);
  Text(w, bar, "RouteLabel", "ROUTE", Vec2(-30.0f, -78.0f), Vec2(200.0f, 60.0f), 40.0f);
  auto& number = Text(w, bar, "RouteNumber", "1", Vec2(70.0f, -78.0f), Vec2(100.0f, 60.0f), 48.0f);
  auto& progress = bar.AddComponent<Scripts::Managers::ProgressBar>();
  progress.progressBar = &fill;
  progress.levelNumberText = &number;
  out.progress = &progress;

  // The reload button, top left; the bus choice, top right.
  out.reload =
      &Btn(w, area, "ReloadButton", "RESTART", Vec2(170.0f, -240.0f), Vec2(280.0f, 110.0f), Vec2(0.0f, 1.0f))
           .node();
  out.busesButton =
      &Btn(w, area, "BusesButton", "BUSES", Vec2(-170.0f, -240.0f), Vec2(280.0f, 110.0f), Vec2(1.0f, 1.0f));

  // The hint until the first hold: no graphic of it catches a touch.
  Node& tap = Stretch(w, "TapToPlay", area);
  out.tap = &tap.AddComponent<platform::CanvasGroup>();
  out.tap->blocksRaycasts = false;
  Node& hint =
      platform::CreateUiNode(w, "Hint", tap, Vec2(0.0f, 420.0f), Vec2(760.0f, 150.0f), Vec2(0.5f, 0.0f));
  Img(hint, kShade, false);
  Text(w, hint, "HoldText", "HOLD TO DRIVE", Vec2(0.0f), Vec2(740.0f, 140.0f), 72.0f);

  // The revive offer.
  Node& revive = Stretch(w, "RevivePanel", area);
  auto& reviveGroup = revive.AddComponent<platform::CanvasGroup>();
  Node& box = platform::CreateUiNode(w, "Box", revive, Vec2(0.0f, 250.0f), Vec2(700.0f, 380.0f));
  Img(box, kPanel);
  Text(w, box, "Title", "BRING THEM BACK?", Vec2(0.0f, 110.0f), Vec2(660.0f, 90.0f), 56.0f);
  auto& reviveButton = Btn(w, box, "ReviveButton", "WATCH VIDEO", Vec2(0.0f, -60.0f), Vec2(460.0f, 130.0f));
  auto& reviveSystem = revive.AddComponent<Bus::ReviveSystem>();
  reviveSystem.revivePanel = &reviveGroup;
  reviveSystem.btnAnimation = &reviveButton.node();
  reviveSystem.reviveBtn = &reviveButton;
  out.revive = &reviveSystem;

  // The bus choice panel, opened by scaling.
  Node& panel = platform::CreateUiNode(w, "BusPanel", area, Vec2(0.0f, 0.0f), Vec2(820.0f, 900.0f));
  Img(panel, kPanel);
  panel.SetLocalScale(Vec3(0.0f));
  Text(w, panel, "Title", "CHOOSE A BUS", Vec2(0.0f, 370.0f), Vec2(760.0f, 90.0f), 60.0f);
  Node& picture = platform::CreateUiNode(w, "BusPicture", panel, Vec2(0.0f, 120.0f), Vec2(520.0f, 300.0f));
  auto& pictureImg = Img(picture, kWhite, false);
  auto& busName = Text(w, panel, "BusName", "", Vec2(0.0f, -80.0f), Vec2(700.0f, 80.0f), 52.0f);
  out.prev = &Btn(w, panel, "BusPrev", "<", Vec2(-300.0f, 120.0f), Vec2(120.0f, 160.0f));
  out.next = &Btn(w, panel, "BusNext", ">", Vec2(300.0f, 120.0f), Vec2(120.0f, 160.0f));
  out.buy = &Btn(w, panel, "BusBuy", "Equip", Vec2(0.0f, -220.0f), Vec2(420.0f, 130.0f));
  Node& adIcon =
      platform::CreateUiNode(w, "AdIcon", out.buy->node(), Vec2(-170.0f, 0.0f), Vec2(70.0f, 70.0f));
  Img(adIcon, Color(0.9f, 0.2f, 0.2f, 1.0f), false).sprite = "video";
  out.close = &Btn(w, panel, "BusClose", "CLOSE", Vec2(0.0f, -370.0f), Vec2(320.0f, 110.0f));
  auto& selection = panel.AddComponent<Bus::BusSelectionPanel>();
  selection.selectionPanel = &panel;
  selection.busShowingImage = &pictureImg;
  selection.adIcon = &adIcon;
  selection.buyText = out.buy->node().FindChild("Text")->GetComponent<platform::Label>();
  selection.busNameText = &busName;
  out.panel = &selection;

  // The transition screen, outside the driving interface (which hides when the drive ends).
  Node& transition = Stretch(w, "TransitionPanel", canvasNode);
  out.transition = &transition.AddComponent<platform::CanvasGroup>();
  Img(transition, Color(0.1f, 0.3f, 0.45f, 0.94f));
  Text(w, transition, "Title", "ARRIVED AT THE PARK", Vec2(0.0f, 300.0f), Vec2(900.0f, 120.0f), 72.0f);
  const char* faces[] = {":)", ":D", "^_^"};
  for (int i = 0; i < 3; ++i) {
    auto& e = Text(w, transition, "Emoji" + std::to_string(i), faces[i], Vec2(0.0f, 80.0f),
                   Vec2(400.0f, 200.0f), 150.0f);
    out.emojis.push_back(&e.node());
  }
  out.transitionButton =
      &Btn(w, transition, "TransitionButton", "TO THE PARK", Vec2(0.0f, -200.0f), Vec2(520.0f, 140.0f));
  return out;
}

// The depart menu, offered from the third route on when the park is empty.
class DepartMenu : public Scripts::Interfaces::IPanel {
 public:
  explicit DepartMenu(platform::CanvasGroup& g) : group_(&g) {}
  void Show() override {
    if (group_) Scripts::Helpers::ExtensionMethods::ShowCanvas(*group_);
  }
  void Hide() override {
    if (group_) Scripts::Helpers::ExtensionMethods::HideCanvas(*group_);
  }

 private:
  platform::Ref<platform::CanvasGroup> group_;
};

std::shared_ptr<DepartMenu> BuildDepartMenu(World& w, Node& parkCanvas) {
  Node& panel = Stretch(w, "DepartMenu", parkCanvas);
  auto& group = panel.AddComponent<platform::CanvasGroup>();
  Img(panel, kShade);
  Node& box = platform::CreateUiNode(w, "Box", panel, Vec2(0.0f, 0.0f), Vec2(760.0f, 520.0f));
  Img(box, kPanel);
  Text(w, box, "Title", "THE PARK IS EMPTY", Vec2(0.0f, 170.0f), Vec2(700.0f, 90.0f), 58.0f);
  Text(w, box, "Hint", "Bring visitors with the bus", Vec2(0.0f, 70.0f), Vec2(700.0f, 70.0f), 42.0f);
  auto& depart = Btn(w, box, "DepartButton", "DRIVE", Vec2(0.0f, -60.0f), Vec2(420.0f, 130.0f));
  auto& close = Btn(w, box, "DepartClose", "LATER", Vec2(0.0f, -200.0f), Vec2(300.0f, 100.0f));
  depart.AddListener([] {
    if (auto* mode = Scripts::Managers::GameStateHandler::Instance.get()) mode->Depart();
  });
  close.AddListener([] {
    if (auto* mode = Scripts::Managers::GameStateHandler::Instance.get()) {
      mode->ShowPopup(false);
      mode->ClosedThePanel();
    }
  });
  auto menu = std::make_shared<DepartMenu>(group);
  menu->Hide();
  return menu;
}

// ---------------------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------------------

}  // namespace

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
  for (int i = 0; i < d.def.levelCount; ++i) {
    Asset level = LoadAsset(Scripts::Managers::AreaAdjuster::LevelPath(i));
    d.levels.push_back(ParseLevel(*level.doc, level.file, d.figures, d.buses));
  }
}

void BuildDriving(World& w, Node& root, ParkContent& park, const ParkInterface& ui) {
  DrivingContent& d = w.Get<DrivingContent>();

  // The interface, first in the tree: the progress bar is published before a level shows.
  DrivingUi dui = BuildDrivingInterface(w, *ui.canvas->parent());
  d.departMenu = BuildDepartMenu(w, *ui.canvas);

  Node& area = w.CreateNode("BusArea", &root);
  // The park's side of the trip: the bus trigger, where arrivals walk and wait, the routes' end.
  Node& entry = w.CreateNode("BusEntry", &area);
  entry.SetPosition(OnGround(d.def.busEntryAt));
  entry.AddComponent<platform::BoxCollider>(Vec3(2.4f, 1.0f, 2.4f), Vec3(0.0f, 0.5f, 0.0f));
  Node& marker = w.CreateNode("Marker", &entry);
  AddMesh(w, marker, "Pad", platform::Shape::Cylinder, Vec3(0.0f, 0.02f, 0.0f), Vec3(2.2f, 0.04f, 2.2f),
          Color(0.25f, 0.55f, 0.95f, 1.0f));
  if (d.figures.contains("BusSign")) BuildFigure(w, marker, d.figures.find("BusSign")->second);
  Node& ring = w.CreateNode("Ring", &entry);
  ring.SetLocalPosition(Vec3(0.0f, 0.06f, 0.0f));
  ring.SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
  auto& ringCanvas = ring.AddComponent<platform::Canvas>();
  ringCanvas.renderMode = platform::Canvas::RenderMode::WorldSpace;
  ringCanvas.worldUnitsPerUnit = 0.01f;
  ring.AddComponent<platform::RectTransform>().sizeDelta = Vec2(220.0f);
  Node& fillNode = w.CreateNode("Fill", &ring);
  auto& ringFill = Img(fillNode, Color(1.0f), false);
  ringFill.type = platform::Image::Type::Filled;
  ringFill.fillMethod = platform::Image::FillMethod::Radial360;
  ringFill.sprite = "circle";
  ringFill.SetFillAmount(0.0f);
  auto& busEntry = entry.AddComponent<Bus::BusEntry>();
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
    bridge.SetPosition((a + b) * 0.5f);
    FaceTo(bridge, b);
    AddMesh(w, bridge, "Road", platform::Shape::Box, Vec3(0.0f, 0.01f, 0.0f),
            Vec3(6.0f, 0.02f, glm::distance(a, b)), Color(0.28f, 0.29f, 0.32f, 1.0f));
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
  for (const BusDef& b : d.buses) adjuster.busesData.push_back({b.name, b.icon, b.isATrain});
  const Scripts::Scriptables::Utility* utility = &park.utility;
  DrivingContent* content = &d;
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
  busCamera.fieldOfView = 50.0f;
  busCamera.SetPriority(0);
  auto& selector = selectorNode.AddComponent<Bus::BusSelector>();
  selector.busCamera = &busCamera;
  for (size_t i = 0; i < d.buses.size(); ++i)
    selector.buses.push_back(&BuildBus(w, buses, d.buses[i], i, d, park, adjuster, arrival));
  d.selector = &selector;

  Node& effect = w.CreateNode("ReviveEffect", &area);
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
  dui.progress->busSelector = &selector;
  dui.revive->timeToShowReviveBtn = d.def.reviveSeconds;
  d.revive = dui.revive;
  dui.panel->busSelector = &selector;
  for (const BusDef& b : d.buses) dui.panel->busesData.push_back({b.name, b.icon, b.isATrain});
  d.busPanel = dui.panel;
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
  manager.busAreaUI = dui.busArea;
  manager.tapToPlayPanel = dui.tap;
  manager.transitionPanel = dui.transition;
  manager.randomEmojis = dui.emojis;
  manager.cashBar = ui.canvas->FindChild("CashBar");
  manager.reloadBtn = dui.reload;
  dui.transitionButton->AddListener([m = &manager] { m->CloseTransition(); });
  d.ui = &manager;
  auto& cameras = uiNode.AddComponent<Scripts::Managers::CameraManager>();
  if (Node* playerCam = w.Find("PlayerCamera"))
    cameras.playerCamera = playerCam->GetComponent<platform::VirtualCamera>();
  cameras.busCamera = &busCamera;
  reviveFx.follow = nullptr;

  selectorNode.SetActive(true);
  adjusterNode.SetActive(true);
}

}  // namespace content

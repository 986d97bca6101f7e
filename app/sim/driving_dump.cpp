// The simulator's driving dump fields:
//   bus    {index, distance, fraction, speed, passengers, wagons, checkpoint, wrecked, seat} or null
//   level  {index, count, mode, file} (mode and file null while no level is loaded)
//   stops  {NODE NAME: {waiting, bus, at}} (at: the stop's distance along the route) of the loaded level's active layout
//   obstacles  [{at, side, moving}] of the active layout, as the driver sees them: the distance along the
//          route, the signed distance to the right of the road's middle, whether it moves
#include <cmath>

#include "content/driving_builder.h"
#include "driving/bus_controller.h"
#include "driving/bus_selection.h"
#include "driving/bus_system.h"
#include "driving/levels.h"
#include "driving/obstacles.h"
#include "driving/passengers.h"
#include "simulator.h"

namespace sim {

namespace {

content::DrivingContent* Driving(Simulator& s) { return s.world().TryGet<content::DrivingContent>(); }

void DumpBus(Simulator& s, nlohmann::ordered_json& v) {
  auto* d = Driving(s);
  auto* controller = d && d->selector ? d->selector->activeController() : nullptr;
  if (!controller) {
    v = nullptr;
    return;
  }
  auto* bus = controller->bus();
  auto* follower = controller->follower.get();
  v["index"] = d->selector->curBus();
  v["active"] = controller->node().activeInHierarchy();
  v["distance"] = follower ? follower->distance() : 0.0f;
  v["fraction"] = follower ? follower->fraction() : 0.0;
  v["speed"] = controller->curMoveSpeed();
  v["passengers"] = bus ? bus->passengerCount() : 0;
  v["wagons"] = bus ? bus->addedCarts.size() : 0;
  v["seat"] = bus ? bus->curLoadingPointIndex() : 0;
  v["checkpoint"] = controller->previousSplinePos();
  v["wrecked"] = bus && bus->normalBus && !bus->normalBus->activeSelf();
  v["takesInput"] = controller->takesInput();
}

void DumpLevel(Simulator& s, nlohmann::ordered_json& v) {
  auto* d = Driving(s);
  auto* a = d ? d->adjuster.get() : nullptr;
  if (!a) {
    v = nullptr;
    return;
  }
  v["index"] = a->curLevelIndex();
  v["count"] = a->curLevelCount();
  auto* level = a->curLevelUsing.get();
  v["mode"] = level ? nlohmann::ordered_json(level->curModeIndex) : nlohmann::ordered_json(nullptr);
  v["file"] = level ? nlohmann::ordered_json(a->loadedFile()) : nlohmann::ordered_json(nullptr);
  v["toArrive"] = a->curLoadedPassengers;
}

void DumpStops(Simulator& s, nlohmann::ordered_json& v) {
  v = nlohmann::ordered_json::object();
  auto* d = Driving(s);
  auto* level = d && d->adjuster ? d->adjuster->curLevelUsing.get() : nullptr;
  if (!level) return;
  for (auto* stop : level->node().GetComponentsInChildren<Scripts::Systems::Bus::BusStopSystem>()) {
    size_t waiting = 0;
    for (auto& p : stop->waitingPassengers)
      if (p) ++waiting;
    float at = level->route ? level->route->Project(stop->node().position()) : 0.0f;
    v[stop->node().name()] = {{"waiting", waiting}, {"bus", stop->isBusTriggering}, {"at", at}};
  }
}

void DumpObstacles(Simulator& s, nlohmann::ordered_json& v) {
  v = nlohmann::ordered_json::array();
  auto* d = Driving(s);
  auto* level = d && d->adjuster ? d->adjuster->curLevelUsing.get() : nullptr;
  if (!level || !level->route) return;
  for (auto* o : level->node().GetComponentsInChildren<Scripts::Profiles::Obstacles::ObstacleBase>()) {
    const platform::Vec3 at = o->node().position();
    const float along = level->route->Project(at);
    const platform::RoutePoint p = level->route->Evaluate(along);
    const platform::Vec3 off = at - p.position;
    const platform::Vec3 right = p.right();
    const float side = off.x * right.x + off.z * right.z;
    v.push_back({{"at", std::round(along * 100.0f) / 100.0f},
                 {"side", std::round(side * 100.0f) / 100.0f},
                 {"moving", o->moving()}});
  }
}

}  // namespace

void RegisterDrivingDumpFields(Simulator& sim) {
  sim.AddDumpField("bus", DumpBus);
  sim.AddDumpField("level", DumpLevel);
  sim.AddDumpField("stops", DumpStops);
  sim.AddDumpField("obstacles", DumpObstacles);
}

}  // namespace sim

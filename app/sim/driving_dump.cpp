// The simulator's driving dump fields:
//   bus    {index, distance, fraction, speed, passengers, wagons, checkpoint, wrecked, seat} or null
//   level  {index, count, mode, file} (mode and file null while no level is loaded)
//   stops  {NODE NAME: {waiting, bus, at}} (at: the stop's distance along the route) of the loaded level's active layout
#include "content/driving_builder.h"
#include "driving/bus_controller.h"
#include "driving/bus_selection.h"
#include "driving/bus_system.h"
#include "driving/levels.h"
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

}  // namespace

void RegisterDrivingDumpFields(Simulator& sim) {
  sim.AddDumpField("bus", DumpBus);
  sim.AddDumpField("level", DumpLevel);
  sim.AddDumpField("stops", DumpStops);
}

}  // namespace sim

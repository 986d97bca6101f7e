// A driving frame on the busiest level (Level_10): the whole game world stepped while the bus drives its
// route with wagons and seated passengers, every obstacle of the layout set going, the park idle behind.
#include <benchmark/benchmark.h>

#include "content/driving_builder.h"
#include "content/park_builder.h"
#include "content/park_content.h"
#include "core/pref_keys.h"
#include "driving/bus_controller.h"
#include "driving/bus_selection.h"
#include "driving/bus_system.h"
#include "driving/levels.h"
#include "driving/obstacles.h"
#include "driving/passengers.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/prefs.h"

namespace {

namespace Bus = Scripts::Systems::Bus;

void BM_DrivingFrameBusiestLevel(benchmark::State& state) {
  platform::World world;
  {
    platform::World::Scope scope(world);
    platform::PlayerPrefs::SetInt(Scripts::PrefKeys::LevelIndex, 9);
    platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CurLevelCount, 10);
  }
  content::ParkOptions options;
  options.ads = content::AdsProvider::Scripted;
  content::BuildPark(world, options);
  platform::World::Scope scope(world);
  for (int i = 0; i < 30; ++i) world.Step();
  auto& d = world.Get<content::DrivingContent>();
  auto& park = world.Get<content::ParkContent>();
  Bus::BusController& bus = *d.selector->activeController();
  Bus::BusSystem& system = *bus.bus();
  // 20 seated passengers (four wagons).
  for (int i = 0; i < 20; ++i) {
    system.CheckForSizing(true);
    platform::Node* seat = system.GetSeatingPoint();
    auto* p = Bus::SpawnPassenger(park.utility, seat->position());
    p->node().SetParent(seat, false);
    system.LoadThePassengerToTheBus(*p);
    p->SetStateTo(Bus::PassengerAI::PassengerState::StandingOnPoint);
  }
  // The bus's volumes off, so the passengers stay on board however the obstacles cross (the volumes of the
  // obstacles, stops and markers are still paired every frame).
  system.myCollider()->SetEnabled(false);
  system.tailPart->node().GetComponent<platform::Collider>()->SetEnabled(false);
  // Every obstacle moving.
  for (auto* e : d.adjuster->curLevelUsing->node()
                     .GetComponentsInChildren<Scripts::Profiles::Obstacles::ObstacleEnabler>())
    for (auto& o : e->obstaclesToEnable)
      if (o) o->StartAction();
  world.Get<platform::Input>().InjectTouchNormalized(platform::TouchPhase::Began, 3, {0.5f, 0.3f});
  const float length = d.adjuster->GetActiveSpline()->length();
  for (int i = 0; i < 120; ++i) world.Step();
  for (auto _ : state) {
    world.Step();
    // Round and round the middle of the route, clear of the end marker.
    if (bus.follower->distance() > length - 60.0f) bus.follower->SetDistance(40.0f);
  }
  state.counters["wagons"] = static_cast<double>(system.addedCarts.size());
  state.counters["passengers"] = static_cast<double>(system.passengerCount());
}
BENCHMARK(BM_DrivingFrameBusiestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/park_builder.h"
#include "content/park_content.h"
#include "park/unlock_profile.h"
#include "platform/nav.h"
#include "platform/random.h"

#include "alloc_counter.h"

namespace {

using namespace platform;

// The park of assets/park.json with its walkable ground and the footprints of its walls, attractions and
// scenery, as the content builder declares them.
struct NavPark {
  World world{WorldConfig{.seed = 7}};
  content::ParkContent* park = nullptr;
  Bounds ground;
  std::vector<Node*> items;  // the attractions, inactive until bought

  NavPark() {
    World::Scope scope(world);
    content::BuildPark(world, {.ads = content::AdsProvider::Scripted});
    park = &world.Get<content::ParkContent>();
    const content::ParkDef& def = park->def;
    for (size_t i = 0; i < def.spots.size(); ++i) items.push_back(park->spots[i]->associatedItem);
    Vec2 half = def.ground.size * 0.5f;
    ground = Bounds{Vec3(-half.x, -0.5f, -half.y), Vec3(half.x, 0.5f, half.y)};
  }
  // Every attraction bought, as an unlock leaves it: active at full size.
  void UnlockAll() {
    for (Node* item : items) {
      item->SetLocalScale(Vec3(1.0f));
      item->SetActive(true);
    }
  }
  int Obstacles() {
    World::Scope scope(world);
    return static_cast<int>(world.FindObjectsOfType<NavObstacle>(true).size());
  }
};

// Walks to a random point of the park, then to another.
struct Wanderer : Component {
  NavAgent* agent = nullptr;
  Bounds area;
  void Start() override { agent = node().GetComponent<NavAgent>(); }
  void Update() override {
    if (!agent->HasArrived(0.5f)) return;
    if (auto p = Navigation::Get().RandomPointIn(area)) agent->SetDestination(*p);
  }
};

void BM_NavBakePark(benchmark::State& state) {
  NavPark p;
  World::Scope scope(p.world);
  p.UnlockAll();
  auto& nav = Navigation::Get();
  for (auto _ : state) {
    state.PauseTiming();
    nav.Configure(nav.config());  // everything declared is to be built again
    state.ResumeTiming();
    nav.Rebuild();
  }
  Navigation::Stats s = nav.stats();
  state.counters["tiles"] = s.tiles;
  state.counters["polygons"] = s.polygons;
  state.counters["footprints"] = p.Obstacles();
}
BENCHMARK(BM_NavBakePark)->Unit(benchmark::kMillisecond);

// An attraction appears (an unlock activates it) or goes: the tiles under it are rebuilt.
void BM_NavTileRebuild(benchmark::State& state) {
  NavPark p;
  World::Scope scope(p.world);
  auto& nav = Navigation::Get();
  nav.Rebuild();
  Node& ride = *p.items[static_cast<size_t>(state.range(0))];
  ride.SetLocalScale(Vec3(1.0f));  // as the unlock's pop-in tween leaves it
  bool on = ride.activeSelf();
  int before = nav.stats().tilesRebuilt;
  for (auto _ : state) {
    state.PauseTiming();
    on = !on;
    ride.SetActive(on);
    state.ResumeTiming();
    nav.Rebuild();
  }
  state.counters["tiles/rebuild"] =
      static_cast<double>(nav.stats().tilesRebuilt - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavTileRebuild)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

// One whole frame of the built-up park world with N people walking between random points of the park.
void BM_NavParkFrame(benchmark::State& state) {
  NavPark p;
  World::Scope scope(p.world);
  p.UnlockAll();
  auto& nav = Navigation::Get();
  Node& people = p.world.CreateNode("People");
  for (int i = 0; i < state.range(0); ++i) {
    Node& n = p.world.CreateNode("Person", &people);
    n.SetPosition(nav.RandomPointIn(p.ground).value_or(Vec3(0.0f)));
    n.AddComponent<NavAgent>(Random::Range(1.0f, 1.5f), 0.3f);
    n.AddComponent<Wanderer>().area = p.ground;
  }
  for (int i = 0; i < 300; ++i) p.world.Step();  // spread out, every buffer at its working size
  size_t allocs = bench::AllocationCount();
  uint64_t detour = Navigation::libraryAllocations();
  for (auto _ : state) p.world.Step();
  double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - allocs) / frames;
  state.counters["detourAllocs/frame"] =
      static_cast<double>(Navigation::libraryAllocations() - detour) / frames;
  state.counters["inCrowd"] = nav.stats().crowdAgents;
}
BENCHMARK(BM_NavParkFrame)->Arg(0)->Arg(60)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

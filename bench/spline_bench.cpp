#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/ribbon.h"
#include "platform/spline.h"

#include "alloc_counter.h"

namespace {

using namespace platform;

// A winding route of `metres` or a little more: a point every 30 m, swinging 40 m to either side.
std::vector<Vec3> WindingRoute(float metres) {
  std::vector<Vec3> points;
  const int n = static_cast<int>(metres / 30.0f) + 1;
  for (int i = 0; i <= n; ++i) points.push_back({40.0f * std::sin(i * 0.35f), 0.0f, 30.0f * i});
  return points;
}

// One frame of a bus on a 3 km route: its follower, the bus body heading a chain of 6 wagons (the last
// one its tail part), all under the bus node as the game builds them. Measures the whole world step, so
// the figure includes the frame's fixed cost (about 45 ns for an empty world).
void BM_RouteDrivingFrame(benchmark::State& state) {
  World world;
  auto& route = world.CreateNode("route").AddComponent<SplineRoute>();
  (void)route.SetPoints(WindingRoute(3000.0f));
  Node& busNode = world.CreateNode("bus");
  auto& bus = busNode.AddComponent<SplineFollower>();
  bus.SetRoute(&route);
  Wagon* front = &busNode.AddComponent<Wagon>();
  for (int i = 0; i < 6; ++i) {
    Node& n = world.CreateNode("wagon", &busNode);
    n.AddComponent<SplinePositioner>().SetRoute(&route);
    auto& w = n.AddComponent<Wagon>();
    w.offset = i == 0 ? 5.0f : 4.0f;
    w.LinkBehind(*front);
    front = &w;
  }
  bus.SetDistance(40.0f);
  bus.followSpeed = 15.0f;
  bus.follow = true;
  for (int i = 0; i < 120; ++i) world.Step();
  size_t allocsBefore = bench::AllocationCount();
  for (auto _ : state) {
    world.Step();
    if (bus.reachedEnd()) bus.SetDistance(40.0f);
  }
  state.counters["route m"] = route.length();
  state.counters["allocs/frame"] =
      static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RouteDrivingFrame)->Unit(benchmark::kNanosecond);

// Accepting a route's points: the curve and the arc-length table (a level load, never per frame).
void BM_RouteRebuild(benchmark::State& state) {
  World world;
  auto& route = world.CreateNode("route").AddComponent<SplineRoute>();
  const std::vector<Vec3> points = WindingRoute(static_cast<float>(state.range(0)));
  for (auto _ : state) {
    bool ok = route.SetPoints(points);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["route m"] = route.length();
  state.counters["entries"] = static_cast<double>(route.sampleDistances().size() - 1);
}
BENCHMARK(BM_RouteRebuild)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// The nearest point of a 3 km route to a stop beside it (placing a stop or checking it is on the route).
void BM_RouteProject(benchmark::State& state) {
  World world;
  auto& route = world.CreateNode("route").AddComponent<SplineRoute>();
  (void)route.SetPoints(WindingRoute(3000.0f));
  Vec3 stop = route.Evaluate(1700.0f).position + route.Evaluate(1700.0f).right() * 4.0f;
  for (auto _ : state) benchmark::DoNotOptimize(route.Project(stop));
}
BENCHMARK(BM_RouteProject)->Unit(benchmark::kMicrosecond);

// The road (0) or the track (1) along a 3 km route.
void BM_RibbonBuild(benchmark::State& state) {
  World world;
  auto& route = world.CreateNode("route").AddComponent<SplineRoute>();
  (void)route.SetPoints(WindingRoute(3000.0f));
  const RibbonStyle style = state.range(0) == 0 ? RibbonStyle::Road() : RibbonStyle::Track();
  size_t vertices = 0, chunks = 0, largest = 0;
  for (auto _ : state) {
    RibbonMesh mesh = BuildRibbon(route, style);
    vertices = mesh.vertexCount(), chunks = mesh.chunks.size();
    for (auto& c : mesh.chunks) largest = std::max(largest, c.vertices.size());
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["chunks"] = static_cast<double>(chunks);
  state.counters["largest chunk"] = static_cast<double>(largest);
}
BENCHMARK(BM_RibbonBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

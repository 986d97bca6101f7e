// The renderer's per-frame walk of the world (no GPU): the demo park plus walking figures, gathered into
// per-shape instance lists. Steady state must not allocate: the lists keep their capacity.
#ifdef PARKLINE_HAS_FRONTEND
#include <benchmark/benchmark.h>

#include "frontend/demo_scene.h"
#include "frontend/renderer3d.h"

static void BM_CollectDrawList(benchmark::State& state) {
  platform::World world;
  frontend::BuildDemoScene(world, int(state.range(0)));
  world.Step();
  frontend::DrawList list;
  for (auto _ : state) {
    frontend::CollectDrawList(world, 0.0f, list);
    benchmark::DoNotOptimize(list.opaque[0].data());
  }
  state.counters["primitives"] = double(list.instanceCount());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(list.instanceCount()));
}
BENCHMARK(BM_CollectDrawList)->Arg(0)->Arg(1500)->Unit(benchmark::kMicrosecond);
#endif

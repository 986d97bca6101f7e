#include <benchmark/benchmark.h>

#include "platform/scene.h"

// One frame of a world that holds nothing but its own services.
static void BM_EmptyWorldFrame(benchmark::State& state) {
  platform::World world;
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_EmptyWorldFrame);

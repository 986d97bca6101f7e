// The park's frames while an expansion runs: the wall lifts, slides and drops, then the navigation mesh
// takes in the new ground (its tiles rebuilt one per frame). Counters: the slowest frame and the six
// seconds' total, against the same six seconds with nothing moving.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "content/park_builder.h"
#include "content/park_content.h"
#include "content/progression_builder.h"
#include "core/pref_keys.h"
#include "park/area_expander.h"
#include "platform/prefs.h"
#include "platform/scene.h"

static void BM_ExpansionFrames(benchmark::State& state) {
  const bool expand = state.range(0) != 0;
  double worst = 0.0, all = 0.0;
  for (auto _ : state) {
    double total = 0.0;
    platform::World world(platform::WorldConfig{.seed = 1});
    {
      platform::World::Scope scope(world);
      platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CurState, 1);
    }
    content::BuildPark(world, {.ads = content::AdsProvider::Scripted});
    for (int i = 0; i < 120; ++i) world.Step();  // the first mesh is built whole at start
    auto* expander = world.Get<content::ProgressionContent>().expander.get();
    if (!expander) {
      state.SkipWithError("the park has no expansion");
      return;
    }
    {
      platform::World::Scope scope(world);
      if (expand) expander->AnimateTheWall();
    }
    for (int i = 0; i < 360; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      world.Step();
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      worst = std::max(worst, ms);
      total += ms;
    }
    state.SetIterationTime(total / 1000.0);
    all += total;
  }
  state.counters["worst frame ms"] = worst;
  state.counters["6 s total ms"] = all / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ExpansionFrames)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

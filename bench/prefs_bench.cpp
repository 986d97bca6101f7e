#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs.h"
#include "platform/scene.h"

namespace {

struct BenchDir {
  BenchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "parkline-prefs-bench-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~BenchDir() { std::filesystem::remove_all(path); }
  std::string path;
};

}  // namespace

// One write-through SetInt of an existing key on a file-backed store (a boost timer written every frame
// looks like this). Goal: median under 30 us.
static void BM_PrefsSetIntWriteThrough(benchmark::State& state) {
  BenchDir dir;
  platform::WorldConfig config;
  config.dataDir = dir.path;
  platform::World world(config);
  platform::PrefsStore& prefs = world.Get<platform::PrefsStore>();
  for (int k = 0; k < 40; ++k) prefs.SetInt("key" + std::to_string(k), k);  // about the game's key count
  int i = 0;
  for (auto _ : state) prefs.SetInt("TotalCash", ++i);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetIntWriteThrough)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The same write of a float, and the read every reader does (from the cache).
static void BM_PrefsSetFloatWriteThrough(benchmark::State& state) {
  BenchDir dir;
  platform::WorldConfig config;
  config.dataDir = dir.path;
  platform::World world(config);
  platform::PrefsStore& prefs = world.Get<platform::PrefsStore>();
  float t = 30.0f;
  for (auto _ : state) prefs.SetFloat("timerProfit", t -= 1.0f / 60.0f);
}
BENCHMARK(BM_PrefsSetFloatWriteThrough)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

static void BM_PrefsGetInt(benchmark::State& state) {
  platform::World world;
  platform::PrefsStore& prefs = world.Get<platform::PrefsStore>();
  for (int k = 0; k < 40; ++k) prefs.SetInt("key" + std::to_string(k), k);
  for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("key17", 0));
}
BENCHMARK(BM_PrefsGetInt);

// The cost of a report: into the analytics files' queue alone (the sink), and through the game's call
// site (the record kept per world, the debug line of a named event, the sink).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "core/analytics_report.h"
#include "platform/analytics.h"
#include "platform/scene.h"
#include "services/event_analytics_manager.h"

namespace {

struct TempData {
  TempData() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "parkline-bench-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempData() { std::filesystem::remove_all(path); }
  std::string path;
};

// Between batches the writer catches up (untimed), so every timed post finds a free slot.
constexpr int kBatch = 2048;

template <class F>
void ReportLoop(benchmark::State& state, platform::World& w, F report) {
  auto& files = w.Get<platform::AnalyticsFiles>();
  long before = static_cast<long>(bench::AllocationCount());
  int n = 0;
  for (auto _ : state) {
    report();
    if (++n == kBatch) {
      state.PauseTiming();
      files.Flush();
      n = 0;
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_report"] =
      static_cast<double>(static_cast<long>(bench::AllocationCount()) - before) /
      static_cast<double>(state.iterations());
  state.counters["dropped"] = static_cast<double>(files.droppedByFullQueue());
}

void AnalyticsSinkPost(benchmark::State& state) {
  TempData dir;
  platform::WorldConfig config;
  config.dataDir = dir.path;
  platform::World w(config);
  auto& files = w.Get<platform::AnalyticsFiles>();
  files.Configure({kBatch + 1, 1ull << 40});
  platform::JsonLine line;
  ReportLoop(state, w, [&] {
    line.Reset();
    line.Add("session", int64_t{1798947405919}).Add("t", 61.05).Add("type", "progression");
    line.Add("status", "Complete").Add("name", "SwingUnlockedMerryGoRound");
    files.Post(platform::AnalyticsStream::Progress, line.Finish());
  });
}
BENCHMARK(AnalyticsSinkPost);

// The line alone, built in its fixed buffer.
void AnalyticsLineBuild(benchmark::State& state) {
  platform::JsonLine line;
  long before = static_cast<long>(bench::AllocationCount());
  for (auto _ : state) {
    line.Reset();
    line.Add("session", int64_t{1798947405919}).Add("t", 61.05).Add("type", "progression");
    line.Add("status", "Complete").Add("name", "SwingUnlockedMerryGoRound");
    benchmark::DoNotOptimize(line.Finish());
  }
  state.counters["allocs_per_report"] =
      static_cast<double>(static_cast<long>(bench::AllocationCount()) - before) /
      static_cast<double>(state.iterations());
}
BENCHMARK(AnalyticsLineBuild);

void AnalyticsReportThroughGame(benchmark::State& state) {
  TempData dir;
  platform::WorldConfig config;
  config.dataDir = dir.path;
  platform::World w(config);
  w.Get<platform::AnalyticsFiles>().Configure({2 * kBatch + 1, 1ull << 40});
  w.CreateNode("Analytics").AddComponent<Scripts::Managers::EventAnalyticsManager>();
  w.Step();
  w.Step();  // ready
  const std::string status = "Complete", name = "SwingUnlockedMerryGoRound";
  ReportLoop(state, w, [&] {
    // A purchase reports both: the progression and its named twin.
    Scripts::Managers::AnalyticsReport::Progression(status, name);
    Scripts::Managers::AnalyticsReport::NamedEvent(name);
  });
}
BENCHMARK(AnalyticsReportThroughGame);

}  // namespace

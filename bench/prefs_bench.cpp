// The cost of keeping the player's data: a set within a frame (memory only), and the commit at the end of a
// frame that wrote nothing, one that wrote a boost timer, one that paid an installment, and one that
// unlocked a spot (synced to the disk).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/database.h"
#include "platform/prefs.h"
#include "platform/savefile.h"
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

// A world on a data dir with about the game's number of keys and a few spot records, all committed.
struct Park {
  Park() {
    config.dataDir = dir.path;
    world = std::make_unique<platform::World>(config);
    prefs = &world->Get<platform::PrefsStore>();
    saves = &world->Get<platform::SaveFileStore>();
    db = &world->Get<platform::Database>();
    for (int k = 0; k < 40; ++k) prefs->SetInt("key" + std::to_string(k), k);
    for (int s = 0; s < 7; ++s) {
      const std::string file = "GameData/Spot" + std::to_string(s) + ".json";
      saves->CacheFile(file);
      saves->SaveCached("Spot" + std::to_string(s), Record(4000), file);
      saves->StoreCachedFile(file);
    }
    db->Commit();
  }
  static nlohmann::json Record(int remaining) {
    return {{"isUnlocked", false},
            {"overrideUnlock", false},
            {"price", 4000},
            {"remainingPrice", remaining},
            {"easeType", 0}};
  }
  BenchDir dir;
  platform::WorldConfig config;
  std::unique_ptr<platform::World> world;
  platform::PrefsStore* prefs = nullptr;
  platform::SaveFileStore* saves = nullptr;
  platform::Database* db = nullptr;
};

}  // namespace

// A set is seen at once by every read and kept for the frame's commit: memory only, no allocation.
static void BM_PrefsSetIntInFrame(benchmark::State& state) {
  Park park;
  int i = 0;
  for (auto _ : state) park.prefs->SetInt("TotalCash", ++i);
}
BENCHMARK(BM_PrefsSetIntInFrame);

static void BM_PrefsGetInt(benchmark::State& state) {
  Park park;
  for (auto _ : state) benchmark::DoNotOptimize(park.prefs->GetInt("key17", 0));
}
BENCHMARK(BM_PrefsGetInt);

// The end of a frame that wrote nothing: most frames.
static void BM_FrameCommitNothingWritten(benchmark::State& state) {
  Park park;
  for (auto _ : state) park.db->Commit();
}
BENCHMARK(BM_FrameCommitNothingWritten);

// A frame that wrote one boost timer (every frame while a boost runs).
static void BM_FrameCommitTimer(benchmark::State& state) {
  Park park;
  float t = 30.0f;
  for (auto _ : state) {
    park.prefs->SetFloat("timerProfit", t -= 1.0f / 60.0f);
    park.db->Commit();
  }
}
BENCHMARK(BM_FrameCommitTimer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A frame of an installment: the wallet, the trimmed tower (both of its keys) and the spot's record.
static void BM_FrameCommitInstallment(benchmark::State& state) {
  Park park;
  int remaining = 4000;
  for (auto _ : state) {
    remaining = remaining > 100 ? remaining - 100 : 4000;
    park.prefs->SetInt("TotalCash", remaining);
    park.prefs->SetInt("StackCount", remaining / 100);
    park.prefs->SetInt("TotalCount", remaining / 100);
    park.saves->SaveCached("Spot3", Park::Record(remaining), "GameData/Spot3.json");
    park.saves->StoreCachedFile("GameData/Spot3.json", platform::SaveFileStore::Durability::Fast);
    park.db->Commit();
  }
}
BENCHMARK(BM_FrameCommitInstallment)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same frame when the spot unlocks: the commit is synced to the disk (an fsync of the WAL).
static void BM_FrameCommitSynced(benchmark::State& state) {
  Park park;
  int remaining = 4000;
  for (auto _ : state) {
    remaining = remaining > 100 ? remaining - 100 : 4000;
    park.prefs->SetInt("TotalCash", remaining);
    park.saves->SaveCached("Spot3", Park::Record(remaining), "GameData/Spot3.json");
    park.saves->StoreCachedFile("GameData/Spot3.json");
    park.db->Commit();
  }
}
BENCHMARK(BM_FrameCommitSynced)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

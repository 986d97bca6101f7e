// The whole game's logic frame on the real park with every attraction bought and staffed and N visitors
// inside, restored from the population record as after a restart: they look for their wishes, queue,
// ride, pay, wander when the rides are busy, leave; the crowd, the state machines, the lines, the booths
// and the record written at the end of every frame that changed it.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include "alloc_counter.h"
#include "content/park_builder.h"
#include "content/park_content.h"
#include "content/visitors_builder.h"
#include "core/save_data.h"
#include "park/unlock_profile.h"
#include "platform/data_dir.h"
#include "platform/nav.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/savefile.h"
#include "rides/reception.h"
#include "rides/swing_system_base.h"
#include "visitors/persons_manager.h"

namespace {

using namespace platform;
namespace Data = Scripts::Scriptables::Data;

// A fresh data dir per park, so the frame's commit writes to a real database as the game's does.
std::string FreshDataDir() {
  std::string tmpl = "/tmp/parkline-visitors-bench-XXXXXX";
  return mkdtemp(tmpl.data());
}

// A copy of the shipped content whose population limit holds `visitors` (a restart brings back no more
// than the limit).
std::string AssetsHolding(const std::string& dir, int visitors) {
  const std::string to = dir + "/assets";
  std::filesystem::copy(FindShippedDir("assets"), to, std::filesystem::copy_options::recursive);
  std::ifstream in(to + "/park.json");
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  json = std::regex_replace(json, std::regex("\"maxPersonsInPark\": [0-9]+"),
                            "\"maxPersonsInPark\": " + std::to_string(std::min(2 * visitors + 10, 1000)));
  std::ofstream(to + "/park.json", std::ios::trunc) << json;
  return to;
}

struct BusyPark {
  std::string dataDir = FreshDataDir();
  std::string assetsDir;
  std::unique_ptr<World> owned;
  World& world;
  content::AttractionsContent* attractions = nullptr;

  explicit BusyPark(int visitors, bool extraLines = false)
      : assetsDir(AssetsHolding(dataDir, visitors)),
        owned(std::make_unique<World>(WorldConfig{.seed = 11, .dataDir = dataDir, .assetsDir = assetsDir})),
        world(*owned) {
    World::Scope scope(world);
    PlayerPrefs::SetInt("CurState", 1);
    // Every spot bought, and the population a restart would bring back: wishes of the five rides.
    const char* spots[] = {"Spot_Carousel", "Spot_TicketBooth", "Spot_Trees",
                           "Spot_Benches",  "Spot_FerrisWheel", "Spot_Fountain",
                           "Spot_Teacups",  "Spot_PlaneRound",  "Spot_PirateShip"};
    for (const char* s : spots) {
      Data::UnlockData d(s);
      d.isUnlocked = true;
      SaveFile::Save(s, d, Data::SaveFilePath(s));
    }
    // The bought rides' and the entry's extra lines too (the tutorial past, so the entry's ladder shows).
    if (extraLines) {
      PlayerPrefs::SetInt("CurTutIndex", 7);
      PlayerPrefs::SetInt("CurUnlockingIndex", 2);
      for (const char* s : {"Line_Entry1", "Line_MerryGoRound1", "Line_FerrisWheel1", "Line_CupRide1",
                            "Line_PlaneRound1", "Line_PirateShip1"}) {
        Data::UnlockData d(s);
        d.isUnlocked = true;
        SaveFile::Save(s, d, Data::SaveFilePath(s));
      }
    }
    Data::PersonsData persons("Persons");
    persons.personsInsidePark = visitors;
    // Long wish lists (a restored list may repeat a style), so the population stays while it is measured.
    const int styles[] = {0, 1, 3, 12, 5};
    for (int i = 0; i < visitors; ++i) {
      std::vector<int> wishes;
      for (int k = 0; k < 20; ++k) wishes.push_back(styles[(i + k * 2) % 5]);
      persons.AddEachPersonData(wishes, 0);
    }
    SaveFile::Save(Data::PersonsKey, persons);
    content::BuildPark(world, {.ads = content::AdsProvider::Scripted});
    attractions = &world.Get<content::AttractionsContent>();
    attractions->entry->AdjustData(true);
    for (auto& r : attractions->rides) r.booth->AdjustData(true);
    for (auto& b : attractions->ladderBooths) b->AdjustData(true);
  }
  ~BusyPark() {
    owned.reset();
    std::filesystem::remove_all(dataDir);
  }
};

void BM_VisitorsParkFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BusyPark p(n);
  World::Scope scope(p.world);
  for (int i = 0; i < 600; ++i) p.world.Step();  // ten seconds: spread out, lines formed, buffers grown
  int writes = p.attractions->persons->recordWrites();
  size_t allocs = bench::AllocationCount();
  for (auto _ : state) p.world.Step();
  double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - allocs) / frames;
  state.counters["recordWrites/frame"] = (p.attractions->persons->recordWrites() - writes) / frames;
  state.counters["inside"] = p.attractions->persons->personInsidePark();
  int served = 0;
  for (auto& r : p.attractions->rides) served += r.booth->served();
  state.counters["served"] = served;
}
BENCHMARK(BM_VisitorsParkFrame)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same with every bought booth's extra line bought and staffed: twice the lines and booths.
void BM_VisitorsParkFrameExtraLines(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BusyPark p(n, true);
  World::Scope scope(p.world);
  for (int i = 0; i < 600; ++i) p.world.Step();
  size_t allocs = bench::AllocationCount();
  for (auto _ : state) p.world.Step();
  double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - allocs) / frames;
  int served = 0;
  for (auto& b : p.attractions->ladderBooths) served += b->served();
  state.counters["servedExtra"] = served;
}
BENCHMARK(BM_VisitorsParkFrameExtraLines)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The population record alone: rebuilt from N visitors' lists and handed to the store (the commit is the
// store's own figure).
void BM_VisitorsRecordWrite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BusyPark p(n);
  World::Scope scope(p.world);
  p.world.Step();
  for (auto _ : state) {
    p.attractions->persons->SavePersonsData();
    p.attractions->persons->WriteRecordIfChanged();
  }
}
BENCHMARK(BM_VisitorsRecordWrite)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

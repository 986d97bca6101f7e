#include <benchmark/benchmark.h>

#include "content/park_builder.h"
#include "content/park_content.h"
#include "core/pref_keys.h"
#include "park/cash_stacking_system.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene.h"

// One frame of a world that holds nothing but its own services.
static void BM_EmptyWorldFrame(benchmark::State& state) {
  platform::World world;
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_EmptyWorldFrame);

// One frame of the real park (assets/park.json, memory-only prefs) while the player walks a small square
// carrying no notes or a full tower of 100: the whole game step, as the simulator runs it.
// "x realtime" is how many simulated seconds one wall-clock second gives at the fixed 1/60 s.
static void BM_ParkWalkFullTower(benchmark::State& state) {
  platform::World world(platform::WorldConfig{.seed = 1});
  {
    platform::World::Scope scope(world);
    platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CurState,
                                  1);  // in the park (a first start is on the bus)
  }
  content::BuildPark(world, {.ads = content::AdsProvider::Scripted});
  auto& park = world.Get<content::ParkContent>();
  world.Step();
  const int notes = static_cast<int>(state.range(0));
  if (notes > 0) park.stack->StackCashOnPlayer(notes);
  for (int i = 0; i < 60; ++i) world.Step();
  const int held = park.stack->notesHeld();
  int frame = 0;
  // A square of one-second legs south of the entrance, clear of the piles and spots; it closes on itself.
  const float legs[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  for (auto _ : state) {
    if (frame % 60 == 0) park.joystick->SetDirect(legs[frame / 60 % 4][0], legs[frame / 60 % 4][1]);
    world.Step();
    ++frame;
  }
  if (park.stack->notesHeld() != held) state.SkipWithError("the tower lost notes on the walk");
  state.counters["notes"] = park.stack->notesHeld();
  state.counters["x realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParkWalkFullTower)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

/*
 * Measures what raising a game event costs in time and heap allocations, with thirty plain
 * listeners, thirty scene components, or none. Each benchmark sets up a world and its listeners
 * first, then shares one timed loop, so setup stays out of both figures.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "core/events_manager.h"

using Scripts::GameState;
using Scripts::Managers::EventsManager;

namespace {

constexpr int kListeners = 30;

// Runs the raise loop and reports allocations per raise.
template <class F>
void RaiseLoop(benchmark::State& state, F raise) {
  // Read after the listeners are registered, so their allocations are not counted. The counter
  // covers the whole program; 0 per raise means the loop made none.
  long before = static_cast<long>(bench::AllocationCount());
  for (auto _ : state) {
    raise();
    // Makes the compiler treat memory as read and written, so the listeners' updates are not
    // dropped or merged across raises.
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_raise"] =
      static_cast<double>(static_cast<long>(bench::AllocationCount()) - before) /
      static_cast<double>(state.iterations());
}

struct PlainListener {
  int heard = 0;
  // The + 1 makes a state of value 0 change the sum too.
  void Mode(GameState s) { heard += static_cast<int>(s) + 1; }
};

// A scene component: its callbacks also carry the liveness check.
struct ComponentListener : platform::Component {
  int heard = 0;
  // Registration follows the component's enabled state, so the benchmark below only has to create
  // the nodes.
  void OnEnable() override { EventsManager::OnChangeGameState.Add(this, &ComponentListener::Mode); }
  void OnDisable() override { EventsManager::OnChangeGameState.Remove(this, &ComponentListener::Mode); }
  void Mode(GameState s) { heard += static_cast<int>(s) + 1; }
};

// One raise of the busiest event with 30 member-function listeners.
void BM_RaiseThirtyPlainListeners(benchmark::State& state) {
  platform::World world;
  // Sized once and never grown, because the event is given the elements' addresses; they are
  // removed again before the vector goes.
  std::vector<PlainListener> listeners(kListeners);
  for (auto& l : listeners) EventsManager::OnChangeGameState.Add(&l, &PlainListener::Mode);
  RaiseLoop(state, [] { EventsManager::ChangeGameStateEvent(GameState::ParkState); });
  for (auto& l : listeners) EventsManager::OnChangeGameState.Remove(&l, &PlainListener::Mode);
  benchmark::DoNotOptimize(listeners.front().heard);
}
BENCHMARK(BM_RaiseThirtyPlainListeners);

void BM_RaiseThirtyComponentListeners(benchmark::State& state) {
  platform::World world;
  for (int i = 0; i < kListeners; ++i) world.CreateNode("listener").AddComponent<ComponentListener>();
  RaiseLoop(state, [] { EventsManager::ChangeGameStateEvent(GameState::ParkState); });
}
BENCHMARK(BM_RaiseThirtyComponentListeners);

void BM_RaiseWithoutListeners(benchmark::State& state) {
  platform::World world;
  RaiseLoop(state, [] { EventsManager::CashUpdatedEvent(); });
}
BENCHMARK(BM_RaiseWithoutListeners);

}  // namespace

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene.h"
#include "platform/tween.h"

using namespace platform;

// One frame of a full tween pool: 3,750 endless tweens, a third each of world moves (half of them on
// nodes below a parent, as notes on a pile), uniform scales and tweened floats.
static void BM_TweenFrame3750(benchmark::State& state) {
  World world;
  Tweens::SetCapacity(3750, 500);
  Node& pile = world.CreateNode("pile");
  pile.SetPosition({3, 0, 2});
  pile.SetEulerAngles({0, 30, 0});
  std::vector<float> values(1250, 0.0f);
  for (int i = 0; i < 1250; ++i) {
    Node& moving = world.CreateNode("moving", i % 2 ? &pile : nullptr);
    Tweens::Move(moving, Vec3(static_cast<float>(i % 17), 1.0f, 2.0f),
                 0.35f + 0.001f * static_cast<float>(i % 50))
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo);
    Node& scaled = world.CreateNode("scaled");
    Tweens::Scale(scaled, 1.1f, 0.25f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    Tweens::Float(0.0f, 1.0f, 0.5f, [&values, i](float v) { values[i] = v; }).SetLoops(-1, LoopType::Restart);
  }
  world.Step();
  for (auto _ : state) {
    world.Step();
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["tweens"] = static_cast<double>(world.Get<Tweens>().activeTweenCount());
}
BENCHMARK(BM_TweenFrame3750)->Unit(benchmark::kMicrosecond);

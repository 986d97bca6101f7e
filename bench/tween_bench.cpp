// One frame of a full tween pool, ours against the tweeny library (libtweeny-dev) doing the same work: the
// same 3,750 endless tweens on the same nodes, each written through the same Node setters or the same
// std::function setter. Compare the ratio of the pairs, not the figures: the machine is shared.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include <tweeny/tweeny.h>

#include "platform/scene.h"
#include "platform/tween.h"

using namespace platform;

namespace {

constexpr int kPerKind = 1250;  // 3 x 1,250 = the 3,750 tweens the game reserves
constexpr float kDt = 1.0f / 60.0f;

float MoveSeconds(int i) { return 0.35f + 0.001f * static_cast<float>(i % 50); }
Vec3 MoveEnd(int i) { return Vec3(static_cast<float>(i % 17), 1.0f, 2.0f); }

// A third each of world moves (half of them on nodes below a turned parent, as notes on a pile), uniform
// scales and tweened floats; or, with floatsOnly, 3,750 tweened floats.
struct Scene {
  World world;
  Node* pile = nullptr;
  std::vector<Node*> moving, scaled;
  std::vector<float> values;
  explicit Scene(bool floatsOnly) : values(floatsOnly ? 3 * kPerKind : kPerKind, 0.0f) {
    Tweens::SetCapacity(3750, 500);
    pile = &world.CreateNode("pile");
    pile->SetPosition({3, 0, 2});
    pile->SetEulerAngles({0, 30, 0});
    if (floatsOnly) return;
    for (int i = 0; i < kPerKind; ++i) {
      moving.push_back(&world.CreateNode("moving", i % 2 ? pile : nullptr));
      scaled.push_back(&world.CreateNode("scaled"));
    }
  }
};

void BM_TweenFrame3750(benchmark::State& state) {
  const bool floatsOnly = state.range(0) != 0;
  Scene scene(floatsOnly);
  std::vector<float>& values = scene.values;
  for (int i = 0; i < kPerKind && !floatsOnly; ++i) {
    Tweens::Move(*scene.moving[i], MoveEnd(i), MoveSeconds(i))
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo);
    Tweens::Scale(*scene.scaled[i], 1.1f, 0.25f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  }
  for (size_t i = 0; i < values.size(); ++i)
    Tweens::Float(0.0f, 1.0f, 0.5f, [&values, i](float v) { values[i] = v; })
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
  scene.world.Step();
  for (auto _ : state) {
    scene.world.Step();
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["tweens"] = static_cast<double>(scene.world.Get<Tweens>().activeTweenCount());
}
BENCHMARK(BM_TweenFrame3750)->ArgName("floats")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Tweeny has no loops of its own: a Yoyo turns round at either end, a Restart seeks back to the start.
template <class T>
void StepLooping(T& t, float seconds, bool yoyo) {
  t.step(static_cast<float>(t.direction()) * kDt / seconds);
  float p = t.progress();
  if (yoyo && p >= 1.0f) t.backward();
  if (yoyo && p <= 0.0f) t.forward();
  if (!yoyo && p >= 1.0f) t.seek(0.0f);
}

void BM_TweenyFrame3750(benchmark::State& state) {
  const bool floatsOnly = state.range(0) != 0;
  Scene scene(floatsOnly);
  std::vector<float>& values = scene.values;
  using Vec3Tween = tweeny::tween<float, float, float>;
  struct Move {
    Vec3Tween tween;
    Node* node;
    float seconds;
  };
  struct Value {
    tweeny::tween<float> tween;
    std::function<void(float)> set;
  };
  std::vector<Move> moves;
  std::vector<Vec3Tween> scales;
  std::vector<Value> floats;
  for (int i = 0; i < kPerKind && !floatsOnly; ++i) {
    Vec3 from = scene.moving[i]->position(), to = MoveEnd(i);
    auto ms = static_cast<uint16_t>(MoveSeconds(i) * 1000.0f + 0.5f);
    moves.push_back(
        {tweeny::from(from.x, from.y, from.z).to(to.x, to.y, to.z).during(ms).via(tweeny::easing::linear),
         scene.moving[i], MoveSeconds(i)});
    scales.push_back(
        tweeny::from(1.0f, 1.0f, 1.0f).to(1.1f, 1.1f, 1.1f).during(250).via(tweeny::easing::sinusoidalInOut));
  }
  for (size_t i = 0; i < values.size(); ++i)
    floats.push_back({tweeny::from(0.0f).to(1.0f).during(500).via(tweeny::easing::linear),
                      [&values, i](float v) { values[i] = v; }});
  for (auto _ : state) {
    for (Move& m : moves) {
      StepLooping(m.tween, m.seconds, true);
      auto v = m.tween.peek();
      m.node->SetPosition(Vec3(v[0], v[1], v[2]));
    }
    for (size_t i = 0; i < scales.size(); ++i) {
      StepLooping(scales[i], 0.25f, true);
      auto v = scales[i].peek();
      scene.scaled[i]->SetLocalScale(Vec3(v[0], v[1], v[2]));
    }
    for (Value& f : floats) {
      StepLooping(f.tween, 0.5f, false);
      f.set(f.tween.peek());
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["tweens"] = static_cast<double>(moves.size() + scales.size() + floats.size());
}
BENCHMARK(BM_TweenyFrame3750)->ArgName("floats")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/physics.h"
#include "platform/random.h"

#include "alloc_counter.h"

namespace {

using namespace platform;

struct Counter : Component {
  int* notices;
  explicit Counter(int* n) : notices(n) {}
  void OnTriggerEnter(Collider&) override { ++*notices; }
  void OnTriggerExit(Collider&) override { ++*notices; }
};

// 2,000 volumes (spheres, turned boxes, capsules; a tenth solid) on a square of `side` metres; 200 of them
// wander every frame. Measures the Physics stage alone: transforms, grid, narrow phase, diff, notices.
void BM_PhysicsPairDiff(benchmark::State& state) {
  const int volumes = 2000, moving = 200;
  const float side = static_cast<float>(state.range(0));
  World world(WorldConfig{.seed = 3});
  auto& physics = world.Get<PhysicsWorld>();
  int notices = 0;
  std::vector<Node*> movers;
  for (int i = 0; i < volumes; ++i) {
    Node& n = world.CreateNode("v");
    n.SetPosition({Random::Range(0.0f, side), 0.0f, Random::Range(0.0f, side)});
    n.SetEulerAngles({0.0f, Random::Range(0.0f, 360.0f), 0.0f});
    Collider* c;
    switch (i % 3) {
      case 0:
        c = &n.AddComponent<SphereCollider>(Random::Range(0.3f, 1.5f));
        break;
      case 1:
        c = &n.AddComponent<BoxCollider>(Vec3(Random::Range(0.5f, 3.0f), 1.0f, Random::Range(0.5f, 3.0f)));
        break;
      default:
        c = &n.AddComponent<CapsuleCollider>(0.5f, 2.0f);
        break;
    }
    c->SetTrigger(i % 10 != 0);
    n.AddComponent<Counter>(&notices);
    if (i % (volumes / moving) == 0) movers.push_back(&n);
  }
  // Precomputed wander steps so the loop measures physics, not the generator.
  std::vector<Vec3> steps(4096);
  for (Vec3& s : steps) s = Vec3(Random::Range(-0.3f, 0.3f), 0.0f, Random::Range(-0.3f, 0.3f));
  size_t next = 0;
  auto wander = [&] {
    for (Node* m : movers) {
      Vec3 p = m->localPosition() + steps[next++ & 4095];
      p.x = p.x < 0.0f ? side : (p.x > side ? 0.0f : p.x);
      p.z = p.z < 0.0f ? side : (p.z > side ? 0.0f : p.z);
      m->SetLocalPosition(p);
    }
  };
  for (int i = 0; i < 120; ++i) {  // let the vectors reach their working size
    wander();
    physics.Step();
  }
  size_t allocsBefore = static_cast<long>(bench::AllocationCount());
  int noticesBefore = notices;
  for (auto _ : state) {
    state.PauseTiming();
    wander();
    state.ResumeTiming();
    physics.Step();
  }
  double frames = static_cast<double>(state.iterations());
  state.counters["pairs"] = static_cast<double>(physics.pairCount());
  state.counters["notices/frame"] = (notices - noticesBefore) / frames;
  state.counters["allocs/frame"] =
      static_cast<double>(static_cast<long>(bench::AllocationCount()) - allocsBefore) / frames;
}
BENCHMARK(BM_PhysicsPairDiff)->Arg(200)->Arg(100)->Unit(benchmark::kMicrosecond);

// The player's walk: one Move against a park with 300 solid volumes among 2,000.
void BM_ControllerMove(benchmark::State& state) {
  World world(WorldConfig{.seed = 4});
  for (int i = 0; i < 2000; ++i) {
    Node& n = world.CreateNode("v");
    n.SetPosition({Random::Range(0.0f, 200.0f), 0.0f, Random::Range(0.0f, 200.0f)});
    n.AddComponent<BoxCollider>(Vec3(1.0f)).SetTrigger(i % 7 != 0);
  }
  Node& player = world.CreateNode("player");
  player.SetPosition({100, 0, 100});
  auto& cc = player.AddComponent<CharacterController>(0.5f, 2.0f);
  world.Step();
  float dir = 1.0f;
  for (auto _ : state) {
    cc.Move(Vec3(0.1f * dir, 0.0f, 0.05f * dir));
    if (player.position().x > 150.0f || player.position().x < 50.0f) dir = -dir;
  }
}
BENCHMARK(BM_ControllerMove)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The crowd: `count` walkers on a 100 m square park with 200 trigger spots and 100 solid blocks. Each walker
// is a node below one "Crowd" root and walks 1.4 m/s in its own heading, turning back at the edge. Mode 0:
// every walker carries a character controller and walks by Move (solids stop it). Mode 1: every walker
// carries a trigger capsule and is placed by SetPosition (a navigation agent's walk). Walkers are on a layer
// that does not meet itself. Measures one frame: every walker's step, then the Physics stage.
void BM_CrowdWalk(benchmark::State& state) {
  const bool controllers = state.range(0) == 0;
  const int count = static_cast<int>(state.range(1));
  constexpr float kSide = 100.0f, kStep = 1.4f / 60.0f;
  constexpr int kCrowdLayer = 8;
  World world(WorldConfig{.seed = 5});
  auto& physics = world.Get<PhysicsWorld>();
  physics.SetLayerCollision(kCrowdLayer, kCrowdLayer, false);
  int notices = 0;
  for (int i = 0; i < 300; ++i) {
    Node& n = world.CreateNode(i < 200 ? "spot" : "block");
    n.SetPosition({Random::Range(0.0f, kSide), 0.0f, Random::Range(0.0f, kSide)});
    if (i < 200) {
      n.AddComponent<BoxCollider>(Vec3(3.0f, 2.0f, 3.0f));
      n.AddComponent<Counter>(&notices);
    } else {
      n.SetEulerAngles({0.0f, Random::Range(0.0f, 90.0f), 0.0f});
      n.AddComponent<BoxCollider>(Vec3(Random::Range(1.0f, 4.0f), 3.0f, Random::Range(1.0f, 4.0f)))
          .SetTrigger(false);
    }
  }
  Node& crowd = world.CreateNode("Crowd");
  struct Walker {
    Node* node;
    CharacterController* controller;
    Vec3 heading;
  };
  std::vector<Walker> walkers;
  for (int i = 0; i < count; ++i) {
    Node& n = world.CreateNode("walker", &crowd);
    n.SetLayer(kCrowdLayer);
    n.SetPosition({Random::Range(0.0f, kSide), 0.0f, Random::Range(0.0f, kSide)});
    float a = Random::Range(0.0f, 6.2831853f);
    Walker w{&n, nullptr, Vec3(std::cos(a), 0.0f, std::sin(a)) * kStep};
    if (controllers)
      w.controller = &n.AddComponent<CharacterController>(0.4f, 1.8f);
    else
      n.AddComponent<CapsuleCollider>(0.4f, 1.8f, Vec3(0.0f, 0.9f, 0.0f));
    walkers.push_back(w);
  }
  auto walk = [&] {
    for (Walker& w : walkers) {
      Vec3 p = w.node->position();
      if (p.x + w.heading.x < 0.0f || p.x + w.heading.x > kSide) w.heading.x = -w.heading.x;
      if (p.z + w.heading.z < 0.0f || p.z + w.heading.z > kSide) w.heading.z = -w.heading.z;
      if (w.controller)
        w.controller->Move(w.heading);
      else
        w.node->SetPosition(p + w.heading);
    }
  };
  for (int i = 0; i < 120; ++i) {  // let the vectors reach their working size
    walk();
    physics.Step();
  }
  size_t allocsBefore = bench::AllocationCount();
  int noticesBefore = notices;
  for (auto _ : state) {
    walk();
    physics.Step();
  }
  double frames = static_cast<double>(state.iterations());
  state.counters["notices/frame"] = (notices - noticesBefore) / frames;
  state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - allocsBefore) / frames;
}
BENCHMARK(BM_CrowdWalk)
    ->ArgNames({"triggers", "walkers"})
    ->Args({0, 60})
    ->Args({0, 1000})
    ->Args({1, 60})
    ->Args({1, 1000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

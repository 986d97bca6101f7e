// The renderer's per-frame work without a GPU: culling, detail and batching of the demo park with walking
// figures, and of a long route of static scenery seen from its start. Steady state must not allocate: the
// batches keep their capacity.
#ifdef PARKLINE_HAS_FRONTEND
#include <benchmark/benchmark.h>

#include "frontend/demo_scene.h"
#include "frontend/renderer3d.h"
#include "platform/mesh.h"

namespace {

frontend::FrameView DemoView(const platform::World& world) {
  return frontend::MakeFrameView(frontend::DefaultFollowView(world), 540, 960, 220.0f);
}

void BM_CollectDrawList(benchmark::State& state) {
  platform::World world;
  frontend::BuildDemoScene(world, int(state.range(0)));
  world.Step();
  frontend::SceneBatcher batcher;
  frontend::DrawList list;
  const frontend::FrameView view = DemoView(world);
  batcher.Collect(world, view, 0.0f, list);  // bakes the static cells once
  for (auto _ : state) {
    batcher.Collect(world, view, 0.0f, list);
    benchmark::DoNotOptimize(list.moving.vertices.data());
  }
  state.counters["drawn"] = double(list.primitives);
  state.counters["culled"] = double(list.culled);
  state.counters["vertices"] = double(list.moving.vertices.size());
}
BENCHMARK(BM_CollectDrawList)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A straight route `range(0)` metres long with scenery every 2 m on both sides (a post, a lamp globe, a
// tree), all static, seen from its start: the cost must stay that of what is on screen.
void BM_LongRouteStatic(benchmark::State& state) {
  platform::World world;
  platform::Node& route = world.CreateNode("Route");
  const int metres = int(state.range(0));
  for (int z = 0; z < metres; z += 2)
    for (float x : {-6.0f, 6.0f}) {
      platform::Node& post = world.CreateNode("Post", &route);
      post.SetLocalPosition({x, 1.5f, float(z)});
      post.SetLocalScale({0.2f, 3.0f, 0.2f});
      post.AddComponent<platform::MeshRenderer>(platform::Shape::Cylinder,
                                                platform::Color(0.7f, 0.7f, 0.7f, 1));
      platform::Node& globe = world.CreateNode("Globe", &route);
      globe.SetLocalPosition({x, 3.2f, float(z)});
      globe.SetLocalScale(platform::Vec3(0.5f));
      globe.AddComponent<platform::MeshRenderer>(platform::Shape::Sphere, platform::Color(1, 0.9f, 0.6f, 1));
      platform::Node& tree = world.CreateNode("Tree", &route);
      tree.SetLocalPosition({x * 1.6f, 2.0f, float(z) + 1.0f});
      tree.SetLocalScale(platform::Vec3(2.5f));
      tree.AddComponent<platform::MeshRenderer>(platform::Shape::Sphere,
                                                platform::Color(0.3f, 0.7f, 0.4f, 1));
    }
  platform::MarkStatic(route);
  world.Step();
  frontend::SceneBatcher batcher;
  frontend::DrawList list;
  frontend::ViewPose pose = frontend::LookAtPose({0, 12, -14}, {0, 0, 6}, 50.0f);
  const frontend::FrameView view = frontend::MakeFrameView(pose, 540, 960, 220.0f);
  batcher.Collect(world, view, 0.0f, list);
  for (auto _ : state) {
    batcher.Collect(world, view, 0.0f, list);
    benchmark::DoNotOptimize(list.cells.data());
  }
  state.counters["primitives"] = double(metres / 2 * 6);
  state.counters["drawn"] = double(list.primitives);
  size_t vertices = 0;
  for (const frontend::CellDraw& d : list.cells)
    vertices += batcher.cells()[size_t(d.cell)].bands[size_t(d.band)].vertices.size();
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_LongRouteStatic)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif

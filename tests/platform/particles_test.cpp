/*
 * Runs emitters inside a small World and checks them by counting particles and comparing positions
 * with hand-worked motion. A test builds settings, attaches an emitter to a node or asks the pool
 * for one, starts it, and moves time on only through world.Step(), which advances 1/60 s per call.
 * Bursts due at time 0 appear inside the play call itself, so counts can be read before a step.
 * The pool tests follow emitters from first use through return and reuse, and the last test checks
 * the recorded screen effect without stepping at all.
 */
#include "platform/particles.h"

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace platform;

namespace {

// Equal minimum and maximum lifetimes make the whole burst die together, so tests can count on all
// or none being alive. With gravity zero, only the random launch speed of 2 to 4 moves a particle.
EmitterSettings CashBurst(int count, float lifetime = 2.0f) {
  EmitterSettings s;
  s.bursts = {{0.0f, count}};
  s.lifetimeMin = s.lifetimeMax = lifetime;
  s.coneAngle = 180.0f;
  s.speedMin = 2.0f;
  s.speedMax = 4.0f;
  s.gravity = Vec3(0.0f);
  return s;
}

// The cash-pick attractor's shape: after the updates, pull every live particle toward the target.
struct Attractor : Component {
  // Must be set before follow is turned on, because LateUpdate checks the target but not this
  // pointer.
  ParticleEmitter* ps = nullptr;
  Ref<Node> target;
  float speed = 5.0f;
  bool follow = false;
  void LateUpdate() override {
    if (!target || !follow) return;
    // The share of the remaining gap closed this frame: 5 / 60 is about 0.083, so the approach
    // slows as it nears the target.
    float f = speed * Time::deltaTime();
    for (Particle& p : ps->particles()) {
      p.position += (target->position() - p.position) * f;
      // Without this the emitter would keep carrying the particle along its launch direction
      // between pulls.
      p.velocity = Vec3(0.0f);
    }
  }
};

TEST(Particles, BurstDrawnToATargetArrivesThere) {
  World world;
  Node& target = world.CreateNode("stack");
  target.SetPosition({10, 2, -4});
  Node& fx = world.CreateNode("cash fx");
  auto& ps = fx.AddComponent<ParticleEmitter>(CashBurst(20));
  auto& attractor = fx.AddComponent<Attractor>();
  attractor.ps = &ps;
  attractor.target = target;

  ps.Play();
  ASSERT_EQ(ps.aliveCount(), 20);  // a burst at time 0 is there as soon as the effect plays
  for (int i = 0; i < 30; ++i) world.Step();
  float spread = 0.0f;
  for (const Particle& p : ps.particles()) spread = std::max(spread, glm::length(p.position));
  EXPECT_GT(spread, 1.0f);  // they flew out on their own first

  attractor.follow = true;
  // After 80 pulls about 0.917^80, or 0.001, of the gap is left, roughly a centimetre here. The
  // 110 steps so far make 1.83 s, inside the 2 s lifetime, so none has died yet.
  for (int i = 0; i < 80; ++i) world.Step();
  ASSERT_EQ(ps.aliveCount(), 20);
  for (const Particle& p : ps.particles()) EXPECT_LT(glm::distance(p.position, target.position()), 0.05f);
}

TEST(Particles, CapacityCapsEveryEmission) {
  World world;
  EmitterSettings s = CashBurst(20);
  s.maxParticles = 10;
  auto& ps = world.CreateNode("fx").AddComponent<ParticleEmitter>(s);
  ps.Play();
  EXPECT_EQ(ps.aliveCount(), 10);
  // Emit returns how many particles it really added, which is none once the emitter is full.
  EXPECT_EQ(ps.Emit(5), 0);
  EXPECT_EQ(ps.capacity(), 10);
}

TEST(Particles, ParticlesAgeFallSlowDownAndDie) {
  World world;
  EmitterSettings s;
  s.coneAngle = 0.0f;  // straight up
  s.speedMin = s.speedMax = 5.0f;
  s.lifetimeMin = s.lifetimeMax = 1.0f;
  s.endSizeFactor = 0.0f;
  s.endColor = Color(1, 1, 1, 0);
  auto& falling = world.CreateNode("a").AddComponent<ParticleEmitter>(s);
  // Changed only after the first emitter was built: the checks below expect that one to keep
  // falling at 9.81.
  s.gravity = Vec3(0.0f);
  s.drag = 1.0f;
  auto& dragged = world.CreateNode("b").AddComponent<ParticleEmitter>(s);
  falling.Emit(1);
  dragged.Emit(1);
  for (int i = 0; i < 30; ++i) world.Step();

  const Particle& f = falling.particles()[0];
  EXPECT_NEAR(f.velocity.y, 5.0f - 9.81f * 0.5f, 0.02f);
  // The exact answer is 2.5 - 1.23 = 1.27; the wide tolerance leaves room for the error of moving
  // in 1/60 s steps.
  EXPECT_NEAR(f.position.y, 5.0f * 0.5f - 0.5f * 9.81f * 0.25f, 0.1f);
  // Half of the 1 s life has passed, so size and alpha are both halfway to their end value of
  // zero.
  EXPECT_NEAR(f.size, f.startSize * 0.5f, 0.01f);
  EXPECT_NEAR(f.color.w, 0.5f, 0.01f);
  const Particle& d = dragged.particles()[0];
  EXPECT_NEAR(d.velocity.y, 5.0f * std::exp(-0.5f), 0.05f);

  // Brings the total to 61 steps, one more than the 1 s lifetime, so rounding in the summed age
  // cannot keep the particle alive.
  for (int i = 0; i < 31; ++i) world.Step();
  EXPECT_EQ(falling.aliveCount(), 0);
  EXPECT_FALSE(falling.isAlive());
}

TEST(Particles, LoopingRateEmitsUntilStopped) {
  World world;
  EmitterSettings s;
  s.looping = true;
  s.duration = 0.5f;
  s.rateOverTime = 60.0f;
  s.bursts = {{0.25f, 3}};
  // Outlives the 2.5 s this test runs, and the capacity below exceeds the 132 expected, so neither
  // deaths nor the cap disturb the count.
  s.lifetimeMin = s.lifetimeMax = 10.0f;
  s.maxParticles = 1000;
  auto& ps = world.CreateNode("trail").AddComponent<ParticleEmitter>(s);
  ps.Play();
  for (int i = 0; i < 120; ++i) world.Step();  // 2 s: 120 from the rate, 3 per pass of the burst
  // The 0.5 s cycle passes its 0.25 s mark four times in 2 s, giving 12 burst particles on top of
  // 120.
  EXPECT_NEAR(ps.emittedTotal(), 120 + 4 * 3, 1);
  ps.Stop();
  int before = ps.emittedTotal();
  for (int i = 0; i < 30; ++i) world.Step();
  EXPECT_EQ(ps.emittedTotal(), before);
  EXPECT_TRUE(ps.isAlive());  // stopped emitting, particles still live
  // Deactivating the node clears the particles at once, with no step in between.
  ps.node().SetActive(false);
  EXPECT_EQ(ps.aliveCount(), 0);
}

TEST(Particles, ScatterReplaysPerSeedAndLeavesTheGameGeneratorAlone) {
  auto run = [](uint64_t seed, bool withEffect) {
    World world(WorldConfig{.seed = seed});
    std::vector<Vec3> positions;
    if (withEffect) {
      auto& ps = world.CreateNode("fx").AddComponent<ParticleEmitter>(CashBurst(8));
      ps.Play();
      world.Step();
      for (const Particle& p : ps.particles()) positions.push_back(p.position);
    }
    // The game generator's next draw goes last, so back() picks it out whether or not particles
    // came before it. Below 1000 it converts to float exactly.
    positions.push_back(Vec3(static_cast<float>(world.Get<Random>().Next() % 1000)));
    return positions;
  };
  EXPECT_EQ(run(7, true), run(7, true));
  EXPECT_NE(run(7, true), run(8, true));
  // Equal draws with and without the effect show that scattering particles took nothing from the
  // game's random sequence.
  EXPECT_EQ(run(7, true).back(), run(7, false).back());
}

TEST(ParticlePool, PlaysAnEffectAtAPlaceAndTakesItBackWhenItsParticlesDie) {
  World world;
  auto& pool = world.Get<ParticlePool>();
  pool.Define("unlock", CashBurst(12, 0.5f));

  ParticleEmitter* a = pool.PlayAt("unlock", {3, 0, 4});
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->node().position(), Vec3(3, 0, 4));
  EXPECT_EQ(a->aliveCount(), 12);
  ParticleEmitter* b = pool.PlayAt("unlock", {-1, 0, 0});  // a second one while the first plays
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.inUse("unlock"), 2);

  for (int i = 0; i < 15; ++i) world.Step();
  EXPECT_EQ(pool.inUse("unlock"), 2);
  // The 0.5 s particles still lived at 15 steps (0.25 s); by 75 steps (1.25 s) both emitters must
  // be back in the pool.
  for (int i = 0; i < 60; ++i) world.Step();
  EXPECT_EQ(pool.inUse("unlock"), 0);
  EXPECT_EQ(pool.idle("unlock"), 2);
  EXPECT_FALSE(a->node().activeSelf());

  size_t nodes = world.nodeCount();
  ParticleEmitter* again = pool.PlayAt("unlock", {0, 5, 0});
  EXPECT_TRUE(again == a || again == b);  // reused, not rebuilt
  EXPECT_EQ(world.nodeCount(), nodes);
  EXPECT_TRUE(again->node().activeSelf());
  EXPECT_EQ(again->aliveCount(), 12);
  // Exact equality works because no step has run: the reused emitter was moved first and its new
  // burst starts at the node.
  EXPECT_EQ(again->particles()[0].position, Vec3(0, 5, 0));

  EXPECT_EQ(pool.PlayAt("no such effect", {0, 0, 0}), nullptr);
}

TEST(ParticlePool, PlaysWorldTemplatesAndSurvivesTheirDestruction) {
  World world;
  world.RegisterTemplate("happy", [](World& w, Node& parent) -> Node& {
    Node& root = w.CreateNode("happy", &parent);
    Node& inner = w.CreateNode("sparks", &root);
    inner.SetLocalPosition({0, 1, 0});
    inner.AddComponent<ParticleEmitter>(CashBurst(5, 0.2f));
    return root;
  });
  auto& pool = world.Get<ParticlePool>();
  EXPECT_TRUE(pool.Has("happy"));
  ParticleEmitter* e = pool.PlayAt("happy", {2, 0, 0});
  ASSERT_NE(e, nullptr);
  // The pool places the template's root, but the returned emitter sits on the child one unit above
  // it.
  EXPECT_EQ(e->node().position(), Vec3(2, 1, 0));
  EXPECT_EQ(e->aliveCount(), 5);

  // A scene load takes the pooled copy with it; the pool makes a fresh one next time.
  world.LoadScene([](World&) {});
  world.Step();
  ParticleEmitter* fresh = pool.PlayAt("happy", {0, 0, 0});
  ASSERT_NE(fresh, nullptr);
  // The copy lost with the scene no longer counts as in use; otherwise this would be 2.
  EXPECT_EQ(pool.inUse("happy"), 1);
  EXPECT_EQ(fresh->aliveCount(), 5);
}

TEST(ScreenFilter, RecordsTheActiveFullScreenEffect) {
  World world;
  auto& filter = world.Get<ScreenFilter>();
  EXPECT_FALSE(filter.active());
  filter.Set("ChromaScreen", 1.5f, {"ENABLE_RED_CHANNEL", "ENABLE_BLUE_CHANNEL"});
  EXPECT_TRUE(filter.active());
  EXPECT_EQ(filter.effect, "ChromaScreen");
  // The requested 1.5 is held to a maximum of 1.
  EXPECT_EQ(filter.strength, 1.0f);
  EXPECT_EQ(filter.keywords.size(), 2u);
  filter.Clear();
  EXPECT_FALSE(filter.active());
  // Set and Clear each count as one change.
  EXPECT_EQ(filter.changes, 2);
}

}  // namespace

#include <benchmark/benchmark.h>

#include "content/sound_bank.h"
#include "platform/audio.h"
#include "platform/audio_synth.h"
#include "platform/particles.h"
#include "platform/scene.h"

// The game's whole clip bank, as the window builds it at start-up (target: under 50 ms).
static void BM_ClipBankSynthesis(benchmark::State& state) {
  for (auto _ : state) {
    platform::ClipBank bank(content::GameClipRecipes());
    benchmark::DoNotOptimize(bank.clips().data());
  }
}
BENCHMARK(BM_ClipBankSynthesis)->Unit(benchmark::kMillisecond);

// A frame of a busy park's sound: 40 sources, some looping, with overlapping one-shots.
static void BM_AudioFrame(benchmark::State& state) {
  content::InstallGameSounds();
  platform::World world;
  std::vector<platform::AudioSource*> sources;
  for (int i = 0; i < 40; ++i) {
    auto& s = world.CreateNode("s").AddComponent<platform::AudioSource>();
    s.clip = i % 4 == 0 ? "BG-Park" : "PopIn";
    s.loop = i % 4 == 0;
    s.Play();
    sources.push_back(&s);
  }
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 8 == 0)
      for (auto* s : sources) s->PlayOneShot("Hit");
    world.Step();
  }
}
BENCHMARK(BM_AudioFrame);

// A frame with the park's effects in flight: ten bursts of 20 notes and a looping walking trail.
static void BM_ParticlesFrame(benchmark::State& state) {
  platform::World world;
  auto& pool = world.Get<platform::ParticlePool>();
  platform::EmitterSettings cash;
  cash.bursts = {{0.0f, 20}};
  cash.lifetimeMin = cash.lifetimeMax = 1.5f;
  pool.Define("cash", cash);
  platform::EmitterSettings trail;
  trail.looping = true;
  trail.rateOverTime = 60.0f;
  world.CreateNode("trail").AddComponent<platform::ParticleEmitter>(trail).Play();
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 9 == 0) pool.PlayAt("cash", platform::Vec3(float(frame % 10), 0, 0));
    world.Step();
  }
}
BENCHMARK(BM_ParticlesFrame);

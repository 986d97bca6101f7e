/*
 * Runs xoshiro256** over four state words that come from the world's configured seed; each draw
 * advances that shared state, so the order of calls decides the results.
 */
#include "platform/random.h"

#include "platform/scene.h"

namespace platform {

namespace {
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

Random::Random(World& w) { Seed(w.config().seed); }

void Random::Seed(uint64_t seed) {
  // SplitMix64 advances the local seed on each pass, so even a zero seed never gives the all-zero
  // state, where the generator would stick.
  for (auto& s : s_) s = SplitMix64(seed);
}

uint64_t Random::Next() {  // xoshiro256**
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::NextInt(int a, int b) {
  if (b <= a) return a;
  // Widened first, since b - a can overflow an int. NextInt(3, 7) has a span of 4 and gives 3 to
  // 6.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(Next() % span));
}

float Random::NextFloat(float a, float b) {
  double u = static_cast<double>(Next() >> 11) / static_cast<double>((1ull << 53) - 1);  // [0, 1]
  return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

int Random::Range(int a, int b) { return World::Current().Get<Random>().NextInt(a, b); }
float Random::Range(float a, float b) { return World::Current().Get<Random>().NextFloat(a, b); }
float Random::value() { return World::Current().Get<Random>().NextFloat(0.0f, 1.0f); }

}  // namespace platform

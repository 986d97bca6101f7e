// random.h — the world's one seeded random generator.
//
// Every random pick of the game goes through here, so a world started with the same seed and fed the same
// input replays exactly. Integers are uniform in [a, b) (upper bound excluded); floats uniform in [a, b].
#pragma once

#include <cstdint>

namespace platform {

class World;

// One step of SplitMix64: a tiny generator for seeding and for streams kept apart from the world's
// generator (particle effects draw from their own so that tuning them never shifts a gameplay draw).
inline uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

class Random {
 public:
  explicit Random(World& w);

  // Static spelling for game code: the current world's generator.
  static int Range(int a, int b);        // [a, b); returns a when b <= a
  static float Range(float a, float b);  // [a, b]
  static float value();                  // [0, 1]

  void Seed(uint64_t seed);
  uint64_t Next();
  int NextInt(int a, int b);
  float NextFloat(float a, float b);

 private:
  uint64_t s_[4];
};

}  // namespace platform

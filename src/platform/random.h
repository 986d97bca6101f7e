// random.h — the world's one seeded random generator.
//
// Every random pick of the game goes through here, so a world started with the same seed and fed the same
// input replays exactly. Integers are uniform in [a, b) (upper bound excluded); floats uniform in [a, b].
#pragma once

#include <cstdint>

namespace platform {

class World;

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

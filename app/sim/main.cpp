// parkline-sim: the game without a window, stepped at a fixed 1/60 s and driven by a line-based script.
#include <cstdio>

#include "platform/scene.h"

int main() {
  platform::World world;
  for (int i = 0; i < 60; ++i) world.Step();
  std::printf("{\"frame\":%llu}\n", static_cast<unsigned long long>(world.frameCount()));
  return 0;
}

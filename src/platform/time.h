// time.h — frame time and clocks of one world.
//
// The simulator and tests step with a fixed 1/60 s; the window measures and clamps its frame time. Every
// clock here is derived from the frames stepped, so a replay with the same frame times gives the same values.
#pragma once

#include <cstdint>

namespace platform {

class World;

class Time {
 public:
  explicit Time(World&) {}

  // Static spelling for game code: the current world's clocks.
  static float deltaTime();             // seconds of this frame, after time scale
  static float unscaledDeltaTime();     // seconds of this frame, before time scale
  static float time();                  // scaled seconds since the world started
  static float realtimeSinceStartup();  // unscaled seconds since the world started
  static float timeScale();
  static void SetTimeScale(float scale);  // [Limit: >= 0]
  static uint64_t frameCount();

  // Called by World::Step at the start of each frame.
  void Advance(float unscaledDt);

  float dt = 0.0f;
  float unscaledDt = 0.0f;
  double scaledTime = 0.0;
  double realTime = 0.0;
  float scale = 1.0f;
  uint64_t frames = 0;
  // Frame rate the game asks for (the window honours it; the simulator always steps 1/60 s).
  int targetFrameRate = -1;
};

}  // namespace platform

/*
 * Steps one world's scaled and unscaled clocks once a frame and lets game code read them through
 * static calls on the current world.
 */
#include "platform/time.h"

#include "platform/scene.h"

namespace platform {

void Time::Advance(float unscaledDtIn) {
  unscaledDt = unscaledDtIn;
  // The scale set at this moment counts for the whole frame, so a later SetTimeScale shows from
  // the next Advance.
  dt = unscaledDtIn * scale;
  scaledTime += dt;
  realTime += unscaledDt;
  ++frames;
}

float Time::deltaTime() { return World::Current().time().dt; }
float Time::unscaledDeltaTime() { return World::Current().time().unscaledDt; }
float Time::time() { return static_cast<float>(World::Current().time().scaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(World::Current().time().realTime); }
float Time::timeScale() { return World::Current().time().scale; }
void Time::SetTimeScale(float s) { World::Current().time().scale = s < 0.0f ? 0.0f : s; }
uint64_t Time::frameCount() { return World::Current().time().frames; }

}  // namespace platform

#include "platform/haptics.h"

#include "platform/scene.h"

namespace platform {

Haptics::Haptics(World& w) : world_(w) {}

void Haptics::Initialise() { World::Current().Get<Haptics>().InitialiseHere(); }

void Haptics::Pulse() { World::Current().Get<Haptics>().PulseHere(); }

// A pulse before initialisation still counts: devices that need no set-up vibrate anyway, and the game
// initialises in the first frame, before anything can be picked up or hit.
void Haptics::PulseHere() {
  ++pulses_;
  lastPulseFrame_ = world_.frameCount();
}

}  // namespace platform

// haptics.h — one short vibration pulse.
//
// Who calls it: the event hub initialises the service when it first runs; cash pick-ups, the carried stack
// and bus hits play a pulse. Whether a pulse is wanted at all (the "Vibration" setting) is the game's
// decision before it calls Pulse. Pulses are counted per world; the frontend plays the new ones as an SDL
// rumble where a device has one, and the simulator and tests read the count.
#pragma once

#include <cstdint>

namespace platform {

class World;

class Haptics {
 public:
  explicit Haptics(World& w);

  static constexpr float kPulseSeconds = 0.05f;  ///< length of one pulse on a device

  // Static spelling for game code: the current world's haptics.
  static void Initialise();
  static void Pulse();

  bool initialised() const { return initialised_; }
  int pulseCount() const { return pulses_; }
  uint64_t lastPulseFrame() const { return lastPulseFrame_; }  // 0 when none yet

  void InitialiseHere() { initialised_ = true; }
  void PulseHere();

 private:
  World& world_;
  bool initialised_ = false;
  int pulses_ = 0;
  uint64_t lastPulseFrame_ = 0;
};

}  // namespace platform

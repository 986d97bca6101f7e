/*
 * Eases a level between 0 and 1 depending on whether anyone is seated, and turns the rotor by it:
 * the level scales a spinner's speed but a swing's amplitude.
 */
#include "rides/ride_motion.h"

#include <cmath>

#include "platform/motion.h"
#include "platform/time.h"
#include "rides/swing_system_base.h"

namespace Scripts::Systems {

void RideMotion::LateUpdate() {
  if (!rotor) return;
  const float dt = platform::Time::deltaTime();
  const bool riding = ride && ride->seated() > 0;
  _level = platform::MoveTowards(_level, riding ? 1.0f : 0.0f, dt / std::max(0.01f, easeSeconds));
  // Still: a spinner rests where it stopped, a swing hangs straight (its amplitude eased to 0).
  if (_level <= 0.0f) return;
  float angle = 0.0f;
  if (mode == Mode::Spin) {
    _phase = std::fmod(_phase + speed * _level * dt, 360.0f);
    angle = _phase;
  } else {
    // Cycles per minute become radians: a speed of 40 advances the phase by about 4.19 rad each
    // second.
    _phase = std::fmod(_phase + speed / 60.0f * 6.2831853f * dt, 6.2831853f);
    angle = amplitude * _level * std::sin(_phase);
  }
  const platform::Quat turn = glm::angleAxis(glm::radians(angle), glm::normalize(axis));
  rotor->SetLocalRotation(turn);
  // The uprights inherit the rotor's turn, and its inverse cancels it.
  const platform::Quat back = glm::inverse(turn);
  for (platform::Node* n : uprights)
    if (n) n->SetLocalRotation(back);
}

}  // namespace Scripts::Systems

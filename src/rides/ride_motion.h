// ride_motion.h — a seated ride's own motion while riders sit: the carousel and the cups turn, the wheel
// rotates with its cars hanging upright, the ship swings. It starts when the first rider sits and eases to
// a stop after the last one leaves.
//
// Who calls it: nothing; it reads its ride's seats each frame. The content builders set it up.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace Scripts::Systems {

class SwingSimple;

class RideMotion : public platform::Component {
 public:
  enum class Mode { Spin, Swing };

  platform::Ref<SwingSimple> ride;
  platform::Node* rotor = nullptr;        ///< the part that moves
  platform::Vec3 axis{0.0f, 1.0f, 0.0f};  ///< in the rotor's parent's frame
  Mode mode = Mode::Spin;
  float speed = 40.0f;                    ///< [0..1000] Spin: degrees per second; Swing: cycles per minute
  float amplitude = 35.0f;                ///< [°, 0..90] Swing: either side
  std::vector<platform::Node*> uprights;  ///< children of the rotor kept upright (a wheel's cars)
  float easeSeconds = 1.5f;               ///< [s, > 0] from still to full speed and back

  float level() const { return _level; }  ///< 0 still .. 1 full motion

  void LateUpdate() override;

 private:
  float _level = 0.0f;
  float _phase = 0.0f;  // Spin: degrees turned; Swing: radians of the cycle
};

}  // namespace Scripts::Systems

// btn_animator.h — the press animation of every button: a finger landing on an element tagged "Button"
// plays the "Btn" sound and squeezes the element down and back up once.
//
// One per game scene; it reads the interface's selection after the frame's updates, so no button needs an
// animation of its own (the interface kit tags every button it builds).
#pragma once

#include "platform/scene.h"
#include "platform/tween.h"

namespace Scripts::Profiles::Panel {

class BtnAnimator : public platform::Component {
 public:
  static constexpr const char* kButtonTag = "Button";

  float animateDelay = 0.08f;   ///< [s] down, then as long back up
  float scaleDecrement = 0.9f;  ///< the pressed scale
  platform::Ease animateEase = platform::Ease::OutQuad;

  void LateUpdate() override;
};

}  // namespace Scripts::Profiles::Panel

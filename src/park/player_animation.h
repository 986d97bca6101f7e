// player_animation.h — the character's animator: the move blend, the serve wave, the animation set of the
// current way of moving and the hand IK switch (on only while riding the chopper).
#pragma once

#include <string>

#include "core/enums.h"
#include "platform/scene.h"

namespace platform {
class Animator;
}

namespace Scripts::Systems::Player {

class PlayerAnimation : public platform::Component {
 public:
  platform::Animator* playerAnim = nullptr;
  platform::Animator* ikSetter = nullptr;  ///< the animator whose hand IK is switched; none: playerAnim
  // Animation sets, one per way of moving.
  std::string normalAnim = "Normal";
  std::string chopperAnim = "Chopper";
  std::string boardAnim = "Board";
  std::string cycleAnim = "Cycle";
  std::string hoverAnim = "Hover";

  void PlayStrafeAnim(float value);  ///< "MoveBlend"
  void SetIk(bool toEnable);
  void SetRideAnimations(Scripts::PlayerState state);
  Scripts::PlayerState currentState() const { return _curState; }

  // Event handlers.
  void PlayServeAnim();               ///< the "Serve" trigger
  void CheckForInTrigger(bool isIn);  ///< on a service spot the figure stands without its vehicle pose

  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Animator* Ik() const { return ikSetter ? ikSetter : playerAnim; }
  Scripts::PlayerState _curState = Scripts::PlayerState::ByFoot;
};

}  // namespace Scripts::Systems::Player

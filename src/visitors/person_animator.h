// person_animator.h — a visitor's (or passenger's) animator: the parameters the game sets, and the pose of
// the figure of primitives they drive (legs swing while walking, the figure sits on a seat, hops and flushes
// red when angry, raises its arms to pick up or drink).
//
// Who calls it: CustomerRequirement (and the bus passengers later). The figure's parts are found by name
// under `figure` when the animator first runs: "LegL", "LegR", "ArmL", "ArmR", "Head" (any may be missing).
#pragma once

#include "platform/scene.h"

namespace platform {
class Animator;
class MeshRenderer;
class NavAgent;
}  // namespace platform

namespace Scripts::Systems::Customers {

class PersonAnimator : public platform::Component {
 public:
  static constexpr float kAngrySeconds = 0.8f;  ///< [s] the hop and the flush
  static constexpr float kPickSeconds = 0.6f;   ///< [s] arms up for a pick or a drink

  platform::Animator* animator = nullptr;  ///< the parameters; none: looked up on the node
  platform::Node* figure = nullptr;        ///< the figure whose parts are posed; none: no pose

  void StrafeAnim(float val);         ///< "MoveBlend": 1 walking, 0 standing
  void SetAnimationSpeed(float val);  ///< "Speed"
  void PlaySitAnim();                 ///< "Sit"
  void PlayStandAnim();               ///< "Stand"
  void PlayPickBalloonAnim();         ///< "PickBalloon"
  void PlayDrinkAnim();               ///< "Drink"
  void PlayAngryReaction();           ///< "Angry"

  bool sitting() const { return _sitting; }
  float moveBlend() const { return _moveBlend; }
  int angryCount() const { return _angryCount; }

  void Awake() override;
  void LateUpdate() override;

 private:
  platform::Animator* Anim();
  void FindParts();

  platform::Node* _legL = nullptr;
  platform::Node* _legR = nullptr;
  platform::Node* _armL = nullptr;
  platform::Node* _armR = nullptr;
  platform::Node* _head = nullptr;
  platform::MeshRenderer* _headRenderer = nullptr;
  platform::NavAgent* _agent = nullptr;
  platform::Vec3 _legLRest{0.0f}, _legRRest{0.0f}, _armLRest{0.0f}, _armRRest{0.0f}, _figureRest{0.0f};
  platform::Color _headColor{1.0f};
  bool _partsFound = false;
  bool _sitting = false;
  bool _atRest = false;  // the rest pose is applied
  float _moveBlend = 0.0f;
  float _speed = 1.0f;
  float _phase = 0.0f;
  float _angry = 0.0f;  // seconds of the angry hop left
  float _pick = 0.0f;   // seconds of the raised arms left
  int _angryCount = 0;
};

}  // namespace Scripts::Systems::Customers

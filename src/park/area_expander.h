// area_expander.h — the park's outer wall moving outward, one expansion per area unlock spot.
//
// Paying an area spot (1 s later, through the build-order guide) lifts the wall, slides it to its next
// place and drops it with dust; the new ground becomes wandering space and the bonus panel offers
// "CashMultiple" × 2,500. Closing the panel pays the bonus and counts the expansion in "CashMultiple", in
// one frame, so a kill can neither pay it twice nor count it unpaid. At start the guide restores every
// wall already opened (CheckForMovingOfWall for each build-order index reached); the count of expansions
// done is rebuilt that way, not stored.
//
// Who calls it: the build-order guide (CheckForMovingOfWall, AnimateTheWall, cameraPivotPoint); the bonus
// panel's button (CloseThePanel). The content builders fill the fields.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace platform {
class Animator;
class Collider;
class Label;
class ParticleEmitter;
class UiParticles;
}  // namespace platform

namespace Scripts::Systems {

class AreaExpander : public platform::Component {
 public:
  static constexpr int kBonusPerExpansion = 2500;  ///< [cash] × CashMultiple
  static constexpr float kLiftDelay = 0.3f;        ///< [s] before the wall lifts
  static constexpr float kLiftSeconds = 0.25f;     ///< [s] up, and down again
  static constexpr float kSlideSeconds = 1.0f;     ///< [s] to the next place
  static constexpr float kExtrasGrowSeconds = 0.4f;

  struct Wall {
    platform::Node* wallToShow = nullptr;
    platform::Node* extras = nullptr;
    platform::Node* darkPart = nullptr;  ///< the shade over ground not yet opened; none allowed
  };

  // Set by the content builder. The four arrays hold one entry per area unlock spot, in build order.
  platform::Node* cameraPivotPoint = nullptr;
  platform::Animator* expansionAnimator = nullptr;  ///< triggers "Idle", "Expansion", "TransitionBack"
  platform::UiParticles* confettiVfx = nullptr;
  platform::Label* earningCashText = nullptr;
  platform::Node* endWallPivot = nullptr;  ///< moved outward
  platform::Node* sizePivot = nullptr;     ///< lifted while the wall moves
  platform::ParticleEmitter* dustParticles = nullptr;
  float movingYPos = 1.5f;                           ///< [units] the lift height
  std::vector<int> movingIndices;                    ///< build-order index at which each wall stands open
  std::vector<platform::Collider*> addingColliders;  ///< the new wandering area of each expansion
  std::vector<Wall> wallsToShow;
  std::vector<float> moveOffsets;  ///< the wall pivot's local z after each expansion

  void CheckForMovingOfWall(int index);
  void AnimateTheWall();
  void CloseThePanel();

  int curLimitIndex() const { return _curLimitIndex; }
  int cashMultiple() const { return _cashMultiple; }
  int bonus() const { return _cashMultiple * kBonusPerExpansion; }
  bool panelOffered() const { return _panelOffered; }
  bool moving() const { return _moving; }

  void Awake() override;  ///< reads "CashMultiple"
  void Start() override;

 private:
  void AddWanderArea(size_t k);
  void HideDark(size_t k);

  int _cashMultiple = 1;
  int _curLimitIndex = 0;
  float _startYPos = 0.0f;
  bool _panelOffered = false;
  bool _moving = false;
};

}  // namespace Scripts::Systems

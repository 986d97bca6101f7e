// ground_reward.h — the investment spot on the ground (OnGroundReward) and its panel (RewardPanel).
//
// Who calls it: the player walking onto a spot (trigger notices), the panel's buttons (RewardInvestment,
// the close button's CloseThePanel(true)), the hub, the content builders.
//
// The spot cycles: hidden (created, used or declined) -> shown (Reappear: every mode switch and the end of
// its countdown, from level 3) -> panel open (the player on the spot) -> hidden for reappearingDelay after an
// investment reward or a decline, or shown again when he walks off. Declining by the close button pays
// 100 cash (CloseRewardPanelEvent); walking off only closes the panel. Every spot hides on every
// investment reward, whichever offer earned it.
#pragma once

#include "core/enums.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace platform {
class CanvasGroup;
class Collider;
class Label;
class MeshRenderer;
}  // namespace platform
namespace Scripts::Scriptables::Data {
struct RewardData;
}

namespace Scripts::Systems::Rewards {

class RewardPanel;

class OnGroundReward : public platform::Component {
 public:
  static constexpr float kTimerThreshold = 0.1f;  ///< [s] a countdown below this has finished
  static constexpr int kShowLevel = 3;            ///< the spot appears from this level on
  static constexpr float kSettleSeconds = 0.1f;   ///< [s] back to rest scale
  static constexpr float kPulseSeconds = 0.25f;   ///< [s] one half of the pulse

  // Set by the content builder.
  const Scriptables::Data::RewardData* data = nullptr;
  platform::MeshRenderer* targetSprite = nullptr;  ///< the coloured ring
  platform::Node* targetTransform = nullptr;       ///< the ring's node, which pulses
  platform::Node* gfx = nullptr;                   ///< the case on the ring
  platform::Collider* myCol = nullptr;             ///< the spot's trigger volume
  float changeInSize = 1.25f;                      ///< [x rest scale, > 0] the top of the pulse
  float reappearingDelay = 60.0f;                  ///< [s, >= 0] away after a use or a decline
  platform::Color collisionColor{1.0f, 0.85f, 0.2f, 1.0f};
  platform::Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};

  void Reappear();
  void ReappearOnSwitch(GameState state);
  void Hide(RewardedType type);
  void PrepareForReappearing();

  bool shown() const;  ///< the trigger volume is on
  bool hasTriggered() const { return _hasTriggered; }
  bool startTimer() const { return _startTimer; }
  float curTimer() const { return _curTimer; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  platform::Routine OpenNextFrame();
  void Settle();

  platform::Vec3 _actualSize{1.0f};
  bool _hasTriggered = false;
  bool _startTimer = false;
  float _curTimer = 0.0f;
  RewardPanel* _rewardPanel = nullptr;
  platform::RoutineHandle _waiting;
};

class RewardPanel : public platform::Component {
 public:
  static constexpr int kDeclineCash = 100;  ///< [cash] paid for declining by the close button

  inline static platform::WorldStatic<RewardPanel*> Instance;

  // Set by the content builder.
  platform::CanvasGroup* canvasGroup = nullptr;
  platform::Label* priceText = nullptr;

  void PopulateThePanel(int rewardAmount, platform::Node& targetCase, platform::Collider& col,
                        OnGroundReward& reward);
  void RewardInvestment();                   ///< the panel's video button
  void CloseThePanel(bool toHideTheReward);  ///< the close button passes true

  bool open() const { return _open; }

  void Awake() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::Node> _curRewardCase;
  platform::Ref<OnGroundReward> _curReward;
  platform::Ref<platform::Collider> _curCollider;
  bool _open = false;
};

}  // namespace Scripts::Systems::Rewards

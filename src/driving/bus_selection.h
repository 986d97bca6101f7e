// bus_selection.h — the park's bus trigger (BusEntry), the one active bus among several (BusSelector), and
// the panel that browses, equips and unlocks buses (BusSelectionPanel).
//
// Who calls it: physics (the player standing on the trigger), the hub (OnChangeGameState, OnReward), the
// panel's buttons, the progress bar (the active bus).
//
// Ownership lives in "BusBought" + index (1 = owned; bus 0 always), the choice in "CurBusIndex".
#pragma once

#include <vector>

#include "core/enums.h"
#include "driving/levels.h"
#include "platform/routine.h"

namespace platform {
class Image;
class Label;
class VirtualCamera;
}  // namespace platform

namespace Scripts::Systems::Bus {

class BusController;

class BusEntry : public platform::Component {
 public:
  static constexpr float kStartDelay = 1.0f;  ///< s standing before the ring starts to fill
  static constexpr float kScaleTime = 0.1f;   ///< s of the marker's grow and shrink

  platform::Ref<platform::Node> targetTransform;
  platform::Ref<platform::Image> timerFiller;
  float changeInSize = 1.2f;     ///< uniform scale of the marker while stood on [Limit: > 0]
  float triggerDuration = 2.0f;  ///< s to fill the ring [Limit: > 0]
  platform::Color collisionColor{0.3f, 0.85f, 0.4f, 1.0f};
  platform::Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};

  void ResetTheTrigger(GameState state);
  bool isTriggering() const { return _isTriggering; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  static bool IsPlayer(platform::Collider& other);
  platform::Routine FillRoutine();
  platform::Vec3 _actualSize{1.0f};
  bool _isTriggering = false;
  // A fill runs only while the round it started in is current: leaving, a mode switch and a completed fill
  // each start a new round, so a second fill (from an earlier entry's delayed start) never switches again.
  unsigned _fillRound = 0;
};

class BusSelector : public platform::Component {
 public:
  static constexpr float kStartDelay = 0.1f;   ///< s, from the first run (or a bus change) to the full reset
  static constexpr float kDriveDelay = 0.15f;  ///< s, from the switch to driving to emptying the bus
  static constexpr float kParkDelay = 0.5f;    ///< s, from the switch to the park to putting the buses away
  inline static platform::WorldStatic<BusSelector*> Instance;

  platform::Ref<platform::VirtualCamera> busCamera;
  std::vector<platform::Ref<BusController>> buses;

  void EnableBusAt(int index);
  platform::Node* GetActiveBus() const;
  BusController* activeController() const;
  void HideAllBus(GameState state);
  int curBus() const { return _curBus; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void FollowWithCamera();
  int _curBus = 0;
};

class BusSelectionPanel : public platform::Component {
 public:
  static constexpr float kScaleTime = 0.25f;  ///< s to open or close the panel

  platform::Ref<platform::Node> selectionPanel;
  platform::Ref<platform::Image> busShowingImage;
  platform::Ref<platform::Node> adIcon;
  platform::Ref<platform::Label> buyText;
  platform::Ref<platform::Label> busNameText;  ///< the browsed bus's name
  std::vector<Scriptables::Data::BusData> busesData;
  platform::Ref<BusSelector> busSelector;

  void OpenPanel(bool val);
  void TraverseSelection(bool forward);
  void BuyItem();
  void RewardAfterAd(RewardedType type);
  int browsed() const { return _curBusIndex; }
  static bool Owned(int index);
  // The button's word for a bus: "In use" for the one driven now, "Equip" for another owned one, "Use" for
  // one a video unlocks.
  static const char* BuyText(int index);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowBrowsed();
  void Equip();
  int _curBusIndex = 0;
};

}  // namespace Scripts::Systems::Bus

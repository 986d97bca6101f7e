// bus_detection.h — how the bus senses the world and recovers from a wreck: the body's and the parts'
// volumes, the route's end marker, the revive offer and its effect.
//
// Who calls it: physics (trigger notices on the bus body and its parts); the hub (OnChangeGameState,
// OnResetBusAfterDeath, OnRevivePlayer, OnReplayBus, OnRespawnWithRevive); the revive button.
#pragma once

#include "core/enums.h"
#include "platform/physics.h"
#include "platform/routine.h"

namespace platform {
class Button;
class CanvasGroup;
class ParticleEmitter;
}  // namespace platform

namespace Scripts::Systems::Bus {

class BusSystem;

// On the bus body: stops, obstacles, the end marker and checkpoints.
class BusCollisionDetection : public platform::Component {
 public:
  void Start() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  BusSystem* Bus();
  platform::Ref<BusSystem> _busSystem;
};

// On a further volume of the bus (the tail): anything it knocks rocks the body and passes the damage on.
class BusPartDetection : public platform::Component {
 public:
  platform::Ref<platform::Node> bodyPivot;
  void OnTriggerEnter(platform::Collider& other) override;
};

// The route's end marker: it ignores the bus for the first 4 s of every drive.
class EndProfile : public platform::Component {
 public:
  static constexpr float kArmDelay = 4.0f;  ///< s of each drive in which the end is ignored
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void EnableCollider(GameState state);
  bool armed() const;

 private:
  platform::Routine ArmRoutine();
  platform::Ref<platform::Collider> _myCol;
  platform::RoutineHandle _arming;
};

// The offer, for timeToShowReviveBtn seconds after a wreck, to bring the lost passengers and wagons back
// by watching a video.
class ReviveSystem : public platform::Component {
 public:
  platform::Ref<platform::CanvasGroup> revivePanel;
  platform::Ref<platform::Node> btnAnimation;
  float timeToShowReviveBtn = 5.0f;  ///< s the offer stays [Limit: > 0]
  platform::Ref<platform::Button> reviveBtn;

  void ShowRevivePanel();
  void HidePanel();
  void HidePanel(GameState state) { (void)state, HidePanel(); }
  void WatchAdToRevive();
  bool showing() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Routine OfferRoutine();
  void ResetButton();
  platform::RoutineHandle _offer;
};

class ReviveEffect : public platform::Component {
 public:
  platform::Ref<platform::ParticleEmitter> reviveEffect;
  platform::Ref<platform::Node> follow;  ///< the emitter is moved here before it plays (the bus)
  void PlayRevive();
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Scripts::Systems::Bus

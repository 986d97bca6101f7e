// bus_controller.h — the bus on its route: hold the screen to drive, let go to slow down, the last
// checkpoint to come back to after a wreck, and the start of the route.
//
// Who calls it: the hub (OnChangeGameState, OnBusReachedEnd, OnPassedABusPoint, OnResetBusAfterDeath,
// OnTakeDamage, OnReplayBus), the bus selector (full reset at the start of a drive, stop), the simulator.
//
// The bus does not steer: a route follower moves it along the level's route at _curMoveSpeed. Holding
// (primary pointer down, not over the interface) eases the speed toward moveSpeed, releasing eases it back
// toward 0 at the same rate until it is 0.01 or less; the speed itself survives stops and wrecks.
//
// The saved point (where a wreck rebuilds the bus) is the last checkpoint passed on this route, or the
// level's start when none has been passed since the route began or was reloaded.
#pragma once

#include "core/enums.h"
#include "platform/routine.h"
#include "platform/spline.h"

namespace Scripts::Managers {
class AreaAdjuster;
}

namespace Scripts::Systems::Bus {

class BusSystem;
class Wagon;

class BusController : public platform::Component {
 public:
  static constexpr float kStartDelay = 0.15f;     ///< s, from a full reset to input
  static constexpr float kResumeDelay = 0.1f;     ///< s, from the rebuild at the saved point to input
  static constexpr float kResidualSpeed = 0.01f;  ///< units/s; at or below it, letting go slows no more

  platform::Ref<platform::SplineFollower> follower;
  float moveSpeed = 12.0f;     ///< units/s, top speed along the route [Limit: > 0]
  float acceleration = 1.5f;   ///< 1/s, rate of speeding up and of slowing down [Limit: > 0]
  float startDistance = 0.0f;  ///< fraction of the route, the saved point before any reset [Limit: 0..1]
  platform::Ref<Managers::AreaAdjuster> areaAdjuster;
  platform::Ref<Wagon> tailWagon;  ///< the tail's positioner takes the route with the follower

  void StopTheBus();
  void PutToStart(GameState state);
  void PutToStart();
  // Puts the bus on the active route's start at once, without the reset's wait: what is seen from the
  // first frame. Does nothing while no route is loaded.
  void ShowAtTheStart();
  void StartTakingInput(GameState state);
  void SavePreviousPoint();
  void LoadPreviousPos();
  void CheckForDamage(ObstacleType type);

  float curMoveSpeed() const { return _curMoveSpeed; }
  double previousSplinePos() const { return _previousSplinePos; }
  bool takesInput() const { return _takeInput; }
  bool moving() const { return _move; }
  BusSystem* bus() const { return _myBus.get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  platform::Routine PutToStartRoutine();
  void PlaceAtTheStart();
  platform::Collider* OwnVolume() const;
  platform::Ref<BusSystem> _myBus;
  float _curMoveSpeed = 0.0f;
  double _previousSplinePos = 0.0;
  bool _move = false;
  bool _takeInput = false;
};

}  // namespace Scripts::Systems::Bus

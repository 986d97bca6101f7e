// obstacles.h — what stands or moves in the bus's way: the obstacle kinds, the trigger that sets a group of
// them going when the bus comes near, and the limp-body switch of people.
//
// Who calls it: the level builder places obstacles and their enablers in a level's layouts; the bus's body
// and part volumes (bus_detection.h) knock them away (IDestroyable) and take the damage of their kind
// (GetObstacleType); OnReplayBus re-arms every enabler that fired.
//
// Each kind waits until its enabler fires (StartAction), moves in its per-frame step (DoAction, only with
// needUpdateLoop), reacts to a hit (DestroyTheItem with the obstacle's position minus the hitter's), and is
// reset by StopAction. What a reset restores differs per kind; see each class.
#pragma once

#include <string>
#include <vector>

#include "core/enums.h"
#include "core/interfaces.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace platform {
class Animator;
}

namespace Scripts::Profiles::Obstacles {

// ---------------------------------------------------------------------------------------------------------
// Limp bodies
// ---------------------------------------------------------------------------------------------------------

// A person's switch between walking (animated, limbs kinematic, limb volumes off) and limp (limbs thrown by
// physics). The limbs are the bodies and volumes below the node's first child.
class RagdollProfile : public platform::Component {
 public:
  static constexpr float kDestroyDelay = 3.0f;  ///< seconds from going limp to being destroyed

  platform::Ref<platform::Animator> anim;
  float force = 4.0f;           ///< impulse per unit of direction, N·s
  bool keepSameParent = false;  ///< false: a limp person leaves its parent (a seated passenger, the bus)

  void EnableRagDoll(bool limp, platform::Vec3 direction = platform::Vec3(0.0f));
  bool isLimp() const { return limp_; }

  void Awake() override;
  void Start() override;

 private:
  void Collect();
  std::vector<platform::Ref<platform::Collider>> colliders_;
  std::vector<platform::Ref<platform::Rigidbody>> bodies_;
  bool limp_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// The family
// ---------------------------------------------------------------------------------------------------------

class ObstacleBase : public platform::Component, public Interfaces::IDestroyable {
 public:
  ObstacleType type = ObstacleType::SingleDamage;
  bool needUpdateLoop = true;  ///< the per-frame motion runs only when set

  virtual void DoAction() {}
  virtual void StartAction() {}
  virtual void StopAction() {}
  ObstacleType GetObstacleType() const { return type; }
  // Moving: StartAction has run and the obstacle has neither arrived for good nor been hit.
  virtual bool moving() const { return false; }

  void LateUpdate() override {
    if (needUpdateLoop) DoAction();
  }
  void DestroyTheItem(platform::Vec3 /*direction*/) override {}

 protected:
  // Shared motion: forward along the node's own forward, facing an end point, arrival within 0.25.
  static constexpr float kArrived = 0.25f;
  void WalkForward(float speed);
  void FaceTowards(platform::Vec3 point);
  bool ArrivedAt(platform::Vec3 point) const;
  // One frame toward `point` (walking forward, turning to face it unless `face` is off); true once there,
  // without moving.
  bool StepTowards(platform::Vec3 point, float speed, bool face = true);
  // Switch a body between moved-by-the-game and simulated; a null body is skipped.
  static void SetKinematic(platform::Rigidbody* body, bool kinematic);
  // A hit: the body is simulated and thrown by `impulse`, spun about the up axis by `spin`.
  static void Throw(platform::Rigidbody* body, platform::Vec3 impulse, float spin);
  // A reset: the body is moved by the game again, and the node stands at `position` facing `rotation`.
  void PutBack(platform::Rigidbody* body, platform::Vec3 position, platform::Quat rotation);
  // Every model off (a null one is skipped).
  static void HideAll(const std::vector<platform::Ref<platform::Node>>& models);
};

// Drives a stretch of road from startPoint to endPoint in a loop with a random model; a hit throws it, and
// 2 s later it comes back at its start with another model and drives again.
class TrafficCar : public ObstacleBase {
 public:
  static constexpr float kRespawnDelay = 2.0f;  ///< s from a hit to driving again from the start
  platform::Ref<platform::Node> startPoint, endPoint;
  std::vector<platform::Ref<platform::Node>> randomCars;  ///< the models, one shown at a time
  float moveSpeed = 8.0f;                                 ///< units/s [Limit: > 0]
  float destructionPower = 3.0f;  ///< impulse per unit of the hit's offset, N·s [Limit: >= 0]
  bool startMoving = false;
  int randomIndex = 0;

  void Awake() override;
  void DoAction() override;
  void StartAction() override;
  void StopAction() override;
  void DestroyTheItem(platform::Vec3 direction) override;
  bool moving() const override { return startMoving; }

 private:
  void ShowRandomModel();
  platform::Ref<platform::Rigidbody> body_;
  platform::Ref<platform::Collider> col_;
  platform::Vec3 initialPosition_{0.0f};
  platform::Quat initialRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// A parked car that pulls out to endPoint and stays there; a hit throws it away for good (1.5 s).
class ParkedObstacle : public ObstacleBase {
 public:
  static constexpr float kHideDelay = 1.5f;  ///< s from a hit to gone
  platform::Ref<platform::Node> startPoint, endPoint;
  std::vector<platform::Ref<platform::Node>> randomCars;
  float moveSpeed = 3.0f;         ///< units/s [Limit: > 0]
  float destructionPower = 3.0f;  ///< impulse per unit of the hit's offset, N·s [Limit: >= 0]

  void Awake() override;
  void DoAction() override;
  void StartAction() override;
  void StopAction() override;
  void DestroyTheItem(platform::Vec3 direction) override;
  bool moving() const override { return moving_; }

 private:
  platform::Ref<platform::Rigidbody> body_;
  platform::Ref<platform::Collider> col_;
  platform::Vec3 initialPosition_{0.0f};
  platform::Quat initialRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool moving_ = false;
  bool arrived_ = false;
};

// A car that drives to endPoint and stands; a hit throws it off its parent; a reset hides it, and a hidden
// one stays hidden (its StartAction does not show it).
class CarObstacle : public ObstacleBase {
 public:
  static constexpr float kHideDelay = 2.0f;  ///< s from a hit to gone
  platform::Ref<platform::Node> startPoint, endPoint;
  float moveSpeed = 6.0f;  ///< units/s [Limit: > 0]

  void Awake() override;
  void OnEnable() override;
  void DoAction() override;
  void StartAction() override;
  void StopAction() override;
  void DestroyTheItem(platform::Vec3 direction) override;
  bool moving() const override { return moving_; }

 private:
  void ResetPlace();
  platform::Ref<platform::Rigidbody> body_;
  platform::Vec3 initialPosition_{0.0f};
  platform::Quat initialRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool moving_ = false;
  bool arrived_ = false;
};

// An animal that walks across to endPoint and stands; a hit throws it (gone after 1 s); a reset brings it
// back to its start.
class AnimalObstacle : public ObstacleBase {
 public:
  static constexpr float kHideDelay = 1.0f;  ///< s from a hit to gone
  platform::Ref<platform::Node> endPoint;
  float moveSpeed = 2.0f;  ///< units/s [Limit: > 0]
  platform::Ref<platform::Animator> animator;

  void Awake() override;
  void DoAction() override;
  void StartAction() override;
  void StopAction() override;
  void DestroyTheItem(platform::Vec3 direction) override;
  bool moving() const override { return moving_; }

 private:
  platform::Ref<platform::Rigidbody> body_;
  platform::Ref<platform::Collider> col_;
  platform::Vec3 startPosition_{0.0f};
  platform::Quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool moving_ = false;
};

// A person who walks across to endPoint and leaves there; a hit makes them go limp (destroyed 3 s later).
// A reset restores nothing.
class HumanObstacle : public ObstacleBase {
 public:
  platform::Ref<platform::Node> endPoint;
  float moveSpeed = 1.8f;  ///< units/s [Limit: > 0]
  platform::Ref<platform::Animator> animator;
  platform::Ref<RagdollProfile> ragdollProfile;

  void Awake() override;
  void DoAction() override;
  void StartAction() override;
  void DestroyTheItem(platform::Vec3 direction) override;
  bool moving() const override { return moving_; }

 private:
  platform::Ref<platform::Collider> col_;
  bool moving_ = false;
};

// A train crossing the road from startPoint to endPoint (no turning); a hit makes its wagons fall apart,
// put back together 2 s later where it stopped.
class TrainObstacle : public ObstacleBase {
 public:
  static constexpr float kRebuildDelay = 2.0f;  ///< s from a hit to the train whole again
  platform::Ref<platform::Node> startPoint, endPoint;
  platform::Ref<platform::Node> train;
  float moveSpeed = 10.0f;  ///< units/s [Limit: > 0]
  std::vector<platform::Ref<platform::Rigidbody>> wagonBodies;

  void Awake() override;
  void DoAction() override;
  void StartAction() override;
  void StopAction() override;
  void DestroyTheItem(platform::Vec3 direction) override;
  bool moving() const override { return moving_; }

 private:
  platform::Vec3 ownLocalPosition_{0.0f};
  std::vector<platform::Vec3> wagonLocalPositions_;
  bool moving_ = false;
};

// Every loopingTime seconds after its enabler fired, moves to its local reachingPos over reachingDelay: an
// object that drops or slides into the road once, then keeps "moving" to where it already is.
class LoopingObstacle : public ObstacleBase {
 public:
  static constexpr float kHideDelay = 2.0f;
  static constexpr float kTimerThreshold = 0.1f;
  platform::Vec3 reachingPos{0.0f};  ///< local position it moves to
  float loopingTime = 3.0f;          ///< seconds [Limit: > 0]
  float reachingDelay = 0.5f;        ///< seconds of the move [Limit: >= 0]

  void DoAction() override;
  void StartAction() override;
  void DestroyTheItem(platform::Vec3 direction) override;
  bool moving() const override { return moving_; }

 private:
  float timer_ = 0.0f;
  bool moving_ = false;
};

// Stands still; a hit makes it solid, pushes it and hides it 2 s later.
class IdleObstacle : public ObstacleBase {
 public:
  static constexpr float kHideDelay = 2.0f;
  void Awake() override;
  void DestroyTheItem(platform::Vec3 direction) override;

 private:
  platform::Ref<platform::Collider> col_;
  platform::Ref<platform::Rigidbody> body_;
};

// ---------------------------------------------------------------------------------------------------------
// ObstacleEnabler
// ---------------------------------------------------------------------------------------------------------

// An invisible volume ahead of a group of obstacles: the bus (tag "Player") entering it starts them, once
// per route; OnReplayBus resets them and re-arms it.
class ObstacleEnabler : public platform::Component {
 public:
  std::vector<platform::Ref<ObstacleBase>> obstaclesToEnable;

  void ResetTheObstacles();
  bool fired() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  platform::Ref<platform::Collider> _myCol;
};

}  // namespace Scripts::Profiles::Obstacles

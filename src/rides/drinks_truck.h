// drinks_truck.h — the drinks shop's restock by play: the small car the joystick drives (CarController), the
// stack of drinks it carries and the way it points (CarStacking), and the truck that loads it once per
// delivery (DrinksTruckSystem). The car unloads into the drinks shop one drink a frame and then ends the
// action with ReturnToNormal; OnReturnToNormal re-arms the truck.
//
// Who calls it: the frame (Update), the physics (trigger contacts), the event hub, the content builder.
#pragma once

#include <vector>

#include "core/utility.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace platform {
class CharacterController;
class Collider;
class Joystick;
}  // namespace platform

namespace Scripts::Systems {

class BottleMachine;

class CarController : public platform::Component {
 public:
  // Set by the content builder.
  platform::CharacterController* controller = nullptr;
  platform::Joystick* joystick = nullptr;  ///< none: the car stays still
  float speed = 8.0f;                      ///< [m/s]
  float turnSpeed = 360.0f;                ///< [deg/s]
  float maxTireRot = 30.0f;                ///< [deg] steering at full deflection
  float tireRotSpeed = 10.0f;              ///< [1/s]
  platform::Ref<platform::Node> frontTireLeft, frontTireRight, backTireLeft, backTireRight;

  bool stop = false;
  platform::Vec3 input{0.0f};
  float frontRotY = 0.0f;
  float frontTireRot = 0.0f;

  void Start() override;
  void Update() override;

 private:
  float curSpeed = 0.0f;
  float curRotSpeed = 0.0f;
};

// The drinks on the car in a grid of rows (x), rows of rows (z) and layers (y), and the way to go: the
// truck until loaded, then the shop.
class CarStacking : public platform::Component {
 public:
  static constexpr float kDropEndDelay = 0.5f;  ///< [s] from the last drink delivered to ReturnToNormal

  // Set by the content builder.
  platform::Ref<platform::Node> stackingPos;
  float xOffset = 0.3f, yOffset = 0.4f, zOffset = 0.3f;
  float maxXVal = 0.5f, maxZVal = 0.5f;
  float tweenDelay = 0.3f;  ///< [s] a drink's jump onto the car
  platform::Ref<platform::Node>
      markerArrow;  ///< shown while the car is out; its forward turned to the target
  platform::Ref<platform::Node> pickPoint, dropPoint;

  std::vector<platform::Ref<platform::Node>> stackedItems;
  float curXPos = 0.0f, curYPos = 0.0f, curZPos = 0.0f;

  platform::Node* target() const { return _target.get(); }
  bool isDropping() const { return _dropping; }

  void StartStacking(platform::Node& item);
  platform::Node* GetLastItem();
  void PointToDropPoint() { _target = dropPoint; }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  platform::Routine DropItems(BottleMachine& shop);
  void PointTheArrow();

  platform::Ref<platform::Node> _target;
  bool _dropping = false;
};

class DrinksTruckSystem : public platform::Component {
 public:
  // Set by the content builder.
  const Scripts::Scriptables::Utility* utility = nullptr;
  int bottleSpawningLimit = 6;  ///< [drinks, >= 1] per load
  platform::Ref<platform::Node> spawningPos;

  bool isArmed() const;

  void ResetTheCollider();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  platform::Routine SpawnBottles(CarStacking& car);

  platform::Collider* col = nullptr;
  bool _loading = false;
};

}  // namespace Scripts::Systems

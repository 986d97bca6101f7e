/*
 * Loads drinks onto a joystick-driven car and unloads them at the shop. Entering the truck's
 * volume starts SpawnBottles, which feeds CarStacking one drink a frame, turns the arrow to the
 * drop point and disables the volume. Entering the shop's collider starts DropItems, which empties
 * the stack and raises ReturnToNormalEvent; the truck listens for that and enables its volume
 * again. CarController only moves the car and its wheels.
 */
#include "rides/drinks_truck.h"

#include <cmath>

#include "core/events_manager.h"
#include "platform/input.h"
#include "platform/motion.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "rides/item_shops.h"

namespace Scripts::Systems {

using platform::Quat;
using platform::Vec3;
using Scripts::Managers::EventsManager;

namespace {
constexpr float kJumpHeight = 1.0f;
constexpr float kGrowSeconds = 0.15f;
constexpr float kRollFactor = 50.0f;  // [deg per m] how fast the wheels roll for the car's speed

Quat Euler(float x, float y, float z) { return Quat(glm::radians(Vec3(x, y, z))); }
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CarController
// ---------------------------------------------------------------------------------------------------------

void CarController::Start() {
  curSpeed = speed;
  curRotSpeed = turnSpeed;
}

void CarController::Update() {
  if (stop) return;
  const float dt = platform::Time::deltaTime();
  input = joystick ? Vec3(joystick->Horizontal(), 0.0f, joystick->Vertical()) : Vec3(0.0f);
  const float amount = glm::length(input);
  platform::Node& car = node();
  if (amount > 0.0f) {
    // The joystick's axes are world directions: x right, z forward.
    const Quat toward = glm::angleAxis(std::atan2(input.x, input.z), Vec3(0.0f, 1.0f, 0.0f));
    // The turn is limited per frame: 360 deg/s over 0.02 s allows 7.2 degrees.
    car.SetRotation(platform::RotateTowards(car.rotation(), toward, curRotSpeed * dt));
  }
  // The step follows the car's own heading, not the stick, so the car drives an arc while it is
  // still turning. A half-pushed stick halves the speed.
  const Vec3 step = car.forward() * (amount * curSpeed * dt);
  if (controller)
    controller->Move(step);
  else
    car.SetPosition(car.position() + step);
  Vec3 local = car.localPosition();
  // Pins the car to its parent's height, whatever the move did vertically.
  local.y = 0.0f;
  car.SetLocalPosition(local);

  frontRotY += dt * amount * curSpeed * kRollFactor;
  const float h = input.x;
  frontTireRot = h != 0.0f ? maxTireRot * h : 0.0f;
  const Quat front = Euler(frontRotY, h != 0.0f ? frontTireRot : 0.0f, 0.0f);
  const Quat back = Euler(frontRotY, 0.0f, 0.0f);
  // The cap keeps slerp from overshooting on a long frame: at the default rate 0.02 s gives 0.2,
  // while 0.2 s would give 2.
  const float t = std::min(1.0f, tireRotSpeed * dt);
  for (auto* wheel : {frontTireLeft.get(), frontTireRight.get()})
    if (wheel) wheel->SetLocalRotation(glm::slerp(wheel->localRotation(), front, t));
  for (auto* wheel : {backTireLeft.get(), backTireRight.get()})
    if (wheel) wheel->SetLocalRotation(glm::slerp(wheel->localRotation(), back, t));
}

// ---------------------------------------------------------------------------------------------------------
// CarStacking
// ---------------------------------------------------------------------------------------------------------

void CarStacking::OnEnable() {
  if (markerArrow) markerArrow->SetActive(true);
  // Each outing begins with the pick point as target; SpawnBottles switches it once the load is
  // done.
  _target = pickPoint;
  PointTheArrow();
}

void CarStacking::LateUpdate() { PointTheArrow(); }

void CarStacking::PointTheArrow() {
  // After the car has turned this frame: the arrow keeps its heading in the world, toward the target.
  if (!markerArrow || !_target) return;
  Vec3 way = _target->position() - markerArrow->position();
  way.y = 0.0f;
  // Straight above or below the target there is no heading to compute, so the arrow keeps its last
  // one.
  if (glm::dot(way, way) < 1e-6f) return;
  markerArrow->SetRotation(glm::angleAxis(std::atan2(way.x, way.z), Vec3(0.0f, 1.0f, 0.0f)));
}

void CarStacking::OnDisable() {
  if (markerArrow) markerArrow->SetActive(false);
  _target = nullptr;
  // A delivery cut short by hiding the car drops its routine with the car.
  _dropping = false;
}

// Places the drink at the cursor, then moves the cursor to the next cell. With the default offsets
// x takes 0 and 0.3, since 0.6 passes 0.5, and z does the same, so a layer holds four drinks and
// the fifth starts at height 0.4.
void CarStacking::StartStacking(platform::Node& item) {
  stackedItems.emplace_back(&item);
  if (stackingPos) item.SetParent(stackingPos.get(), false);
  platform::Tweens::LocalJump(item, Vec3(curXPos, curYPos, curZPos), kJumpHeight, 1, tweenDelay);
  item.SetLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
  platform::Tweens::Scale(item, 1.0f, kGrowSeconds);
  curXPos += xOffset;
  if (curXPos > maxXVal) {
    curXPos = 0.0f;
    curZPos += zOffset;
    if (curZPos >= maxZVal) {
      curZPos = 0.0f;
      curYPos += yOffset;
    }
  }
}

// Takes from the back, so the drink loaded last leaves first, and gives null when no live drink is
// left.
platform::Node* CarStacking::GetLastItem() {
  // Freed drinks (a pool cleared under the car) are skipped rather than handed on.
  while (!stackedItems.empty() && !stackedItems.back()) stackedItems.pop_back();
  if (stackedItems.empty()) return nullptr;
  platform::Node* item = stackedItems.back().get();
  curXPos -= xOffset;
  if (curXPos < 0.0f) {
    curXPos = 0.0f;
    curZPos -= zOffset;
    if (curZPos < 0.0f) {
      curZPos = 0.0f;
      curYPos = std::max(0.0f, curYPos - yOffset);
    }
  }
  stackedItems.pop_back();
  return item;
}

void CarStacking::OnTriggerEnter(platform::Collider& other) {
  if (_dropping) return;
  auto* shop = other.node().GetComponentInParent<BottleMachine>();
  // Only the shop's delivery spot takes drinks, and it is open only while the shop is out of stock.
  if (!shop || &other != shop->triggeringCol.get()) return;
  _dropping = true;
  platform::StartRoutine(*this, DropItems(*shop));
}

platform::Routine CarStacking::DropItems(BottleMachine& shop) {
  platform::Ref<BottleMachine> ref(&shop);
  // The count is taken up front because GetLastItem shrinks the list. If it skipped freed drinks,
  // the last passes get null and only wait a frame.
  const std::size_t count = stackedItems.size();
  for (std::size_t i = 0; i < count; ++i) {
    platform::Node* drink = GetLastItem();
    // The shop may be gone after a frame's wait, so the reference is checked for each drink.
    if (drink && ref) ref->AddBottles(*drink);
    co_await platform::NextFrame();
  }
  co_await platform::Wait(kDropEndDelay);
  _dropping = false;
  EventsManager::ReturnToNormalEvent();
}

// ---------------------------------------------------------------------------------------------------------
// DrinksTruckSystem
// ---------------------------------------------------------------------------------------------------------

void DrinksTruckSystem::Awake() { col = node().GetComponent<platform::Collider>(); }

void DrinksTruckSystem::OnEnable() {
  EventsManager::OnReturnToNormal.Add(this, &DrinksTruckSystem::ResetTheCollider);
}

void DrinksTruckSystem::OnDisable() {
  EventsManager::OnReturnToNormal.Remove(this, &DrinksTruckSystem::ResetTheCollider);
  // Without this, a load cut short would leave _loading set and isArmed false.
  _loading = false;
}

bool DrinksTruckSystem::isArmed() const { return col && col->enabled() && !_loading; }

void DrinksTruckSystem::ResetTheCollider() {
  if (col) col->SetEnabled(true);
}

void DrinksTruckSystem::OnTriggerEnter(platform::Collider& other) {
  if (!isArmed()) return;
  auto* car = other.node().GetComponentInParent<CarStacking>();
  if (!car) return;
  _loading = true;
  platform::StartRoutine(*this, SpawnBottles(*car));
}

platform::Routine DrinksTruckSystem::SpawnBottles(CarStacking& car) {
  platform::Ref<CarStacking> ref(&car);
  // The car is checked again after each frame's wait; if it is gone, the load ends early.
  for (int i = 0; i < bottleSpawningLimit && ref && utility; ++i) {
    ref->StartStacking(utility->SpawnBottle(spawningPos ? *spawningPos : node()));
    co_await platform::NextFrame();
  }
  if (ref) ref->PointToDropPoint();
  // One load per delivery: the volume opens again when the action ends.
  if (col) col->SetEnabled(false);
  _loading = false;
}

}  // namespace Scripts::Systems

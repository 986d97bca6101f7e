/*
 * Drives each obstacle through its start, its motion, a hit and a reset. The enabler calls
 * StartAction on its group, which sets a moving flag; from then on LateUpdate calls DoAction,
 * which walks the node with StepTowards until it arrives. A hit clears that flag, and the kinds
 * with a body hand it to physics through Throw, then queue a delayed call that hides or respawns
 * them. Resets go through StopAction, and where that cancels delayed calls it does so before
 * placing the node, so a late call can't undo the reset.
 */
#include "driving/obstacles.h"

#include <glm/gtx/norm.hpp>

#include "core/events_manager.h"
#include "platform/animation.h"
#include "platform/invoke.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace Scripts::Profiles::Obstacles {

using Managers::EventsManager;
using platform::DelayedCalls;
using platform::Quat;
using platform::Vec3;

namespace {
constexpr float kSpin = 5.0f;        // spin impulse of a thrown car or animal, about the up axis
constexpr float kLooseSpin = 10.0f;  // a CarObstacle spins harder
constexpr float kLooseForce = 10.0f;
constexpr float kAnimalForce = 5.0f;
constexpr float kIdleForce = 3.0f;
constexpr float kFaceRate = 360.0f;  // factor per second of the turn toward the end point
const Vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr const char* kMoveBlend = "MoveBlend";

// Callers pass 0 for standing and 1 for walking. An obstacle without an animator is skipped, so
// the motion code needs no check of its own.
void SetFloat(platform::Animator* a, float v) {
  if (a) a->SetFloat(kMoveBlend, v);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// RagdollProfile
// ---------------------------------------------------------------------------------------------------------

void RagdollProfile::Collect() {
  // Both lists are emptied first, so a second call can't list a limb twice and a node without
  // children ends up with no limbs.
  colliders_.clear();
  bodies_.clear();
  const auto& kids = node().children();
  if (kids.empty()) return;
  for (auto* c : kids.front()->GetComponentsInChildren<platform::Collider>(true)) colliders_.push_back(c);
  for (auto* b : kids.front()->GetComponentsInChildren<platform::Rigidbody>(true)) bodies_.push_back(b);
}

void RagdollProfile::Awake() { Collect(); }

void RagdollProfile::Start() {
  // A hit may have made the person limp before Start runs; standing them up here would freeze the
  // limbs in mid-fall.
  if (!limp_) EnableRagDoll(false);
}

// Animator and limbs are switched in opposite senses, so animation and physics don't both drive
// the body. Each call with true pushes the limbs and queues a destruction, so a caller that may
// come twice asks isLimp() first.
void RagdollProfile::EnableRagDoll(bool limp, Vec3 direction) {
  limp_ = limp;
  if (limp && !keepSameParent) node().SetParent(nullptr, true);
  if (anim) anim->SetEnabled(!limp);
  for (auto& c : colliders_)
    if (c) c->SetEnabled(limp);
  for (auto& b : bodies_) {
    if (!b) continue;
    // A kinematic body ignores impulses, so this switch must come before the push. With the
    // default force of 4, a direction of length 1 gives each limb 4 N·s, whatever the number of
    // limbs.
    b->SetKinematic(!limp);
    if (limp) b->AddImpulse(direction * force);
  }
  if (!limp) return;
  // The node is captured because the whole person is to go, not just this component.
  platform::Node* self = &node();
  DelayedCalls::After(*this, kDestroyDelay, [self] { self->world().Destroy(*self); });
}

// ---------------------------------------------------------------------------------------------------------
// Shared motion
// ---------------------------------------------------------------------------------------------------------

void ObstacleBase::WalkForward(float speed) {
  platform::Node& n = node();
  // Motion follows the node's own forward, not the line to a goal, so it is FaceTowards that bends
  // the path. At speed 8 and a 0.02 s frame the step is 0.16.
  n.SetPosition(n.position() + n.forward() * (speed * platform::Time::deltaTime()));
}

void ObstacleBase::FaceTowards(Vec3 point) {
  platform::Node& n = node();
  Vec3 dir = point - n.position();
  // Closer than 0.0001 there is no usable direction, and normalizing a zero vector would put NaN
  // into the rotation.
  if (glm::length2(dir) < 1e-8f) return;
  Quat look = glm::quatLookAtLH(glm::normalize(dir), kUp);
  // The cap keeps slerp from turning past the goal. At 60 frames per second the factor is 360 / 60
  // = 6, cut to 1, so the turn is complete in one frame; only frames shorter than 1/360 s turn
  // part of the way.
  float t = std::min(1.0f, kFaceRate * platform::Time::deltaTime());
  n.SetRotation(glm::slerp(n.rotation(), look, t));
}

// Height counts in this distance, so an obstacle that stays level can't arrive at a point more
// than 0.25 above or below its path.
bool ObstacleBase::ArrivedAt(Vec3 point) const { return glm::distance(node().position(), point) < kArrived; }

// Arrival is tested before the move, so the frame that steps into range still returns false and
// the next one returns true. The walk comes before the turn and uses the last frame's heading. The
// arrival zone is 0.5 across, so a step has to stay shorter than that to be sure of landing in it:
// speed 10 at 0.02 s gives 0.2.
bool ObstacleBase::StepTowards(Vec3 point, float speed, bool face) {
  if (ArrivedAt(point)) return true;
  WalkForward(speed);
  if (face) FaceTowards(point);
  return false;
}

void ObstacleBase::SetKinematic(platform::Rigidbody* body, bool kinematic) {
  if (body) body->SetKinematic(kinematic);
}

void ObstacleBase::Throw(platform::Rigidbody* body, Vec3 impulse, float spin) {
  if (!body) return;
  // Physics must own the body before the impulses, which a kinematic body would ignore.
  body->SetKinematic(false);
  body->AddImpulse(impulse);
  if (spin != 0.0f) body->AddSpinImpulse(kUp * spin);
}

void ObstacleBase::PutBack(platform::Rigidbody* body, Vec3 position, Quat rotation) {
  // Physics lets go first, so leftover speed from a throw can't carry the node away from its
  // restored place. The node is placed even when there is no body.
  SetKinematic(body, true);
  node().SetPosition(position);
  node().SetRotation(rotation);
}

void ObstacleBase::HideAll(const std::vector<platform::Ref<platform::Node>>& models) {
  for (const auto& m : models)
    if (m) m->SetActive(false);
}

// ---------------------------------------------------------------------------------------------------------
// TrafficCar
// ---------------------------------------------------------------------------------------------------------

void TrafficCar::ShowRandomModel() {
  HideAll(randomCars);
  if (randomCars.empty()) return;
  // The result is used directly as an index, so this relies on Range leaving out its upper bound.
  // The same model may come up twice running, and a null entry leaves the car with no model shown.
  randomIndex = platform::Random::Range(0, static_cast<int>(randomCars.size()));
  if (auto* m = randomCars[static_cast<size_t>(randomIndex)].get()) m->SetActive(true);
}

void TrafficCar::Awake() {
  HideAll(randomCars);
  // The move comes before the pose is recorded, so a reset returns to the start point. Only the
  // position is taken from it; the recorded rotation is the node's own.
  if (startPoint) node().SetPosition(startPoint->position());
  body_ = node().GetComponent<platform::Rigidbody>();
  col_ = node().GetComponent<platform::Collider>();
  SetKinematic(body_.get(), true);
  initialPosition_ = node().position();
  initialRotation_ = node().rotation();
}

void TrafficCar::StartAction() {
  // StopAction switches the node off, so a restart has to switch it on again.
  node().SetActive(true);
  startMoving = true;
  ShowRandomModel();
}

void TrafficCar::DoAction() {
  if (!startMoving || !endPoint) return;
  // Arrival leaves startMoving set, which is what makes the drive a loop: the car jumps to the
  // start and the next frame steps on from there.
  if (StepTowards(endPoint->position(), moveSpeed)) {
    ShowRandomModel();
    if (startPoint) node().SetPosition(startPoint->position());
  }
}

void TrafficCar::DestroyTheItem(Vec3 direction) {
  startMoving = false;
  // The direction isn't normalized here, so its length scales the throw: length 2 with the default
  // power of 3 gives an impulse of 6.
  Throw(body_.get(), direction * destructionPower, kSpin);
  DelayedCalls::After(*this, kRespawnDelay, [this] {
    // PutBack does this too, but it is skipped when there is no start point; the car then drives
    // on from where it landed.
    SetKinematic(body_.get(), true);
    if (startPoint) PutBack(body_.get(), startPoint->position(), startPoint->rotation());
    ShowRandomModel();
    startMoving = true;
  });
}

void TrafficCar::StopAction() {
  if (col_) col_->SetEnabled(true);
  startMoving = false;
  // A respawn still pending would set startMoving again and bring a stopped car back to life.
  DelayedCalls::CancelAll(*this);
  PutBack(body_.get(), initialPosition_, initialRotation_);
  node().SetActive(false);
}

// ---------------------------------------------------------------------------------------------------------
// ParkedObstacle
// ---------------------------------------------------------------------------------------------------------

void ParkedObstacle::Awake() {
  HideAll(randomCars);
  body_ = node().GetComponent<platform::Rigidbody>();
  col_ = node().GetComponent<platform::Collider>();
  if (startPoint) node().SetPosition(startPoint->position());
  SetKinematic(body_.get(), true);
  // Recorded after the move to the start point, so StopAction brings the car back there.
  initialPosition_ = node().position();
  initialRotation_ = node().rotation();
  node().SetActive(true);
  // The model is drawn once, here; unlike TrafficCar, this kind keeps it through starts and
  // resets.
  if (!randomCars.empty())
    if (auto* m = randomCars[static_cast<size_t>(platform::Random::Range(0, int(randomCars.size())))].get())
      m->SetActive(true);
}

void ParkedObstacle::StartAction() {
  moving_ = true;
  arrived_ = false;
}

void ParkedObstacle::DoAction() {
  if (!moving_ || arrived_ || !endPoint) return;
  if (StepTowards(endPoint->position(), moveSpeed)) {
    arrived_ = true;
    moving_ = false;
  }
}

void ParkedObstacle::DestroyTheItem(Vec3 direction) {
  moving_ = false;
  Throw(body_.get(), direction * destructionPower, kSpin);
  DelayedCalls::After(*this, kHideDelay, [this] { node().SetActive(false); });
}

// The active state is left alone: a car reset within 1.5 s of a hit stays visible because the
// pending hide is cancelled, while one already hidden stays hidden.
void ParkedObstacle::StopAction() {
  if (col_) col_->SetEnabled(true);
  moving_ = false;
  arrived_ = false;
  DelayedCalls::CancelAll(*this);
  PutBack(body_.get(), initialPosition_, initialRotation_);
}

// ---------------------------------------------------------------------------------------------------------
// CarObstacle
// ---------------------------------------------------------------------------------------------------------

void CarObstacle::Awake() {
  body_ = node().GetComponent<platform::Rigidbody>();
  if (startPoint) node().SetPosition(startPoint->position());
  initialPosition_ = node().position();
  initialRotation_ = node().rotation();
}

// Each activation starts from the recorded place. Awake has to run first, or the pose would still
// be the zero default.
void CarObstacle::OnEnable() { ResetPlace(); }

void CarObstacle::ResetPlace() {
  moving_ = false;
  arrived_ = false;
  PutBack(body_.get(), initialPosition_, initialRotation_);
}

void CarObstacle::StartAction() {
  moving_ = true;
  arrived_ = false;
}

void CarObstacle::DoAction() {
  if (!moving_ || arrived_ || !endPoint) return;
  if (StepTowards(endPoint->position(), moveSpeed)) arrived_ = true;
}

void CarObstacle::DestroyTheItem(Vec3 direction) {
  moving_ = false;
  // The recorded pose is in world space, so ResetPlace still finds the right spot after the car
  // has left its parent.
  node().SetParent(nullptr, true);
  Throw(body_.get(), direction * kLooseForce, kLooseSpin);
  DelayedCalls::After(*this, kHideDelay, [this] { node().SetActive(false); });
}

void CarObstacle::StopAction() {
  platform::Log::Line("stopped" + node().name());
  ResetPlace();
  node().SetActive(false);
}

// ---------------------------------------------------------------------------------------------------------
// AnimalObstacle
// ---------------------------------------------------------------------------------------------------------

void AnimalObstacle::Awake() {
  body_ = node().GetComponent<platform::Rigidbody>();
  col_ = node().GetComponent<platform::Collider>();
  startPosition_ = node().position();
  startRotation_ = node().rotation();
  SetFloat(animator.get(), 0.0f);
}

void AnimalObstacle::StartAction() {
  // A hit switches the collider off, so a new start has to switch it on again.
  if (col_) col_->SetEnabled(true);
  moving_ = true;
}

void AnimalObstacle::DoAction() {
  if (!moving_ || !endPoint) return;
  const bool there = StepTowards(endPoint->position(), moveSpeed);
  // The blend is written before the flag is cleared, because once moving_ is false this method
  // returns early and the animal would keep walking on the spot.
  SetFloat(animator.get(), there ? 0.0f : 1.0f);
  if (there) moving_ = false;
}

void AnimalObstacle::DestroyTheItem(Vec3 direction) {
  moving_ = false;
  if (col_) col_->SetEnabled(false);
  // Adding the up axis lifts the throw: a direction of (1, 0, 0) becomes an impulse of (5, 5, 0).
  Throw(body_.get(), (direction + kUp) * kAnimalForce, kSpin);
  DelayedCalls::After(*this, kHideDelay, [this] { node().SetActive(false); });
}

void AnimalObstacle::StopAction() {
  if (col_) col_->SetEnabled(true);
  // A pending hide must go before the node is shown again, or the restored animal would vanish up
  // to a second later.
  DelayedCalls::CancelAll(*this);
  moving_ = false;
  PutBack(body_.get(), startPosition_, startRotation_);
  SetFloat(animator.get(), 0.0f);
  node().SetActive(true);
}

// ---------------------------------------------------------------------------------------------------------
// HumanObstacle
// ---------------------------------------------------------------------------------------------------------

void HumanObstacle::Awake() {
  col_ = node().GetComponent<platform::Collider>();
  if (!ragdollProfile) ragdollProfile = node().GetComponent<RagdollProfile>();
  SetFloat(animator.get(), 0.0f);
}

void HumanObstacle::StartAction() {
  // Parts that Awake didn't find are looked up once more. A missing one is only logged, and the
  // person still walks.
  if (!col_) {
    col_ = node().GetComponent<platform::Collider>();
    if (!col_) platform::Log::Line("Error with Collider Component");
  }
  if (!ragdollProfile) {
    ragdollProfile = node().GetComponent<RagdollProfile>();
    if (!ragdollProfile) platform::Log::Line("Error with Ragdoll Component");
  }
  if (col_) col_->SetEnabled(true);
  moving_ = true;
}

void HumanObstacle::DoAction() {
  if (!moving_ || !endPoint) return;
  const bool there = StepTowards(endPoint->position(), moveSpeed);
  SetFloat(animator.get(), there ? 0.0f : 1.0f);
  if (!there) return;
  moving_ = false;
  // Arrival hides the person at once; the blend is already back at 0.
  node().SetActive(false);
}

void HumanObstacle::DestroyTheItem(Vec3 direction) {
  moving_ = false;
  if (col_) col_->SetEnabled(false);
  if (ragdollProfile) ragdollProfile->EnableRagDoll(true, direction);
}

// ---------------------------------------------------------------------------------------------------------
// TrainObstacle
// ---------------------------------------------------------------------------------------------------------

void TrainObstacle::Awake() {
  if (train) train->SetActive(false);
  // Taken before the move to the start point, so it holds the place where the train was set down,
  // which the rebuild after a hit uses.
  ownLocalPosition_ = node().localPosition();
  if (startPoint) node().SetPosition(startPoint->position());
  wagonLocalPositions_.clear();
  // A null wagon still gets an entry, so that index i means the same wagon in both lists. The
  // wagon list must not grow after Awake.
  for (auto& b : wagonBodies) wagonLocalPositions_.push_back(b ? b->node().localPosition() : Vec3(0.0f));
}

void TrainObstacle::StartAction() {
  moving_ = true;
  if (train) train->SetActive(true);
  for (size_t i = 0; i < wagonBodies.size(); ++i)
    if (auto* b = wagonBodies[i].get()) {
      // Wagons are taken back from physics before they are placed, since an earlier hit may have
      // left them loose.
      b->SetKinematic(true);
      b->node().SetLocalPosition(wagonLocalPositions_[i]);
    }
}

void TrainObstacle::DoAction() {
  if (!moving_ || !endPoint) return;
  // Without turning, the train runs straight along its own forward, so that line has to pass
  // within 0.25 of the end point for it to stop.
  if (StepTowards(endPoint->position(), moveSpeed, /*face=*/false)) moving_ = false;
}

void TrainObstacle::DestroyTheItem(Vec3 /*direction*/) {
  moving_ = false;
  // The wagons get no impulse; once released, they are moved by gravity and contacts alone.
  for (auto& b : wagonBodies)
    if (b) b->SetKinematic(false);
  DelayedCalls::After(*this, kRebuildDelay, [this] {
    node().SetLocalPosition(ownLocalPosition_);
    for (size_t i = 0; i < wagonBodies.size(); ++i)
      if (auto* b = wagonBodies[i].get()) {
        b->SetKinematic(true);
        b->node().SetLocalPosition(wagonLocalPositions_[i]);
        // The quaternion takes w first, so this is the identity: no turn relative to the parent.
        b->node().SetLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
      }
  });
}

void TrainObstacle::StopAction() {
  moving_ = false;
  // Cancelling also drops a pending rebuild; the next StartAction puts the wagons back in their
  // places.
  DelayedCalls::CancelAll(*this);
  if (train) train->SetActive(false);
  if (startPoint) node().SetPosition(startPoint->position());
}

// ---------------------------------------------------------------------------------------------------------
// LoopingObstacle, IdleObstacle
// ---------------------------------------------------------------------------------------------------------

void LoopingObstacle::StartAction() {
  moving_ = true;
  timer_ = loopingTime;
}

void LoopingObstacle::DoAction() {
  if (!moving_) return;
  timer_ -= platform::Time::deltaTime();
  // The move fires as soon as less than 0.1 s is left, so a loopingTime of 3 gives a round of
  // about 2.9 s, the first one included.
  if (timer_ >= kTimerThreshold) return;
  timer_ = loopingTime;
  platform::Tweens::LocalMove(node(), reachingPos, reachingDelay).SetEase(platform::Ease::Linear);
}

void LoopingObstacle::DestroyTheItem(Vec3 /*direction*/) {
  moving_ = false;
  DelayedCalls::After(*this, kHideDelay, [this] { node().SetActive(false); });
}

void IdleObstacle::Awake() {
  col_ = node().GetComponent<platform::Collider>();
  body_ = node().GetComponent<platform::Rigidbody>();
  // Kinematic until hit, so neither gravity nor contacts shift it.
  SetKinematic(body_.get(), true);
}

void IdleObstacle::DestroyTheItem(Vec3 direction) {
  // A trigger volume passes through other bodies, so it is made solid before the throw or it would
  // sink through the road.
  if (col_) col_->SetTrigger(false);
  Throw(body_.get(), direction * kIdleForce, 0.0f);
  DelayedCalls::After(*this, kHideDelay, [this] { node().SetActive(false); });
}

// ---------------------------------------------------------------------------------------------------------
// ObstacleEnabler
// ---------------------------------------------------------------------------------------------------------

void ObstacleEnabler::Awake() { _myCol = node().GetComponent<platform::Collider>(); }

void ObstacleEnabler::OnEnable() {
  EventsManager::OnReplayBus.Add(this, &ObstacleEnabler::ResetTheObstacles);
}

void ObstacleEnabler::OnDisable() {
  // Must mirror the Add in OnEnable, or the event would keep calling a disabled enabler.
  EventsManager::OnReplayBus.Remove(this, &ObstacleEnabler::ResetTheObstacles);
}

// The collider's enabled state is the only record of having fired, so switching it off elsewhere
// counts as firing too.
bool ObstacleEnabler::fired() const { return _myCol && !_myCol->enabled(); }

void ObstacleEnabler::OnTriggerEnter(platform::Collider& other) {
  if (!other.CompareTag("Player") || !_myCol || !_myCol->enabled()) return;
  // Switched off before the group starts, so a second collider of the same bus finds the enabler
  // spent and can't start the obstacles twice.
  _myCol->SetEnabled(false);
  for (auto& o : obstaclesToEnable)
    if (o) o->StartAction();
}

void ObstacleEnabler::ResetTheObstacles() {
  // Passing this check also proves that _myCol is set. An enabler that hasn't fired leaves its
  // obstacles untouched.
  if (!fired()) return;
  _myCol->SetEnabled(true);
  for (auto& o : obstaclesToEnable)
    if (o) o->StopAction();
}

}  // namespace Scripts::Profiles::Obstacles

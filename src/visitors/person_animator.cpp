/*
 * Keeps a person's animation state twice: as parameters on the Animator, and as private fields
 * from which LateUpdate poses the figure's legs, arms and head by code. The setters only record a
 * value or start a countdown; the next LateUpdate turns it into rotations, offsets and head
 * colour. Leg speed comes from the NavAgent's velocity, so the stride follows the real movement.
 * Setters still work without an Animator, and without a figure no pose is made.
 */
#include "visitors/person_animator.h"

#include <cmath>

#include "platform/animation.h"
#include "platform/mesh.h"
#include "platform/nav.h"
#include "platform/time.h"

namespace Scripts::Systems::Customers {

namespace {
const int kMoveBlend = platform::Animator::StringToHash("MoveBlend");
const int kSpeed = platform::Animator::StringToHash("Speed");
const int kSit = platform::Animator::StringToHash("Sit");
const int kStand = platform::Animator::StringToHash("Stand");
const int kPickBalloon = platform::Animator::StringToHash("PickBalloon");
const int kDrink = platform::Animator::StringToHash("Drink");
const int kAngry = platform::Animator::StringToHash("Angry");

constexpr float kStepsPerMetre = 1.6f;  // leg cycles per metre walked
constexpr float kLegSwing = 0.6f;       // radians at full stride
const platform::Color kAngryColor(0.95f, 0.25f, 0.2f, 1.0f);

platform::Quat AboutX(float radians) { return glm::angleAxis(radians, platform::Vec3(1.0f, 0.0f, 0.0f)); }
platform::Quat AboutZ(float radians) { return glm::angleAxis(radians, platform::Vec3(0.0f, 0.0f, 1.0f)); }
}  // namespace

void PersonAnimator::Awake() {
  if (!animator) animator = node().GetComponent<platform::Animator>();
  _agent = node().GetComponent<platform::NavAgent>();
}

// Looks again on each call while none is known, so a setter called before Awake, or before the
// component exists, does not fail.
platform::Animator* PersonAnimator::Anim() {
  if (!animator) animator = node().GetComponent<platform::Animator>();
  return animator;
}

void PersonAnimator::StrafeAnim(float val) {
  _moveBlend = val;
  if (auto* a = Anim()) a->SetFloat(kMoveBlend, val);
}

void PersonAnimator::SetAnimationSpeed(float val) {
  _speed = val;
  if (auto* a = Anim()) a->SetFloat(kSpeed, val);
}

void PersonAnimator::PlaySitAnim() {
  _sitting = true;
  if (auto* a = Anim()) a->SetTrigger(kSit);
}

void PersonAnimator::PlayStandAnim() {
  _sitting = false;
  if (auto* a = Anim()) a->SetTrigger(kStand);
}

// Restarts the countdown instead of adding to it. A drink uses the same timer, so the later call
// of the two decides when the arms come down.
void PersonAnimator::PlayPickBalloonAnim() {
  _pick = kPickSeconds;
  if (auto* a = Anim()) a->SetTrigger(kPickBalloon);
}

void PersonAnimator::PlayDrinkAnim() {
  _pick = kPickSeconds;
  if (auto* a = Anim()) a->SetTrigger(kDrink);
}

void PersonAnimator::PlayAngryReaction() {
  _angry = kAngrySeconds;
  ++_angryCount;
  if (auto* a = Anim()) a->SetTrigger(kAngry);
}

// Runs once, even with no figure set, so assign the figure before the first LateUpdate. The
// positions read here are the rest pose every later offset is added to; the parts must not be
// posed yet.
void PersonAnimator::FindParts() {
  _partsFound = true;
  if (!figure) return;
  _legL = figure->FindChild("LegL");
  _legR = figure->FindChild("LegR");
  _armL = figure->FindChild("ArmL");
  _armR = figure->FindChild("ArmR");
  _head = figure->FindChild("Head");
  _headRenderer = _head ? _head->GetComponent<platform::MeshRenderer>() : nullptr;
  if (_headRenderer) _headColor = _headRenderer->color;
  if (_legL) _legLRest = _legL->localPosition();
  if (_legR) _legRRest = _legR->localPosition();
  if (_armL) _armLRest = _armL->localPosition();
  if (_armR) _armRRest = _armR->localPosition();
  _figureRest = figure->localPosition();
}

// The pose: cheap enough for a thousand people (a few local transforms, no allocation).
void PersonAnimator::LateUpdate() {
  if (!_partsFound) FindParts();
  if (!figure) return;
  const float dt = platform::Time::deltaTime();
  float walk = 0.0f;
  if (!_sitting && _moveBlend > 0.5f) {
    float speed = _agent && _agent->isActiveAndEnabled() ? glm::length(_agent->velocity()) : 0.0f;
    // One leg cycle is a full turn: at 1.5 m/s and a frame of 0.02 s the phase grows by 1.5 * 0.02
    // * 1.6 = 0.048 turns, about 0.3 radians.
    _phase += speed * dt * kStepsPerMetre * 6.2831853f;
    if (_phase > 6.2831853f) _phase -= 6.2831853f;
    walk = std::min(1.0f, speed);
  }
  // Standing still in the rest pose (a line, a bench of the crowd): nothing to move.
  if (!_sitting && walk == 0.0f && _angry <= 0.0f && _pick <= 0.0f && _atRest) return;
  // The first still frame sets this and runs the whole pose once, which puts the limbs back; the
  // frames after it return early.
  _atRest = !_sitting && walk == 0.0f && _angry <= 0.0f && _pick <= 0.0f;
  float swing = std::sin(_phase) * kLegSwing * walk;
  platform::Vec3 lift(0.0f);
  if (_angry > 0.0f) {
    _angry -= dt;
    // Runs from 0 to 1 while the timer runs out. The absolute sine makes two hops: with 0.6 s of
    // 0.8 left, t is 0.25 and the lift is at its peak of 0.35.
    float t = 1.0f - std::max(0.0f, _angry) / kAngrySeconds;
    lift.y = 0.35f * std::abs(std::sin(t * 3.14159265f * 2.0f));
  }
  if (_pick > 0.0f) _pick -= dt;
  figure->SetLocalPosition(_figureRest + lift);
  if (_sitting) {
    // Thighs forward, the figure lowered onto the seat.
    if (_legL) {
      _legL->SetLocalRotation(AboutX(-1.4f));
      _legL->SetLocalPosition(_legLRest + platform::Vec3(0.0f, 0.05f, 0.2f));
    }
    if (_legR) {
      _legR->SetLocalRotation(AboutX(-1.4f));
      _legR->SetLocalPosition(_legRRest + platform::Vec3(0.0f, 0.05f, 0.2f));
    }
    // Replaces the position set above, so someone angry on a seat flushes and raises the arms but
    // does not hop.
    figure->SetLocalPosition(_figureRest + platform::Vec3(0.0f, -0.3f, 0.0f));
  } else {
    if (_legL) {
      _legL->SetLocalRotation(AboutX(swing));
      _legL->SetLocalPosition(_legLRest);
    }
    if (_legR) {
      _legR->SetLocalRotation(AboutX(-swing));
      _legR->SetLocalPosition(_legRRest);
    }
  }
  bool armsUp = _angry > 0.0f || _pick > 0.0f;
  if (_armL) {
    // Arms swing against the leg on their own side, as in a natural walk.
    _armL->SetLocalRotation(armsUp ? AboutZ(-2.6f) : AboutX(-swing));
    _armL->SetLocalPosition(_armLRest + (armsUp ? platform::Vec3(0.0f, 0.35f, 0.0f) : platform::Vec3(0.0f)));
  }
  if (_armR) {
    _armR->SetLocalRotation(armsUp ? AboutZ(2.6f) : AboutX(swing));
    _armR->SetLocalPosition(_armRRest + (armsUp ? platform::Vec3(0.0f, 0.35f, 0.0f) : platform::Vec3(0.0f)));
  }
  if (_headRenderer) _headRenderer->color = _angry > 0.0f ? kAngryColor : _headColor;
}

}  // namespace Scripts::Systems::Customers

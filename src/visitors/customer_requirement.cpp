/*
 * Keeps a visitor's list of wanted rides with an index into it, and turns requests from outside
 * into agent, animation and seating changes. Wishes are appended through AddRides, the index moves
 * along them, and CheckForExit turns the end of the list into a departure that is announced once.
 * Movement goes through the agent and the destination setter together, and the distance tests then
 * tell whether the person has arrived. Speed is worked out from the shared record and the boost
 * flag, so Awake must load both before Start applies them.
 */
#include "visitors/customer_requirement.h"

#include <algorithm>
#include <cmath>

#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "core/ride_links.h"
#include "core/utility.h"
#include "platform/invoke.h"
#include "platform/nav.h"
#include "platform/particles.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "visitors/customer_state_manager.h"
#include "visitors/person_animator.h"
#include "visitors/rides_manager.h"

namespace Scripts::Systems::Customers {

using platform::Vec3;
using Scripts::Managers::EventsManager;
using Scripts::Managers::RidesManager;

namespace {
// Height is left out: (0, 0, 0) and (3, 5, 4) are 5 apart here, from the 3 and the 4 alone.
float GroundDistance(Vec3 a, Vec3 b) { return glm::length(platform::Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------------------------

void CustomerRequirement::Awake() {
  _speedIncreased = platform::PlayerPrefs::GetInt(PrefKeys::SpeedIncreased, 0) == 1;
  if (agentDataScriptable) {
    // Upgrades only raise the speed from the record's up to the cap: anything else stored is damaged.
    const float speed = agentDataScriptable->moveSpeed;
    // The result goes back into the shared record, where ApplySpeed reads it. With a record of 1.0
    // the allowed range is 1.0 to 1.5, so a stored 3.0 becomes 1.5. The min and max keep the range
    // the right way round when the record is already above the cap: 1.8 gives 1.5 to 1.8.
    agentDataScriptable->moveSpeed =
        platform::PlayerPrefs::GetFloat(PrefKeys::TouristsSpeed, speed, std::min(speed, kMostTouristSpeed),
                                        std::max(speed, kMostTouristSpeed), platform::OutOfRange::Clamp);
  }
  // Parts already set by the builder are kept; only empty ones are looked up on the node.
  if (!personAnimator) personAnimator = node().GetComponent<PersonAnimator>();
  _myManager = node().GetComponent<CustomerStateManager>();
  if (!agentSettings) agentSettings = node().GetComponent<platform::NavAgent>();
  if (!destinationSetter) destinationSetter = node().GetComponent<platform::NavDestination>();
}

void CustomerRequirement::Start() {
  if (auto* anim = Animator()) anim->SetAnimationSpeed(_speedIncreased ? kBoostFactor : 1.0f);
  ApplySpeed();
  if (agentDataScriptable) {
    // The record's accuracy replaces the field's default, which stays in force when there is no
    // record.
    timePerRide = curTimer = agentDataScriptable->timeSpentPerRide;
    accuracy = agentDataScriptable->accuracy;
  }
  _ridesManager = RidesManager::Instance.get();
  if (_ridesManager) parkExitPos = _ridesManager->GetParkExitingPoint();
}

void CustomerRequirement::OnEnable() {
  // Each Add here needs its matching Remove in OnDisable, or the hub would go on calling a
  // disabled visitor.
  EventsManager::OnItemUnlocked.Add(this, &CustomerRequirement::CheckForUnlockedSwings);
  EventsManager::OnTimedBaseReward.Add(this, &CustomerRequirement::CheckForReward);
}

void CustomerRequirement::OnDisable() {
  EventsManager::OnItemUnlocked.Remove(this, &CustomerRequirement::CheckForUnlockedSwings);
  EventsManager::OnTimedBaseReward.Remove(this, &CustomerRequirement::CheckForReward);
}

PersonAnimator* CustomerRequirement::Animator() {
  if (!personAnimator) personAnimator = node().GetComponent<PersonAnimator>();
  return personAnimator;
}

// Starts from the record's speed on each call, never from the agent's current one, so repeated
// calls do not pile up the boost: 1.2 gives 2.4 while boosted, however often this runs.
void CustomerRequirement::ApplySpeed() {
  if (!agentSettings || !agentDataScriptable) return;
  float speed = agentDataScriptable->moveSpeed;
  agentSettings->SetMaxSpeed(_speedIncreased ? speed * kBoostFactor : speed);
}

// ---------------------------------------------------------------------------------------------------------
// Wish list
// ---------------------------------------------------------------------------------------------------------

void CustomerRequirement::AddRides() {
  // Looked up again because this can be called before Start has stored the manager. The event
  // below is raised even when no manager is found.
  if (!_ridesManager) _ridesManager = RidesManager::Instance.get();
  if (_ridesManager) _ridesManager->AssignRides(*this);
  EventsManager::CustomerInvokeEvent();
}

// The indices are appended to the list, while the ride index is replaced. The index is not checked
// here; one at or past the end makes CheckForExit treat the visitor as done.
void CustomerRequirement::PopulateStates(const std::vector<int>& statesIndices, int previousStateIndex) {
  ridesIndex.insert(ridesIndex.end(), statesIndices.begin(), statesIndices.end());
  curRideIndex = previousStateIndex;
}

// Brings another wish forward by swapping it with the current one, so the displaced wish is kept
// for later. With wishes 3, 5, 7, current index 0 and replacing index 2, the list becomes 7, 5, 3.
// An index outside the list, such as a current index at its end, changes nothing.
void CustomerRequirement::AdjustRidesIndices(int replacingIndex) {
  const int n = static_cast<int>(ridesIndex.size());
  if (curRideIndex < 0 || curRideIndex >= n || replacingIndex < 0 || replacingIndex >= n) return;
  std::swap(ridesIndex[static_cast<size_t>(curRideIndex)], ridesIndex[static_cast<size_t>(replacingIndex)]);
}

void CustomerRequirement::AnnounceDeparture() {
  if (_isGone) return;
  // Set before the events go out, so a handler that leads back here returns at once and the
  // departure is not counted twice.
  _isGone = true;
  if (!isVip) EventsManager::CustomerInitiatedEvent(false);
  EventsManager::PersonLeftTheParkEvent(*this);
}

void CustomerRequirement::CheckForExit() {
  // Three wishes are finished at index 3, and an empty list is finished at index 0. The flag is
  // not cleared here, so once set it holds even if wishes are added afterwards.
  if (curRideIndex >= static_cast<int>(ridesIndex.size())) hasTakenTheRide = true;
  if (hasTakenTheRide) AnnounceDeparture();
}

void CustomerRequirement::KickOutOfThePark() {
  // Marks the visitor as done whatever wishes remain; a second call announces nothing more.
  hasTakenTheRide = true;
  AnnounceDeparture();
}

// ---------------------------------------------------------------------------------------------------------
// Distances
// ---------------------------------------------------------------------------------------------------------

// Within `radius` of the point on the ground. A point the mesh cannot reach exactly (beside a footprint,
// off the walkable ground) counts as reached where the agent's path ends, so no visitor waits forever.
bool CustomerRequirement::Arrived(Vec3 point, float radius) const {
  if (GroundDistance(node().position(), point) < radius) return true;
  const platform::NavAgent* a = agentSettings;
  // The path's end counts only for an active agent whose path stops short of its destination;
  // otherwise the plain distance above decides.
  if (!a || !a->isActiveAndEnabled() || !a->hasDestination() || !a->pathPartial()) return false;
  // The agent must be heading for this very point, within 5 cm. Without that check, the end of a
  // path to some other place would count as arriving here.
  return GroundDistance(a->destination(), point) < 0.05f && a->HasArrived(radius);
}

bool CustomerRequirement::CheckForDistance() const { return CheckForDistance(accuracy); }

bool CustomerRequirement::CheckForDistance(Vec3 point) const { return Arrived(point, accuracy); }

bool CustomerRequirement::CheckForDistance(float radius) const {
  return curTarget && Arrived(curTarget->position(), radius);
}

bool CustomerRequirement::CheckForDistance(Vec3 point, float radius) const { return Arrived(point, radius); }

// Draws a new radius on each call, so a caller that needs a steady one has to keep the result.
float CustomerRequirement::GetRideCheckingDistance() const {
  if (!agentDataScriptable) return accuracy;
  return platform::Random::Range(agentDataScriptable->randomAccuracyForRide.x,
                                 agentDataScriptable->randomAccuracyForRide.y);
}

float CustomerRequirement::GetRandomTimeForWaiting() const {
  if (!agentDataScriptable) return 1.0f;
  return platform::Random::Range(agentDataScriptable->randomTimerForCheckingRides.x,
                                 agentDataScriptable->randomTimerForCheckingRides.y);
}

// ---------------------------------------------------------------------------------------------------------
// Movement
// ---------------------------------------------------------------------------------------------------------

void CustomerRequirement::EnableTheAgent(bool val) {
  // Agent and destination setter are switched as a pair, and the animation follows. The
  // MoveTheTargetTo overloads leave the animation alone.
  if (agentSettings) {
    agentSettings->SetEnabled(val);
    agentSettings->SetStopped(!val);
  }
  if (destinationSetter) destinationSetter->SetEnabled(val);
  if (auto* anim = Animator()) anim->StrafeAnim(val ? 1.0f : 0.0f);
}

void CustomerRequirement::MoveTheTargetTo(platform::Node& target) {
  if (agentSettings) {
    agentSettings->SetEnabled(true);
    agentSettings->SetStopped(false);
  }
  if (destinationSetter) {
    destinationSetter->SetEnabled(true);
    destinationSetter->target = &target;
  }
}

void CustomerRequirement::MoveTheTargetTo() {
  if (curTarget) MoveTheTargetTo(*curTarget);
}

void CustomerRequirement::SetRandomTargetInThePark() {
  // The node target is dropped because a bare point is the goal this time.
  if (destinationSetter) destinationSetter->target = nullptr;
  if (!_ridesManager) _ridesManager = RidesManager::Instance.get();
  // Without a manager the visitor's own position is used, so a distance test against this point
  // succeeds at once.
  randomWaitingPoint = _ridesManager ? _ridesManager->GetRandomPointInThePark() : node().position();
  if (agentSettings) {
    agentSettings->SetEnabled(true);
    agentSettings->SetStopped(false);
  }
  if (destinationSetter) {
    destinationSetter->SetEnabled(true);
    destinationSetter->point = randomWaitingPoint;
  }
}

void CustomerRequirement::FaceTheLine() {
  if (!curTarget) return;
  // Takes over the target's own rotation; it does not turn towards the target's position.
  platform::Tweens::Rotate(node(), curTarget->rotation(), kFaceSeconds).SetEase(platform::Ease::Linear);
}

void CustomerRequirement::RideTheSwing() {
  // Path-finding goes off first, even if there is no seat, so that it does not pull the person
  // away from a moving ride.
  if (agentSettings) agentSettings->SetEnabled(false);
  if (destinationSetter) destinationSetter->SetEnabled(false);
  if (!ridingTarget) return;
  // Repeated calls while seated skip this block. On the first one, running tweens are ended, since
  // a turn begun by FaceTheLine would otherwise go on rotating the person in the seat.
  if (node().parent() != ridingTarget) {
    platform::Tweens::KillAll(node());
    node().SetParent(ridingTarget.get(), true);
  }
  PlaySitAnim();
  // Zero offset and the identity rotation (w comes first) line the person up with the seat, and
  // repeating them corrects any drift.
  node().SetLocalPosition(Vec3(0.0f));
  node().SetLocalRotation(platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// The exit target doubles as the guard: it is cleared below, so a second call does nothing and the
// ride is not counted twice.
void CustomerRequirement::StepOutOfTheSwing() {
  if (!rideExitTarget) return;
  PlayStandAnim();
  if (curSwingToRide) EventsManager::EnjoyedTheRideEvent(curSwingToRide->Swing());
  node().SetParent(nullptr, true);
  EventsManager::CustomerTookARideEvent();
  // Copied now because the target is cleared before the delayed call runs. The person is put at
  // height 0 whatever the exit's own height.
  Vec3 exit = rideExitTarget->position();
  platform::DelayedCalls::After(*this, kStepOffDelay, [this, exit] {
    node().SetPosition(Vec3(exit.x, 0.0f, exit.z));
    node().SetRotation(platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  });
  rideExitTarget = nullptr;
  ridingTarget = nullptr;
  curTarget = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Presentation
// ---------------------------------------------------------------------------------------------------------

void CustomerRequirement::PlaySitAnim() {
  if (auto* a = Animator()) a->PlaySitAnim();
}
void CustomerRequirement::PlayStandAnim() {
  if (auto* a = Animator()) a->PlayStandAnim();
}
void CustomerRequirement::PlayDrinkAnim() {
  if (auto* a = Animator()) a->PlayDrinkAnim();
}
void CustomerRequirement::PlayPickAnimation() {
  if (auto* a = Animator()) a->PlayPickBalloonAnim();
}

void CustomerRequirement::SpawnHappyVfx() {
  if (utility) utility->SpawnRandomHappyVfxAt(vfxPos ? *vfxPos : node());
}

// The angry animation is asked for each time, the particles only on a roll of 6 to 12 out of 0 to
// 12, which is 7 chances in 13.
void CustomerRequirement::ReactOnLateServing() {
  if (auto* a = Animator()) a->PlayAngryReaction();
  if (platform::Random::Range(0, kAngryParticleRoll) <= kAngryParticleAbove || waitingParticles.empty())
    return;
  // The upper bound is exclusive, so the index stays inside the list; the check for an empty list
  // above must come first.
  const std::string& effect = waitingParticles[static_cast<size_t>(
      platform::Random::Range(0, static_cast<int>(waitingParticles.size())))];
  Vec3 at = (vfxPos ? *vfxPos : node()).position();
  world().Get<platform::ParticlePool>().PlayAt(effect, at);
}

// ---------------------------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------------------------

void CustomerRequirement::CheckForUnlockedSwings(Scripts::Interfaces::IPurchase& /*item*/) {
  // Whichever item was unlocked, a visitor still in the park asks for more wishes after the delay;
  // one that has left is skipped.
  if (_isGone) return;
  platform::DelayedCalls::After(*this, kNewWishesDelay, [this] { AddRides(); });
}

void CustomerRequirement::CheckForReward(RewardedType obj, bool toGive) {
  if (obj != RewardedType::Speed) return;
  // The flag must change before ApplySpeed reads it. Animation and agent get the same factor, so
  // the steps keep pace with the movement, and taking the reward back returns both to normal.
  _speedIncreased = toGive;
  if (auto* anim = Animator()) anim->SetAnimationSpeed(toGive ? kBoostFactor : 1.0f);
  ApplySpeed();
}

}  // namespace Scripts::Systems::Customers

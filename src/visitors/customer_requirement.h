// customer_requirement.h — what one visitor wants and how it moves: its wish list of attraction styles and
// how far along it is, when it is done and must leave, its path-finding agent and animation, seating on a
// ride and stepping off, and the speed upgrade and boost. The state machine (CustomerStateManager) calls it;
// it never switches states itself.
//
// Who calls it: the states (customer_states.h), RidesManager (wishes), PersonsManager (restore, limit), the
// booths and rides through CustomerStateManager (core/ride_links.h), the event hub.
#pragma once

#include <string>
#include <vector>

#include "core/enums.h"
#include "core/interfaces.h"
#include "platform/scene.h"
#include "visitors/agent_data.h"

namespace platform {
class NavAgent;
class NavDestination;
}  // namespace platform

namespace Scripts::Scriptables {
class Utility;
}
namespace Scripts::Systems {
class IRide;
}
namespace Scripts::Managers {
class RidesManager;
}

namespace Scripts::Systems::Customers {

class CustomerStateManager;
class PersonAnimator;

class CustomerRequirement : public platform::Component {
 public:
  static constexpr float kMostTouristSpeed = 1.5f;  ///< [m/s] the upgrade's cap
  static constexpr float kUpgradePercent = 5.0f;    ///< [%] per TouristSpeed upgrade
  static constexpr float kBoostFactor = 2.0f;       ///< [×] agent speed and animation while the boost runs
  static constexpr float kFaceSeconds = 0.15f;      ///< [s] turning to the line
  static constexpr float kStepOffDelay = 0.2f;      ///< [s] from standing up to standing at the exit
  static constexpr float kNewWishesDelay = 2.0f;    ///< [s] from an unlock to the new wishes
  static constexpr int kAngryParticleRoll = 13;     ///< a roll in [0, 13) above 5 shows the particles
  static constexpr int kAngryParticleAbove = 5;

  // Set by the content builder.
  bool isVip = false;
  Scripts::Scriptables::Data::AgentData* agentDataScriptable = nullptr;
  PersonAnimator* personAnimator = nullptr;
  platform::NavDestination* destinationSetter = nullptr;
  platform::NavAgent* agentSettings = nullptr;
  std::vector<std::string> waitingParticles;  ///< effect names of the angry reaction (ParticlePool)
  platform::Node* vfxPos = nullptr;           ///< where the effects play; none: the person
  const Scripts::Scriptables::Utility* utility = nullptr;

  // Run-time, public as the states and other subsystems read them.
  platform::Ref<Scripts::Systems::IRide> curSwingToRide;
  platform::Ref<platform::Node> curTarget;
  platform::Ref<platform::Node> ridingTarget;
  platform::Ref<platform::Node> rideExitTarget;
  platform::Ref<platform::Node> parkExitPos;
  platform::Vec3 randomWaitingPoint{0.0f};
  std::vector<int> ridesIndex;  ///< the wish list: SwingStyle values in the order they are tried
  int curRideIndex = 0;         ///< [index, 0..ridesIndex.size()] the next wish; at the end: done
  bool hasTakenTheRide = false;
  float timePerRide = 0.0f, curTimer = 0.0f;  ///< [s] seated on a ride, and what is left of it
  float accuracy = 0.35f;                     ///< [m, > 0] arrival radius
  float curTimerForLooking = 0.0f;            ///< [s] until the next search for a ride

  // Wish list.
  void AddRides();
  void PopulateStates(const std::vector<int>& statesIndices, int previousStateIndex);
  void AdjustRidesIndices(int replacingIndex);
  void CheckForExit();
  void KickOutOfThePark();
  bool isGone() const { return _isGone; }

  // Distance tests on the ground plane (the visitor's own position).
  bool CheckForDistance() const;
  bool CheckForDistance(platform::Vec3 point) const;
  bool CheckForDistance(float radius) const;
  bool CheckForDistance(platform::Vec3 point, float radius) const;
  float GetRideCheckingDistance() const;
  float GetRandomTimeForWaiting() const;

  // Movement.
  void EnableTheAgent(bool val);
  void MoveTheTargetTo(platform::Node& target);
  void MoveTheTargetTo();
  void SetRandomTargetInThePark();
  void FaceTheLine();
  void RideTheSwing();
  void StepOutOfTheSwing();

  // Presentation.
  void PlaySitAnim();
  void PlayStandAnim();
  void PlayDrinkAnim();
  void PlayPickAnimation();
  void SpawnHappyVfx();
  void ReactOnLateServing();
  CustomerStateManager* GetManager() const { return _myManager; }

  // Event handlers.
  void CheckForUnlockedSwings(Scripts::Interfaces::IPurchase& item);
  void CheckForReward(RewardedType obj, bool toGive);

  bool speedIncreased() const { return _speedIncreased; }
  // The agent's speed from the shared record (and the boost); the population calls it after an upgrade.
  void ApplySpeed();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Arrived(platform::Vec3 point, float radius) const;
  PersonAnimator* Animator();
  void AnnounceDeparture();

  bool _speedIncreased = false;
  bool _isGone = false;
  CustomerStateManager* _myManager = nullptr;
  platform::Ref<Scripts::Managers::RidesManager> _ridesManager;
};

}  // namespace Scripts::Systems::Customers

// trigger_handler.h — the service spot in front of a booth: the player stands on it to serve.
//
// On entering, the floor marker turns to its contact colour and pulses, the booth starts serving and,
// after 0.5 s, the player drifts onto his mark facing the booth. On leaving everything goes back and the
// booth stops. A shop action's end (with resetAfterUse) and a helper granted to the balloon shop reset the
// spot; the latter also lets the player go and moves him off the spot.
//
// Who calls it: physics (enter/leave of a volume carrying PlayerMovement), the event hub
// (OnReturnToNormal, OnReward), the content builders. The booth is the IReception on the same node.
#pragma once

#include "core/enums.h"
#include "core/interfaces.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace platform {
class MeshRenderer;
}

namespace Scripts::Systems::Player {
class PlayerMovement;
}

namespace Scripts::Profiles::Purchase {

class TriggerHandler : public platform::Component {
 public:
  static constexpr float kDriftDelay = 0.5f;      ///< [s] standing before the drift onto the mark
  static constexpr float kDriftSeconds = 0.15f;   ///< [s] the drift itself
  static constexpr float kPulseSeconds = 0.25f;   ///< [s] one half of the marker's pulse
  static constexpr float kReleaseSeconds = 0.1f;  ///< [s] the marker back to its size

  // Set by the content builder.
  bool resetAfterUse = false;                      ///< a shop action's end resets the spot
  platform::MeshRenderer* targetSprite = nullptr;  ///< the floor marker's picture
  platform::Node* targetTransform = nullptr;       ///< the marker node
  platform::Node* playerDriftPos = nullptr;        ///< where the serving player stands and faces
  platform::Node* moveOutPos = nullptr;            ///< where a released player is put; none = he stays
  float changeInSize = 1.2f;                       ///< [scale, > 0] the marker's pulse
  platform::Color collisionColor{1.0f, 0.85f, 0.2f, 1.0f};
  platform::Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};

  // Event handlers.
  void StopColliding();                     ///< OnReturnToNormal
  void StopCollision(RewardedType reward);  ///< OnReward

  bool hasTriggered() const { return _hasTriggered; }
  bool occupied() const { return _playerContacts > 0; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  platform::Routine DriftRoutine();
  void ResetMarker();  ///< tweens, routine, colour, size; the booth stops
  void ReleasePlayer(Scripts::Systems::Player::PlayerMovement& player);  ///< the leaving part for the player

  platform::Ref<Scripts::Interfaces::IReception> _receptionProfile;
  platform::Ref<Scripts::Systems::Player::PlayerMovement> _player;
  platform::Vec3 _actualSize{1.0f};
  bool _hasTriggered = false;
  const float _delay = kDriftDelay;
  platform::RoutineHandle _driftRoutine;
  // The player's volumes now inside the spot: a character with several volumes enters once.
  int _playerContacts = 0;
};

}  // namespace Scripts::Profiles::Purchase

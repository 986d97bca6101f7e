/*
 * Runs a service spot's answer to the player: entry pulses the marker, starts the reception and,
 * after a delay, glides him onto the mark, and leaving undoes this. Contacts are counted, so only
 * the first entry and the last exit act. The drift also gives PlayerMovement the target its
 * LookAtFront needs. Events and switching off can reset the spot before he walks away.
 */
#include "park/trigger_handler.h"

#include "core/events_manager.h"
#include "park/player_movement.h"
#include "platform/mesh.h"
#include "platform/physics.h"
#include "platform/tween.h"

namespace Scripts::Profiles::Purchase {

using platform::Tweens;
using Scripts::Managers::EventsManager;
using Scripts::Systems::Player::PlayerMovement;

void TriggerHandler::Start() {
  if (targetSprite) targetSprite->color = normalColor;
  // The resting size, read before any pulse; each later reset scales back to it.
  if (targetTransform) _actualSize = targetTransform->localScale();
  _receptionProfile = node().GetComponent<Scripts::Interfaces::IReception>();
}

void TriggerHandler::OnEnable() {
  EventsManager::OnReturnToNormal.Add(this, &TriggerHandler::StopColliding);
  EventsManager::OnReward.Add(this, &TriggerHandler::StopCollision);
}

void TriggerHandler::OnDisable() {
  EventsManager::OnReturnToNormal.Remove(this, &TriggerHandler::StopColliding);
  EventsManager::OnReward.Remove(this, &TriggerHandler::StopCollision);
  platform::StopRoutine(_driftRoutine);
  // Switched off with the player on the spot: he leaves it now (the leave notices that may follow find no
  // contact left), so he is never left marked as standing in a trigger.
  if (_playerContacts > 0 && _player) {
    _playerContacts = 0;
    ReleasePlayer(*_player);
  }
  _playerContacts = 0;
}

void TriggerHandler::OnTriggerEnter(platform::Collider& other) {
  auto* player = other.node().GetComponent<PlayerMovement>();
  if (!player) return;
  // With two volumes touching, the count goes 0, 1, 2 and only the first step starts the spot; on
  // the way out only the step from 1 to 0 releases it.
  if (_playerContacts++ > 0) return;
  _player = player;
  if (targetTransform) {
    // A release may still be shrinking the marker; starting from that half-way size would make the
    // endless pulse swing from the wrong scale.
    Tweens::KillAll(*targetTransform);
    targetTransform->SetLocalScale(_actualSize);
    Tweens::Scale(*targetTransform, changeInSize, kPulseSeconds)
        .SetEase(platform::Ease::Linear)
        .SetLoops(-1, platform::LoopType::Yoyo);
  }
  if (targetSprite) targetSprite->color = collisionColor;
  if (_receptionProfile) _receptionProfile->StartServing();
  EventsManager::PlayerTriggerEvent(true);
  platform::StopRoutine(_driftRoutine);
  _driftRoutine = platform::StartRoutine(*this, DriftRoutine());
}

platform::Routine TriggerHandler::DriftRoutine() {
  co_await platform::Wait(_delay);
  // One drift per visit: the flag stays set until ResetMarker, which also stops this routine if
  // the player leaves during the delay.
  if (_hasTriggered || !_player || !playerDriftPos) co_return;
  _hasTriggered = true;
  PlayerMovement& player = *_player;
  player.curTriggerTarget = playerDriftPos;
  player.isInATrigger = true;
  // Keeps Update from moving him during the glide. These tweens are not part of turning(), so the
  // stick cannot cut them short.
  player.StopController(false);
  platform::Node& body = player.node();
  const platform::Vec3 mark = playerDriftPos->position();
  Tweens::Rotate(body, playerDriftPos->rotation(), kDriftSeconds).SetEase(platform::Ease::Linear);
  Tweens::MoveX(body, mark.x, kDriftSeconds).SetEase(platform::Ease::Linear);
  platform::Ref<PlayerMovement> ref(player);
  Tweens::MoveZ(body, mark.z, kDriftSeconds).SetEase(platform::Ease::Linear).OnComplete([ref] {
    if (ref) ref->StopController(true);
  });
}

void TriggerHandler::OnTriggerExit(platform::Collider& other) {
  auto* player = other.node().GetComponent<PlayerMovement>();
  if (!player) return;
  // An exit that comes after OnDisable has already released him finds the count at 0 and must not
  // push it below.
  if (_playerContacts == 0 || --_playerContacts > 0) return;
  _player = player;
  ReleasePlayer(*player);
}

void TriggerHandler::ReleasePlayer(PlayerMovement& player) {
  ResetMarker();
  player.isInATrigger = false;
  EventsManager::PlayerTriggerEvent(false);
  // Cleared after the event, so its handlers can still read which spot he left.
  player.curTriggerTarget = nullptr;
}

void TriggerHandler::ResetMarker() {
  platform::StopRoutine(_driftRoutine);
  if (targetTransform) {
    Tweens::KillAll(*targetTransform);
    Tweens::Scale(*targetTransform, _actualSize, kReleaseSeconds).SetEase(platform::Ease::Linear);
  }
  if (targetSprite) targetSprite->color = normalColor;
  if (_receptionProfile) _receptionProfile->StopServing();
  _hasTriggered = false;
}

// The contact count is kept, so a player still standing here must step out and in again to restart
// the spot.
void TriggerHandler::StopColliding() {
  if (resetAfterUse) ResetMarker();
}

void TriggerHandler::StopCollision(RewardedType reward) {
  if (reward != RewardedType::HelperForBalloon) return;
  ResetMarker();
  if (!_player) return;
  PlayerMovement& player = *_player;
  player.isInATrigger = false;
  EventsManager::PlayerTriggerEvent(false);
  player.curTriggerTarget = nullptr;
  if (moveOutPos) {
    player.SetEnabled(false);
    player.node().SetPosition(moveOutPos->position());
    player.SetEnabled(true);
  }
}

}  // namespace Scripts::Profiles::Purchase

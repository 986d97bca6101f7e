/*
 * Turns trigger contacts on the bus into game events, and runs the revive offer that follows a
 * wreck. A contact on the body is matched against the components of the touched node and passed on
 * to the stop, the bus or EventsManager, while a contact on a part handles just destroyable items
 * and obstacles. The end marker has to be armed by a timed routine before the bus can touch it.
 * The offer opens on the hub's reset after a wreck and closes on a timeout, a revive, a replay or
 * a mode switch.
 */
#include "driving/bus_detection.h"

#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/game_state_handler.h"
#include "core/presentation_links.h"
#include "core/reward_links.h"
#include "driving/bus_selection.h"
#include "driving/bus_system.h"
#include "driving/obstacles.h"
#include "driving/passengers.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace Scripts::Systems::Bus {

using Managers::EventsManager;
using Profiles::Obstacles::ObstacleBase;

namespace {
constexpr const char* kCheckPoint = "CheckPoint";
}

// ---------------------------------------------------------------------------------------------------------
// The body
// ---------------------------------------------------------------------------------------------------------

void BusCollisionDetection::Start() { _busSystem = node().GetComponent<BusSystem>(); }

// Looks the bus up again while the reference is empty, so a contact that arrives before Start has
// run still finds it.
BusSystem* BusCollisionDetection::Bus() {
  if (!_busSystem) _busSystem = node().GetComponent<BusSystem>();
  return _busSystem.get();
}

// The checks are independent rather than exclusive: a node that is both destroyable and an
// obstacle is knocked away and also deals its damage.
void BusCollisionDetection::OnTriggerEnter(platform::Collider& other) {
  platform::Node& hit = other.node();
  BusSystem* bus = Bus();
  if (auto* stop = hit.GetComponent<BusStopSystem>(); stop && bus) {
    // The flag goes up before loading starts, so whatever reads it during StartLoadingPassengers
    // already sees the bus at the stop.
    stop->isBusTriggering = true;
    stop->StartLoadingPassengers(*bus);
    stop->ChangeColor(true);
  }
  if (auto* item = hit.GetComponent<Interfaces::IDestroyable>()) {
    // The vector runs from the bus to the item, so it points away from the bus.
    item->DestroyTheItem(hit.position() - node().position());
    Helpers::HapticPulse();
  }
  if (auto* obstacle = hit.GetComponent<ObstacleBase>()) {
    EventsManager::TakeDamageEvent(obstacle->GetObstacleType());
    Helpers::HapticPulse();
  }
  if (hit.GetComponent<EndProfile>()) {
    // The marker is switched off at the first touch, so one arrival cannot unload the bus twice;
    // EnableCollider has to arm it again for the next one.
    other.SetEnabled(false);
    // Unloading comes before the event, so listeners to the arrival find the passengers already
    // sent off and the fare reported.
    if (bus) bus->StartUnloadingThePassengers();
    Helpers::HapticPulse();
    EventsManager::BusReachedEndEvent();
  }
  if (hit.CompareTag(kCheckPoint)) EventsManager::PassedABusPointEvent();
}

void BusCollisionDetection::OnTriggerExit(platform::Collider& other) {
  if (auto* stop = other.node().GetComponent<BusStopSystem>()) {
    stop->isBusTriggering = false;
    stop->ChangeColor(false);
  }
}

// ---------------------------------------------------------------------------------------------------------
// A part
// ---------------------------------------------------------------------------------------------------------

void BusPartDetection::OnTriggerEnter(platform::Collider& other) {
  platform::Node& hit = other.node();
  if (auto* item = hit.GetComponent<Interfaces::IDestroyable>()) {
    // The direction is measured from this part, not from the centre of the bus, so an item hit by
    // the tail flies away from the tail.
    item->DestroyTheItem(hit.position() - node().position());
    if (bodyPivot) BusSystem::RockPivot(*bodyPivot);
    if (auto* audio = Managers::IAudioManager::Instance.get()) audio->PlaySound("SmallDamage");
  }
  if (auto* obstacle = hit.GetComponent<ObstacleBase>()) {
    platform::Log::Line("collided with part " + hit.name());
    EventsManager::TakeDamageEvent(obstacle->GetObstacleType());
  }
}

// ---------------------------------------------------------------------------------------------------------
// EndProfile
// ---------------------------------------------------------------------------------------------------------

void EndProfile::Start() {
  _myCol = node().GetComponent<platform::Collider>();
  if (_myCol) _myCol->SetEnabled(false);
  // A level built during the switch to driving (every drive after the first) was not listening when the
  // switch was raised: it arms itself.
  auto* mode = Managers::GameStateHandler::Instance.get();
  // A routine already started by the hub's notice is left to run, so the wait is not begun a
  // second time.
  if (mode && mode->curState == GameState::DrivingState && !_arming) EnableCollider(GameState::DrivingState);
}

void EndProfile::OnEnable() { EventsManager::OnChangeGameState.Add(this, &EndProfile::EnableCollider); }

void EndProfile::OnDisable() {
  EventsManager::OnChangeGameState.Remove(this, &EndProfile::EnableCollider);
  _arming = {};
}

bool EndProfile::armed() const { return _myCol && _myCol->enabled(); }

// Driving starts the wait that arms the marker; any other state drops a pending wait and switches
// the collider off at once.
void EndProfile::EnableCollider(GameState state) {
  if (state == GameState::DrivingState) {
    // The old wait is stopped first, so two never overlap: a second driving notice 3 s into the
    // first wait arms the marker at 7 s, not at 4 s.
    platform::StopRoutine(_arming);
    _arming = platform::StartRoutine(*this, ArmRoutine());
    return;
  }
  platform::StopRoutine(_arming);
  _arming = {};
  // The notice can come before Start has stored the collider, hence the direct lookup.
  if (auto* c = _myCol ? _myCol.get() : node().GetComponent<platform::Collider>()) c->SetEnabled(false);
}

platform::Routine EndProfile::ArmRoutine() {
  co_await platform::Wait(kArmDelay);
  if (!_myCol) _myCol = node().GetComponent<platform::Collider>();
  if (_myCol) _myCol->SetEnabled(true);
}

// ---------------------------------------------------------------------------------------------------------
// ReviveSystem, ReviveEffect
// ---------------------------------------------------------------------------------------------------------

void ReviveSystem::Awake() {
  if (revivePanel) Helpers::ExtensionMethods::HideCanvas(*revivePanel);
  if (reviveBtn) reviveBtn->AddListener(*this, [this] { WatchAdToRevive(); });
}

void ReviveSystem::OnEnable() {
  EventsManager::OnResetBusAfterDeath.Add(this, &ReviveSystem::ShowRevivePanel);
  // HidePanel has two overloads, and the cast picks the one whose signature fits the event.
  // OnDisable must name the same overload to remove it.
  EventsManager::OnRevivePlayer.Add(this, static_cast<void (ReviveSystem::*)()>(&ReviveSystem::HidePanel));
  EventsManager::OnReplayBus.Add(this, static_cast<void (ReviveSystem::*)()>(&ReviveSystem::HidePanel));
  EventsManager::OnChangeGameState.Add(
      this, static_cast<void (ReviveSystem::*)(GameState)>(&ReviveSystem::HidePanel));
}

void ReviveSystem::OnDisable() {
  EventsManager::OnResetBusAfterDeath.Remove(this, &ReviveSystem::ShowRevivePanel);
  EventsManager::OnRevivePlayer.Remove(this, static_cast<void (ReviveSystem::*)()>(&ReviveSystem::HidePanel));
  EventsManager::OnReplayBus.Remove(this, static_cast<void (ReviveSystem::*)()>(&ReviveSystem::HidePanel));
  EventsManager::OnChangeGameState.Remove(
      this, static_cast<void (ReviveSystem::*)(GameState)>(&ReviveSystem::HidePanel));
}

bool ReviveSystem::showing() const { return revivePanel && revivePanel->alpha() > 0.0f; }

// The pulse loops without end, so it has to be killed here. Setting the scale back to 1 keeps the
// next pulse from starting at whatever size the last one had reached.
void ReviveSystem::ResetButton() {
  if (!btnAnimation) return;
  platform::Tweens::KillAll(*btnAnimation);
  btnAnimation->SetLocalScale(platform::Vec3(1.0f));
}

void ReviveSystem::ShowRevivePanel() {
  // A new wreck during an offer restarts the countdown, so the panel gets its full time again.
  platform::StopRoutine(_offer);
  _offer = platform::StartRoutine(*this, OfferRoutine());
}

platform::Routine ReviveSystem::OfferRoutine() {
  if (revivePanel) Helpers::ExtensionMethods::ShowCanvas(*revivePanel);
  ResetButton();
  if (btnAnimation)
    platform::Tweens::Scale(*btnAnimation, 1.1f, 0.5f)
        .SetLoops(-1, platform::LoopType::Yoyo)
        .SetEase(platform::Ease::InOutSine);
  float elapsed = 0.0f;
  while (elapsed < timeToShowReviveBtn) {
    co_await platform::NextFrame();
    // Time is summed frame by frame: with the default 5 s and frames of 0.02 s the panel closes
    // after about 250 frames.
    elapsed += platform::Time::deltaTime();
  }
  if (revivePanel) Helpers::ExtensionMethods::HideCanvas(*revivePanel);
  ResetButton();
  _offer = {};
}

void ReviveSystem::HidePanel() {
  // The countdown is stopped before the panel is hidden, so an old routine cannot close an offer
  // made later.
  platform::StopRoutine(_offer);
  _offer = {};
  if (revivePanel) Helpers::ExtensionMethods::HideCanvas(*revivePanel);
  ResetButton();
}

// Asks for the video and nothing more: the panel stays until OnRevivePlayer or another closing
// event arrives.
void ReviveSystem::WatchAdToRevive() {
  auto* ads = Managers::IAdsCaller::Instance.get();
  if (!ads) return;
  if (!ads->IsRewardedAvailable()) {
    ads->ShowNoVideoPopup();
    return;
  }
  // The kind of reward is stored before the video starts, so it is in place by the time the video
  // pays out.
  Rewards::RewardedRequest::rewardedType = Rewards::RewardedRequest::RewardedType::RewardRevive;
  ads->ShowRewardedAd();
}

void ReviveEffect::OnEnable() { EventsManager::OnRespawnWithRevive.Add(this, &ReviveEffect::PlayRevive); }
void ReviveEffect::OnDisable() { EventsManager::OnRespawnWithRevive.Remove(this, &ReviveEffect::PlayRevive); }

void ReviveEffect::PlayRevive() {
  if (!reviveEffect) return;
  platform::Node* at = follow ? follow.get() : nullptr;
  // Without a node to follow, the effect goes to the selector's active bus; with neither, it plays
  // where the emitter stands.
  if (!at)
    if (auto* selector = BusSelector::Instance.get()) at = selector->GetActiveBus();
  if (at) reviveEffect->node().SetPosition(at->position());
  reviveEffect->Play();
}

}  // namespace Scripts::Systems::Bus

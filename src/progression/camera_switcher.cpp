/*
 * Lends the view to a second camera by swapping priorities, then swaps them back after a delay.
 * The highest priority is meant to lead: zoom 20, player 10, low 1. The tracked game state decides
 * what is restored at the end.
 */
#include "progression/camera_switcher.h"

#include "core/events_manager.h"
#include "platform/camera.h"
#include "platform/invoke.h"

namespace Scripts::Managers {

void CameraSwitcher::OnEnable() { EventsManager::OnChangeGameState.Add(this, &CameraSwitcher::SetState); }

void CameraSwitcher::OnDisable() { EventsManager::OnChangeGameState.Remove(this, &CameraSwitcher::SetState); }

void CameraSwitcher::Start() {
  if (switchingCamera) switchingCamera->SetPriority(kLow);
}

void CameraSwitcher::ZoomToTarget(platform::Node* target, float zoomTime, bool withoutStop) {
  if (_switching || !target || !switchingCamera) return;
  // A zoom after StopSwitching replaces the one that was running: its end must not cut this one short.
  platform::DelayedCalls::CancelAll(*this);
  EventsManager::SwitchTheCameraEvent(true);
  // Set at once, so a second request made during the zoom is turned away.
  _switching = true;
  platform::CameraBrain::Get().SetDefaultBlend(platform::BlendStyle::EaseInOut);
  switchingCamera->follow = target;
  switchingCamera->lookAt = target;
  if (playerCamera) playerCamera->SetPriority(kLow);
  switchingCamera->SetPriority(kZoom);
  platform::DelayedCalls::After(*this, zoomTime, [this, withoutStop] {
    if (!withoutStop) EventsManager::SwitchTheCameraEvent(false);
    // If a drive began during the zoom, the player camera stays low instead of taking the view
    // from the drive.
    if (playerCamera) playerCamera->SetPriority(_curState == GameState::ParkState ? kPlayer : kLow);
    if (switchingCamera) switchingCamera->SetPriority(kLow);
    _switching = false;
  });
}

}  // namespace Scripts::Managers

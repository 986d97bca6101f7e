#include "presentation/camera_manager.h"

#include <algorithm>

#include "core/events_manager.h"
#include "platform/camera.h"

namespace Scripts::Managers {

using platform::BlendStyle;
using platform::CameraBrain;

namespace {
void Raise(platform::Ref<platform::VirtualCamera>& camera, int priority) {
  if (auto* c = camera.get()) c->SetPriority(priority);
}
}  // namespace

void CameraManager::Awake() {
  ICameraZoom::Instance = this;
  CameraBrain::Get().SetDefaultBlend(BlendStyle::Cut, blendSeconds);
  SetMain(true);
  SetCloseUp(false);
}

void CameraManager::OnEnable() {
  EventsManager::OnChangeGameState.Add(this, &CameraManager::EnableCameraForState);
  EventsManager::OnStartNewAction.Add(this, &CameraManager::CheckForAppropriateCamera);
  EventsManager::OnReturnToNormal.Add(this, &CameraManager::EnablePlayerCamera);
}

void CameraManager::OnDisable() {
  EventsManager::OnChangeGameState.Remove(this, &CameraManager::EnableCameraForState);
  EventsManager::OnStartNewAction.Remove(this, &CameraManager::CheckForAppropriateCamera);
  EventsManager::OnReturnToNormal.Remove(this, &CameraManager::EnablePlayerCamera);
  EndZoom(false);  // its delayed end dies with this component: the player must not stay stopped
}

void CameraManager::OnDestroy() {
  if (ICameraZoom::Instance.get() == this) ICameraZoom::Instance = nullptr;
}

void CameraManager::SetMain(bool on) {
  // Off only for a close-up camera that takes over the drawing: without one the main camera stays on.
  if (auto* c = mainCamera.get()) c->SetEnabled(on || !closeUpCamera);
}

void CameraManager::SetCloseUp(bool on) {
  if (auto* c = closeUpCamera.get()) c->SetEnabled(on);
}

void CameraManager::EnableCameraForState(GameState state) {
  EndZoom(false);
  Raise(balloonFillingCamera, kParked);
  Raise(giftOpeningCamera, kParked);
  Raise(atvCamera, kParked);
  SetCloseUp(false);
  SetMain(true);
  auto& brain = CameraBrain::Get();
  if (state == GameState::DrivingState) {
    brain.SetDefaultBlend(BlendStyle::Cut, blendSeconds);
    Raise(arcadeCamera, kParked);
    Raise(busCamera, kMode);
  } else {
    brain.SetDefaultBlend(BlendStyle::Linear, blendSeconds);
    Raise(arcadeCamera, kMode);
    Raise(busCamera, kParked);
  }
}

void CameraManager::CheckForAppropriateCamera(ActionType action) {
  CameraBrain::Get().SetDefaultBlend(BlendStyle::EaseInOut, blendSeconds);
  SetMain(false);
  SetCloseUp(true);
  switch (action) {
    case ActionType::BalloonFilling:
      Raise(balloonFillingCamera, kTakeOver);
      break;
    case ActionType::GiftOpening:
    case ActionType::FreeGift:
      Raise(giftOpeningCamera, kTakeOver);
      break;
    case ActionType::BringingBottle:
      Raise(atvCamera, kTakeOver);
      break;
    case ActionType::FreeBalloons:
    case ActionType::GettingFreeBottle:
      // The park view stays, drawn by the main camera.
      SetCloseUp(false);
      SetMain(true);
      break;
    case ActionType::None:
      break;
  }
}

void CameraManager::EnablePlayerCamera() {
  SetMain(true);
  SetCloseUp(false);
  CameraBrain::Get().SetDefaultBlend(BlendStyle::Linear, blendSeconds);
  Raise(balloonFillingCamera, kParked);
  Raise(giftOpeningCamera, kParked);
  Raise(atvCamera, kParked);
  Raise(arcadeCamera, kMode);
}

}  // namespace Scripts::Managers

namespace Scripts::Managers {

// Stops the player and hides the panels as the tutorial's zooms do, so the look is not spent walking.
void CameraManager::ZoomTo(platform::Node& target, float seconds) {
  auto* zoom = zoomCamera.get();
  if (!zoom) return;
  platform::DelayedCalls::Cancel(_zoomEnd);  // a new zoom replaces the running one and its end
  CameraBrain::Get().SetDefaultBlend(BlendStyle::EaseInOut, blendSeconds);
  zoom->follow = &target;
  zoom->lookAt = &target;
  zoom->SetPriority(kTakeOver);
  if (!_zooming) EventsManager::SwitchTheCameraEvent(true);
  _zooming = true;
  _zoomEnd = platform::DelayedCalls::After(*this, std::max(0.0f, seconds), [this] {
    _zoomEnd = 0;
    EndZoom(true);
  });
}

// Does nothing while no zoom runs, so a mode change or a disable never lets go a player someone else
// stopped.
void CameraManager::EndZoom(bool glideBack) {
  if (!_zooming) return;
  _zooming = false;
  platform::DelayedCalls::Cancel(_zoomEnd);
  _zoomEnd = 0;
  if (glideBack) CameraBrain::Get().SetDefaultBlend(BlendStyle::Linear, blendSeconds);
  if (auto* zoom = zoomCamera.get()) zoom->SetPriority(kParked);
  EventsManager::SwitchTheCameraEvent(false);
}

}  // namespace Scripts::Managers

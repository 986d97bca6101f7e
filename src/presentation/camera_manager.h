// camera_manager.h — which view the player sees: the park's, the bus's, or a mini-game's close-up, by the
// priorities of the virtual cameras, with the blend style set before each change.
//
// Who calls it: the hub (OnChangeGameState, OnStartNewAction, OnReturnToNormal); the visitors' manager,
// through ICameraZoom, for its short look at the VIP car. Every camera field may be empty (the shops'
// close-ups are set only where the park has shops); an empty one is skipped.
//
//   event                    blend       views (priority)                          real cameras
//   DrivingState             Cut         bus 15, park 1, the others 1              main on, close-up off
//   ParkState                Linear      park 15, bus 1, the others 1              main on, close-up off
//   action starts            EaseInOut   its view 20 (see below)                   main off, close-up on
//     FreeBalloons           EaseInOut   none: the park view stays                 main on, close-up off
//     GettingFreeBottle      EaseInOut   none: the park view stays                 main on, close-up off
//   action ends              Linear      park 15, balloon, gift, delivery 1        main on, close-up off
//   ZoomTo(target, s)        EaseInOut   zoom 20 on the target; after s: Linear,   the player stopped and
//                                        zoom 1                                    the panels hidden meanwhile
//   (a change of mode parks the zoom at once; it ends as the mode's view takes over)
//
// The live view is the highest priority (ties: the latest raised), so a change of priority is the change
// of view; the blender moves to it with the style set just before. Without a close-up camera the main one
// stays on (it is the one that draws). The tutorial's and the expansions' looks are `CameraSwitcher`'s: it
// raises and parks its own camera.
#pragma once

#include "core/enums.h"
#include "core/presentation_links.h"
#include "platform/invoke.h"
#include "platform/scene.h"

namespace platform {
class Camera;
class VirtualCamera;
}  // namespace platform

namespace Scripts::Managers {

// Published as ICameraZoom::Instance while it lives.
class CameraManager : public platform::Component, public ICameraZoom {
 public:
  static constexpr int kTakeOver = 20;  ///< a mini-game's view
  static constexpr int kMode = 15;      ///< the view of the current mode
  static constexpr int kParked = 1;

  platform::Ref<platform::VirtualCamera> arcadeCamera;  ///< the park view, following the player
  platform::Ref<platform::VirtualCamera> busCamera;
  platform::Ref<platform::VirtualCamera> balloonFillingCamera;
  platform::Ref<platform::VirtualCamera> giftOpeningCamera;
  platform::Ref<platform::VirtualCamera> atvCamera;   ///< follows the ice-cream delivery vehicle
  platform::Ref<platform::VirtualCamera> zoomCamera;  ///< a short look at a target (the VIP car)
  platform::Ref<platform::Camera> mainCamera;         ///< the real camera the blender drives
  platform::Ref<platform::Camera> closeUpCamera;      ///< the second real camera (mini-games)
  float blendSeconds = 1.0f;                          ///< [s, >= 0] every blend's length

  void EnableCameraForState(GameState state);
  void CheckForAppropriateCamera(ActionType action);
  void EnablePlayerCamera();
  void ZoomTo(platform::Node& target, float seconds) override;
  bool zooming() const { return _zooming; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetMain(bool on);
  void SetCloseUp(bool on);
  void EndZoom(bool glideBack);
  bool _zooming = false;
  platform::DelayedCalls::Handle _zoomEnd = 0;  ///< the running zoom's end
};

}  // namespace Scripts::Managers

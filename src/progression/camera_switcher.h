// camera_switcher.h — a short look at something else: a second camera blends onto a target for a while,
// then back to the player's camera.
//
// A zoom stops the player (SwitchTheCamera(true)) and, unless asked not to, lets him go again at its end
// (SwitchTheCamera(false)); a zoom asked for while another runs is dropped. StopSwitching clears the
// running mark so that a new zoom can start at once.
//
// Who calls it: the expansions and the guides that point at things; the mode switch (SetState).
#pragma once

#include "core/enums.h"
#include "platform/scene.h"

namespace platform {
class VirtualCamera;
}

namespace Scripts::Managers {

class CameraSwitcher : public platform::Component {
 public:
  static constexpr float kDefaultZoom = 1.0f;  ///< [s]
  static constexpr int kLow = 1, kPlayer = 10, kZoom = 20;

  // Set by the content builder.
  platform::VirtualCamera* playerCamera = nullptr;
  platform::VirtualCamera* switchingCamera = nullptr;

  void ZoomToTarget(platform::Node* target) { ZoomToTarget(target, kDefaultZoom); }
  void ZoomToTarget(platform::Node* target, float zoomTime) { ZoomToTarget(target, zoomTime, false); }
  // withoutStop: the player stays stopped after the zoom until something else lets him go.
  void ZoomToTarget(platform::Node* target, float zoomTime, bool withoutStop);
  void StopSwitching() { _switching = false; }
  void SetState(GameState state) { _curState = state; }

  bool switching() const { return _switching; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  GameState _curState = GameState::ParkState;
  bool _switching = false;
};

}  // namespace Scripts::Managers

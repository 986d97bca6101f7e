// switching_listener.h — the two switches of a camera zoom or a full-screen panel taking over the screen.
//
//   SwitchingListener  hides its panel at once while the takeover lasts (OnSwitchTheCamera true) and shows
//                      it at once after (false)
//   UiEnabler          what an interface control or an animation cue calls to announce the takeover
//                      (HideAllTheUI) and its end (EnableAllTheUI)
//
// Who calls it: the hub; the content builders attach them.
#pragma once

#include "platform/scene.h"

namespace platform {
class CanvasGroup;
}

namespace Scripts::Systems {

class SwitchingListener : public platform::Component {
 public:
  platform::CanvasGroup* panelAttached = nullptr;  ///< set by the content builder

  void SetPanelVisibility(bool takesOver);

  void OnEnable() override;
  void OnDisable() override;
};

class UiEnabler : public platform::Component {
 public:
  void HideAllTheUI();
  void EnableAllTheUI();
};

}  // namespace Scripts::Systems

// driving_ui.h — the driving interface and the park's depart menu (used by the driving builder).
//
// The screen canvas "DrivingCanvas" (reference 1080 x 1920, portrait, drawn below the park's canvas) holds
// the bus area's interface "BusAreaUI": the progress bar, "ReloadButton" (top left), "BusesButton" (top
// right), the hold-to-drive hint, the revive offer ("ReviveButton") and the bus choice panel ("BusPrev",
// "BusNext", "BusBuy", "BusClose"). The transition screen ("TransitionButton") sits beside it, so it stays
// up when the drive ends, and over everything the curtain of the switch to the bus ("ModeWipe"). The depart menu ("DepartButton", "DepartClose") lies on the park's interface. Buttons
// are found by these node names (the simulator's `press NAME`).
#pragma once

#include <memory>
#include <vector>

#include "core/interfaces.h"
#include "platform/scene.h"

namespace platform {
class Animator;
class Button;
class CanvasGroup;
class Label;
class RectTransform;
}  // namespace platform
namespace Scripts::Managers {
class ProgressBar;
}  // namespace Scripts::Managers
namespace Scripts::Systems::Bus {
class BusSelectionPanel;
class ReviveSystem;
}  // namespace Scripts::Systems::Bus

namespace content {

// The driving interface as built; the driving builder links its parts to the buses and the level loader.
struct DrivingInterface {
  platform::CanvasGroup* busArea = nullptr;
  platform::CanvasGroup* tap = nullptr;
  platform::CanvasGroup* transition = nullptr;
  std::vector<platform::Ref<platform::Node>> emojis;
  platform::Label* broughtText = nullptr;  ///< the passengers the drive brought
  platform::Label* fareText = nullptr;     ///< the fare it dropped on the park's pile
  platform::Node* reload = nullptr;
  platform::Button* transitionButton = nullptr;
  Scripts::Managers::ProgressBar* progress = nullptr;
  Scripts::Systems::Bus::ReviveSystem* revive = nullptr;
  platform::Button* busesButton = nullptr;
  Scripts::Systems::Bus::BusSelectionPanel* panel = nullptr;
  platform::Button *prev = nullptr, *next = nullptr, *buy = nullptr, *close = nullptr;
  platform::Animator* modeChange = nullptr;  ///< its "Transition" trigger plays the switch to the bus
};

// The switch to the bus: a curtain over the whole screen that a bus crosses while it fades, played each
// time the animator's "Transition" trigger fires. It never takes a touch.
class ModeWipe : public platform::Component {
 public:
  static constexpr float kSeconds = 0.6f;  ///< [s] the bus's crossing and the curtain's fade
  platform::Animator* animator = nullptr;
  platform::CanvasGroup* group = nullptr;
  platform::RectTransform* bus = nullptr;
  float busFromX = -800.0f, busToX = 800.0f;  ///< [canvas units]

  void Start() override;
  void Update() override;

 private:
  int _played = 0;  // firings of the trigger already played
};

// The canvas "DrivingCanvas" under `parent` (the park canvas's parent) with everything above on it.
DrivingInterface BuildDrivingInterface(platform::World& world, platform::Node& parent);

// The depart menu on the park's canvas, hidden; offered from the third route on when the park is empty.
std::shared_ptr<Scripts::Interfaces::IPanel> BuildDepartMenu(platform::World& world,
                                                             platform::Node& parkCanvas);

}  // namespace content

// settings_panel.h — the settings panel: two switches, sound and vibration, stored in the preferences
// ("Sound", "Vibration": 0 = on, 1 = off), and the button that opens the panel.
//
// Who calls it: the settings button (OpenSettings(true)), the panel's close button (OpenSettings(false)),
// the two switches (SetTheSound, SetTheVibration); the hub hides the button during an action and shows it
// again after. Each switch raises OnSoundAdjusted, which the audio manager hears to mute or unmute.
#pragma once

#include "core/enums.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace Scripts::Profiles::Panel {

class SettingsPanel : public platform::Component {
 public:
  static constexpr float kKnobSeconds = 0.15f;  ///< [s] a knob's slide and colour change

  // Set by the content builder.
  platform::CanvasGroup* settingsUI = nullptr;
  platform::Node* settingsBtn = nullptr;
  platform::Color onColor{0.3f, 0.75f, 0.35f, 1.0f};
  platform::Color offColor{0.55f, 0.55f, 0.58f, 1.0f};
  platform::Image* soundSlider = nullptr;  ///< the knobs: coloured and slid sideways
  platform::Image* vibrationSlider = nullptr;
  float onPosX = 0.0f;  ///< [canvas units] a knob's local x when on
  float offPosX = 0.0f;

  void OpenSettings(bool toOpen);
  void SetTheSound();
  void SetTheVibration();
  void HideButton(ActionType action);
  void ShowPanel();  ///< the settings button back on screen after an action

  bool soundOn() const { return _isSoundOn; }
  bool vibrationOn() const { return _isVibrationOn; }
  bool isOpen() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void MoveKnob(platform::Image* knob, bool on, float seconds);

  bool _isSoundOn = true;
  bool _isVibrationOn = true;
};

}  // namespace Scripts::Profiles::Panel

/*
 * Keeps two switches, sound and vibration, in step between memory, the preferences and their
 * knobs. Awake loads both and moves the knobs to match; each toggle then flips its flag, stores
 * it, slides its knob and raises one shared event. Hub events hide and restore the button that
 * opens the panel, for as long as the component is enabled.
 */
#include "presentation/settings_panel.h"

#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/pref_keys.h"
#include "platform/prefs.h"
#include "platform/ui_tween.h"

namespace Scripts::Profiles::Panel {

using Helpers::ExtensionMethods;
using Managers::EventsManager;

void SettingsPanel::Awake() {
  // A missing key reads as 0, so both switches start on at a first launch.
  _isSoundOn = platform::PlayerPrefs::GetInt(PrefKeys::Sound, 0) == 0;
  _isVibrationOn = platform::PlayerPrefs::GetInt(PrefKeys::Vibration, 0) == 0;
  MoveKnob(soundSlider, _isSoundOn, kKnobSeconds);
  MoveKnob(vibrationSlider, _isVibrationOn, kKnobSeconds);
  if (settingsUI) ExtensionMethods::HideCanvas(*settingsUI);
}

void SettingsPanel::OnEnable() {
  EventsManager::OnStartNewAction.Add(this, &SettingsPanel::HideButton);
  EventsManager::OnReturnToNormal.Add(this, &SettingsPanel::ShowPanel);
}

void SettingsPanel::OnDisable() {
  EventsManager::OnStartNewAction.Remove(this, &SettingsPanel::HideButton);
  EventsManager::OnReturnToNormal.Remove(this, &SettingsPanel::ShowPanel);
}

void SettingsPanel::OpenSettings(bool toOpen) {
  if (!settingsUI) return;
  if (toOpen)
    ExtensionMethods::ShowCanvas(*settingsUI);
  else
    ExtensionMethods::HideCanvas(*settingsUI);
}

bool SettingsPanel::isOpen() const { return settingsUI && settingsUI->alpha() > 0.0f; }

void SettingsPanel::SetTheSound() {
  _isSoundOn = !_isSoundOn;
  // Stored before the event goes out, so a listener that reads the preference already finds the
  // new value.
  platform::PlayerPrefs::SetInt(PrefKeys::Sound, _isSoundOn ? 0 : 1);
  MoveKnob(soundSlider, _isSoundOn, kKnobSeconds);
  EventsManager::SoundAdjustedEvent();
}

void SettingsPanel::SetTheVibration() {
  _isVibrationOn = !_isVibrationOn;
  platform::PlayerPrefs::SetInt(PrefKeys::Vibration, _isVibrationOn ? 0 : 1);
  MoveKnob(vibrationSlider, _isVibrationOn, kKnobSeconds);
  EventsManager::SoundAdjustedEvent();
}

// The ice-cream shop's free delivery keeps the top of the screen as it is.
void SettingsPanel::HideButton(ActionType action) {
  if (action != ActionType::GettingFreeBottle && settingsBtn) settingsBtn->SetActive(false);
}

void SettingsPanel::ShowPanel() {
  if (settingsBtn) settingsBtn->SetActive(true);
}

void SettingsPanel::MoveKnob(platform::Image* knob, bool on, float seconds) {
  if (!knob) return;
  // A quick second tap can land inside the 0.15 s slide. Ending the running tweens on the node,
  // the image and the rect first keeps two of them from pulling the knob both ways.
  platform::Tweens::KillAll(knob->node());
  platform::Tweens::KillAll(*knob);
  if (auto* rt = knob->node().GetComponent<platform::RectTransform>()) {
    platform::Tweens::KillAll(*rt);
    platform::Vec2 p = rt->anchoredPosition();
    platform::AnchorPosTo(*rt, platform::Vec2(on ? onPosX : offPosX, p.y), seconds);
  }
  platform::ColorTo(*knob, on ? onColor : offColor, seconds);
}

}  // namespace Scripts::Profiles::Panel

// extension_methods.h — the shared helpers every screen uses: show and hide panels at once or over 0.25 s,
// pop widgets in and out, money and countdown text; and the haptic pulse that respects the setting.
//
// Who calls it: the panels and labels of every subsystem (cash labels, prices, boost and offer countdowns).
//
//   CashText(1500)        -> "$1.5k"    CashText(1234567) -> "$1.23M"   CashText(999) -> "$999"
//   CountDownText(307.9f) -> "05:07"    CountDownText(7500) -> "125:00"
#pragma once

#include <string>

#include "platform/tween.h"

namespace platform {
class CanvasGroup;
class Label;
class Node;
}  // namespace platform

namespace Scripts::Helpers {

class ExtensionMethods {
 public:
  static constexpr float kSmoothFade = 0.25f;  ///< seconds of SmoothShowCanvas / SmoothHideCanvas

  // Shown: opacity 1, interactive, blocks touches. Hidden: opacity 0, not interactive, lets touches through.
  static void ShowCanvas(platform::CanvasGroup& panel);
  static void HideCanvas(platform::CanvasGroup& panel);
  // Interactivity changes at once; the opacity tweens from where it is (service default ease). A later call
  // simply starts another opacity tween from wherever the opacity is.
  static void SmoothShowCanvas(platform::CanvasGroup& panel);
  static void SmoothHideCanvas(platform::CanvasGroup& panel);
  // Kills every tween on the widget, then scales it uniformly to 1 or 0 over scaleDelay seconds, linear.
  static void ScaleUI(platform::Node& widget, bool toScale, float scaleDelay);
  // Kills every tween on the widget, then scales only its X to 1 or 0 with the ease; Y and Z keep.
  static void ScaleUIWithEase(platform::Node& widget, bool toScale, float scaleDelay, platform::Ease ease);
  // Write CashText / CountDownText into a label.
  static void SetFloatingPoint(int cashPrice, platform::Label& label);
  static void CountDownTimer(float timeToDisplay, platform::Label& label);

  // "$" + the amount: below 1000 the integer itself (negative amounts included); up to 999999 in thousands
  // with "k"; above in millions with "M". Thousands and millions are divided in single precision, rounded
  // to two decimals (ties to even) and printed in the shortest form, always with a '.' separator.
  static std::string CashText(int cashPrice);

  // "{minutes:00}:{seconds:00}" with minutes = floor(t / 60) and seconds = floor(t mod 60). A negative or
  // non-finite time shows as 00:00; minutes take as many digits as they need.
  static std::string CountDownText(float timeToDisplay);

  // The reward buttons' countdown: the same text as CountDownText.
  static std::string DisplayTimeText(float timeToDisplay) { return CountDownText(timeToDisplay); }
};

// One short vibration, unless the player switched vibration off ("Vibration" 1). Every pulse of the game
// goes through here (a pile paying out, a note landing, a hit on the bus).
void HapticPulse();

}  // namespace Scripts::Helpers

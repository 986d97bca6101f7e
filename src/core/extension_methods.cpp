/*
 * Turns amounts and times into label text, and switches panels and widgets between shown and
 * hidden, either at once or through tweens. The label writers only pass on the text built by
 * CashText and CountDownText, so the formatting rules live in one place.
 */
#include "core/extension_methods.h"

#include <cmath>
#include <cstdio>

#include "core/pref_keys.h"
#include "platform/compat.h"
#include "platform/haptics.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/ui_tween.h"

namespace Scripts::Helpers {

namespace {
// value / divisor in single precision, rounded to two decimals with ties to even, shortest round-trip form.
std::string Scaled(int value, float divisor, char suffix) {
  // The division happens in float and only the result is widened, so rounding starts from the
  // single-precision quotient.
  double x = static_cast<double>(static_cast<float>(value) / divisor);
  // For 1125 the quotient is exactly 1.125, scaled to 112.5; the tie goes to the even 112, giving
  // "$1.12k".
  double rounded = std::nearbyint(x * 100.0) / 100.0;  // default rounding mode: ties to even
  char buf[32];
  // to_chars ignores the locale and writes no terminator, so the text is taken up to end.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded);
  std::string out = "$";
  out.append(buf, ec == std::errc() ? end : buf);
  out += suffix;
  return out;
}
}  // namespace

std::string ExtensionMethods::CashText(int cashPrice) {
  if (cashPrice > 999999) return Scaled(cashPrice, 1000000.0f, 'M');
  // Negative amounts also end here, whatever their size: -5000 becomes "$-5000".
  if (cashPrice < 1000) {
    std::string out = "$";
    out += std::to_string(cashPrice);
    return out;
  }
  return Scaled(cashPrice, 1000.0f, 'k');
}

std::string ExtensionMethods::CountDownText(float t) {
  // An expired timer can dip just below zero; "-01:-01" would be nonsense on a button.
  constexpr float kMaxSeconds = 1.0e9f;  // keeps the minutes well inside an int
  // Written as a negated comparison so that NaN, which fails every ordering test, also becomes 0.
  if (!(t > 0.0f)) t = 0.0f;
  if (t > kMaxSeconds) t = kMaxSeconds;
  int minutes = static_cast<int>(std::floor(t / 60.0f));
  // For 307.9 the minutes are floor(5.13) = 5 and the remainder 7.9 floors to 7, giving "05:07".
  int seconds = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
  return buf;
}

namespace {
void SetPanel(platform::CanvasGroup& panel, bool shown) {
  panel.interactable = shown;
  panel.blocksRaycasts = shown;
}
}  // namespace

void ExtensionMethods::ShowCanvas(platform::CanvasGroup& panel) {
  // A fade still running would overwrite the opacity set next, so it is stopped first.
  platform::Tweens::KillAll(panel);
  panel.SetAlpha(1.0f);
  SetPanel(panel, true);
}

void ExtensionMethods::HideCanvas(platform::CanvasGroup& panel) {
  platform::Tweens::KillAll(panel);
  panel.SetAlpha(0.0f);
  SetPanel(panel, false);
}

void ExtensionMethods::SmoothShowCanvas(platform::CanvasGroup& panel) {
  SetPanel(panel, true);
  platform::FadeTo(panel, 1.0f, kSmoothFade);
}

void ExtensionMethods::SmoothHideCanvas(platform::CanvasGroup& panel) {
  // Input is cut before the fade starts, so a panel that is still visible while fading out no
  // longer takes touches.
  SetPanel(panel, false);
  platform::FadeTo(panel, 0.0f, kSmoothFade);
}

void ExtensionMethods::ScaleUI(platform::Node& widget, bool toScale, float scaleDelay) {
  platform::Tweens::KillAll(widget);
  platform::Tweens::Scale(widget, toScale ? 1.0f : 0.0f, scaleDelay).SetEase(platform::Ease::Linear);
}

void ExtensionMethods::ScaleUIWithEase(platform::Node& widget, bool toScale, float scaleDelay,
                                       platform::Ease ease) {
  platform::Tweens::KillAll(widget);
  platform::Tweens::ScaleX(widget, toScale ? 1.0f : 0.0f, scaleDelay).SetEase(ease);
}

void ExtensionMethods::SetFloatingPoint(int cashPrice, platform::Label& label) {
  label.SetText(CashText(cashPrice));
}

void ExtensionMethods::CountDownTimer(float timeToDisplay, platform::Label& label) {
  label.SetText(CountDownText(timeToDisplay));
}

void HapticPulse() {
  // A missing setting reads as 0, so vibration is on by default.
  if (platform::PlayerPrefs::GetInt(Scripts::PrefKeys::Vibration, 0) == 0) platform::Haptics::Pulse();
}

}  // namespace Scripts::Helpers

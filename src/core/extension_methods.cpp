#include "core/extension_methods.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Scripts::Helpers {

namespace {
// value / divisor in single precision, rounded to two decimals with ties to even, shortest round-trip form.
std::string Scaled(int value, float divisor, char suffix) {
  double x = static_cast<double>(static_cast<float>(value) / divisor);
  double rounded = std::nearbyint(x * 100.0) / 100.0;  // default rounding mode: ties to even
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded);
  std::string out = "$";
  out.append(buf, ec == std::errc() ? end : buf);
  out += suffix;
  return out;
}
}  // namespace

std::string ExtensionMethods::CashText(int cashPrice) {
  if (cashPrice > 999999) return Scaled(cashPrice, 1000000.0f, 'M');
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
  if (!(t > 0.0f)) t = 0.0f;
  if (t > kMaxSeconds) t = kMaxSeconds;
  int minutes = static_cast<int>(std::floor(t / 60.0f));
  int seconds = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
  return buf;
}

}  // namespace Scripts::Helpers

/*
 * Keeps a running countdown in the preferences, written one period ahead and read back within its
 * range.
 */
#include "rewards/stored_countdown.h"

#include <algorithm>
#include <cmath>

#include "platform/prefs.h"
#include "platform/time.h"

namespace Scripts::Systems::Rewards {

bool StoredCountdown::Tick() {
  const float now = platform::Time::time();
  // Compares whole periods before and after this frame: from 2.99 to 3.01 the floor goes from 2 to
  // 3, giving true.
  return std::floor(now / kPeriod) > std::floor((now - platform::Time::deltaTime()) / kPeriod);
}

float StoredCountdown::Stored(float left) { return std::max(0.0f, left - kPeriod); }

float StoredCountdown::Read(std::string_view key, float full) {
  return platform::PlayerPrefs::GetFloat(key, full, 0.0f, std::max(0.0f, full), platform::OutOfRange::Clamp);
}

void StoredCountdown::Write(std::string_view key, float left) {
  platform::PlayerPrefs::SetFloat(key, Stored(left));
}

}  // namespace Scripts::Systems::Rewards

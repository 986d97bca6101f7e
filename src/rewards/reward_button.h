// reward_button.h — the small on-screen offer button of the timed boosts and offers.
//
// It pops in and out by scaling its pivot along x, shows or hides its video icon, and its label shows
// either a message or a countdown "mm:ss".
//
// Who calls it: the timed boosts and offers (RewardedSystem and friends), the content builders.
#pragma once

#include <string>

#include "platform/scene.h"

namespace platform {
class Label;
}

namespace Scripts::Systems::Rewards {

class RewardButton : public platform::Component {
 public:
  static constexpr float kScaleSeconds = 0.15f;  ///< [s] pop in / out

  // Set by the content builder.
  platform::Node* buttonPivot = nullptr;  ///< shown at x scale 1, hidden at 0
  platform::Node* adBtn = nullptr;        ///< the small video icon
  bool useTimer = false;                  ///< the label shows a countdown
  platform::Label* timerText = nullptr;

  void ShowPanel(bool toShow);
  void SetAdButton(bool val);
  void UpdateTimerText(float timer);  ///< only with useTimer
  void SetShowingText(const std::string& message);
  void NormalizeTheButton(const std::string& message);  ///< the message and the video icon

  bool shown() const { return _shown; }  ///< the last ShowPanel asked for it to be shown

  // "{minutes:00}:{seconds:00}" into the label: 75.4 s shows 01:15, 3600 s shows 60:00.
  static void DisplayTime(float timeToDisplay, platform::Label& label);

 private:
  bool _shown = false;
};

}  // namespace Scripts::Systems::Rewards

/*
 * Drives a small offer button whose label is shared by plain messages and a countdown; callers
 * decide when it appears and what it says.
 */
#include "rewards/reward_button.h"

#include "core/extension_methods.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace Scripts::Systems::Rewards {

// The wish is recorded even without a pivot, so shown() reports the last request, not the
// animation's progress.
void RewardButton::ShowPanel(bool toShow) {
  _shown = toShow;
  if (buttonPivot)
    Scripts::Helpers::ExtensionMethods::ScaleUIWithEase(*buttonPivot, toShow, kScaleSeconds,
                                                        platform::Ease::InOutBack);
}

void RewardButton::SetAdButton(bool val) {
  if (adBtn) adBtn->SetActive(val);
}

void RewardButton::UpdateTimerText(float timer) {
  // Without useTimer, countdown updates leave the current message in place.
  if (useTimer && timerText) DisplayTime(timer, *timerText);
}

void RewardButton::SetShowingText(const std::string& message) {
  if (timerText) timerText->SetText(message);
}

void RewardButton::NormalizeTheButton(const std::string& message) {
  SetShowingText(message);
  SetAdButton(true);
}

void RewardButton::DisplayTime(float timeToDisplay, platform::Label& label) {
  label.SetText(Scripts::Helpers::ExtensionMethods::DisplayTimeText(timeToDisplay));
}

}  // namespace Scripts::Systems::Rewards

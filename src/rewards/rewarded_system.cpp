/*
 * Runs the offer bar: it rotates video offers, turns button presses into requests and counts down
 * the profit and speed boosts. A press records the request in the shared rewardedType slot and
 * asks for a video; the grant comes back later through the hub's OnReward to RewardItems.
 * LateUpdate advances both the rotation, gated by _showAds, and the running boosts. Each boost is
 * handled through a BoostSlot, a bundle of references to its fields, so both share the same code.
 * Flags and remaining times are kept in the preferences, so a boost resumes after a restart.
 */
#include "rewards/rewarded_system.h"

#include <cmath>

#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/game_state_handler.h"
#include "core/pref_keys.h"
#include "core/reward_data.h"
#include "core/reward_links.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "rewards/reward_button.h"
#include "rewards/stored_countdown.h"

namespace Scripts::Systems::Rewards {

using platform::PlayerPrefs;
using Scripts::Helpers::ExtensionMethods;
using Scripts::Managers::EventsManager;
using Scripts::Managers::IAdsCaller;

namespace {

// A missing level reads as 0, which is below every level gate used here.
int Level() { return PlayerPrefs::GetInt(PrefKeys::CurLevelCount, 0); }

// Any type other than Profit gets the speed key, here and in TimerKey, so pass only Profit or
// Speed.
std::string_view FlagKey(RewardedType type) {
  return type == RewardedType::Profit ? PrefKeys::ProfitIncreased : PrefKeys::SpeedIncreased;
}
std::string_view TimerKey(RewardedType type) {
  return type == RewardedType::Profit ? PrefKeys::timerProfit : PrefKeys::timerSpeed;
}

void Show(RewardButton* button, bool toShow) {
  if (button) button->ShowPanel(toShow);
}

}  // namespace

void RewardedSystem::Awake() {
  if (!Instance) Instance = this;
  Show(pButton, false);
  Show(sButton, false);
  Show(iButton, false);
  Show(addPassengerButton, false);
  if (rewardPanel) ExtensionMethods::HideCanvas(*rewardPanel);
  if (pButton) pButton->SetShowingText(kProfitLabel);
  if (sButton) sButton->SetShowingText(kSpeedLabel);
  RefreshInvestmentLabel();
  // A stored flag of 1 makes LateUpdate carry on with the boost. The flags must be read before
  // ShowButtonsWithPreviousState below, which shows the buttons of running boosts.
  _startTimerForProfit = PlayerPrefs::GetInt(PrefKeys::ProfitIncreased, 0) == 1;
  _startTimerForSpeed = PlayerPrefs::GetInt(PrefKeys::SpeedIncreased, 0) == 1;
  _curTimerProfit = StoredCountdown::Read(PrefKeys::timerProfit, profitTimer);
  _curTimerSpeed = StoredCountdown::Read(PrefKeys::timerSpeed, speedTimer);
  if (Level() > kRotationLevel) {
    // Set before the rotation is enabled; left at 0 it would count as expired and bring an offer
    // on the first frame.
    _curTimerToShowAds = delayBwShowingBtn;
    ShowButtonsWithPreviousState();
  }
}

void RewardedSystem::Start() {
  _personsManager = Managers::IPersonsCounter::Instance;
  ShowButtonsWithPreviousState();
  ShowAddCustomersBtn();
}

void RewardedSystem::OnEnable() {
  EventsManager::OnChangeGameState.Add(this, &RewardedSystem::StartShowingAdBtn);
  // Two handlers listen to the mode switch: one handles the bar and the rotation, the other the
  // bar and the more-visitors button. They agree on when the bar shows, so their order does not
  // matter for it.
  EventsManager::OnChangeGameState.Add(this, &RewardedSystem::CheckForMaxCustomers);
  EventsManager::OnStartNewAction.Add(this, &RewardedSystem::HideAllButtons);
  EventsManager::OnReturnToNormal.Add(this, &RewardedSystem::ShowButtonsWithPreviousState);
  EventsManager::OnReward.Add(this, &RewardedSystem::RewardItems);
  EventsManager::OnCustomerInitiated.Add(this, &RewardedSystem::ShowAddCustomersBtnOnInitiated);
  EventsManager::OnCustomerTookARide.Add(this, &RewardedSystem::ShowAddCustomersBtn);
  EventsManager::OnCustomerInvoke.Add(this, &RewardedSystem::ShowAddCustomersBtn);
}

void RewardedSystem::OnDisable() {
  // Mirrors OnEnable; a handler added there needs its removal here, or it stays registered while
  // the component is disabled.
  EventsManager::OnChangeGameState.Remove(this, &RewardedSystem::StartShowingAdBtn);
  EventsManager::OnChangeGameState.Remove(this, &RewardedSystem::CheckForMaxCustomers);
  EventsManager::OnStartNewAction.Remove(this, &RewardedSystem::HideAllButtons);
  EventsManager::OnReturnToNormal.Remove(this, &RewardedSystem::ShowButtonsWithPreviousState);
  EventsManager::OnReward.Remove(this, &RewardedSystem::RewardItems);
  EventsManager::OnCustomerInitiated.Remove(this, &RewardedSystem::ShowAddCustomersBtnOnInitiated);
  EventsManager::OnCustomerTookARide.Remove(this, &RewardedSystem::ShowAddCustomersBtn);
  EventsManager::OnCustomerInvoke.Remove(this, &RewardedSystem::ShowAddCustomersBtn);
}

void RewardedSystem::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// The buttons
// ---------------------------------------------------------------------------------------------------------

bool RewardedSystem::Available() {
  // A true result also means IAdsCaller::Instance is not null, which RequestBoost and
  // RewardInvestment rely on when they use it unchecked. With no ad caller it fails silently; with
  // no video ready it shows the popup.
  IAdsCaller* ads = IAdsCaller::Instance;
  if (!ads) return false;
  if (ads->IsRewardedAvailable()) return true;
  ads->ShowNoVideoPopup();
  return false;
}

void RewardedSystem::RequestBoost(const BoostSlot& boost) {
  if (!Available() || boost.running) return;
  // The request is written before the video is asked for, because the grant is chosen from this
  // slot once the video has been watched.
  RewardedRequest::rewardedType = boost.type == RewardedType::Profit
                                      ? RewardedRequest::RewardedType::RewardProfit
                                      : RewardedRequest::RewardedType::RewardSpeed;
  IAdsCaller::Instance->ShowRewardedAd();
}

void RewardedSystem::RewardProfit() { RequestBoost(Profit()); }
void RewardedSystem::RewardSpeed() { RequestBoost(Speed()); }

void RewardedSystem::RewardInvestment() {
  if (!Available()) return;
  RewardedRequest::rewardedType = RewardedRequest::RewardedType::RewardInvestment;
  IAdsCaller::Instance->ShowRewardedAd();
  Show(iButton, false);
  // The rotation now rests until a boost ends, the switch back to the park, or
  // ShowButtonsWithPreviousState enables it again.
  _showAds = false;
}

// ---------------------------------------------------------------------------------------------------------
// Granting, counting down
// ---------------------------------------------------------------------------------------------------------

void RewardedSystem::StartBoost(const BoostSlot& boost) {
  // The button stays up during the boost to show the countdown, without its video icon.
  if (boost.button) {
    boost.button->SetAdButton(false);
    boost.button->ShowPanel(true);
  }
  // The slot is const, but running, left and shownSecond are references, so these writes reach the
  // component's own fields.
  boost.running = true;
  // A boost granted while one is running restarts it rather than adding time: with 50 s left of
  // 120, the result is 120 s, not 170.
  boost.left = boost.full;
  // The displayed second is never negative, so -1 forces the label to be written on the next
  // CountDown.
  boost.shownSecond = -1;
  EventsManager::TimedBaseRewardEvent(boost.type, true);
  PlayerPrefs::SetInt(FlagKey(boost.type), 1);
  // Stored at once, so that quitting before the next periodic write still leaves the full time on
  // record.
  StoredCountdown::Write(TimerKey(boost.type), boost.left);
  _showAds = false;
}

void RewardedSystem::RewardItems(RewardedType type) {
  switch (type) {
    case RewardedType::Profit:
      StartBoost(Profit());
      break;
    case RewardedType::Speed:
      StartBoost(Speed());
      break;
    case RewardedType::Customers:
      Show(addPassengerButton, false);
      break;
    // The remaining reward types have no effect on this bar.
    default:
      break;
  }
}

void RewardedSystem::CountDown(const BoostSlot& boost, bool storeFrame) {
  if (!boost.running) return;
  // Checked before subtracting, so a boost ends on the frame after its time left falls below 0.1
  // s.
  if (boost.left < kTimerThreshold) {
    boost.running = false;
    _showAds = true;
    // An idle boost holds its full length, so profitLeft and speedLeft mean time remaining only
    // while the boost runs. The stored time is not rewritten here; clearing the flag is what marks
    // the end.
    boost.left = boost.full;
    PlayerPrefs::SetInt(FlagKey(boost.type), 0);
    EventsManager::TimedBaseRewardEvent(boost.type, false);
    if (boost.button) {
      boost.button->NormalizeTheButton(boost.label);
      boost.button->ShowPanel(false);
    }
    return;
  }
  boost.left -= platform::Time::deltaTime();
  // The label changes once a second: the text is built only then.
  const int second = static_cast<int>(std::floor(std::max(0.0f, boost.left)));
  // At 75.4 s the second is 75, and the label is next rebuilt when the time drops below 75. The
  // clamp to 0 covers a long frame that takes the time below zero.
  if (boost.button && second != boost.shownSecond) {
    boost.shownSecond = second;
    boost.button->UpdateTimerText(boost.left);
  }
  if (storeFrame) StoredCountdown::Write(TimerKey(boost.type), boost.left);
}

void RewardedSystem::LateUpdate() {
  if (_showAds) {
    if (_curTimerToShowAds < kTimerThreshold) {
      // Reloaded before the choice, so a full period passes even when no offer is picked.
      _curTimerToShowAds = delayBwShowingBtn;
      ShowAnyRandomButton();
    } else {
      _curTimerToShowAds -= platform::Time::deltaTime();
    }
  }
  // Asked once per frame and shared, so both boosts are stored on the same frame.
  const bool storeFrame = StoredCountdown::Tick();
  CountDown(Profit(), storeFrame);
  CountDown(Speed(), storeFrame);
}

void RewardedSystem::ShowAnyRandomButton() {
  // Gives 0 to 3, one value for each offer and one for showing nothing.
  const int r = platform::Random::Range(0, 4);
  // Clears the previous offer, but the button of a running boost stays because it carries the
  // countdown.
  if (!_startTimerForProfit) Show(pButton, false);
  if (!_startTimerForSpeed) Show(sButton, false);
  Show(iButton, false);
  if (r == 0) {
    Show(pButton, true);
  } else if (r == 1) {
    Show(sButton, true);
  } else if (r == 2 && Level() >= kInvestmentLevel) {
    // Below level 5 a draw of 2 falls through to the last branch, so the bar shows no new offer
    // for that period.
    Show(iButton, true);
  } else {
    _curTimerToShowAds = delayBwShowingBtn;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Actions, modes, visitors
// ---------------------------------------------------------------------------------------------------------

void RewardedSystem::RefreshInvestmentLabel() {
  // Called again whenever the bar returns, since the amount depends on the current level. Without
  // reward data the label reads "$0".
  if (!iButton) return;
  std::string text(1, '$');
  text += std::to_string(rewardData ? rewardData->GetRequiredAmount(Level()) : 0);
  iButton->SetShowingText(text);
}

// Running boosts lose their buttons but not their time: LateUpdate keeps counting them down, and
// ShowButtonsWithPreviousState brings the buttons back.
void RewardedSystem::HideAllButtons(ActionType /*action*/) {
  _showAds = false;
  Show(pButton, false);
  Show(sButton, false);
  Show(iButton, false);
  if (rewardPanel) ExtensionMethods::HideCanvas(*rewardPanel);
}

void RewardedSystem::ShowButtonsWithPreviousState() {
  RefreshInvestmentLabel();
  // The bar belongs to the park: while driving it stays hidden until the switch back shows it.
  auto* mode = Managers::GameStateHandler::Instance.get();
  // Without a mode handler the game is taken to be in the park.
  if (rewardPanel && (!mode || mode->curState == GameState::ParkState))
    ExtensionMethods::ShowCanvas(*rewardPanel);
  for (const BoostSlot& boost : {Profit(), Speed()}) {
    if (!boost.running || !boost.button) continue;
    boost.button->ShowPanel(true);
    boost.button->SetAdButton(false);
  }
  // Strictly above level 3; at exactly 3 the rotation is first started by StartShowingAdBtn on a
  // switch to the park.
  if (Level() > kRotationLevel) _showAds = true;
}

void RewardedSystem::StartShowingAdBtn(GameState state) {
  if (rewardPanel) {
    if (state == GameState::DrivingState)
      ExtensionMethods::HideCanvas(*rewardPanel);
    else
      ExtensionMethods::ShowCanvas(*rewardPanel);
  }
  RefreshInvestmentLabel();
  if (state == GameState::ParkState && Level() >= kRotationLevel) {
    _showAds = true;
    // Each return to the park starts a full period, so no offer appears immediately.
    _curTimerToShowAds = delayBwShowingBtn;
  }
}

void RewardedSystem::CheckForMaxCustomers(GameState state) {
  if (state == GameState::DrivingState) {
    if (rewardPanel) ExtensionMethods::HideCanvas(*rewardPanel);
    Show(addPassengerButton, false);
  } else if (rewardPanel) {
    ExtensionMethods::ShowCanvas(*rewardPanel);
  }
}

// Shows the button but never hides it: with 9 people it appears, with 10 it stays as it was.
// Hiding is left to driving and to the Customers reward.
void RewardedSystem::ShowAddCustomersBtn() {
  if (Level() < kCustomersLevel) return;
  // The counter may not have existed when Start ran, so it is looked up again; without one no
  // offer is made.
  if (!_personsManager) _personsManager = Managers::IPersonsCounter::Instance;
  if (_personsManager && _personsManager->GetTotalPersons() <= kMaxPersonsForOffer)
    Show(addPassengerButton, true);
}

// Adapts the event's signature; the count is checked again whether or not the visitor was
// admitted.
void RewardedSystem::ShowAddCustomersBtnOnInitiated(bool /*admitted*/) { ShowAddCustomersBtn(); }

}  // namespace Scripts::Systems::Rewards

// rewarded_system.h — the park's offer bar: a profit boost, a speed boost, an investment and more visitors,
// each for a rewarded video.
//
// Who calls it: the bar's buttons (RewardProfit, RewardSpeed, RewardInvestment; the more-visitors button
// calls the visitor manager's AddExtraCustomers), the hub, the content builders, the simulator's dump.
//
// The bar as a table of what moves it:
//   created          hide the four buttons and the bar; labels "+30%", "2x", "$" + investment; read the
//                    two boosts ("ProfitIncreased"/"timerProfit", "SpeedIncreased"/"timerSpeed"); above
//                    level 3 start the rotation
//   every frame      the rotation: every delayBwShowingBtn seconds at most one offer replaces the previous
//                    one (r in [0, 4): profit, speed, investment from level 5, nothing); each running boost
//                    counts down, shows its time, and ends below 0.1 s (TimedBaseRewardEvent(type, false))
//   OnReward         Profit / Speed start that boost (TimedBaseRewardEvent(type, true)) and stop the rotation;
//                    Customers hides the more-visitors button
//   a shop action    hides the bar and its offers; its end brings back the running boosts
//   mode switch      driving hides the bar and the more-visitors button; the park shows the bar and, from
//                    level 3, restarts the rotation
//   visitor counts   from level 4, 9 people or fewer in, at or outside the park show the more-visitors button
//
// The boosts' effects belong to their listeners (rides pay 130 %, visitors walk twice as fast), which read
// the same flags when created. A running boost's time left is stored once a second (StoredCountdown).
#pragma once

#include <string>

#include "core/enums.h"
#include "platform/scene.h"

namespace platform {
class CanvasGroup;
}
namespace Scripts::Scriptables::Data {
struct RewardData;
}
namespace Scripts::Managers {
class IPersonsCounter;
}

namespace Scripts::Systems::Rewards {

class RewardButton;

class RewardedSystem : public platform::Component {
 public:
  static constexpr float kTimerThreshold = 0.1f;  ///< [s] a countdown below this has finished
  static constexpr int kRotationLevel = 3;        ///< the rotation runs above this level at creation
  static constexpr int kInvestmentLevel = 5;      ///< the rotation offers the investment from this level
  static constexpr int kCustomersLevel = 4;       ///< more visitors are offered from this level
  static constexpr int kMaxPersonsForOffer = 9;   ///< ... while the park holds this many or fewer
  inline static const std::string kProfitLabel = "+30%";
  inline static const std::string kSpeedLabel = "2x";

  inline static platform::WorldStatic<RewardedSystem*> Instance;  ///< for the dump and the window

  // Set by the content builder.
  platform::CanvasGroup* rewardPanel = nullptr;  ///< the bar, shown or hidden at once
  const Scriptables::Data::RewardData* rewardData = nullptr;
  RewardButton* pButton = nullptr;
  RewardButton* sButton = nullptr;
  RewardButton* iButton = nullptr;
  RewardButton* addPassengerButton = nullptr;
  float profitTimer = 120.0f;       ///< [s, > 0] the length of the profit boost
  float speedTimer = 120.0f;        ///< [s, > 0] the length of the speed boost
  float delayBwShowingBtn = 20.0f;  ///< [s, > 0] the period of the offer rotation

  // The bar's buttons.
  void RewardProfit();
  void RewardSpeed();
  void RewardInvestment();

  // Handlers.
  void RewardItems(RewardedType type);
  void HideAllButtons(ActionType action);
  void ShowButtonsWithPreviousState();
  void StartShowingAdBtn(GameState state);
  void CheckForMaxCustomers(GameState state);
  void ShowAddCustomersBtn();
  void ShowAddCustomersBtnOnInitiated(bool admitted);
  void ShowAnyRandomButton();

  // Observers (dump, window, tests).
  bool profitRunning() const { return _startTimerForProfit; }
  bool speedRunning() const { return _startTimerForSpeed; }
  float profitLeft() const { return _curTimerProfit; }
  float speedLeft() const { return _curTimerSpeed; }
  bool showAds() const { return _showAds; }
  float timeToNextOffer() const { return _curTimerToShowAds; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  // One boost's fields, so the profit and the speed boost share their steps.
  struct BoostSlot {
    RewardedType type;
    bool& running;
    float& left;
    float full;
    RewardButton* button;
    const std::string& label;
    int& shownSecond;
  };
  BoostSlot Profit() {
    return {RewardedType::Profit, _startTimerForProfit, _curTimerProfit, profitTimer, pButton,
            kProfitLabel,         _shownProfitSecond};
  }
  BoostSlot Speed() {
    return {RewardedType::Speed, _startTimerForSpeed, _curTimerSpeed, speedTimer, sButton,
            kSpeedLabel,         _shownSpeedSecond};
  }
  void RequestBoost(const BoostSlot& boost);
  void StartBoost(const BoostSlot& boost);
  void CountDown(const BoostSlot& boost, bool storeFrame);
  void RefreshInvestmentLabel();
  bool Available();

  float _curTimerProfit = 0.0f;
  float _curTimerSpeed = 0.0f;
  float _curTimerToShowAds = 0.0f;
  bool _startTimerForProfit = false;
  bool _startTimerForSpeed = false;
  bool _showAds = false;
  Managers::IPersonsCounter* _personsManager = nullptr;
  int _shownProfitSecond = -1;  // the whole second each label shows, so a label changes once a second
  int _shownSpeedSecond = -1;
};

}  // namespace Scripts::Systems::Rewards

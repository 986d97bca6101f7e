// pref_keys.h — every preference key of the game, in one place.
//
// Who calls it: every component that reads or writes the preference store. Keys are spelled exactly as
// they are stored; the helpers build the keys made of a prefix and a name or number joined with nothing
// between them. Build a prefixed key once (when the owner is created), not every frame: the helpers
// allocate.
//
// Inverted booleans: CurState holds 1 for the park, Sound and Vibration hold 0 for on.
#pragma once

#include <string>
#include <string_view>

namespace Scripts::PrefKeys {

// Game mode and route.
inline constexpr std::string_view CurState = "CurState";            ///< int, 1 = ParkState, 0 = DrivingState
inline constexpr std::string_view CurLevelCount = "CurLevelCount";  ///< int, route number from 1
inline constexpr std::string_view LevelIndex =
    "LevelIndex";  ///< int, level asset "Levels/Level_" + index + 1
inline constexpr std::string_view RouteEnded =
    "RouteEnded";  ///< int, the route whose end was reached while its counters have not advanced; 0 none
inline constexpr std::string_view VisitorsOwed =
    "VisitorsOwed";  ///< int, visitors the last ended route still owes the park (walking or owed) [>= 0]
inline constexpr std::string_view CurModePrefix = "CurMode";      ///< + level area object name: int layout
inline constexpr std::string_view CurBusIndex = "CurBusIndex";    ///< int, chosen bus
inline constexpr std::string_view BusBoughtPrefix = "BusBought";  ///< + bus index in decimal: int, 1 = owned

// Cash.
inline constexpr std::string_view TotalCash = "TotalCash";          ///< int, cash in the wallet
inline constexpr std::string_view Added = "Added";                  ///< int, 1 once startingCash was added
inline constexpr std::string_view StackCount = "StackCount";        ///< int, notes in the carried stack
inline constexpr std::string_view TotalCount = "TotalCount";        ///< int, running count of stacked notes
inline constexpr std::string_view CashPrefix = "cash";              ///< + pile prefsId: int notes on the pile
inline constexpr std::string_view CashAmountPrefix = "cashAmount";  ///< + pile prefsId: int cash on the pile
inline constexpr std::string_view PickCount = "PickCount";          ///< int, VIP-showing pile pick-ups
inline constexpr std::string_view CashPerCustomerPrefix = "CashPerCustomer";  ///< + SwingStyle name: int
inline constexpr std::string_view CashMultiple = "CashMultiple";  ///< int, park-expansion multiplier

// Player and visitors.
inline constexpr std::string_view PickRadius = "PickRadius";    ///< float, cash pick-up radius
inline constexpr std::string_view PlayerSpeed = "PlayerSpeed";  ///< float, walking speed
inline constexpr std::string_view RideType = "RideType";        ///< int, 1..4 a vehicle, other = none
inline constexpr std::string_view TouristsSpeed =
    "TouristsSpeed";  ///< float, visitors' speed [Limit: <= 1.5]

// Tutorial and ranks.
inline constexpr std::string_view CurTutIndex = "CurTutIndex";              ///< int, tutorial step position
inline constexpr std::string_view CurUnlockingIndex = "CurUnlockingIndex";  ///< int, next pointed unlockable
inline constexpr std::string_view RankNumber = "RankNumber";                ///< int, player rank from 1
inline constexpr std::string_view UpgradesClaimedPrefix = "UpgradesClaimed";  ///< + XpUpgradeType name: int
inline constexpr std::string_view XpAmount = "XpAmount";    ///< int, XP towards the next rank
inline constexpr std::string_view RankIndex = "RankIndex";  ///< int, next XP upgrade (wraps)

// Rewards.
inline constexpr std::string_view ProfitIncreased =
    "ProfitIncreased";                                                ///< int, 1 while the profit boost runs
inline constexpr std::string_view SpeedIncreased = "SpeedIncreased";  ///< int, 1 while the speed boost runs
inline constexpr std::string_view timerProfit = "timerProfit";        ///< float, s left of the profit boost
inline constexpr std::string_view timerSpeed = "timerSpeed";          ///< float, s left of the speed boost
inline constexpr std::string_view IsShowingRide = "IsShowingRide";  ///< int, 1 while a rewarded vehicle runs
inline constexpr std::string_view timerRideReward = "timerRideReward";  ///< float, s left of the vehicle
inline constexpr std::string_view GotHelperPrefix = "GotHelper";      ///< + MachineData name: int, 1 = helper
inline constexpr std::string_view HelperTimerPrefix = "HelperTimer";  ///< + MachineData name: float, s left

// Settings.
inline constexpr std::string_view Sound = "Sound";          ///< int, 0 = music on, 1 = muted
inline constexpr std::string_view Vibration = "Vibration";  ///< int, 0 = haptics on, 1 = off
inline constexpr std::string_view RateUs = "RateUs";        ///< int, 1 once rated 4 stars or more

// Prefixed keys.
inline std::string Join(std::string_view prefix, std::string_view suffix) {
  std::string key;
  key.reserve(prefix.size() + suffix.size());
  key.append(prefix).append(suffix);
  return key;
}
inline std::string CurMode(std::string_view levelAreaName) { return Join(CurModePrefix, levelAreaName); }
inline std::string BusBought(int busIndex) { return Join(BusBoughtPrefix, std::to_string(busIndex)); }
inline std::string Cash(int prefsId) { return Join(CashPrefix, std::to_string(prefsId)); }
inline std::string CashAmount(int prefsId) { return Join(CashAmountPrefix, std::to_string(prefsId)); }
inline std::string CashPerCustomer(std::string_view swingStyleName) {
  return Join(CashPerCustomerPrefix, swingStyleName);
}
inline std::string UpgradesClaimed(std::string_view upgradeTypeName) {
  return Join(UpgradesClaimedPrefix, upgradeTypeName);
}
inline std::string GotHelper(std::string_view machineDataName) {
  return Join(GotHelperPrefix, machineDataName);
}
inline std::string HelperTimer(std::string_view machineDataName) {
  return Join(HelperTimerPrefix, machineDataName);
}

}  // namespace Scripts::PrefKeys

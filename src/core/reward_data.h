// reward_data.h — the table of investment cash by route number (the investment reward and the reward
// buttons read it).
#pragma once

#include <vector>

namespace Scripts::Scriptables::Data {

struct RewardSheet {
  int levelRequired = 0;  ///< [route number, ascending across the table]
  int rewardAmount = 0;   ///< [cash, >= 0]
};

struct RewardData {
  std::vector<RewardSheet> rewardSheets;  ///< ascending levelRequired; at least one sheet

  // The amount of the last sheet whose levelRequired is below `level`, else the first sheet's amount.
  // An empty table gives 0.
  int GetRequiredAmount(int level) const;
};

}  // namespace Scripts::Scriptables::Data

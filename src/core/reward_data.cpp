/*
 * Finds a route's cash by linear scan; with sheets at routes 1 and 5, level 5 still gets the
 * first.
 */
#include "core/reward_data.h"

namespace Scripts::Scriptables::Data {

int RewardData::GetRequiredAmount(int level) const {
  if (rewardSheets.empty()) return 0;
  int amount = rewardSheets.front().rewardAmount;
  for (const RewardSheet& sheet : rewardSheets) {
    if (sheet.levelRequired >= level) break;
    amount = sheet.rewardAmount;
  }
  return amount;
}

}  // namespace Scripts::Scriptables::Data

// xp_upgrade_data.h — the cycle of upgrades handed out one per claimed rank.
//
// Who calls it: the content builders fill it from the park's progression section; XpSystem reads it.
#pragma once

#include <vector>

#include "core/enums.h"

namespace Scripts::Scriptables::Data {

struct XpUpgradeData {
  std::vector<XpUpgradeType> upgradesToGive;  ///< in order, wrapping around; at least one entry
};

}  // namespace Scripts::Scriptables::Data

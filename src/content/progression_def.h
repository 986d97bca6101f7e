// progression_def.h — the park's progression section as read from assets/park.json.
//
// Who calls it: ParsePark (one call, before the document is checked for unknown fields) and the
// progression builder.
//
//   progression {
//     xp {xpOffsetPerRank, openingDelay?, upgradesToGive [XpUpgradeType name, ...]}
//   }
#pragma once

#include <vector>

#include "core/enums.h"

namespace content {

class Reader;
struct ParkDef;

struct XpDef {
  int xpOffsetPerRank = 100;  ///< [points, >= 1] per rank, the same for every rank
  float openingDelay = 0.3f;  ///< [s, > 0] the bar's open and close
  std::vector<Scripts::XpUpgradeType> upgradesToGive{Scripts::XpUpgradeType::PlayerSpeed};  ///< >= 1
};

struct ProgressionDef {
  XpDef xp;
};

// Reads doc.progression into park.progression (the defaults when the section is absent); throws
// ContentError naming the file and the field at the first fault.
void ParseProgression(const Reader& doc, ParkDef& park);

}  // namespace content

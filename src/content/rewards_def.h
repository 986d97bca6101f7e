// rewards_def.h — the park document's "rewards" section: the offer bar's timings, the investment spots and
// the two world panels' looks.
//
//   "rewards": {
//     "offerBar": {"profitTimer": 120, "speedTimer": 120, "delayBwShowingBtn": 20},
//     "investmentSpots": [{"name": "InvestmentSpot", "at": [x, z], "reappearingDelay": 90,
//                          "changeInSize": 1.25}]
//   }
//
// Who calls it: ParsePark (one line), the rewards builder. The section may be left out: no offers then.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace content {

struct OfferBarDef {
  bool present = false;
  float profitTimer = 120.0f;       ///< [s, 1..3600] the profit boost
  float speedTimer = 120.0f;        ///< [s, 1..3600] the speed boost
  float delayBwShowingBtn = 20.0f;  ///< [s, 1..600] the period of the offer rotation
};

struct InvestmentSpotDef {
  std::string name;
  platform::Vec2 at{0.0f};         ///< [units] on the ground
  float reappearingDelay = 90.0f;  ///< [s, 0..3600] away after a use or a decline
  float changeInSize = 1.25f;      ///< [x rest scale, 1..3] the top of the ring's pulse
};

struct RewardsDef {
  OfferBarDef offerBar;
  std::vector<InvestmentSpotDef> investmentSpots;
};

class Reader;
struct ParkDef;

// Reads "rewards" of the park document into park.rewards (after the ground, for the spots' places). Throws
// ContentError naming the file and the field.
void ParseRewards(const Reader& doc, ParkDef& park);

}  // namespace content

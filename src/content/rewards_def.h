// rewards_def.h — the park document's "rewards" section: the offer bar's timings, the investment spots and
// the clown (his pile and walk area).
//
//   "rewards": {
//     "offerBar": {"profitTimer": 120, "speedTimer": 120, "delayBwShowingBtn": 20},
//     "investmentSpots": [{"name": "InvestmentSpot", "at": [x, z], "reappearingDelay": 90,
//                          "changeInSize": 1.25}],
//     "clown": {"at": [x, z], "fromLevel": 5, "pileId": 40, "cashLimit": 10, "normalSpeed": 2, "runningSpeed": 5,
//               "accuracy": 0.8, "cashGenerationDelay": 2, "randomMovementDelay": 8,
//               "area": {"at": [x, z], "size": [w, d]}},
//     "vehicleOffer": {"home": [x, z], "fromLevel": 4, "itemChangingTime": 3, "timeForRideToRemainActive": 60,
//                      "triggerDuration": 2, "changeInSize": 1.25,
//                      "vehicles": ["Chopper", "Skateboard", "OneWheelCycle", "Hoverboard"]}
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

// The clown who drops notes into a pile of his own and brings it to the player.
struct ClownDef {
  bool present = false;
  platform::Vec2 at{0.0f};                       ///< [units] where he starts
  int fromLevel = 1;                             ///< [route number, 1..1000] he is about from this level on
  int pileId = 0;                                ///< his pile's prefsId, unique among the piles
  int cashLimit = 10;                            ///< [notes, 1..200] a pile this full sends him to the player
  float normalSpeed = 2.0f;                      ///< [m/s, 0.1..20]
  float runningSpeed = 5.0f;                     ///< [m/s, 0.1..20]
  float accuracy = 0.8f;                         ///< [m, 0.1..5] arrival at a stroll's point
  float cashGenerationDelay = 2.0f;              ///< [s, 0.1..600] between two notes
  float randomMovementDelay = 8.0f;              ///< [s, 0.1..600] idling between strolls
  platform::Vec2 areaAt{0.0f}, areaSize{10.0f};  ///< the strolls' box on the ground
};

// The vehicle-offer spot.
struct VehicleOfferDef {
  bool present = false;
  platform::Vec2 home{0.0f};                ///< [units] where it stands on coming back to the park
  int fromLevel = 4;                        ///< [route number, 1..1000]
  float itemChangingTime = 3.0f;            ///< [s, 0.5..60] each vehicle shown
  float timeForRideToRemainActive = 60.0f;  ///< [s, 1..3600] the ride
  float triggerDuration = 2.0f;             ///< [s, 0.1..30] the fill
  float changeInSize = 1.25f;               ///< [x rest scale, 1..3]
  std::vector<int> vehicles;                ///< PlayerState values 1..4, in display order
};

struct RewardsDef {
  OfferBarDef offerBar;
  std::vector<InvestmentSpotDef> investmentSpots;
  ClownDef clown;
  VehicleOfferDef vehicleOffer;
};

class Reader;
struct ParkDef;

// Reads "rewards" of the park document into park.rewards (after the ground, for the spots' places). Throws
// ContentError naming the file and the field.
void ParseRewards(const Reader& doc, ParkDef& park);

}  // namespace content

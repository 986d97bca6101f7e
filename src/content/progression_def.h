// progression_def.h — the park's progression section as read from assets/park.json.
//
// Who calls it: ParsePark (one call, before the document is checked for unknown fields) and the
// progression builder.
//
//   progression {
//     xp {xpOffsetPerRank, openingDelay?, upgradesToGive [XpUpgradeType name, ...]}
//     expansions {movingYPos?, areas: [{spot, depth, wander {at [x, z], size [w, d]},
//                                       extras? [{figure, at [x, z], facing?}]}]}
//     tutorial? {steps [TutorialState name, ...], cashPile, firstSwing, entry, buildOrder [spot, ...]}
//   }
// The tutorial's steps in the order they are reached; cashPile names a pile, firstSwing and entry the spots
// of the first ride and the entry booth, buildOrder the spots revealed one at a time once it is complete
// (every area spot among them). Each expansion moves the park's north wall `depth` further north; `spot` is the area unlock spot that
// opens it (every spot with "area" has one, in build order). The new ground counts as the park's for
// positions in the document.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

#include "core/enums.h"

namespace content {

class Reader;
struct ParkDef;

struct XpDef {
  int xpOffsetPerRank = 100;  ///< [points, >= 1] per rank, the same for every rank
  float openingDelay = 0.3f;  ///< [s, > 0] the bar's open and close
  std::vector<Scripts::XpUpgradeType> upgradesToGive{Scripts::XpUpgradeType::PlayerSpeed};  ///< >= 1
};

struct ExpansionExtraDef {
  std::string figure;
  platform::Vec2 at{0.0f};
  float facing = 0.0f;
};

struct ExpansionAreaDef {
  std::string spot;                                 ///< the area unlock spot that opens it
  size_t spotIndex = 0;                             ///< its place in the build order (ParkDef::spots)
  float depth = 10.0f;                              ///< [units, > 0] how much further north the wall stands
  platform::Vec2 wanderAt{0.0f}, wanderSize{1.0f};  ///< where visitors wander on the new ground
  std::vector<ExpansionExtraDef> extras;            ///< decoration that grows when the wall drops
};

struct ExpansionsDef {
  float movingYPos = 1.5f;              ///< [units, > 0] the wall's lift while it moves
  std::vector<ExpansionAreaDef> areas;  ///< in build order
};

struct TutorialDef {
  bool present = false;
  std::vector<Scripts::TutorialState> steps;  ///< at least one
  std::string cashPile, firstSwing, entry;
  size_t cashPileIndex = 0, firstSwingIndex = 0, entryIndex = 0;  ///< into ParkDef::piles, ParkDef::spots
  std::vector<size_t> buildOrder;                                 ///< into ParkDef::spots; at least one
};

struct ProgressionDef {
  XpDef xp;
  ExpansionsDef expansions;
  TutorialDef tutorial;
};

// The ground the expansions add north of the park, summed; read leniently before the spots so their
// positions may lie there (ParseProgression checks the section properly).
float ExpansionDepth(const Reader& doc);

// Reads doc.progression into park.progression (the defaults when the section is absent); throws
// ContentError naming the file and the field at the first fault.
void ParseProgression(const Reader& doc, ParkDef& park);

}  // namespace content

// park_builder.h — expands assets/park.json and the tuning records into the park's nodes and components.
//
// Who calls it: the simulator (its default scene) and the window at start-up; integration tests.
//
//   content::BuildPark(world);                        // the game's park, the built-in rewarded video
//   content::BuildPark(world, {.ads = content::AdsProvider::Scripted});   // videos on command (simulator)
//
// Everything is read and checked first (a content error throws content::ContentError before any node is
// made); then the park is built below one inactive root "Park" and switched on at the end, so every
// component wakes with its fields set and in a fixed order: managers, interface, world, player, piles,
// spots, helpers, doors. The records and the handles of what was built are in World::Get<ParkContent>().
//
// First run only: a pile with seedUnits whose preference keys are both absent gets its units (and notes)
// written before it wakes, so the tutorial pile holds cash on a fresh installation and never again.
#pragma once

#include <string>

#include "platform/scene.h"

namespace Scripts::Profiles::Purchase {
class UnlockProfile;
class UpgradeProfile;
}  // namespace Scripts::Profiles::Purchase

namespace content {

class ParkContent;
struct SpotDef;
struct HelperDef;

enum class AdsProvider {
  Local,     ///< the game's own countdown video (platform::LocalVideoProvider) with its panel
  Scripted,  ///< platform::ScriptedAdProvider: shows wait for `ads complete` / close on command
};

struct ParkOptions {
  std::string path = "park";  ///< asset path of the park document
  AdsProvider ads = AdsProvider::Local;
};

void BuildPark(platform::World& world, const ParkOptions& options = {});

// One unlock spot (its pad, price, title and lock) under `parent`, switching `item` on when paid; and one
// helper spot. Both are listed in ParkContent (spots, helpers) with their records. The park builds its
// spots and helpers with them, the visitors' builder the spots of the booths' extra lines.
Scripts::Profiles::Purchase::UnlockProfile& BuildUnlockSpot(platform::World& world, platform::Node& parent,
                                                            ParkContent& park, const SpotDef& spot,
                                                            const std::string& title, platform::Node* item);
Scripts::Profiles::Purchase::UpgradeProfile& BuildHelperSpot(platform::World& world, platform::Node& parent,
                                                             ParkContent& park, const HelperDef& helper);

}  // namespace content

// park_def.h — the park as read from assets/park.json, before anything is built.
//
// Who calls it: the park builder (park_builder.h) and the content tests. ParsePark reads and checks the
// whole document first, so a broken file stops start-up before a single node exists; the builder then
// only expands what was read.
//
// The document (every position is [x, z] on the ground, facings are degrees about the vertical axis):
//   gameState  {useOverride, overrideId}         the start-up mode override (see docs/balance.md)
//   tuning     {playerSpeed, cashOffset, rewards, playerStack, sounds}   asset paths of the records
//   ground     {size [w, d], color}              the walkable ground, centred on the origin
//   walls      {height, thickness, color, gateWidth}   solid walls round the ground, a gate in the south one
//   camera     {offset [x, y, z], fieldOfView}   the player camera, following the player
//   wallet     {totalCash, startingCash}
//   player     {at, facing, speedIncrementPercent, maxSpeedOnFoot, animLerpSpeed, figure}
//   playerPile {prefsId}                         the player's own pile (VIP tips)
//   piles      [{name, prefsId, at, useForTutorial?, useForVipShowing?, useVertical?, dontSave?,
//                amountToGive?, seedUnits?}]     seedUnits: units laid out on a first run only
//   spots      [{name, item, at, itemAt, itemFacing?, price, xp?, area?, overrideUnlock?, fileName?}]
//                                                the unlock spots in build order; item is a figure name
//   helpers    [{name, at, adsCount, useForReward?, fileName?, figure?}]
//   doors      [{name, at, facing?, size [w, h, d], openingScale [x, y, z], delay, color}]
//   paths      [{at [x, z], size [w, d], color}]   flat walkways drawn on the ground (no collision)
//   scenery    [{figure, at [x, z], facing?}]     decoration that is always there, inside or outside the walls
//   rides, visitors                            the attractions, booths and visitors: visitors_def.h
//   progression                                experience, ranks and expansions: progression_def.h
//   rewards                                    the offers, the clown, the vehicle spot: rewards_def.h
//   driving    {...}                             the bus area's section (content/driving_def.h)
//   figures    {NAME: [part, ...]}               templates of primitives: {shape?, name?, at [x, y, z],
//                                                size [x, y, z], rot? [x, y, z] degrees, color}; a part
//                                                without a shape is an empty anchor node
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/progression_def.h"
#include "content/rewards_def.h"
#include "content/visitors_def.h"
#include "platform/mesh.h"
#include "platform/scene.h"

namespace content {

struct PartDef {
  std::optional<platform::Shape> shape;  ///< none: an anchor node
  std::string name;                      ///< "" = named after the shape
  platform::Vec3 at{0.0f};               ///< local position, units
  platform::Vec3 size{1.0f};             ///< local scale of the unit primitive, units
  platform::Vec3 rot{0.0f};              ///< local Euler angles, degrees
  platform::Color color{1.0f};
};

struct FigureDef {
  std::string name;
  std::vector<PartDef> parts;
};

struct GroundDef {
  platform::Vec2 size{40.0f, 60.0f};  ///< [units, > 0] width (x) and depth (z)
  platform::Color color{0.5f, 0.8f, 0.4f, 1.0f};
  float northExpansion = 0.0f;  ///< [units, >= 0] ground the expansions add north (progression_def.h)
};

struct WallsDef {
  float height = 1.2f;     ///< [units, > 0]
  float thickness = 0.6f;  ///< [units, > 0]
  platform::Color color{0.9f, 0.86f, 0.8f, 1.0f};
  float gateWidth = 4.0f;  ///< [units, >= 0] opening in the middle of the south wall (0 = none)
};

struct CameraDef {
  platform::Vec3 offset{0.0f, 16.0f, -11.0f};  ///< from the player, world axes
  float fieldOfView = 50.0f;                   ///< [degrees, 10..120]
};

struct PlayerDef {
  platform::Vec2 at{0.0f};
  float facing = 0.0f;
  float speedIncrementPercent = 10.0f;  ///< [%, >= 0]
  float maxSpeedOnFoot = 9.0f;          ///< [units/s, > 0]
  float animLerpSpeed = 8.0f;           ///< [1/s, > 0]
  std::string figure = "Player";
};

struct PileDef {
  std::string name;
  int prefsId = 0;
  platform::Vec2 at{0.0f};
  bool useForTutorial = false;
  bool useForVipShowing = false;
  bool useVertical = false;
  bool dontSave = false;
  int amountToGive = 0;  ///< [notes, >= 0]
  int seedUnits = 0;     ///< [units, >= 0] laid out on a first run (its keys absent)
};

struct SpotDef {
  std::string name;
  std::string item;  ///< figure name
  platform::Vec2 at{0.0f};
  platform::Vec2 itemAt{0.0f};
  float itemFacing = 0.0f;
  int price = 40;  ///< [cash, >= 40] an installment is a fortieth of it
  int xp = 0;      ///< [points, >= 0] granted when the item is a ride
  bool area = false;
  bool overrideUnlock = false;
  std::string fileName;  ///< save file name; defaults to the spot's name
};

struct HelperDef {
  std::string name;
  platform::Vec2 at{0.0f};
  int adsCount = 1;  ///< [videos, >= 1]
  bool useForReward = false;
  std::string fileName;
  std::string figure = "HelperIcon";
};

struct DoorDef {
  std::string name;
  platform::Vec2 at{0.0f};
  float facing = 0.0f;
  platform::Vec3 size{4.0f, 2.4f, 0.3f};           ///< the closed leaf, units
  platform::Vec3 openingScale{0.05f, 1.0f, 1.0f};  ///< the pivot's scale when open
  float delay = 0.35f;                             ///< [s, > 0] to open or close
  platform::Color color{0.7f, 0.35f, 0.25f, 1.0f};
};

struct PathDef {
  platform::Vec2 at{0.0f};    ///< centre, [x, z]
  platform::Vec2 size{1.0f};  ///< [units, > 0] width (x) and depth (z)
  platform::Color color{0.95f, 0.9f, 0.75f, 1.0f};
};

struct SceneryDef {
  std::string figure;
  platform::Vec2 at{0.0f};
  float facing = 0.0f;  ///< degrees about the vertical
};

struct TuningPaths {
  std::string playerSpeed = "tuning/player_speed";
  std::string cashOffset = "tuning/cash_offset";
  std::string rewards = "tuning/reward_data";
  std::string playerStack = "tuning/player_stack";
  std::string sounds = "tuning/sounds";
};

struct ParkDef {
  bool useOverride = false;
  int overrideId = 0;
  TuningPaths tuning;
  GroundDef ground;
  WallsDef walls;
  CameraDef camera;
  int totalCash = 0;     ///< [cash, >= 0] the wallet of a first run
  int startingCash = 0;  ///< [cash, >= 0] added once
  PlayerDef player;
  int playerPileId = 0;
  std::vector<PileDef> piles;
  std::vector<SpotDef> spots;  ///< build order
  std::vector<HelperDef> helpers;
  std::vector<DoorDef> doors;
  std::vector<PathDef> paths;
  std::vector<SceneryDef> scenery;
  std::map<std::string, FigureDef, std::less<>> figures;
  AttractionsDef attractions;  ///< "rides" and "visitors" (visitors_def.h)
  ProgressionDef progression;  ///< "progression" (progression_def.h)
  RewardsDef rewards;          ///< "rewards" (rewards_def.h)

  nlohmann::json driving;  ///< the bus area's section, read by content/driving_def.h
  const FigureDef& Figure(const std::string& name) const { return figures.find(name)->second; }
};

// Reads and checks the park document; throws ContentError naming `file` and the field at the first fault.
// Checks across entries: unique node names, unique pile prefsIds (the player's pile included), unique
// save file names, known figure names, prices of at least 40.
ParkDef ParsePark(const nlohmann::json& document, const std::string& file);

// The figure table alone (also used by tests that build a single figure).
class Reader;
std::map<std::string, FigureDef, std::less<>> ParseFigures(const Reader& figures);

}  // namespace content

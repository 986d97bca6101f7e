// visitors_def.h — the park's visitors, attractions and booths as read from assets/park.json, before
// anything is built (the sections "rides" and "visitors"; parked in ParkDef::attractions).
//
//   rides     {entry: ENTRY, attractions: [RIDE, ...]}
//     ENTRY   {spot, fee, line: LINE, booth: BOOTH, lines?: LADDER}   the entry booth, on the item of `spot`
//     RIDE    {spot, style, priority, cashPerCustomer, maxItCanGive, entry [x, z], exit [x, z],
//              seats [[x, y, z], ...], motion?: MOTION, line: LINE, booth: BOOTH, shop?: SHOP, lines?: LADDER}
//     SHOP    the stock of a shop style, which takes no seats (shops_def.h)
//     LINE    {at [x, z], facing, points, spacing}              waiting points front first, `spacing` apart
//     BOOTH   {figure, at [x, z], facing?, spot [x, z], spotFacing, pile: {prefsId, at [x, z], vipShowing?},
//              helper?, workingDelayForHelper, autoReception?}  the kiosk, the player's service spot, the pile
//     LADDER  {helper?: {at, adsCount}, extra: [{spot [x, z], price, line: LINE, serve [x, z], serveFacing,
//              helper: {at, adsCount}}, ...]}               the extra lines, bought in turn (waiting_lines_manager.h);
//              helper is line 0's helper spot, required unless the booth names one
//     MOTION  {mode: spin|swing, pivot [x, y, z], axis [x, y, z], speed, amplitude?, parts [NAME...],
//              uprights? [NAME...]}                             parts of the item's figure that move
//   visitors  {templates: [{figure, colors: {PART-PREFIX: colour}}], vipTemplates: [...], agent: AGENT,
//              waitingTimeThreshold, maxPersonsInPark, outside: AREA, wander: [AREA...], exit [x, z],
//              vip: {figure, carStart [x, z], carStop [x, z]}}
//     AGENT   {moveSpeed, accuracy, timeSpentPerRide, randomAccuracyForRide [min, max],
//              randomTimerForCheckingRides [min, max]}
//     AREA    {at [x, z], size [w, d]}
// Positions inside a RIDE or ENTRY are local to its item (the figure the spot unlocks), so they turn with
// it; visitors' positions are on the park's ground. The builder is visitors_builder.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/shops_def.h"
#include "core/enums.h"
#include "platform/scene.h"
#include "visitors/agent_data.h"

namespace content {

class Reader;
struct ParkDef;

struct LineDef {
  platform::Vec2 at{0.0f};
  float facing = 0.0f;
  int points = 6;        ///< [1, 40]
  float spacing = 0.8f;  ///< [m, 0.3..3] between two points in the world
};

struct BoothPileDef {
  int prefsId = 0;
  platform::Vec2 at{0.0f};
  bool vipShowing = false;
};

struct BoothDef {
  std::string figure;  ///< the kiosk; "" for none (the entry booth is its item)
  platform::Vec2 at{0.0f};
  float facing = 0.0f;
  platform::Vec2 spot{0.0f};  ///< the player's service spot
  float spotFacing = 0.0f;    ///< the way the serving player faces
  BoothPileDef pile;
  std::string helper;  ///< the helper spot that staffs it; "" for none
  float workingDelayForHelper = 2.0f;
  bool autoReception = false;
};

// A booth's ladder of extra lines: each extra line is bought at its unlock spot and comes with its own
// service spot and helper spot; line 0 is the booth's own, staffed by the booth's `helper` or by `helper` here.
struct LadderHelperDef {
  platform::Vec2 at{0.0f};  ///< local to the item
  int adsCount = 2;         ///< [videos, 1..100]
};

struct ExtraLineDef {
  platform::Vec2 spot{0.0f};  ///< the line's unlock spot, local to the item
  int price = 40;             ///< [cash, >= 40]
  LineDef line;
  platform::Vec2 serve{0.0f};  ///< the line's service spot
  float serveFacing = 0.0f;    ///< the way the serving player faces
  LadderHelperDef helper;
};

struct LadderDef {
  std::optional<LadderHelperDef> helper;  ///< line 0's helper spot; none when the booth names its own
  std::vector<ExtraLineDef> extra;        ///< at least one
};

struct MotionDef {
  bool swing = false;
  platform::Vec3 pivot{0.0f};
  platform::Vec3 axis{0.0f, 1.0f, 0.0f};
  float speed = 40.0f;
  float amplitude = 35.0f;
  std::vector<std::string> parts;
  std::vector<std::string> uprights;
};

struct RideDef {
  std::string spot;  ///< the unlock spot whose item this ride is
  Scripts::SwingStyle style = Scripts::SwingStyle::MerryGoRound;
  int priority = 1;
  int cashPerCustomer = 1;
  int maxItCanGive = 1;
  platform::Vec2 entry{0.0f}, exit{0.0f};
  std::vector<platform::Vec3> seats;  ///< none for a shop
  std::optional<MotionDef> motion;
  std::optional<ShopDef> shop;  ///< a shop style's stock and items (shops_def.h)
  LineDef line;
  BoothDef booth;
  std::optional<LadderDef> lines;
};

struct EntryDef {
  std::string spot;
  int fee = 1;
  LineDef line;
  BoothDef booth;
  std::optional<LadderDef> lines;
};

struct AreaDef {
  platform::Vec2 at{0.0f};
  platform::Vec2 size{1.0f};
};

struct VisitorTemplateDef {
  std::string figure;
  std::vector<std::pair<std::string, platform::Color>> colors;  ///< parts whose name starts with the key
};

struct VisitorsDef {
  std::vector<VisitorTemplateDef> templates;
  std::vector<VisitorTemplateDef> vipTemplates;
  Scripts::Scriptables::Data::AgentData agent;
  float waitingTimeThreshold = 6.0f;
  int maxPersonsInPark = 60;
  AreaDef outside;
  std::vector<AreaDef> wander;
  platform::Vec2 exit{0.0f};
  std::string vipFigure;
  platform::Vec2 vipCarStart{0.0f}, vipCarStop{0.0f};
};

struct AttractionsDef {
  bool present = false;  ///< both sections were given
  EntryDef entry;
  std::vector<RideDef> rides;
  VisitorsDef visitors;
};

// The names of a ladder's spots, k from 1 for the lines and 0 for the first line's helper: the owner is the
// ride's style name or "Entry". They are also the spots' save files.
std::string LadderLineName(const std::string& owner, int k);
std::string LadderHelperName(const std::string& owner, int k);

// Reads "rides" and "visitors" of the park document (after the rest of it: spots, helpers, piles and
// figures are checked against). Both or neither must be there. Throws ContentError naming the field.
void ParseAttractions(const Reader& doc, ParkDef& park);

}  // namespace content

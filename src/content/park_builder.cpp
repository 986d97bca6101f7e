#include "content/park_builder.h"

#include "presentation/effects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "content/driving_builder.h"
#include "content/expansion_builder.h"
#include "content/figures.h"
#include "content/nav_sources.h"
#include "content/park_content.h"
#include "content/park_def.h"
#include "content/park_ui.h"
#include "content/player_builder.h"
#include "content/progression_builder.h"
#include "content/rewards_builder.h"
#include "content/services_ui.h"
#include "content/shops_builder.h"
#include "content/sound_bank.h"
#include "content/tuning.h"
#include "content/ui_kit.h"
#include "content/visitors_builder.h"
#include "core/data_manager.h"
#include "core/events_manager.h"
#include "core/game_state_handler.h"
#include "core/pref_keys.h"
#include "driving/levels.h"
#include "park/cash_generation_system.h"
#include "park/cash_manager.h"
#include "park/cash_stacking_system.h"
#include "park/collision_for_cash.h"
#include "park/doors.h"
#include "park/player_animation.h"
#include "park/player_collision_detection.h"
#include "park/player_movement.h"
#include "park/ride_enabler.h"
#include "park/state_adjuster.h"
#include "park/unlock_profile.h"
#include "park/upgrade_profile.h"
#include "park/vehicle_rides.h"
#include "platform/ads.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "presentation/audio_manager.h"
#include "presentation/particles_manager.h"
#include "rewards/ads_caller.h"
#include "rewards/callbacks.h"
#include "visitors/doorway_watch.h"
#include "visitors/persons_manager.h"

namespace content {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
using platform::World;
namespace Data = Scripts::Scriptables::Data;
namespace Player = Scripts::Systems::Player;
namespace Purchase = Scripts::Profiles::Purchase;

namespace {

constexpr float kSpotSize = 2.6f;  // [units] pad and trigger of an unlock or helper spot
constexpr float kSpotTriggerHeight = 1.0f;
constexpr float kPileTrigger = 1.6f;     // [units] side of a pile's trigger box
constexpr float kForecourtDepth = 6.0f;  // [units] fenced ground outside the gate
constexpr float kSurroundings = 320.0f;  // [units] side of the land round the park (past the fog's end)
constexpr float kDoorwayDepth = 2.0f;    // [units] a doorway as visitors meet it, the leaf in its middle
constexpr int kMaxNotesShown = 250;      // a pile shows at most this many notes for one payment

// Switched off before anything is added, so components put below it wait until the caller switches
// the node on.
Node& Inactive(World& w, std::string name, Node* parent) {
  Node& n = w.CreateNode(std::move(name), parent);
  n.SetActive(false);
  return n;
}

// ---------------------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------------------

void ReadEverything(ParkContent& c, const ParkOptions& options) {
  // The park document has to come first, as it names the other five files.
  Asset park = LoadAsset(options.path);
  c.file = park.file;
  c.def = ParsePark(*park.doc, park.file);
  Asset speed = LoadAsset(c.def.tuning.playerSpeed);
  c.playerSpeed = ReadPlayerSpeedData(*speed.doc, speed.file);
  Asset offsets = LoadAsset(c.def.tuning.cashOffset);
  c.cashOffset = ReadCashOffsetData(*offsets.doc, offsets.file);
  Asset rewards = LoadAsset(c.def.tuning.rewards);
  c.rewards = ReadRewardData(*rewards.doc, rewards.file);
  Asset stack = LoadAsset(c.def.tuning.playerStack);
  c.stackTuning = ReadPlayerStackTuning(*stack.doc, stack.file);
  Asset sounds = LoadAsset(c.def.tuning.sounds);
  c.sounds = ReadSounds(*sounds.doc, sounds.file);
}

// ---------------------------------------------------------------------------------------------------------
// Managers
// ---------------------------------------------------------------------------------------------------------

void BuildManagers(World& w, Node& m, ParkContent& c, const ParkInterface& ui) {
  m.AddComponent<Scripts::Managers::EventsManager>();

  auto& mode = m.AddComponent<Scripts::Managers::GameStateHandler>();
  mode.useOverride = c.def.useOverride;
  mode.overrideId = c.def.overrideId;
  // Held by DrivingContent, so BuildManagers has to run after BuildDriving.
  mode.departMenu = w.Get<DrivingContent>().departMenu;

  auto& data = m.AddComponent<Scripts::Managers::DataManager>();
  // The holders share their records with the spots and helpers, so a change made through either is
  // seen by both. BuildSpots and BuildHelpers must have filled the lists by now.
  data.dataHolders.push_back(c.stackData);
  for (auto& r : c.unlockRecords) data.dataHolders.push_back(r);
  for (auto& r : c.upgradeRecords) data.dataHolders.push_back(r);
  // The attractions' content is optional here: without it, or without its record, the data manager
  // simply has one holder fewer.
  if (auto* a = w.TryGet<AttractionsContent>(); a && a->personsData)
    data.dataHolders.push_back(a->personsData);

  auto& wallet = m.AddComponent<Scripts::Managers::CashManager>();
  wallet.totalCash = c.def.totalCash;
  wallet.startingCash = c.def.startingCash;
  wallet.cashText = ui.cashText;
  c.wallet = &wallet;

  auto& audio = m.AddComponent<Scripts::Managers::AudioManager>();
  for (const SoundDef& s : c.sounds) {
    Scripts::Managers::Sounds entry;
    entry.name = s.name;
    entry.clip = s.clips;
    entry.volume = s.volume;
    entry.pitch = s.pitch;
    entry.loop = s.loop;
    entry.useRandomClip = s.useRandomClip;
    audio.sounds.push_back(std::move(entry));
  }

  // One-shot effects, moved to where they are needed.
  Node& fx = w.CreateNode("Effects", &m);
  // One burst of count particles at time 0, with the cap set to the same number. Speeds spread
  // from 60% to 100%, so 6 gives 3.6 to 6. The end colour is the start colour at alpha 0, which
  // makes the particles fade out.
  auto effect = [&](const char* name, Color color, int count, float speed) {
    platform::EmitterSettings s;
    s.maxParticles = count;
    s.bursts = {{0.0f, count}};
    s.lifetimeMin = 0.6f;
    s.lifetimeMax = 1.0f;
    s.speedMin = speed * 0.6f;
    s.speedMax = speed;
    s.coneAngle = 50.0f;
    s.startColor = color;
    s.endColor = Color(color.x, color.y, color.z, 0.0f);
    s.gravity = Vec3(0.0f, -4.0f, 0.0f);
    return &w.CreateNode(name, &fx).AddComponent<platform::ParticleEmitter>(s);
  };
  auto& particles = m.AddComponent<Scripts::Managers::ParticlesManager>();
  particles.unlockVfx = effect("UnlockVfx", Color(1.0f, 0.85f, 0.3f, 1.0f), 40, 6.0f);
  particles.upgradeVfx = effect("UpgradeVfx", Color(0.4f, 0.8f, 1.0f, 1.0f), 30, 5.0f);
  particles.rewardedCashVfx = effect("RewardedCashVfx", Color(0.25f, 0.61f, 0.29f, 1.0f), 30, 4.0f);
  // A template name rather than a node: the burst is spawned by name from what
  // RegisterParkTemplates registered.
  particles.attractorSpherical = std::string(kCashAttractorTemplate);

  auto& ads = m.AddComponent<Scripts::Managers::AdsCaller>();
  ads.noVideoPopup = ui.noVideoPopup;
  ads.noVideoAnimator = ui.noVideoAnimator;
  m.AddComponent<Scripts::Systems::Rewards::Callbacks>();
}

// Sets just one of scriptedAds and localVideos. The interface is handed localVideos afterwards, so
// this must run before BuildParkInterface.
void InstallVideos(World& w, ParkContent& c, const ParkOptions& options) {
  auto& videos = w.Get<platform::RewardedVideos>();
  if (options.ads == AdsProvider::Scripted)
    c.scriptedAds = &videos.SetPrimary<platform::ScriptedAdProvider>(true);
  else
    c.localVideos = &videos.SetPrimary<platform::LocalVideoProvider>(w);
}

// ---------------------------------------------------------------------------------------------------------
// Ground, walls, camera
// ---------------------------------------------------------------------------------------------------------

void AddWall(World& w, Node& parent, const WallsDef& d, std::string name, Vec2 from, Vec2 to) {
  // Made for walls along x or z; a slanted pair of ends would give a box filling the rectangle
  // between them. The ends may come in either order.
  Vec2 mid = (from + to) * 0.5f;
  Vec2 len = glm::abs(to - from);
  // The side across the wall has length 0 and takes the thickness instead: from (-10, 5) to (10,
  // 5) with thickness 0.5 gives 20 by 0.5.
  Vec3 size(std::max(len.x, d.thickness), d.height, std::max(len.y, d.thickness));
  Node& n = w.CreateNode(std::move(name), &parent);
  n.SetLocalPosition(OnGround(mid, d.height * 0.5f));
  n.SetLocalScale(size);
  n.AddComponent<platform::MeshRenderer>(platform::Shape::Box, d.color);
  // The node is already scaled to the wall's size, so a unit box covers it exactly. With the
  // trigger flag off it is a solid obstacle.
  auto& col = n.AddComponent<platform::BoxCollider>(Vec3(1.0f));
  col.SetTrigger(false);
}

void BuildGround(World& w, Node& root, const ParkDef& park) {
  Node& ground = w.CreateNode("Ground", &root);
  Vec2 half = park.ground.size * 0.5f;
  // The land round the park, a little below its grass and a shade darker, so that no view of the park,
  // its forecourt or the bus pad ever looks past the edge of the world.
  AddMesh(w, ground, "Surroundings", platform::Shape::Plane, Vec3(0.0f, -0.04f, -half.y),
          Vec3(kSurroundings, 1.0f, kSurroundings), Color(0.47f, 0.70f, 0.37f, 1.0f));
  AddMesh(w, ground, "Grass", platform::Shape::Plane, Vec3(0.0f),
          Vec3(park.ground.size.x, 1.0f, park.ground.size.y), park.ground.color);
  // Walkways lie a hair above the grass so the two never fight for the same pixels.
  for (size_t i = 0; i < park.paths.size(); ++i) {
    const PathDef& p = park.paths[i];
    AddMesh(w, ground, "Path" + std::to_string(i), platform::Shape::Plane, OnGround(p.at, 0.004f),
            Vec3(p.size.x, 1.0f, p.size.y), p.color);
  }
  const WallsDef& d = park.walls;
  float t = d.thickness * 0.5f;
  AddWall(w, ground, d, "WallNorth", {-half.x - t, half.y + t}, {half.x + t, half.y + t});
  AddWall(w, ground, d, "WallWest", {-half.x - t, -half.y - t}, {-half.x - t, half.y + t});
  AddWall(w, ground, d, "WallEast", {half.x + t, -half.y - t}, {half.x + t, half.y + t});
  float gate = d.gateWidth * 0.5f;
  if (gate <= 0.0f) {
    AddWall(w, ground, d, "WallSouth", {-half.x - t, -half.y - t}, {half.x + t, -half.y - t});
    return;
  }
  AddWall(w, ground, d, "WallSouthWest", {-half.x - t, -half.y - t}, {-gate, -half.y - t});
  AddWall(w, ground, d, "WallSouthEast", {gate, -half.y - t}, {half.x + t, -half.y - t});
  // A fenced forecourt outside the gate (where the bus area will stand), so the player never leaves the
  // ground.
  float court = std::max(d.gateWidth * 2.5f, 8.0f) * 0.5f;
  float back = -half.y - kForecourtDepth;
  AddMesh(w, ground, "Forecourt", platform::Shape::Plane, Vec3(0.0f, 0.0f, -half.y - kForecourtDepth * 0.5f),
          Vec3(court * 2.0f, 1.0f, kForecourtDepth), Color(0.78f, 0.76f, 0.7f, 1.0f));
  AddWall(w, ground, d, "FenceWest", {-court - t, back}, {-court - t, -half.y - t});
  AddWall(w, ground, d, "FenceEast", {court + t, back}, {court + t, -half.y - t});
  AddWall(w, ground, d, "FenceSouth", {-court - t, back - t}, {court + t, back - t});
  // The road the bus comes by runs on from behind the forecourt to the horizon.
  const float roadEnd = -half.y - kSurroundings * 0.5f;
  AddMesh(w, ground, "Road", platform::Shape::Plane, Vec3(0.0f, -0.03f, (back + roadEnd) * 0.5f),
          Vec3(6.0f, 1.0f, back - roadEnd), Color(0.28f, 0.29f, 0.32f, 1.0f));
}

// What never moves once built: the ground, its walkways and walls, the scenery. The renderer bakes it into
// cells drawn with one call each.
void MarkStaticScenery(Node& ground, Node& scenery) {
  platform::MarkStatic(ground);
  platform::MarkStatic(scenery);
}

void BuildCamera(World& w, Node& root, const ParkDef& park, Node& player) {
  Node& cam = w.CreateNode("MainCamera", &root);
  cam.SetTag("MainCamera");
  auto& camera = cam.AddComponent<platform::Camera>();
  camera.fieldOfView = park.camera.fieldOfView;
  cam.AddComponent<Scripts::Effects::Effect>();  // the colour-channel pass; all three channels kept
  Node& vcam = w.CreateNode("PlayerCamera", &root);
  auto& v = vcam.AddComponent<platform::VirtualCamera>();
  v.follow = &player;
  v.followOffset = park.camera.offset;
  v.lookAt = &player;
  v.fieldOfView = park.camera.fieldOfView;
  v.followDamping = 0.15f;
  v.SetPriority(10);
  platform::CameraBrain::Get().SetOutputCamera(&camera);
}

// ---------------------------------------------------------------------------------------------------------
// Player
// ---------------------------------------------------------------------------------------------------------

void BuildPlayer(World& w, Node& root, ParkContent& c, const ParkInterface& ui) {
  const ParkDef& park = c.def;
  // Speeds, offsets, rewards, stack data and the figure are passed as pointers into ParkContent,
  // while the player and stack tuning are copied.
  PlayerRigConfig config;
  config.speeds = &c.playerSpeed;
  config.stackData = c.stackData.get();
  config.offsets = &c.cashOffset;
  config.rewards = &c.rewards;
  config.figure = &park.Figure(park.player.figure);
  config.figureFile = c.file;
  config.joystick = ui.joystick;
  config.player = park.player;
  config.stack = c.stackTuning;
  config.ownPileId = park.playerPileId;
  config.cashPrefab = std::string(kCashNoteTemplate);
  PlayerRig rig = BuildPlayerRig(w, &root, config);
  // BuildCamera takes the player's node from here, so it can run only after this step.
  c.player = rig.movement;
  c.stack = rig.stack;
  c.joystick = ui.joystick;
}

// ---------------------------------------------------------------------------------------------------------
// Piles, spots, helpers, doors
// ---------------------------------------------------------------------------------------------------------

// First run only: lay the configured units out before the pile reads its keys.
void SeedPile(const PileDef& d) {
  // A pile that is not saved has no keys to seed, and a count of zero or less means nothing to lay
  // out.
  if (d.seedUnits <= 0 || d.dontSave) return;
  std::string notesKey = Scripts::PrefKeys::Cash(d.prefsId);
  std::string unitsKey = Scripts::PrefKeys::CashAmount(d.prefsId);
  // The units key is written last and alone decides: a kill between the two writes seeds again.
  if (platform::PlayerPrefs::HasKey(unitsKey)) return;
  // The units are the money, the notes only what is shown. 100 units give 100 notes; 600 give
  // amountToGive notes, or 250 if that is not above zero.
  int notes =
      d.seedUnits <= kMaxNotesShown ? d.seedUnits : (d.amountToGive > 0 ? d.amountToGive : kMaxNotesShown);
  platform::PlayerPrefs::SetInt(notesKey, notes);
  platform::PlayerPrefs::SetInt(unitsKey, d.seedUnits);
}

// Each pile keeps a pointer to the one cashOffset in ParkContent, so that object must outlive
// them.
void BuildPiles(World& w, Node& root, ParkContent& c) {
  Node& piles = w.CreateNode("Piles", &root);
  const Data::CashOffsetData& o = c.cashOffset;
  for (const PileDef& d : c.def.piles) {
    // Has to come before the pile component exists, so that its first look at the saved keys finds
    // the seeded amounts.
    SeedPile(d);
    Node& n = w.CreateNode(d.name, &piles);
    n.SetLocalPosition(OnGround(d.at));
    n.AddComponent<platform::BoxCollider>(Vec3(kPileTrigger, 1.0f, kPileTrigger), Vec3(0.0f, 0.5f, 0.0f));
    // The grid grows along +x and +z from its origin: centre its first layer on the pile.
    Node& origin = w.CreateNode("CashStackPos", &n);
    // Counts the gaps between columns, not the columns. With maxXVal 1 and xOffset 0.25 there are
    // 4 columns and 3 gaps, so gridX is 0.75 and the origin moves to -0.375. The small subtraction
    // keeps a quotient like 4.00001 from rounding up to a fifth column, and a single column gives
    // 0.
    float gridX = std::max(0.0f, std::ceil(o.maxXVal / o.xOffset - 1e-4f) - 1.0f) * o.xOffset;
    float gridZ = std::max(0.0f, std::ceil(o.maxZVal / o.zOffset - 1e-4f) - 1.0f) * o.zOffset;
    origin.SetLocalPosition(Vec3(-gridX * 0.5f, 0.0f, -gridZ * 0.5f));
    auto& pile = n.AddComponent<Scripts::Systems::CashGenerationSystem>();
    pile.cashPrefab = std::string(kCashNoteTemplate);
    pile.prefsId = d.prefsId;
    pile.amountToGive = d.amountToGive;
    pile.dontSave = d.dontSave;
    pile.useForTutorial = d.useForTutorial;
    pile.useForVipShowing = d.useForVipShowing;
    pile.useVertical = d.useVertical;
    pile.offsetData = &o;
    pile.cashStackPos = &origin;
    c.piles.push_back(&pile);
  }
}

// An item's name as a player reads it: "FerrisWheel" -> "FERRIS WHEEL".
std::string ItemTitle(std::string_view id) {
  std::string out;
  for (size_t i = 0; i < id.size(); ++i) {
    const char ch = id[i];
    if (i > 0 && std::isupper(static_cast<unsigned char>(ch)) &&
        !std::isupper(static_cast<unsigned char>(id[i - 1])))
      out += ' ';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return out;
}

}  // namespace

Purchase::UnlockProfile& BuildUnlockSpot(World& w, Node& parent, ParkContent& c, const SpotDef& d,
                                         const std::string& title, Node* item) {
  const ParkDef& park = c.def;
  Node& n = w.CreateNode(d.name, &parent);
  n.SetLocalPosition(OnGround(d.at));
  // The pad and the price on it are one display: it grows while the player stands on it and goes with
  // the price once the spot is paid.
  Node& display = w.CreateNode("Display", &n);
  BuildFigure(w, display, park.Figure("SpotPad"));
  PriceDisplay price = BuildPriceDisplay(w, display, kSpotSize * 0.85f);
  price.canvas->GetComponent<platform::Canvas>()->keepOnScreen = true;  // a price is read at the edge too
  // What the price buys, above it on the plate.
  price.price->node().SetLocalPosition(Vec3(0.0f, -22.0f, 0.0f));
  AddLabel(w, *price.canvas, "Name", title, Vec2(0.0f, 48.0f), Vec2(kSpotSize * 100.0f, 50.0f), 30.0f)
      .SetColor(Color(0.35f, 0.33f, 0.3f, 1.0f));
  Node& lock = BuildFigure(w, n, park.Figure("Lock"), Vec3(0.0f, 0.0f, kSpotSize * 0.5f + 0.2f));
  auto& trigger = n.AddComponent<platform::BoxCollider>(Vec3(kSpotSize, kSpotTriggerHeight, kSpotSize),
                                                        Vec3(0.0f, kSpotTriggerHeight * 0.5f, 0.0f));

  auto record = std::make_shared<Data::UnlockData>(d.name);
  record->price = d.price;
  record->remainingPrice = d.price;
  record->overrideUnlock = d.overrideUnlock;
  c.unlockRecords.push_back(record);

  auto& spot = n.AddComponent<Purchase::UnlockProfile>();
  spot.useForAreaUnlocking = d.area;
  spot.fileName = d.fileName;
  spot.unlockData = record;
  spot.utility = &c.utility;
  spot.xpAmount = d.xp;
  spot.priceFiller = price.fill;
  spot.fillerCanvas = &display;
  spot.lockIcon = &lock;
  spot.unlockCol = &trigger;
  spot.priceText = price.price;
  spot.associatedItem = item;
  c.spots.push_back(&spot);
  return spot;
}

Purchase::UpgradeProfile& BuildHelperSpot(World& w, Node& parent, ParkContent& c, const HelperDef& d) {
  const ParkDef& park = c.def;
  Node& n = w.CreateNode(d.name, &parent);
  n.SetLocalPosition(OnGround(d.at));
  // The pad with the videos' count on it and the icon beside it are one display, gone with the hire (the
  // pad alone used to stay behind, a blank plate).
  Node& display = w.CreateNode("Display", &n);
  BuildFigure(w, display, park.Figure("SpotPad"));
  PriceDisplay count = BuildPriceDisplay(w, display, kSpotSize * 0.85f);
  BuildFigure(w, display, park.Figure(d.figure), Vec3(0.0f, 0.0f, kSpotSize * 0.5f + 0.3f));
  auto& trigger = n.AddComponent<platform::BoxCollider>(Vec3(kSpotSize, kSpotTriggerHeight, kSpotSize),
                                                        Vec3(0.0f, kSpotTriggerHeight * 0.5f, 0.0f));
  auto record = std::make_shared<Data::UpgradeData>(d.name);
  record->adsCount = d.adsCount;
  c.upgradeRecords.push_back(record);

  auto& helper = n.AddComponent<Purchase::UpgradeProfile>();
  helper.filename = d.fileName;
  helper.upgradeData = record;
  helper.useForReward = d.useForReward;
  helper.unlockIcon = &display;
  helper.col = &trigger;
  helper.countText = count.price;
  helper.countFiller = count.fill;
  c.helpers.push_back(&helper);
  return helper;
}

namespace {

void BuildSpots(World& w, Node& root, ParkContent& c) {
  const ParkDef& park = c.def;
  Node& items = w.CreateNode("Items", &root);
  Node& spots = w.CreateNode("Spots", &root);
  for (const SpotDef& d : park.spots) {
    Node& item = BuildFigure(w, items, park.Figure(d.item), OnGround(d.itemAt), d.itemFacing);
    BuildUnlockSpot(w, spots, c, d, ItemTitle(d.item), &item);
  }
}

void BuildHelpers(World& w, Node& root, ParkContent& c) {
  Node& helpers = w.CreateNode("Helpers", &root);
  for (const HelperDef& d : c.def.helpers) BuildHelperSpot(w, helpers, c, d);
}

// Each door is one node with three jobs below it: a deep contact box for the player, a shallow
// doorway for visitors, and a pivot that carries the visible leaf.
void BuildDoors(World& w, Node& root, ParkContent& c) {
  Node& doors = w.CreateNode("Doors", &root);
  for (const DoorDef& d : c.def.doors) {
    Node& n = w.CreateNode(d.name, &doors);
    n.SetLocalPosition(OnGround(d.at));
    n.SetLocalRotation(Facing(d.facing));
    // The contact volume the player's controller meets: in front of and behind the leaf.
    n.AddComponent<platform::BoxCollider>(Vec3(d.size.x, d.size.y, 4.0f), Vec3(0.0f, d.size.y * 0.5f, 0.0f));
    // The doorway visitors meet is shallower: a visitor opens the door as he steps through, while the front
    // of the queue outside the gate and those waiting there leave it shut.
    Node& doorway = w.CreateNode("Doorway", &n);
    doorway.AddComponent<Scripts::Systems::Customers::DoorwayWatch>().size = Vec2(d.size.x, kDoorwayDepth);
    // The leaf turns about its left edge by scaling the pivot.
    Node& pivot = w.CreateNode("Pivot", &n);
    pivot.SetLocalPosition(Vec3(-d.size.x * 0.5f, 0.0f, 0.0f));
    Node& leaf = w.CreateNode("Leaf", &pivot);
    // Moves the leaf back by the half width the pivot was shifted, so the closed door is centred
    // on its node: for a width of 2 the pivot is at -1 and the leaf at +1 from it.
    leaf.SetLocalPosition(Vec3(d.size.x * 0.5f, d.size.y * 0.5f, 0.0f));
    leaf.SetLocalScale(d.size);
    leaf.AddComponent<platform::MeshRenderer>(platform::Shape::Box, d.color);
    // Solid, and sized by the leaf's own scale. Being below the pivot, it shrinks or stretches
    // with the leaf as the door opens.
    leaf.AddComponent<platform::BoxCollider>(Vec3(1.0f)).SetTrigger(false);
    auto& door = n.AddComponent<Scripts::Profiles::Doors::DoorSystem>();
    door.doorPivot = &pivot;
    door.openingScale = d.openingScale;
    door.delay = d.delay;
    c.doors.push_back(&door);
  }
}

}  // namespace

void BuildPark(World& w, const ParkOptions& options) {
  InstallGameSounds();
  platform::World::Scope scope(w);
  ParkContent& c = w.Get<ParkContent>();
  ReadEverything(c, options);
  ReadDriving(w, c);
  RegisterParkTemplates(w, c.def);
  c.utility.cashNote = std::string(kCashNoteTemplate);

  c.stackData = std::make_shared<Data::PlayerStackData>("PlayerStackData");
  c.stackData->stackCount = c.stackTuning.stackCount;
  c.stackData->totalCounter = c.stackTuning.totalCounter;

  InstallVideos(w, c, options);

  // Built below an inactive root, so every component wakes with its fields set when it is switched on.
  Node& root = Inactive(w, "Park", nullptr);
  c.root = &root;
  Node& uiRoot = w.CreateNode("Interface", &root);
  ParkInterface ui = BuildParkInterface(w, uiRoot, c.localVideos);
  BuildXpInterface(w, *ui.arcade, c.def.progression.xp);
  BuildGround(w, root, c.def);
  BuildPlayer(w, root, c, ui);
  BuildPiles(w, root, c);
  BuildSpots(w, root, c);
  BuildHelpers(w, root, c);
  BuildDoors(w, root, c);
  BuildExpansions(w, root, c, *ui.arcade);
  Node& scenery = w.CreateNode("Scenery", &root);
  for (const SceneryDef& d : c.def.scenery)
    BuildFigure(w, scenery, c.def.Figure(d.figure), OnGround(d.at), d.facing);
  BuildAttractions(w, root, c);
  if (auto* a = w.TryGet<AttractionsContent>(); a && a->persons) a->persons->personsCount = ui.visitorsText;
  // The shops' offers are the world's: below the full-screen panels (rank-up, settings) that hold the player.
  BuildShopActions(w, root, ui.offersLayer ? *ui.offersLayer : *ui.arcade, c);
  BuildRewards(w, root, c, ui);
  DeclareParkNavigation(w, c);
  AddCarObstacles(w, c);
  MarkStaticScenery(*root.FindChild("Ground"), scenery);
  BuildCamera(w, root, c.def, c.player->node());
  if (Node* cam = root.FindChild("PlayerCamera"))
    BuildCameraSwitcher(w, root, *cam->GetComponent<platform::VirtualCamera>());
  if (Node* cam = root.FindChild("MainCamera"))
    BuildWaypoint(w, root, c.player->node(), cam->GetComponent<platform::Camera>());
  BuildDriving(w, root, c, ui);
  BuildOnBoarding(w, root, c);
  WireShopCameras(w);
  // The managers wake first: the hub, the mode and the wallet are published before anything reads them.
  Node& managers = Inactive(w, "Managers", nullptr);
  BuildManagers(w, managers, c, ui);
  ServicesInterface services = BuildServices(w, managers, uiRoot);
  if (auto* adjuster = w.FindObjectOfType<Scripts::Managers::AreaAdjuster>(true))
    adjuster->rattingCanvas = services.ratingCanvas;
  managers.SetActive(true);
  root.SetActive(true);
}

}  // namespace content

// driving_def.h — the driving side as read from the content, before anything is built: the bus area's
// section of the park document, the buses (assets/tuning/buses.json), the figures of the driving world
// (assets/driving_figures.json) and the levels (assets/Levels/Level_<n>.json).
//
// Who calls it: the driving builder (driving_builder.h), which reads and checks every level at start-up so
// a broken level stops start-up with one line naming its file and field; the content tests.
//
// A level document (places are [x, z] on the ground, or {"along": d, "side": s}: d units along the route
// and s units to the right of it; facings are degrees about the vertical axis):
//   area        name of the level's scenery (keys the stored layout "CurMode" + area)
//   route       [[x, z], ...] the route's control points, two or more, in driving order
//   start       distance along the route where the bus starts
//   checkpoints [d, ...] distances of the checkpoints (where a wrecked bus is put back)
//   scenery     [{figure, at, facing?}] always there
//   modes       [{stops, obstacles, scenery?}, ...] the layouts, one or more (the level cycles through them)
//     stops     [{name, at, customers}] the shelter's place; it must stand within 9 units of the route
//     obstacles [{kind, damage?, trigger, from?, to?, at?, speed?, power?, figure?, models?, offset?,
//                 loopingTime?, reachingDelay?, wagons?, facing?}]
//               kind: traffic | parked | car | animal | human | train | looping | static
//               trigger: distance along the route of the enabler that sets it going (not for static)
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/park_def.h"
#include "platform/scene.h"

namespace content {

// A place given as a point or as a distance along the route and an offset across it.
struct PlaceDef {
  bool alongRoute = false;
  platform::Vec2 at{0.0f};  ///< [x, z] when not along the route
  float along = 0.0f;       ///< units from the route's start
  float side = 0.0f;        ///< units to the right of the route
};

struct LevelSceneryDef {
  std::string figure;
  PlaceDef at;
  float facing = 0.0f;
};

struct StopDef {
  std::string name;
  PlaceDef at;
  int customers = 4;
};

enum class ObstacleKind { Traffic, Parked, Car, Animal, Human, Train, Looping, Static };

struct ObstacleDef {
  ObstacleKind kind = ObstacleKind::Static;
  bool whole = false;  ///< damage: whole (wreck) or single
  float trigger = 0.0f;
  PlaceDef from, to, at;
  float speed = 0.0f;
  float power = 3.0f;
  std::string figure;
  std::vector<std::string> models;
  platform::Vec3 offset{0.0f};  ///< looping: where it starts, from where it ends up
  float loopingTime = 3.0f;
  float reachingDelay = 0.6f;
  int wagons = 3;
  float facing = 0.0f;
};

struct ModeDef {
  std::vector<StopDef> stops;
  std::vector<ObstacleDef> obstacles;
  std::vector<LevelSceneryDef> scenery;
};

struct LevelDef {
  std::string file;
  std::string area;
  std::vector<platform::Vec3> route;
  float start = 0.0f;
  std::vector<float> checkpoints;
  std::vector<LevelSceneryDef> scenery;
  std::vector<ModeDef> modes;
};

struct BusDef {
  std::string name;
  std::string icon;
  bool isATrain = false;
  std::string figure, wagonFigure, tailFigure;
  int seats = 6;
  int wagonSeats = 6;
  float length = 6.0f;  ///< of the body, units (its volume and its seats)
  float moveSpeed = 12.0f;
  float acceleration = 1.5f;
  float startDistance = 0.0f;
  float singleTailOffset = 4.0f, firstWagonOffset = 6.0f, wagonsOffset = 5.0f, multiWagonTailOffset = 4.0f;
};

// The bus area's section of the park document ("driving").
struct DrivingDef {
  int levelCount = 10;
  std::string buses = "tuning/buses";
  std::string figures = "driving_figures";
  std::string farePile;             ///< name of the park pile the fare lands on
  platform::Vec2 busEntryAt{0.0f};  ///< the park's bus trigger
  float triggerDuration = 2.0f;
  float changeInSize = 1.25f;
  platform::Vec2 parkEntry{0.0f};  ///< where arriving passengers walk first
  platform::Vec2 waitingAt{0.0f};  ///< the area they then wait in
  platform::Vec2 waitingSize{6.0f, 3.0f};
  platform::Vec2 terminus{0.0f, -44.0f};  ///< where the routes end (the progress bar's last point)
  platform::Vec2 bridgeFrom{0.0f}, bridgeTo{0.0f};
  float reviveSeconds = 5.0f;
  platform::Vec3 cameraOffset{0.0f, 20.0f, -16.0f};
  float passengerSpeed = 3.0f;
};

DrivingDef ParseDriving(const nlohmann::json& section, const std::string& file, const ParkDef& park);
std::vector<BusDef> ParseBuses(const nlohmann::json& document, const std::string& file,
                               const std::map<std::string, FigureDef, std::less<>>& figures);
// Checks the route (RouteProblem), that every stop stands near it, that every figure is known, and that a
// careful player can pass every obstacle by holding and letting go:
//   - nothing rests in the lane (a looping or static obstacle's `at` at least kLaneHalfWidth off the route);
//   - no crossing (traffic, train, car) lies where a bus boarding at a stop stands, its longest train
//     included: the most wagons any of `buses` needs for every passenger of this stop and the ones before
//     it (none given: not checked).
LevelDef ParseLevel(const nlohmann::json& document, const std::string& file,
                    const std::map<std::string, FigureDef, std::less<>>& figures,
                    const std::vector<BusDef>& buses = {});

inline constexpr float kLaneHalfWidth = 3.5f;      ///< [units] half the road; a bus fills it
inline constexpr float kStopLength = 9.0f;         ///< [units] of road a stop's volume covers
inline constexpr float kCrossingHalfWidth = 2.0f;  ///< [units] half a crossing vehicle, along the route

// [units] How far behind its body's front a bus of `buses` reaches with the wagons `passengers` need, at
// most (its body, the wagons at their offsets, the tail).
float LongestTrain(const std::vector<BusDef>& buses, int passengers);

// The point of a place on a route (needs the route's curve for places along it).
class Reader;

}  // namespace content

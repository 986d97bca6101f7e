// levels.h — the level of the current progress (AreaAdjuster), one level's layouts (Level), and how far
// the bus is along its route (ProgressBar).
//
// Who calls it: the bus (the active route, the start distance, the park's entry point, the level advance
// when a route ends empty), the hub (OnChangeGameState, OnCountTotalPassengers, OnPassengerUnLoaded,
// OnChangeBus, OnCheckCountOfPersons), the simulator's dump.
//
// A level is the resource "Levels/Level_" + (index + 1); the content layer builds it from that document
// (levelBuilder). Levels run in order through all totalLevelCount assets, then repeat at random from the
// second half (the last level included); the route count ("CurLevelCount") never wraps. Both are checked
// against their range when read: "LevelIndex" in [0, totalLevelCount), "CurLevelCount" >= 1.
//
// A route's end spans frames (unloading, each arrival, the transition screen's button) but is stored as one
// fact in the frame of the unloading, with the fare: "RouteEnded" (the route, until its counters advance)
// and "VisitorsOwed" (passengers walking plus the population's shortfall), lowered in the frame of each
// arrival and settled with the population's record on the return. A start that finds them advances the
// counters and puts the owed visitors outside the park, so nothing is paid or arrives twice.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/enums.h"
#include "platform/ribbon.h"
#include "platform/spline.h"

namespace platform {
class Image;
class Label;
}  // namespace platform

namespace Scripts::Scriptables::Data {
// One selectable bus as the panel and the route's look see it.
struct BusData {
  std::string name;
  std::string busIcon;  ///< sprite name of its picture
  bool isATrain = false;
};
}  // namespace Scripts::Scriptables::Data

namespace Scripts::Systems::Bus {
class BusSelector;
}

namespace Scripts::Managers {

class ProgressBar;

class Level : public platform::Component {
 public:
  platform::Ref<platform::Node> area;  ///< the scenery; its name keys the stored layout
  platform::Ref<platform::SplineRoute> route;
  platform::Ref<platform::Node> initialPoint;
  std::vector<platform::Ref<platform::Node>> modes;
  float startingPositionForBus = 0.0f;  ///< distance along the route
  platform::Ref<platform::RibbonRenderer> path;
  int curModeIndex = 0;

  void ShowLevel();
  void NextMode();
  platform::RibbonRenderer* GetPath() const { return path.get(); }
  std::string modeKey() const;

  void Awake() override;
};

class AreaAdjuster : public platform::Component {
 public:
  static constexpr float kBridgeHideDelay = 0.75f;  ///< s, from the switch to the park to hiding the bridge
  static constexpr int kMaxLevelCount = std::numeric_limits<int>::max();  ///< the route count stops here
  static constexpr int kMaxOwedVisitors = 1000;  ///< a stored debt above this is damaged, not a route's
  inline static platform::WorldStatic<AreaAdjuster*> Instance;

  // Builds the level of a document (its file for error lines) under `parent`; set by the content layer.
  using LevelBuilder =
      std::function<Level&(const nlohmann::json& document, const std::string& file, platform::Node& parent)>;

  platform::Ref<platform::Node> rattingCanvas;
  platform::Ref<platform::Node> playerTransform;
  platform::Ref<platform::Node> parkEntryPosForPassengers;
  std::vector<Scriptables::Data::BusData> busesData;
  platform::Ref<platform::Node> bridgePart;
  int curLoadedPassengers = 0;  ///< passengers of the ended route still walking to the park
  int totalLevelCount = 10;     ///< level assets, Level_1 up to this [Limit: >= 1]
  platform::Ref<Level> curLevelUsing;
  platform::RibbonStyle road = platform::RibbonStyle::Road();
  platform::RibbonStyle trainTrack = platform::RibbonStyle::Track();
  LevelBuilder levelBuilder;
  platform::Ref<platform::Node> levelParent;  ///< where levels are built (the origin)

  platform::SplineRoute* GetActiveSpline() const;
  float GetStartingDistance() const;
  platform::Vec3 GetParkEntryPos() const;
  void UpdateToNextLevel();
  // The route's end as one fact, stored in the frame of the unloading with the fare: `walking` passengers
  // on their way to the park and `shortfall` visitors the population adds on the return.
  void RecordRouteEnd(int walking, int shortfall);
  void SetDrivingArea(GameState state);
  void CountLoadedPassengers(int count) { curLoadedPassengers = count; }
  void CheckForAllPassengersUnloaded();
  void SetNewTexture(int busIndex);
  void ShowRattingPanel();
  void LoadRequiredLevel();
  void RemoveLevel();

  int curLevelIndex() const { return _curLevelIndex; }
  int curLevelCount() const { return _curLevelCount; }
  const std::string& loadedFile() const { return _loadedFile; }
  static std::string LevelPath(int levelIndex) { return "Levels/Level_" + std::to_string(levelIndex + 1); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void ApplyRouteLook(int busIndex);
  void ReadProgress();
  void SetOwed(int owed);
  int _owedAtStart = 0;
  bool _settleOwed = false;
  platform::Vec3 _playerPosAfterBusRide{0.0f};
  int _curLevelIndex = 0;
  int _curLevelCount = 1;
  bool _callForNewMode = false;
  std::string _loadedFile;
};

class ProgressBar : public platform::Component {
 public:
  inline static platform::WorldStatic<ProgressBar*> Instance;

  platform::Ref<platform::Image> progressBar;
  int levelNumber = 1;
  platform::Ref<platform::Label> levelNumberText;
  platform::Ref<platform::Node> lastWayPoint;
  platform::Ref<platform::Node> initialWaypoint;
  platform::Ref<Systems::Bus::BusSelector> busSelector;
  float distance = 0.0f;
  float fullDistance = 0.0f;
  platform::Ref<platform::Node> player;

  void CalculateInitialDistance(platform::Node& node);
  void UpdateTheBus(int busIndex) { (void)busIndex, Refresh(); }
  void UpdateTheBus(GameState state) { (void)state, Refresh(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void Refresh();
};

}  // namespace Scripts::Managers

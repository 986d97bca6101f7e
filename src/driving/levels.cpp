#include "driving/levels.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "core/analytics_report.h"
#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "core/visitor_links.h"
#include "driving/bus_selection.h"
#include "platform/invoke.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace Scripts::Managers {

using platform::PlayerPrefs;

// ---------------------------------------------------------------------------------------------------------
// Level
// ---------------------------------------------------------------------------------------------------------

std::string Level::modeKey() const { return PrefKeys::CurMode(area ? area->name() : node().name()); }

// Restores the layout chosen by the last NextMode. The ribbon is looked up on the route's node
// only when none was set.
void Level::Awake() {
  if (!path && route) path = route->node().GetComponent<platform::RibbonRenderer>();
  curModeIndex = PlayerPrefs::GetInt(modeKey(), 0);
  // A stored layout past the level's count (the level lost a layout since) shows the first one.
  if (curModeIndex < 0 || curModeIndex >= static_cast<int>(modes.size())) curModeIndex = 0;
}

// All layouts are switched off before one is switched on, so exactly the current one remains
// whatever the built level had active. A level without layouts still gives the bar its starting
// point.
void Level::ShowLevel() {
  for (auto& m : modes)
    if (m) m->SetActive(false);
  if (curModeIndex >= 0 && curModeIndex < static_cast<int>(modes.size()))
    if (auto* m = modes[static_cast<size_t>(curModeIndex)].get()) m->SetActive(true);
  if (auto* bar = ProgressBar::Instance.get(); bar && initialPoint)
    bar->CalculateInitialDistance(*initialPoint);
}

// Wraps around: with 3 layouts, 2 becomes (2 + 1) % 3 = 0. The empty check also prevents a modulo
// by zero. Only the stored choice changes; the visible layout stays until ShowLevel runs.
void Level::NextMode() {
  if (modes.empty()) return;
  curModeIndex = (curModeIndex + 1) % static_cast<int>(modes.size());
  PlayerPrefs::SetInt(modeKey(), curModeIndex);
}

// ---------------------------------------------------------------------------------------------------------
// AreaAdjuster
// ---------------------------------------------------------------------------------------------------------

void AreaAdjuster::Awake() {
  Instance = this;
  if (playerTransform) _playerPosAfterBusRide = playerTransform->position();
  ReadProgress();
  // Killed between a route's end and its last arrival: the route is done, so it is not driven (nor paid)
  // again; the visitors it still owes come in Start, once the population is there to take them.
  const int ended = PlayerPrefs::GetInt(PrefKeys::RouteEnded, 0);
  if (ended > 0 && ended == _curLevelCount)
    UpdateToNextLevel();
  else if (ended != 0)
    PlayerPrefs::SetInt(PrefKeys::RouteEnded, 0);  // the mark of a route already counted
  _owedAtStart = PlayerPrefs::GetInt(PrefKeys::VisitorsOwed, 0, 0, kMaxOwedVisitors);
  LoadRequiredLevel();
}

void AreaAdjuster::Start() {
  if (_owedAtStart <= 0) return;
  auto* persons = IPersonsManager::Instance.get();
  if (!persons) return;  // no population in this world: the debt stays stored
  persons->SpawnCustomersOutside(_owedAtStart);
  _owedAtStart = 0;
  PlayerPrefs::SetInt(PrefKeys::VisitorsOwed, 0);
}

void AreaAdjuster::RecordRouteEnd(int walking, int shortfall) {
  curLoadedPassengers = walking;
  PlayerPrefs::SetInt(PrefKeys::VisitorsOwed, walking + shortfall);
  // The transition screen's only way on is the park: a restart from here on starts there.
  PlayerPrefs::SetInt(PrefKeys::CurState, 1);
  if (walking > 0)
    PlayerPrefs::SetInt(PrefKeys::RouteEnded, _curLevelCount);
  else
    UpdateToNextLevel();
}

void AreaAdjuster::SetOwed(int owed) {
  if (PlayerPrefs::GetInt(PrefKeys::VisitorsOwed, 0) != owed)
    PlayerPrefs::SetInt(PrefKeys::VisitorsOwed, owed);
}

// A stored index past the shipped levels (or a count below the first route) would make every start fail or
// replay the first routes' rules: the nearest value in range is taken, and stored, so every reader agrees.
void AreaAdjuster::ReadProgress() {
  const int lastIndex = std::max(0, totalLevelCount - 1);
  _curLevelIndex = PlayerPrefs::GetInt(PrefKeys::LevelIndex, 0, 0, lastIndex, platform::OutOfRange::Clamp);
  if (PlayerPrefs::HasKey(PrefKeys::LevelIndex) &&
      PlayerPrefs::GetInt(PrefKeys::LevelIndex) != _curLevelIndex)
    PlayerPrefs::SetInt(PrefKeys::LevelIndex, _curLevelIndex);
  _curLevelCount =
      PlayerPrefs::GetInt(PrefKeys::CurLevelCount, 1, 1, kMaxLevelCount, platform::OutOfRange::Clamp);
  if (PlayerPrefs::HasKey(PrefKeys::CurLevelCount) &&
      PlayerPrefs::GetInt(PrefKeys::CurLevelCount) != _curLevelCount)
    PlayerPrefs::SetInt(PrefKeys::CurLevelCount, _curLevelCount);
}

void AreaAdjuster::OnDestroy() {
  // Cleared only if it still points here, so a newer adjuster that has taken over is not
  // unregistered.
  if (Instance.get() == this) Instance = nullptr;
}

void AreaAdjuster::OnEnable() {
  EventsManager::OnChangeGameState.Add(this, &AreaAdjuster::SetDrivingArea);
  EventsManager::OnCountTotalPassengers.Add(this, &AreaAdjuster::CountLoadedPassengers);
  EventsManager::OnPassengerUnLoaded.Add(this, &AreaAdjuster::CheckForAllPassengersUnloaded);
  EventsManager::OnChangeBus.Add(this, &AreaAdjuster::SetNewTexture);
  EventsManager::OnCheckCountOfPersons.Add(this, &AreaAdjuster::ShowRattingPanel);
}

void AreaAdjuster::OnDisable() {
  EventsManager::OnChangeGameState.Remove(this, &AreaAdjuster::SetDrivingArea);
  EventsManager::OnCountTotalPassengers.Remove(this, &AreaAdjuster::CountLoadedPassengers);
  EventsManager::OnPassengerUnLoaded.Remove(this, &AreaAdjuster::CheckForAllPassengersUnloaded);
  EventsManager::OnChangeBus.Remove(this, &AreaAdjuster::SetNewTexture);
  EventsManager::OnCheckCountOfPersons.Remove(this, &AreaAdjuster::ShowRattingPanel);
}

// Null is a normal answer between levels, so callers must be ready for it; it is also logged.
platform::SplineRoute* AreaAdjuster::GetActiveSpline() const {
  platform::SplineRoute* route = curLevelUsing ? curLevelUsing->route.get() : nullptr;
  if (!route) platform::Log::Line("No Spline Available");
  return route;
}

// Without a level the bus starts at distance 0, the beginning of the route.
float AreaAdjuster::GetStartingDistance() const {
  return curLevelUsing ? curLevelUsing->startingPositionForBus : 0.0f;
}

platform::Vec3 AreaAdjuster::GetParkEntryPos() const {
  return parkEntryPosForPassengers ? parkEntryPosForPassengers->position() : platform::Vec3(0.0f);
}

// Does not remove a level that is already there, so callers make sure none is loaded. Without a
// builder nothing happens.
void AreaAdjuster::LoadRequiredLevel() {
  if (!levelBuilder) return;
  const std::string path = LevelPath(_curLevelIndex);
  // The parent falls back from levelParent to this node's own parent, then to this node.
  platform::Node* parent = levelParent ? levelParent.get() : node().parent();
  {
    // The handle lives only in this block: the document must outlast the builder call and is let
    // go right after it.
    platform::Resources::Handle doc = platform::Resources::Load(path);
    curLevelUsing = &levelBuilder(*doc, path, parent ? *parent : node());
  }
  _loadedFile = path;
  curLevelUsing->ShowLevel();
  // A new ribbon knows nothing of the chosen bus, so the look is applied on each load.
  ApplyRouteLook(PlayerPrefs::GetInt(PrefKeys::CurBusIndex, 0));
  platform::Log::Line("Level No: " + std::to_string(_curLevelIndex + 1) + " is Activated");
}

// The reference is dropped before unused resources are unloaded, so the adjuster itself no longer
// holds on to the level. Saved progress is not touched.
void AreaAdjuster::RemoveLevel() {
  if (!curLevelUsing) return;
  node().world().Destroy(curLevelUsing->node());
  curLevelUsing = nullptr;
  _loadedFile.clear();
  platform::Resources::UnloadUnusedAssets();
}

void AreaAdjuster::ApplyRouteLook(int busIndex) {
  if (!curLevelUsing) return;
  platform::RibbonRenderer* path = curLevelUsing->GetPath();
  if (!path) return;
  // An index outside the list counts as an ordinary bus and gets the road.
  bool train = busIndex >= 0 && busIndex < static_cast<int>(busesData.size()) &&
               busesData[static_cast<size_t>(busIndex)].isATrain;
  path->SetStyle(train ? trainTrack : road);
}

void AreaAdjuster::SetDrivingArea(GameState state) {
  if (state == GameState::DrivingState) {
    platform::DelayedCalls::CancelAll(*this);  // a pending hide of the bridge belongs to the last return
    if (rattingCanvas) rattingCanvas->SetActive(false);
    // The level loaded in Awake serves the first drive; later drives load anew, because each
    // return removes the level.
    if (!curLevelUsing) LoadRequiredLevel();
    ApplyRouteLook(PlayerPrefs::GetInt(PrefKeys::CurBusIndex, 0));
    if (bridgePart) bridgePart->SetActive(true);
    _callForNewMode = false;
    const std::string count = std::to_string(_curLevelCount);
    Scripts::Managers::AnalyticsReport::Progression("Start", "Level" + count);
    Scripts::Managers::AnalyticsReport::NamedEvent("Start_Level_" + count);
  } else {
    platform::DelayedCalls::After(*this, kBridgeHideDelay, [this] {
      if (bridgePart) bridgePart->SetActive(false);
    });
    // Several park states may follow one another, but the layout advances once per drive; the flag
    // is lowered again when driving starts.
    if (!_callForNewMode) {
      _callForNewMode = true;
      if (curLevelUsing) curLevelUsing->NextMode();
    }
    // Comes after NextMode, which needs the level to be there to store its next layout.
    RemoveLevel();
  }
  // Done in both directions, so the player is back at the place recorded in Awake before and after
  // a ride.
  if (playerTransform) playerTransform->SetPosition(_playerPosAfterBusRide);
}

// Each arrival is a visitor outside in the population's record and one fewer owed, in the same frame.
void AreaAdjuster::CheckForAllPassengersUnloaded() {
  --curLoadedPassengers;
  SetOwed(std::max(0, PlayerPrefs::GetInt(PrefKeys::VisitorsOwed, 0) - 1));
  if (curLoadedPassengers <= 0) UpdateToNextLevel();
}

void AreaAdjuster::UpdateToNextLevel() {
  const std::string count = std::to_string(_curLevelCount);  // the route just completed, before the advance
  Scripts::Managers::AnalyticsReport::Progression("Complete", "Level" + count);
  Scripts::Managers::AnalyticsReport::NamedEvent("Complete_Level_" + count);
  const int i = _curLevelIndex;
  if (_curLevelCount < kMaxLevelCount) ++_curLevelCount;
  // In order through every level, the last one included, then at random from the second half.
  if (i + 1 < totalLevelCount)
    _curLevelIndex = i + 1;
  else
    _curLevelIndex = platform::Random::Range(totalLevelCount / 2, totalLevelCount);
  PlayerPrefs::SetInt(PrefKeys::LevelIndex, _curLevelIndex);
  PlayerPrefs::SetInt(PrefKeys::CurLevelCount, _curLevelCount);
  if (PlayerPrefs::GetInt(PrefKeys::RouteEnded, 0) != 0) PlayerPrefs::SetInt(PrefKeys::RouteEnded, 0);
}

// Changing the bus restyles the current route at once; without a level the next load does it.
void AreaAdjuster::SetNewTexture(int busIndex) { ApplyRouteLook(busIndex); }

void AreaAdjuster::ShowRattingPanel() {
  if (rattingCanvas) rattingCanvas->SetActive(true);
  _settleOwed = true;
}

// Back in the park the population has made the route's shortfall; its record is written at the end of the
// frame, so the debt is settled then too, in the same commit: only those still walking stay owed.
void AreaAdjuster::LateUpdate() {
  if (!_settleOwed) return;
  _settleOwed = false;
  const bool walking = PlayerPrefs::GetInt(PrefKeys::RouteEnded, 0) != 0;
  SetOwed(walking ? std::max(0, curLoadedPassengers) : 0);
}

// ---------------------------------------------------------------------------------------------------------
// ProgressBar
// ---------------------------------------------------------------------------------------------------------

void ProgressBar::Awake() { Instance = this; }

void ProgressBar::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

// The casts choose between the two UpdateTheBus overloads and must match those in OnDisable. The
// refresh catches up on changes missed while the bar was disabled.
void ProgressBar::OnEnable() {
  EventsManager::OnChangeBus.Add(this, static_cast<void (ProgressBar::*)(int)>(&ProgressBar::UpdateTheBus));
  EventsManager::OnChangeGameState.Add(
      this, static_cast<void (ProgressBar::*)(GameState)>(&ProgressBar::UpdateTheBus));
  Refresh();
}

void ProgressBar::OnDisable() {
  EventsManager::OnChangeBus.Remove(this,
                                    static_cast<void (ProgressBar::*)(int)>(&ProgressBar::UpdateTheBus));
  EventsManager::OnChangeGameState.Remove(
      this, static_cast<void (ProgressBar::*)(GameState)>(&ProgressBar::UpdateTheBus));
}

// The active bus can change with either event, so the tracked node is fetched again along with the
// distance and the level number.
void ProgressBar::Refresh() {
  if (busSelector) player = busSelector->GetActiveBus();
  if (initialWaypoint && lastWayPoint)
    fullDistance = glm::distance(initialWaypoint->position(), lastWayPoint->position());
  levelNumber = PlayerPrefs::GetInt(PrefKeys::CurLevelCount, 1);
  if (levelNumberText) levelNumberText->SetText(std::to_string(levelNumber));
}

// Keeps the node as well as the distance, so a later Refresh measures from the same start. Without
// a last waypoint the old distance stays.
void ProgressBar::CalculateInitialDistance(platform::Node& n) {
  initialWaypoint = &n;
  if (lastWayPoint) fullDistance = glm::distance(n.position(), lastWayPoint->position());
}

void ProgressBar::LateUpdate() {
  if (!lastWayPoint) return;
  // Distances are straight lines, not lengths along the route. With a full distance of 200, a bus
  // 50 away gives 1 - 50/200 = 0.75; one 250 away would give -0.25 and is clamped to 0. Without a
  // bus the bar reads 0.
  float d = player ? glm::distance(player->position(), lastWayPoint->position()) : fullDistance;
  // Inverse interpolation from fullDistance (0) to 0 (1); a zero span reads as arrived.
  distance = fullDistance > 0.0f ? glm::clamp(1.0f - d / fullDistance, 0.0f, 1.0f) : 1.0f;
  if (progressBar) progressBar->SetFillAmount(distance);
}

}  // namespace Scripts::Managers

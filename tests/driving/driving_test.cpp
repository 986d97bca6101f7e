// The driving Parts on the real content built in-process (the fixture also checks that every listener is
// gone at teardown): the hold-to-drive speed, a touch on the interface, the end marker's first 4 s, an
// obstacle enabler that fires once per route, the first two routes' visitors and fares, the level order,
// the revive's extra wagons, a passenger who misses the bus, the bus trigger and the bus choice panel.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "content/driving_builder.h"
#include "content/park_builder.h"
#include "content/park_content.h"
#include "core/analytics_report.h"
#include "core/events_manager.h"
#include "core/game_state_handler.h"
#include "core/pref_keys.h"
#include "core/presentation_links.h"
#include "core/reward_links.h"
#include "core/visitor_links.h"
#include "driving/bus_controller.h"
#include "driving/bus_detection.h"
#include "driving/bus_selection.h"
#include "driving/bus_system.h"
#include "driving/levels.h"
#include "driving/obstacles.h"
#include "driving/passengers.h"
#include "park/cash_generation_system.h"
#include "park/player_movement.h"
#include "platform/ads.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/nav.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "support/world_fixture.h"
#include "visitors/customer_state_manager.h"
#include "visitors/persons_manager.h"

namespace {

using Scripts::GameState;
using Scripts::ObstacleType;
using Scripts::Managers::EventsManager;
namespace Bus = Scripts::Systems::Bus;
using PassengerState = Bus::PassengerAI::PassengerState;

class Driving : public test_support::WorldFixture {
 protected:
  void Build(int curState = 0) {
    {
      platform::World::Scope scope(world());
      platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CurState, curState);
    }
    content::ParkOptions options;
    options.ads = content::AdsProvider::Scripted;
    content::BuildPark(world(), options);
    park = &world().Get<content::ParkContent>();
    d = &world().Get<content::DrivingContent>();
    Step(30);  // the bus is put at the start 0.1 + 0.15 s after the start-up switch
  }
  Bus::BusController& bus() { return *d->selector->activeController(); }
  Bus::BusSystem& system() { return *bus().bus(); }
  Scripts::Managers::AreaAdjuster& adjuster() { return *d->adjuster; }
  void Hold(bool on, platform::Vec2 at = {0.5f, 0.3f}) {
    world().Get<platform::Input>().InjectTouchNormalized(
        on ? platform::TouchPhase::Began : platform::TouchPhase::Ended, 3, at);
  }
  float Distance() { return bus().follower->distance(); }
  // Seated passengers made by hand, as the stops would board them.
  void Seat(int count) {
    for (int i = 0; i < count; ++i) {
      system().CheckForSizing(true);
      platform::Node* seat = system().GetSeatingPoint();
      Bus::PassengerAI* p = Bus::SpawnPassenger(park->utility, seat->position());
      p->node().SetParent(seat, false);
      p->node().SetLocalPosition(platform::Vec3(0.0f));
      system().LoadThePassengerToTheBus(*p);
      p->SetStateTo(PassengerState::StandingOnPoint);
    }
  }

  content::ParkContent* park = nullptr;
  content::DrivingContent* d = nullptr;
};

TEST_F(Driving, HoldingSpeedsUpAndLettingGoSlowsAtTheSameRateDownToTheResidualSpeed) {
  Build();
  Hold(true);
  Step(60);
  const float held = bus().curMoveSpeed();
  EXPECT_GT(held, 0.75f * bus().moveSpeed);
  EXPECT_LE(held, bus().moveSpeed);
  Step(300);
  EXPECT_NEAR(bus().curMoveSpeed(), bus().moveSpeed, 0.01f);
  Hold(false);
  Step(60);
  // The same exponential rate: after a second of letting go, as far below top speed as a second of holding
  // left the speed above 0.
  EXPECT_NEAR(bus().curMoveSpeed(), bus().moveSpeed - held, 0.05f);
  Step(600);
  const float residual = bus().curMoveSpeed();
  EXPECT_GT(residual, 0.0f);
  EXPECT_LE(residual, Bus::BusController::kResidualSpeed);
  const float at = Distance();
  Step(120);
  EXPECT_FLOAT_EQ(bus().curMoveSpeed(), residual);  // kept until the screen is held again
  EXPECT_GT(Distance(), at);                        // so the bus creeps on
}

TEST_F(Driving, AFingerOnAButtonDoesNotDriveTheBus) {
  Build();
  platform::Node* reload = world().Find("ReloadButton");
  ASSERT_NE(reload, nullptr);
  // Over the reload button (top left of the screen), as the window would see it.
  Hold(true, {0.15f, 0.875f});
  Step(2);
  ASSERT_TRUE(platform::Input::Get().IsPrimaryOverUI());
  Step(60);
  EXPECT_FLOAT_EQ(bus().curMoveSpeed(), 0.0f);
  EXPECT_FLOAT_EQ(Distance(), adjuster().GetStartingDistance());
}

TEST_F(Driving, TheEndMarkerIgnoresTheBusForTheFirstFourSecondsOfEachDrive) {
  Build();
  auto* end = adjuster().curLevelUsing->node().GetComponentInChildren<Bus::EndProfile>();
  ASSERT_NE(end, nullptr);
  // 30 frames have run since the start-up switch.
  Step(60 * 3);
  EXPECT_FALSE(end->armed());
  Step(60);
  EXPECT_TRUE(end->armed());
  // The park and back: a level built during the switch arms itself as well.
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  Step(60);
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  Step(1);
  end = adjuster().curLevelUsing->node().GetComponentInChildren<Bus::EndProfile>();
  Step(60 * 3 + 50);
  EXPECT_FALSE(end->armed());
  Step(20);
  EXPECT_TRUE(end->armed());
}

TEST_F(Driving, AnEnablerStartsItsObstaclesOncePerRouteUntilTheRouteIsReplayed) {
  Build();
  auto enablers = adjuster()
                      .curLevelUsing->node()
                      .GetComponentsInChildren<Scripts::Profiles::Obstacles::ObstacleEnabler>();
  ASSERT_FALSE(enablers.empty());
  auto* enabler = enablers.front();
  auto* obstacle = enabler->obstaclesToEnable.front().get();
  ASSERT_FALSE(obstacle->moving());
  // Put the bus on the enabler.
  bus().follower->SetDistance(adjuster().GetActiveSpline()->Project(enabler->node().position()));
  Step(2);
  EXPECT_TRUE(enabler->fired());
  EXPECT_TRUE(obstacle->moving());
  // Passing it again does nothing; the replay re-arms it and puts the obstacle back.
  bus().follower->SetDistance(0.0f);
  Step(2);
  bus().follower->SetDistance(adjuster().GetActiveSpline()->Project(enabler->node().position()));
  Step(2);
  EXPECT_TRUE(enabler->fired());
  EventsManager::ReplayBusEvent();
  EXPECT_FALSE(enabler->fired());
  EXPECT_FALSE(obstacle->moving());
}

// The visitors' side of the first two routes, as the bus tells it.
class FakePersons : public Scripts::Managers::IPersonsManager {
 public:
  int spawnCountAfterReachingEnd() const override { return owed; }
  void SetSpawnCountAfterReachingEnd(int count) override { owed = count; }
  void SavePersonsData() override {}
  void SpawnCustomersOutside(int count) override { spawned += count; }
  int owed = -1;
  int spawned = 0;
};

// The transition screen's side of a route's end.
class FakeSummary : public Scripts::Managers::IRouteSummary {
 public:
  void ReportFare(int cash) override { fares.push_back(cash); }
  std::vector<int> fares;
};

TEST_F(Driving, TheFirstTwoRoutesBringFiveAndTwentyVisitorsAndFixedFaresLaterOnesAUnitEach) {
  struct Case {
    int route;
    int onBoard;
    int arriving;  // passengers sent to the park
    int owed;      // visitors the population still owes (-1: not told)
    int units;     // on the park's pile
    int fare;      // [cash] reported to the transition screen: what the units pay when picked up
  };
  const Case cases[] = {
      {1, 8, 5, 0, 30, 150},   {1, 2, 2, 3, 30, 150}, {1, 5, 5, -1, 30, 150},
      {2, 12, 12, 8, 45, 225}, {3, 4, 4, -1, 4, 20},  {7, 0, 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    NewWorld();
    Build();
    platform::World::Scope scope(world());
    FakePersons persons;
    Scripts::Managers::IPersonsManager::Instance = &persons;
    FakeSummary summary;
    Scripts::Managers::IRouteSummary::Instance = &summary;
    platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CurLevelCount, c.route);
    Seat(c.onBoard);
    int counted = -1;
    EventsManager::OnCountTotalPassengers.Add(&counted, &counted, [&counted](int n) { counted = n; });
    const int indexBefore = adjuster().curLevelIndex();
    system().StartUnloadingThePassengers();
    EventsManager::OnCountTotalPassengers.Remove(&counted, &counted);
    EXPECT_EQ(counted, c.arriving) << "route " << c.route << ", " << c.onBoard << " on board";
    EXPECT_EQ(persons.owed, c.owed) << "route " << c.route << ", " << c.onBoard << " on board";
    EXPECT_EQ(summary.fares, std::vector<int>{c.fare}) << "route " << c.route << ": one report, the fare";
    EXPECT_TRUE(system().ridingPassengers.empty());
    // Nobody on board: the level advances at once.
    EXPECT_EQ(adjuster().curLevelIndex(), c.onBoard == 0 ? indexBefore + 1 : indexBefore);
    Step(120);
    auto* pile = park->piles.front().get();
    EXPECT_EQ(pile->curCashAmount, c.units) << "route " << c.route;
    Scripts::Managers::IPersonsManager::Instance = nullptr;
    Scripts::Managers::IRouteSummary::Instance = nullptr;
  }
}

TEST_F(Driving, LevelsRunInOrderThroughTheLastThenRepeatFromTheSecondHalfWhileTheRouteCountGoesOn) {
  {
    platform::World::Scope scope(world());
    platform::PlayerPrefs::SetInt(Scripts::PrefKeys::LevelIndex, 7);
    platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CurLevelCount, 8);
  }
  Build();
  platform::World::Scope scope(world());
  ASSERT_EQ(adjuster().totalLevelCount, 10);
  EXPECT_EQ(adjuster().loadedFile(), "Levels/Level_8");
  adjuster().UpdateToNextLevel();
  EXPECT_EQ(adjuster().curLevelIndex(), 8);
  // The completed route is reported with its number before the advance.
  const auto& reports = world().Get<Scripts::Managers::AnalyticsReport>().records();
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports[reports.size() - 2].a + reports[reports.size() - 2].b, "CompleteLevel8");
  EXPECT_EQ(reports.back().a, "Complete_Level_8");
  adjuster().UpdateToNextLevel();
  EXPECT_EQ(adjuster().curLevelIndex(), 9);  // the last level is played too
  // Then at random from the second half, each of them, the last one included, and each one loads.
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    adjuster().UpdateToNextLevel();
    seen.insert(adjuster().curLevelIndex());
  }
  EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9}));
  for (int index = 0; index < adjuster().totalLevelCount; ++index) {
    platform::PlayerPrefs::SetInt(Scripts::PrefKeys::LevelIndex, index);
    adjuster().RemoveLevel();
    adjuster().Awake();  // reads the progress and loads that level, as a start does
    ASSERT_TRUE(adjuster().curLevelUsing) << index;
    EXPECT_EQ(adjuster().loadedFile(), Scripts::Managers::AreaAdjuster::LevelPath(index));
  }
  EXPECT_EQ(adjuster().curLevelCount(), 8 + 62);
  EXPECT_EQ(platform::PlayerPrefs::GetInt(Scripts::PrefKeys::CurLevelCount), 70);
}

TEST_F(Driving, AStoredLevelOrRouteOutsideItsRangeIsTakenAtItsNearestValueWithOneLine) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* why;
    int levelIndex, levelCount;
    int index, count;  // as read
    const char* key;   // named by the log line
  };
  const Case cases[] = {
      {"one past the levels", 10, 3, 9, 3, "LevelIndex"},   {"the largest int", kMax, 3, 9, 3, "LevelIndex"},
      {"below the first level", -1, 3, 0, 3, "LevelIndex"}, {"no route yet", 0, 0, 0, 1, "CurLevelCount"},
      {"a negative route", 0, -4, 0, 1, "CurLevelCount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    NewWorld();
    {
      platform::World::Scope scope(world());
      platform::PlayerPrefs::SetInt(Scripts::PrefKeys::LevelIndex, c.levelIndex);
      platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CurLevelCount, c.levelCount);
    }
    Build();
    platform::World::Scope scope(world());
    EXPECT_EQ(adjuster().curLevelIndex(), c.index);
    EXPECT_EQ(adjuster().curLevelCount(), c.count);
    EXPECT_EQ(adjuster().loadedFile(), Scripts::Managers::AreaAdjuster::LevelPath(c.index));
    // Stored back, so every other reader of the key sees the same value.
    EXPECT_EQ(platform::PlayerPrefs::GetInt(Scripts::PrefKeys::LevelIndex), c.index);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(Scripts::PrefKeys::CurLevelCount), c.count);
    int lines = 0;
    for (const std::string& line : world().Get<platform::LogCapture>().lines())
      if (line.find(std::string("'") + c.key + "'") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
  }
  // The route count stops at the largest int instead of wrapping.
  NewWorld();
  {
    platform::World::Scope scope(world());
    platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CurLevelCount, kMax);
  }
  Build();
  platform::World::Scope scope(world());
  adjuster().UpdateToNextLevel();
  EXPECT_EQ(adjuster().curLevelCount(), kMax);
}

TEST_F(Driving, ARevivedBusGetsAWagonForEveryLostPassengerWithoutASeat) {
  Build();
  Seat(7);  // four seats and a wagon of four
  ASSERT_EQ(system().addedCarts.size(), 1u);
  EventsManager::TakeDamageEvent(ObstacleType::WholeDamage);
  EXPECT_EQ(system().previousCustomersCount(), 7);
  EXPECT_EQ(system().previousCartsCount(), 1);
  Step(160);  // rebuilt at the saved point
  ASSERT_TRUE(d->revive->showing());
  Seat(3);  // picked up after the wreck: they keep their seats
  EventsManager::RevivePlayerEvent();
  Step(20);
  EXPECT_FALSE(d->revive->showing());
  EXPECT_EQ(system().passengerCount(), 10u);
  EXPECT_EQ(system().curLoadingPointIndex(), 10);
  EXPECT_EQ(system().addedCarts.size(), 2u);  // the lost wagon, and one more for the last two
  for (auto& p : system().ridingPassengers) EXPECT_EQ(p->curState(), PassengerState::StandingOnPoint);
  EXPECT_EQ(system().previousCustomersCount(), 0);
}

TEST_F(Driving, AnOfferWithoutAVideoShowsThePopUpAndKeepsRunningUntilItsTime) {
  Build();
  park->scriptedAds->SetAvailable(false);
  EventsManager::TakeDamageEvent(ObstacleType::WholeDamage);
  Step(160);
  ASSERT_TRUE(d->revive->showing());
  ASSERT_EQ(platform::Ui::Get().PressByName("ReviveButton").result, platform::PressResult::Pressed);
  Step(10);
  EXPECT_TRUE(d->revive->showing());
  EXPECT_GT(world().Find("NoVideoPopup")->localScale().x, 0.0f);
  Step(static_cast<int>(d->revive->timeToShowReviveBtn * 60.0f));
  EXPECT_FALSE(d->revive->showing());
}

TEST_F(Driving, APassengerWhoseBusLeftWalksBackAtAThirdOfItsSpeedAndGoes) {
  Build();
  auto* stop = adjuster().curLevelUsing->node().GetComponentInChildren<Bus::BusStopSystem>();
  ASSERT_NE(stop, nullptr);
  // The bus drives in; the stop sends its passengers; the bus leaves before any reaches the door.
  bus().follower->SetDistance(adjuster().GetActiveSpline()->Project(stop->node().position()));
  Step(2);
  ASSERT_TRUE(stop->isBusTriggering);
  platform::Ref<Bus::PassengerAI> walker =
      stop->waitingPassengers.empty() ? nullptr : stop->waitingPassengers.front();
  Step(6);
  bus().follower->SetDistance(adjuster().GetActiveSpline()->length() * 0.8f);
  Step(3);
  ASSERT_TRUE(walker);
  EXPECT_EQ(walker->curState(), PassengerState::ReturningToStartPoint);
  EXPECT_FLOAT_EQ(walker->agent->maxSpeed(), walker->moveSpeed / 3.0f);
  EXPECT_FALSE(walker->isLoaded());
  Step(60 * 10);
  EXPECT_FALSE(walker) << "the passenger should have vanished at its stop";
  EXPECT_EQ(system().passengerCount(), 0u);
}

// The route's end lies off the park's mesh: unloaded passengers walk straight at twice their speed to the
// forecourt, join the park's crowd on its mesh there and wait outside the gate as visitors.
TEST_F(Driving, UnloadedPassengersWalkStraightToTheParkThenOnItsMeshAndWaitAsVisitors) {
  Build();
  Seat(3);
  std::vector<platform::Ref<Bus::PassengerAI>> riders(system().ridingPassengers.begin(),
                                                      system().ridingPassengers.end());
  auto unloading = [&] {
    for (auto& p : riders)
      if (p && p->curState() == PassengerState::ReachingExitPos) return true;
    return false;
  };
  Hold(true);
  for (int i = 0; i < 60 * 120 && !unloading(); ++i) Step();
  ASSERT_TRUE(unloading()) << "the bus never reached the route's end";
  Hold(false);
  // Those an obstacle knocked off on the way are gone.
  std::erase_if(riders, [](const platform::Ref<Bus::PassengerAI>& p) { return !p; });
  ASSERT_FALSE(riders.empty());
  struct Seen {
    bool straight = false, onMesh = false;
    float straightStep = 0.0f;
  };
  std::vector<Seen> seen(riders.size());
  for (int frame = 0; frame < 60 * 30; ++frame) {
    std::vector<platform::Vec3> before;
    for (auto& p : riders) before.push_back(p->node().position());
    Step();
    for (size_t i = 0; i < riders.size(); ++i) {
      Bus::PassengerAI& p = *riders[i];
      if (!p.enabled()) continue;  // a visitor now
      const bool walking = p.curState() == PassengerState::ReachingExitPos;
      if (walking && !p.agent->isOnNavMesh() && !seen[i].straight) {
        seen[i].straight = true;
        seen[i].straightStep = glm::distance(before[i], p.node().position());
      }
      if (p.agent->isOnNavMesh()) seen[i].onMesh = true;
    }
  }
  for (size_t i = 0; i < riders.size(); ++i) {
    Bus::PassengerAI& p = *riders[i];
    EXPECT_TRUE(seen[i].straight) << i;
    EXPECT_NEAR(seen[i].straightStep, 2.0f * p.moveSpeed / 60.0f, 1e-3f) << i;
    EXPECT_TRUE(seen[i].onMesh) << i << ": never walked on the park's mesh";
    EXPECT_EQ(p.curState(), PassengerState::ReachedPark) << i;
    EXPECT_FALSE(p.enabled()) << i << ": still a passenger";
    auto* visitor = p.node().GetComponent<Scripts::Systems::Customers::CustomerStateManager>();
    ASSERT_NE(visitor, nullptr);
    EXPECT_TRUE(visitor->enabled()) << i;
  }
}

TEST_F(Driving, StandingOnTheBusTriggerFillsTheRingAndLeavingStopsIt) {
  Build(1);
  ASSERT_EQ(Scripts::Managers::GameStateHandler::Instance->curState, GameState::ParkState);
  platform::Node& player = park->player->node();
  platform::Node& entry = *world().Find("BusEntry");
  auto* ring = world().Find("BusEntry")->FindDescendant("Fill")->GetComponent<platform::Image>();
  player.SetPosition(entry.position());
  Step(60 + 60);  // the 1 s delay, then half the 2 s ring
  EXPECT_NEAR(ring->fillAmount(), 0.5f, 0.05f);
  player.SetPosition(platform::Vec3(0.0f, 0.0f, -22.0f));
  Step(2);
  EXPECT_FLOAT_EQ(ring->fillAmount(), 0.0f);
  Step(180);
  EXPECT_EQ(Scripts::Managers::GameStateHandler::Instance->curState, GameState::ParkState);
  // Back on it for good: 1 s plus the ring, then the drive.
  player.SetPosition(entry.position());
  Step(60 + 125);
  EXPECT_EQ(Scripts::Managers::GameStateHandler::Instance->curState, GameState::DrivingState);
}

TEST_F(Driving, TheBusPanelBrowsesRoundUnlocksByVideoOnlyAndEquipsRestartingTheRoute) {
  Build();
  auto& panel = *d->busPanel;
  const int buses = static_cast<int>(d->buses.size());
  ASSERT_GE(buses, 3);
  EXPECT_TRUE(Bus::BusSelectionPanel::Owned(0));
  panel.TraverseSelection(false);  // back from the first: the last
  EXPECT_EQ(panel.browsed(), buses - 1);
  EXPECT_EQ(panel.buyText->text, "Use");
  EXPECT_TRUE(panel.adIcon->activeSelf());
  panel.BuyItem();  // asks for a video
  Step(2);
  EXPECT_EQ(Scripts::Systems::Rewards::RewardedRequest::rewardedType.get(),
            Scripts::Systems::Rewards::RewardedRequest::RewardedType::RewardBus);
  EventsManager::RewardEvent(Scripts::RewardedType::Profit);  // another reward unlocks nothing
  EXPECT_FALSE(Bus::BusSelectionPanel::Owned(buses - 1));
  // Driving a little, then the video for the bus: it is equipped and the route starts again with it.
  Hold(true);
  Step(120);
  Hold(false);
  ASSERT_GT(Distance(), 10.0f);
  EventsManager::RewardEvent(Scripts::RewardedType::Bus);
  Step(16);  // 0.1 s, then the 0.15 s reset (the speed itself carries on, as it does after any restart)
  EXPECT_TRUE(Bus::BusSelectionPanel::Owned(buses - 1));
  EXPECT_EQ(d->selector->curBus(), buses - 1);
  EXPECT_EQ(platform::PlayerPrefs::GetInt(Scripts::PrefKeys::CurBusIndex), buses - 1);
  EXPECT_NEAR(Distance(), adjuster().GetStartingDistance(), 0.5f);
  // The train's route is a track.
  EXPECT_EQ(adjuster().curLevelUsing->GetPath()->style(), adjuster().trainTrack);
  // Equipping the bus already chosen still restarts the route.
  Hold(true);
  Step(120);
  Hold(false);
  panel.BuyItem();
  Step(16);
  EXPECT_NEAR(Distance(), adjuster().GetStartingDistance(), 0.5f);
}

}  // namespace

namespace {

TEST_F(Driving, TheDepartMenuOfAnEmptyParkSendsThePlayerToTheBusFromTheThirdRouteOn) {
  {
    platform::World::Scope scope(world());
    platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CurLevelCount, 3);
  }
  Build(1);
  auto* mode = Scripts::Managers::GameStateHandler::Instance.get();
  auto* menu = world().Find("DepartMenu")->GetComponent<platform::CanvasGroup>();
  EXPECT_FLOAT_EQ(menu->alpha(), 0.0f);
  mode->ShowPopup(true);
  EXPECT_FLOAT_EQ(menu->alpha(), 1.0f);
  ASSERT_EQ(platform::Ui::Get().PressByName("DepartClose").result, platform::PressResult::Pressed);
  EXPECT_FLOAT_EQ(menu->alpha(), 0.0f);
  EXPECT_TRUE(mode->showDepartAfterClosing);
  mode->ShowPopup(true);
  ASSERT_EQ(platform::Ui::Get().PressByName("DepartButton").result, platform::PressResult::Pressed);
  Step(30);
  EXPECT_EQ(mode->curState, GameState::DrivingState);
  EXPECT_FLOAT_EQ(menu->alpha(), 0.0f);
  EXPECT_TRUE(bus().node().activeInHierarchy());
  EXPECT_TRUE(bus().takesInput());
}

}  // namespace

namespace {

TEST_F(Driving, ReloadDuringTheOfferClosesItAndStartsTheRouteAgainWithFullStops) {
  Build();
  auto* stop = adjuster().curLevelUsing->node().GetComponentInChildren<Bus::BusStopSystem>();
  bus().follower->SetDistance(adjuster().GetActiveSpline()->Project(stop->node().position()));
  Step(10);  // the stop sends its passengers
  ASSERT_TRUE(stop->waitingPassengers.empty());
  EventsManager::TakeDamageEvent(ObstacleType::WholeDamage);
  EXPECT_FALSE(world().Find("ReloadButton"));  // hidden while the bus is in pieces
  Step(160);
  ASSERT_TRUE(d->revive->showing());
  ASSERT_EQ(platform::Ui::Get().PressByName("ReloadButton").result, platform::PressResult::Pressed);
  Step(2);
  EXPECT_FALSE(d->revive->showing());
  EXPECT_FLOAT_EQ(Distance(), adjuster().GetStartingDistance());
  EXPECT_EQ(stop->waitingPassengers.size(), static_cast<size_t>(stop->customersCount));
  EXPECT_EQ(system().passengerCount(), 0u);
  EXPECT_TRUE(bus().takesInput());
}

TEST_F(Driving, LeavingAndComingBackToTheBusTriggerSwitchesToDrivingOnce) {
  Build(1);
  platform::World::Scope scope(world());
  int switches = 0;
  EventsManager::OnChangeGameState.Add(&switches, &switches, [&switches](GameState s) {
    if (s == GameState::DrivingState) ++switches;
  });
  platform::Node& player = park->player->node();
  const platform::Vec3 entry = world().Find("BusEntry")->position();
  player.SetPosition(entry);
  Step(18);  // off after 0.3 s, back after 0.2 s: the first entry's delayed start finds him there again
  player.SetPosition(platform::Vec3(0.0f, 0.0f, -22.0f));
  Step(12);
  player.SetPosition(entry);
  Step(360);
  EventsManager::OnChangeGameState.Remove(&switches, &switches);
  EXPECT_EQ(switches, 1);
  int starts = 0;
  for (const std::string& line : world().Get<platform::LogCapture>().lines())
    if (line.find("Bus Put To The Start On Spline!") != std::string::npos) ++starts;
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(bus().takesInput());
}

TEST_F(Driving, AWreckBeforeTheRoutesFirstCheckpointRebuildsAtTheLevelsStart) {
  enum class Before { Nothing, Reload, NextRoute };
  const struct {
    const char* why;
    Before before;
  } cases[] = {
      {"a fresh route", Before::Nothing},
      {"after the reload, past a checkpoint", Before::Reload},
      {"on the next route, past a checkpoint of the last", Before::NextRoute},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    NewWorld();
    Build();
    platform::World::Scope scope(world());
    const float start = adjuster().GetStartingDistance();
    ASSERT_GT(start, 1.0f);
    if (c.before != Before::Nothing) {
      bus().follower->SetDistance(200.0f);
      EventsManager::PassedABusPointEvent();
      if (c.before == Before::Reload)
        EventsManager::ReplayBusEvent();  // what the reload control raises
      else
        bus().PutToStart(GameState::DrivingState);
      Step(20);
    }
    ASSERT_NEAR(Distance(), start, 0.01f);
    EventsManager::TakeDamageEvent(ObstacleType::WholeDamage);
    Step(160);
    EXPECT_TRUE(bus().takesInput());
    EXPECT_NEAR(Distance(), start, 0.01f);
  }
}

TEST_F(Driving, ChoosingAnotherBusWhileWreckedStartsTheRouteWithItAndOffersNoRevive) {
  Build();
  platform::World::Scope scope(world());
  Seat(3);
  Bus::BusSystem& wrecked = system();
  EventsManager::TakeDamageEvent(ObstacleType::WholeDamage);
  Step(60);  // a second into the 2.5 s before the rebuild
  d->selector->EnableBusAt(1);
  Step(60);
  ASSERT_EQ(d->selector->curBus(), 1);
  Hold(true);
  Step(90);
  Hold(false);
  const float driven = Distance();
  EXPECT_GT(driven, adjuster().GetStartingDistance() + 3.0f);
  Step(120);  // past the wrecked bus's rebuild time
  EXPECT_FALSE(d->revive->showing());
  EXPECT_TRUE(bus().takesInput());
  EXPECT_GE(Distance(), driven);  // not dragged back
  EXPECT_EQ(wrecked.previousCustomersCount(), 0);
  // Chosen again, the first bus is whole and drives.
  d->selector->EnableBusAt(0);
  Step(30);
  EXPECT_TRUE(bus().takesInput());
  EXPECT_TRUE(wrecked.normalBus->activeSelf());
}

TEST_F(Driving, AStartAfterARoutesEndGoesOnFromItInThePark) {
  struct Case {
    const char* why;
    int routeEnded, owed;  // as stored by the killed run, on route 3
    int count, outside;    // the route count and the visitors waiting outside once started
  };
  const Case cases[] = {
      {"killed while 4 walked to the park", 3, 4, 4, 4},
      {"killed after the last arrival, the shortfall still owed", 0, 2, 3, 2},
      {"a stale mark of an earlier route", 2, 0, 3, 0},
      {"nothing pending", 0, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    NewWorld();
    {
      platform::World::Scope scope(world());
      platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CurLevelCount, 3);
      platform::PlayerPrefs::SetInt(Scripts::PrefKeys::LevelIndex, 2);
      platform::PlayerPrefs::SetInt(Scripts::PrefKeys::RouteEnded, c.routeEnded);
      platform::PlayerPrefs::SetInt(Scripts::PrefKeys::VisitorsOwed, c.owed);
    }
    Build(1);
    platform::World::Scope scope(world());
    EXPECT_EQ(adjuster().curLevelCount(), c.count);
    EXPECT_EQ(adjuster().curLevelIndex(), c.count - 1);
    EXPECT_EQ(Scripts::Managers::PersonsManager::Instance->personsOutsidePark(), c.outside);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(Scripts::PrefKeys::VisitorsOwed), 0);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(Scripts::PrefKeys::RouteEnded), 0);
  }
}

}  // namespace

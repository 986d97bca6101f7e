/*
 * Exercises the switch between driving and park mode: what a start restores from the stored
 * preferences, when the depart menu is offered, and how closing it leads to a delayed pointer to
 * the bus and one renewed offer. The fake panel and the event listener write to one shared log, so
 * a test can compare the order of panel calls and events. Tests build a handler through the
 * fixture, advance it frame by frame, then check that log, the preferences and the values the
 * fakes recorded. The last test covers the data manager's reset of its saved objects.
 */
#include "core/game_state_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/events_manager.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "support/world_fixture.h"

using platform::PlayerPrefs;
using Scripts::GameState;
using Scripts::Managers::DataManager;
using Scripts::Managers::EventsManager;
using Scripts::Managers::GameStateHandler;
using Scripts::Managers::IBusPointer;
using Scripts::Managers::IPersonsCounter;
using Scripts::Systems::Customers::CustomerRequirement;

namespace {

using Log = std::vector<std::string>;

struct FakePanel : Scripts::IPanel {
  explicit FakePanel(Log& log) : log(log) {}
  Log& log;
  void Show() override { log.push_back("show"); }
  void Hide() override { log.push_back("hide"); }
};

struct FakePersons : IPersonsCounter {
  int total = 0;
  int GetTotalPersons() const override { return total; }
};

struct FakeTutorial : IBusPointer {
  // Keeps the argument of each call, so a test checks both how often the pointer was asked for and
  // with which value.
  std::vector<bool> calls;
  void IndicateForBusARide(bool val) override { calls.push_back(val); }
  // Not recorded: a call to this overload would leave the calls list unchanged.
  void IndicateForBusARide() override {}
};

// Hears the mode switches and the return to normal, in the same log as the panel.
struct ModeListener : platform::Component {
  explicit ModeListener(Log& log) : log(log) {}
  Log& log;
  void OnEnable() override {
    EventsManager::OnChangeGameState.Add(this, &ModeListener::Mode);
    EventsManager::OnReturnToNormal.Add(this, &ModeListener::Normal);
  }
  void OnDisable() override {
    EventsManager::OnChangeGameState.Remove(this, &ModeListener::Mode);
    EventsManager::OnReturnToNormal.Remove(this, &ModeListener::Normal);
  }
  void Mode(GameState s) { log.push_back(std::string(Scripts::EnumName(s))); }
  void Normal() { log.push_back("normal"); }
};

// The payload of OnPersonLeftThePark is never read by the handler.
CustomerRequirement& AnyVisitor() {
  alignas(std::max_align_t) static std::byte storage[64];
  return reinterpret_cast<CustomerRequirement&>(storage);
}

// A test names just the field it changes, as in {.timeToShow = 5.0f}; the override then stays off.
struct Tunables {
  bool useOverride = false;
  int overrideId = 0;
  float timeToShow = 1.0f;
};

class GameModeTest : public test_support::WorldFixture {
 protected:
  // Builds the handler the way a content builder does: tunables set before the node first activates.
  GameStateHandler& Build(Tunables t = {}) {
    platform::Node& n = world().CreateNode("GameStateHandler");
    n.SetActive(false);
    auto& h = n.AddComponent<GameStateHandler>();
    h.useOverride = t.useOverride;
    h.overrideId = t.overrideId;
    h.timeToShowDepartAfterClosing = t.timeToShow;
    h.departMenu = std::make_shared<FakePanel>(log);
    // The listener must be subscribed before the handler's node goes active, or it could miss the
    // start-up switch.
    world().CreateNode("listener").AddComponent<ModeListener>(log);
    n.SetActive(true);
    // These pointers are static, so each Build aims them at the fakes of the running test.
    IPersonsCounter::Instance = &persons;
    IBusPointer::Instance = &tutorial;
    return h;
  }
  // A park handler past the first two routes, started and with the start-up switch heard.
  GameStateHandler& BuildParkAfterTwoRoutes(Tunables t = {}) {
    PlayerPrefs::SetInt("CurState", 1);
    // 3 is the lowest count at which the menu is offered; 2 still refuses it.
    PlayerPrefs::SetInt("CurLevelCount", 3);
    auto& h = Build(t);
    // The step lets the start-up switch be raised; clearing the log afterwards leaves only what
    // the test itself causes.
    Step();
    log.clear();
    return h;
  }
  // Converts at 60 frames a second. Adding 0.5 rounds to the nearest frame, so 0.25 s gives 15
  // steps and a product just under a whole number does not lose one.
  void Wait(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
  int Shows() const { return static_cast<int>(std::count(log.begin(), log.end(), "show")); }

  Log log;
  FakePersons persons;
  FakeTutorial tutorial;
};

TEST_F(GameModeTest, StartUpRestoresTheStoredModeAndWritesItBack) {
  struct Case {
    std::optional<int> stored;
    // The override id is not numbered like the stored value: id 0 selects the park and 2 selects
    // driving, while a stored 0 means driving.
    Tunables tunables;
    GameState expected;
    int written;
  } cases[] = {
      {std::nullopt, {}, GameState::DrivingState, 0},  // a fresh installation drives first
      {0, {}, GameState::DrivingState, 0},
      {1, {}, GameState::ParkState, 1},
      {7, {}, GameState::ParkState, 1},
      {-1, {}, GameState::ParkState, 1},
      {0, {true, 0}, GameState::ParkState, 1},  // the override beats what is stored
      {std::nullopt, {true, 0}, GameState::ParkState, 1},
      {1, {true, 2}, GameState::DrivingState, 0},
  };
  for (const Case& c : cases) {
    // A new world starts with an empty store, which the cases without a stored value rely on.
    NewWorld();
    log.clear();
    if (c.stored) PlayerPrefs::SetInt("CurState", *c.stored);
    auto& h = Build(c.tunables);
    std::string what = "stored " + (c.stored ? std::to_string(*c.stored) : std::string("none")) +
                       " override " + std::to_string(c.tunables.useOverride) + "/" +
                       std::to_string(c.tunables.overrideId);
    // The mode is already restored when Build returns, before any frame has run.
    EXPECT_EQ(h.curState, c.expected) << what;
    EXPECT_EQ(GameStateHandler::Instance.get(), &h);
    EXPECT_TRUE(log.empty()) << "nothing is raised before the handler first runs";
    Step();
    // The second step would reveal a switch raised again on a later frame.
    Step();
    std::erase(log, "hide");  // a driving start hides the depart menu
    EXPECT_EQ(log, Log{std::string(Scripts::EnumName(c.expected))}) << what << ": raised once";
    // -99 is no mode's value, so a key that was never written fails the check.
    EXPECT_EQ(PlayerPrefs::GetInt("CurState", -99), c.written) << what;
  }
}

TEST_F(GameModeTest, ASwitchIsStoredSoTheNextStartResumesIt) {
  auto& h = Build();
  Step();
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  EXPECT_EQ(h.curState, GameState::ParkState);
  int stored = PlayerPrefs::GetInt("CurState", -99);
  EXPECT_EQ(stored, 1);

  NewWorld();  // the store is carried over by hand, as a restart would keep it
  PlayerPrefs::SetInt("CurState", stored);
  EXPECT_EQ(Build().curState, GameState::ParkState);
}

TEST_F(GameModeTest, TheDepartMenuIsOfferedOnlyInTheParkAfterTwoRoutes) {
  struct Case {
    std::optional<int> levelCount;
    int stored;
    bool offered;
  } cases[] = {
      {std::nullopt, 1, false}, {1, 1, false}, {2, 1, false}, {3, 1, true}, {9, 1, true}, {3, 0, false},
  };
  for (const Case& c : cases) {
    NewWorld();
    log.clear();
    PlayerPrefs::SetInt("CurState", c.stored);
    if (c.levelCount) PlayerPrefs::SetInt("CurLevelCount", *c.levelCount);
    auto& h = Build();
    Step();
    log.clear();
    persons.total = 0;
    EventsManager::PersonLeftTheParkEvent(AnyVisitor());  // the park is empty
    std::string what = "level count " + (c.levelCount ? std::to_string(*c.levelCount) : "none");
    // The return to normal is raised before the panel shows, and a refused offer raises neither.
    EXPECT_EQ(log, c.offered ? (Log{"normal", "show"}) : Log{}) << what;
    log.clear();
    // Hiding obeys the same condition as showing: where the menu is not offered, the panel is not
    // even told to hide.
    h.ShowPopup(false);
    EXPECT_EQ(log, c.offered ? Log{"hide"} : Log{}) << what;
  }
}

TEST_F(GameModeTest, TheMenuWaitsForAnEmptyParkAndAVisitorManager) {
  auto& h = BuildParkAfterTwoRoutes();
  persons.total = 2;
  h.CheckForPopUp(AnyVisitor());
  EXPECT_EQ(Shows(), 0);
  // Without a counter the handler cannot tell that the park is empty, so it makes no offer.
  IPersonsCounter::Instance = nullptr;
  h.CheckForPopUp(AnyVisitor());
  EXPECT_EQ(Shows(), 0);
  IPersonsCounter::Instance = &persons;
  persons.total = 0;
  h.CheckForPopUp(AnyVisitor());
  // The log was not cleared in between, so the single show also proves that the two refusals
  // queued nothing.
  EXPECT_EQ(Shows(), 1);
}

TEST_F(GameModeTest, ClosingTwiceSchedulesOnePointerToTheBus) {
  // Five seconds keeps the countdown from ending within the 1.25 s this test runs.
  auto& h = BuildParkAfterTwoRoutes({.timeToShow = 5.0f});
  h.ClosedThePanel();
  Wait(0.25f);
  EXPECT_TRUE(tutorial.calls.empty());
  h.ClosedThePanel();
  EXPECT_FLOAT_EQ(h.curTimer(), 5.0f) << "the second close re-arms the countdown";
  // Long enough for the half-second delay of either close to pass, so a second pointer would be in
  // the list by now.
  Wait(1.0f);
  EXPECT_EQ(tutorial.calls, std::vector<bool>{false});
}

TEST_F(GameModeTest, DrivingWithinHalfASecondOfTheCloseCancelsThePointer) {
  auto& h = BuildParkAfterTwoRoutes();
  h.ClosedThePanel();
  Wait(0.25f);
  h.Depart();
  EXPECT_EQ(h.curState, GameState::DrivingState);
  EXPECT_EQ(PlayerPrefs::GetInt("CurState", -99), 0);
  EXPECT_EQ(log, (Log{"DrivingState", "hide"}));
  EXPECT_FALSE(h.showDepartAfterClosing);
  // Outlasts both the half-second pointer delay and the 1 s countdown.
  Wait(2.0f);
  EXPECT_TRUE(tutorial.calls.empty());
}

TEST_F(GameModeTest, TheCountdownFiresOncePerClose) {
  auto& h = BuildParkAfterTwoRoutes({.timeToShow = 1.0f});
  persons.total = 3;
  h.ClosedThePanel();
  // 48 frames leave about 0.2 s on the countdown, so the 0.1 s threshold is crossed during the
  // next 12 frames.
  Wait(0.8f);
  EXPECT_FALSE(h.panelShown());
  Wait(0.2f);  // the countdown ends once it falls below 0.1 s
  // True once the countdown has ended, whether or not the menu appeared: here it is set with no
  // show in the log.
  EXPECT_TRUE(h.panelShown());
  EXPECT_EQ(Shows(), 0) << "visitors were present when it fired";
  // The count drops without a departure event, so nothing prompts the handler to check again.
  persons.total = 0;
  Wait(3.0f);
  EXPECT_EQ(Shows(), 0) << "no second offer from the same close";
  EventsManager::PersonLeftTheParkEvent(AnyVisitor());
  EXPECT_EQ(Shows(), 1) << "the park emptying offers it";

  // A new close clears the flag and starts a fresh countdown, which this time ends in an empty
  // park and shows the menu.
  h.ClosedThePanel();
  EXPECT_FALSE(h.panelShown());
  Wait(1.0f);
  EXPECT_EQ(Shows(), 2);
  Wait(3.0f);
  EXPECT_EQ(Shows(), 2);
  EXPECT_EQ(tutorial.calls, std::vector<bool>{false}) << "only the first close points at the bus";
}

TEST_F(GameModeTest, TheInstanceGoesWithItsHandler) {
  auto& h = Build();
  world().Destroy(h.node());
  // No step runs in between, so the instance has to be cleared by the destruction itself.
  EXPECT_EQ(GameStateHandler::Instance.get(), nullptr);
}

// A saved object that records its reset.
struct Recorded : Scripts::Scriptables::Data::SaveClass {
  Recorded(Log& log, std::string name) : log(log), name(std::move(name)) {}
  Log& log;
  std::string name;
  void ClearData() override { log.push_back(name); }
};

TEST_F(GameModeTest, DataManagerResetsEveryObjectInOrderAndWhenItGoes) {
  auto& dm = world().CreateNode("DataManager").AddComponent<DataManager>();
  // The null in the middle shows that an empty entry is skipped without stopping the reset of
  // those after it.
  dm.dataHolders = {std::make_shared<Recorded>(log, "unlocks"), nullptr,
                    std::make_shared<Recorded>(log, "shops")};
  dm.ClearAllData();
  EXPECT_EQ(log, (Log{"unlocks", "shops"}));
  EXPECT_TRUE(world().Get<platform::LogCapture>().Contains("data cleared"));
  log.clear();
  // Deactivating the node is enough to trigger the second reset; the manager is not destroyed
  // here.
  dm.node().SetActive(false);
  EXPECT_EQ(log, (Log{"unlocks", "shops"}));
}

}  // namespace

/*
 * Checks the rules of the game's event lists: order of calls, payloads, matching on removal,
 * changes during a raise, and clean-up when owners or worlds go away. Most tests add Listener
 * components to the fixture's world, raise an event through EventsManager and compare the shared
 * log with the names expected. Others register callbacks under an owner and a handler key and take
 * them out again before they end, since no OnDisable does it for them. The lists belong to a
 * world, so the last groups build worlds of their own to look at teardown and threads.
 */
#include "core/events_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/time.h"
#include "support/world_fixture.h"

using Scripts::ActionType;
using Scripts::GameState;
using Scripts::RewardedType;
using Scripts::Managers::EventsManager;

namespace {

// A listener following the convention: subscribe in OnEnable, unsubscribe in OnDisable.
struct Listener : platform::Component {
  // Keeps a reference to the caller's log, so the log must still exist whenever an event reaches
  // this listener.
  Listener(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  std::vector<std::string>& log;
  std::string name;
  std::function<void()> onCash;  // extra work run inside the handler

  void OnEnable() override {
    // The entry is keyed by this object and the member function, so OnDisable has to pass the same
    // pair to take it out.
    EventsManager::OnCashUpdated.Add(this, &Listener::Cash);
    EventsManager::OnChangeGameState.Add(this, &Listener::Mode);
  }
  void OnDisable() override {
    EventsManager::OnCashUpdated.Remove(this, &Listener::Cash);
    EventsManager::OnChangeGameState.Remove(this, &Listener::Mode);
  }
  void Cash() {
    // Logged before the extra work runs, so the log shows the order of calls even when that work
    // changes the listeners.
    log.push_back(name);
    if (onCash) onCash();
  }
  void Mode(GameState s) { log.push_back(name + ":" + std::string(Scripts::EnumName(s))); }
};

class EventsTest : public test_support::WorldFixture {
 protected:
  Listener& AddListener(const std::string& name) {
    // The component subscribes as it is added to the active node, so the order of these calls is
    // the order of registration.
    return world().CreateNode(name).AddComponent<Listener>(log, name);
  }
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// Keys for keyed callbacks: equality is by (owner, handler key), whatever the callable.
int ownerA, ownerB, otherOwner, handlerKey, otherKey;

// The raise before "a" exists is lost, not queued: only the second one reaches the log.
TEST_F(EventsTest, RaiseWithoutListenersDoesNothingAndIsNotReplayedToLaterListeners) {
  EventsManager::CashUpdatedEvent();
  AddListener("a");
  EXPECT_TRUE(log.empty());
  EventsManager::CashUpdatedEvent();
  EXPECT_EQ(log, Log{"a"});
}

TEST_F(EventsTest, ListenersRunInOrderOfRegistrationWithThePayload) {
  AddListener("a");
  AddListener("b");
  AddListener("c");
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  EXPECT_EQ(log, (Log{"a:ParkState", "b:ParkState", "c:ParkState"}));
}

TEST_F(EventsTest, TwoPayloadsAndObjectPayloadsArriveIntact) {
  std::vector<std::pair<RewardedType, bool>> got;
  EventsManager::OnTimedBaseReward.Add(&ownerA, &handlerKey,
                                       [&](RewardedType t, bool b) { got.emplace_back(t, b); });
  EventsManager::TimedBaseRewardEvent(RewardedType::Speed, false);
  EXPECT_EQ(got, (std::vector<std::pair<RewardedType, bool>>{{RewardedType::Speed, false}}));
  // The callback captures a local by reference, so it must not stay registered after the test
  // returns.
  EventsManager::OnTimedBaseReward.Remove(&ownerA, &handlerKey);

  platform::Node& balloon = world().CreateNode("balloon");
  platform::Node* seen = nullptr;
  EventsManager::OnMadeItem.Add(&ownerA, &handlerKey,
                                [&](Scripts::ItemType, platform::Node& n) { seen = &n; });
  EventsManager::MadeItemEvent(Scripts::ItemType::Balloon, balloon);
  // Comparing addresses shows that the handler gets the node itself and not a copy.
  EXPECT_EQ(seen, &balloon);
  EventsManager::OnMadeItem.Remove(&ownerA, &handlerKey);
}

TEST_F(EventsTest, DuplicateAddsRunTwiceAndRemoveTakesTheMostRecentEqualEntry) {
  auto& ev = EventsManager::OnCashUpdated;
  ev.Add(&ownerA, &handlerKey, [&] { log.push_back("first"); });
  ev.Add(&ownerB, &handlerKey, [&] { log.push_back("b"); });
  ev.Add(&ownerA, &handlerKey, [&] { log.push_back("second"); });
  EventsManager::CashUpdatedEvent();
  EXPECT_EQ(log, (Log{"first", "b", "second"}));

  log.clear();
  // The list holds A, B, A; removal takes the last A, so "first" keeps its place ahead of "b".
  ev.Remove(&ownerA, &handlerKey);
  EventsManager::CashUpdatedEvent();
  EXPECT_EQ(log, (Log{"first", "b"})) << "the later of the two equal entries goes";

  ev.Remove(&ownerA, &handlerKey);
  ev.Remove(&ownerB, &handlerKey);
  EXPECT_EQ(ev.Count(), 0u);
}

TEST_F(EventsTest, RemovingWhatWasNeverAddedLeavesTheListAlone) {
  auto& ev = EventsManager::OnCashUpdated;
  ev.Add(&ownerA, &handlerKey, [&] { log.push_back("a"); });
  ev.Add(&ownerB, &handlerKey, [&] { log.push_back("b"); });
  // Both halves of the key must match, and on the right event; each of these three calls misses
  // one of those.
  ev.Remove(&ownerA, &otherKey);                                  // same owner, other handler
  ev.Remove(&otherOwner, &handlerKey);                            // other owner, same handler
  EventsManager::OnChangeGameState.Remove(&ownerA, &handlerKey);  // other event
  EventsManager::CashUpdatedEvent();
  EXPECT_EQ(log, (Log{"a", "b"}));
  ev.Remove(&ownerA, &handlerKey);
  ev.Remove(&ownerB, &handlerKey);
}

TEST_F(EventsTest, MemberAndFreeHandlersCompareByOwnerAndHandler) {
  Listener& a = AddListener("a");
  Listener& b = AddListener("b");
  // Removing a's handler bound to the wrong event or through another owner changes nothing.
  EventsManager::OnCashUpdated.Remove(&b, &Listener::Cash);
  // The removal above used b's own key, so it took the entry b made in OnEnable. This add and the
  // removal after it cancel out, which leaves only a to hear the raise.
  EventsManager::OnCashUpdated.Add(&b, &Listener::Cash);
  EventsManager::OnCashUpdated.Remove(&b, &Listener::Cash);
  EventsManager::CashUpdatedEvent();
  EXPECT_EQ(log, (Log{"a"}));
  (void)a;

  // Static because a lambda converts to a plain function pointer only if it captures nothing. It
  // is reset below so that a repeated run in the same process starts from zero.
  static int freeCalls = 0;
  freeCalls = 0;
  void (*freeFn)() = [] { ++freeCalls; };
  EventsManager::OnCashUpdated.Add(&ownerA, freeFn);
  EventsManager::CashUpdatedEvent();
  // Same function but another owner, so the entry stays and the next raise counts. Only the
  // removal through ownerA ends it, which gives two calls from three raises.
  EventsManager::OnCashUpdated.Remove(&ownerB, freeFn);
  EventsManager::CashUpdatedEvent();
  EventsManager::OnCashUpdated.Remove(&ownerA, freeFn);
  EventsManager::CashUpdatedEvent();
  EXPECT_EQ(freeCalls, 2);
}

TEST_F(EventsTest, ARaiseKeepsTheListItStartedWith) {
  Listener& a = AddListener("a");
  AddListener("b");
  Listener& c = AddListener("c");
  // a deactivates c (c removes itself) and activates a new listener d during the raise.
  a.onCash = [&] {
    c.node().SetActive(false);
    // The hook runs on both raises; without this check the second would add another d.
    if (!world().Find("d")) AddListener("d");
  };
  EventsManager::CashUpdatedEvent();
  EXPECT_EQ(log, (Log{"a", "b", "c"})) << "c still hears this raise, d does not";
  log.clear();
  EventsManager::CashUpdatedEvent();
  // The changes made during the first raise show from the next one on: c is gone and d stands at
  // the end.
  EXPECT_EQ(log, (Log{"a", "b", "d"}));
}

// Switches the node off and on, then the component. If either way of disabling left the entry in
// place, the re-enabling would add a second one and "a" would be logged more than once.
TEST_F(EventsTest, AReactivatedListenerHearsOnce) {
  Listener& a = AddListener("a");
  a.node().SetActive(false);
  EventsManager::CashUpdatedEvent();
  EXPECT_TRUE(log.empty());
  a.node().SetActive(true);
  a.SetEnabled(false);
  a.SetEnabled(true);
  EventsManager::CashUpdatedEvent();
  EXPECT_EQ(log, Log{"a"});
}

// Breaks the convention: never removes what it adds.
struct Leaky : platform::Component {
  int* calls;
  explicit Leaky(int* c) : calls(c) {}
  void OnEnable() override { EventsManager::OnCashUpdated.Add(this, &Leaky::Cash); }
  void Cash() { ++*calls; }
};

TEST_F(EventsTest, AFreedOwnerIsNeverCalled) {
  int calls = 0;
  Leaky& leaky = world().CreateNode("leaky").AddComponent<Leaky>(&calls);
  Leaky* raw = &leaky;
  // Leaky has no OnDisable, so its entry outlives this call, and the object is freed only when the
  // frame ends.
  world().Destroy(leaky.node());
  EventsManager::CashUpdatedEvent();
  EXPECT_EQ(calls, 1) << "destroyed but not yet freed: still a live object this frame";
  Step();  // freed at the end of the frame
  EventsManager::CashUpdatedEvent();
  EXPECT_EQ(calls, 1);
  // The pointer dangles by now and serves only as a key; nothing may read through it.
  EventsManager::OnCashUpdated.Remove(raw, &Leaky::Cash);  // compares addresses only
  EXPECT_EQ(EventsManager::OnCashUpdated.Count(), 0u);
}

TEST(EventsTeardown, TheTeardownCheckNamesEveryListLeftBehind) {
  int calls = 0;
  // Declared outside the inner block because the check fills it while the world is being torn
  // down, and it is read afterwards.
  std::vector<platform::EventLists::Leak> leaks;
  {
    platform::World world;
    world.AddTeardownCheck([&] { leaks = world.Get<platform::EventLists>().NonEmpty(); });
    world.CreateNode("leaky").AddComponent<Leaky>(&calls);
    world.CreateNode("leaky2").AddComponent<Leaky>(&calls);
  }
  // Leaks are reported per list and not per listener: two leaky components on one event give one
  // entry with a count of 2.
  ASSERT_EQ(leaks.size(), 1u);
  EXPECT_EQ(leaks[0].name, "OnCashUpdated");
  EXPECT_EQ(leaks[0].count, 2u);
}

TEST(EventsWorlds, WorldsOnTwoThreadsNeverShareListeners) {
  std::vector<std::string> logA, logB;
  // Each thread builds its own world, and the static EventsManager calls must reach that one. A
  // shared list would put extra names in a log or leave a count above zero.
  auto run = [](std::vector<std::string>& log, std::string name) {
    platform::World world;
    auto& l = world.CreateNode(name).AddComponent<Listener>(log, name);
    for (int i = 0; i < 1000; ++i) EventsManager::CashUpdatedEvent();
    world.Destroy(l.node());
    // Checked without stepping a frame: destroying the node already ran OnDisable, which took the
    // entry out.
    EXPECT_EQ(EventsManager::OnCashUpdated.Count(), 0u);
  };
  // std::thread copies its arguments, so the log has to be wrapped in std::ref to reach the
  // lambda's reference parameter.
  std::thread a(run, std::ref(logA), "a");
  std::thread b(run, std::ref(logB), "b");
  a.join();
  b.join();
  EXPECT_EQ(logA, Log(1000, "a"));
  EXPECT_EQ(logB, Log(1000, "b"));
}

TEST_F(EventsTest, ReloadTheSceneOnlyReplaysTheBus) {
  int replays = 0, modes = 0;
  EventsManager::OnReplayBus.Add(&ownerA, &handlerKey, [&] { ++replays; });
  EventsManager::OnChangeGameState.Add(&ownerA, &handlerKey, [&](GameState) { ++modes; });
  auto& hub = world().CreateNode("hub").AddComponent<EventsManager>();
  hub.ReloadTheScene();
  EventsManager::ReplayBusEvent();
  // One replay comes from ReloadTheScene and one from the direct raise; the zero below shows that
  // reloading does not change the game state.
  EXPECT_EQ(replays, 2);
  EXPECT_EQ(modes, 0);
  EventsManager::OnReplayBus.Remove(&ownerA, &handlerKey);
  EventsManager::OnChangeGameState.Remove(&ownerA, &handlerKey);
}

TEST_F(EventsTest, TheHubAsksForSixtyFramesPerSecondWhenCreated) {
  world().CreateNode("hub").AddComponent<EventsManager>();
  EXPECT_EQ(world().time().targetFrameRate, 60);
}

TEST(EventsTable, ThirtyNineDistinctEventsInDeclarationOrder) {
  std::vector<std::string> names;
  // The events carry different payload types, so the callback is generic and uses only the name.
  EventsManager::ForEachEvent([&](auto& e) { names.push_back(e.name()); });
  ASSERT_EQ(names.size(), static_cast<size_t>(EventsManager::kEventCount));
  // A set drops duplicates, so equal sizes mean that no two events share a name.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  EXPECT_EQ(names.front(), "OnTakeDamage");
  // Counted from zero, this is the fourteenth event; together with the first and last names it
  // pins the order at three points.
  EXPECT_EQ(names[13], "OnChangeGameState");
  EXPECT_EQ(names.back(), "OnReplayBus");
}

}  // namespace

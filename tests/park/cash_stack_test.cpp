// The wallet and the carried tower: first run, picking up into a tower of limited capacity, trimming to
// the wallet, restoring, cash rewards, the pick radius, the player's contacts and the tower's motion.
#include <gtest/gtest.h>

#include <climits>

#include "core/pref_keys.h"
#include "core/presentation_links.h"
#include "park/doors.h"
#include "platform/log.h"
#include "support/park_fixture.h"

namespace park_test {
namespace {

using platform::PlayerPrefs;
using platform::Vec3;
using Scripts::Managers::EventsManager;

// The cash counter registers this fixture's own address with a global event, so a test that starts
// counting also stops before it ends.
class CashStackTest : public ParkFixture {
 protected:
  int CashUpdates() const { return cashUpdates_; }
  void CountCashUpdates() { EventsManager::OnCashUpdated.Add(this, &CashStackTest::OnCash); }
  void StopCounting() { EventsManager::OnCashUpdated.Remove(this, &CashStackTest::OnCash); }
  // Puts notes on the tower and leaves the wallet alone, so a test can set up a tower and still
  // expect the wallet to hold just what the tested step pays.
  void Fill(int notes) { player.stack->AddNotesWithoutMoney(notes); }

 private:
  void OnCash() { ++cashUpdates_; }
  int cashUpdates_ = 0;
};

TEST_F(CashStackTest, FirstRunGivesTheStartingCashOnce) {
  UseDataDir();
  configuredWallet = 100;
  startingCash = 50;
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::TotalCash));
  Build();
  // The configured 100 and the starting 50 add up to 150, and the sum is stored at once along with
  // the mark that the gift was given.
  EXPECT_EQ(wallet->totalCash, 150);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TotalCash, -1), 150);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Added, 0), 1);
  EXPECT_EQ(cashLabel->text, "$150");
  wallet->AddCash(1350);
  EXPECT_EQ(cashLabel->text, "$1.5k");

  Step();
  Restart();
  // The 150 grew by 1350 to 1500 before the restart. A second gift would show here as 1550.
  EXPECT_EQ(wallet->totalCash, 1500);
  EXPECT_EQ(cashLabel->text, "$1.5k");
}

TEST_F(CashStackTest, TheWalletNeverGoesBelowZeroAndAnnouncesEveryChange) {
  configuredWallet = 40;
  Build();
  CountCashUpdates();
  // Taking 100 from 40 would give -60; the wallet stops at 0 and stores that 0.
  wallet->RemoveCash(100);
  EXPECT_EQ(wallet->GetTotalCash(), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TotalCash, -1), 0);
  wallet->AddCash(25);
  EXPECT_EQ(wallet->GetTotalCash(), 25);
  // The removal that was cut short at zero is announced like the addition, one call for each.
  EXPECT_EQ(CashUpdates(), 2);
  StopCounting();
}

TEST_F(CashStackTest, PickingUpPaysInFullAndShowsWhatTheTowerCanHold) {
  struct Case {
    const char* name;
    int limit, held, len;
    int notesAfter, popIns;
  };
  // The first three rows expect one pop-in more than the notes gained, as 13 - 10 = 3 gives 4; the
  // full tower gains none and still expects 2. In the second row a pick-up of 100 units fills all
  // 150 places, so the notes shown can outnumber the units paid for.
  const Case cases[] = {
      {"10 notes, 3 free places", 13, 10, 10, 13, 1 + 3},
      {"more than 60 fills every free place", 150, 0, 100, 150, 1 + 150},
      {"60 or fewer add one by one", 150, 0, 40, 40, 1 + 40},
      {"a full tower shows nothing new", 5, 5, 10, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row brings the wallet back to 0, which makes 5 * len the whole balance
    // and not a running sum.
    NewWorld(Config());
    stackLimit = c.limit;
    Build();
    Fill(c.held);
    // Both counts are taken after the filling, so only the pick-up itself is measured.
    const int pops = player.stack->popInCount();
    const int pulses = Pulses();
    player.stack->StackCashOnPlayer(c.len);
    // Payment goes by the units picked up, not by the notes that fit: the first row pays 50
    // although only 3 of its 10 notes find a place.
    EXPECT_EQ(wallet->totalCash, 5 * c.len);
    EXPECT_EQ(player.stack->notesHeld(), c.notesAfter);
    EXPECT_EQ(player.stack->popInCount() - pops, c.popIns);
    EXPECT_EQ(Pulses() - pulses, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::StackCount, -1), c.notesAfter);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TotalCount, -1), c.notesAfter);
    // The notes that found no place went back to the pool at once.
    EXPECT_EQ(world().Get<platform::Pool>().liveCount("CashNote"), static_cast<size_t>(c.notesAfter));
  }
}

TEST_F(CashStackTest, NoPulseWhileVibrationIsOff) {
  Build();
  // The stored value reads the other way round from its name: 1 keeps the phone still and 0 lets
  // it pulse.
  PlayerPrefs::SetInt(PrefKeys::Vibration, 1);
  player.stack->StackCashOnPlayer(2);
  EXPECT_EQ(Pulses(), 0);
  PlayerPrefs::SetInt(PrefKeys::Vibration, 0);
  player.stack->StackCashOnPlayer(2);
  EXPECT_EQ(Pulses(), 1);
}

TEST_F(CashStackTest, TrimmingKeepsOneNotePerFiveCashStarted) {
  struct Case {
    int wallet, held, expected;
  };
  // The notes kept are the wallet divided by 5, rounded up, but never more than were held: 12 / 5
  // = 2.4 keeps 3, 15 / 5 keeps exactly 3, and 100 would allow 20 but only 10 are there.
  for (Case c : {Case{12, 10, 3}, Case{0, 10, 0}, Case{15, 10, 3}, Case{100, 10, 10}, Case{7, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "wallet " << c.wallet << ", notes " << c.held);
    NewWorld(Config());
    Build();
    Fill(c.held);
    // Set after the filling, so tower and wallet disagree until the trim brings them together.
    SetWallet(c.wallet);
    player.stack->RemoveItemsBasedOnCash();
    EXPECT_EQ(player.stack->notesHeld(), c.expected);
    EXPECT_EQ(player.stack->totalCounter, c.expected);
    if (c.held > 0) {
      EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::StackCount, -1), c.expected);
    }
  }
  // This still runs in the world of the last row, whose tower never held a note, so the removal
  // has to cope with an empty list and must not drive the count to -1.
  player.stack->RemoveItemFromStack();  // empty: nothing
  EXPECT_EQ(player.stack->notesHeld(), 0);
}

TEST_F(CashStackTest, TheTowerIsRestoredAfterARestart) {
  UseDataDir();
  Build();
  Fill(7);
  // Taking one note off makes the restored count 6 and not 7, which shows that removals are stored
  // as well as additions.
  player.stack->RemoveItemFromStack();
  Step();
  Restart();
  EXPECT_EQ(player.stack->notesHeld(), 6);
  EXPECT_EQ(player.stack->totalCounter, 6);
  // The notes hang under the pivot, and the pivot is what gets switched off to hide the tower, so
  // a restored note with another parent would stay visible.
  for (const auto& note : player.stack->stackedItems) EXPECT_EQ(note->parent(), player.stackingPivot);
}

TEST_F(CashStackTest, ConfiguredStackDataAddsToTheRestoredTower) {
  // The stored counts have to be in place before Build, since the tower is restored while the
  // scene is built.
  PlayerPrefs::SetInt(PrefKeys::StackCount, 2);
  PlayerPrefs::SetInt(PrefKeys::TotalCount, 2);
  stackData.stackCount = 3;
  stackData.totalCounter = 3;
  Build();
  // 2 stored notes and 3 configured ones make 5; neither source replaces the other.
  EXPECT_EQ(player.stack->notesHeld(), 5);
  EXPECT_EQ(player.stack->totalCounter, 5);
}

// Stored tower counts outside what the game writes are corrected when read, with one warning each; the
// running count never goes below the notes it counted, and never past the largest int.
TEST_F(CashStackTest, ImpossibleStoredCountsAreCorrectedWhenRead) {
  struct Case {
    const char* name;
    int stackCount, totalCount;
    int notes, counter;
    size_t warnings;
  };
  // Notes and running count are corrected separately: 100'000 notes are cut to the 500 that fit
  // while the running count of 100'000 stands. A count of -7 ends at 4, the number of notes, and
  // costs two warnings. INT_MAX is a legal running count, so it passes without a warning.
  const Case cases[] = {
      {"more notes than the tower holds", 100'000, 100'000, 500, 100'000, 1},
      {"a negative running count", 4, -7, 4, 4, 2},
      {"a running count below the notes", 6, 2, 6, 6, 1},
      {"the largest running count", 3, INT_MAX, 3, INT_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWorld(Config());
    PlayerPrefs::SetInt(PrefKeys::StackCount, c.stackCount);
    PlayerPrefs::SetInt(PrefKeys::TotalCount, c.totalCount);
    Build();
    EXPECT_EQ(player.stack->notesHeld(), c.notes);
    EXPECT_EQ(player.stack->totalCounter, c.counter);
    EXPECT_EQ(world().Get<platform::LogCapture>().lines().size(), c.warnings);
    // One more unit after the correction tests the row at INT_MAX: a plain increment there would
    // overflow, and a negative count would fall below the notes held.
    player.stack->StackCashOnPlayer(1);
    EXPECT_GE(player.stack->totalCounter, player.stack->notesHeld());
  }
}

// A pick-up of the most units an int holds pays what the wallet can hold; none below zero takes money.
TEST_F(CashStackTest, PickUpsOfExtremeAmountsSaturate) {
  Build();
  SetWallet(100);
  // A negative amount must not turn into a withdrawal: -40 units at 5 each would otherwise take
  // 200 from a wallet of 100.
  player.stack->StackCashOnPlayer(-40);
  EXPECT_EQ(wallet->totalCash, 100);
  // Five times INT_MAX does not fit an int, so both the product and the sum with the 100 already
  // held have to stop at the largest value.
  player.stack->StackCashOnPlayer(INT_MAX);
  EXPECT_EQ(wallet->totalCash, INT_MAX);
  player.stack->StackCashOnPlayer(INT_MIN);
  EXPECT_EQ(wallet->totalCash, INT_MAX);
}

TEST_F(CashStackTest, ClosingARewardPanelPaysAtOnceAndShowsTheNotesHalfASecondLater) {
  struct Case {
    int amount, notes;
  };
  // A note stands for 5 cash: 100 gives 20 notes, and 2500 gives 500, exactly as many as the tower
  // holds here.
  for (Case c : {Case{100, 20}, Case{2500, 500}}) {
    SCOPED_TRACE(c.amount);
    NewWorld(Config());
    Build();
    EventsManager::CloseRewardPanelEvent(c.amount);
    EXPECT_EQ(wallet->totalCash, c.amount);
    // 0.45 s ends just short of the half second and the next 0.1 s passes it, so the two checks
    // enclose the moment the notes appear.
    StepSeconds(0.45f);
    EXPECT_EQ(player.stack->notesHeld(), 0);
    StepSeconds(0.1f);
    EXPECT_EQ(player.stack->notesHeld(), c.notes);
    EXPECT_EQ(wallet->totalCash, c.amount);  // the notes bring no money of their own
  }
}

TEST_F(CashStackTest, RewardTableGivesTheAmountOfTheLastSheetBelowTheLevel) {
  const Scriptables::Data::RewardData table{{{1, 100}, {5, 500}, {10, 1000}}};
  struct Case {
    int level, amount;
  };
  // A sheet counts only once the level is above its own: level 5 still earns 100 and level 6 earns
  // 500. Levels 1, 0 and -3 have no sheet below them and fall back to the first one.
  for (Case c : {Case{0, 100}, Case{1, 100}, Case{2, 100}, Case{5, 100}, Case{6, 500}, Case{10, 500},
                 Case{11, 1000}, Case{400, 1000}, Case{-3, 100}}) {
    EXPECT_EQ(table.GetRequiredAmount(c.level), c.amount) << "level " << c.level;
  }
  // With no sheets there is no first one to fall back to, and the amount is 0.
  EXPECT_EQ(Scriptables::Data::RewardData{}.GetRequiredAmount(3), 0);
}

TEST_F(CashStackTest, TheInvestmentRewardPaysByRouteAndFillsTheTowerNoteByNote) {
  // With 2 notes already held, 12 places leave room for 10, far fewer than the 100 notes that 500
  // cash would make.
  stackLimit = 12;
  Build();
  Fill(2);
  // Level 6 is the route number the payment goes by, and it brings 500 here.
  PlayerPrefs::SetInt(PrefKeys::CurLevelCount, 6);
  EventsManager::RewardEvent(RewardedType::Balloon);  // not a cash reward
  EXPECT_EQ(wallet->totalCash, 0);
  EventsManager::RewardEvent(RewardedType::Investment);
  EXPECT_EQ(wallet->totalCash, 500);
  StepSeconds(0.5f);
  EXPECT_EQ(player.stack->notesHeld(), 2);
  // One note leaves per frame and lands after its 0.3 s jump.
  StepSeconds(0.35f);
  // Ten notes leaving one per frame land over about 10 / 60 = 0.17 s, so this look has to fall
  // inside that short span to find the tower partly filled.
  const int partly = player.stack->notesHeld();
  EXPECT_GT(partly, 2);
  EXPECT_LT(partly, 12);
  StepSeconds(0.5f);
  EXPECT_EQ(player.stack->notesHeld(), 12);
  EXPECT_EQ(wallet->totalCash, 500);
  // Only the 12 notes on the tower are still out of the pool, so none of the jumping notes was
  // left behind.
  EXPECT_EQ(world().Get<platform::Pool>().liveCount("CashNote"), 12u);
}

TEST_F(CashStackTest, TheVipTipPassesThroughThePlayersOwnPile) {
  Build();
  EventsManager::VipAddedEvent();
  EXPECT_EQ(player.ownPile->curCashAmount, 0);  // picked up at once
  EXPECT_TRUE(player.ownPile->cashMade.empty());
  StepSeconds(0.7f);
  // The pile is emptied within the event itself, but the money arrives later, between 0.7 s and
  // 0.8 s.
  EXPECT_EQ(wallet->totalCash, 0);
  StepSeconds(0.1f);
  EXPECT_EQ(wallet->totalCash, 100);
  EXPECT_EQ(player.stack->notesHeld(), 20);
}

TEST_F(CashStackTest, PickRadiusGrowsToItsCapAndIsRestored) {
  UseDataDir();
  pickRadius = 2.5f;
  Build();
  player.pickUp->radiusIncrementPercent = 15.0f;
  player.pickUp->maxRadius = 3.0f;
  EXPECT_FLOAT_EQ(player.pickUpVolume->radius(), 2.5f);
  EventsManager::UpgradeThePlayerEvent(XpUpgradeType::SwingReward);
  EXPECT_FLOAT_EQ(player.pickUpVolume->radius(), 2.5f);
  // Each upgrade adds 15 percent of the current radius: 2.5 * 1.15 = 2.875, then 2.875 * 1.15 =
  // 3.306 is cut to the cap of 3, where the third upgrade stays.
  for (float expected : {2.875f, 3.0f, 3.0f}) {
    EventsManager::UpgradeThePlayerEvent(XpUpgradeType::PickingRadius);
    EXPECT_FLOAT_EQ(player.pickUpVolume->radius(), expected);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::PickRadius, 0.0f), expected);
  }
  Step();
  Restart();
  // The stored 3.0 wins over the configured 2.5 after a restart.
  EXPECT_FLOAT_EQ(player.pickUpVolume->radius(), 3.0f);
}

// A spot that counts what the player's contact volume does to it.
struct SpotDouble : platform::Component, Scripts::Interfaces::IPurchase {
  int starts = 0, stops = 0;
  // Remembers which stack was handed over, so the test can tell that it was the player's own.
  CashStackingSystem* payer = nullptr;
  void StartPurchasing(CashStackingSystem& cashPos) override {
    ++starts;
    payer = &cashPos;
  }
  // The price stays open and the spot unpurchased, so it remains payable through the whole test.
  int GetRemainingPrice() override { return 100; }
  void StopPurchasing() override { ++stops; }
  bool IsPurchased() override { return false; }
};

TEST_F(CashStackTest, TheContactVolumeStartsAndStopsPayingAndOpensDoors) {
  Build();
  platform::Node& spotNode = world().CreateNode("Spot");
  spotNode.SetPosition({5.0f, 0.0f, 0.0f});
  spotNode.AddComponent<platform::BoxCollider>(Vec3(1.0f));
  auto& spot = spotNode.AddComponent<SpotDouble>();

  platform::Node& doorNode = world().CreateNode("Door");
  // The door is kept inactive until its pivot, scale and delay are set, so it does not start with
  // a null pivot.
  doorNode.SetActive(false);
  doorNode.SetPosition({-5.0f, 0.0f, 0.0f});
  doorNode.AddComponent<platform::BoxCollider>(Vec3(1.0f));
  platform::Node& pivot = world().CreateNode("Pivot", &doorNode);
  auto& door = doorNode.AddComponent<Profiles::Doors::DoorSystem>();
  door.doorPivot = &pivot;
  door.openingScale = Vec3(1.0f, 1.0f, 0.1f);
  door.delay = 0.2f;
  doorNode.SetActive(true);

  // The pick-up capsule reaches the spot first: it does not count as the contact.
  PlacePlayerAt({3.8f, 0.0f, 0.0f});
  Step();
  EXPECT_EQ(spot.starts, 0);
  PlacePlayerAt({5.0f, 0.0f, 0.0f});
  Step();
  EXPECT_EQ(spot.starts, 1);
  EXPECT_EQ(spot.payer, player.stack);
  PlacePlayerAt({0.0f, 0.0f, 0.0f});
  Step();
  EXPECT_EQ(spot.stops, 1);
  EXPECT_EQ(spot.starts, 1);

  PlacePlayerAt({-5.0f, 0.0f, 0.0f});
  // The door needs its 0.2 s to move, so 0.3 s shows it at rest.
  StepSeconds(0.3f);
  EXPECT_NEAR(pivot.localScale().z, 0.1f, 1e-5);
  PlacePlayerAt({0.0f, 0.0f, 0.0f});
  StepSeconds(0.3f);
  EXPECT_NEAR(pivot.localScale().z, 1.0f, 1e-5);
}

TEST_F(CashStackTest, TheTowerFollowsThePlayerAndHidesInTheBackpackWhileRiding) {
  Build();
  Fill(3);
  Step(3);
  const Vec3 base = player.stackingPos->position();
  // Notes lie 0.06 apart above the stacking position, so the three sit at 0, 0.06 and 0.12.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(glm::distance(player.stack->stackedItems[i]->position(),
                              base + Vec3(0.0f, 0.06f * static_cast<float>(i), 0.0f)),
                0.0f, 1e-3)
        << "note " << i;
  EXPECT_TRUE(player.stackingPivot->activeSelf());
  EXPECT_FALSE(player.backPack->activeSelf());

  PlacePlayerAt({2.0f, 0.0f, 1.0f});
  Step(3);
  EXPECT_NEAR(glm::distance(player.stack->stackedItems[2]->position(),
                            player.stackingPos->position() + Vec3(0.0f, 0.12f, 0.0f)),
              0.0f, 1e-3);

  EventsManager::RewardEvent(RewardedType::Skateboard);
  Step();
  EXPECT_TRUE(player.backPack->activeSelf());
  EXPECT_TRUE(player.backpackMoney->activeSelf());
  EXPECT_FALSE(player.stackingPivot->activeSelf());

  // Switched off (the driving mode) the tower freezes, visibility included.
  player.stack->TurnOff();
  EventsManager::BackToFootEvent();
  Step();
  EXPECT_TRUE(player.backPack->activeSelf());
  player.stack->TurnOn();
  // One frame after being switched on, the tower catches up with the change it missed, with no
  // second event needed.
  Step();
  EXPECT_FALSE(player.backPack->activeSelf());
  EXPECT_TRUE(player.stackingPivot->activeSelf());
}

// Records where the cash-pick bursts were sent.
class RecordingEffects : public Scripts::Managers::IParticlesManager {
 public:
  void PlayUnlockVfxAt(Vec3) override {}
  void PlayUpgradeVfxAt(Vec3) override {}
  void PlayRewardedCashVfxAt(Vec3) override {}
  // Keeps the target node and not its position, so the test can watch it move after the call.
  void PlayCashPickVfx(Vec3, int, platform::Node& target) override { targets.emplace_back(&target); }
  std::vector<platform::Ref<platform::Node>> targets;
};

TEST_F(CashStackTest, PickedUpNotesFlyToTheTopOfTheTowerAsItGrows) {
  Build();
  RecordingEffects fx;
  // The global Instance points at a local object here, so the test's last line sets it back to
  // null.
  Scripts::Managers::IParticlesManager::Instance = &fx;
  auto& pile = MakePile(4, {10, 0, 0});
  pile.AddCash(30, pile.node());
  StepSeconds(0.6f);
  Fill(3);
  PlacePlayerAt({10, 0, 0});
  Step();
  ASSERT_EQ(fx.targets.size(), 1u);
  platform::Node* target = fx.targets[0].get();
  ASSERT_NE(target, nullptr);
  // Worked out anew at each call: one note's height above the current last note, where the next
  // one belongs.
  auto topOfTower = [&] { return player.stack->stackedItems.back()->position() + Vec3(0.0f, 0.06f, 0.0f); };
  Step(3);
  EXPECT_NEAR(glm::distance(target->position(), topOfTower()), 0.0f, 1e-3);

  // The tower grows by the notes that land: the same target climbs with it, and follows the player.
  const float before = target->position().y;
  StepSeconds(1.0f);
  PlacePlayerAt({2.0f, 0.0f, 1.0f});
  Step(3);
  EXPECT_GT(player.stack->notesHeld(), 3);
  // A rise of more than 0.1 takes at least two notes of 0.06, so a single landing would not be
  // enough.
  EXPECT_GT(target->position().y, before + 0.1f);
  EXPECT_NEAR(glm::distance(target->position(), topOfTower()), 0.0f, 1e-3);

  // Riding, the notes go into the backpack.
  EventsManager::RewardEvent(RewardedType::Skateboard);
  Step();
  EXPECT_NEAR(glm::distance(target->position(), player.backPack->position()), 0.0f, 1e-3);
  Scripts::Managers::IParticlesManager::Instance = nullptr;
}

TEST_F(CashStackTest, TheFollowLagEasesFromStandingToMovingAfterAMoment) {
  Build();
  CashStackingSystem& s = *player.stack;
  EXPECT_FLOAT_EQ(s.curSmoothness, s.smoothInStart);
  player.joystick->SetDirect(0.0f, 1.0f);
  StepSeconds(0.35f);
  EXPECT_FLOAT_EQ(s.curSmoothness, s.smoothInStart);  // still the standing lag
  StepSeconds(1.5f);
  // After 1.85 s of full stick the lag has to be past the halfway mark between its two values;
  // testing against the middle leaves the exact easing curve open.
  EXPECT_GT(s.curSmoothness, s.smoothInStart + 0.5f * (s.smoothTimeNormal - s.smoothInStart));
  player.joystick->SetDirect(0.0f, 0.0f);
  StepSeconds(1.5f);
  EXPECT_LT(s.curSmoothness, s.smoothInStart + 0.5f * (s.smoothTimeNormal - s.smoothInStart));
}

}  // namespace
}  // namespace park_test

// Cash piles: layouts, units apart from notes, picking up by the player's capsule, saving and restoring,
// and the VIP and tutorial cues.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "core/pref_keys.h"
#include "core/progression_links.h"
#include "platform/log.h"
#include "support/park_fixture.h"

namespace park_test {
namespace {

using platform::PlayerPrefs;
using platform::Vec3;

class CashPileTest : public ParkFixture {
 protected:
  // Walk the player onto the pile, then away again.
  void Visit(CashGenerationSystem& pile) {
    PlacePlayerAt(pile.node().position());
    Step();
    PlacePlayerAt(pile.node().position() + Vec3(0.0f, 0.0f, 30.0f));
    Step();
  }
};

TEST_F(CashPileTest, GridLayoutFillsRowsThenRowsThenLayers) {
  offsets = {.yOffset = 0.5f, .xOffset = 1.0f, .zOffset = 1.0f, .maxXVal = 2.0f, .maxZVal = 3.0f};
  Build();
  auto& pile = MakePile(1, {10, 0, 0});
  for (int i = 0; i < 7; ++i) pile.AddCashStack(pile.node());
  StepSeconds(0.6f);  // the notes' jumps land
  const Vec3 expected[] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {0, 0.5f, 0}};
  ASSERT_EQ(pile.cashMade.size(), 7u);
  for (int i = 0; i < 7; ++i)
    EXPECT_NEAR(glm::distance(pile.cashMade[i]->localPosition(), expected[i]), 0.0f, 1e-4)
        << "note " << i + 1;
  EXPECT_EQ(pile.curCashAmount, 0);  // notes alone bring no units

  pile.ClearAllTheCash();
  EXPECT_EQ(pile.cursor(), Vec3(0.0f));
  EXPECT_EQ(world().Get<platform::Pool>().liveCount("CashNote"), 0u);
}

TEST_F(CashPileTest, ColumnLayoutAndFloatSpacingStayOnTheGrid) {
  Build();
  auto& column = MakePile(1, {10, 0, 0}, [](CashGenerationSystem& p) { p.useVertical = true; });
  for (int i = 0; i < 3; ++i) column.AddCashStack(column.node());
  EXPECT_NEAR(column.curYPos, 3 * offsets.yOffset, 1e-6);
  EXPECT_EQ(column.curXPos, 0.0f);
  EXPECT_EQ(column.curZPos, 0.0f);
  // 0.12 + 0.12 + 0.12 falls a hair short of 0.36 in floats; a row still holds three notes.
  offsets = {.yOffset = 0.06f, .xOffset = 0.5f, .zOffset = 0.12f, .maxXVal = 1.0f, .maxZVal = 0.36f};
  auto& grid = MakePile(2, {-10, 0, 0});
  for (int i = 0; i < 3; ++i) grid.AddCashStack(grid.node());
  EXPECT_EQ(grid.curZPos, 0.0f);
  EXPECT_FLOAT_EQ(grid.curXPos, 0.5f);
}

TEST_F(CashPileTest, LargePaymentsShowFewerNotesThanUnits) {
  struct Case {
    int amount, amountToGive, notes;
  };
  for (Case c :
       {Case{300, 40, 40}, Case{300, 0, 250}, Case{250, 40, 250}, Case{12, 40, 12}, Case{300, -1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.amount << " with amountToGive " << c.amountToGive);
    NewWorld(Config());
    Build();
    auto& pile = MakePile(4, {10, 0, 0}, [&](CashGenerationSystem& p) { p.amountToGive = c.amountToGive; });
    platform::Node& ride = world().CreateNode("Ride");
    pile.AddCash(c.amount, ride);
    EXPECT_EQ(pile.curCashAmount, c.amount);
    EXPECT_EQ(static_cast<int>(pile.cashMade.size()), c.notes);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CashAmount(4), -1), c.amount);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Cash(4), -1), c.notes);
  }
}

TEST_F(CashPileTest, PickingUpPaysFiveCashPerUnitThreeQuartersOfASecondLater) {
  Build();
  auto& pile = MakePile(4, {10, 0, 0}, [](CashGenerationSystem& p) { p.amountToGive = 40; });
  pile.AddCash(300, pile.node());
  StepSeconds(0.6f);
  PlacePlayerAt({10, 0, 0});
  Step();
  // The notes vanish at once; the store keeps the pile until the money has landed.
  EXPECT_TRUE(pile.cashMade.empty());
  EXPECT_EQ(pile.curCashAmount, 0);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CashAmount(4), -1), 300);
  EXPECT_EQ(Pulses(), 1);
  StepSeconds(0.7f);
  EXPECT_EQ(wallet->totalCash, 0);
  StepSeconds(0.1f);
  EXPECT_EQ(wallet->totalCash, 1500);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CashAmount(4), -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Cash(4), -1), 0);
  EXPECT_EQ(player.stack->notesHeld(), 500);  // more than 60 at once: the tower fills to its capacity
}

TEST_F(CashPileTest, AnEmptyPilePaysNothing) {
  Build();
  auto& pile = MakePile(4, {10, 0, 0});
  Visit(pile);
  StepSeconds(1.0f);
  EXPECT_EQ(wallet->totalCash, 0);
  EXPECT_EQ(Pulses(), 0);
  EXPECT_EQ(player.stack->popInCount(), 0);
}

TEST_F(CashPileTest, OnlyThePickUpVolumePicksUp) {
  Build();
  auto& pile = MakePile(4, {10, 0, 0});
  pile.AddWithoutDelay(5);
  // A stranger's volume (no pick-up) meets the pile: nothing happens.
  platform::Node& stranger = world().CreateNode("Stranger");
  stranger.SetPosition({10, 0, 0});
  stranger.AddComponent<platform::SphereCollider>(1.0f);
  Step();
  EXPECT_EQ(pile.curCashAmount, 5);
  EXPECT_EQ(pile.cashMade.size(), 5u);
}

TEST_F(CashPileTest, APileIsTheSameAfterARestart) {
  UseDataDir();
  Build();
  auto& pile = MakePile(3, {10, 0, 0}, [](CashGenerationSystem& p) { p.amountToGive = 40; });
  pile.AddCash(12, pile.node());
  pile.AddCash(300, pile.node());
  auto& scratch = MakePile(9, {-10, 0, 0}, [](CashGenerationSystem& p) { p.dontSave = true; });
  scratch.AddCash(8, scratch.node());
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::Cash(9)));
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::CashAmount(9)));

  Step();  // the frame ends: what it wrote is durable
  Restart();
  auto& again = MakePile(3, {10, 0, 0});
  EXPECT_EQ(again.cashMade.size(), 52u);
  EXPECT_EQ(again.curCashAmount, 312);
  for (const auto& note : again.cashMade) EXPECT_EQ(note->parent(), again.cashStackPos);
  auto& scratchAgain = MakePile(9, {-10, 0, 0}, [](CashGenerationSystem& p) { p.dontSave = true; });
  EXPECT_TRUE(scratchAgain.cashMade.empty());
  EXPECT_EQ(scratchAgain.curCashAmount, 0);

  Visit(again);
  StepSeconds(1.0f);
  EXPECT_EQ(wallet->totalCash, 5 * 312);
}

// Killed at any frame of a pick-up, with cash paid into the pile while the money is in the air: the
// wallet and the pile together always hold what the last ended frame held, never the flying cash twice or
// not at all.
TEST_F(CashPileTest, AKillDuringAPickUpNeitherCreatesNorLosesMoney) {
  constexpr int kAddAfterFrame = 10;  // 10 units paid in while the 150 fly (they land after 45 frames)
  for (int killAfter = 0; killAfter <= 50; ++killAfter) {
    SCOPED_TRACE("killed after frame " + std::to_string(killAfter));
    UseDataDir();
    for (auto& e : std::filesystem::directory_iterator(Config().dataDir))
      std::filesystem::remove_all(e.path());
    Build();
    auto* pile = &MakePile(3, {10, 0, 0});
    pile->AddWithoutDelay(150);
    Step();
    PlacePlayerAt({10, 0, 0});
    for (int f = 1; f <= killAfter; ++f) {
      Step();
      if (f == kAddAfterFrame) pile->AddCash(10, pile->node());  // ends with frame kAddAfterFrame + 1
    }
    const bool landed = killAfter > 45;
    Restart();
    pile = &MakePile(3, {10, 0, 0});
    EXPECT_EQ(wallet->totalCash + 5 * pile->curCashAmount, killAfter > kAddAfterFrame ? 800 : 750);
    EXPECT_EQ(wallet->totalCash, landed ? 750 : 0);
    EXPECT_EQ(player.stack->notesHeld(), landed ? 500 : 0);  // more than 60 notes fill the tower
  }
}

// A pile that goes away while its money flies: the money lands, and the store forgets it in that frame.
TEST_F(CashPileTest, APileRemovedDuringAPickUpIsPaidOnce) {
  UseDataDir();
  Build();
  auto& pile = MakePile(3, {10, 0, 0});
  pile.AddWithoutDelay(30);
  Step();
  PlacePlayerAt({10, 0, 0});
  Step();
  world().Destroy(pile.node());
  StepSeconds(1.0f);
  EXPECT_EQ(wallet->totalCash, 150);
  Restart();
  auto& again = MakePile(3, {10, 0, 0});
  EXPECT_EQ(wallet->totalCash + 5 * again.curCashAmount, 150);
  EXPECT_EQ(again.cashMade.size(), 0u);
}

// Stored pile counts outside what the game writes: the notes shown are capped (quickly, however many were
// stored), negative units are none, and the largest amount pays without overflowing.
TEST_F(CashPileTest, ImpossibleStoredCountsAreCorrectedWhenRead) {
  struct Case {
    const char* name;
    int notes, units;
    int shown, held, wallet;
    size_t warnings;
  };
  const Case cases[] = {
      {"100,000 notes", 100'000, 30, CashGenerationSystem::kMostNotesRestored, 30, 150, 1},
      {"negative units", 5, -40, 5, 0, 0, 1},
      {"negative notes", -3, 4, 0, 4, 20, 1},
      {"the most units", 1, INT_MAX, 1, INT_MAX, INT_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWorld(Config());
    Build();
    PlayerPrefs::SetInt(PrefKeys::Cash(3), c.notes);
    PlayerPrefs::SetInt(PrefKeys::CashAmount(3), c.units);
    world().Get<platform::LogCapture>().Clear();
    auto& pile = MakePile(3, {10, 0, 0});
    EXPECT_EQ(static_cast<int>(pile.cashMade.size()), c.shown);
    EXPECT_EQ(pile.curCashAmount, c.held);
    EXPECT_EQ(world().Get<platform::LogCapture>().lines().size(), c.warnings);
    Visit(pile);
    StepSeconds(1.0f);
    EXPECT_EQ(wallet->totalCash, c.wallet);
  }
}

TEST_F(CashPileTest, TheVipCueFiresOnTheSecondPickUpOfCashOnly) {
  Build();
  int cues = 0;
  auto& pile = MakePile(5, {10, 0, 0}, [&](CashGenerationSystem& p) {
    p.useForVipShowing = true;
    p.pickedCash.push_back([&] { ++cues; });
  });
  struct Step_ {
    int units;
    int pickCount, cues;
  };
  const Step_ steps[] = {{0, 0, 0}, {3, 1, 0}, {0, 1, 0}, {3, 2, 1}, {3, 3, 1}};
  for (const Step_& s : steps) {
    if (s.units > 0) pile.AddWithoutDelay(s.units);
    Visit(pile);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PickCount, 0), s.pickCount);
    EXPECT_EQ(cues, s.cues);
  }
}

// The tutorial as the pile sees it.
struct TutorialDouble : OnBoarding::ITutorialProgress {
  TutorialState state = TutorialState::PickingCash;
  std::vector<TutorialState> sets;
  TutorialState curTutState() const override { return state; }
  void SetStateTo(TutorialState s) override {
    state = s;
    sets.push_back(s);
  }
};

TEST_F(CashPileTest, ATutorialPileMovesTheTutorialOn) {
  Build();
  TutorialDouble tutorial;
  OnBoarding::ITutorialProgress::Instance = &tutorial;
  OnBoarding::ITutorialProgress::TutorialComplete = false;
  auto& tutPile = MakePile(6, {10, 0, 0}, [](CashGenerationSystem& p) { p.useForTutorial = true; });
  auto& plain = MakePile(7, {-10, 0, 0});

  Visit(plain);
  EXPECT_TRUE(tutorial.sets.empty());
  Visit(tutPile);  // empty, and still the tutorial moves on
  EXPECT_EQ(tutorial.state, TutorialState::UnlockFirstSwing);

  tutorial.state = TutorialState::LookAtTipDropped;
  Visit(tutPile);
  EXPECT_EQ(tutorial.state, TutorialState::Completed);

  tutorial.state = TutorialState::PickingCash;
  tutorial.sets.clear();
  OnBoarding::ITutorialProgress::TutorialComplete = true;
  Visit(tutPile);
  EXPECT_TRUE(tutorial.sets.empty());
  OnBoarding::ITutorialProgress::Instance = nullptr;
}

}  // namespace
}  // namespace park_test

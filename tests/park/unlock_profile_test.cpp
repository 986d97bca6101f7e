#include "park/unlock_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/analytics_report.h"
#include "core/events_manager.h"
#include "core/progression_links.h"
#include "core/save_data.h"
#include "core/utility.h"
#include "park/cash_manager.h"
#include "park/cash_stacking_system.h"
#include "park/player_movement.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/pool.h"
#include "platform/savefile.h"
#include "platform/ui.h"
#include "support/park_fixture.h"

using namespace platform;
using Scripts::Interfaces::IPurchase;
using Scripts::Managers::AnalyticsRecord;
using Scripts::Managers::AnalyticsReport;
using Scripts::Managers::CashManager;
using Scripts::Managers::EventsManager;
using Scripts::Profiles::Purchase::IUnlockableLine;
using Scripts::Profiles::Purchase::IUnlockableSwing;
using Scripts::Profiles::Purchase::UnlockProfile;
using Scripts::Scriptables::Data::UnlockData;
using Scripts::Systems::Player::CashStackingSystem;
using Scripts::Systems::Player::PlayerCollisionDetection;
using Scripts::Systems::Player::PlayerMovement;

namespace {

// What a ride or shop shows the spot that opens it.
struct SwingDouble : Component, IUnlockableSwing {
  Scripts::SwingStyle UnlockStyle() const override { return Scripts::SwingStyle::FerrisWheel; }
};

// A waiting line, optionally of a ride.
struct LineDouble : Component, IUnlockableLine {
  explicit LineDouble(std::optional<Scripts::SwingStyle> owner) : owner(owner) {}
  std::optional<Scripts::SwingStyle> owner;
  bool isUnlocked = false;
  void SetLineUnlocked() override { isUnlocked = true; }
  std::optional<Scripts::SwingStyle> OwnerStyle() const override { return owner; }
};

// Records every unlock the hub announces.
struct UnlockListener : Component {
  std::vector<IPurchase*> unlocked;
  void OnEnable() override { EventsManager::OnItemUnlocked.Add(this, &UnlockListener::Heard); }
  void OnDisable() override { EventsManager::OnItemUnlocked.Remove(this, &UnlockListener::Heard); }
  void Heard(IPurchase& p) { unlocked.push_back(&p); }
};

struct XpDouble : Scripts::Managers::IXpGain {
  int gained = 0;
  void IncreaseXpAmount(int xp) override { gained += xp; }
};

struct SpotOptions {
  int price = 4000;
  bool overrideUnlock = false;
  bool areaUnlock = false;
  int xpAmount = 0;
};

// The park fixture's wallet and player, and one unlock spot away from him whose item is a sibling node.
class UnlockProfileTest : public park_test::ParkFixture {
 protected:
  void SetUp() override {
    UseDataDir();
    Build();
  }

  // The record is shared, as the content shares it. Activate the spot with ActivateSpot.
  void BuildSpot(int cash, SpotOptions o = {}) {
    SetWallet(cash);
    item = &world().CreateNode("Ferris");
    Node& spotNode = world().CreateNode("Spot");
    spotNode.SetPosition({50, 0, 50});
    spotNode.SetActive(false);
    spot = &spotNode.AddComponent<UnlockProfile>();
    spot->fileName = "Spot1";
    spot->utility = &utility;
    record = std::make_shared<UnlockData>("Spot1Data");
    record->price = o.price;
    record->remainingPrice = o.price;
    record->overrideUnlock = o.overrideUnlock;
    spot->unlockData = record;
    spot->useForAreaUnlocking = o.areaUnlock;
    spot->xpAmount = o.xpAmount;
    spot->associatedItem = item;
    spot->fillerCanvas = &world().CreateNode("Filler", &spotNode);
    spot->priceFiller = &spot->fillerCanvas->AddComponent<Image>();
    spot->priceText = &spot->fillerCanvas->AddComponent<Label>();
    spot->unlockCol = &spotNode.AddComponent<SphereCollider>(1.0f);
    listener = &world().CreateNode("Listener").AddComponent<UnlockListener>();
    stack = player.stack;
    joystick = player.joystick;
    cash_ = wallet;
  }

  void ActivateSpot() { spot->node().SetActive(true); }

  // A fresh world on an emptied data dir with the given wallet.
  void Fresh(int cash, SpotOptions o = {}) {
    NewWorld(Config());
    for (auto& e : std::filesystem::directory_iterator(Config().dataDir))
      std::filesystem::remove_all(e.path());
    Build();
    BuildSpot(cash, o);
  }

  // Restart as after a kill: what was written through is all that survives (the wallet included).
  void RestartWithSpot(SpotOptions o = {}) {
    Restart();
    int kept = wallet->totalCash;
    BuildSpot(kept, o);
    ActivateSpot();
  }

  UnlockData SavedRecord() {
    return SaveFile::Load<UnlockData>("Spot1Data", "GameData/Spot1.json", UnlockData("missing"));
  }

  // Flying notes on their way to the spot.
  int NotesFlying() const {
    int n = 0;
    for (Node* c : spot->node().children()) n += c->name() == "CashNote" && c->activeInHierarchy() ? 1 : 0;
    return n;
  }

  std::vector<AnalyticsRecord> Reports() { return world().Get<AnalyticsReport>().records(); }
  const std::vector<IPurchase*>& unlocked() const { return listener->unlocked; }

  Scripts::Scriptables::Utility utility;
  CashManager* cash_ = nullptr;
  Joystick* joystick = nullptr;
  CashStackingSystem* stack = nullptr;
  UnlockProfile* spot = nullptr;
  Node* item = nullptr;
  std::shared_ptr<UnlockData> record;
  UnlockListener* listener = nullptr;
};

TEST_F(UnlockProfileTest, PaysAFortiethPerFrameUntilTheWalletIsEmpty) {
  BuildSpot(250);
  ActivateSpot();
  spot->StartPurchasing(*stack);  // standing still: the first installment at once
  EXPECT_EQ(cash_->totalCash, 150);
  EXPECT_EQ(spot->curRemainingPrice(), 3900);
  Step();
  EXPECT_EQ(cash_->totalCash, 50);
  Step();
  EXPECT_EQ(cash_->totalCash, 0);
  EXPECT_EQ(spot->curRemainingPrice(), 3750);
  EXPECT_EQ(spot->GetRemainingPrice(), 3750);
  EXPECT_EQ(NotesFlying(), 3);
  Step();  // the empty wallet ends the routine, which saves

  UnlockData saved = SavedRecord();
  EXPECT_EQ(saved.remainingPrice, 3750);
  EXPECT_EQ(saved.price, 4000);
  EXPECT_FALSE(saved.isUnlocked);
  EXPECT_NEAR(spot->priceFiller->fillAmount(), 250.0f / 4000.0f, 1e-6f);
  EXPECT_EQ(spot->priceText->text, "$3.75k");

  // The routine has ended: fresh cash is not taken until the player enters again.
  cash_->AddCash(1000);
  Step(30);
  EXPECT_EQ(cash_->totalCash, 1000);
  // Each installment's note flew to the spot and went back to the pool.
  EXPECT_EQ(NotesFlying(), 0);
}

TEST_F(UnlockProfileTest, APriceNotAMultipleOfFortyUnlocksOnTheFortyFirstInstallmentOfWhatIsLeft) {
  BuildSpot(2000, {.price = 1010});  // installment 25
  ActivateSpot();

  spot->StartPurchasing(*stack);
  Step(39);  // 40 installments
  EXPECT_EQ(spot->curRemainingPrice(), 10);
  EXPECT_FALSE(spot->IsPurchased());
  EXPECT_TRUE(unlocked().empty());
  Step();
  EXPECT_EQ(spot->curRemainingPrice(), 0);  // the last installment takes the 10 left, not 25
  EXPECT_EQ(cash_->totalCash, 2000 - 1010);
  EXPECT_TRUE(spot->IsPurchased());
  ASSERT_EQ(unlocked().size(), 1u);
  EXPECT_EQ(unlocked()[0], static_cast<IPurchase*>(spot));
  EXPECT_FALSE(spot->node().activeSelf());
  EXPECT_FALSE(spot->unlockCol->enabled());
  EXPECT_FALSE(spot->fillerCanvas->activeSelf());
  EXPECT_TRUE(item->activeSelf());
  // x and z at once, y bounces up to 1.
  EXPECT_FLOAT_EQ(item->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(item->localScale().z, 1.0f);
  EXPECT_LT(item->localScale().y, 1.0f);
  Step(50);
  EXPECT_FLOAT_EQ(item->localScale().y, 1.0f);

  UnlockData saved = SavedRecord();
  EXPECT_TRUE(saved.isUnlocked);
  EXPECT_EQ(saved.remainingPrice, 0);
}

TEST_F(UnlockProfileTest, AnInstallmentNeverTakesMoreThanIsLeftToPayOrInTheWallet) {
  struct Case {
    int price, cash;
    int cashAfter;
    bool unlocked;
  };
  const Case cases[] = {
      {119, 200, 81, true},     // 59 installments of 2, then the 1 left
      {4030, 5000, 970, true},  // 40 of 100, then the 30 left
      {1010, 1010, 0, true},    // exactly the price
      {4000, 250, 0, false},    // the wallet runs out first
      {4000, 120, 0, false},    // an installment, then the 20 left in the wallet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("price " + std::to_string(c.price) + ", cash " + std::to_string(c.cash));
    Fresh(c.cash, {.price = c.price});
    ActivateSpot();
    spot->StartPurchasing(*stack);
    Step(70);
    EXPECT_EQ(cash_->totalCash, c.cashAfter);
    EXPECT_EQ(spot->IsPurchased(), c.unlocked);
    EXPECT_EQ(spot->curRemainingPrice(), c.price - (c.cash - c.cashAfter));
  }
}

// The player is placed on the spot standing still, walks across it, or walks on and stops.
TEST_F(UnlockProfileTest, TakesCashOnlyWhileThePlayerStandsStill) {
  struct Case {
    const char* name;
    int stopMovingAtFrame;  // -1: never moves; a large number: never stops
    int firstPayingFrame;   // frames after entering; -1: never pays
  };
  const Case cases[] = {
      {"standing still pays from the first frame", -1, 0},
      {"walking across pays nothing", 1000, -1},
      {"stopping pays from the first one-second check", 20, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(10000);
    ActivateSpot();
    if (c.stopMovingAtFrame >= 0) joystick->SetDirect(0.0f, 1.0f);
    Step();  // the player reads his stick
    spot->StartPurchasing(*stack);
    int firstPaying = cash_->totalCash < 10000 ? 0 : -1;
    for (int f = 1; f <= 70 && firstPaying < 0; ++f) {
      if (f == c.stopMovingAtFrame) joystick->ClearDirect();
      Step();
      if (cash_->totalCash < 10000) firstPaying = f;
    }
    EXPECT_EQ(firstPaying, c.firstPayingFrame);
    spot->StopPurchasing();
    Step(61);  // the routine sees the player gone at its next check (at most 1 s away) and saves
    EXPECT_EQ(SavedRecord().remainingPrice, 4000 - (10000 - cash_->totalCash));
    joystick->ClearDirect();
  }
}

TEST_F(UnlockProfileTest, LeavingKeepsTheRemainingPriceAcrossVisitsAndRestarts) {
  BuildSpot(10000);
  ActivateSpot();
  spot->StartPurchasing(*stack);
  Step(9);  // 10 installments
  spot->StopPurchasing();
  Step(3);
  EXPECT_EQ(spot->curRemainingPrice(), 3000);
  EXPECT_EQ(cash_->totalCash, 9000);
  EXPECT_EQ(SavedRecord().remainingPrice, 3000);

  spot->StartPurchasing(*stack);
  Step(4);  // 5 more
  spot->StopPurchasing();
  Step();
  EXPECT_EQ(spot->curRemainingPrice(), 2500);

  RestartWithSpot();
  EXPECT_EQ(spot->curRemainingPrice(), 2500);
  EXPECT_EQ(spot->GetRemainingPrice(), 2500);
  EXPECT_NEAR(spot->priceFiller->fillAmount(), 1500.0f / 4000.0f, 1e-6f);
  spot->StartPurchasing(*stack);
  EXPECT_EQ(spot->curRemainingPrice(), 2400);
}

// Killed in the middle of paying: the cash taken from the wallet is counted by the spot after the restart.
TEST_F(UnlockProfileTest, AKillMidPaymentLosesNoCash) {
  BuildSpot(10000);
  ActivateSpot();
  spot->StartPurchasing(*stack);
  Step(4);  // 5 installments, the player still on the spot
  ASSERT_EQ(cash_->totalCash, 9500);
  RestartWithSpot();
  EXPECT_EQ(cash_->totalCash + (4000 - spot->curRemainingPrice()), 10000);
}

// Leaving and entering again before the old routine has looked at the flag must not pay twice a frame.
TEST_F(UnlockProfileTest, ReEnteringInTheSameFramePaysOneInstallmentPerFrame) {
  BuildSpot(10000);
  ActivateSpot();
  spot->StartPurchasing(*stack);
  spot->StopPurchasing();
  spot->StartPurchasing(*stack);
  EXPECT_EQ(cash_->totalCash, 10000 - 2 * 100);
  Step(5);
  EXPECT_EQ(cash_->totalCash, 10000 - 7 * 100);
}

TEST_F(UnlockProfileTest, AnOverriddenRecordLoadsUnlockedAndTakesNothing) {
  BuildSpot(1000, {.overrideUnlock = true});
  ActivateSpot();
  EXPECT_TRUE(spot->IsPurchased());
  EXPECT_TRUE(item->activeSelf());
  EXPECT_EQ(item->localScale(), Vec3(1.0f));
  EXPECT_FALSE(spot->unlockCol->enabled());
  EXPECT_FALSE(spot->fillerCanvas->activeSelf());
  spot->StartPurchasing(*stack);
  Step(5);
  EXPECT_EQ(cash_->totalCash, 1000);
  EXPECT_TRUE(unlocked().empty());
}

TEST_F(UnlockProfileTest, ALockedSpotHidesItsItemAtScaleZeroAndItsLockUntilAsked) {
  BuildSpot(0);
  spot->lockIcon = &world().CreateNode("Lock", &spot->node());
  ActivateSpot();
  EXPECT_FALSE(item->activeSelf());
  EXPECT_EQ(item->localScale(), Vec3(0.0f));
  EXPECT_FALSE(spot->lockIcon->activeSelf());
  spot->HideThePedalLock(true);
  EXPECT_TRUE(spot->lockIcon->activeSelf());
  EXPECT_EQ(spot->priceText->text, "$4k");
  EXPECT_FLOAT_EQ(spot->priceFiller->fillAmount(), 0.0f);
}

// What the unlock grants and reports depends on what the item is.
TEST_F(UnlockProfileTest, ARideUnlockGrantsExperienceAndALineUnlockNone) {
  enum class Kind { Ride, LineOfRide, LooseLine, Decoration };
  struct Case {
    const char* name;
    Kind kind;
    bool area;
    int xp;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"ride", Kind::Ride, false, 30, {"SwingUnlockedFerrisWheel"}},
      {"line of a ride", Kind::LineOfRide, false, 0, {"WaitingLineUnlockedCupRide-Ferris"}},
      {"line of no ride", Kind::LooseLine, false, 0, {}},
      {"area", Kind::Decoration, true, 0, {"AreaUnlockerFerris"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(5000, {.price = 40, .areaUnlock = c.area, .xpAmount = 30});
    XpDouble xp;
    Scripts::Managers::IXpGain::Instance = &xp;
    LineDouble* line = nullptr;
    if (c.kind == Kind::Ride) item->AddComponent<SwingDouble>();
    if (c.kind == Kind::LineOfRide) line = &item->AddComponent<LineDouble>(Scripts::SwingStyle::CupRide);
    if (c.kind == Kind::LooseLine) line = &item->AddComponent<LineDouble>(std::nullopt);
    ActivateSpot();
    spot->StartPurchasing(*stack);
    Step(41);
    EXPECT_TRUE(spot->IsPurchased());
    EXPECT_EQ(xp.gained, c.xp);
    if (line) {
      EXPECT_TRUE(line->isUnlocked);
    }
    std::vector<std::string> progression, named;
    for (auto& r : Reports()) {
      if (r.kind == "progression") progression.push_back(r.b);
      if (r.kind == "event") named.push_back(r.a);
    }
    EXPECT_EQ(progression, c.reports);
    EXPECT_EQ(named, c.reports);
    Scripts::Managers::IXpGain::Instance = nullptr;
  }
}

TEST_F(UnlockProfileTest, ALineRecordAlreadyPaidOpensTheLineWhenLoaded) {
  BuildSpot(0);
  LineDouble& line = item->AddComponent<LineDouble>(std::nullopt);
  record->isUnlocked = true;
  ActivateSpot();
  EXPECT_TRUE(line.isUnlocked);
}

TEST_F(UnlockProfileTest, APriceBelowFortyIsRefusedNamingTheSpot) {
  BuildSpot(1000, {.price = 39});
  try {
    ActivateSpot();
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("Spot"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("39"), std::string::npos) << e.what();
  }
}

TEST_F(UnlockProfileTest, AStoredPriceBelowFortyFallsBackToTheConfiguredRecord) {
  UnlockData damaged("Spot1Data");
  damaged.price = 10;
  damaged.remainingPrice = 10;
  SaveFile::Save("Spot1Data", damaged, "GameData/Spot1.json");
  BuildSpot(1000);
  ActivateSpot();
  EXPECT_EQ(spot->itemPrice(), 4000);
  EXPECT_EQ(spot->curRemainingPrice(), 4000);
  EXPECT_TRUE(world().Get<LogCapture>().Contains("below 40"));
}

// A stored record outside what the game writes. The remaining price of a locked spot is kept within
// 1..price, the nearest value keeping what was paid; a record of the wrong shape gives the configured one
// after its file is set aside byte for byte, and the other record of the file stays.
TEST_F(UnlockProfileTest, AStoredRecordIsCheckedWhenRead) {
  struct Case {
    const char* name;
    const char* record;
    int remaining;
    bool setAside;
  };
  const Case cases[] = {
      {"remaining above the price", R"("price": 4000, "remainingPrice": 9000)", 4000, false},
      {"nothing left on a locked spot", R"("price": 4000, "remainingPrice": 0)", 1, false},
      {"below zero on a locked spot", R"("price": 4000, "remainingPrice": -50)", 1, false},
      {"a price of the wrong type", R"("price": "x", "remainingPrice": 3870)", 4000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(0);
    const std::string bytes =
        std::string(R"({"Spot1Data": {"isUnlocked": false, "overrideUnlock": false, )") + c.record +
        R"(, "easeType": 0}, "Spot2Data": {"isUnlocked": false, "overrideUnlock": false, )"
        R"("price": 200, "remainingPrice": 70, "easeType": 0}})";
    const std::filesystem::path folder = std::filesystem::path(Config().dataDir) / "GameData";
    std::filesystem::create_directories(folder);
    test_support::WriteBytes(folder / "Spot1.json", bytes);
    world().Get<LogCapture>().Clear();
    ActivateSpot();
    EXPECT_EQ(spot->curRemainingPrice(), c.remaining);
    EXPECT_EQ(world().Get<LogCapture>().lines().size(), 1u);
    EXPECT_EQ(std::filesystem::exists(folder / "Spot1.json.damaged-1"), c.setAside);
    if (c.setAside) {
      EXPECT_EQ(test_support::ReadBytes(folder / "Spot1.json.damaged-1"), bytes);
    }
    EXPECT_EQ(SaveFile::Load("Spot2Data", "GameData/Spot1.json", UnlockData()).remainingPrice, 70);
  }
}

// Through physics: the player's contact volume on the spot's volume; the unlock's own leave notice
// arrives while the paying routine runs.
TEST_F(UnlockProfileTest, StandingOnTheSpotUnlocksItAndLetsThePlayerGo) {
  BuildSpot(100000, {.price = 400});
  spot->slidePos = &world().CreateNode("Slide");
  spot->slidePos->SetPosition({20, 0, 0});
  ActivateSpot();
  Node& body = *player.root;
  PlacePlayerAt(spot->node().position());
  Step(50);
  EXPECT_TRUE(spot->IsPurchased());
  EXPECT_EQ(cash_->totalCash, 100000 - 400);
  EXPECT_FALSE(spot->isPlayerTriggering());
  EXPECT_FLOAT_EQ(body.position().x, 20.0f);
  EXPECT_FALSE(spot->node().activeSelf());
  EXPECT_TRUE(player.movement->enabled());  // re-enabled 0.1 s after the slide
}

}  // namespace

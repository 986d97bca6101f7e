// Where the tutorial starts on a save: a fresh install (nothing bought, no stored step) starts it at the
// first drive, a save from a version without the tutorial (spots bought, no stored step) starts past it
// with the build order at the first spot not bought, and a stored step is always taken as it is.
#include "progression/on_boarding_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pref_keys.h"
#include "platform/prefs.h"
#include "support/world_fixture.h"

namespace {

using platform::PlayerPrefs;
using Scripts::TutorialState;
using Scripts::OnBoarding::ITutorialProgress;
using Scripts::OnBoarding::OnBoardingManager;
namespace PrefKeys = Scripts::PrefKeys;

class FakeSpot : public platform::Component, public Scripts::Interfaces::IPurchase {
 public:
  bool bought = false;
  void StartPurchasing(Scripts::Systems::Player::CashStackingSystem&) override {}
  int GetRemainingPrice() override { return bought ? 0 : 100; }
  void StopPurchasing() override {}
  bool IsPurchased() override { return bought; }
};

struct Case {
  const char* name;
  bool firstSwingBought;
  std::vector<bool> buildOrderBought;
  int storedStep;  // -1: no key
  TutorialState state;
  bool complete;
  int unlockIndex;
};

class OnBoardingStart : public test_support::WorldFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(OnBoardingStart, StartsWhereTheSaveSays) {
  const Case& c = GetParam();
  if (c.storedStep >= 0) PlayerPrefs::SetInt(PrefKeys::CurTutIndex, c.storedStep);
  platform::Node& root = world().CreateNode("Park");
  root.SetActive(false);
  platform::Node& first = world().CreateNode("Spot_Carousel", &root);
  first.AddComponent<FakeSpot>().bought = c.firstSwingBought;
  auto& m = world().CreateNode("OnBoarding", &root).AddComponent<OnBoardingManager>();
  m.requiredStates = {TutorialState::DrivingBus, TutorialState::PickingCash, TutorialState::UnlockFirstSwing,
                      TutorialState::Completed};
  m.swingUnlocker = &first;
  std::vector<platform::Node*> spots;
  for (size_t i = 0; i < c.buildOrderBought.size(); ++i) {
    platform::Node& n = world().CreateNode("Spot" + std::to_string(i), &root);
    auto& s = n.AddComponent<FakeSpot>();
    s.bought = c.buildOrderBought[i];
    m.allUnlockables.push_back({&s, &n, {}, false});
    spots.push_back(&n);
  }
  root.SetActive(true);
  Step();

  EXPECT_EQ(m.curTutState(), c.state);
  EXPECT_EQ(ITutorialProgress::TutorialComplete.get(), c.complete);
  EXPECT_EQ(m.curUnlockIndex, c.unlockIndex);
  if (c.complete) {
    // The spots up to the one offered are in the park again; the rest wait their turn.
    for (size_t i = 0; i < spots.size(); ++i)
      EXPECT_EQ(spots[i]->activeSelf(), static_cast<int>(i) <= c.unlockIndex) << i;
    // Stored, so the next start does not depend on the guess.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CurTutIndex, -1), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, OnBoardingStart,
    ::testing::Values(
        Case{"FreshInstall", false, {false, false, false}, -1, TutorialState::DrivingBus, false, 0},
        Case{"OlderSaveWithTheFirstRide", true, {false, false, false}, -1, TutorialState::Completed, true, 0},
        Case{"OlderSaveWithTwoSpotsBought", true, {true, true, false}, -1, TutorialState::Completed, true, 2},
        Case{
            "OlderSaveWithEverythingBought", true, {true, true, true}, -1, TutorialState::Completed, true, 2},
        // A spot bought out of order does not hide the first one still to buy.
        Case{"OlderSaveWithAGap", false, {true, false, true}, -1, TutorialState::Completed, true, 1},
        // Mid-tutorial: the first ride is bought, the stored step holds.
        Case{"StoredStepIsKept", true, {false, false, false}, 2, TutorialState::UnlockFirstSwing, false, 0}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace

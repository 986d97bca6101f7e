// The park's wall moving outward: the animation, the bonus paid once per expansion and growing with each,
// and the walls restored at start from the build order.
#include "park/area_expander.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "core/ride_links.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "support/world_fixture.h"

namespace {

using Scripts::Managers::EventsManager;
using Scripts::Systems::AreaExpander;

// Stands in for the rides registry and keeps just the areas handed to AddNewRandomPoint, in order,
// so a test can tell which walls opened their ground. It holds bare pointers to colliders of the
// current world.
struct RegistryDouble : Scripts::Managers::IRidesRegistry {
  std::vector<platform::Collider*> areas;
  void AddRideInTheList(Scripts::Systems::IRide&) override {}
  void AddEntryPointsInList(Scripts::Managers::IEntryBooth&) override {}
  void GiveTipToPlayer(int, platform::Node&) override {}
  void AddNewRandomPoint(platform::Collider& area) override { areas.push_back(&area); }
};

// Sits on the same node as the expander and logs the two events in the order they arrive, so a
// double payment or a missing end signal shows up as a wrong vector.
class Listener : public platform::Component {
 public:
  std::vector<int> paid;
  std::vector<bool> started;
  void OnEnable() override {
    EventsManager::OnCloseRewardPanel.Add(this, &Listener::Paid);
    EventsManager::OnExpansionStarted.Add(this, &Listener::Started);
  }
  void OnDisable() override {
    EventsManager::OnCloseRewardPanel.Remove(this, &Listener::Paid);
    EventsManager::OnExpansionStarted.Remove(this, &Listener::Started);
  }
  void Paid(int cash) { paid.push_back(cash); }
  void Started(bool s) { started.push_back(s); }
};

class AreaExpanderTest : public test_support::WorldFixture {
 protected:
  // The registry is a member of this fixture, so the static pointer to it is dropped before the
  // fixture goes away.
  void TearDown() override {
    Scripts::Managers::IRidesRegistry::Instance = nullptr;
    WorldFixture::TearDown();
  }

  // Two expansions, open at build-order indices 2 and 5, moving the wall to z 10 and then 20.
  void Build() {
    // The restore test builds once per case; areas left from an earlier world would spoil the
    // count.
    registry.areas.clear();
    Scripts::Managers::IRidesRegistry::Instance = &registry;  // one slot per world
    platform::Node& root = world().CreateNode("Expansion");
    // The node stays inactive until the pivots, walls and offsets below are filled in, so the
    // components come alive with their fields already set.
    root.SetActive(false);
    listener = &root.AddComponent<Listener>();
    expander = &root.AddComponent<AreaExpander>();
    expander->sizePivot = &world().CreateNode("Lift", &root);
    // The wall hangs under the lifting pivot: the lift changes the pivot's y, the slide the wall's
    // own local z, and each can be checked alone.
    expander->endWallPivot = &world().CreateNode("Wall", expander->sizePivot);
    for (int k = 0; k < 2; ++k) {
      AreaExpander::Wall wall;
      wall.wallToShow = &world().CreateNode("Side" + std::to_string(k), &root);
      wall.wallToShow->SetActive(false);
      wall.extras = &world().CreateNode("Extras" + std::to_string(k), &root);
      wall.extras->SetActive(false);
      wall.darkPart = &world().CreateNode("Dark" + std::to_string(k), &root);
      expander->wallsToShow.push_back(wall);
      auto& area = world()
                       .CreateNode("Area" + std::to_string(k), &root)
                       .AddComponent<platform::BoxCollider>(platform::Vec3(4.0f));
      expander->addingColliders.push_back(&area);
    }
    // Entry k of these two lists belongs with wall k and collider k: build index 5 opens wall 1.
    // The offsets are positions, not increments, so the second move ends at z 20, not 30.
    expander->movingIndices = {2, 5};
    expander->moveOffsets = {10.0f, 20.0f};
    root.SetActive(true);
    Step();
  }

  float WallZ() const { return expander->endWallPivot->localPosition().z; }
  // Converts to frames at 60 a second; adding 0.5 rounds to the nearest frame, so 2 seconds is 120
  // steps.
  void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

  RegistryDouble registry;
  Listener* listener = nullptr;
  AreaExpander* expander = nullptr;
};

TEST_F(AreaExpanderTest, TheWallLiftsSlidesAndDropsThenThePanelPaysOnce) {
  Build();
  expander->AnimateTheWall();
  // No frame has run since the call: the start signal, the hidden dark part and the new area must
  // all come at once.
  EXPECT_EQ(listener->started, std::vector<bool>{true});
  EXPECT_FALSE(expander->wallsToShow[0].darkPart->activeSelf());
  EXPECT_EQ(registry.areas, std::vector<platform::Collider*>{expander->addingColliders[0]});
  // The extra 0.05 s is three frames of slack past the end of the lift.
  Seconds(AreaExpander::kLiftDelay + AreaExpander::kLiftSeconds + 0.05f);
  EXPECT_FLOAT_EQ(expander->sizePivot->localPosition().y, expander->movingYPos);
  Seconds(AreaExpander::kSlideSeconds * 0.5f);
  EXPECT_GT(WallZ(), 0.0f);
  EXPECT_LT(WallZ(), 10.0f);
  EXPECT_FALSE(expander->panelOffered());
  // Covers the second half of the slide and then the drop, which takes as long as the lift.
  Seconds(AreaExpander::kSlideSeconds * 0.5f + AreaExpander::kLiftSeconds + 0.1f);
  EXPECT_FLOAT_EQ(WallZ(), 10.0f);
  EXPECT_FLOAT_EQ(expander->sizePivot->localPosition().y, 0.0f);
  EXPECT_TRUE(expander->wallsToShow[0].wallToShow->activeSelf());
  EXPECT_TRUE(expander->wallsToShow[0].extras->activeSelf());
  EXPECT_FALSE(expander->wallsToShow[1].wallToShow->activeSelf());
  EXPECT_EQ(expander->curLimitIndex(), 1);
  ASSERT_TRUE(expander->panelOffered());

  expander->CloseThePanel();
  expander->CloseThePanel();  // a second press pays nothing
  // With no count stored the first bonus is 1 x 2500; closing the panel then stores 2, which makes
  // the next one 5000.
  EXPECT_EQ(listener->paid, std::vector<int>{2500});
  EXPECT_EQ(listener->started, (std::vector<bool>{true, false}));
  EXPECT_EQ(platform::PlayerPrefs::GetInt(Scripts::PrefKeys::CashMultiple), 2);

  // The next expansion pays the next bonus; with every wall open there is nothing left to move.
  expander->AnimateTheWall();
  Seconds(2.0f);
  EXPECT_FLOAT_EQ(WallZ(), 20.0f);
  expander->CloseThePanel();
  EXPECT_EQ(listener->paid, (std::vector<int>{2500, 5000}));
  expander->AnimateTheWall();
  Seconds(2.0f);
  EXPECT_FALSE(expander->panelOffered());
  EXPECT_EQ(listener->paid.size(), 2u);
}

TEST_F(AreaExpanderTest, TheBonusContinuesFromTheStoredCount) {
  // Stored before Build, so the expander meets it as a saved game. The bonus follows this count,
  // not the walls opened in this world: the first wall here pays 3 x 2500 = 7500.
  platform::PlayerPrefs::SetInt(Scripts::PrefKeys::CashMultiple, 3);
  Build();
  expander->AnimateTheWall();
  Seconds(2.0f);
  expander->CloseThePanel();
  EXPECT_EQ(listener->paid, std::vector<int>{7500});
}

TEST_F(AreaExpanderTest, StartRestoresTheWallsOfTheIndicesReached) {
  struct Case {
    int reached;  // the build order's index; every index up to it is restored in turn
    int open;
    float z;
  };
  // Below the first index, exactly on it, between the two, on the second and past it. Reaching 4
  // passes index 2 but not 5, so one wall is open at z 10.
  const Case cases[] = {{1, 0, 0.0f}, {2, 1, 10.0f}, {4, 1, 10.0f}, {5, 2, 20.0f}, {9, 2, 20.0f}};
  for (const Case& c : cases) {
    NewWorld();
    Build();
    // No frames run after this loop, so restored walls must stand in their final place
    // immediately, without the animation.
    for (int i = 0; i <= c.reached; ++i) expander->CheckForMovingOfWall(i);
    EXPECT_EQ(expander->curLimitIndex(), c.open) << c.reached;
    EXPECT_FLOAT_EQ(WallZ(), c.z) << c.reached;
    EXPECT_EQ(registry.areas.size(), static_cast<size_t>(c.open)) << c.reached;
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(expander->wallsToShow[k].wallToShow->activeSelf(), k < c.open) << c.reached;
      EXPECT_EQ(expander->wallsToShow[k].darkPart->activeSelf(), k >= c.open) << c.reached;
    }
    EXPECT_FALSE(expander->panelOffered());  // restoring pays nothing
  }
}

}  // namespace

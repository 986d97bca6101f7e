// The transition screen at the end of a drive: half a second after the bus unloads it shows one of its
// faces, how many passengers the drive brought and the fare the bus reported.
#include "presentation/ui_manager.h"

#include <gtest/gtest.h>

#include "core/events_manager.h"
#include "platform/ui.h"
#include "support/world_fixture.h"

namespace {

using Scripts::Managers::EventsManager;
using Scripts::Managers::UIManager;

// Checks the end-of-drive screen by running a UIManager through whole drives on a stepped clock.
// The fixture builds a panel with three faces and two labels and hands them to the manager through
// its public fields. Each round reports a passenger count and a fare, raises the transition event,
// then looks at the panel before and after its delay. The same manager serves every round, so
// CloseTransition must leave it ready for the next one.
class TransitionScreen : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    platform::Node& canvas = world().CreateNode("Canvas");
    canvas.AddComponent<platform::Canvas>();
    platform::Node& panel = world().CreateNode("TransitionPanel", &canvas);
    manager = &world().CreateNode("UIManager").AddComponent<UIManager>();
    manager->transitionPanel = &panel.AddComponent<platform::CanvasGroup>();
    for (int i = 0; i < 3; ++i) manager->randomEmojis.push_back(&world().CreateNode("Face", &panel));
    count = &world().CreateNode("Count", &panel).AddComponent<platform::Label>();
    manager->broughtText = count;
    fare = &world().CreateNode("Fare", &panel).AddComponent<platform::Label>();
    manager->fareText = fare;
    // One frame passes before the test body, which expects the manager to be registered as
    // IRouteSummary::Instance already.
    world().Step(1.0f / 60.0f);
  }
  int FacesShown() const {
    // Each bool adds 0 or 1, so a face left on from an earlier round would push the sum to 2.
    int n = 0;
    for (const auto& f : manager->randomEmojis) n += f->activeSelf();
    return n;
  }

  UIManager* manager = nullptr;
  platform::Label* count = nullptr;
  platform::Label* fare = nullptr;
};

TEST_F(TransitionScreen, ShowsOneFaceAndThePassengersTheDriveBrought) {
  struct Case {
    int passengers;
    const char* text;
    int fare;  // [cash] as the bus reports it
    const char* fareText;
  };
  ASSERT_EQ(Scripts::Managers::IRouteSummary::Instance.get(), manager);
  // One passenger takes the singular and zero the plural. A fare of 150 is written in full, while
  // 2500 is shortened to $2.5k.
  for (Case c : {Case{7, "7 PASSENGERS", 35, "$35"}, Case{1, "1 PASSENGER", 150, "$150"},
                 Case{0, "0 PASSENGERS", 0, "$0"}, Case{3, "3 PASSENGERS", 2500, "$2.5k"}}) {
    SCOPED_TRACE(c.passengers);
    // Count and fare are both reported before the transition event, so the screen has them when it
    // opens.
    EventsManager::CountTotalPassengersEvent(c.passengers);
    Scripts::Managers::IRouteSummary::Instance->ReportFare(c.fare);
    EventsManager::SceneTransitionEvent();
    // Two steps of 0.3 s fall on either side of the half-second delay: hidden at 0.3 s, shown at
    // 0.6 s.
    world().Step(0.3f);
    EXPECT_FALSE(manager->transitionShown()) << "shown before the bus has stopped";
    world().Step(0.3f);
    EXPECT_TRUE(manager->transitionShown());
    EXPECT_EQ(FacesShown(), 1);
    EXPECT_EQ(count->text, c.text);
    EXPECT_EQ(fare->text, c.fareText);
    manager->CloseTransition();
    EXPECT_FALSE(manager->transitionShown());
  }
}

}  // namespace

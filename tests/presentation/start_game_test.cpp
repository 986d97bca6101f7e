// The start-up screen: its label's dots come and go while it waits, then the scene after it loads and the
// screen is gone.
#include "presentation/start_game.h"

#include <gtest/gtest.h>

#include "platform/scenes.h"
#include "platform/ui.h"
#include "support/world_fixture.h"

namespace {

using Scripts::Managers::SplashAnimation;
using Scripts::Managers::StartGame;

class StartUpScreen : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    platform::World::Scope scope(world());
    auto& scenes = platform::Scenes::Get();
    scenes.Add([this](platform::World& w) {
      platform::Node& root = w.CreateNode("StartUp");
      label = &w.CreateNode("Loading", &root).AddComponent<platform::Label>();
      auto& splash = root.AddComponent<SplashAnimation>();
      splash.loadingText = label;
      splash.delayBwDots = 0.3f;
      splash.numberOfDots = 3;
      root.AddComponent<StartGame>().waitSeconds = 7.0f;
    });
    scenes.Add([](platform::World& w) { w.CreateNode("Game"); });
    ASSERT_TRUE(scenes.Load(0));
  }
  // Steps the world to `t` seconds after the screen was built.
  void StepTo(float t) {
    while (static_cast<float>(steps_) / 60.0f < t) {
      Step();
      ++steps_;
    }
  }

  platform::Label* label = nullptr;
  int steps_ = 0;
};

TEST_F(StartUpScreen, TheDotsCycleWhileItWaitsThenTheGameLoads) {
  struct Case {
    float t;
    const char* text;
  };
  // A dot every 0.3 s, three to a row; the full row holds 0.25 s before the label starts again.
  for (Case c : {Case{0.15f, "Loading"}, Case{0.45f, "Loading."}, Case{0.75f, "Loading.."},
                 Case{1.05f, "Loading..."}, Case{1.3f, "Loading"}, Case{1.6f, "Loading."}}) {
    SCOPED_TRACE(c.t);
    StepTo(c.t);
    EXPECT_EQ(label->text, c.text);
  }
  StepTo(6.9f);
  EXPECT_EQ(world().Find("Game"), nullptr) << "loaded before its wait was over";
  EXPECT_LE(label->text.size(), std::string("Loading...").size()) << "the dots never started again";
  StepTo(7.1f);
  EXPECT_NE(world().Find("Game"), nullptr);
  EXPECT_EQ(world().Find("StartUp"), nullptr) << "the start-up screen outlived the load";
  platform::World::Scope scope(world());
  EXPECT_EQ(platform::Scenes::Get().activeIndex(), 1);
  StepTo(8.0f);
  int games = 0;
  for (const platform::Node* r : world().roots()) games += r->name() == "Game";
  EXPECT_EQ(games, 1) << "loaded twice";
}

TEST(Scenes, AnIndexWithNoSceneLoadsNothing) {
  platform::World w;
  platform::World::Scope scope(w);
  auto& scenes = platform::Scenes::Get();
  scenes.Add([](platform::World& world) { world.CreateNode("Only"); });
  w.CreateNode("Kept");
  for (int index : {-1, 1}) EXPECT_FALSE(scenes.Load(index)) << index;
  EXPECT_EQ(scenes.activeIndex(), -1);
  EXPECT_NE(w.Find("Kept"), nullptr);
}

}  // namespace

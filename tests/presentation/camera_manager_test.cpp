// Which view is live after each change of mode or action, and how the view moves there.
#include "presentation/camera_manager.h"

#include <gtest/gtest.h>

#include "core/events_manager.h"
#include "platform/camera.h"
#include "support/world_fixture.h"

namespace {

using platform::BlendStyle;
using platform::CameraBrain;
using platform::VirtualCamera;
using Scripts::ActionType;
using Scripts::GameState;
using Scripts::Managers::CameraManager;
using Scripts::Managers::EventsManager;

class Cameras : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    auto view = [&](const char* name, float x) -> VirtualCamera& {
      platform::Node& n = world().CreateNode(name);
      n.SetPosition({x, 10.0f, 0.0f});
      auto& c = n.AddComponent<VirtualCamera>();
      c.SetPriority(5);
      return c;
    };
    platform::Node& main = world().CreateNode("Main");
    main.SetTag("MainCamera");
    mainCamera = &main.AddComponent<platform::Camera>();
    CameraBrain::Get().SetOutputCamera(mainCamera);
    manager = &world().CreateNode("CameraManager").AddComponent<CameraManager>();
    manager->arcadeCamera = park = &view("Park", 0);
    manager->busCamera = bus = &view("Bus", 10);
    manager->balloonFillingCamera = balloon = &view("Balloon", 20);
    manager->giftOpeningCamera = gift = &view("Gift", 30);
    manager->atvCamera = atv = &view("Atv", 40);
    manager->switchingCamera = tutorial = &view("Tutorial", 50);
    world().Step(1.0f / 60.0f);
  }
  VirtualCamera* Live() { return CameraBrain::Get().liveCamera(); }

  CameraManager* manager = nullptr;
  platform::Camera* mainCamera = nullptr;
  VirtualCamera *park = nullptr, *bus = nullptr, *balloon = nullptr, *gift = nullptr, *atv = nullptr,
                *tutorial = nullptr;
};

// Driving cuts to the bus at once; the park comes back with a linear glide; and whatever the tutorial left
// raised is parked by a change of mode.
TEST_F(Cameras, DrivingCutsToTheBusAndTheParkComesBackLinearly) {
  tutorial->SetPriority(30);
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  EXPECT_EQ(CameraBrain::Get().defaultBlendStyle(), BlendStyle::Cut);
  EXPECT_EQ(tutorial->priority(), CameraManager::kParked);
  world().Step(1.0f / 60.0f);
  EXPECT_EQ(Live(), bus);
  EXPECT_FALSE(CameraBrain::Get().isBlending());
  EXPECT_NEAR(CameraBrain::Get().output().position.x, 10.0f, 1e-3f);

  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  EXPECT_EQ(CameraBrain::Get().defaultBlendStyle(), BlendStyle::Linear);
  world().Step(1.0f / 60.0f);
  EXPECT_EQ(Live(), park);
  EXPECT_TRUE(CameraBrain::Get().isBlending());
  world().Step(manager->blendSeconds * 0.5f);
  EXPECT_NEAR(CameraBrain::Get().output().position.x, 5.0f, 0.5f);  // halfway, at an even pace
  EXPECT_TRUE(mainCamera->enabled());
}

// A mini-game's view eases in over the park and the park's view comes back linearly when it ends; the
// free balloons and the free delivery keep the park's view.
TEST_F(Cameras, AMiniGameViewEasesInAndThePlayerViewComesBackLinearly) {
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  struct Case {
    ActionType action;
    VirtualCamera* live;
  };
  const Case cases[] = {
      {ActionType::BalloonFilling, balloon}, {ActionType::GiftOpening, gift},
      {ActionType::FreeGift, gift},          {ActionType::BringingBottle, atv},
      {ActionType::FreeBalloons, park},      {ActionType::GettingFreeBottle, park},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.action));
    world().Step(2.0f);
    EventsManager::StartNewActionEvent(c.action);
    EXPECT_EQ(CameraBrain::Get().defaultBlendStyle(), BlendStyle::EaseInOut);
    world().Step(1.0f / 60.0f);
    EXPECT_EQ(Live(), c.live);
    EXPECT_TRUE(mainCamera->enabled()) << "no close-up camera to take over the drawing";
    EventsManager::ReturnToNormalEvent();
    EXPECT_EQ(CameraBrain::Get().defaultBlendStyle(), BlendStyle::Linear);
    world().Step(1.0f / 60.0f);
    EXPECT_EQ(Live(), park);
  }
}

}  // namespace

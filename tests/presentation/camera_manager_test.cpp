// Which view is live after each change of mode or action, and how the view moves there.
#include "presentation/camera_manager.h"

#include <gtest/gtest.h>

#include <vector>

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
    manager->zoomCamera = zoom = &view("Zoom", 60);
    zoom->SetPriority(CameraManager::kParked);
    EventsManager::OnSwitchTheCamera.Add(this, this,
                                         [this](bool takesOver) { switches.push_back(takesOver); });
    world().Step(1.0f / 60.0f);
  }
  void TearDown() override {
    EventsManager::OnSwitchTheCamera.Remove(this, this);
    WorldFixture::TearDown();
  }
  VirtualCamera* Live() { return CameraBrain::Get().liveCamera(); }

  CameraManager* manager = nullptr;
  platform::Camera* mainCamera = nullptr;
  VirtualCamera *park = nullptr, *bus = nullptr, *balloon = nullptr, *gift = nullptr, *atv = nullptr,
                *zoom = nullptr;
  std::vector<bool> switches;  // OnSwitchTheCamera as raised: the player stopped (true) and let go
};

// Driving cuts to the bus at once; the park comes back with a linear glide.
TEST_F(Cameras, DrivingCutsToTheBusAndTheParkComesBackLinearly) {
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  EXPECT_EQ(CameraBrain::Get().defaultBlendStyle(), BlendStyle::Cut);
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

// A short look eases to its target over the park, holds it while the player is stopped, then glides back
// linearly and lets him go; a second look during the first replaces it without a second stop.
TEST_F(Cameras, AZoomEasesToItsTargetThenGlidesBackAndLetsThePlayerGo) {
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  world().Step(2.0f);
  platform::Node& car = world().CreateNode("Car");
  car.SetPosition({70, 0, 0});
  ASSERT_EQ(Scripts::Managers::ICameraZoom::Instance.get(), manager);
  Scripts::Managers::ICameraZoom::Instance->ZoomTo(car, 3.0f);
  EXPECT_EQ(CameraBrain::Get().defaultBlendStyle(), BlendStyle::EaseInOut);
  world().Step(1.0f / 60.0f);
  EXPECT_EQ(Live(), zoom);
  EXPECT_EQ(zoom->follow.get(), &car);
  EXPECT_EQ(switches, std::vector<bool>{true});
  world().Step(2.0f);
  Scripts::Managers::ICameraZoom::Instance->ZoomTo(car, 3.0f);  // again, 2 s in: 3 s from now
  world().Step(2.0f);
  EXPECT_EQ(Live(), zoom) << "the first look's end cut the second short";
  EXPECT_EQ(switches, std::vector<bool>{true});
  world().Step(1.1f);
  EXPECT_EQ(CameraBrain::Get().defaultBlendStyle(), BlendStyle::Linear);
  EXPECT_EQ(Live(), park);
  EXPECT_EQ(zoom->priority(), CameraManager::kParked);
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
  EXPECT_FALSE(manager->zooming());
}

// A change of mode during a look parks it at once and lets the player go once; a mode change without a
// look lets nobody go.
TEST_F(Cameras, AChangeOfModeEndsALookOnce) {
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  platform::Node& car = world().CreateNode("Car");
  manager->ZoomTo(car, 3.0f);
  world().Step(1.0f);
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  world().Step(1.0f / 60.0f);
  EXPECT_EQ(Live(), bus);
  EXPECT_EQ(zoom->priority(), CameraManager::kParked);
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
  world().Step(3.0f);  // the look's own end has gone with it
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
}

}  // namespace

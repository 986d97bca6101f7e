// The camera's short look at a target: priorities during and after, the player stopped and let go, a zoom
// dropped while another runs, StopSwitching letting a new one take over, and the mode the look ends in.
#include "progression/camera_switcher.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/events_manager.h"
#include "platform/camera.h"
#include "support/world_fixture.h"

namespace {

using Scripts::GameState;
using Scripts::Managers::CameraSwitcher;
using Scripts::Managers::EventsManager;

// Checks how CameraSwitcher trades priorities between a player camera and a zoom camera, and what
// it tells listeners meanwhile. Switches is a listener that records each camera event in order:
// true when a look starts, false when the player is let go. The fixture wires both cameras to the
// switcher under one root. The tests then start zooms, step the clock past their ends, and compare
// priorities and the recorded events.
class Switches : public platform::Component {
 public:
  std::vector<bool> heard;
  void OnEnable() override { EventsManager::OnSwitchTheCamera.Add(this, &Switches::Heard); }
  void OnDisable() override { EventsManager::OnSwitchTheCamera.Remove(this, &Switches::Heard); }
  void Heard(bool on) { heard.push_back(on); }
};

class CameraSwitcherTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    platform::Node& root = world().CreateNode("Cameras");
    // The root stays inactive until the switcher has its cameras, so nothing under it is enabled
    // half wired.
    root.SetActive(false);
    switches = &root.AddComponent<Switches>();
    player = &world().CreateNode("PlayerCamera", &root).AddComponent<platform::VirtualCamera>();
    player->SetPriority(CameraSwitcher::kPlayer);
    zoom = &world().CreateNode("ZoomCamera", &root).AddComponent<platform::VirtualCamera>();
    // Starts level with the player camera, so the kLow that the first test reads must come from
    // the switcher and not from this setup.
    zoom->SetPriority(CameraSwitcher::kPlayer);
    switcher = &root.AddComponent<CameraSwitcher>();
    switcher->playerCamera = player;
    switcher->switchingCamera = zoom;
    target = &world().CreateNode("Target", &root);
    other = &world().CreateNode("Other", &root);
    root.SetActive(true);
    Step();
  }
  // Converts seconds to frames at 60 per second. Adding 0.5 before the cast rounds to the nearest
  // frame; a bare cast would lose one whenever the product lands just under a whole number.
  void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

  Switches* switches = nullptr;
  platform::VirtualCamera* player = nullptr;
  platform::VirtualCamera* zoom = nullptr;
  CameraSwitcher* switcher = nullptr;
  platform::Node* target = nullptr;
  platform::Node* other = nullptr;
};

TEST_F(CameraSwitcherTest, AZoomLooksAtTheTargetThenHandsBackToThePlayer) {
  EXPECT_EQ(zoom->priority(), CameraSwitcher::kLow);
  switcher->ZoomToTarget(target, 2.0f);
  EXPECT_EQ(zoom->priority(), CameraSwitcher::kZoom);
  EXPECT_EQ(player->priority(), CameraSwitcher::kLow);
  EXPECT_EQ(zoom->follow.get(), target);
  EXPECT_EQ(zoom->lookAt.get(), target);
  EXPECT_EQ(platform::CameraBrain::Get().defaultBlendStyle(), platform::BlendStyle::EaseInOut);
  switcher->ZoomToTarget(other, 1.0f);  // dropped: one runs
  EXPECT_EQ(zoom->follow.get(), target);
  // 1.9 s is 114 frames, short of the 120 that a 2 s zoom lasts; the 0.2 s below adds 12 and
  // passes the end. The dropped zoom's 1 s has also gone by here, and it must neither end the look
  // nor send an event.
  Seconds(1.9f);
  EXPECT_EQ(switches->heard, std::vector<bool>{true});
  Seconds(0.2f);
  EXPECT_EQ(switches->heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(player->priority(), CameraSwitcher::kPlayer);
  EXPECT_EQ(zoom->priority(), CameraSwitcher::kLow);
  EXPECT_FALSE(switcher->switching());
}

TEST_F(CameraSwitcherTest, WithoutStopThePlayerIsNotLetGo) {
  // With the third argument true, the end of the zoom still gives the player camera its priority
  // back but sends no false event.
  switcher->ZoomToTarget(target, 1.0f, true);
  Seconds(1.2f);
  EXPECT_EQ(switches->heard, std::vector<bool>{true});
  EXPECT_EQ(player->priority(), CameraSwitcher::kPlayer);
}

TEST_F(CameraSwitcherTest, AfterStopSwitchingANewZoomTakesOverAndRunsItsFullTime) {
  switcher->ZoomToTarget(target, 1.0f);
  Seconds(0.5f);
  switcher->StopSwitching();
  // The new zoom starts at 0.5 s and ends at 3.5 s. The checks fall at 1.5 s, after the first zoom
  // would have ended at 1 s, and at 3.6 s.
  switcher->ZoomToTarget(other, 3.0f);
  EXPECT_EQ(zoom->follow.get(), other);
  Seconds(1.0f);  // the first zoom's end has passed
  EXPECT_EQ(zoom->priority(), CameraSwitcher::kZoom);
  Seconds(2.1f);
  EXPECT_EQ(zoom->priority(), CameraSwitcher::kLow);
  // Each zoom announces its own start, but only the second one reaches its end, so the stopped
  // zoom leaves no false behind.
  EXPECT_EQ(switches->heard, (std::vector<bool>{true, true, false}));
}

TEST_F(CameraSwitcherTest, AZoomEndingInTheDrivingModeLeavesThePlayerCameraLow) {
  switcher->ZoomToTarget(target, 1.0f);
  // The mode changes while the zoom runs: what counts is the mode in force when the look ends, not
  // the one it started in.
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  Seconds(1.1f);
  EXPECT_EQ(player->priority(), CameraSwitcher::kLow);
  switcher->ZoomToTarget(nullptr, 1.0f);  // no target: nothing happens
  EXPECT_FALSE(switcher->switching());
}

}  // namespace

// The waypoint: the arrow turns level toward the target and shows only while the target is off screen;
// the marker glides onto the target.
#include "progression/waypoint_marker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera.h"
#include "support/world_fixture.h"

namespace {

using Scripts::OnBoarding::WaypointMarker;

class WaypointTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // A camera high above the origin looking straight down: about ±9 units of ground in view.
    platform::Node& cam = world().CreateNode("Camera");
    cam.SetPosition(platform::Vec3(0.0f, 20.0f, 0.0f));
    cam.LookAt(platform::Vec3(0.0f), platform::Vec3(0.0f, 0.0f, 1.0f));
    camera = &cam.AddComponent<platform::Camera>();
    camera->fieldOfView = 50.0f;
    platform::Node& player = world().CreateNode("Player");
    arrow = &world().CreateNode("Arrow", &player);
    arrow->SetLocalPosition(platform::Vec3(0.0f, 0.5f, 0.0f));
    marker = &world().CreateNode("Marker");
    target = &world().CreateNode("Target");
    auto& w = world().CreateNode("Waypoint").AddComponent<WaypointMarker>();
    w.mainCam = camera;
    w.markerPivot = arrow;
    w.arrowPivot = marker;
    waypoint = &w;
  }

  platform::Camera* camera = nullptr;
  platform::Node* arrow = nullptr;
  platform::Node* marker = nullptr;
  platform::Node* target = nullptr;
  WaypointMarker* waypoint = nullptr;
};

TEST_F(WaypointTest, TheArrowShowsOnlyWhileTheTargetIsOffScreen) {
  struct Case {
    platform::Vec3 at;
    bool arrowShown;
  };
  const Case cases[] = {{{3.0f, 0.0f, 2.0f}, false},
                        {{40.0f, 0.0f, 0.0f}, true},
                        {{0.0f, 0.0f, -30.0f}, true},
                        {{0.0f, 40.0f, 0.0f}, true}};  // above the camera: behind it
  for (const Case& c : cases) {
    target->SetPosition(c.at);
    waypoint->target = target;
    Step();
    EXPECT_EQ(arrow->activeSelf(), c.arrowShown) << c.at.x << " " << c.at.y << " " << c.at.z;
  }
}

TEST_F(WaypointTest, TheArrowTurnsLevelTowardTheTargetAndTheMarkerGlidesOntoIt) {
  target->SetPosition(platform::Vec3(40.0f, 5.0f, 0.0f));
  waypoint->target = target;
  Step();
  const platform::Vec3 forward = arrow->rotation() * platform::Vec3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
  const float firstStep = marker->position().x;
  EXPECT_NEAR(firstStep, 40.0f / 3.0f, 0.01f);  // a third of the way at 1/60 s
  Step(30);
  EXPECT_NEAR(marker->position().x, 40.0f, 0.01f);
  EXPECT_NEAR(marker->position().y, 5.0f, 0.01f);
  // Without a target nothing moves.
  waypoint->target = nullptr;
  marker->SetPosition(platform::Vec3(0.0f));
  Step(5);
  EXPECT_EQ(marker->position(), platform::Vec3(0.0f));
}

}  // namespace

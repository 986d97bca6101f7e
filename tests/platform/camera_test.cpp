/*
 * Checks which virtual camera the brain makes live, how it blends from one to the next, and how
 * poses map to the viewport. The camera tests share one world and its brain: they create cameras,
 * change priorities or targets, step frames, then read the brain's output, so a change counts only
 * once a frame has run. Blend checks count frames of 1/60 s, which ties their expected values to
 * the default step. The projection tests mostly need no frames; they call the free functions on a
 * hand-made pose and compare them with known points, the matrices and the rays.
 */
#include "platform/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui.h"

using namespace platform;

namespace {

struct Cameras : ::testing::Test {
  World world;
  CameraBrain& brain = world.Get<CameraBrain>();

  // Call order matters to the tests: of two cameras made with equal priority, the later one goes
  // live.
  VirtualCamera& Make(const char* name, Vec3 at, int priority) {
    Node& n = world.CreateNode(name);
    n.SetPosition(at);
    auto& cam = n.AddComponent<VirtualCamera>();
    cam.SetPriority(priority);
    return cam;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
};

TEST_F(Cameras, HighestPriorityIsLiveAndTiesGoToTheMostRecent) {
  VirtualCamera& park = Make("park", {0, 0, 0}, 10);
  VirtualCamera& bus = Make("bus", {5, 0, 0}, 10);
  // With a cut the output takes the new camera's pose in the frame it goes live, so the position
  // check below needs no blend time.
  brain.SetDefaultBlend(BlendStyle::Cut, 0.0f);
  Frames(1);
  EXPECT_EQ(brain.liveCamera(), &bus) << "equal priority: the camera enabled last wins";

  // 15 beats 10 whatever the order of enabling; recency decides only between equals.
  park.SetPriority(15);
  Frames(1);
  EXPECT_EQ(brain.liveCamera(), &park);
  EXPECT_EQ(brain.output().position, Vec3(0, 0, 0));

  park.SetPriority(10);  // a change, so it stays the most recent of the tens
  Frames(1);
  EXPECT_EQ(brain.liveCamera(), &park);
  bus.SetPriority(10);  // no change: no reordering
  Frames(1);
  EXPECT_EQ(brain.liveCamera(), &park);
  bus.MoveToTopOfPrioritySubqueue();
  Frames(1);
  EXPECT_EQ(brain.liveCamera(), &bus);

  bus.node().SetActive(false);
  Frames(1);
  EXPECT_EQ(brain.liveCamera(), &park);
  bus.node().SetActive(true);  // re-enabling makes it the most recent again
  Frames(1);
  EXPECT_EQ(brain.liveCamera(), &bus);
}

TEST_F(Cameras, BlendStylesAtFixedFrames) {
  struct Case {
    BlendStyle style;
    float atQuarter;  // x after 15 frames of a 1 s blend from x = 0 to x = 10
    float atHalf;
  };
  const Case cases[] = {
      {BlendStyle::Cut, 10.0f, 10.0f},
      {BlendStyle::Linear, 2.5f, 5.0f},
      {BlendStyle::EaseInOut, 1.5625f, 5.0f},  // smoothstep(0.25) = 0.15625
  };
  for (const Case& c : cases) {
    // A new world per case, so no blend or live camera carries over from the previous style.
    World w;
    CameraBrain& b = w.Get<CameraBrain>();
    Node& a = w.CreateNode("a");
    auto& from = a.AddComponent<VirtualCamera>();
    from.SetPriority(15);
    Node& bn = w.CreateNode("b");
    bn.SetPosition({10, 0, 0});
    auto& to = bn.AddComponent<VirtualCamera>();
    to.SetPriority(1);
    // Lets the first camera go live before the priorities change; otherwise there would be nothing
    // on screen to blend from.
    w.Step();
    ASSERT_EQ(b.liveCamera(), &from);

    b.SetDefaultBlend(c.style, 1.0f);
    to.SetPriority(20);
    w.Step();  // the change is seen: a blend starts from what is on screen
    EXPECT_EQ(b.liveCamera(), &to);
    // No blend time has passed in the frame that sees the change, so the timed styles still show x
    // = 0 and the 15 steps below are exactly a quarter of the second.
    EXPECT_NEAR(b.output().position.x, c.style == BlendStyle::Cut ? 10.0f : 0.0f, 1e-4);
    for (int i = 0; i < 15; ++i) w.Step();
    // The quarter point tells the two timed styles apart: linear gives 0.25 * 10 = 2.5, ease gives
    // (3 * 0.0625 - 2 * 0.015625) * 10 = 1.5625. At half-way both read 5.
    EXPECT_NEAR(b.output().position.x, c.atQuarter, 1e-3) << static_cast<int>(c.style);
    for (int i = 0; i < 15; ++i) w.Step();
    EXPECT_NEAR(b.output().position.x, c.atHalf, 1e-3) << static_cast<int>(c.style);
    // 15 + 15 + 30 frames make the full second, so the blend has ended as well as arrived.
    for (int i = 0; i < 30; ++i) w.Step();
    EXPECT_NEAR(b.output().position.x, 10.0f, 1e-4);
    EXPECT_FALSE(b.isBlending());
  }
}

TEST_F(Cameras, InterruptedBlendContinuesFromWhereItWas) {
  VirtualCamera& park = Make("park", {0, 0, 0}, 15);
  VirtualCamera& zoom = Make("zoom", {10, 0, 0}, 1);
  Frames(1);
  brain.SetDefaultBlend(BlendStyle::Linear, 1.0f);
  zoom.SetPriority(20);
  // One frame to see the change plus 30 of blending, half of the 60.
  Frames(31);  // half-way: x = 5
  ASSERT_NEAR(brain.output().position.x, 5.0f, 1e-3);
  park.SetPriority(30);
  Frames(1);
  EXPECT_NEAR(brain.output().position.x, 5.0f, 1e-3) << "no jump to either end";
  Frames(30);
  // Half of the way from the interrupted x = 5 to park's 0. A blend restarted from zoom's own x =
  // 10 would read 5 here.
  EXPECT_NEAR(brain.output().position.x, 2.5f, 1e-3);
}

TEST_F(Cameras, FollowAndLookAtDriveTheOutputCamera) {
  Node& player = world.CreateNode("player");
  VirtualCamera& cam = Make("arcade", {0, 0, 0}, 15);
  cam.follow = player;
  cam.lookAt = player;
  cam.followOffset = {0, 10, -10};
  cam.fieldOfView = 40.0f;
  Node& mainNode = world.CreateNode("Main Camera");
  auto& main = mainNode.AddComponent<Camera>();
  brain.SetOutputCamera(&main);

  player.SetPosition({3, 0, 4});
  Frames(1);
  // The target's position plus the offset: (3, 0, 4) + (0, 10, -10).
  EXPECT_EQ(cam.node().position(), Vec3(3, 10, -6));
  // From the camera to the player is (0, -10, 10), which normalizes to (0, -0.707, 0.707).
  Vec3 f = mainNode.forward();
  EXPECT_NEAR(f.y, -std::sqrt(0.5f), 1e-4);
  EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-4);
  EXPECT_EQ(mainNode.position(), Vec3(3, 10, -6));
  EXPECT_FLOAT_EQ(main.fieldOfView, 40.0f);
  // Looking at the player puts him in the middle of the screen.
  Vec3 v = main.WorldToViewportPoint(player.position());
  EXPECT_NEAR(v.x, 0.5f, 1e-4);
  EXPECT_NEAR(v.y, 0.5f, 1e-4);

  // With damping the camera lags behind a jump, then closes the gap.
  cam.followDamping = 0.2f;
  player.SetPosition({13, 0, 4});
  Frames(1);
  EXPECT_GT(cam.node().position().x, 3.0f);
  EXPECT_LT(cam.node().position().x, 13.0f);
  // Two seconds, ten times the damping value, is enough to close the 10-unit gap to within the
  // tolerance.
  Frames(120);
  EXPECT_NEAR(cam.node().position().x, 13.0f, 1e-3);

  // With a warp distance, a step farther than it is a cut; a smaller one still lags.
  cam.warpDistance = 5.0f;
  // A jump of 100 against a warp distance of 5; the move of 4 further down stays below it and is
  // damped.
  player.SetPosition({113, 0, 4});
  Frames(1);
  EXPECT_EQ(cam.node().position(), Vec3(113, 10, -6)) << "a target put elsewhere: the view cuts to it";
  player.SetPosition({117, 0, 4});
  Frames(1);
  EXPECT_LT(cam.node().position().x, 117.0f) << "a target driven there: the view follows with its lag";
}

TEST(Projection, ViewportConventions) {
  CameraPose pose;  // at the origin, looking along +z, 60 degrees vertical
  float aspect = 540.0f / 960.0f;
  // Tangent of half the vertical field of view. At depth 7 the view reaches 7 * t, about 4.04, up
  // and down, and that times the aspect, about 2.27, to each side.
  float t = std::tan(glm::radians(30.0f));
  struct Case {
    Vec3 world;
    Vec3 viewport;
  };
  const Case cases[] = {
      {{0, 0, 7}, {0.5f, 0.5f, 7}},               // straight ahead
      {{0, 7 * t, 7}, {0.5f, 1.0f, 7}},           // top edge
      {{-7 * t * aspect, -7 * t, 7}, {0, 0, 7}},  // bottom-left corner
      {{0, 0, -3}, {0.5f, 0.5f, -3}},             // behind: negative depth
  };
  for (const Case& c : cases) {
    Vec3 v = WorldToViewportPoint(pose, aspect, c.world);
    EXPECT_NEAR(v.x, c.viewport.x, 1e-5);
    EXPECT_NEAR(v.y, c.viewport.y, 1e-5);
    EXPECT_NEAR(v.z, c.viewport.z, 1e-5);
  }
  EXPECT_TRUE(IsOnScreen(WorldToViewportPoint(pose, aspect, {0, 0, 7})));
  // A point straight behind also maps to x = y = 0.5, so only its negative depth keeps it off the
  // screen.
  EXPECT_FALSE(IsOnScreen(WorldToViewportPoint(pose, aspect, {0, 0, -7})));
}

TEST(Projection, MatricesRaysAndProjectionAgree) {
  World world;
  CameraPose pose;
  pose.position = {2, 8, -5};
  pose.rotation = glm::angleAxis(glm::radians(35.0f), Vec3(1, 0, 0)) * Quat(1, 0, 0, 0);
  // Multiplying on the left applies the turn about the world's y axis after the pitch, so the view
  // gains no roll.
  pose.rotation = glm::angleAxis(glm::radians(-20.0f), Vec3(0, 1, 0)) * pose.rotation;
  pose.fieldOfView = 50.0f;
  float aspect = 0.5625f;
  glm::mat4 vp = ProjectionMatrix(pose, aspect, 0.1f, 500.0f) * ViewMatrix(pose);
  for (Vec3 p : {Vec3(0, 0, 10), Vec3(3, 1, 6), Vec3(-4, 0, 20)}) {
    Vec3 v = WorldToViewportPoint(pose, aspect, p);
    glm::vec4 clip = vp * glm::vec4(p, 1.0f);
    // Dividing by w gives -1 to 1, and the half scale and shift bring that to the viewport's 0 to
    // 1. For a perspective matrix w is the depth along the view, hence the comparison with v.z
    // below.
    EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, v.x, 1e-4);
    EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, v.y, 1e-4);
    EXPECT_NEAR(clip.w, v.z, 1e-3);
    // The ray through that viewport point passes through the point.
    Ray r = ViewportPointToRay(pose, aspect, Vec2(v.x, v.y));
    // The point of the ray's line nearest to p. This holds only for a direction of unit length, so
    // the check depends on that too.
    Vec3 along = r.origin + r.direction * glm::dot(p - r.origin, r.direction);
    EXPECT_NEAR(glm::distance(along, p), 0.0f, 1e-3);
  }
}

}  // namespace

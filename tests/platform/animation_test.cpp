#include "platform/animation.h"

#include <gtest/gtest.h>

#include "platform/scene.h"

using namespace platform;

namespace {

// The shape of the player's animation companion: ids computed once for the class, the blend sent each
// frame, the serve trigger fired on a wave.
struct FigureAnimation : Component {
  static inline const int kMoveBlend = Animator::StringToHash("MoveBlend");
  static inline const int kServe = Animator::StringToHash("Serve");
  Animator* anim = nullptr;
  float blend = 0.0f;
  void Awake() override { anim = node().GetComponent<Animator>(); }
  void Update() override { anim->SetFloat(kMoveBlend, blend); }
  void Wave() { anim->SetTrigger(kServe); }
};

TEST(Animator, RecordsTheLastBlendAndEveryTrigger) {
  World world;
  Node& player = world.CreateNode("player");
  auto& anim = player.AddComponent<Animator>();
  auto& fig = player.AddComponent<FigureAnimation>();
  for (float b : {0.0f, 0.3f, 0.65f, 1.0f}) {
    fig.blend = b;
    world.Step();
  }
  fig.Wave();
  world.Step();
  fig.Wave();

  EXPECT_EQ(Animator::StringToHash("MoveBlend"), FigureAnimation::kMoveBlend);
  EXPECT_NE(Animator::StringToHash("MoveBlend"), Animator::StringToHash("Serve"));
  EXPECT_FLOAT_EQ(anim.GetFloat(FigureAnimation::kMoveBlend), 1.0f);
  EXPECT_FLOAT_EQ(anim.GetFloat("MoveBlend"), 1.0f);  // by name is the same parameter
  EXPECT_EQ(anim.SetCount(FigureAnimation::kMoveBlend), 5);
  EXPECT_EQ(anim.TriggerCount(FigureAnimation::kServe), 2);
  EXPECT_EQ(anim.TriggerCount("Serve"), 2);
  EXPECT_EQ(anim.LastTriggerFrame(FigureAnimation::kServe), world.frameCount());
  EXPECT_EQ(Animator::NameOf(FigureAnimation::kServe), "Serve");

  // The frontend consumes a pending trigger once; the count stays.
  EXPECT_TRUE(anim.ConsumeTrigger(FigureAnimation::kServe));
  EXPECT_FALSE(anim.ConsumeTrigger(FigureAnimation::kServe));
  EXPECT_EQ(anim.TriggerCount(FigureAnimation::kServe), 2);
  // Never-set parameters read as zero and a float is not a trigger.
  EXPECT_EQ(anim.GetFloat("Speed"), 0.0f);
  EXPECT_EQ(anim.TriggerCount(FigureAnimation::kMoveBlend), 0);
}

TEST(Animator, SwapsAnimationSetsAndTheIkSwitch) {
  World world;
  auto& anim = world.CreateNode("player").AddComponent<Animator>();
  anim.SetAnimationSet("normalAnim");
  anim.SetAnimationSet("chopperAnim");
  anim.SetIk(true);
  anim.SetAnimationSet("chopperAnim");  // the same set again is no change
  EXPECT_EQ(anim.animationSet(), "chopperAnim");
  EXPECT_EQ(anim.animationSetId(), Animator::StringToHash("chopperAnim"));
  EXPECT_EQ(anim.animationSetChanges(), 2);
  EXPECT_TRUE(anim.ik());
  anim.SetIk(false);
  EXPECT_FALSE(anim.ik());
}

// A gift box: a one-second opening driven by the "Speed" parameter, with an event at its end.
TEST(Animator, StateEventFiresWhenPlaybackDrivenByAParameterReachesIt) {
  World world;
  auto& box = world.CreateNode("box").AddComponent<Animator>();
  box.Play("Cut");
  box.stateLoops = false;
  box.stateLength = 1.0f;
  box.speedParameter = Animator::StringToHash("Speed");
  int opened = 0;
  box.AddEvent(1.0f, [&] { ++opened; });

  for (int i = 0; i < 30; ++i) world.Step();  // Speed 0: the finger does not move
  EXPECT_EQ(box.normalizedTime(), 0.0f);

  box.SetFloat("Speed", 2.0f);
  int frames = 0;
  while (opened == 0 && frames < 100) {
    world.Step();
    ++frames;
  }
  EXPECT_EQ(opened, 1);
  EXPECT_NEAR(frames, 30, 1);  // half a second at twice the speed
  EXPECT_TRUE(box.stateFinished());
  for (int i = 0; i < 30; ++i) world.Step();
  EXPECT_EQ(opened, 1);  // a finished state fires nothing more
}

TEST(Animator, LoopingStateFiresItsEventsOncePerPass) {
  World world;
  auto& a = world.CreateNode("walker").AddComponent<Animator>();
  a.stateLength = 0.5f;
  std::vector<int> log;
  a.AddEvent(0.0f, [&] { log.push_back(0); });
  a.AddEvent(0.5f, [&] { log.push_back(5); });
  a.Play("Walk");
  for (int i = 0; i < 66; ++i) world.Step();  // 2.2 passes
  EXPECT_EQ(log, (std::vector<int>{0, 5, 0, 5, 0}));

  // A long frame skipping several passes still fires each of them, in order.
  log.clear();
  a.speed = 0.0f;
  world.Step();
  a.speed = 1.0f;
  world.Step(1.1f);
  EXPECT_EQ(log, (std::vector<int>{5, 0, 5, 0}));
}

TEST(Animator, InactiveAndDestroyedAnimatorsStopAdvancing) {
  World world;
  Node& n = world.CreateNode("n");
  auto& a = n.AddComponent<Animator>();
  a.Play("Idle");
  world.Step();
  float t = a.normalizedTime();
  n.SetActive(false);
  world.Step();
  EXPECT_EQ(a.normalizedTime(), t);
  n.SetActive(true);
  // An event that destroys its own figure: the figure is gone at the end of the frame and nothing dangles.
  a.AddEvent(0.5f, [&] { world.Destroy(n); });
  for (int i = 0; i < 60; ++i) world.Step();
  EXPECT_EQ(world.Find("n"), nullptr);
  EXPECT_EQ(world.Get<AnimatorSystem>().count(), 0u);
}

}  // namespace

// The effects kit as the real park attaches it: the main camera's colour-channel pass (all three channels
// kept, so the window skips it), the XP button's shine swept while a rank can be claimed, and the turning
// showcases of the vehicle offer and the investment case.
#include <gtest/gtest.h>

#include <string>

#include "platform/particles.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "presentation/effects.h"
#include "sim/sim_fixtures.h"

namespace {

class EffectsInThePark : public test_support::InProcessSim {
 protected:
  EffectsInThePark() : InProcessSim("parkline-effects") {}

  // The first node of that name, active or not (a search of the world sees only active ones).
  platform::Node* Named(const std::string& name) {
    for (auto* r : sim.world().FindObjectsOfType<Scripts::Effects::RotateJobs>(true))
      if (r->node().name() == name) return &r->node();
    return nullptr;
  }
};

TEST_F(EffectsInThePark, TheFilterTheShineAndTheSpinnersRun) {
  // Past the tutorial, on a later route (the offers show), with a full XP bar.
  for (const char* line : {"set-int CurState 1", "set-int CurTutIndex 7", "set-int CurLevelCount 5",
                           "set-int Added 1", "set-int XpAmount 100000", "restart", "wait 1"})
    Run(line);
  platform::World::Scope scope(sim.world());

  const auto& filter = sim.world().Get<platform::ScreenFilter>();
  EXPECT_EQ(filter.effect, Scripts::Effects::Effect::kMaterial);
  EXPECT_EQ(filter.keywords.size(), 3u) << "a channel is filtered out of the park";

  auto* loop = sim.world().FindObjectOfType<Scripts::Effects::ShineEffectAnimator>(true);
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->animating()) << "a claimable rank and no shine";
  auto* shine = loop->node().GetComponent<platform::ShineEffect>();
  ASSERT_NE(shine, nullptr);
  const float at = shine->location();

  struct Spinner {
    const char* name;
    platform::Node* node;
    platform::Quat before;
  };
  Spinner spinners[] = {{"Vehicles", nullptr, {}}, {"Case", nullptr, {}}};
  for (Spinner& s : spinners) {
    s.node = Named(s.name);
    ASSERT_NE(s.node, nullptr) << s.name;
    EXPECT_TRUE(s.node->activeInHierarchy()) << s.name << " is not shown";
    s.before = s.node->rotation();
  }
  Run("wait 0.5");
  EXPECT_NE(shine->location(), at) << "the shine stands still";
  for (const Spinner& s : spinners) {
    SCOPED_TRACE(s.name);
    const float turned = glm::degrees(glm::angle(glm::inverse(s.before) * s.node->rotation()));
    EXPECT_NEAR(turned, 30.0f, 2.0f) << "60 degrees a second about the vertical";
    EXPECT_NEAR(std::abs((s.node->rotation() * platform::Vec3(0, 1, 0)).y), 1.0f, 1e-4f) << "tipped over";
  }
}

}  // namespace

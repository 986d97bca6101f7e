// The effects manager's cash-pick burst and the attractor that pulls it.
#include "presentation/particles_manager.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/figures.h"
#include "content/park_def.h"
#include "platform/particles.h"
#include "platform/pool.h"
#include "support/world_fixture.h"

namespace {

using Scripts::Managers::ParticleAttractorSpherical;
using Scripts::Managers::ParticlesManager;

// Bursts start at the origin and the target stands 8 units along z and 1 up, so the notes have a
// clear distance to cover and their progress can be measured.
class ParticlesTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    std::ifstream in(std::string(PARKLINE_SOURCE_ASSETS_DIR) + "/park.json");
    content::RegisterParkTemplates(world(), content::ParsePark(nlohmann::json::parse(in), "park.json"));
    platform::Node& n = world().CreateNode("Effects");
    manager = &n.AddComponent<ParticlesManager>();
    // The limit sits between the burst sizes used below: a request for 20 is cut to 10, while 8
    // and 4 pass whole.
    manager->emissionCountLimit = 10;
    target = &world().CreateNode("Target");
    target->SetPosition(platform::Vec3(0.0f, 1.0f, 8.0f));
  }

  // Returns the first attractor found, or null when there is none, which is how a test sees that
  // it has gone back to the pool.
  ParticleAttractorSpherical* LiveAttractor() {
    for (auto* a : world().FindObjectsOfType<ParticleAttractorSpherical>()) return a;
    return nullptr;
  }

  ParticlesManager* manager = nullptr;
  platform::Node* target = nullptr;
};

TEST_F(ParticlesTest, ABurstEmitsAtMostTheLimit) {
  manager->PlayCashPickVfx(platform::Vec3(0.0f), 20, *target);
  Step();
  auto* emitter = LiveAttractor()->node().GetComponent<platform::ParticleEmitter>();
  EXPECT_EQ(emitter->emittedTotal(), 10);
  manager->PlayCashPickVfx(platform::Vec3(0.0f), 4, *target);
  Step();
  // Summed over all emitters, so it does not matter which one served the second burst: 10 + 4 = 14
  // shows that the limit applies to each burst, not to the running total.
  int total = 0;
  for (auto* e : world().FindObjectsOfType<platform::ParticleEmitter>()) total += e->emittedTotal();
  EXPECT_EQ(total, 14);
}

TEST_F(ParticlesTest, TheNotesFollowAfterHalfASecondAndTheAttractorIsBackInThePoolAfterOne) {
  manager->PlayCashPickVfx(platform::Vec3(0.0f), 8, *target);
  ParticleAttractorSpherical* a = LiveAttractor();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->target.get(), target);
  // At 60 frames a second, 27 frames are 0.45 s and the 6 that follow make 0.55 s, on either side
  // of the half-second switch.
  Step(27);
  EXPECT_FALSE(a->follow);
  Step(6);  // past 0.5 s
  EXPECT_TRUE(a->follow);
  auto* emitter = a->node().GetComponent<platform::ParticleEmitter>();
  auto meanDistance = [&] {
    float sum = 0.0f;
    for (auto& p : emitter->particles()) sum += glm::distance(p.position, target->position());
    // The divisor is kept at 1 or more, so an emitter with no live particle does not divide by
    // zero.
    return sum / static_cast<float>(std::max(1, emitter->aliveCount()));
  };
  float before = meanDistance();
  Step(10);
  EXPECT_LT(meanDistance(), before * 0.6f);
  EXPECT_EQ(world().Get<platform::Pool>().freeCount(std::string(content::kCashAttractorTemplate)), 0u);
  Step(30);  // 1 s after the call, arrived or not
  EXPECT_EQ(world().Get<platform::Pool>().freeCount(std::string(content::kCashAttractorTemplate)), 1u);
  EXPECT_EQ(LiveAttractor(), nullptr);
}

}  // namespace

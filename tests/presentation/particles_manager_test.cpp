// The effects manager's cash-pick burst and the attractor that pulls it.
#include "presentation/particles_manager.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/figures.h"
#include "content/park_def.h"
#include "content/sound_bank.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/pool.h"
#include "presentation/audio_manager.h"
#include "support/world_fixture.h"

namespace {

using Scripts::Managers::ParticleAttractorSpherical;
using Scripts::Managers::ParticlesManager;

class ParticlesTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // The templates come from the real park.json and are registered before any burst, because the
    // attractor is a pooled object that the tests later look up under its template name.
    std::ifstream in(std::string(PARKLINE_SOURCE_ASSETS_DIR) + "/park.json");
    content::RegisterParkTemplates(world(), content::ParsePark(nlohmann::json::parse(in), "park.json"));
    platform::Node& n = world().CreateNode("Effects");
    manager = &n.AddComponent<ParticlesManager>();
    // Lower than the 20 notes asked for in the limit test, yet above the 8 and 4 asked for
    // elsewhere, so only that one burst is cut.
    manager->emissionCountLimit = 10;
    target = &world().CreateNode("Target");
    target->SetPosition(platform::Vec3(0.0f, 1.0f, 8.0f));
  }

  // Returns the first attractor found, or null when there is none. With two bursts alive it does
  // not say which one comes back, so use it while a single burst is out.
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
  // Summed over all emitters, so it does not matter which one served the second burst: 10 from the
  // capped call and 4 from the one below the limit.
  int total = 0;
  for (auto* e : world().FindObjectsOfType<platform::ParticleEmitter>()) total += e->emittedTotal();
  EXPECT_EQ(total, 14);
}

TEST_F(ParticlesTest, TheNotesFollowAfterHalfASecondAndTheAttractorIsBackInThePoolAfterOne) {
  manager->PlayCashPickVfx(platform::Vec3(0.0f), 8, *target);
  ParticleAttractorSpherical* a = LiveAttractor();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->target.get(), target);
  // 27 frames are 0.45 s, just before the notes start to follow; the next 6 bring it to 0.55 s.
  Step(27);
  EXPECT_FALSE(a->follow);
  Step(6);  // past 0.5 s
  EXPECT_TRUE(a->follow);
  auto* emitter = a->node().GetComponent<platform::ParticleEmitter>();
  auto meanDistance = [&] {
    float sum = 0.0f;
    for (auto& p : emitter->particles()) sum += glm::distance(p.position, target->position());
    // The lower bound of 1 keeps the division defined when no particle is alive.
    return sum / static_cast<float>(std::max(1, emitter->aliveCount()));
  };
  float before = meanDistance();
  Step(10);
  EXPECT_LT(meanDistance(), before * 0.6f);
  // 43 frames, about 0.72 s after the call: the attractor is still out, so the pool has none free.
  EXPECT_EQ(world().Get<platform::Pool>().freeCount(std::string(content::kCashAttractorTemplate)), 0u);
  // This makes 73 frames, about 1.22 s, which is past the one second after which the attractor
  // goes back. LiveAttractor() then finds nothing, so a pooled attractor does not count as live.
  Step(30);  // 1 s after the call, arrived or not
  EXPECT_EQ(world().Get<platform::Pool>().freeCount(std::string(content::kCashAttractorTemplate)), 1u);
  EXPECT_EQ(LiveAttractor(), nullptr);
}

TEST_F(ParticlesTest, EachOneShotEffectPlaysAtItsPlaceWithItsSound) {
  content::InstallGameSounds();
  platform::Node& audioNode = world().CreateNode("Audio");
  // Kept inactive until the entries are in, because playCount reads the source of each entry and
  // the manager must see the full list when it is activated.
  audioNode.SetActive(false);
  auto& audio = audioNode.AddComponent<Scripts::Managers::AudioManager>();
  for (const char* name : {"GiftOpen", "CheckIn", "Hit"}) {
    Scripts::Managers::Sounds s;
    s.name = name;
    s.clip = {name};
    audio.sounds.push_back(s);
  }
  audioNode.SetActive(true);
  auto playCount = [&](std::string_view name) {
    for (auto& s : audio.sounds)
      if (s.name == name) return s.source->playCount();
    // -1 can never equal an expected count, so a missing entry fails the check.
    return -1;
  };
  auto emitterAt = [&](const char* name) {
    return &world().CreateNode(name).AddComponent<platform::ParticleEmitter>();
  };
  manager->unlockVfx = emitterAt("Unlock");
  manager->upgradeVfx = emitterAt("Upgrade");
  manager->rewardedCashVfx = emitterAt("Rewarded");

  struct Case {
    const char* name;
    // Pointers to members let one loop call each method and then read the matching emitter field
    // from the same manager.
    void (ParticlesManager::*play)(platform::Vec3);
    platform::ParticleEmitter* ParticlesManager::*emitter;
    const char* sound;
  };
  const Case cases[] = {
      {"unlock", &ParticlesManager::PlayUnlockVfxAt, &ParticlesManager::unlockVfx, "GiftOpen"},
      {"upgrade", &ParticlesManager::PlayUpgradeVfxAt, &ParticlesManager::upgradeVfx, "CheckIn"},
      {"rewarded cash", &ParticlesManager::PlayRewardedCashVfxAt, &ParticlesManager::rewardedCashVfx, "Hit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Vec3 at(3.0f, 0.5f, -2.0f);
    (manager->*c.play)(at);
    platform::ParticleEmitter* e = manager->*c.emitter;
    // No frame passes between the call and these checks, so the emitter must be moved and started,
    // and the sound played, within the call.
    EXPECT_TRUE(e->isEmitting());
    EXPECT_NEAR(glm::distance(e->node().position(), at), 0.0f, 1e-5f);
    EXPECT_EQ(playCount(c.sound), 1);
  }

  // No emitter placed: still heard. A silenced effect plays nothing.
  manager->unlockVfx = nullptr;
  manager->PlayUnlockVfxAt(platform::Vec3(0.0f));
  // One play from the loop and one from this call. No frame has passed in between, so the sound
  // starts again even though it has just begun.
  EXPECT_EQ(playCount("GiftOpen"), 2);
  manager->upgradeSound.clear();
  manager->PlayUpgradeVfxAt(platform::Vec3(0.0f));
  // Still the single play from the loop: clearing the name silences the sound while the emitter
  // stays in place.
  EXPECT_EQ(playCount("CheckIn"), 1);
}

}  // namespace

// particles_manager.h — one-shot effects: unlock, upgrade, rewarded cash, and the cash-pick burst of notes
// that flies to a target.
#pragma once

#include "core/presentation_links.h"
#include "platform/scene.h"

namespace platform {
class ParticleEmitter;
}

namespace Scripts::Managers {

// Published as IParticlesManager::Instance (ParticlesManager::Instance names the same slot).
class ParticlesManager : public platform::Component, public IParticlesManager {
 public:
  platform::ParticleEmitter* unlockVfx = nullptr;
  platform::ParticleEmitter* upgradeVfx = nullptr;
  platform::ParticleEmitter* rewardedCashVfx = nullptr;
  std::string attractorSpherical = "CashAttractor";  ///< pooled template with a ParticleAttractorSpherical
  int emissionCountLimit = 20;                       ///< [particles, > 0] most one cash-pick burst emits
  // Names in the sound table played with each one-shot effect; "" plays none.
  std::string unlockSound = "GiftOpen";
  std::string upgradeSound = "CheckIn";
  std::string rewardedCashSound = "Hit";

  void PlayUnlockVfxAt(platform::Vec3 position) override;
  void PlayUpgradeVfxAt(platform::Vec3 position) override;
  void PlayRewardedCashVfxAt(platform::Vec3 position) override;
  void PlayCashPickVfx(platform::Vec3 position, int emissionCount, platform::Node& target) override;

  void Awake() override;
  void OnDestroy() override;
};

// Draws the live particles of its emitter toward `target` while `follow` is set.
class ParticleAttractorSpherical : public platform::Component {
 public:
  platform::Ref<platform::Node> target;
  float speed = 5.0f;  ///< [1/s] fraction of the way per second
  bool follow = false;
  int numParticlesAlive = 0;

  void Start() override;
  void LateUpdate() override;

 private:
  platform::ParticleEmitter* ps = nullptr;
};

}  // namespace Scripts::Managers

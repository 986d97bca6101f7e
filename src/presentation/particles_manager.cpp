#include "presentation/particles_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/particles.h"
#include "platform/pool.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace Scripts::Managers {

namespace {

constexpr float kFollowAfter = 0.5f;   // [s] the notes hang in the air, then fly to the target
constexpr float kDespawnAfter = 1.0f;  // [s] the attractor goes back to the pool, arrived or not

void PlayAt(platform::ParticleEmitter* emitter, platform::Vec3 position, const std::string& sound) {
  // The sound plays even without an emitter: the player still hears the unlock.
  if (!sound.empty())
    if (auto* audio = IAudioManager::Instance.get()) audio->PlaySound(sound);
  if (!emitter) return;
  emitter->node().SetPosition(position);
  emitter->Play();
}

// Spherical interpolation of two points seen from the origin, t not clamped: the direction turns by t of
// the angle between them and the length blends linearly.
platform::Vec3 SlerpUnclamped(platform::Vec3 a, platform::Vec3 b, float t) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  platform::Vec3 da = a / la, db = b / lb;
  float cosTheta = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
  float theta = std::acos(cosTheta);
  float length = la + (lb - la) * t;
  if (theta < 1e-4f) return glm::normalize(da + (db - da) * t) * length;
  // The unit vector in the plane of a and b, at right angles to a, toward b.
  platform::Vec3 ortho = db - da * cosTheta;
  float lo = glm::length(ortho);
  if (lo < 1e-6f) return a + (b - a) * t;  // opposite directions: no plane to turn in
  ortho /= lo;
  float angle = theta * t;
  return (da * std::cos(angle) + ortho * std::sin(angle)) * length;
}

}  // namespace

void ParticlesManager::Awake() { Instance = this; }

void ParticlesManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void ParticlesManager::PlayUnlockVfxAt(platform::Vec3 position) { PlayAt(unlockVfx, position, unlockSound); }
void ParticlesManager::PlayUpgradeVfxAt(platform::Vec3 position) {
  PlayAt(upgradeVfx, position, upgradeSound);
}
void ParticlesManager::PlayRewardedCashVfxAt(platform::Vec3 position) {
  PlayAt(rewardedCashVfx, position, rewardedCashSound);
}

void ParticlesManager::PlayCashPickVfx(platform::Vec3 position, int emissionCount, platform::Node& target) {
  if (!world().HasTemplate(attractorSpherical)) {
    platform::Log::Error("ParticlesManager: no template " + attractorSpherical);
    return;
  }
  platform::Node& copy = platform::Pool::Spawn(attractorSpherical, position, platform::Quat(1, 0, 0, 0));
  auto* attractor = copy.GetComponentInChildren<ParticleAttractorSpherical>();
  auto* emitter = copy.GetComponentInChildren<platform::ParticleEmitter>();
  if (attractor) {
    attractor->follow = false;
    attractor->target = &target;
  }
  if (emitter) {
    int count = std::max(0, std::min(emissionCountLimit, emissionCount));
    if (emitter->settings.bursts.empty()) emitter->settings.bursts.push_back({0.0f, count});
    emitter->settings.bursts.front().count = count;
    emitter->Play();
  }
  platform::Ref<ParticleAttractorSpherical> attractorRef(attractor);
  platform::Tweens::DelayedCall(kFollowAfter, [attractorRef] {
    if (attractorRef) attractorRef->follow = true;
  }).SetTarget(*this);
  platform::Ref<platform::Node> copyRef(copy);
  platform::Tweens::DelayedCall(kDespawnAfter, [copyRef] {
    if (copyRef && !copyRef->destroyed()) platform::Pool::Despawn(*copyRef);
  }).SetTarget(*this);
}

void ParticleAttractorSpherical::Start() { ps = node().GetComponent<platform::ParticleEmitter>(); }

void ParticleAttractorSpherical::LateUpdate() {
  if (!ps) ps = node().GetComponent<platform::ParticleEmitter>();
  if (!ps) return;
  numParticlesAlive = ps->aliveCount();
  platform::Node* t = target.get();
  if (!t || !follow) return;
  platform::Vec3 goal = t->position();
  float fraction = speed * platform::Time::deltaTime();
  for (platform::Particle& p : ps->particles()) p.position = SlerpUnclamped(p.position, goal, fraction);
}

}  // namespace Scripts::Managers

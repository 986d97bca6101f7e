/*
 * Simulates particles on the CPU, recycles effects by name and records the current screen filter.
 * ParticleSystem steps the registered, active emitters in the tweens stage; an emitter moves its
 * live particles first, then adds new ones from its bursts and rate. ParticlePool hooks in after
 * that, so an effect whose last particle just died is switched off in the same frame. Emitters
 * register in Awake, which also seeds their random numbers, and leave in OnDestroy.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"

namespace platform {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// ParticleEmitter

float ParticleEmitter::Random01() {
  // Keeps the top 24 bits and divides by 2^24, which a float holds exactly, so the result lies in
  // [0, 1) and never rounds up to 1.
  return static_cast<float>(SplitMix64(rng_) >> 40) / static_cast<float>(1 << 24);
}

void ParticleEmitter::Awake() {
  auto& system = world().Get<ParticleSystem>();
  rng_ = system.NextSeed();
  buffer_.resize(static_cast<size_t>(std::max(1, settings.maxParticles)));
  system.Add(*this);
  registered_ = true;
}

void ParticleEmitter::OnEnable() {
  if (settings.playOnEnable) Play();
}

void ParticleEmitter::OnDisable() { Stop(false); }

void ParticleEmitter::OnDestroy() {
  if (registered_) world().Get<ParticleSystem>().Remove(*this);
  registered_ = false;
}

// Live particles from an earlier run stay. Bursts at time 0 fire here because the first span in
// Advance excludes its start.
void ParticleEmitter::Play() {
  emitting_ = true;
  playTime_ = 0.0f;
  rateCarry_ = 0.0f;
  for (const ParticleBurst& b : settings.bursts)
    if (b.time <= 0.0f) Emit(b.count);
}

void ParticleEmitter::Stop(bool keepParticles) {
  emitting_ = false;
  if (!keepParticles) count_ = 0;
}

int ParticleEmitter::Emit(int count) {
  // A changed capacity takes effect here; it is the only allocation outside of waking up.
  size_t cap = static_cast<size_t>(std::max(1, settings.maxParticles));
  // Shrinking drops the particles past the new end: 100 live with a capacity of 40 keeps the first
  // 40. Resizing can move the buffer, so spans taken earlier from particles() no longer hold.
  if (buffer_.size() != cap) {
    buffer_.resize(cap);
    count_ = std::min(count_, cap);
  }
  int n = 0;
  for (; n < count && count_ < buffer_.size(); ++n) EmitOne();
  return n;
}

void ParticleEmitter::EmitOne() {
  const EmitterSettings& s = settings;
  Node& n = node();
  // Direction: uniform over the cap of the cone around the emitter's up axis.
  float cone = std::clamp(s.coneAngle, 0.0f, 180.0f) * kPi / 180.0f;
  // The area of a spherical cap grows linearly with the cosine, so an even draw of cosTheta avoids
  // crowding at the axis. A 30 degree cone gives about 0.866 to 1.
  float cosTheta = 1.0f - Random01() * (1.0f - std::cos(cone));
  float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  float phi = Random01() * 2.0f * kPi;
  Vec3 dir = n.rotation() * Vec3(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
  Vec3 offset(0.0f);
  if (s.radius > 0.0f) {
    // The cube root spreads points evenly through the ball: half the radius holds 1/8 of the
    // volume, and cbrt(1/8) is 1/2.
    float u = Random01() * 2.0f - 1.0f, a = Random01() * 2.0f * kPi, r = s.radius * std::cbrt(Random01());
    float h = std::sqrt(std::max(0.0f, 1.0f - u * u));
    offset = r * Vec3(h * std::cos(a), u, h * std::sin(a));
  }
  auto lerp = [this](float a, float b) { return a + (b - a) * Random01(); };
  Particle& p = buffer_[count_++];
  p.position = n.position() + offset;
  p.velocity = dir * lerp(s.speedMin, std::max(s.speedMin, s.speedMax));
  p.age = 0.0f;
  // The floor keeps Advance from dividing by a zero lifetime.
  p.lifetime = std::max(1e-3f, lerp(s.lifetimeMin, std::max(s.lifetimeMin, s.lifetimeMax)));
  p.startSize = p.size = lerp(s.sizeMin, std::max(s.sizeMin, s.sizeMax));
  p.startColor = p.color = s.startColor;
  ++emittedTotal_;
}

void ParticleEmitter::Advance(float dt) {
  const EmitterSettings& s = settings;
  // Step the live particles; a dead one takes the place of the last.
  float keep = std::max(0.0f, 1.0f - s.drag * dt);
  for (size_t i = 0; i < count_;) {
    Particle& p = buffer_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put, so the particle moved in from the end still gets its step this frame.
      p = buffer_[--count_];
      continue;
    }
    // keep is clamped at 0 so that strong drag stops a particle instead of reversing it: drag 5
    // with dt 0.25 would give -0.25.
    p.velocity = (p.velocity + s.gravity * dt) * keep;
    p.position += p.velocity * dt;
    float f = p.age / p.lifetime;
    p.size = p.startSize * (1.0f + (s.endSizeFactor - 1.0f) * f);
    p.color = p.startColor + (s.endColor - p.startColor) * f;
    ++i;
  }
  if (!emitting_) return;

  // Emission inside (t0, t1] of the run; a looping run wraps once into its next pass.
  float duration = std::max(1e-3f, s.duration);
  auto emitSpan = [&](float t0, float t1, bool includeStart) {
    for (const ParticleBurst& b : s.bursts)
      if ((includeStart ? b.time >= t0 : b.time > t0) && b.time <= t1) Emit(b.count);
    // The fraction carries over between frames: a rate of 10 with dt 0.25 gives 2.5, so 2 now,
    // then 3 next time. Particles refused by a full buffer are not owed later.
    rateCarry_ += s.rateOverTime * (t1 - t0);
    int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    if (n > 0) Emit(n);
  };
  float t0 = playTime_, t1 = t0 + dt;
  if (t1 < duration) {
    emitSpan(t0, t1, false);
    playTime_ = t1;
    return;
  }
  emitSpan(t0, duration, false);
  if (!s.looping) {
    emitting_ = false;
    playTime_ = duration;
    return;
  }
  // With duration 1, a step of 0.25 from 0.9 emits over (0.9, 1], then over [0, 0.15]. The second
  // span includes its start so that bursts at time 0 fire again.
  playTime_ = std::fmod(t1 - duration, duration);
  emitSpan(0.0f, playTime_, true);
}

// ---------------------------------------------------------------------------------------------------------
// ParticleSystem

ParticleSystem::ParticleSystem(World& w) : world_(w), seedState_(w.config().seed ^ 0x5041525449434C45ull) {
  emitters_.reserve(64);
  w.AddStageHook(Stage::Tweens, [this] { Advance(); });
}

void ParticleSystem::Remove(ParticleEmitter& e) { std::erase(emitters_, &e); }

uint64_t ParticleSystem::NextSeed() { return SplitMix64(seedState_); }

void ParticleSystem::Advance() {
  float dt = world_.time().dt;
  for (ParticleEmitter* e : emitters_)
    if (e->isActiveAndEnabled()) e->Advance(dt);
}

// ---------------------------------------------------------------------------------------------------------
// ParticlePool

ParticlePool::ParticlePool(World& w) : world_(w) {
  w.Get<ParticleSystem>();  // its hook runs first, so Collect sees this frame's deaths
  entries_.reserve(32);
  w.AddStageHook(Stage::Tweens, [this] { Collect(); });
}

// Redefining a name affects emitters made afterwards; pooled ones keep their own copy of the old
// settings.
void ParticlePool::Define(std::string name, EmitterSettings settings) {
  defined_[std::move(name)] = std::move(settings);
}

bool ParticlePool::Has(std::string_view name) const {
  return defined_.contains(std::string(name)) || world_.HasTemplate(name);
}

bool ParticlePool::Make(std::string_view name, Entry& out) {
  auto it = defined_.find(std::string(name));
  if (it != defined_.end()) {
    Node& n = world_.CreateNode(std::string(name) + " (pooled)");
    n.SetActive(false);  // placed before it wakes, so an emitter that plays on enable starts in place
    out.root = n;
    out.emitter = &n.AddComponent<ParticleEmitter>(it->second);
    return true;
  }
  if (!world_.HasTemplate(name)) return false;
  Node& root = world_.Instantiate(name, Vec3(0.0f), Quat(1, 0, 0, 0));
  root.SetActive(false);
  if (auto* e = root.GetComponentInChildren<ParticleEmitter>(true)) {
    out.root = root;
    out.emitter = e;
    return true;
  }
  Log::Warning("particle template " + std::string(name) + " has no emitter");
  world_.Destroy(root);
  return false;
}

// The returned pointer is a loan: once Collect takes the emitter back, a later call may place it
// elsewhere. A looping effect stays in use until it is stopped.
ParticleEmitter* ParticlePool::PlayAt(std::string_view name, Vec3 position, Quat rotation) {
  Entry* entry = nullptr;
  for (Entry& e : entries_)
    if (!e.inUse && e.name == name && e.usable()) {
      entry = &e;
      break;
    }
  if (!entry) {
    Entry made{std::string(name)};
    if (!Make(name, made)) {
      Log::Warning("no particle effect named " + std::string(name));
      return nullptr;
    }
    entries_.push_back(std::move(made));
    entry = &entries_.back();
  }
  entry->inUse = true;
  ParticleEmitter* e = entry->emitter.get();
  // Placement comes before activation because OnEnable may emit at once from the node's position.
  entry->root->SetPosition(position);
  entry->root->SetRotation(rotation);
  entry->root->SetActive(true);
  // With playOnEnable the emitter is already running here, and a second Play would fire its time 0
  // bursts twice.
  if (!e->isEmitting()) e->Play();
  return e;
}

int ParticlePool::inUse(std::string_view name) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.inUse && e.usable() && e.name == name;
  }));
}

int ParticlePool::idle(std::string_view name) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.inUse && e.usable() && e.name == name;
  }));
}

void ParticlePool::Collect() {
  bool anyLost = false;
  for (Entry& entry : entries_) {
    if (!entry.usable()) {
      anyLost = true;  // a scene load took it; a fresh one is made on demand
      continue;
    }
    if (!entry.inUse || entry.emitter->isAlive()) continue;
    entry.root->SetActive(false);
    entry.inUse = false;
  }
  // Erasing waits until the loop is done, since it would invalidate the loop's iterators.
  if (anyLost) std::erase_if(entries_, [](const Entry& e) { return !e.usable(); });
}

// ---------------------------------------------------------------------------------------------------------
// ScreenFilter

void ScreenFilter::Set(std::string effectName, float strength_, std::vector<std::string> keywords_) {
  effect = std::move(effectName);
  strength = std::clamp(strength_, 0.0f, 1.0f);
  keywords = std::move(keywords_);
  // Rises even when the values are unchanged, so it counts calls rather than differences.
  ++changes;
}

void ScreenFilter::Clear() {
  effect.clear();
  strength = 0.0f;
  keywords.clear();
  ++changes;
}

}  // namespace platform

// particles.h — CPU particle emitters, a pool of one-shot effects, and the full-screen filter record.
//
// Sections:
//   1. Particle, EmitterSettings   one particle; what an emitter makes (bursts, rate, lifetime, motion,
//   looks)
//   2. ParticleEmitter             component: Play/Stop/Emit, live particles that callers read and write
//   3. ParticleSystem              per-world service: steps every emitter once a frame
//   4. ParticlePool                per-world: plays an effect by name at a position, takes it back when done
//   5. ScreenFilter                per-world record of the full-screen effect the frontend draws
//
// Who calls it: the effects manager (unlock, upgrade and cash bursts, the cash-pick attractor that reads and
// writes particle positions each frame after the updates), visitors' happy effects, the revive effect, the
// camera's colour filter; the frontend draws the live particles and the filter.
//
// Particles live in world space and are stepped in the tweens step (after the updates, before the step
// after them), so an attractor running in LateUpdate writes the positions that are drawn. Particle scatter
// comes from a generator of its own, seeded from the world's seed: effects replay exactly without taking
// numbers from the game's generator, so tuning an effect never changes a gameplay draw.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene.h"

namespace platform {

// ---------------------------------------------------------------------------------------------------------
// 1. Particle, EmitterSettings
// ---------------------------------------------------------------------------------------------------------

struct Particle {
  Vec3 position{0.0f};     ///< world units
  Vec3 velocity{0.0f};     ///< world units per second
  float age = 0.0f;        ///< seconds since it was emitted
  float lifetime = 1.0f;   ///< seconds it lives [Limit: > 0]; it dies when age reaches it
  float size = 1.0f;       ///< world units, current
  float startSize = 1.0f;  ///< world units, at emission
  Color color{1.0f};       ///< current
  Color startColor{1.0f};  ///< at emission
  float remaining() const { return lifetime - age; }
};

struct ParticleBurst {
  float time = 0.0f;  ///< seconds after Play [Limit: >= 0]
  int count = 10;     ///< particles [Limit: >= 0]
};

struct EmitterSettings {
  int maxParticles = 100;             ///< capacity, reserved when the emitter is created [Limit: >= 1]
  float duration = 1.0f;              ///< seconds of one play (bursts and rate run inside it) [Limit: > 0]
  bool looping = false;               ///< replay the duration until Stop
  float rateOverTime = 0.0f;          ///< particles per second while playing [Limit: >= 0]
  std::vector<ParticleBurst> bursts;  ///< fired once per play (per loop when looping)
  float lifetimeMin = 1.0f;           ///< seconds [Limit: > 0]
  float lifetimeMax = 1.0f;           ///< seconds [Limit: >= lifetimeMin]
  float speedMin = 1.0f;              ///< units per second at emission [Limit: >= 0]
  float speedMax = 2.0f;              ///< [Limit: >= speedMin]
  float coneAngle = 30.0f;            ///< degrees from the emitter's up axis; 180 = every direction [0, 180]
  float radius = 0.0f;                ///< spawn within this distance of the emitter [Limit: >= 0]
  float sizeMin = 0.2f;               ///< world units [Limit: >= 0]
  float sizeMax = 0.2f;
  float endSizeFactor = 1.0f;  ///< size at death relative to the start [Limit: >= 0]
  Color startColor{1.0f};
  Color endColor{1.0f};              ///< colour at death (alpha fades with it)
  Vec3 gravity{0.0f, -9.81f, 0.0f};  ///< units per second squared
  float drag = 0.0f;                 ///< fraction of speed lost per second [Limit: >= 0]
  bool playOnEnable = false;         ///< Play whenever the emitter becomes active
};

// ---------------------------------------------------------------------------------------------------------
// 2. ParticleEmitter
// ---------------------------------------------------------------------------------------------------------

class ParticleEmitter : public Component {
 public:
  ParticleEmitter() = default;
  explicit ParticleEmitter(EmitterSettings s) : settings(std::move(s)) {}

  EmitterSettings settings;  ///< read at each emission; maxParticles only when the emitter wakes

  // Play starts one run of the duration from its beginning (bursts again); Stop ends emission and, unless
  // `keepParticles`, clears the live particles. Emit adds `count` particles now (capped by capacity).
  void Play();
  void Stop(bool keepParticles = true);
  void Clear() { count_ = 0; }
  int Emit(int count);  // returns how many were emitted
  bool isEmitting() const { return emitting_; }
  bool isAlive() const { return emitting_ || count_ > 0; }  // emitting or particles still live
  float playTime() const { return playTime_; }              // seconds into the current run

  // The live particles, packed at the front of the buffer; callers may change any field (an attractor
  // writes positions). Order changes when particles die.
  std::span<Particle> particles() { return {buffer_.data(), count_}; }
  std::span<const Particle> particles() const { return {buffer_.data(), count_}; }
  int aliveCount() const { return static_cast<int>(count_); }
  int capacity() const { return static_cast<int>(buffer_.size()); }
  int emittedTotal() const { return emittedTotal_; }

  // Called by ParticleSystem once per frame with the scaled frame time.
  void Advance(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void EmitOne();
  float Random01();

  std::vector<Particle> buffer_;
  size_t count_ = 0;
  bool emitting_ = false;
  float playTime_ = 0.0f;
  float rateCarry_ = 0.0f;
  int emittedTotal_ = 0;
  uint64_t rng_ = 0;
  bool registered_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// 3. ParticleSystem
// ---------------------------------------------------------------------------------------------------------

class ParticleSystem {
 public:
  explicit ParticleSystem(World& w);

  void Add(ParticleEmitter& e) { emitters_.push_back(&e); }
  void Remove(ParticleEmitter& e);
  const std::vector<ParticleEmitter*>& emitters() const { return emitters_; }  // the frontend draws these
  uint64_t NextSeed();  // a distinct, replayable seed for each emitter

  void Advance();

 private:
  World& world_;
  std::vector<ParticleEmitter*> emitters_;
  uint64_t seedState_;
};

// ---------------------------------------------------------------------------------------------------------
// 4. ParticlePool
// ---------------------------------------------------------------------------------------------------------

class ParticlePool {
 public:
  explicit ParticlePool(World& w);

  // Effects by name: settings defined here, or else a world template whose copy carries a ParticleEmitter.
  void Define(std::string name, EmitterSettings settings);
  bool Has(std::string_view name) const;

  // Takes an idle emitter of that effect (or makes one), places it, plays it. It returns to the pool by
  // itself once it stops emitting and its last particle died. nullptr for an unknown name.
  ParticleEmitter* PlayAt(std::string_view name, Vec3 position, Quat rotation = Quat(1, 0, 0, 0));

  int inUse(std::string_view name) const;
  int idle(std::string_view name) const;

  void Collect();  // returns finished emitters; runs in each frame after particles step

 private:
  struct Entry {
    std::string name;
    Ref<Node> root;  // what the pool places and switches; the emitter may sit deeper in a template's copy
    Ref<ParticleEmitter> emitter;
    bool inUse = false;
    bool usable() const { return root && emitter && !root->destroyed() && !emitter->destroyed(); }
  };
  bool Make(std::string_view name, Entry& out);

  World& world_;
  std::unordered_map<std::string, EmitterSettings> defined_;
  std::vector<Entry> entries_;
};

// ---------------------------------------------------------------------------------------------------------
// 5. ScreenFilter
// ---------------------------------------------------------------------------------------------------------

// The one full-screen image pass (a colour-channel filter): the game sets it, the frontend draws it.
class ScreenFilter {
 public:
  explicit ScreenFilter(World&) {}

  void Set(std::string effectName, float strength = 1.0f, std::vector<std::string> keywords = {});
  void Clear();
  bool active() const { return !effect.empty(); }

  std::string effect;                 ///< "" = no filter ("ChromaScreen", ...)
  float strength = 0.0f;              ///< [0, 1]
  std::vector<std::string> keywords;  ///< shader switches ("ENABLE_RED_CHANNEL", ...)
  int changes = 0;                    ///< Set/Clear calls
};

}  // namespace platform

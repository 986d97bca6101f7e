// effects.h — small looks that hold no game state: the camera's colour-channel filter, the shine that
// sweeps across an interface element, a constant spinner and a lock that keeps only a node's turn.
#pragma once

#include <string>
#include <vector>

#include "core/presentation_links.h"
#include "platform/scene.h"

namespace platform {
class ShineEffect;
}

namespace Scripts::Effects {

// On the main camera: every frame hands the frontend the "ChromaScreen" pass with the channels it keeps.
// A channel whose keyword is missing from `keywords` is filtered out of the world's image.
class Effect : public platform::Component {
 public:
  static constexpr const char* kMaterial = "ChromaScreen";
  std::vector<std::string> keywords = {"ENABLE_RED_CHANNEL", "ENABLE_GREEN_CHANNEL", "ENABLE_BLUE_CHANNEL"};

  void LateUpdate() override;
  void OnDisable() override;
};

// Sweeps its shine from where it is to the far side in two seconds, over and over, unless `doItManually`
// leaves it to SetAnimation (the XP button's owner reaches it as IShineAnimator).
class ShineEffectAnimator : public platform::Component, public IShineAnimator {
 public:
  static constexpr float kSweepSeconds = 2.0f;
  bool doItManually = false;
  platform::ShineEffect* _effectForUGUI = nullptr;  ///< set by its builder; else the one on this node

  void SetAnimation(bool val) override;
  bool animating() const override { return _running; }

  void Start() override;
  void Update() override;

 private:
  bool _running = false;
  float _from = 0.0f;     // location the current sweep began at
  float _elapsed = 0.0f;  // [s] into the current sweep
};

// Turns its node about its own vertical axis.
class RotateJobs : public platform::Component {
 public:
  float rotateSpeed = 90.0f;  ///< [degrees per second]
  void Update() override;
};

// After the updates, keeps `targetToLock` upright at `lockAxis` x and z, leaving its turn about the
// vertical axis: a label over a swaying ride stays level.
class LockRotation : public platform::Component {
 public:
  platform::Node* targetToLock = nullptr;
  platform::Vec3 lockAxis{0.0f};  ///< [degrees] x and z kept; y unused
  void LateUpdate() override;
};

}  // namespace Scripts::Effects

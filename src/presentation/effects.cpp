#include "presentation/effects.h"

#include <algorithm>

#include "platform/particles.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace Scripts::Effects {

void Effect::LateUpdate() {
  auto& filter = world().Get<platform::ScreenFilter>();
  // Set only on a change: the record counts its changes and the frame path should not copy strings.
  if (filter.effect != kMaterial || filter.keywords != keywords || filter.strength != 1.0f)
    filter.Set(kMaterial, 1.0f, keywords);
}

void Effect::OnDisable() {
  auto& filter = world().Get<platform::ScreenFilter>();
  if (filter.effect == kMaterial) filter.Clear();
}

void ShineEffectAnimator::Start() {
  if (!_effectForUGUI) _effectForUGUI = node().GetComponent<platform::ShineEffect>();
  if (!doItManually) SetAnimation(true);
}

void ShineEffectAnimator::SetAnimation(bool val) {
  if (!_effectForUGUI) _effectForUGUI = node().GetComponent<platform::ShineEffect>();
  _running = val;
  if (!_effectForUGUI) return;
  _effectForUGUI->SetEnabled(val);
  if (val) {
    // A shine stopped at the far side would sweep nothing: it starts again from the near side.
    _from = _effectForUGUI->location() >= 1.0f ? 0.0f : _effectForUGUI->location();
    _elapsed = 0.0f;
  }
}

void ShineEffectAnimator::Update() {
  if (!_running || !_effectForUGUI) return;
  _elapsed += platform::Time::deltaTime();
  if (_elapsed >= kSweepSeconds) {
    // Each new sweep starts where the first one did.
    _elapsed -= kSweepSeconds * static_cast<float>(static_cast<int>(_elapsed / kSweepSeconds));
  }
  const float t = _elapsed / kSweepSeconds;
  _effectForUGUI->SetLocation(_from + (1.0f - _from) * t);
}

void RotateJobs::Update() {
  const float degrees = rotateSpeed * platform::Time::deltaTime();
  node().SetLocalRotation(node().localRotation() *
                          glm::angleAxis(glm::radians(degrees), platform::Vec3(0.0f, 1.0f, 0.0f)));
}

void LockRotation::LateUpdate() {
  if (!targetToLock) return;
  const platform::Vec3 e = targetToLock->localEulerAngles();
  targetToLock->SetLocalEulerAngles(platform::Vec3(lockAxis.x, e.y, lockAxis.z));
}

}  // namespace Scripts::Effects

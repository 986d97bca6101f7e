// seam_doubles.cpp — stand-ins for the audio, effects and tutorial seams while their implementations are
// not in the build. Weak: once the real ones are linked they take over and these vanish.
#include "presentation/audio_manager.h"
#include "presentation/particles_manager.h"
#include "progression/progression_links.h"

#define PARKLINE_WEAK __attribute__((weak))

namespace Scripts::Managers {
PARKLINE_WEAK platform::WorldStatic<AudioManager*> AudioManager::Instance;
PARKLINE_WEAK void AudioManager::PlaySound(std::string_view) {}
PARKLINE_WEAK void AudioManager::PlayOneShot(std::string_view) {}
// The lifecycle overrides carry the vtable and type info (weak too, as their key functions are).
PARKLINE_WEAK void AudioManager::Awake() {}
PARKLINE_WEAK void AudioManager::OnEnable() {}
PARKLINE_WEAK void AudioManager::OnDisable() {}
PARKLINE_WEAK void AudioManager::OnDestroy() {}
PARKLINE_WEAK platform::WorldStatic<ParticlesManager*> ParticlesManager::Instance;
PARKLINE_WEAK void ParticlesManager::PlayCashPickVfx(platform::Vec3, int, platform::Node&) {}
PARKLINE_WEAK void ParticlesManager::PlayRewardedCashVfxAt(platform::Vec3) {}
PARKLINE_WEAK void ParticlesManager::Awake() {}
PARKLINE_WEAK void ParticlesManager::OnDestroy() {}
}  // namespace Scripts::Managers

namespace Scripts::OnBoarding {
PARKLINE_WEAK platform::WorldStatic<ITutorialProgress*> ITutorialProgress::Instance;
PARKLINE_WEAK platform::WorldStatic<bool> ITutorialProgress::TutorialComplete;
}  // namespace Scripts::OnBoarding

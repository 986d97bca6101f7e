// audio_manager.h — plays every sound of the game by name: the two looping background tracks and the
// short effects; lowers the background under effects and mutes it by the "Sound" setting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/enums.h"
#include "core/presentation_links.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace platform {
class AudioSource;
}

namespace Scripts::Managers {

// One entry of the sound table.
struct Sounds {
  std::string name;                         ///< the key of play and stop calls
  std::vector<std::string> clip;            ///< clip names of the clip bank
  platform::AudioSource* source = nullptr;  ///< filled at start-up
  float volume = 0.5f;                      ///< [0, 1]
  float pitch = 1.0f;                       ///< [> 0]
  bool loop = false;
  bool useRandomClip = false;
};

// Published as IAudioManager::Instance (AudioManager::Instance names the same slot).
class AudioManager : public platform::Component, public IAudioManager {
 public:
  std::vector<Sounds> sounds;

  void PlaySound(std::string_view sound) override;    ///< from its start, even if playing
  void PlayOneShot(std::string_view sound) override;  ///< only if not already playing
  void PlayBg(std::string_view sound);
  void StopSound(std::string_view sound) override;
  void MuteSound(std::string_view sound, bool toMute);
  bool GetSound(std::string_view sound) const;  ///< is it playing

  // Event handlers.
  void StopAllBgMusic(GameState state);
  void AdjustGameAudio();
  void PlayArrivalSound();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Sounds* Find(std::string_view name);
  const Sounds* Find(std::string_view name) const;
  void SuppressAndResumeTheBg();
  bool _inPark = true;
  uint64_t _clipPicks =
      0;  ///< its own stream, seeded from the world's seed: a sound never shifts a gameplay draw
  bool _suppressed = false;  // an effect has lowered the background and it has not come back yet
  float _bgVolume = 0.5f;    // the background's volume from before the effects lowered it
  platform::Tween _resume;
  platform::Tween _resumeFade;
};

}  // namespace Scripts::Managers

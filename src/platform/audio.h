// audio.h — audio sources and the per-world list of voices that are sounding now.
//
// Sections:
//   1. Voice         one sounding clip: what the frontend's mixer plays this frame
//   2. AudioSource   component: clip, loop, volume, pitch, mute, play, stop, is playing, overlapping
//   one-shots
//   3. AudioMixer    per-world service: advances every source at the end of a frame and lists its voices
//
// Who calls it: the game's audio manager (one source per sound entry), booths and cars with their own
// source; the frontend reads AudioMixer::voices() after each frame and feeds SDL. The headless simulator
// runs the same model without a device, so "is playing" behaves identically with and without sound.
//
// Clips are names in the synthesised bank (audio_synth.h). A clip that is not looping stops by itself when
// its playback position passes its length; positions advance with unscaled frame time times pitch, so a
// sound keeps its length while the game's time scale changes. Volume, pitch and mute are read live, every
// frame, so a tween on `volume` is heard while the clip plays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_synth.h"
#include "platform/scene.h"

namespace platform {

class AudioSource;

// ---------------------------------------------------------------------------------------------------------
// 1. Voice
// ---------------------------------------------------------------------------------------------------------

struct Voice {
  uint64_t id = 0;            ///< the same for as long as this voice sounds; new for every play
  int clip = -1;              ///< index in ClipBank::Shared()
  std::string_view clipName;  ///< the clip's name (stable for the process)
  float position = 0.0f;      ///< seconds into the clip [0, length)
  float volume = 0.0f;        ///< gain to play at: source volume x one-shot scale, 0 when muted [0, 1]
  float pitch = 1.0f;         ///< playback rate [Limit: > 0]
  bool loop = false;
  bool muted = false;
  bool oneShot = false;
  const AudioSource* source = nullptr;  ///< valid only until the next frame
};

// ---------------------------------------------------------------------------------------------------------
// 2. AudioSource
// ---------------------------------------------------------------------------------------------------------

class AudioSource : public Component {
 public:
  static constexpr size_t kMaxOneShots = 8;  ///< overlapping one-shots per source; the oldest gives way

  std::string clip;           ///< name in the clip bank; taken when Play starts
  bool loop = false;          ///< read live: clearing it lets a looping clip end at its next pass
  float volume = 1.0f;        ///< [0, 1]
  float pitch = 1.0f;         ///< playback rate [Limit: > 0]
  bool mute = false;          ///< silent but still playing (keeps its position)
  bool playOnEnable = false;  ///< start `clip` whenever the source becomes active

  // Starts `clip` from its start, even while it plays. An unknown clip, or a source that is not active and
  // enabled, plays nothing (with a warning in the log).
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  bool isPlaying() const { return main_.playing; }                      // the clip only, not the one-shots
  float time() const { return main_.playing ? main_.position : 0.0f; }  // seconds into the clip
  const std::string& playingClip() const { return playingClip_; }       // what Play started ("" when stopped)

  // Plays `clipName` once over whatever already sounds (the source's own clip and earlier one-shots), at
  // volume x volumeScale; `clip` is not changed.
  void PlayOneShot(std::string_view clipName, float volumeScale = 1.0f);
  size_t activeOneShots() const { return oneShots_.size(); }

  int playCount() const { return playCount_; }        // Play calls that started the clip
  int oneShotCount() const { return oneShotCount_; }  // one-shots started

  // Called by AudioMixer at the end of each frame with the unscaled frame time; voices started in `frame`
  // itself keep their position 0 for this frame.
  void Advance(float dt, uint64_t frame);
  void AppendVoices(std::vector<Voice>& out) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Playback {
    bool playing = false;
    int clip = -1;
    float length = 0.0f;
    float position = 0.0f;
    float volumeScale = 1.0f;
    uint64_t id = 0;
    uint64_t startFrame = 0;
  };
  bool Advance(Playback& p, float dt, uint64_t frame, bool looping);  // false when it ended
  const AudioClip* Resolve(std::string_view name, const char* what) const;

  Playback main_;
  std::string playingClip_;
  std::vector<Playback> oneShots_;
  int playCount_ = 0;
  int oneShotCount_ = 0;
  bool registered_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// 3. AudioMixer
// ---------------------------------------------------------------------------------------------------------

class AudioMixer {
 public:
  explicit AudioMixer(World& w);

  // Every voice sounding after the last frame (muted ones included, at volume 0), sources in creation order.
  const std::vector<Voice>& voices() const { return voices_; }
  size_t CountVoices(std::string_view clipName) const;  // audible or not
  float masterVolume = 1.0f;                            ///< the frontend's overall gain [0, 1]

  void Add(AudioSource& s) { sources_.push_back(&s); }
  void Remove(AudioSource& s);
  uint64_t NextVoiceId() { return nextVoiceId_++; }

  // Advances every source and rebuilds voices(); runs at the end of each frame.
  void Advance();

 private:
  World& world_;
  std::vector<AudioSource*> sources_;
  std::vector<Voice> voices_;
  uint64_t nextVoiceId_ = 1;
};

}  // namespace platform

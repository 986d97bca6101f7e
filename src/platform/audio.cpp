/*
 * Tracks which clips are sounding without touching a sound device. Play and PlayOneShot look the
 * clip up in the shared bank and record a playback with a fresh voice id from the world's mixer.
 * At the end of a frame the mixer advances its registered sources, drops what has ended and
 * rebuilds the voice list from the rest. Awake registers a source and OnDestroy takes it out
 * again.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/time.h"

namespace platform {

const AudioClip* AudioSource::Resolve(std::string_view name, const char* what) const {
  if (!isActiveAndEnabled()) {
    Log::Warning(std::string("audio source on ") + node().name() + " is not active: " + what + " ignored");
    return nullptr;
  }
  const AudioClip* c = ClipBank::Shared().Find(name);
  if (!c)
    Log::Warning(std::string("no audio clip named \"") + std::string(name) + "\" (" + what + " on " +
                 node().name() + ")");
  return c;
}

void AudioSource::Play() {
  const AudioClip* c = Resolve(clip, "Play");
  if (!c) return;
  auto& mixer = world().Get<AudioMixer>();
  // Index and length are copied, so changing `clip` later does not affect what is sounding. A
  // failed lookup returns above and leaves an earlier playback running.
  main_ = Playback{true, c->index, c->length, 0.0f, 1.0f, mixer.NextVoiceId(), world().frameCount()};
  playingClip_ = clip;
  ++playCount_;
}

void AudioSource::Stop() {
  main_.playing = false;
  playingClip_.clear();
  oneShots_.clear();
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
  const AudioClip* c = Resolve(clipName, "PlayOneShot");
  if (!c) return;
  // One-shots are stored oldest first, so a ninth one pushes out the front entry.
  if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
  auto& mixer = world().Get<AudioMixer>();
  oneShots_.push_back(Playback{true, c->index, c->length, 0.0f, std::max(0.0f, volumeScale),
                               mixer.NextVoiceId(), world().frameCount()});
  ++oneShotCount_;
}

bool AudioSource::Advance(Playback& p, float dt, uint64_t frame, bool looping) {
  if (!p.playing) return false;
  if (p.startFrame == frame) return true;
  // A negative pitch counts as 0, which holds the position instead of running backwards.
  p.position += dt * std::max(0.0f, pitch);
  if (p.position < p.length) return true;
  if (looping && p.length > 0.0f) {
    // Keeping the overshoot holds the loop in time: at length 2, position 2.1 becomes 0.1, not 0.
    // A zero length never gets here, as fmod by 0 gives NaN.
    p.position = std::fmod(p.position, p.length);
    return true;
  }
  p.playing = false;
  return false;
}

void AudioSource::Advance(float dt, uint64_t frame) {
  if (main_.playing && !Advance(main_, dt, frame, loop)) playingClip_.clear();
  std::erase_if(oneShots_, [&](Playback& p) { return !Advance(p, dt, frame, false); });
}

void AudioSource::AppendVoices(std::vector<Voice>& out) const {
  const ClipBank& bank = ClipBank::Shared();
  auto add = [&](const Playback& p, bool looping, bool oneShot) {
    Voice v;
    v.id = p.id;
    v.clip = p.clip;
    v.clipName = bank.at(p.clip).name;
    v.position = p.position;
    v.muted = mute;
    // The product is clamped after scaling, so volume 0.8 with scale 2 plays at 1.
    v.volume = mute ? 0.0f : std::clamp(volume * p.volumeScale, 0.0f, 1.0f);
    v.pitch = pitch;
    v.loop = looping;
    v.oneShot = oneShot;
    v.source = this;
    out.push_back(v);
  };
  if (main_.playing) add(main_, loop, false);
  for (const Playback& p : oneShots_) add(p, false, true);
}

void AudioSource::Awake() {
  oneShots_.reserve(kMaxOneShots);
  world().Get<AudioMixer>().Add(*this);
  registered_ = true;
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (registered_) world().Get<AudioMixer>().Remove(*this);
  registered_ = false;
}

// ---------------------------------------------------------------------------------------------------------

AudioMixer::AudioMixer(World& w) : world_(w) {
  sources_.reserve(64);
  voices_.reserve(64);
  w.AddStageHook(Stage::EndOfFrame, [this] { Advance(); });
}

void AudioMixer::Remove(AudioSource& s) {
  std::erase(sources_, &s);
  // The voices go too, since they hold a pointer to the source and the list is not rebuilt until
  // the next Advance.
  std::erase_if(voices_, [&](const Voice& v) { return v.source == &s; });
}

size_t AudioMixer::CountVoices(std::string_view clipName) const {
  return static_cast<size_t>(
      std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.clipName == clipName; }));
}

void AudioMixer::Advance() {
  float dt = world_.time().unscaledDt;
  uint64_t frame = world_.frameCount();
  voices_.clear();
  for (AudioSource* s : sources_) {
    s->Advance(dt, frame);
    s->AppendVoices(voices_);
  }
}

}  // namespace platform

/*
 * Plays named sounds and swaps two background tracks as the game state changes. Awake gives each
 * entry its own audio source on a child node, so it has to run before a lookup by name can
 * succeed. Effects lower the current background track for a moment, and a delay followed by a fade
 * brings it back. Game events drive the track changes and muting while the component is enabled.
 */
#include "presentation/audio_manager.h"

#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace Scripts::Managers {

namespace {
constexpr std::string_view kBgPark = "BG-Park";
constexpr std::string_view kBgTrain = "BG-Train";
constexpr std::string_view kArrival = "Arrival";
constexpr float kSuppressedVolume = 0.25f;  // the background under an effect
constexpr float kSuppressSeconds = 1.0f;    // how long it stays down
constexpr float kResumeSeconds = 0.15f;     // how long it takes to come back
}  // namespace

void AudioManager::Awake() {
  _clipPicks = world().config().seed ^ 0xA0D10C11ull;
  Instance = this;
  // One source per entry, so one entry plays one sound at a time.
  for (Sounds& s : sounds) {
    platform::Node& n = world().CreateNode("Sound_" + s.name, &node());
    auto& source = n.AddComponent<platform::AudioSource>();
    source.clip = s.clip.empty() ? std::string() : s.clip.front();
    source.loop = s.loop;
    source.volume = s.volume;
    source.pitch = s.pitch;
    s.source = &source;
  }
}

void AudioManager::OnEnable() {
  EventsManager::OnChangeGameState.Add(this, &AudioManager::StopAllBgMusic);
  EventsManager::OnSoundAdjusted.Add(this, &AudioManager::AdjustGameAudio);
  EventsManager::OnSceneTransition.Add(this, &AudioManager::PlayArrivalSound);
}

void AudioManager::OnDisable() {
  EventsManager::OnChangeGameState.Remove(this, &AudioManager::StopAllBgMusic);
  EventsManager::OnSoundAdjusted.Remove(this, &AudioManager::AdjustGameAudio);
  EventsManager::OnSceneTransition.Remove(this, &AudioManager::PlayArrivalSound);
}

void AudioManager::OnDestroy() {
  // A manager that woke later may have taken over Instance, so only the current holder clears it.
  if (Instance.get() == this) Instance = nullptr;
}

// The first entry with the name decides, so a later duplicate is unreachable. An entry added after
// Awake has no source and counts as not found.
Sounds* AudioManager::Find(std::string_view name) {
  for (Sounds& s : sounds)
    if (s.name == name) return s.source ? &s : nullptr;
  return nullptr;
}

const Sounds* AudioManager::Find(std::string_view name) const {
  for (const Sounds& s : sounds)
    if (s.name == name) return s.source ? &s : nullptr;
  return nullptr;
}

namespace {

// The entry's loop, volume and pitch onto its source.
void ApplySettings(const Sounds& s) {
  s.source->loop = s.loop;
  s.source->volume = s.volume;
  s.source->pitch = s.pitch;
}

Sounds* Missing(std::string_view name) {
  platform::Log::Error("Sound: " + std::string(name) + " not found");
  return nullptr;
}

}  // namespace

void AudioManager::PlaySound(std::string_view sound) {
  Sounds* s = Find(sound);
  if (!s) {
    Missing(sound);
    return;
  }
  s->source->loop = s->loop;
  // With useRandomClip the source keeps the clip it has (a random one chosen by PlayOneShot).
  if (!s->useRandomClip && !s->clip.empty()) s->source->clip = s->clip.front();
  s->source->volume = s->volume;
  s->source->pitch = s->pitch;
  SuppressAndResumeTheBg();
  s->source->Play();
}

void AudioManager::PlayOneShot(std::string_view sound) {
  Sounds* s = Find(sound);
  if (!s) {
    Missing(sound);
    return;
  }
  s->source->loop = s->loop;
  if (!s->clip.empty()) {
    // The remainder keeps the index in range: with 3 clips it is 0, 1 or 2. The empty check above
    // also prevents a division by zero.
    size_t i = s->useRandomClip ? static_cast<size_t>(platform::SplitMix64(_clipPicks) % s->clip.size()) : 0;
    s->source->clip = s->clip[i];
  }
  s->source->volume = s->volume;
  s->source->pitch = s->pitch;
  // A repeat while the entry still plays neither restarts it nor prolongs the lowered background,
  // though its settings have already been written.
  if (s->source->isPlaying()) return;
  SuppressAndResumeTheBg();
  s->source->Play();
}

void AudioManager::PlayBg(std::string_view sound) {
  Sounds* s = Find(sound);
  if (!s) {
    Missing(sound);
    return;
  }
  ApplySettings(*s);
  if (!s->clip.empty()) s->source->clip = s->clip.front();
  _bgVolume = s->volume;
  s->source->Play();
}

void AudioManager::StopSound(std::string_view sound) {
  Sounds* s = Find(sound);
  if (!s) {
    Missing(sound);
    return;
  }
  // This also puts the entry's own volume back on the source, undoing any lowering.
  ApplySettings(*s);
  s->source->Stop();
}

void AudioManager::MuteSound(std::string_view sound, bool toMute) {
  Sounds* s = Find(sound);
  if (!s) {
    Missing(sound);
    return;
  }
  ApplySettings(*s);
  s->source->mute = toMute;
}

// A missing entry logs an error and counts as not playing.
bool AudioManager::GetSound(std::string_view sound) const {
  const Sounds* s = Find(sound);
  if (!s) {
    Missing(sound);
    return false;
  }
  return s->source->isPlaying();
}

void AudioManager::SuppressAndResumeTheBg() {
  Sounds* bg = Find(_inPark ? kBgPark : kBgTrain);
  if (!bg) return;
  platform::AudioSource* source = bg->source;
  // Overlapping effects: the volume to come back to is the one from before the first of them, not the
  // lowered one, so the track never stays stuck at the lowered volume.
  if (!_suppressed) _bgVolume = source->volume;
  // Stays true until the fade completes, so an effect during the fade does not save a half-raised
  // volume. With a track at 0.8 and effects at 0 s and 0.5 s, the second keeps 0.8 as the goal and
  // restarts the delay; the track is back at 1.65 s.
  _suppressed = true;
  source->volume = kSuppressedVolume;
  // Both stages must go, or an earlier effect's fade would raise the track under the new one.
  platform::Tweens::Kill(_resume);
  platform::Tweens::Kill(_resumeFade);
  platform::Ref<platform::AudioSource> ref(source);
  _resume = platform::Tweens::DelayedCall(kSuppressSeconds, [this, ref] {
    if (!ref) return;
    // Start and goal volumes are read when the delay ends, not when the effect began.
    _resumeFade = platform::Tweens::Float(ref->volume, _bgVolume, kResumeSeconds,
                                          [ref](float v) {
                                            if (ref) ref->volume = v;
                                          })
                      .SetTarget(*this)
                      .OnComplete([this] { _suppressed = false; });
  });
  _resume.SetTarget(*this);
}

void AudioManager::StopAllBgMusic(GameState state) {
  if (state == GameState::DrivingState) {
    StopSound(kBgPark);
    // Cleared so that the next effect saves the new track's volume instead of keeping an old one.
    _suppressed = false;
    PlayBg(kBgTrain);
    _inPark = false;
  } else {
    StopSound(kBgTrain);
    // Moving between two non-driving states leaves the park track running instead of restarting
    // it.
    if (!GetSound(kBgPark)) {
      _suppressed = false;
      PlayBg(kBgPark);
    }
    _inPark = true;
  }
  AdjustGameAudio();
}

void AudioManager::AdjustGameAudio() {
  // A stored 1 means muted; without a stored value the music is audible. Only the two background
  // tracks are affected.
  bool muted = platform::PlayerPrefs::GetInt(Scripts::PrefKeys::Sound, 0) == 1;
  MuteSound(kBgPark, muted);
  MuteSound(kBgTrain, muted);
}

void AudioManager::PlayArrivalSound() {
  // Neither track is restarted here; the next game state change does that.
  StopSound(kBgPark);
  StopSound(kBgTrain);
  _suppressed = false;
  PlaySound(kArrival);
}

}  // namespace Scripts::Managers

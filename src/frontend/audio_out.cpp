#include "frontend/audio_out.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL.h>
#include <dlfcn.h>

#include "platform/audio_synth.h"

namespace frontend {

namespace {

constexpr double kSampleSeconds = 1.0 / double(platform::kAudioSampleRate);
constexpr float kRampPerSample = 1.0f / (0.006f * float(platform::kAudioSampleRate));  // 6 ms from 0 to 1
constexpr double kJumpSeconds = 0.08;  // further off than this from the game's position: jump there
constexpr size_t kMaxVoices = 64;

// ALSA, below SDL, prints its own complaints on stderr while SDL probes for a device; the one line we print
// says it all. Its error handler is process-wide and set once; redirecting stderr instead would also swallow
// the game's own lines printed meanwhile on the main thread.
#ifndef __EMSCRIPTEN__  // the browser's audio has no ALSA, and no dynamic loading to reach it
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

void SilenceAlsa() {
#ifndef __EMSCRIPTEN__
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) alsa = ::dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;  // no ALSA: nothing to quieten
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
    // The library stays loaded: SDL uses it, and the handler must outlive every call into it.
  });
#endif
}

}  // namespace

AudioOutput::~AudioOutput() { Close(); }

AudioOutput::AudioOutput() {
  submitted_.reserve(kMaxVoices);
  taken_.reserve(kMaxVoices);
  playing_.reserve(kMaxVoices * 2);
}

bool AudioOutput::Open(std::string& message) {
  (void)platform::ClipBank::Shared();
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    message = std::string("parkline: no audio (") + SDL_GetError() + "); continuing without sound";
    return false;
  }
  audioStarted_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = platform::kAudioSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device == 0) {
    message = std::string("parkline: no audio device (") + SDL_GetError() + "); continuing without sound";
    Shutdown();
    return false;
  }
  channels_ = have.channels;
  device_ = device;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void AudioOutput::OpenInBackground() {
  if (opener_.joinable() || isOpen()) return;
  auto open = [this] {
    std::string message;
    if (!Open(message)) std::fprintf(stderr, "%s\n", message.c_str());
  };
#ifdef __EMSCRIPTEN__
  open();  // the page has one thread; the browser's audio context answers at once
#else
  opener_ = std::thread(open);
#endif
}

void AudioOutput::Close() {
  if (opener_.joinable()) opener_.join();
  Shutdown();
}

void AudioOutput::Shutdown() {
  if (uint32_t device = device_.exchange(0); device != 0) SDL_CloseAudioDevice(device);
  if (audioStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
  }
}

void AudioOutput::Submit(const std::vector<platform::Voice>& voices, float masterVolume, float frameSeconds) {
  std::lock_guard lock(mutex_);
  submitted_.clear();
  for (const platform::Voice& v : voices) {
    if (submitted_.size() >= kMaxVoices) break;
    if (v.clip < 0) continue;
    submitted_.push_back({v.id, v.clip, v.position, v.muted ? 0.0f : v.volume, v.pitch, v.loop});
  }
  master_ = std::clamp(masterVolume, 0.0f, 1.0f);
  frameSeconds_ = std::max(frameSeconds, 1e-3f);
  fresh_ = true;
}

void AudioOutput::Callback(void* self, uint8_t* stream, int bytes) {
  auto* out = static_cast<AudioOutput*>(self);
  int channels = std::max(out->channels_, 1);
  out->Mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)) / channels, channels);
}

void AudioOutput::TakeSubmission() {
  float frameSeconds;
  {
    std::lock_guard lock(mutex_);
    if (!fresh_) return;
    fresh_ = false;
    taken_.swap(submitted_);
    masterGain_ = master_;
    frameSeconds = frameSeconds_;
  }
  const platform::ClipBank& bank = platform::ClipBank::Shared();
  for (Playing& p : playing_) p.fading = true;
  for (const Shared& s : taken_) {
    if (s.clip < 0 || size_t(s.clip) >= bank.clips().size()) continue;
    double length = bank.at(s.clip).length;
    // The game may move the voice on by a frame and a half before it speaks again.
    double reach = 1.5 * double(frameSeconds) * double(s.pitch);
    auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.id == s.id; });
    if (it == playing_.end()) {
      if (playing_.size() >= playing_.capacity()) continue;
      playing_.push_back(
          {s.id, s.clip, double(s.position), reach, s.volume, s.volume, s.pitch, s.pitch, s.loop, false});
      continue;
    }
    Playing& p = *it;
    double error = double(s.position) - p.position;
    if (p.loop && length > 0.0) {
      if (error > length * 0.5) error -= length;
      if (error < -length * 0.5) error += length;
    }
    if (std::abs(error) > kJumpSeconds) {
      p.position = s.position;
      p.rate = s.pitch;
    } else {
      // Ease back onto the game's clock over a few frames without a audible change of pitch.
      p.rate = s.pitch * float(1.0 + std::clamp(error * 2.0, -0.02, 0.02));
    }
    p.clip = s.clip;
    p.reach = reach + std::max(0.0, error);
    p.target = s.volume;
    p.pitch = s.pitch;
    p.loop = s.loop;
    p.fading = false;
  }
  for (Playing& p : playing_)
    if (p.fading) p.target = 0.0f;
}

void AudioOutput::Mix(float* out, int frames, int channels) {
  std::fill(out, out + size_t(frames) * size_t(channels), 0.0f);
  TakeSubmission();
  const platform::ClipBank& bank = platform::ClipBank::Shared();
  for (Playing& p : playing_) {
    const platform::AudioClip& clip = bank.at(p.clip);
    const std::vector<float>& samples = clip.samples;
    if (samples.empty()) {
      p.fading = true;
      p.gain = 0.0f;
      continue;
    }
    const double length = double(samples.size()) * kSampleSeconds;
    const double step = double(p.rate) * kSampleSeconds;
    for (int f = 0; f < frames; ++f) {
      if (p.reach <= 0.0) break;  // the game has not moved it further yet
      if (p.position >= length) {
        if (!p.loop) {
          p.fading = true;
          p.gain = 0.0f;
          break;
        }
        p.position = std::fmod(p.position, length);
      }
      double at = p.position / kSampleSeconds;
      size_t i0 = size_t(at);
      float frac = float(at - double(i0));
      size_t i1 = i0 + 1 < samples.size() ? i0 + 1 : (p.loop ? 0 : i0);
      float s = samples[i0] + (samples[i1] - samples[i0]) * frac;
      p.gain += std::clamp(p.target - p.gain, -kRampPerSample, kRampPerSample);
      float v = s * p.gain * masterGain_;
      for (int c = 0; c < channels; ++c) out[size_t(f) * size_t(channels) + size_t(c)] += v;
      p.position += step;
      p.reach -= step;
      if (p.fading && p.gain <= 0.0f) break;
    }
  }
  std::erase_if(playing_, [](const Playing& p) { return p.fading && p.gain <= 0.0f; });
  for (size_t i = 0, n = size_t(frames) * size_t(channels); i < n; ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace frontend

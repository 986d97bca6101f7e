// audio_out.h — plays the world's sounding voices (audio.h) through the SDL2 audio device.
//
// Who calls it: the frame loop, once per frame after the world has stepped, with AudioMixer::voices().
//
// The game owns playback: it advances every voice's position each frame. Submit copies the small voice
// list under a mutex; the device's callback thread mixes from its own copy and only moves each voice on
// between two submissions (at the voice's pitch), easing towards the game's position when it drifts and
// jumping when it is far off (a restart). Gains ramp over a few milliseconds, so a stop, a mute or a new
// volume never clicks. Clips come from ClipBank::Shared(), which is immutable once built.
//
// Without an audio device (a CI machine, a server under Xvfb) Open fails with one line and every other
// call does nothing: the game runs on silently.
//
// The window opens the device with OpenInBackground: probing for a device, and above all giving up on one
// that is not there (the sound system's shutdown waits out its device watcher), takes tens of milliseconds
// the first frame need not wait for. Until the device plays, isOpen() is false and Submit is skipped; the
// game's voices keep their positions, so sound starts where the game is.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"

namespace frontend {

class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default device at 44100 Hz float (stereo, or mono where that is all there is). False with
  // one line in `message` when there is no device. Builds the clip bank first if it is not built yet, so the
  // mixing thread only ever reads it.
  bool Open(std::string& message);
  // Open on a thread of its own; without a device its one line goes to stderr from there. Needs SDL's
  // video started (SDL's subsystem counts are not safe to start from two threads at once).
  void OpenInBackground();
  // Waits for a background open, then closes the device.
  void Close();
  bool isOpen() const { return device_.load() != 0; }
  int channels() const { return channels_; }

  // This frame's voices; `frameSeconds` is how far the game moves them per frame (for the callback's
  // reach between two submissions). Works without a device too (Mix then plays them).
  void Submit(const std::vector<platform::Voice>& voices, float masterVolume, float frameSeconds);

  // Mixes `frames` frames of `channels` interleaved floats (what the device callback runs; public so it
  // can be driven without a device).
  void Mix(float* out, int frames, int channels);

 private:
  struct Shared {  // one voice as the game last said it was
    uint64_t id;
    int clip;
    float position;  // seconds
    float volume;
    float pitch;
    bool loop;
  };
  struct Playing {  // one voice as the callback plays it
    uint64_t id;
    int clip;
    double position;  // seconds
    double reach;     // seconds it may still move on past the game's last position
    float gain;       // current, ramping to target
    float target;
    float pitch;
    float rate;  // pitch times a small drift correction
    bool loop;
    bool fading;  // gone from the game's list: ramps to silence, then removed
  };
  static void Callback(void* self, uint8_t* stream, int bytes);
  void TakeSubmission();
  void Shutdown();  // the device and SDL's audio, on whichever thread opened them

  std::atomic<uint32_t> device_{0};
  int channels_ = 0;  // set before device_
  bool audioStarted_ = false;
  std::thread opener_;

  std::mutex mutex_;
  std::vector<Shared> submitted_;  // guarded by mutex_
  float master_ = 1.0f;            // guarded by mutex_
  float frameSeconds_ = 1.0f / 60.0f;
  bool fresh_ = false;  // guarded by mutex_: a submission the callback has not taken yet

  // The callback thread's own (only touched in Mix).
  std::vector<Shared> taken_;
  std::vector<Playing> playing_;
  float masterGain_ = 1.0f;
};

}  // namespace frontend

// audio_synth.h — every sound clip of the game, synthesised at start-up (no binary assets).
//
// Sections:
//   1. AudioClip   mono float PCM at 44100 Hz with its length
//   2. ClipBank    the clips by name, built once per process from oscillators, noise and envelopes
//
// Who calls it: audio.h looks clip lengths up to end non-looping sources; the frontend's mixer reads the
// samples; the sound table of the game names its entries' clips from here (ClipBank::Names()).
//
// Synthesis is deterministic (fixed-seed noise, no clock) and fast: the whole bank takes a few
// milliseconds in an optimised build (bench: BM_ClipBankSynthesis). The bank is immutable once built, so it
// is shared by every world of the process.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kAudioSampleRate = 44100;  ///< samples per second of every clip

// ---------------------------------------------------------------------------------------------------------
// 1. AudioClip
// ---------------------------------------------------------------------------------------------------------

struct AudioClip {
  std::string_view name;       ///< stable for the whole process
  int index = -1;              ///< position in the bank
  std::vector<float> samples;  ///< mono, [-1, 1]
  float length = 0.0f;         ///< seconds [Limit: > 0]
  bool loopable = false;       ///< made to repeat without a seam (the background tracks)
};

// ---------------------------------------------------------------------------------------------------------
// 2. ClipBank
// ---------------------------------------------------------------------------------------------------------

class ClipBank {
 public:
  // The process's bank, synthesised at first use (the window calls it at start-up; tests on first play).
  static const ClipBank& Shared();

  ClipBank();  // synthesises every clip

  const AudioClip* Find(std::string_view name) const;  // nullptr for a name the bank does not hold
  int IndexOf(std::string_view name) const;            // -1 for an unknown name
  const AudioClip& at(int index) const { return clips_[static_cast<size_t>(index)]; }
  const std::vector<AudioClip>& clips() const { return clips_; }

  // Every clip name, in bank order, without synthesising anything.
  static std::vector<std::string_view> Names();

 private:
  std::vector<AudioClip> clips_;
};

// The samples of one named clip, synthesised now (empty for an unknown name). The bank is built from this.
std::vector<float> SynthesiseClip(std::string_view name);

}  // namespace platform

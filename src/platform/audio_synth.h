// audio_synth.h — sound clips synthesised at start-up from recipes (no binary assets).
//
// Sections:
//   1. AudioClip   mono float PCM at 44100 Hz with its length
//   2. synth       the building blocks a recipe draws with: notes, bells, filtered noise
//   3. ClipRecipe  a named clip: its length, whether it loops, its peak and the function that draws it
//   4. ClipBank    the process's clips, built once from the recipe table the program installs
//
// Who calls it: the program installs its recipe table once at start (the game's bank is content:
// content/sound_bank.h) before the first ClipBank::Shared(); audio.h looks clip lengths up to end
// non-looping sources; the frontend's mixer reads the samples.
//
// Synthesis is deterministic (fixed-seed noise, no clock) and fast: a whole bank takes a few
// milliseconds in an optimised build. The bank is immutable once built, so it is shared by every world of
// the process and read by the mixing thread without a lock.
#pragma once

#include <cstdint>
#include <span>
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
// 2. synth
// ---------------------------------------------------------------------------------------------------------

namespace synth {

enum class Wave { Sine, Triangle, Square, Saw };

float Midi(int note);  ///< Hz of a MIDI note number (69 = A 440)

struct Buffer {
  std::vector<float> s;
  explicit Buffer(float seconds);
  size_t Index(float t) const;  ///< the sample at t seconds, clamped to the buffer
};

// A note: attack, exponential decay with time constant `tau`, and a short release at its end so that
// notes never click, which is also what lets music loop without a seam.
struct Note {
  float start;      ///< s
  float dur;        ///< s
  float f0;         ///< Hz
  float f1 = 0.0f;  ///< Hz, glide target; 0 = no glide
  float amp = 1.0f;
  Wave wave = Wave::Sine;
  float attack = 0.004f;   ///< s
  float tau = 1e9f;        ///< s
  float release = 0.008f;  ///< s
};

struct Noise {
  float start;  ///< s
  float dur;    ///< s
  float amp = 1.0f;
  float lowCut = 0.0f;   ///< Hz, high-pass corner; 0 = none
  float highCut = 0.0f;  ///< Hz, low-pass corner; 0 = none
  float attack = 0.002f;
  float tau = 1e9f;
  float gateHz = 0.0f;  ///< > 0: amplitude jumps at this rate (paper tearing)
  uint32_t seed = 1;
};

void AddNote(Buffer& b, const Note& n);
// A bell: a few inharmonic partials that die faster the higher they are.
void Bell(Buffer& b, float start, float dur, float f, float amp, float tau);
void AddNoise(Buffer& b, const Noise& n);
void Normalise(Buffer& b, float peak);

}  // namespace synth

// ---------------------------------------------------------------------------------------------------------
// 3. ClipRecipe
// ---------------------------------------------------------------------------------------------------------

struct ClipRecipe {
  std::string_view name;  ///< the name sources play it by; static storage
  float seconds;          ///< [Limit: > 0]
  bool loopable;
  float peak;                       ///< the clip is normalised to this peak [Limit: 0..1]
  void (*build)(synth::Buffer& b);  ///< draws the clip into a silent buffer of `seconds`
};

// The samples of one recipe, synthesised now.
std::vector<float> SynthesiseClip(const ClipRecipe& recipe);

// ---------------------------------------------------------------------------------------------------------
// 4. ClipBank
// ---------------------------------------------------------------------------------------------------------

class ClipBank {
 public:
  // The table the process's bank is built from. Call before the first Shared(); installing the same table
  // again is a no-op, a different one once the bank is built throws std::logic_error. The table must
  // outlive the process's use of the bank (a static array). Without one the bank is empty and every play
  // of a clip is refused with a log line.
  static void Install(std::span<const ClipRecipe> recipes);

  // The process's bank, synthesised at first use (the window calls it at start-up; tests on first play).
  static const ClipBank& Shared();

  explicit ClipBank(std::span<const ClipRecipe> recipes);  // synthesises every clip

  const AudioClip* Find(std::string_view name) const;  // nullptr for a name the bank does not hold
  int IndexOf(std::string_view name) const;            // -1 for an unknown name
  const AudioClip& at(int index) const { return clips_[static_cast<size_t>(index)]; }
  const std::vector<AudioClip>& clips() const { return clips_; }

 private:
  std::vector<AudioClip> clips_;
};

}  // namespace platform

// The window's mixer, driven without a device: what the callback writes for the game's voices.
#include <gtest/gtest.h>

#ifdef PARKLINE_WINDOW_PATH
#include <cmath>
#include <vector>

#include "content/sound_bank.h"
#include "frontend/audio_out.h"
#include "platform/audio_synth.h"

namespace {

const bool kGameSounds = (content::InstallGameSounds(), true);  // the clips the game plays by name

using platform::ClipBank;
using platform::Voice;

constexpr float kFrame = 1.0f / 60.0f;

Voice Make(uint64_t id, std::string_view clip, float position = 0.0f, float volume = 1.0f, float pitch = 1.0f,
           bool loop = false) {
  Voice v;
  v.id = id;
  v.clip = ClipBank::Shared().IndexOf(clip);
  v.clipName = clip;
  v.position = position;
  v.volume = volume;
  v.pitch = pitch;
  v.loop = loop;
  return v;
}

std::vector<float> MixMono(frontend::AudioOutput& out, int frames) {
  std::vector<float> buf(static_cast<size_t>(frames));
  out.Mix(buf.data(), frames, 1);
  return buf;
}

float Peak(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
  float p = 0.0f;
  for (size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::abs(v[i]));
  return p;
}

// A voice plays its clip's samples from the game's position at its pitch and volume; muted and unknown
// voices are silent.
TEST(AudioOutput, PlaysTheClipFromTheGamesPositionAtItsPitchAndVolume) {
  const auto& clip = *ClipBank::Shared().Find("BG-Park");
  const int start = 4410;  // 0.1 s in
  struct Case {
    const char* what;
    float volume, pitch;
    bool muted;
  };
  for (Case c : {Case{"as it is", 1.0f, 1.0f, false}, Case{"half volume", 0.5f, 1.0f, false},
                 Case{"an octave up", 1.0f, 2.0f, false}, Case{"muted", 1.0f, 1.0f, true}}) {
    SCOPED_TRACE(c.what);
    frontend::AudioOutput out;
    Voice v = Make(1, "BG-Park", float(start) / platform::kAudioSampleRate, c.volume, c.pitch, true);
    v.muted = c.muted;
    out.Submit({v}, 1.0f, kFrame);
    std::vector<float> got = MixMono(out, 400);
    for (int i = 0; i < 400; i += 37) {
      float want = c.muted ? 0.0f : clip.samples[size_t(start + int(float(i) * c.pitch))] * c.volume;
      EXPECT_NEAR(got[size_t(i)], want, 2e-3f) << "sample " << i;
    }
  }
  frontend::AudioOutput out;
  Voice unknown = Make(2, "NoSuchClip");
  out.Submit({unknown}, 1.0f, kFrame);
  EXPECT_EQ(Peak(MixMono(out, 256)), 0.0f);
}

// Between two frames the callback moves a voice on by at most a frame and a half, then waits for the game;
// a voice the game drops fades out within a few milliseconds instead of clicking; a looping voice wraps.
TEST(AudioOutput, FollowsTheGameBetweenFramesFadesDroppedVoicesAndWrapsLoops) {
  const int perFrame = platform::kAudioSampleRate / 60;  // 735 samples
  {
    frontend::AudioOutput out;
    out.Submit({Make(1, "BG-Park", 0.5f, 1.0f, 1.0f, true)}, 1.0f, kFrame);
    std::vector<float> got = MixMono(out, perFrame * 4);
    EXPECT_GT(Peak(got, 0, size_t(perFrame)), 0.01f);
    EXPECT_EQ(Peak(got, size_t(perFrame * 3 / 2 + 2)), 0.0f) << "ran on past the game's reach";
  }
  {
    frontend::AudioOutput out;
    out.Submit({Make(1, "BG-Park", 0.5f, 1.0f, 1.0f, true)}, 1.0f, kFrame);
    MixMono(out, 300);
    out.Submit({}, 1.0f, kFrame);  // stopped
    std::vector<float> got = MixMono(out, 2000);
    EXPECT_GT(Peak(got, 0, 40), 0.0f) << "cut off at once (a click)";
    EXPECT_EQ(Peak(got, 300), 0.0f) << "still sounding 7 ms after the stop";
  }
  {
    const auto& clip = *ClipBank::Shared().Find("BG-Park");
    frontend::AudioOutput out;
    size_t n = clip.samples.size();
    float nearEnd = float(n - 100) / platform::kAudioSampleRate;
    out.Submit({Make(1, "BG-Park", nearEnd, 1.0f, 1.0f, true)}, 1.0f, kFrame);
    std::vector<float> got = MixMono(out, 300);
    EXPECT_NEAR(got[150], clip.samples[50], 2e-3f) << "did not wrap to the clip's start";
  }
  {
    frontend::AudioOutput out;  // a one-shot ends at its clip's end, even if the game still lists it
    const auto& clip = *ClipBank::Shared().Find("Btn");
    float nearEnd = float(clip.samples.size() - 50) / platform::kAudioSampleRate;
    out.Submit({Make(1, "Btn", nearEnd)}, 1.0f, kFrame);
    EXPECT_EQ(Peak(MixMono(out, 400), 60), 0.0f);
  }
}

// A voice the game restarted (a far jump) plays from the new position; a small drift is absorbed without a
// jump. The master volume scales everything.
TEST(AudioOutput, JumpsOnARestartAndScalesByTheMasterVolume) {
  const auto& clip = *ClipBank::Shared().Find("BG-Park");
  frontend::AudioOutput out;
  out.Submit({Make(7, "BG-Park", 1.0f, 1.0f, 1.0f, true)}, 1.0f, kFrame);
  MixMono(out, 500);
  out.Submit({Make(7, "BG-Park", 0.0f, 1.0f, 1.0f, true)}, 0.5f, kFrame);
  std::vector<float> got = MixMono(out, 200);
  for (int i = 10; i < 200; i += 47) EXPECT_NEAR(got[size_t(i)], clip.samples[size_t(i)] * 0.5f, 3e-3f) << i;
}

}  // namespace
#endif

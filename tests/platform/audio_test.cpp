/*
 * Checks clip synthesis, the shared clip bank, and playback through AudioSource and AudioMixer,
 * using a small table of recipes local to the tests. The table goes into the bank during static
 * initialisation, before a test asks for the bank. The playback tests share a fixture that owns a
 * World with one source: a test sets the source's fields, calls Play or PlayOneShot and steps the
 * world, after which the mixer's voices show what is sounding. Expected times are worked out in
 * frames of 1/60 s.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio_synth.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace platform;

namespace {

// The engine's tests play clips of their own; the game's bank is content (tests/content/sound_bank_test.cpp).
void Tone(synth::Buffer& b) {
  synth::AddNote(b, {0, 0.12f, 520, 1250, 1.0f, synth::Wave::Sine, 0.003f, 0.035f});
}
void Chime(synth::Buffer& b) { synth::Bell(b, 0, 1.0f, synth::Midi(84), 1.0f, 0.3f); }
void Hiss(synth::Buffer& b) { synth::AddNoise(b, synth::Noise{0, 0.3f, 1.0f, 200, 4000, 0.01f, 0.1f, 0, 7}); }
void Pad(synth::Buffer& b) {
  for (int n : {60, 64, 67})
    synth::AddNote(b, {0, 4.0f, synth::Midi(n), 0, 0.3f, synth::Wave::Triangle, 0.05f, 2.0f, 0.05f});
}

constexpr ClipRecipe kTestRecipes[] = {
    {"Click", 0.06f, false, 0.7f, Tone}, {"Pop", 0.12f, false, 0.8f, Tone},
    {"Ding", 0.3f, false, 0.75f, Hiss},  {"Fanfare", 1.3f, false, 0.8f, Chime},
    {"Crash", 1.0f, false, 0.9f, Hiss},  {"LoopA", 4.0f, true, 0.55f, Pad},
    {"LoopB", 4.0f, true, 0.5f, Pad},    {"Honk", 0.6f, false, 0.8f, Chime},
};
// The comma operator runs Install for its effect and yields true for the flag. Installing from a
// global's initialiser keeps the outcome the same whichever test runs first or runs alone.
const bool kInstalled = (ClipBank::Install(kTestRecipes), true);

// Sums in double so that many small squares keep their precision. An empty clip gives 0 instead of
// a division by zero.
float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / s.size()));
}

TEST(ClipBank, BuildsEveryRecipeAsFiniteNormalisedPcmOfItsLength) {
  ASSERT_TRUE(kInstalled);
  const ClipBank& bank = ClipBank::Shared();
  ASSERT_EQ(bank.clips().size(), std::size(kTestRecipes));
  for (const ClipRecipe& r : kTestRecipes) {
    SCOPED_TRACE(std::string(r.name));
    const AudioClip* c = bank.Find(r.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(bank.IndexOf(r.name), c->index);
    // One sample period of slack, since a clip holds a whole number of samples.
    EXPECT_NEAR(c->length, r.seconds, 1.0f / kAudioSampleRate);
    EXPECT_EQ(c->loopable, r.loopable);
    EXPECT_GT(Rms(c->samples), 0.01f);
    float peak = 0.0f;
    bool finite = true;
    for (float v : c->samples) {
      // Tracked apart from the peak because std::max(peak, NaN) returns peak, so a NaN sample
      // would slip through the peak check.
      finite &= std::isfinite(v);
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_TRUE(finite);
    EXPECT_NEAR(peak, r.peak, 1e-4f);
    EXPECT_EQ(SynthesiseClip(r), c->samples);  // deterministic
  }
  EXPECT_EQ(bank.Find("NoSuchSound"), nullptr);
  EXPECT_EQ(bank.IndexOf("NoSuchSound"), -1);
}

TEST(ClipBank, InstallingTheSameTableAgainIsANoOpAnotherOneOnceBuiltIsRefused) {
  (void)ClipBank::Shared();
  EXPECT_NO_THROW(ClipBank::Install(kTestRecipes));
  // The first two entries alone count as another table, even though they share the installed one's
  // memory. The size check that follows shows the refused call left the bank whole.
  EXPECT_THROW(ClipBank::Install(std::span<const ClipRecipe>(kTestRecipes, 2)), std::logic_error);
  EXPECT_EQ(ClipBank::Shared().clips().size(), std::size(kTestRecipes));
}

// The world must stay the first member: source and mixer are references initialised from it, and
// members are initialised in declaration order.
struct AudioFixture : ::testing::Test {
  World world;
  AudioSource& source = world.CreateNode("sound").AddComponent<AudioSource>();
  AudioMixer& mixer = world.Get<AudioMixer>();

  // Steps the world until the source's own clip ends and returns the number of frames taken. The
  // limit keeps a clip that never ends from hanging the test; one-shots do not count, as
  // isPlaying() ignores them.
  int FramesUntilSilent(int limit = 2000) {
    int frames = 0;
    while (source.isPlaying() && frames < limit) {
      world.Step();
      ++frames;
    }
    return frames;
  }
};

// A clip that is not looping ends by itself after its length, scaled by pitch; a looping one keeps going.
TEST_F(AudioFixture, NonLoopingClipsEndAfterTheirLengthLoopingOnesDoNot) {
  struct Case {
    const char* clip;
    float pitch;
  } cases[] = {{"Pop", 1.0f}, {"Fanfare", 1.0f}, {"Fanfare", 2.0f}, {"Crash", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " at pitch " + std::to_string(c.pitch));
    source.clip = c.clip;
    source.pitch = c.pitch;
    source.Play();
    // Fanfare lasts 1.3 s, so at pitch 2 it takes 1.3 / 2 * 60 = 39 frames; Crash at pitch 0.5
    // takes 120. Pop gives 7.2, and since clips end on whole frames the check allows about one
    // frame either way.
    float expectedFrames = ClipBank::Shared().Find(c.clip)->length / c.pitch * 60.0f;
    EXPECT_NEAR(FramesUntilSilent(), expectedFrames, 1.01f);
    EXPECT_EQ(source.playingClip(), "");
    EXPECT_EQ(mixer.voices().size(), 0u);
  }

  source.clip = "LoopA";
  source.pitch = 1.0f;
  source.loop = true;
  source.Play();
  for (int i = 0; i < 60 * 10; ++i) world.Step();  // 10 s of a 4 s track
  EXPECT_TRUE(source.isPlaying());
  // 10 s into a 4 s loop is two full passes plus 2 s. The 2 s left in the third pass are the 120
  // frames expected once looping is cleared.
  EXPECT_NEAR(source.time(), 2.0f, 0.05f);
  ASSERT_EQ(mixer.voices().size(), 1u);
  EXPECT_EQ(mixer.voices()[0].clipName, "LoopA");
  EXPECT_TRUE(mixer.voices()[0].loop);
  // Clearing the loop flag lets the track end at its next pass.
  source.loop = false;
  EXPECT_NEAR(FramesUntilSilent(), 2.0f * 60.0f, 2.0f);
}

TEST_F(AudioFixture, PlaybackUsesUnscaledTime) {
  source.clip = "Fanfare";
  source.Play();
  Time::SetTimeScale(0.0f);  // a paused game still finishes its sounds
  world.Step();
  world.Step();
  EXPECT_NEAR(source.time(), 2.0f / 60.0f, 1e-5f);
}

TEST_F(AudioFixture, VolumePitchAndMuteAreReadLiveIntoTheVoice) {
  source.clip = "LoopB";
  source.loop = true;
  source.volume = 0.4f;
  source.pitch = 1.5f;
  source.Play();
  world.Step();
  ASSERT_EQ(mixer.voices().size(), 1u);
  // Kept to show that muting and unmuting leave the same voice running instead of starting a new
  // one.
  uint64_t id = mixer.voices()[0].id;
  EXPECT_FLOAT_EQ(mixer.voices()[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(mixer.voices()[0].pitch, 1.5f);

  source.mute = true;
  source.volume = 0.25f;  // a tween lowering the background while muted
  world.Step();
  ASSERT_EQ(mixer.voices().size(), 1u);
  EXPECT_TRUE(mixer.voices()[0].muted);
  EXPECT_EQ(mixer.voices()[0].volume, 0.0f);
  EXPECT_TRUE(source.isPlaying());  // muted still plays on
  EXPECT_EQ(mixer.voices()[0].id, id);

  source.mute = false;
  world.Step();
  EXPECT_FLOAT_EQ(mixer.voices()[0].volume, 0.25f);
  // Three frames at pitch 1.5 make 0.075 s; the muted frame counts too, so the position moves on
  // while nothing is heard.
  EXPECT_NEAR(source.time(), 3.0f * 1.5f / 60.0f, 1e-4f);
}

TEST_F(AudioFixture, PlayRestartsWhilePlayingOneShotsOverlap) {
  // Two quick button presses: the second restarts the clip.
  source.clip = "Click";
  source.Play();
  world.Step();
  world.Step();
  EXPECT_GT(source.time(), 0.0f);
  source.Play();
  EXPECT_EQ(source.time(), 0.0f);
  EXPECT_EQ(source.playCount(), 2);

  // Two notes landing on the stack a frame apart: both sound, each from its own start.
  source.Stop();
  // The Stop just before this removes the Click voice, so that voices()[0] and voices()[1] are the
  // two Pops, oldest first.
  source.PlayOneShot("Pop");
  world.Step();
  source.PlayOneShot("Pop", 0.5f);
  world.Step();
  ASSERT_EQ(mixer.CountVoices("Pop"), 2u);
  const Voice& first = mixer.voices()[0];
  const Voice& second = mixer.voices()[1];
  EXPECT_NE(first.id, second.id);
  EXPECT_GT(first.position, second.position);
  EXPECT_FLOAT_EQ(second.volume, 0.5f);
  EXPECT_FALSE(source.isPlaying());  // one-shots are not the source's clip
  // Pop lasts 0.12 s, or 7.2 frames, so ten more frames outlast both voices. The count of
  // one-shots started stays at 2.
  for (int i = 0; i < 10; ++i) world.Step();
  EXPECT_EQ(source.activeOneShots(), 0u);
  EXPECT_EQ(source.oneShotCount(), 2);

  // A burst beyond the per-source limit drops the oldest voices, never grows without bound.
  for (int i = 0; i < 12; ++i) source.PlayOneShot("Ding");
  // Checked without a Step in between, so the limit has to hold as soon as PlayOneShot returns.
  EXPECT_EQ(source.activeOneShots(), AudioSource::kMaxOneShots);
  source.Stop();
  EXPECT_EQ(source.activeOneShots(), 0u);
}

TEST_F(AudioFixture, UnknownClipsAndInactiveSourcesPlayNothing) {
  source.clip = "NoSuchSound";
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(world.Get<LogCapture>().Contains("NoSuchSound"));

  source.clip = "LoopA";
  source.loop = true;
  source.Play();
  source.node().SetActive(false);  // a source switched off stops
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  world.Step();
  EXPECT_TRUE(mixer.voices().empty());

  // The clip is still LoopA from above. Enabling the node starts it at once, without a Step or a
  // call to Play.
  source.playOnEnable = true;
  source.node().SetActive(true);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioFixture, DestroyedSourcesLeaveTheMix) {
  source.clip = "Honk";
  source.Play();
  world.Step();
  EXPECT_EQ(mixer.voices().size(), 1u);
  world.Destroy(source.node());
  // The voice must be gone right after Destroy, before the next frame runs; the second check makes
  // sure that stepping does not bring it back.
  EXPECT_TRUE(mixer.voices().empty());
  world.Step();
  EXPECT_TRUE(mixer.voices().empty());
}

}  // namespace

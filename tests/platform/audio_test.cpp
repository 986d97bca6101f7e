#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio_synth.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace platform;

namespace {

// Every clip the game asks for by name: the sound table, the booths' serve sound, the VIP car's horn and the
// variants a random-clip entry can pick from.
const char* const kGameClips[] = {"BG-Park",  "BG-Train", "Arrival", "Btn",     "SmallDamage", "BigDamage",
                                  "CheckIn",  "Hit",      "PopIn",   "PopOut",  "WallDrop",    "BlowAir",
                                  "GiftOpen", "Serve",    "Happy",   "Happy-2", "Happy-3",     "Horn"};

float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / s.size()));
}

TEST(ClipBank, HoldsEveryClipTheGameUsesAsAudibleFinitePcm) {
  const ClipBank& bank = ClipBank::Shared();
  EXPECT_EQ(bank.clips().size(), std::size(kGameClips));
  for (const char* name : kGameClips) {
    SCOPED_TRACE(name);
    const AudioClip* c = bank.Find(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, name);
    EXPECT_EQ(bank.IndexOf(name), c->index);
    EXPECT_GT(c->length, 0.03f);
    EXPECT_NEAR(c->length * kAudioSampleRate, static_cast<float>(c->samples.size()), 1.0f);
    EXPECT_GT(Rms(c->samples), 0.02f);
    bool finiteAndInRange = true;
    for (float v : c->samples) finiteAndInRange &= std::isfinite(v) && std::abs(v) <= 1.0f;
    EXPECT_TRUE(finiteAndInRange);
    // Clips end at rest, so a stop or a loop never clicks.
    EXPECT_LT(std::abs(c->samples.back()), 0.01f);
  }
  EXPECT_EQ(bank.Find("NoSuchSound"), nullptr);
  EXPECT_EQ(bank.IndexOf("NoSuchSound"), -1);
}

TEST(ClipBank, BackgroundTracksLoopAndLastSecondsEffectsAreShort) {
  const ClipBank& bank = ClipBank::Shared();
  for (const char* bg : {"BG-Park", "BG-Train"}) {
    SCOPED_TRACE(bg);
    EXPECT_TRUE(bank.Find(bg)->loopable);
    EXPECT_GE(bank.Find(bg)->length, 2.0f);
    EXPECT_LT(std::abs(bank.Find(bg)->samples.front()), 0.01f);  // starts at rest: the seam is silent
  }
  for (const char* fx : {"PopIn", "PopOut", "Btn", "Hit"}) EXPECT_LE(bank.Find(fx)->length, 0.35f) << fx;
}

TEST(ClipBank, SynthesisIsDeterministicAndClipsAreDistinct) {
  const ClipBank& bank = ClipBank::Shared();
  EXPECT_EQ(SynthesiseClip("PopIn"), bank.Find("PopIn")->samples);
  EXPECT_EQ(SynthesiseClip("BigDamage"), bank.Find("BigDamage")->samples);
  EXPECT_TRUE(SynthesiseClip("NoSuchSound").empty());
  const auto& clips = bank.clips();
  for (size_t i = 0; i < clips.size(); ++i)
    for (size_t j = i + 1; j < clips.size(); ++j)
      EXPECT_NE(clips[i].samples, clips[j].samples) << clips[i].name << " " << clips[j].name;
}

struct AudioFixture : ::testing::Test {
  World world;
  AudioSource& source = world.CreateNode("sound").AddComponent<AudioSource>();
  AudioMixer& mixer = world.Get<AudioMixer>();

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
  } cases[] = {{"PopIn", 1.0f}, {"Arrival", 1.0f}, {"Arrival", 2.0f}, {"BigDamage", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " at pitch " + std::to_string(c.pitch));
    source.clip = c.clip;
    source.pitch = c.pitch;
    source.Play();
    float expectedFrames = ClipBank::Shared().Find(c.clip)->length / c.pitch * 60.0f;
    EXPECT_NEAR(FramesUntilSilent(), expectedFrames, 1.01f);
    EXPECT_EQ(source.playingClip(), "");
    EXPECT_EQ(mixer.voices().size(), 0u);
  }

  source.clip = "BG-Park";
  source.pitch = 1.0f;
  source.loop = true;
  source.Play();
  for (int i = 0; i < 60 * 10; ++i) world.Step();  // 10 s of a 4 s track
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 2.0f, 0.05f);
  ASSERT_EQ(mixer.voices().size(), 1u);
  EXPECT_EQ(mixer.voices()[0].clipName, "BG-Park");
  EXPECT_TRUE(mixer.voices()[0].loop);
  // Clearing the loop flag lets the track end at its next pass.
  source.loop = false;
  EXPECT_NEAR(FramesUntilSilent(), 2.0f * 60.0f, 2.0f);
}

TEST_F(AudioFixture, PlaybackUsesUnscaledTime) {
  source.clip = "Arrival";
  source.Play();
  Time::SetTimeScale(0.0f);  // a paused game still finishes its sounds
  world.Step();
  world.Step();
  EXPECT_NEAR(source.time(), 2.0f / 60.0f, 1e-5f);
}

TEST_F(AudioFixture, VolumePitchAndMuteAreReadLiveIntoTheVoice) {
  source.clip = "BG-Train";
  source.loop = true;
  source.volume = 0.4f;
  source.pitch = 1.5f;
  source.Play();
  world.Step();
  ASSERT_EQ(mixer.voices().size(), 1u);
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
  EXPECT_NEAR(source.time(), 3.0f * 1.5f / 60.0f, 1e-4f);
}

TEST_F(AudioFixture, PlayRestartsWhilePlayingOneShotsOverlap) {
  // Two quick button presses: the second restarts the clip.
  source.clip = "Btn";
  source.Play();
  world.Step();
  world.Step();
  EXPECT_GT(source.time(), 0.0f);
  source.Play();
  EXPECT_EQ(source.time(), 0.0f);
  EXPECT_EQ(source.playCount(), 2);

  // Two notes landing on the stack a frame apart: both sound, each from its own start.
  source.Stop();
  source.PlayOneShot("PopIn");
  world.Step();
  source.PlayOneShot("PopIn", 0.5f);
  world.Step();
  ASSERT_EQ(mixer.CountVoices("PopIn"), 2u);
  const Voice& first = mixer.voices()[0];
  const Voice& second = mixer.voices()[1];
  EXPECT_NE(first.id, second.id);
  EXPECT_GT(first.position, second.position);
  EXPECT_FLOAT_EQ(second.volume, 0.5f);
  EXPECT_FALSE(source.isPlaying());  // one-shots are not the source's clip
  for (int i = 0; i < 10; ++i) world.Step();
  EXPECT_EQ(source.activeOneShots(), 0u);
  EXPECT_EQ(source.oneShotCount(), 2);

  // A burst beyond the per-source limit drops the oldest voices, never grows without bound.
  for (int i = 0; i < 12; ++i) source.PlayOneShot("Hit");
  EXPECT_EQ(source.activeOneShots(), AudioSource::kMaxOneShots);
  source.Stop();
  EXPECT_EQ(source.activeOneShots(), 0u);
}

TEST_F(AudioFixture, UnknownClipsAndInactiveSourcesPlayNothing) {
  source.clip = "NoSuchSound";
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(world.Get<LogCapture>().Contains("NoSuchSound"));

  source.clip = "BG-Park";
  source.loop = true;
  source.Play();
  source.node().SetActive(false);  // a source switched off stops
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  world.Step();
  EXPECT_TRUE(mixer.voices().empty());

  source.playOnEnable = true;
  source.node().SetActive(true);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioFixture, DestroyedSourcesLeaveTheMix) {
  source.clip = "Horn";
  source.Play();
  world.Step();
  EXPECT_EQ(mixer.voices().size(), 1u);
  world.Destroy(source.node());
  EXPECT_TRUE(mixer.voices().empty());
  world.Step();
  EXPECT_TRUE(mixer.voices().empty());
}

}  // namespace

// The audio manager: background by mode, effects over it, the sound setting, lookups by name.
#include "presentation/audio_manager.h"

#include <gtest/gtest.h>

#include "content/sound_bank.h"
#include "core/events_manager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "support/world_fixture.h"

namespace {

// The comma expression runs the installation during static initialization and then yields true;
// the constant exists only for that side effect.
const bool kGameSounds = (content::InstallGameSounds(), true);  // the clips the game plays by name

using Scripts::GameState;
using Scripts::Managers::AudioManager;
using Scripts::Managers::EventsManager;
using Scripts::Managers::Sounds;

class AudioManagerTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    platform::Node& n = world().CreateNode("Audio");
    // The node stays inactive until the list is filled: the entries carry no source of their own,
    // and Source() dereferences one, so the manager has to meet the complete list when it is
    // switched on.
    n.SetActive(false);
    audio = &n.AddComponent<AudioManager>();
    audio->sounds = {
        Entry("BG-Park", {"BG-Park"}, 0.6f, true), Entry("BG-Train", {"BG-Train"}, 0.5f, true),
        Entry("PopIn", {"PopIn"}, 0.8f),           Entry("Btn", {"Btn"}, 0.7f),
        Entry("Arrival", {"Arrival"}, 0.9f),       Entry("Happy", {"Happy", "Happy-2", "Happy-3"}, 0.5f),
    };
    // back() is "Happy" only while that entry stays last in the list above; an entry added after
    // it would take the flag instead.
    audio->sounds.back().useRandomClip = true;
    n.SetActive(true);
  }

  static Sounds Entry(std::string name, std::vector<std::string> clips, float volume, bool loop = false) {
    Sounds s;
    s.name = std::move(name);
    s.clip = std::move(clips);
    s.volume = volume;
    s.loop = loop;
    return s;
  }

  // Throws on an unknown name, so a typo in a test fails with a message instead of returning a
  // dangling reference. Usable only after SetUp has activated the manager.
  platform::AudioSource& Source(std::string_view name) {
    for (auto& s : audio->sounds)
      if (s.name == name) return *s.source;
    throw std::runtime_error("no sound");
  }

  AudioManager* audio = nullptr;
};

// Two PlayOneShot calls with no frame between them count one play, because the source is still
// busy. PlaySound starts its source anew each time, so its count reaches 2.
TEST_F(AudioManagerTest, PlayOneShotDoesNotRestartButPlaySoundDoes) {
  audio->PlayOneShot("PopIn");
  audio->PlayOneShot("PopIn");
  EXPECT_EQ(Source("PopIn").playCount(), 1);
  audio->PlaySound("Btn");
  Step();
  audio->PlaySound("Btn");
  EXPECT_EQ(Source("Btn").playCount(), 2);
  EXPECT_TRUE(audio->GetSound("Btn"));
}

TEST_F(AudioManagerTest, BackgroundFollowsTheMode) {
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  EXPECT_TRUE(audio->GetSound("BG-Train"));
  EXPECT_FALSE(audio->GetSound("BG-Park"));
  // Half a second moves the track's time away from zero, so the zero read below can only come from
  // a restart.
  Step(30);
  // Entering driving again restarts its track from the beginning.
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  EXPECT_EQ(Source("BG-Train").playCount(), 2);
  EXPECT_FLOAT_EQ(Source("BG-Train").time(), 0.0f);

  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  EXPECT_TRUE(audio->GetSound("BG-Park"));
  EXPECT_FALSE(audio->GetSound("BG-Train"));
  Step(30);
  // Back in the park while its track still plays: it goes on.
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  // The count alone would not show a rewound track, hence the check on the time as well.
  EXPECT_EQ(Source("BG-Park").playCount(), 1);
  EXPECT_GT(Source("BG-Park").time(), 0.0f);
}

TEST_F(AudioManagerTest, SoundOffMutesOnlyTheBackgroundAcrossModeChanges) {
  // The stored value is inverted: 1 means sound off, 0 means on. It is written before the event is
  // raised, so that whoever reads it on the event finds the new value.
  platform::PlayerPrefs::SetInt("Sound", 1);
  EventsManager::SoundAdjustedEvent();
  for (GameState s : {GameState::ParkState, GameState::DrivingState, GameState::ParkState}) {
    EventsManager::ChangeGameStateEvent(s);
    EXPECT_TRUE(Source("BG-Park").mute);
    EXPECT_TRUE(Source("BG-Train").mute);
  }
  audio->PlaySound("Btn");
  EXPECT_FALSE(Source("Btn").mute);
  EXPECT_TRUE(audio->GetSound("Btn"));

  platform::PlayerPrefs::SetInt("Sound", 0);
  EventsManager::SoundAdjustedEvent();
  EXPECT_FALSE(Source("BG-Park").mute);
}

TEST_F(AudioManagerTest, AnEffectLowersTheBackgroundForASecond) {
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  platform::AudioSource& bg = Source("BG-Park");
  ASSERT_FLOAT_EQ(bg.volume, 0.6f);
  audio->PlaySound("Btn");
  EXPECT_FLOAT_EQ(bg.volume, 0.25f);
  // 55 frames are about 0.92 s, still inside the second for which the volume is held down.
  Step(55);
  EXPECT_FLOAT_EQ(bg.volume, 0.25f);
  // 5 frames complete the second, 9 cover the 0.15 s climb at 60 frames a second, and 2 are to
  // spare.
  Step(5 + 9 + 2);  // one second, then the 0.15 s climb
  EXPECT_FLOAT_EQ(bg.volume, 0.6f);
}

// The second effect comes at frame 30 and moves the end of the hold from frame 60 to 90. Frame 70
// is therefore still low, and frame 110 is past the climb, which ends near 99. Had the second
// effect taken the lowered 0.25 as the volume to return to, the last check would fail.
TEST_F(AudioManagerTest, OverlappingEffectsBringTheBackgroundBackToItsVolumeFromBefore) {
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  platform::AudioSource& bg = Source("BG-Park");
  audio->PlaySound("Btn");
  Step(30);
  audio->PlayOneShot("PopIn");  // while still lowered
  EXPECT_FLOAT_EQ(bg.volume, 0.25f);
  Step(40);
  EXPECT_FLOAT_EQ(bg.volume, 0.25f);  // the second effect's second has not passed
  Step(40);
  EXPECT_FLOAT_EQ(bg.volume, 0.6f);
}

TEST_F(AudioManagerTest, ArrivalStopsBothTracksAndPlays) {
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  EventsManager::SceneTransitionEvent();
  EXPECT_FALSE(audio->GetSound("BG-Park"));
  EXPECT_FALSE(audio->GetSound("BG-Train"));
  EXPECT_TRUE(audio->GetSound("Arrival"));
}

TEST_F(AudioManagerTest, RandomClipsComeFromTheEntry) {
  for (int i = 0; i < 20; ++i) {
    audio->PlayOneShot("Happy");
    std::string clip = Source("Happy").clip;
    EXPECT_TRUE(clip == "Happy" || clip == "Happy-2" || clip == "Happy-3") << clip;
    // Without this the source would still be playing, PlayOneShot would leave it alone, and later
    // rounds would look at the same clip again.
    Source("Happy").Stop();
  }
}

TEST_F(AudioManagerTest, AnUnknownNameLogsAnErrorAndPlaysNothing) {
  audio->PlaySound("Kazoo");
  audio->PlayOneShot("Kazoo");
  EXPECT_FALSE(audio->GetSound("Kazoo"));
  EXPECT_TRUE(world().Get<platform::LogCapture>().Contains("Kazoo"));
  // This covers the background tracks too: no change of mode was raised here, so neither has
  // started.
  for (auto& s : audio->sounds) EXPECT_FALSE(s.source->isPlaying()) << s.name;
}

}  // namespace

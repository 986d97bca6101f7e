#include "content/sound_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio_synth.h"

using platform::AudioClip;
using platform::ClipBank;

namespace {

const bool kInstalled = (content::InstallGameSounds(), true);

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

TEST(GameSounds, HoldEveryClipTheGameUsesAsAudibleFinitePcm) {
  ASSERT_TRUE(kInstalled);
  const ClipBank& bank = ClipBank::Shared();
  EXPECT_EQ(bank.clips().size(), std::size(kGameClips));
  for (const char* name : kGameClips) {
    SCOPED_TRACE(name);
    const AudioClip* c = bank.Find(name);
    ASSERT_NE(c, nullptr);
    EXPECT_GT(c->length, 0.03f);
    EXPECT_GT(Rms(c->samples), 0.02f);
    bool finiteAndInRange = true;
    for (float v : c->samples) finiteAndInRange &= std::isfinite(v) && std::abs(v) <= 1.0f;
    EXPECT_TRUE(finiteAndInRange);
    // Clips end at rest, so a stop or a loop never clicks.
    EXPECT_LT(std::abs(c->samples.back()), 0.01f);
  }
}

TEST(GameSounds, BackgroundTracksLoopAndEffectsAreShortAndDistinct) {
  const ClipBank& bank = ClipBank::Shared();
  for (const char* bg : {"BG-Park", "BG-Train"}) {
    SCOPED_TRACE(bg);
    EXPECT_TRUE(bank.Find(bg)->loopable);
    EXPECT_GE(bank.Find(bg)->length, 2.0f);
    EXPECT_LT(std::abs(bank.Find(bg)->samples.front()), 0.01f);  // starts at rest: the seam is silent
  }
  for (const char* fx : {"PopIn", "PopOut", "Btn", "Hit"}) EXPECT_LE(bank.Find(fx)->length, 0.35f) << fx;
  const auto& clips = bank.clips();
  for (size_t i = 0; i < clips.size(); ++i)
    for (size_t j = i + 1; j < clips.size(); ++j)
      EXPECT_NE(clips[i].samples, clips[j].samples) << clips[i].name << " " << clips[j].name;
}

}  // namespace

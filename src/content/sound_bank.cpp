/*
 * Holds the game's sounds as small functions that add notes, bells and noise bursts to a buffer,
 * plus one table that ties each function to its clip name and length. The table is handed out for
 * name checks and installed as the clip bank. The first two numbers of a note are its start and
 * its length in seconds, and a function's latest ending has to fit the length in its table row, so
 * the two are changed together.
 */
#include "content/sound_bank.h"

namespace content {

namespace {

using namespace platform::synth;

// Two sine layers, the second at exactly twice the first one's pitches (1040 and 2500 against 520
// and 1250), so a faint octave rides on top. PopOut is built the same way but glides downwards.
void PopIn(Buffer& b) {
  AddNote(b, {0, 0.12f, 520, 1250, 1.0f, Wave::Sine, 0.003f, 0.035f});
  AddNote(b, {0, 0.12f, 1040, 2500, 0.2f, Wave::Sine, 0.003f, 0.025f});
}

void PopOut(Buffer& b) {
  AddNote(b, {0, 0.12f, 1100, 480, 1.0f, Wave::Sine, 0.003f, 0.035f});
  AddNote(b, {0, 0.12f, 2200, 960, 0.2f, Wave::Sine, 0.003f, 0.025f});
}

void Btn(Buffer& b) {
  AddNote(b, {0, 0.06f, 1800, 1500, 1.0f, Wave::Triangle, 0.001f, 0.012f});
  AddNoise(b, Noise{0, 0.008f, 0.4f, 2000, 0, 0.0005f, 0.002f, 0, 3});
}

void Hit(Buffer& b) {  // a coin: two quick bright notes
  AddNote(b, {0, 0.08f, Midi(83), 0, 0.8f, Wave::Square, 0.002f, 0.05f});
  // Starts 0.01 s before the first note ends, which leaves no gap, and ends at 0.07 + 0.23 = 0.3
  // s, the clip's length.
  AddNote(b, {0.07f, 0.23f, Midi(88), 0, 1.0f, Wave::Square, 0.002f, 0.09f});
}

void CheckIn(Buffer& b) { Bell(b, 0, 0.35f, Midi(84), 1.0f, 0.12f); }

void Serve(Buffer& b) {  // "ka-ching": a drawer rattle, then a bell
  AddNoise(b, Noise{0, 0.05f, 0.6f, 3000, 0, 0.001f, 0.015f, 0, 5});
  // Both bells begin while the 0.05 s rattle is still sounding and end at 0.04 + 0.41 = 0.45 s,
  // the clip's length.
  Bell(b, 0.04f, 0.41f, Midi(91), 0.9f, 0.15f);
  Bell(b, 0.04f, 0.41f, Midi(96), 0.5f, 0.12f);
}

void Arpeggio(Buffer& b, int root) {
  const int steps[] = {0, 4, 7, 12};
  for (int i = 0; i < 4; ++i)
    AddNote(b, {i * 0.07f, 0.4f - i * 0.07f, Midi(root + steps[i]), 0, 0.7f, Wave::Triangle, 0.003f, 0.07f});
}
void Happy(Buffer& b) { Arpeggio(b, 72); }
void Happy2(Buffer& b) { Arpeggio(b, 74); }
void Happy3(Buffer& b) { Arpeggio(b, 77); }

void SmallDamage(Buffer& b) {  // a thud
  AddNote(b, {0, 0.25f, 160, 60, 1.0f, Wave::Sine, 0.002f, 0.06f});
  AddNoise(b, Noise{0, 0.15f, 0.5f, 0, 1500, 0.001f, 0.04f, 0, 7});
}

void BigDamage(Buffer& b) {  // a crash: filtered noise over a boom and some bent metal
  AddNoise(b, Noise{0, 1.0f, 1.0f, 80, 3000, 0.002f, 0.3f, 0, 11});
  AddNote(b, {0, 0.6f, 90, 40, 0.9f, Wave::Sine, 0.002f, 0.2f});
  // The three pitches are not whole multiples of one another, which makes them clang instead of
  // forming a chord; each sinks by 3 percent, 420 to 407.4 for the first.
  for (float f : {420.0f, 613.0f, 877.0f})
    AddNote(b, {0.01f, 0.8f, f, f * 0.97f, 0.15f, Wave::Sine, 0.002f, 0.25f});
}

void WallDrop(Buffer& b) {
  AddNote(b, {0, 0.5f, 70, 35, 1.0f, Wave::Sine, 0.003f, 0.15f});
  // The noise outlasts the 0.5 s tone and sets the clip's length of 0.8 s.
  AddNoise(b, Noise{0, 0.8f, 0.6f, 0, 400, 0.01f, 0.3f, 0, 13});
}

void BlowAir(Buffer& b) {  // breath: band-passed noise that swells and fades
  AddNoise(b, Noise{0, 0.6f, 1.0f, 400, 2500, 0.25f, 0.15f, 0, 17});
}

void GiftOpen(Buffer& b) {  // paper tearing, then a sparkle
  AddNoise(b, Noise{0, 0.28f, 0.8f, 1500, 6000, 0.01f, 0.2f, 45, 19});
  // The bells enter 0.1 s apart, the first while the paper still tears, and all end at 0.7 s (0.2
  // + 0.5, 0.3 + 0.4, 0.4 + 0.3).
  Bell(b, 0.2f, 0.5f, Midi(91), 0.5f, 0.1f);
  Bell(b, 0.3f, 0.4f, Midi(95), 0.5f, 0.1f);
  Bell(b, 0.4f, 0.3f, Midi(98), 0.5f, 0.1f);
}

void Arrival(Buffer& b) {  // a short fanfare
  const int notes[] = {72, 76, 79};
  // Three notes back to back, each doubled in two waveforms, fill 0 to 0.45 s. The closing chord
  // starts exactly there and lasts 0.85 s, up to the clip's 1.3 s.
  for (int i = 0; i < 3; ++i) {
    AddNote(b, {i * 0.15f, 0.15f, Midi(notes[i]), 0, 0.6f, Wave::Saw, 0.005f, 0.2f});
    AddNote(b, {i * 0.15f, 0.15f, Midi(notes[i]), 0, 0.4f, Wave::Triangle, 0.005f, 0.2f});
  }
  for (int n : {72, 76, 79, 84}) AddNote(b, {0.45f, 0.85f, Midi(n), 0, 0.35f, Wave::Triangle, 0.01f, 0.5f});
  AddNote(b, {0.45f, 0.85f, Midi(84), 0, 0.3f, Wave::Saw, 0.01f, 0.4f});
}

void Horn(Buffer& b) {  // two-tone car horn
  AddNote(b, {0, 0.6f, Midi(66), 0, 0.6f, Wave::Saw, 0.02f, 2.0f, 0.05f});
  AddNote(b, {0, 0.6f, Midi(70), 0, 0.6f, Wave::Saw, 0.02f, 2.0f, 0.05f});
}

// Four chords of one second each; every note ends inside the four seconds, so the track repeats cleanly.
void BgPark(Buffer& b) {
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};  // C Am F G
  // Indices into the current chord's three notes. Two chords use up the eight entries: the first
  // takes 0, 1, 2, 1 and the second 2, 0, 1, 2, so the pattern differs from one chord to the next
  // and repeats after two.
  const int pluck[8] = {0, 1, 2, 1, 2, 0, 1, 2};
  for (int c = 0; c < 4; ++c) {
    float t = c * 1.0f;
    for (int n : chords[c]) AddNote(b, {t, 1.0f, Midi(n), 0, 0.18f, Wave::Triangle, 0.06f, 0.7f, 0.05f});
    for (int beat = 0; beat < 2; ++beat)
      AddNote(b, {t + beat * 0.5f, 0.45f, Midi(chords[c][0] - 12), 0, 0.35f, Wave::Sine, 0.005f, 0.2f});
    for (int s = 0; s < 4; ++s) {
      // For the second chord (57, 60, 64) the four plucks become 76, 69, 72 and 76, an octave
      // above the chord.
      int n = chords[c][pluck[(c * 4 + s) % 8]] + 12;
      // The 0.125 s shift puts the plucks between the bass beats. The last one ends at 0.875 +
      // 0.12 = 0.995 s, just inside its chord's second.
      AddNote(b, {t + 0.25f * s + 0.125f, 0.12f, Midi(n), 0, 0.22f, Wave::Square, 0.002f, 0.05f});
    }
  }
}

// Driving: eighth-note bass that chugs like a train, off-beat ticks and minor chords.
void BgTrain(Buffer& b) {
  const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};  // Am F C G
  for (int c = 0; c < 4; ++c) {
    float t = c * 1.0f;
    for (int n : chords[c]) AddNote(b, {t, 1.0f, Midi(n), 0, 0.12f, Wave::Saw, 0.03f, 0.5f, 0.05f});
    for (int e = 0; e < 8; ++e) {
      float te = t + e * 0.125f;
      // The bass leaps between two octaves: for a chord on 57 even steps play 33 and odd steps 45.
      // At 0.11 s in a step of 0.125 s, each note leaves a short gap before the next.
      int root = chords[c][0] - 24 + (e % 2 ? 12 : 0);
      AddNote(b, {te, 0.11f, Midi(root), 0, 0.4f, Wave::Saw, 0.003f, 0.06f});
      // The last number of the noise differs for every tick, from 24 (c 0, e 1) to 54 (c 3, e 7);
      // the cast is there because braces do not allow a narrowing conversion.
      if (e % 2)
        AddNoise(b,
                 Noise{te, 0.04f, 0.25f, 5000, 0, 0.001f, 0.012f, 0, static_cast<uint32_t>(23 + c * 8 + e)});
    }
  }
}

// Bank order: background tracks, then effects in the order the sound table lists them.
constexpr platform::ClipRecipe kRecipes[] = {
    {"BG-Park", 4.0f, true, 0.55f, BgPark},
    {"BG-Train", 4.0f, true, 0.55f, BgTrain},
    {"Arrival", 1.3f, false, 0.8f, Arrival},
    {"Btn", 0.06f, false, 0.7f, Btn},
    {"SmallDamage", 0.25f, false, 0.85f, SmallDamage},
    {"BigDamage", 1.0f, false, 0.9f, BigDamage},
    {"CheckIn", 0.35f, false, 0.75f, CheckIn},
    {"Hit", 0.3f, false, 0.75f, Hit},
    {"PopIn", 0.12f, false, 0.8f, PopIn},
    {"PopOut", 0.12f, false, 0.8f, PopOut},
    {"WallDrop", 0.8f, false, 0.9f, WallDrop},
    {"BlowAir", 0.6f, false, 0.6f, BlowAir},
    {"GiftOpen", 0.7f, false, 0.75f, GiftOpen},
    {"Serve", 0.45f, false, 0.75f, Serve},
    {"Happy", 0.4f, false, 0.7f, Happy},
    {"Happy-2", 0.4f, false, 0.7f, Happy2},
    {"Happy-3", 0.4f, false, 0.7f, Happy3},
    {"Horn", 0.6f, false, 0.8f, Horn},
};

}  // namespace

// The span points at a constant table with static storage, so callers may keep it for the life of
// the program.
std::span<const platform::ClipRecipe> GameClipRecipes() { return kRecipes; }

void InstallGameSounds() { platform::ClipBank::Install(kRecipes); }

}  // namespace content

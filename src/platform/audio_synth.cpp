#include "platform/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kSr = static_cast<float>(kAudioSampleRate);

enum class Wave { Sine, Triangle, Square, Saw };

float Midi(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

struct Buffer {
  std::vector<float> s;
  explicit Buffer(float seconds) : s(static_cast<size_t>(std::lround(seconds * kSr)), 0.0f) {}
  size_t Index(float t) const { return std::min(s.size(), static_cast<size_t>(std::max(0.0f, t) * kSr)); }
};

// A note: attack, exponential decay with time constant `tau`, and a short release at its end so that
// notes never click, which is also what lets the music loop without a seam.
struct Note {
  float start;
  float dur;
  float f0;
  float f1 = 0.0f;  // glide target; 0 = no glide
  float amp = 1.0f;
  Wave wave = Wave::Sine;
  float attack = 0.004f;
  float tau = 1e9f;
  float release = 0.008f;
};

// Oscillators run on a rotating phasor (cos, sin) instead of calling sin per sample; harmonics come from
// the sine's multiple-angle identities and the Chebyshev recurrence, which keeps the bank fast to build.
// Squares and saws are a handful of harmonics: band-limited at these pitches and soft on phone speakers.
void AddNote(Buffer& b, const Note& n) {
  size_t i0 = b.Index(n.start), i1 = b.Index(n.start + n.dur);
  if (i1 <= i0) return;
  size_t count = i1 - i0;
  float f1 = n.f1 > 0.0f ? n.f1 : n.f0;
  double w = kTwoPi * n.f0 / kSr;                                   // radians per sample
  double wStep = std::pow(double(f1) / n.f0, 1.0 / double(count));  // glide: per-sample factor on w
  double c = 1.0, s = 0.0, cw = std::cos(w), sw = std::sin(w);
  double cycle = 0.0;  // [0, 1), for the triangle
  size_t attackSamples = static_cast<size_t>(n.attack * kSr);
  size_t releaseSamples = std::max<size_t>(1, static_cast<size_t>(n.release * kSr));
  double decay = 1.0, decayStep = std::exp(-1.0 / (double(n.tau) * kSr));
  for (size_t k = 0; k < count; ++k) {
    double env = k < attackSamples ? double(k) / double(attackSamples) : (decay *= decayStep);
    size_t left = count - k;
    if (left < releaseSamples) env *= double(left) / double(releaseSamples);
    double v = 0.0;
    switch (n.wave) {
      case Wave::Sine:
        v = s;
        break;
      case Wave::Triangle:
        v = 4.0 * std::abs(cycle - 0.5) - 1.0;
        break;
      case Wave::Square: {
        double s2 = s * s, s3 = s2 * s;
        v = (s + (3 * s - 4 * s3) / 3 + (16 * s3 * s2 - 20 * s3 + 5 * s) / 5) * 0.8;
        break;
      }
      case Wave::Saw: {
        double prev = 0.0, cur = s, sum = 0.0;
        for (int h = 1; h <= 6; ++h) {
          sum += cur / h;
          double next = 2.0 * c * cur - prev;
          prev = cur;
          cur = next;
        }
        v = sum * 0.55;
        break;
      }
    }
    b.s[i0 + k] += static_cast<float>(n.amp * env * v);
    double nc = c * cw - s * sw;
    s = s * cw + c * sw;
    c = nc;
    cycle += w / kTwoPi;
    if (cycle >= 1.0) cycle -= 1.0;
    if (wStep != 1.0 && (k & 31) == 31) {  // a glide re-derives its rotation every 32 samples
      w *= std::pow(wStep, 32.0);
      cw = std::cos(w);
      sw = std::sin(w);
    }
    if ((k & 1023) == 1023) {  // keep the phasor on the unit circle
      double m = 1.0 / std::sqrt(c * c + s * s);
      c *= m;
      s *= m;
    }
  }
}

// A bell: a few inharmonic partials that die faster the higher they are.
void Bell(Buffer& b, float start, float dur, float f, float amp, float tau) {
  AddNote(b, {start, dur, f, 0, amp, Wave::Sine, 0.002f, tau});
  AddNote(b, {start, dur, f * 2.76f, 0, amp * 0.4f, Wave::Sine, 0.002f, tau * 0.5f});
  AddNote(b, {start, dur, f * 5.4f, 0, amp * 0.15f, Wave::Sine, 0.002f, tau * 0.25f});
}

struct Noise {
  float start;
  float dur;
  float amp = 1.0f;
  float lowCut = 0.0f;   // Hz, high-pass corner; 0 = none
  float highCut = 0.0f;  // Hz, low-pass corner; 0 = none
  float attack = 0.002f;
  float tau = 1e9f;
  float gateHz = 0.0f;  // > 0: amplitude jumps at this rate (paper tearing)
  uint32_t seed = 1;
};

void AddNoise(Buffer& b, const Noise& n) {
  size_t i0 = b.Index(n.start), i1 = b.Index(n.start + n.dur);
  uint32_t x = n.seed * 2654435761u + 1u;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<float>(x) / 2147483648.0f - 1.0f;
  };
  float aLow = n.highCut > 0 ? 1.0f - std::exp(static_cast<float>(-kTwoPi) * n.highCut / kSr) : 1.0f;
  float aHigh = n.lowCut > 0 ? 1.0f - std::exp(static_cast<float>(-kTwoPi) * n.lowCut / kSr) : 0.0f;
  float lp = 0.0f, hpState = 0.0f, gate = 1.0f;
  size_t gatePeriod = n.gateHz > 0 ? static_cast<size_t>(kSr / n.gateHz) : 0;
  size_t attackSamples = static_cast<size_t>(n.attack * kSr);
  size_t releaseSamples = static_cast<size_t>(0.008f * kSr);
  float decay = 1.0f, decayStep = std::exp(-1.0f / (n.tau * kSr));
  for (size_t i = i0; i < i1; ++i) {
    size_t k = i - i0, left = i1 - i;
    float env = k < attackSamples ? float(k) / float(attackSamples) : (decay *= decayStep);
    if (left < releaseSamples) env *= float(left) / float(releaseSamples);
    if (gatePeriod && (i - i0) % gatePeriod == 0) gate = 0.25f + 0.75f * (0.5f + 0.5f * next());
    lp += aLow * (next() - lp);
    hpState += aHigh * (lp - hpState);
    float v = lp - hpState;
    b.s[i] += n.amp * env * gate * v;
  }
}

void Normalise(Buffer& b, float peak) {
  float m = 0.0f;
  for (float v : b.s) m = std::max(m, std::abs(v));
  if (m <= 0.0f) return;
  float k = peak / m;
  for (float& v : b.s) v *= k;
}

// ---------------------------------------------------------------------------------------------------------
// The clips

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
  AddNote(b, {0.07f, 0.23f, Midi(88), 0, 1.0f, Wave::Square, 0.002f, 0.09f});
}

void CheckIn(Buffer& b) { Bell(b, 0, 0.35f, Midi(84), 1.0f, 0.12f); }

void Serve(Buffer& b) {  // "ka-ching": a drawer rattle, then a bell
  AddNoise(b, Noise{0, 0.05f, 0.6f, 3000, 0, 0.001f, 0.015f, 0, 5});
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
  for (float f : {420.0f, 613.0f, 877.0f})
    AddNote(b, {0.01f, 0.8f, f, f * 0.97f, 0.15f, Wave::Sine, 0.002f, 0.25f});
}

void WallDrop(Buffer& b) {
  AddNote(b, {0, 0.5f, 70, 35, 1.0f, Wave::Sine, 0.003f, 0.15f});
  AddNoise(b, Noise{0, 0.8f, 0.6f, 0, 400, 0.01f, 0.3f, 0, 13});
}

void BlowAir(Buffer& b) {  // breath: band-passed noise that swells and fades
  AddNoise(b, Noise{0, 0.6f, 1.0f, 400, 2500, 0.25f, 0.15f, 0, 17});
}

void GiftOpen(Buffer& b) {  // paper tearing, then a sparkle
  AddNoise(b, Noise{0, 0.28f, 0.8f, 1500, 6000, 0.01f, 0.2f, 45, 19});
  Bell(b, 0.2f, 0.5f, Midi(91), 0.5f, 0.1f);
  Bell(b, 0.3f, 0.4f, Midi(95), 0.5f, 0.1f);
  Bell(b, 0.4f, 0.3f, Midi(98), 0.5f, 0.1f);
}

void Arrival(Buffer& b) {  // a short fanfare
  const int notes[] = {72, 76, 79};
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
  const int pluck[8] = {0, 1, 2, 1, 2, 0, 1, 2};
  for (int c = 0; c < 4; ++c) {
    float t = c * 1.0f;
    for (int n : chords[c]) AddNote(b, {t, 1.0f, Midi(n), 0, 0.18f, Wave::Triangle, 0.06f, 0.7f, 0.05f});
    for (int beat = 0; beat < 2; ++beat)
      AddNote(b, {t + beat * 0.5f, 0.45f, Midi(chords[c][0] - 12), 0, 0.35f, Wave::Sine, 0.005f, 0.2f});
    for (int s = 0; s < 4; ++s) {
      int n = chords[c][pluck[(c * 4 + s) % 8]] + 12;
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
      int root = chords[c][0] - 24 + (e % 2 ? 12 : 0);
      AddNote(b, {te, 0.11f, Midi(root), 0, 0.4f, Wave::Saw, 0.003f, 0.06f});
      if (e % 2)
        AddNoise(b,
                 Noise{te, 0.04f, 0.25f, 5000, 0, 0.001f, 0.012f, 0, static_cast<uint32_t>(23 + c * 8 + e)});
    }
  }
}

struct Recipe {
  std::string_view name;
  float seconds;
  bool loopable;
  float peak;
  void (*build)(Buffer&);
};

// Bank order: background tracks, then effects in the order the sound table lists them.
constexpr Recipe kRecipes[] = {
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

const Recipe* FindRecipe(std::string_view name) {
  for (const Recipe& r : kRecipes)
    if (r.name == name) return &r;
  return nullptr;
}

std::vector<float> Build(const Recipe& r) {
  Buffer b(r.seconds);
  r.build(b);
  Normalise(b, r.peak);
  return std::move(b.s);
}

}  // namespace

std::vector<float> SynthesiseClip(std::string_view name) {
  const Recipe* r = FindRecipe(name);
  return r ? Build(*r) : std::vector<float>{};
}

ClipBank::ClipBank() {
  clips_.reserve(std::size(kRecipes));
  for (const Recipe& r : kRecipes) {
    AudioClip c;
    c.name = r.name;
    c.index = static_cast<int>(clips_.size());
    c.samples = Build(r);
    c.length = static_cast<float>(c.samples.size()) / kSr;
    c.loopable = r.loopable;
    clips_.push_back(std::move(c));
  }
}

const ClipBank& ClipBank::Shared() {
  static const ClipBank bank;
  return bank;
}

const AudioClip* ClipBank::Find(std::string_view name) const {
  for (const AudioClip& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

int ClipBank::IndexOf(std::string_view name) const {
  const AudioClip* c = Find(name);
  return c ? c->index : -1;
}

std::vector<std::string_view> ClipBank::Names() {
  std::vector<std::string_view> out;
  for (const Recipe& r : kRecipes) out.push_back(r.name);
  return out;
}

}  // namespace platform

/*
 * Draws sound clips into float buffers and keeps them in a bank shared by the process. A recipe's
 * build function adds notes, bells and noise on top of each other in a silent buffer, and the
 * result is then scaled to the recipe's peak. Install must hand over the recipe table before the
 * first call to Shared, which synthesises every clip once; lookups afterwards only read.
 */
#include "platform/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <stdexcept>

namespace platform {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr float kSr = static_cast<float>(kAudioSampleRate);
}  // namespace

namespace synth {

// Twelve notes double the frequency: note 81 gives 440 x 2 = 880 Hz.
float Midi(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

Buffer::Buffer(float seconds) : s(static_cast<size_t>(std::lround(std::max(0.0f, seconds) * kSr)), 0.0f) {}
// The result can equal s.size(), one past the last sample, so it serves as a loop bound and not as
// a sample to read.
size_t Buffer::Index(float t) const {
  return std::min(s.size(), static_cast<size_t>(std::max(0.0f, t) * kSr));
}

// Oscillators run on a rotating phasor (cos, sin) instead of calling sin per sample; harmonics come from
// the sine's multiple-angle identities and the Chebyshev recurrence, which keeps the bank fast to build.
// Squares and saws are a handful of harmonics: band-limited at these pitches and soft on phone speakers.
void AddNote(Buffer& b, const Note& n) {
  // A note running past the buffer is cut at its end, and the release below is timed to that cut,
  // so it still fades out.
  size_t i0 = b.Index(n.start), i1 = b.Index(n.start + n.dur);
  if (i1 <= i0) return;
  size_t count = i1 - i0;
  float f1 = n.f1 > 0.0f ? n.f1 : n.f0;
  double w = kTwoPi * n.f0 / kSr;                                   // radians per sample
  // Equal steps in ratio make the glide even in pitch: from 440 to 880 Hz it passes about 622 Hz
  // halfway. Without a glide the factor is exactly 1.
  double wStep = std::pow(double(f1) / n.f0, 1.0 / double(count));  // glide: per-sample factor on w
  double c = 1.0, s = 0.0, cw = std::cos(w), sw = std::sin(w);
  double cycle = 0.0;  // [0, 1), for the triangle
  size_t attackSamples = static_cast<size_t>(n.attack * kSr);
  size_t releaseSamples = std::max<size_t>(1, static_cast<size_t>(n.release * kSr));
  double decay = 1.0, decayStep = std::exp(-1.0 / (double(n.tau) * kSr));
  for (size_t k = 0; k < count; ++k) {
    // The decay starts once the attack is over and falls to about 0.37 after another tau seconds.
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
        // The brackets are sin 3x = 3s - 4s^3 and sin 5x = 16s^5 - 20s^3 + 5s, weighted 1/3 and
        // 1/5 as in a square wave's series.
        v = (s + (3 * s - 4 * s3) / 3 + (16 * s3 * s2 - 20 * s3 + 5 * s) / 5) * 0.8;
        break;
      }
      case Wave::Saw: {
        double prev = 0.0, cur = s, sum = 0.0;
        for (int h = 1; h <= 6; ++h) {
          sum += cur / h;
          // From sin hx and sin (h-1)x this gives sin (h+1)x = 2 cos x sin hx - sin (h-1)x.
          double next = 2.0 * c * cur - prev;
          prev = cur;
          cur = next;
        }
        v = sum * 0.55;
        break;
      }
    }
    b.s[i0 + k] += static_cast<float>(n.amp * env * v);
    // The new cosine waits in nc because the sine on the next line still needs the old one.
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

void Bell(Buffer& b, float start, float dur, float f, float amp, float tau) {
  // At f = 1000 the partials lie at 1000, 2760 and 5400 Hz; the upper two decay with a half and a
  // quarter of tau.
  AddNote(b, {start, dur, f, 0, amp, Wave::Sine, 0.002f, tau});
  AddNote(b, {start, dur, f * 2.76f, 0, amp * 0.4f, Wave::Sine, 0.002f, tau * 0.5f});
  AddNote(b, {start, dur, f * 5.4f, 0, amp * 0.15f, Wave::Sine, 0.002f, tau * 0.25f});
}

void AddNoise(Buffer& b, const Noise& n) {
  size_t i0 = b.Index(n.start), i1 = b.Index(n.start + n.dur);
  uint32_t x = n.seed * 2654435761u + 1u;
  // A xorshift generator scaled to the range -1 to 1; the same seed repeats the same noise.
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<float>(x) / 2147483648.0f - 1.0f;
  };
  // Without a high cut the factor 1 passes the input straight through; without a low cut the
  // factor 0 keeps hpState at 0, so nothing is subtracted.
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
    // The gate holds a random level from 0.25 to 1 for a whole period, 441 samples at 100 Hz. It
    // draws from the same generator as the noise, so turning it on changes the samples that
    // follow.
    if (gatePeriod && (i - i0) % gatePeriod == 0) gate = 0.25f + 0.75f * (0.5f + 0.5f * next());
    lp += aLow * (next() - lp);
    hpState += aHigh * (lp - hpState);
    // Subtracting the slow part of the signal leaves what lies above the low cut.
    float v = lp - hpState;
    b.s[i] += n.amp * env * gate * v;
  }
}

void Normalise(Buffer& b, float peak) {
  float m = 0.0f;
  for (float v : b.s) m = std::max(m, std::abs(v));
  // A silent buffer stays as it is, which avoids dividing by zero.
  if (m <= 0.0f) return;
  float k = peak / m;
  for (float& v : b.s) v *= k;
}

}  // namespace synth

// ---------------------------------------------------------------------------------------------------------
// Recipes and the bank

std::vector<float> SynthesiseClip(const ClipRecipe& r) {
  synth::Buffer b(r.seconds);
  if (r.build) r.build(b);
  synth::Normalise(b, r.peak);
  // The move is needed because a member of a local is otherwise copied on return.
  return std::move(b.s);
}

ClipBank::ClipBank(std::span<const ClipRecipe> recipes) {
  clips_.reserve(recipes.size());
  for (const ClipRecipe& r : recipes) {
    AudioClip c;
    c.name = r.name;
    c.index = static_cast<int>(clips_.size());
    c.samples = SynthesiseClip(r);
    // Taken from the sample count, not from r.seconds, so it matches the rounded buffer.
    c.length = static_cast<float>(c.samples.size()) / kSr;
    c.loopable = r.loopable;
    clips_.push_back(std::move(c));
  }
}

namespace {

struct Installed {
  std::mutex mutex;
  std::span<const ClipRecipe> recipes;
  bool built = false;
};

Installed& TheInstalled() {
  static Installed installed;
  return installed;
}

}  // namespace

void ClipBank::Install(std::span<const ClipRecipe> recipes) {
  Installed& in = TheInstalled();
  std::lock_guard lock(in.mutex);
  // Tables are compared by address and size, so an equal copy elsewhere counts as a different one.
  const bool same = recipes.data() == in.recipes.data() && recipes.size() == in.recipes.size();
  if (in.built && !same)
    throw std::logic_error("ClipBank::Install: the bank is already built from another table");
  in.recipes = recipes;
}

const ClipBank& ClipBank::Shared() {
  // The static initialiser runs once even when threads race here. It holds the lock while
  // building, so an Install at that moment waits and then finds built set.
  static const ClipBank bank = [] {
    Installed& in = TheInstalled();
    std::lock_guard lock(in.mutex);
    in.built = true;
    return ClipBank(in.recipes);
  }();
  return bank;
}

const AudioClip* ClipBank::Find(std::string_view name) const {
  // If two clips share a name, the earlier one in the table is found.
  for (const AudioClip& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

int ClipBank::IndexOf(std::string_view name) const {
  const AudioClip* c = Find(name);
  return c ? c->index : -1;
}

}  // namespace platform

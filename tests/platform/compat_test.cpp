// The fallback float <charconv> of the web build must give what a complete standard library gives: the
// simulator's dumps and the game's number texts go through it. Checked here against the native library.
#include "platform/compat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::compat::FloatFromChars;
using platform::compat::FloatToChars;

// The reference text: std::to_chars without a format or precision gives the shortest digits that
// read back to the same value. It writes no terminating zero, so the string is built from the
// returned end pointer.
template <typename T>
std::string Library(T v) {
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The last argument selects single precision, which changes the digits: 0.1f must print as 0.1,
// not as the 0.10000000149011612 of its exact value widened to double.
template <typename T>
std::string Fallback(T v) {
  char buf[512];
  auto r = FloatToChars(buf, buf + sizeof buf, v, sizeof(T) == sizeof(float));
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value.
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(CompatToChars, EdgeValuesMatchTheLibrary) {
  // Covers signed zero, the switches between fixed and scientific notation, the subnormal and
  // normal limits, and 9007199254740993, which is 2^53 + 1 and has no double of its own.
  const double d[] = {0.0,
                      -0.0,
                      1.0,
                      0.1,
                      -2.5,
                      100.0,
                      1e15,
                      1e16,
                      1e22,
                      1e23,
                      123456789012345678.0,
                      0x1p60,
                      0x1p-1074,
                      std::numeric_limits<double>::min(),
                      std::numeric_limits<double>::max(),
                      1e-5,
                      1e-4,
                      0.001,
                      5e-324,
                      9007199254740993.0,
                      std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN()};
  // Comparing texts rather than numbers lets NaN be checked and tells -0 from 0.
  for (double v : d) EXPECT_EQ(Fallback(v), Library(v)) << "double " << Library(v);
  const float f[] = {0.0f,        -0.0f,     0.1f,    1.0f / 3.0f,     16777216.0f,
                     16777217.0f, 1e10f,     3.4e38f, 1.17549435e-38f, 1e-45f,
                     0.3f,        123456.7f, 0x1p24f, 0x1p100f,        1e-7f};
  for (float v : f) EXPECT_EQ(Fallback(v), Library(v)) << "float " << Library(v);
}

// Powers of two are where the read-back interval is lopsided; random bit patterns cover everything else.
TEST(CompatToChars, PowersOfTwoAndRandomBitPatternsMatchTheLibrary) {
  // From the smallest subnormal to the largest power of two a double can hold. For a normal power
  // of two the next value below is half as far away as the next one above, so shortest-digit code
  // must treat the two sides differently.
  for (int e = -1074; e <= 1023; ++e) {
    double v = std::ldexp(1.0, e);
    ASSERT_EQ(Fallback(v), Library(v)) << "2^" << e;
  }
  for (int e = -149; e <= 127; ++e) {
    float v = std::ldexp(1.0f, e);
    ASSERT_EQ(Fallback(v), Library(v)) << "2^" << e;
  }
  // The fixed seed gives the same patterns on every run, so a failure can be reproduced.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 40000; ++i) {
    double v = std::bit_cast<double>(rng());
    float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (std::isnan(v) || std::isnan(f)) continue;  // NaN payloads and signs are not ours to match
    ASSERT_EQ(Fallback(v), Library(v));
    ASSERT_EQ(Fallback(f), Library(f));
  }
  // Game-like numbers: prices, positions and timers a few decimals long.
  for (int i = 0; i < 20000; ++i) {
    // The cast to a signed type comes before the subtraction, which would otherwise wrap round for
    // draws below 1000000. A draw of 1234567 with an exponent of 2 gives 234567 / 100 = 2345.67.
    double v = double(int64_t(rng() % 2000000) - 1000000) / std::pow(10.0, double(rng() % 7));
    ASSERT_EQ(Fallback(v), Library(v));
    ASSERT_EQ(Fallback(float(v)), Library(float(v)));
  }
}

TEST(CompatToChars, ShortBufferIsRefused) {
  char buf[3];
  auto r = FloatToChars(buf, buf + sizeof buf, 1234.5, false);
  // The text 1234.5 needs six characters. As with std::to_chars, the error comes with a pointer to
  // the end of the buffer.
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}

// Reading takes the longest valid prefix, so the end pointer matters as much as the value: 1e
// stops after the 1, 0x10 after the 0, while +1 and a leading space are refused.
TEST(CompatFromChars, MatchesTheLibraryOnEveryShapeOfInput) {
  const std::vector<std::string> inputs = {"0",
                                           "-0",
                                           "1.5",
                                           "-2.25e3",
                                           ".5",
                                           "5.",
                                           "1e",
                                           "1e+",
                                           "1e-2x",
                                           "1.2.3",
                                           "",
                                           "-",
                                           ".",
                                           "+1",
                                           " 1",
                                           "abc",
                                           "inf",
                                           "-INF",
                                           "infinity",
                                           "infinit",
                                           "nan",
                                           "NaN(12ab)",
                                           "nan(",
                                           "0x10",
                                           "1e400",
                                           "-1e400",
                                           "1e-400",
                                           "4.9e-324",
                                           "3.4028236e38",
                                           "1e-46",
                                           "0.1f",
                                           "00012",
                                           "123456789012345678901234567890"};
  for (const std::string& s : inputs) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    {
      // The odd starting value shows whether a failed read touched the output; both readers must
      // leave the same number behind.
      double lib = -7.0, ours = -7.0;
      auto l = std::from_chars(b, e, lib);
      auto o = FloatFromChars(b, e, ours, false);
      EXPECT_EQ(o.ptr - b, l.ptr - b) << "double '" << s << "'";
      EXPECT_EQ(o.ec, l.ec) << "double '" << s << "'";
      // NaN never equals itself, so for it just the end pointer and error code are compared.
      if (!std::isnan(lib)) {
        EXPECT_EQ(ours, lib) << "double '" << s << "'";
      }
    }
    {
      float lib = -7.0f;
      // The fallback returns single precision through a double as well, so its result is narrowed
      // before comparing. Inputs such as 3.4028236e38 and 1e-46 fit a double but are out of range
      // here.
      double ours = -7.0;
      auto l = std::from_chars(b, e, lib);
      auto o = FloatFromChars(b, e, ours, true);
      EXPECT_EQ(o.ptr - b, l.ptr - b) << "float '" << s << "'";
      EXPECT_EQ(o.ec, l.ec) << "float '" << s << "'";
      if (!std::isnan(lib)) {
        EXPECT_EQ(float(ours), lib) << "float '" << s << "'";
      }
    }
  }
}

// A float is read straight to single precision, never through a double (which could round twice).
TEST(CompatFromChars, FloatIsRoundedOnce) {
  // Halfway between two floats after rounding to double, but just above it in full precision.
  const std::string s = "1.00000005960464477539062500000000001";
  double ours = 0.0;
  FloatFromChars(s.data(), s.data() + s.size(), ours, true);
  float lib = 0.0f;
  std::from_chars(s.data(), s.data() + s.size(), lib);
  EXPECT_EQ(float(ours), lib);
  // The text is 1 + 2^-24 plus a tiny rest. Rounding to double first would drop the rest and leave
  // an exact tie, which goes to the even neighbour, 1.0; rounding once gives the next float up.
  EXPECT_EQ(float(ours), std::nextafter(1.0f, 2.0f));
}

}  // namespace

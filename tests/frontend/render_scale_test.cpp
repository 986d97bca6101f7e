// The scene's render scale: fixed values and the flag's text, and how auto follows the frame time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/renderer_scale.h"

namespace {

using frontend::RenderScale;

// About 16.67 ms, one frame at 60 frames a second; the cases' frame times are judged against it.
constexpr double kBudget = 1000.0 / 60.0;
constexpr int kW = RenderScale::kWindow;

// A stretch of equal frames.
struct Frames {
  int frames;
  double ms;
};

// Feeds the runs; returns the scale after each window (kW frames), as a string of tenths ("9 8 8 ...").
std::string ScalesByWindow(RenderScale& r, const std::vector<Frames>& runs) {
  std::string out;
  int n = 0;
  for (const Frames& run : runs)
    for (int i = 0; i < run.frames; ++i) {
      r.AddFrame(run.ms, kBudget);
      if (++n % kW != 0) continue;
      if (!out.empty()) out.push_back(' ');
      // Adding 0.5 rounds to the nearest tenth, so a float a hair under 0.7 prints as 7 and not 6.
      out.append(std::to_string(int(r.scale() * 10.0f + 0.5f)));
    }
  return out;
}

TEST(RenderScale, AutoStepsDownWhileSlowAndUpAgainWithAWaitThatDoublesAfterARiseFails) {
  struct Case {
    const char* what;
    std::vector<Frames> runs;
    const char* scales;  // after each window
  };
  // Against the 16.67 ms budget, slow is 1.5 times over and steps down. Good is 0.03 ms over yet
  // still earns a rise, while tight, about 3% over, neither lowers nor raises the scale.
  const double slow = 25.0, good = 16.7, tight = 17.2;
  // Each number is the scale after one window. In the doubling case a slow window gives 9, four
  // good ones 9 9 9 10, a slow one 9 again, and the next rise comes on the eighth good window,
  // then on the sixteenth. In the case after it, six more good windows at 10 bring the wait back
  // to four.
  const Case cases[] = {
      {"slow frames step down a window at a time, never below the minimum",
       {{9 * kW, slow}},
       "9 8 7 6 5 4 3 3 3"},
      {"a frame each way of a window's end decides nothing early", {{kW - 1, slow}}, ""},
      {"a stall counts as two budgets at most: one in a good window steps nothing down",
       {{kW - 1, good}, {1, 2000.0}, {kW, good}},
       "10 10"},
      {"two slow windows, then the scale comes back only after four good ones",
       {{2 * kW, slow}, {8 * kW, good}},
       "9 8 8 8 8 9 9 9 9 10"},
      {"a rise undone at once doubles the wait: 4, then 8, then 16 good windows",
       {{kW, slow}, {4 * kW, good}, {kW, slow}, {8 * kW, good}, {kW, slow}, {15 * kW, good}, {kW, good}},
       "9 9 9 9 10 9 9 9 9 9 9 9 9 10 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 10"},
      {"a slow window long after a rise is a busier scene: the short wait again",
       {{kW, slow}, {4 * kW, good}, {kW, slow}, {8 * kW, good}, {6 * kW, good}, {kW, slow}, {4 * kW, good}},
       "9 9 9 9 10 9 9 9 9 9 9 9 9 10 10 10 10 10 10 10 9 9 9 9 10"},
      {"frames that only just keep up hold the scale where it is",
       {{kW, slow}, {10 * kW, tight}},
       "9 9 9 9 9 9 9 9 9 9 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scale for each case, because the length of the wait carries over from earlier
    // windows.
    RenderScale r = RenderScale::Auto();
    EXPECT_EQ(ScalesByWindow(r, c.runs), c.scales);
  }
}

TEST(RenderScale, AutoReportsEachChangeOnce) {
  RenderScale r = RenderScale::Auto();
  int changes = 0;
  // AddFrame returns true only on the frame that changes the scale, so the sum counts steps: three
  // slow windows, 1.0 to 0.7.
  for (int i = 0; i < 3 * kW; ++i) changes += r.AddFrame(40.0, kBudget);
  EXPECT_EQ(changes, 3);
  EXPECT_FLOAT_EQ(r.scale(), 0.7f);
  // A budget of nothing (no frame rate) or a clock that ran backwards is not a frame to judge.
  for (int i = 0; i < 3 * kW; ++i) changes += r.AddFrame(40.0, 0.0) + r.AddFrame(-5.0, kBudget);
  EXPECT_EQ(changes, 3);
}

TEST(RenderScale, FixedIgnoresTheFrameTimeAndTheFlagTakesAutoOrAShareOfTheScreen) {
  RenderScale fixed = RenderScale::Fixed(0.6f);
  for (int i = 0; i < 10 * kW; ++i) EXPECT_FALSE(fixed.AddFrame(100.0, kBudget));
  EXPECT_FLOAT_EQ(fixed.scale(), 0.6f);
  EXPECT_FLOAT_EQ(RenderScale().scale(), 1.0f);

  struct Case {
    const char* text;
    bool ok;
    bool automatic;
    float scale;
  };
  // Both ends of the range are accepted, 0.25 and 1. Refused cases leave out the last two fields,
  // which are never read for them.
  for (Case c : {Case{"auto", true, true, 1.0f}, Case{"0.5", true, false, 0.5f}, Case{"1", true, false, 1.0f},
                 Case{"0.25", true, false, 0.25f}, Case{"0.2", false}, Case{"1.5", false}, Case{"", false},
                 Case{"half", false}, Case{"0.5x", false}, Case{"nan", false}, Case{"inf", false},
                 Case{"Auto", false}}) {
    SCOPED_TRACE(c.text);
    // No accepted text gives 0.7, so this start value shows whether Parse wrote to r.
    RenderScale r = RenderScale::Fixed(0.7f);
    ASSERT_EQ(RenderScale::Parse(c.text, r), c.ok);
    if (!c.ok) {
      EXPECT_FLOAT_EQ(r.scale(), 0.7f) << "a refused value changes nothing";
      continue;
    }
    EXPECT_EQ(r.automatic(), c.automatic);
    EXPECT_FLOAT_EQ(r.scale(), c.scale);
  }
}

}  // namespace

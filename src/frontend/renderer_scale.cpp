/*
 * Holds a render scale, either fixed or steered by frame times. In auto mode AddFrame averages the
 * frames of a window, then moves a level by at most one step. The scale is worked out afresh from
 * that level, so rounding errors do not pile up.
 */
#include "frontend/renderer_scale.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace frontend {

RenderScale RenderScale::Fixed(float scale) {
  RenderScale r;
  r.scale_ = std::clamp(scale, 0.25f, 1.0f);
  return r;
}

RenderScale RenderScale::Auto() {
  RenderScale r;
  r.auto_ = true;
  return r;
}

bool RenderScale::Parse(std::string_view text, RenderScale& out) {
  if (text == "auto") {
    out = Auto();
    return true;
  }
  if (text.empty() || text.size() > 16) return false;
  // The copy gives strtod its terminating zero; the *end test then rejects trailing text, as in
  // "0.5x".
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0.25 || v > 1.0) return false;
  out = Fixed(float(v));
  return true;
}

bool RenderScale::AddFrame(double intervalMs, double budgetMs) {
  // The negated comparisons also turn away NaN, which would otherwise spoil the window's sum.
  if (!auto_ || !(budgetMs > 0.0) || !(intervalMs >= 0.0)) return false;
  // With 29 frames on budget, one long stall weighs 2, so the mean is 31/30 = 1.033: no step down.
  sumBudgets_ += std::min(intervalMs / budgetMs, kLongestFrame);
  if (++frames_ < kWindow) return false;
  const double mean = sumBudgets_ / frames_;
  frames_ = 0;
  sumBudgets_ = 0.0;
  if (windowsSinceRise_ < (1 << 20)) ++windowsSinceRise_;

  const int before = level_;
  if (mean > kSlowerThan) {
    goodWindows_ = 0;
    if (windowsSinceRise_ <= kFailedRiseWindows)
      riseWait_ = std::min(riseWait_ * 2, kLongestRiseWait);
    else
      riseWait_ = kFirstRiseWait;
    windowsSinceRise_ = 1 << 20;
    level_ = std::min(level_ + 1, kLowestLevel);
  } else if (mean <= kFasterThan) {
    if (++goodWindows_ >= riseWait_ && level_ > 0) {
      --level_;
      goodWindows_ = 0;
      windowsSinceRise_ = 0;
    }
  } else {
    goodWindows_ = 0;  // neither: keeps up only just, so no rise yet
  }
  scale_ = 1.0f - 0.1f * float(level_);
  return level_ != before;
}

}  // namespace frontend

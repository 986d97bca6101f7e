// renderer_scale.h — the share of the screen's pixels the 3D scene is drawn at, fixed or following the
// frame time.
//
// Who calls it: the frame loop feeds it every frame's interval and hands scale() to Renderer3D, which
// draws the scene into a framebuffer that much smaller and stretches it over the screen; the interface is
// drawn afterwards at the screen's own size, so text stays sharp.
//
// Why: a phone's GPU (and a browser's software rasteriser) spends its frame filling pixels. Drawing the
// scene at 0.7 of the width and height fills half of them; the stretched picture is a little softer.
//
// Following the frame time (auto):
//   - frames are judged a window at a time (kWindow of them), by their mean interval; one frame counts as
//     at most kLongestFrame budgets (as one missed frame), so a single stall (the page hidden, a level
//     loading) steps nothing down;
//   - a window slower than kSlowerThan budgets steps the scale down at once (to no less than the minimum);
//   - windows within kFasterThan budgets are good; after `riseWait` good windows in a row it steps up;
//   - a rise that is followed by a slow window within kFailedRiseWindows was too much: it steps back down
//     and the wait before the next rise doubles (up to kLongestRiseWait windows), so a scale that does not
//     hold is tried less and less often. A slow window long after a rise (the scene got busier) steps down
//     and keeps the short wait.
// Under vsync a frame that keeps up takes the display's interval whatever the scale, so the frame time
// alone cannot tell how much room is left: a rise is a trial, and the doubling wait is the hysteresis.
// A frame missed under vsync adds a whole interval, so a window's mean counts its missed frames: over
// kSlowerThan is two or more of 30 (under 57 frames/s), within kFasterThan none; one holds the scale.
#pragma once

#include <string>
#include <string_view>

namespace frontend {

class RenderScale {
 public:
  static constexpr float kMinimum = 0.3f;       // auto never goes lower (the picture gets too soft)
  static constexpr float kStep = 0.1f;          // one step of auto
  static constexpr int kWindow = 30;            // frames per decision (half a second at 60)
  static constexpr double kSlowerThan = 1.05;   // budgets: a window this slow steps down
  static constexpr double kFasterThan = 1.02;   // budgets: a window this fast is good
  static constexpr double kLongestFrame = 2.0;  // budgets one frame can weigh
  static constexpr int kFirstRiseWait = 4;      // good windows before a rise (2 s at 60)
  static constexpr int kLongestRiseWait = 64;   // ... after failed rises (about half a minute)
  static constexpr int kFailedRiseWindows = 2;  // a slow window this soon after a rise undoes it

  // The whole scene at the screen's size: nothing changes.
  RenderScale() = default;
  static RenderScale Fixed(float scale);  // [Limit: 0.25..1]
  static RenderScale Auto();              // starts at 1

  // Reads "auto" or a number 0.25..1 (a --render-scale value). False if it is neither.
  static bool Parse(std::string_view text, RenderScale& out);

  // One frame: the time since the previous frame began, and the time the game asks a frame to take
  // (1000 / target frame rate). Returns true when scale() changed.
  bool AddFrame(double intervalMs, double budgetMs);

  float scale() const { return scale_; }
  bool automatic() const { return auto_; }
  int riseWait() const { return riseWait_; }

 private:
  static constexpr int kLowestLevel = 7;  // steps from 1 down to kMinimum

  float scale_ = 1.0f;
  bool auto_ = false;
  int level_ = 0;  // auto: steps below 1
  int frames_ = 0;
  double sumBudgets_ = 0.0;  // the window's intervals, in budgets
  int goodWindows_ = 0;
  int windowsSinceRise_ = 1 << 20;  // no rise yet
  int riseWait_ = kFirstRiseWait;
};

}  // namespace frontend

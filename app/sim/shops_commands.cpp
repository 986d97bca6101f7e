// The simulator's swipe: one finger put down at (X0, Y0), dragged in a straight line to (X1, Y1) over
// SECONDS (one move per frame, as the window sends a drag) and lifted, in normalised screen coordinates.
#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "simulator.h"

namespace sim {

namespace {
Status Swipe(Simulator& s, const Args& a) {
  const char* expected = "X0 Y0 X1 Y1 SECONDS with the points in 0..1 and SECONDS in 0.02..60";
  if (a.size() != 5) return s.Fail("swipe", expected);
  float v[5];
  for (size_t i = 0; i < 5; ++i)
    if (!ParseFloat(a[i], v[i])) return s.Fail("swipe", expected);
  for (size_t i = 0; i < 4; ++i)
    if (v[i] < 0.0f || v[i] > 1.0f) return s.Fail("swipe", expected);
  if (!(v[4] >= 0.02f && v[4] <= 60.0f)) return s.Fail("swipe", expected);
  const int frames = std::max(1, static_cast<int>(std::lround(v[4] * 60.0f)));
  auto& input = s.world().Get<platform::Input>();
  input.InjectTouchNormalized(platform::TouchPhase::Began, 0, {v[0], v[1]});
  s.Step(1);
  for (int f = 1; f <= frames; ++f) {
    float k = static_cast<float>(f) / static_cast<float>(frames);
    input.InjectTouchNormalized(platform::TouchPhase::Moved, 0,
                                {v[0] + (v[2] - v[0]) * k, v[1] + (v[3] - v[1]) * k});
    s.Step(1);
  }
  input.InjectTouchNormalized(platform::TouchPhase::Ended, 0, {v[2], v[3]});
  s.Step(1);
  return Status::Ok;
}
}  // namespace

void RegisterShopCommands(Simulator& sim) {
  sim.AddCommand({"swipe", "swipe X0 Y0 X1 Y1 SECONDS   drag one finger across the screen", Swipe});
}

}  // namespace sim

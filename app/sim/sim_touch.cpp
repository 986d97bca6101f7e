// The simulator's touches: the same events the window injects, in normalised screen coordinates
// (0..1 from the bottom-left), applied in the next frame's input step.
#include "platform/input.h"
#include "simulator.h"

namespace sim {

namespace {
Status Touch(Simulator& s, const Args& a) {
  const char* expected = "down|move|up X Y with X and Y in 0..1";
  if (a.size() != 3) return s.Fail("touch", expected);
  platform::TouchPhase phase;
  if (a[0] == "down")
    phase = platform::TouchPhase::Began;
  else if (a[0] == "move")
    phase = platform::TouchPhase::Moved;
  else if (a[0] == "up")
    phase = platform::TouchPhase::Ended;
  else
    return s.Fail("touch", expected);
  float x, y;
  if (!ParseFloat(a[1], x) || !ParseFloat(a[2], y) || x < 0 || x > 1 || y < 0 || y > 1)
    return s.Fail("touch", expected);
  s.world().Get<platform::Input>().InjectTouchNormalized(phase, 0, {x, y});
  return Status::Ok;
}
}  // namespace

void RegisterTouchCommands(Simulator& sim) {
  sim.AddCommand({"touch", "touch down|move|up X Y   one finger, normalised screen coordinates", Touch});
}

}  // namespace sim

// The simulator's driving commands.
//
//   hold on|off   the screen held (a finger down on the lower middle of the screen, where the driving
//                 interface has nothing) or let go; `press NAME` reaches the driving interface's buttons.
#include "platform/input.h"
#include "simulator.h"

namespace sim {

namespace {

constexpr platform::Vec2 kHoldPoint{0.5f, 0.3f};  // normalised: no widget of either interface is there
constexpr int kHoldFinger = 5;                    // apart from `touch`'s finger 0

Status Hold(Simulator& s, const Args& a) {
  if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return s.Fail("hold", "expected on or off");
  auto& input = s.world().Get<platform::Input>();
  input.InjectTouchNormalized(a[0] == "on" ? platform::TouchPhase::Began : platform::TouchPhase::Ended,
                              kHoldFinger, kHoldPoint);
  return Status::Ok;
}

}  // namespace

void RegisterDrivingCommands(Simulator& sim) {
  sim.AddCommand({"hold", "hold on|off       hold the screen (drive the bus) or let go", Hold});
}

}  // namespace sim

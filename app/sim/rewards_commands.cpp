// The simulator's reward command: an offer of the bar shown now, as the rotation would show it, so a
// script reaches a boost's button without waiting on the rotation's draws.
//
//   offers show profit|speed|investment
#include <string>

#include "content/rewards_builder.h"
#include "rewards/reward_button.h"
#include "simulator.h"

namespace sim {

namespace {

Status ShowOffer(Simulator& s, const Args& a) {
  constexpr std::string_view usage = "expected show profit, show speed or show investment";
  if (a.size() != 2 || a[0] != "show") return s.Fail("offers", usage);
  auto* r = s.world().TryGet<content::RewardsContent>();
  if (!r || r->buttons.size() < 3) return s.Fail("offers", "expected the park's offer bar");
  int index = a[1] == "profit" ? 0 : a[1] == "speed" ? 1 : a[1] == "investment" ? 2 : -1;
  if (index < 0) return s.Fail("offers", usage);
  if (auto* button = r->buttons[index].get()) button->ShowPanel(true);
  return Status::Ok;
}

}  // namespace

void RegisterRewardsCommands(Simulator& sim) {
  sim.AddCommand({"offers", "offers show profit|speed|investment", ShowOffer});
}

}  // namespace sim

// The simulator's reward dump fields: the two boosts' seconds left, the offers on screen and on the
// ground, the clown. Each is null in a world without them.
#include <cmath>
#include <iterator>

#include "content/rewards_builder.h"
#include "park/cash_generation_system.h"
#include "park/clown_system.h"
#include "platform/ui.h"
#include "rewards/ground_reward.h"
#include "rewards/reward_button.h"
#include "rewards/rewarded_system.h"
#include "rewards/ride_reward.h"
#include "rewards/vip_panel.h"
#include "simulator.h"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

// To the hundredth (seconds, units), so a dump reads 57.5 rather than 57.49998.
double Seconds(float s) { return std::round(static_cast<double>(s) * 100.0) / 100.0; }

// Looks the content up on each call and gives null in a world built without it, so every field
// below tests the result before reaching a member.
content::RewardsContent* Rewards(Simulator& s) { return s.world().TryGet<content::RewardsContent>(); }

}  // namespace

void RegisterRewardsDumpFields(Simulator& sim) {
  sim.AddDumpField("boosts", [](Simulator& s, Json& v) {
    auto* r = Rewards(s);
    auto* bar = r ? r->offerBar.get() : nullptr;
    if (!bar) {
      v = nullptr;
      return;
    }
    // The time left is read only while a boost runs; a stopped one reports 0 whatever its timer
    // still holds.
    v = {{"profit", bar->profitRunning() ? Seconds(bar->profitLeft()) : 0.0},
         {"speed", bar->speedRunning() ? Seconds(bar->speedLeft()) : 0.0}};
  });
  sim.AddDumpField("offers", [](Simulator& s, Json& v) {
    auto* r = Rewards(s);
    auto* bar = r ? r->offerBar.get() : nullptr;
    if (!r || !bar) {
      v = nullptr;
      return;
    }
    v = Json::object();
    // A fading panel counts as on screen only above half opacity: an alpha of 0.5 still reads
    // false.
    v["bar"] = bar->rewardPanel && bar->rewardPanel->alpha() > 0.5f;
    static constexpr const char* kNames[] = {"profit", "speed", "investment", "moreVisitors"};
    Json buttons = Json::array();
    // Names pair with buttons by position, so the table must keep the order of `buttons`; the
    // `offers show` command relies on the same order for indexes 0 to 2. The loop ends at the
    // shorter of the two, so a fifth button would go unreported until it gets a name here.
    for (size_t i = 0; i < r->buttons.size() && i < std::size(kNames); ++i)
      if (auto* b = r->buttons[i].get(); b && b->shown()) buttons.push_back(kNames[i]);
    v["buttons"] = std::move(buttons);
    auto* invest = r->investmentPanel.get();
    auto* vip = r->vipPanel.get();
    v["investmentPanel"] = invest && invest->open();
    v["vipPanel"] = vip && vip->open();
    Json spots = Json::object();
    // Spots are keyed by node name, so two with the same name would leave only the later one in
    // the dump. Empty references are skipped.
    for (auto& ref : r->investmentSpots)
      if (auto* spot = ref.get())
        spots[spot->node().name()] = {{"shown", spot->shown()},
                                      {"reappearIn", spot->startTimer() ? Seconds(spot->curTimer()) : 0.0}};
    v["investmentSpots"] = std::move(spots);
  });
  sim.AddDumpField("vehicleOffer", [](Simulator& s, Json& v) {
    auto* r = Rewards(s);
    auto* spot = r ? r->vehicleOffer.get() : nullptr;
    if (!spot) {
      v = nullptr;
      return;
    }
    // Indexed by the numeric value of a ride's `stateToGive`, so the order must follow that enum.
    // A new state needs an entry here and a larger divisor in the `% 5` below.
    static constexpr const char* kStates[] = {"ByFoot", "RidingChopper", "RidingSkateboard",
                                              "RidingOneWheelCycle", "RidingHoverboard"};
    const auto& rides = spot->ridesData;
    const int index = spot->shownIndex();
    // An index outside the list, such as -1 or any index into an empty list, falls back to 0 and
    // is dumped as "ByFoot".
    const int shown = index >= 0 && index < static_cast<int>(rides.size())
                          ? static_cast<int>(rides[static_cast<size_t>(index)].stateToGive)
                          : 0;
    auto* panel = r->vehiclePanel.get();
    v = {{"offered", spot->canShow()},  {"near", spot->isTriggering()},
         {"shown", kStates[shown % 5]}, {"panel", panel && panel->open()},
         {"riding", spot->isUsing()},   {"left", spot->isUsing() ? Seconds(spot->timeLeft()) : 0.0}};
  });
  sim.AddDumpField("clown", [](Simulator& s, Json& v) {
    auto* r = Rewards(s);
    auto* clown = r ? r->clown.get() : nullptr;
    if (!clown) {
      v = nullptr;
      return;
    }
    // The clown may have no pile; units and notes then read 0 while the rest of the field is still
    // filled.
    auto* pile = clown->cashGenerationSystem;
    platform::Vec3 at = clown->node().position();
    // The position goes through the same rounding as the times: 3.14159 becomes 3.14.
    v = {{"state", Scripts::Systems::ClownStateName(clown->curClownState)},
         {"enabled", clown->enableSystem},
         {"units", pile ? pile->curCashAmount : 0},
         {"notes", pile ? pile->cashMade.size() : 0},
         {"x", Seconds(at.x)},
         {"z", Seconds(at.z)}};
  });
}

}  // namespace sim

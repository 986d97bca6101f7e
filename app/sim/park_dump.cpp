// The simulator's park dump fields: the wallet, the carried notes, the player, the piles, the spots, the
// helper spots, the doors and the pending video request. Each is null in a world without the park.
#include <string>

#include "content/park_content.h"
#include "park/cash_generation_system.h"
#include "park/cash_manager.h"
#include "park/cash_stacking_system.h"
#include "park/doors.h"
#include "park/player_movement.h"
#include "park/unlock_profile.h"
#include "park/upgrade_profile.h"
#include "platform/ads.h"
#include "platform/compat.h"
#include "rewards/callbacks.h"
#include "simulator.h"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;
using State = Scripts::PlayerState;

// A float as the double with the same shortest decimal form, so 0.1f dumps as 0.1.
double Number(float x) {
  // A float's shortest form fits well within 32 characters. to_chars adds no terminating zero, so
  // the text is the range from buf to end.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  // The plain widening is the fallback if the conversion fails. Otherwise the text is read back as
  // a double: 0.1f alone widens to 0.10000000149, while "0.1" reads back as the double that prints
  // as 0.1.
  double d = x;
  if (ec == std::errc()) std::from_chars(buf, end, d);
  return d;
}

// The names are spelled out by hand here, so a new walking state needs its own case to appear in
// the dump.
const char* StateName(State s) {
  switch (s) {
    case State::ByFoot:
      return "ByFoot";
    case State::RidingChopper:
      return "RidingChopper";
    case State::RidingSkateboard:
      return "RidingSkateboard";
    case State::RidingOneWheelCycle:
      return "RidingOneWheelCycle";
    case State::RidingHoverboard:
      return "RidingHoverboard";
  }
  // Reached only for a value that matches no case above; the dump then shows an empty string.
  return "";
}

content::ParkContent* Park(Simulator& s) { return s.world().TryGet<content::ParkContent>(); }

}  // namespace

// The callbacks capture nothing and look the park up again through the simulator on each call, so
// no field holds a pointer into a world that a restart has ended.
void RegisterParkDumpFields(Simulator& sim) {
  sim.AddDumpField("wallet", [](Simulator& s, Json& v) {
    auto* park = Park(s);
    // Both branches are wrapped in Json because the conditional operator needs one common type for
    // a number and a null.
    v = park && park->wallet ? Json(park->wallet->GetTotalCash()) : Json(nullptr);
  });
  sim.AddDumpField("stackNotes", [](Simulator& s, Json& v) {
    auto* park = Park(s);
    v = park && park->stack ? Json(park->stack->notesHeld()) : Json(nullptr);
  });
  sim.AddDumpField("player", [](Simulator& s, Json& v) {
    auto* park = Park(s);
    // A missing park and a park whose player reference is empty both leave p null, so the two
    // cases dump alike.
    auto* p = park ? park->player.get() : nullptr;
    if (!p) {
      v = nullptr;
      return;
    }
    platform::Vec3 at = p->node().position();
    v = Json::object();
    v["x"] = Number(at.x);
    v["z"] = Number(at.z);
    v["state"] = StateName(p->curPlayerWalkingState);
    v["speed"] = Number(p->currentSpeed());
  });
  sim.AddDumpField("piles", [](Simulator& s, Json& v) {
    auto* park = Park(s);
    if (!park) {
      v = nullptr;
      return;
    }
    // Set before the loop, so a park with no piles gives {} and null is left to mean that there is
    // no park.
    v = Json::object();
    // Empty references are skipped. Entries are keyed by node name, so of two piles with the same
    // name the later one replaces the earlier in the dump.
    for (auto& ref : park->piles)
      if (auto* pile = ref.get())
        v[pile->node().name()] = {{"notes", pile->cashMade.size()}, {"units", pile->curCashAmount}};
  });
  sim.AddDumpField("spots", [](Simulator& s, Json& v) {
    auto* park = Park(s);
    if (!park) {
      v = nullptr;
      return;
    }
    // As with the piles, an empty object differs from null, and spots sharing a node name share
    // one entry.
    v = Json::object();
    for (auto& ref : park->spots)
      if (auto* spot = ref.get())
        v[spot->node().name()] = {{"unlocked", spot->IsPurchased()},
                                  {"remaining", spot->curRemainingPrice()},
                                  {"price", spot->itemPrice()}};
  });
  sim.AddDumpField("helpers", [](Simulator& s, Json& v) {
    auto* park = Park(s);
    if (!park) {
      v = nullptr;
      return;
    }
    v = Json::object();
    for (auto& ref : park->helpers)
      if (auto* helper = ref.get())
        v[helper->node().name()] = {{"watched", helper->curAdsWatched()},
                                    {"needed", helper->adsNeeded()},
                                    {"hired", helper->IsPurchased()}};
  });
  sim.AddDumpField("doors", [](Simulator& s, Json& v) {
    auto* park = Park(s);
    if (!park) {
      v = nullptr;
      return;
    }
    v = Json::object();
    for (auto& ref : park->doors)
      if (auto* door = ref.get()) v[door->node().name()] = {{"openers", door->openers()}};
  });
  // Both the park and the video service must be present; a world that has only the service still
  // dumps null.
  sim.AddDumpField("videos", [](Simulator& s, Json& v) {
    auto* park = Park(s);
    auto* videos = s.world().TryGet<platform::RewardedVideos>();
    if (!park || !videos) {
      v = nullptr;
      return;
    }
    v = {{"showing", videos->showing()},
         {"shows", videos->showsStarted()},
         {"rewards", videos->rewardsDelivered()}};
  });
  sim.AddDumpField("rewardedType", [](Simulator& s, Json& v) {
    // The rewarded type is read from a static member, not from the world, so this check is what
    // makes the field null without a park.
    if (!Park(s)) {
      v = nullptr;
      return;
    }
    using Scripts::Systems::Rewards::Callbacks;
    v = std::string(Callbacks::RewardedTypeName(Callbacks::rewardedType.get()));
  });
}

}  // namespace sim

// The simulator's park commands: the joystick, placing the player, pressing buttons, paying into a pile,
// scripting the videos.
//
//   joystick X Y            hold the stick at (X, Y) (each in [-1, 1], length capped at 1) until `joystick off`
//   joystick off            release it
//   move-player-to NAME     put the player on the ground under the node of that name (x and z)
//   move-player-to X Z      put the player at (X, 0, Z); before the first frame too
//   press NAME              press the button of that name as a touch would (it must be visible and free)
//   pile-add NAME N         N units into the cash pile of that name, notes flying in, as a ride pays
//   ads always|never        videos are (not) available from now on
//   ads close-next          the next video closes without reward
//   ads complete            the video on screen is watched to the end
#include <cmath>
#include <string>

#include "content/park_content.h"
#include "park/cash_generation_system.h"
#include "park/player_movement.h"
#include "platform/ads.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "simulator.h"

namespace sim {

namespace {

content::ParkContent* Park(Simulator& s) { return s.world().TryGet<content::ParkContent>(); }

platform::Joystick* FindJoystick(Simulator& s) {
  if (auto* park = Park(s))
    if (park->joystick) return park->joystick.get();
  return s.world().FindObjectOfType<platform::Joystick>();
}

platform::Node* FindPlayer(Simulator& s) {
  if (auto* park = Park(s))
    if (park->player) return &park->player->node();
  return s.world().FindWithTag("Player");
}

Status Joystick(Simulator& s, const Args& a) {
  constexpr std::string_view usage = "expected X Y (numbers in [-1, 1]) or off";
  platform::Joystick* stick = FindJoystick(s);
  if (a.size() == 1 && a[0] == "off") {
    if (!stick) return s.Fail("joystick", "expected a world with a joystick (the park)");
    stick->ClearDirect();
    return Status::Ok;
  }
  float x = 0.0f, y = 0.0f;
  if (a.size() != 2 || !ParseFloat(a[0], x) || !ParseFloat(a[1], y) || std::abs(x) > 1.0f ||
      std::abs(y) > 1.0f)
    return s.Fail("joystick", usage);
  if (!stick) return s.Fail("joystick", "expected a world with a joystick (the park)");
  stick->SetDirect(x, y);
  return Status::Ok;
}

Status MovePlayerTo(Simulator& s, const Args& a) {
  platform::Node* player = FindPlayer(s);
  platform::Vec3 to(0.0f);
  float x = 0.0f, z = 0.0f;
  if (a.size() == 2 && ParseFloat(a[0], x) && ParseFloat(a[1], z)) {
    to = platform::Vec3(x, 0.0f, z);
  } else if (a.size() == 1) {
    platform::Node* target = s.world().Find(a[0]);
    if (!target)
      return s.Fail("move-player-to", "expected the name of a node, got '" + std::string(a[0]) + "'");
    to = target->position();
    to.y = 0.0f;
  } else {
    return s.Fail("move-player-to", "expected a node name or X Z");
  }
  if (!player) return s.Fail("move-player-to", "expected a world with a player (the park)");
  // A serve's turn would slide him back onto the spot.
  if (auto* movement = player->GetComponent<Scripts::Systems::Player::PlayerMovement>())
    movement->EndTheTurn();
  player->SetPosition(to);
  // The game mode announced by the first frame's Starts puts the player back on the park's start spot: a
  // move made before that frame is made again right after them, before anything updates.
  if (s.world().frameCount() == 0)
    s.world().AddStageHook(platform::Stage::Physics,
                           [ref = platform::Ref<platform::Node>(player), to, done = false]() mutable {
                             if (done) return;
                             done = true;
                             if (platform::Node* p = ref.get()) p->SetPosition(to);
                           });
  return Status::Ok;
}

Status Press(Simulator& s, const Args& a) {
  if (a.size() != 1) return s.Fail("press", "expected one button name");
  platform::PressOutcome r = platform::Ui::Get().PressByName(a[0]);
  if (r.result == platform::PressResult::Pressed) return Status::Ok;
  std::string why = platform::ToString(r.result);
  if (r.blocker) why += " by " + r.blocker->name();
  return s.Fail("press",
                "expected a visible, pressable button named '" + std::string(a[0]) + "' (" + why + ")");
}

Status PileAdd(Simulator& s, const Args& a) {
  constexpr int kMostUnits = 1'000'000;
  int units = 0;
  if (a.size() != 2 || !ParseInt(a[1], units) || units < 1 || units > kMostUnits)
    return s.Fail("pile-add", "expected a pile name and whole units from 1 to " + std::to_string(kMostUnits));
  auto* park = Park(s);
  if (!park) return s.Fail("pile-add", "expected a world with cash piles (the park)");
  for (auto& ref : park->piles)
    if (auto* pile = ref.get(); pile && pile->node().name() == a[0]) {
      pile->AddCash(units, pile->node());
      return Status::Ok;
    }
  return s.Fail("pile-add", "expected the name of a cash pile, got '" + std::string(a[0]) + "'");
}

Status Ads(Simulator& s, const Args& a) {
  constexpr std::string_view usage = "expected always, never, close-next or complete";
  if (a.size() != 1) return s.Fail("ads", usage);
  auto* park = Park(s);
  platform::ScriptedAdProvider* ads = park ? park->scriptedAds : nullptr;
  platform::LocalVideoProvider* local = park ? park->localVideos : nullptr;
  std::string_view what = a[0];
  if (what != "always" && what != "never" && what != "close-next" && what != "complete")
    return s.Fail("ads", usage);
  if (ads) {
    if (what == "always") ads->SetAvailable(true);
    if (what == "never") ads->SetAvailable(false);
    if (what == "close-next") ads->CloseNext();
    if (what == "complete" && !ads->Complete()) return s.Fail("ads", "complete: expected a video on screen");
    return Status::Ok;
  }
  if (local) {
    // The game's own video: availability and skipping to its end; it closes only by its button.
    if (what == "always") local->availability = platform::AdAvailability::Always();
    if (what == "never") local->availability = platform::AdAvailability::Never();
    if (what == "close-next")
      return s.Fail("ads", "close-next: expected the scripted videos (press VideoClose)");
    if (what == "complete") {
      if (!local->showing()) return s.Fail("ads", "complete: expected a video on screen");
      local->Skip();
    }
    return Status::Ok;
  }
  return s.Fail("ads", "expected a world with rewarded videos (the park)");
}

}  // namespace

void RegisterParkCommands(Simulator& sim) {
  sim.AddCommand(
      {"joystick", "joystick X Y|off   hold the joystick at X Y in [-1, 1], or release it", Joystick});
  sim.AddCommand(
      {"move-player-to", "move-player-to NAME|X Z   put the player under a node or at X Z", MovePlayerTo});
  sim.AddCommand({"press", "press NAME        press the button of that name as a touch would", Press});
  sim.AddCommand({"pile-add",
                  "pile-add NAME N    pay N units into the cash pile of that name, as a ride would",
                  PileAdd});
  sim.AddCommand({"ads", "ads always|never|close-next|complete   script the rewarded videos", Ads});
}

}  // namespace sim

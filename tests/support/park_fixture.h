// park_fixture.h — a small hand-built park for tests: the wallet, the mode handler (park mode), the note
// template "CashNote" and the player with everything the game hangs on him (movement, controller, joystick,
// animator, the four vehicle models, the carried stack, the pick-up capsule, the contact volume, his own
// pile), plus helpers to make cash piles, to step time and to restart as after a kill.
//
//   class MyTest : public park_test::ParkFixture {
//     void BuildScene() override { /* add spots; rebuilt after Restart */ }
//   };
//   TEST_F(MyTest, ...) {
//     Build();                                   // or tweak config first: stackLimit, speeds, startingCash
//     auto& pile = MakePile(7, {3, 0, 0});       // a saved pile with prefsId 7, its trigger at (3, 0, 0)
//     pile.AddCash(10, pile.node());
//     PlacePlayerAt({3, 0, 0});                  // the pick-up capsule meets the pile's trigger
//     StepSeconds(1.0f);
//     EXPECT_EQ(wallet->totalCash, startCash + 50);
//   }
//
// The player is the game's own (content::BuildPlayerRig, see player_builder.h for his layout), without a
// figure; his tower and pick-up radius come from the fixture's configuration. The tower's notes live under
// the root "StackPivot".
//
// Components are added while their node is inactive and switched on after their fields are set, since
// Awake reads the fields (as a template builder does).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/player_builder.h"
#include "core/events_manager.h"
#include "core/game_state_handler.h"
#include "core/reward_data.h"
#include "core/save_data.h"
#include "core/utility.h"
#include "park/cash_generation_system.h"
#include "park/cash_manager.h"
#include "park/cash_stacking_system.h"
#include "park/park_data.h"
#include "park/player_animation.h"
#include "park/player_movement.h"
#include "park/ride_enabler.h"
#include "park/state_adjuster.h"
#include "park/vehicle_rides.h"
#include "platform/animation.h"
#include "platform/haptics.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/pool.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace park_test {

using namespace Scripts;
using namespace Scripts::Systems;
using namespace Scripts::Systems::Player;
using Scripts::Managers::CashManager;
using Scripts::Managers::GameStateHandler;
using State = Scripts::PlayerState;

// The player and his parts, as the game's player builder makes them.
using PlayerRig = content::PlayerRig;

class ParkFixture : public test_support::WorldFixture {
 protected:
  // ----- configuration, read by Build (change before calling it) ---------------------------------------
  Scriptables::Data::PlayerSpeedData speeds{};
  Scriptables::Data::CashOffsetData offsets{};
  Scriptables::Data::RewardData rewards{{{1, 100}, {5, 500}, {10, 1000}}};
  Scriptables::Data::PlayerStackData stackData{"PlayerStack"};
  Scriptables::Utility utility{};  ///< the spawn catalogue (its cash note is "CashNote")
  int configuredWallet = 0;        ///< the wallet's configured value (a first run's wallet)
  int startingCash = 0;            ///< given once on the first run
  int stackLimit = 500;            ///< [notes]
  float pickRadius = 1.0f;         ///< [units] the pick-up capsule's configured radius
  State defaultState = State::ByFoot;
  bool withModeHandler = true;  ///< a GameStateHandler forced to the park mode
  bool withStateAdjusters = true;

  // ----- built -------------------------------------------------------------------------------------------
  CashManager* wallet = nullptr;
  GameStateHandler* mode = nullptr;
  platform::Label* cashLabel = nullptr;
  PlayerRig player;

  void SetUp() override { NewWorld(Config()); }

  void TearDown() override {
    EndWorld();
    dataDir_.reset();
  }

  // Keep the preference store in a SQLite file of a fresh temporary folder, so Restart keeps it. Call
  // before Build.
  void UseDataDir() {
    if (!dataDir_) dataDir_ = std::make_unique<test_support::TempDir>("parkline-park");
    NewWorld(Config());
  }

  platform::WorldConfig Config() const { return test_support::At(dataDir_ ? dataDir_->path : std::string()); }

  // Builds the wallet, the mode handler and the player, and steps one frame (Start, the mode announcement).
  void Build() {
    platform::World& w = world();
    RegisterNoteTemplate(w);
    // What the event hub reserves in the game.
    platform::Tweens::SetCapacity(Managers::EventsManager::kTweenCapacity,
                                  Managers::EventsManager::kSequenceCapacity);

    platform::Node& managers = w.CreateNode("Managers");
    managers.SetActive(false);
    platform::Node& labelNode = w.CreateNode("CashLabel", &managers);
    cashLabel = &labelNode.AddComponent<platform::Label>();
    wallet = &managers.AddComponent<CashManager>();
    wallet->totalCash = configuredWallet;
    wallet->startingCash = startingCash;
    wallet->cashText = cashLabel;
    if (withModeHandler) {
      mode = &managers.AddComponent<GameStateHandler>();
      mode->useOverride = true;
      mode->overrideId = 0;
    }
    managers.SetActive(true);

    BuildPlayer(w);
    BuildScene();
    Step();
  }

  // A subclass adds its own part of the scene here (spots, rides, ...): it runs at every Build, so a Restart
  // brings it back too, before the first frame.
  virtual void BuildScene() {}

  // A cash pile with its trigger (a sphere of `radius`) at `at`. `configure` runs before it wakes (set
  // dontSave, useForVipShowing, amountToGive, ... there).
  CashGenerationSystem& MakePile(int prefsId, platform::Vec3 at,
                                 const std::function<void(CashGenerationSystem&)>& configure = {},
                                 float radius = 0.5f) {
    platform::Node& n = world().CreateNode("Pile" + std::to_string(prefsId));
    n.SetActive(false);
    n.SetPosition(at);
    n.AddComponent<platform::SphereCollider>(radius);
    platform::Node& origin = world().CreateNode("CashStackPos", &n);
    auto& pile = n.AddComponent<CashGenerationSystem>();
    pile.prefsId = prefsId;
    pile.offsetData = &offsets;
    pile.cashStackPos = &origin;
    if (configure) configure(pile);
    n.SetActive(true);
    return pile;
  }

  // As after a kill: the world goes without any shutdown step and a new one starts on the same store
  // (use UseDataDir first, or nothing survives). Build runs again.
  void Restart() {
    world().AbandonOnTeardown();
    player = {};
    wallet = nullptr;
    mode = nullptr;
    cashLabel = nullptr;
    NewWorld(Config());
    Build();
  }

  void PlacePlayerAt(platform::Vec3 p) { player.root->SetPosition(p); }
  // Hold the joystick at (x, y) (right, up the screen; length capped at 1) until Release.
  void Stick(float x, float y) { player.joystick->SetDirect(x, y); }
  void ReleaseStick() { player.joystick->ClearDirect(); }
  void SetWallet(int cash) {
    wallet->totalCash = cash;
    platform::PlayerPrefs::SetInt("TotalCash", cash);
  }
  // Steps whole frames covering `seconds` of game time at the fixed 1/60 s.
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
  int Pulses() {
    auto* h = world().TryGet<platform::Haptics>();
    return h ? h->pulseCount() : 0;
  }

 private:
  static void RegisterNoteTemplate(platform::World& w) {
    if (w.HasTemplate("CashNote")) return;
    w.RegisterTemplate("CashNote", [](platform::World& world, platform::Node& parent) -> platform::Node& {
      platform::Node& n = world.CreateNode("CashNote", &parent);
      n.AddComponent<Profiles::Items::CashItem>();
      return n;
    });
  }

  void BuildPlayer(platform::World& w) {
    platform::Joystick& stick = w.CreateNode("Joystick").AddComponent<platform::Joystick>();
    content::PlayerRigConfig c;
    c.speeds = &speeds;
    c.stackData = &stackData;
    c.offsets = &offsets;
    c.rewards = &rewards;
    c.utility = &utility;
    c.joystick = &stick;
    c.stack.stackLimit = stackLimit;
    c.stack.pickRadius = pickRadius;
    c.defaultState = defaultState;
    c.stateAdjusters = withStateAdjusters;
    player = content::BuildPlayerRig(w, nullptr, c);
  }

  std::unique_ptr<test_support::TempDir> dataDir_;
};

}  // namespace park_test

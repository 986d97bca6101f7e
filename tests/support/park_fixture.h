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
// Layout: the player root "Player" (tag "Player") carries the CharacterController (his contact volume),
// PlayerMovement, PlayerAnimation, the Animator, RideEnabler, PlayerCollisionDetection and a StateAdjuster;
// its child "Stack" carries the CashStackingSystem and its own StateAdjuster; its child "PickUp" carries the
// pick-up CapsuleCollider and CollisionForCash, so cash piles only ever meet that capsule and unlock spots
// only ever meet the controller. The tower's notes live under the root "StackPivot".
//
// Components are added while their node is inactive and switched on after their fields are set, since
// Awake reads the fields (as a template builder does).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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

// The player and his parts, as built by ParkFixture::Build.
struct PlayerRig {
  platform::Node* root = nullptr;
  platform::CharacterController* controller = nullptr;
  PlayerMovement* movement = nullptr;
  PlayerAnimation* animation = nullptr;
  platform::Animator* animator = nullptr;
  RideEnabler* rides = nullptr;
  PlayerRides::ChopperRide* chopper = nullptr;
  PlayerRides::BoardRide* skateboard = nullptr;
  PlayerRides::CycleRide* cycle = nullptr;
  PlayerRides::BoardRide* hoverboard = nullptr;
  platform::Node* walkingVfx = nullptr;
  PlayerCollisionDetection* contact = nullptr;
  CashStackingSystem* stack = nullptr;
  CollisionForCash* pickUp = nullptr;
  platform::Collider* pickUpVolume = nullptr;
  CashGenerationSystem* ownPile = nullptr;
  platform::Joystick* joystick = nullptr;
  platform::Node* stackingPos = nullptr;
  platform::Node* stackingPivot = nullptr;
  platform::Node* spawnPos = nullptr;
  platform::Node* backPack = nullptr;
  platform::Node* backpackMoney = nullptr;
};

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

  template <class Ride>
  Ride& MakeRide(platform::World& w, platform::Node& parent, const char* name) {
    platform::Node& n = w.CreateNode(name, &parent);
    auto& ride = n.AddComponent<Ride>();
    n.SetActive(false);
    return ride;
  }

  void BuildPlayer(platform::World& w) {
    PlayerRig& p = player;
    platform::Node& joystickNode = w.CreateNode("Joystick");
    p.joystick = &joystickNode.AddComponent<platform::Joystick>();

    p.stackingPivot = &w.CreateNode("StackPivot");

    platform::Node& root = w.CreateNode("Player");
    root.SetActive(false);
    root.SetTag("Player");
    p.root = &root;
    p.controller = &root.AddComponent<platform::CharacterController>(0.4f, 1.8f);
    p.animator = &root.AddComponent<platform::Animator>();
    p.animation = &root.AddComponent<PlayerAnimation>();
    p.animation->playerAnim = p.animator;
    p.rides = &root.AddComponent<RideEnabler>();
    p.contact = &root.AddComponent<PlayerCollisionDetection>();
    p.contact->contactVolume = p.controller;
    p.movement = &root.AddComponent<PlayerMovement>();

    p.chopper = &MakeRide<PlayerRides::ChopperRide>(w, root, "Chopper");
    p.chopper->frontTire = &w.CreateNode("FrontTire", &p.chopper->node());
    p.chopper->backTire = &w.CreateNode("BackTire", &p.chopper->node());
    p.skateboard = &MakeRide<PlayerRides::BoardRide>(w, root, "Skateboard");
    p.skateboard->wheel = &w.CreateNode("Wheel", &p.skateboard->node());
    p.cycle = &MakeRide<PlayerRides::CycleRide>(w, root, "Cycle");
    p.cycle->wheel = &w.CreateNode("Wheel", &p.cycle->node());
    p.hoverboard = &MakeRide<PlayerRides::BoardRide>(w, root, "Hoverboard");
    p.hoverboard->wheel = &w.CreateNode("Wheel", &p.hoverboard->node());
    p.walkingVfx = &w.CreateNode("WalkingVfx", &root);
    p.rides->chopperRide = p.chopper;
    p.rides->skateboardRide = p.skateboard;
    p.rides->cycleRide = p.cycle;
    p.rides->hoverBoardRide = p.hoverboard;
    p.rides->walkingVfx = p.walkingVfx;

    // The carried stack.
    platform::Node& stackNode = w.CreateNode("Stack", &root);
    p.stackingPos = &w.CreateNode("StackingPos", &stackNode);
    p.stackingPos->SetLocalPosition({0.0f, 1.0f, -0.4f});
    p.spawnPos = &w.CreateNode("SpawnPos", &stackNode);
    p.spawnPos->SetLocalPosition({0.0f, 1.2f, -0.4f});
    p.backPack = &w.CreateNode("BackPack", &stackNode);
    p.backpackMoney = &w.CreateNode("BackpackMoney", p.backPack);
    p.stack = &stackNode.AddComponent<CashStackingSystem>();

    // The pick-up capsule.
    platform::Node& pickNode = w.CreateNode("PickUp", &root);
    p.pickUpVolume =
        &pickNode.AddComponent<platform::CapsuleCollider>(pickRadius, 2.0f, platform::Vec3(0, 1, 0));
    p.pickUp = &pickNode.AddComponent<CollisionForCash>();
    p.pickUp->myCollider = p.pickUpVolume;
    p.pickUp->cashStackingSystem = p.stack;
    p.contact->cashStackingSystem = p.stack;

    // His own pile (the VIP tip lands there and is picked up at once): not saved, no trigger.
    platform::Node& ownPileNode = w.CreateNode("OwnPile", &root);
    p.ownPile = &ownPileNode.AddComponent<CashGenerationSystem>();
    p.ownPile->dontSave = true;
    p.ownPile->offsetData = &offsets;

    PlayerMovement& m = *p.movement;
    m.playerSpeedData = &speeds;
    m.controller = p.controller;
    m.rideEnabler = p.rides;
    m.playerAnimation = p.animation;
    m.joystick = p.joystick;
    m.cashStackingSystem = p.stack;
    m.defaultStateOfPlayer = defaultState;

    CashStackingSystem& s = *p.stack;
    s.stackData = &stackData;
    s.utility = &utility;
    s.mover = p.movement;
    s.col = p.pickUp;
    s.moneyStackedInBackpack = p.backpackMoney;
    s.myCashSystem = p.ownPile;
    s.backPack = p.backPack;
    s.stackingPos = p.stackingPos;
    s.stackingPivot = p.stackingPivot;
    s.rewardData = &rewards;
    s.spawnPos = p.spawnPos;
    s.stackLimit = stackLimit;

    if (withStateAdjusters) {
      root.AddComponent<StateAdjuster>().relevantState = GameState::ParkState;
      stackNode.AddComponent<StateAdjuster>().relevantState = GameState::ParkState;
    }
    root.SetActive(true);
  }

  std::unique_ptr<test_support::TempDir> dataDir_;
};

}  // namespace park_test

/*
 * Builds the player's node tree and ties its components together through plain pointers, which the
 * returned PlayerRig also hands out. The components on the player's own node come first, then the
 * vehicles, the carried tower, the pick-up capsule and his own pile, all hung beneath him. The
 * tower is the hub: contact, pick-up and movement each get a pointer to it, and it points back to
 * movement, pick-up and pile. The steps therefore follow a dependency order, with movement's
 * fields filled near the end.
 */
#include "content/player_builder.h"

#include "content/figures.h"
#include "core/game_state_handler.h"
#include "park/cash_generation_system.h"
#include "park/cash_stacking_system.h"
#include "park/collision_for_cash.h"
#include "park/player_animation.h"
#include "park/player_collision_detection.h"
#include "park/player_movement.h"
#include "park/ride_enabler.h"
#include "park/state_adjuster.h"
#include "park/vehicle_rides.h"
#include "platform/animation.h"
#include "platform/mesh.h"
#include "platform/physics.h"

namespace content {

using platform::Color;
using platform::Node;
using platform::Vec3;
using platform::World;
namespace Player = Scripts::Systems::Player;
namespace Rides = Scripts::Systems::Player::PlayerRides;

namespace {

constexpr float kPlayerRadius = 0.4f;  // [units] the character controller (his contact volume)
constexpr float kPlayerHeight = 1.8f;
constexpr float kCarriedNoteThinning = 0.3f;  // carried notes drawn at this share of their thickness

// Raises the deck's centre by half its height plus 0.1, so the underside sits 0.1 above the ride's
// origin however thick the deck is: a deck 0.3 high is centred at 0.25 and spans 0.1 to 0.4.
template <class Ride>
Ride& MakeRide(World& w, Node& parent, const char* name, Color color, Vec3 deck) {
  Node& n = w.CreateNode(name, &parent);
  AddMesh(w, n, "Deck", platform::Shape::Box, Vec3(0.0f, deck.y * 0.5f + 0.1f, 0.0f), deck, color);
  auto& ride = n.AddComponent<Ride>();
  n.SetActive(false);
  return ride;
}

// Returns the bare hub node, not the tyre mesh. The quarter turn about Z lays the cylinder's axis
// across the direction of travel and is kept on the mesh alone, so a rotation set on the hub does
// not overwrite it.
Node& Wheel(World& w, Node& ride, const char* name, Vec3 at) {
  Node& n = w.CreateNode(name, &ride);
  n.SetLocalPosition(at);
  AddMesh(w, n, "Tyre", platform::Shape::Cylinder, Vec3(0.0f), Vec3(0.35f, 0.12f, 0.35f),
          Color(0.15f, 0.15f, 0.15f, 1.0f));
  n.FindChild("Tyre")->SetLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
  return n;
}

// Where the tower hangs on him: the figure's parts, or bare nodes at the same places for a player without
// a look.
void AttachTower(World& w, Node& stackNode, const PlayerRigConfig& c, PlayerRig& r) {
  // Needs r.root set and the look already built under the name "Figure", because the child is
  // dereferenced without a check. stackNode plays no part in this branch.
  if (c.figure) {
    Node& figure = *r.root->FindChild("Figure");
    r.backPack = &FigurePart(figure, "Backpack", c.figureFile);
    r.backpackMoney = &FigurePart(figure, "MoneyInBackpack", c.figureFile);
    r.stackingPos = &FigurePart(figure, "StackingPos", c.figureFile);
    r.spawnPos = &FigurePart(figure, "SpawnPos", c.figureFile);
    return;
  }
  // The stack node sits at the player's origin, so these offsets are his own: 1.0 up and 0.4
  // behind him, with the spawn point 0.2 higher.
  r.stackingPos = &w.CreateNode("StackingPos", &stackNode);
  r.stackingPos->SetLocalPosition({0.0f, 1.0f, -0.4f});
  r.spawnPos = &w.CreateNode("SpawnPos", &stackNode);
  r.spawnPos->SetLocalPosition({0.0f, 1.2f, -0.4f});
  r.backPack = &w.CreateNode("BackPack", &stackNode);
  r.backpackMoney = &w.CreateNode("BackpackMoney", r.backPack);
}

}  // namespace

PlayerRig BuildPlayerRig(World& w, Node* parent, const PlayerRigConfig& c) {
  PlayerRig r;
  r.joystick = c.joystick;
  r.stackingPivot = &w.CreateNode("StackPivot", parent);  // the tower's notes: world space, lagging behind
  // Carried notes are drawn as thin as their spacing in the tower, so a full tower is a bundle on his back
  // rather than a pillar that hides him.
  r.stackingPivot->SetLocalScale({1.0f, kCarriedNoteThinning, 1.0f});

  Node& p = w.CreateNode("Player", parent);
  p.SetActive(false);
  p.SetTag("Player");
  // The definition's place is a point on the ground plane, so its y becomes Z here and the height
  // is 0. The facing is in degrees about the vertical: 0 looks along +Z, 90 along +X.
  p.SetLocalPosition({c.player.at.x, 0.0f, c.player.at.y});
  p.SetLocalRotation(glm::angleAxis(glm::radians(c.player.facing), Vec3(0.0f, 1.0f, 0.0f)));
  r.root = &p;
  if (c.figure) BuildFigure(w, p, *c.figure).SetName("Figure");

  r.controller = &p.AddComponent<platform::CharacterController>(kPlayerRadius, kPlayerHeight);
  r.animator = &p.AddComponent<platform::Animator>();
  r.animation = &p.AddComponent<Player::PlayerAnimation>();
  r.animation->playerAnim = r.animator;
  r.rides = &p.AddComponent<Player::RideEnabler>();
  r.contact = &p.AddComponent<Player::PlayerCollisionDetection>();
  r.contact->contactVolume = r.controller;
  r.movement = &p.AddComponent<Player::PlayerMovement>();

  // The four vehicles a reward can give, hidden until then.
  r.chopper =
      &MakeRide<Rides::ChopperRide>(w, p, "Chopper", Color(0.85f, 0.2f, 0.2f, 1.0f), Vec3(0.5f, 0.3f, 1.4f));
  r.chopper->frontTire = &Wheel(w, r.chopper->node(), "FrontTire", Vec3(0.0f, 0.18f, 0.6f));
  r.chopper->backTire = &Wheel(w, r.chopper->node(), "BackTire", Vec3(0.0f, 0.18f, -0.6f));
  r.skateboard = &MakeRide<Rides::BoardRide>(w, p, "Skateboard", Color(0.95f, 0.6f, 0.1f, 1.0f),
                                             Vec3(0.4f, 0.06f, 1.1f));
  r.skateboard->wheel = &Wheel(w, r.skateboard->node(), "Wheel", Vec3(0.0f, 0.08f, 0.4f));
  r.cycle =
      &MakeRide<Rides::CycleRide>(w, p, "Cycle", Color(0.3f, 0.3f, 0.35f, 1.0f), Vec3(0.15f, 0.5f, 0.3f));
  r.cycle->wheel = &Wheel(w, r.cycle->node(), "Wheel", Vec3(0.0f, 0.25f, 0.0f));
  r.hoverboard =
      &MakeRide<Rides::BoardRide>(w, p, "Hoverboard", Color(0.3f, 0.8f, 0.95f, 1.0f), Vec3(0.9f, 0.1f, 0.4f));
  r.hoverboard->wheel = &Wheel(w, r.hoverboard->node(), "Wheel", Vec3(0.0f, 0.08f, 0.0f));
  r.rides->chopperRide = r.chopper;
  r.rides->skateboardRide = r.skateboard;
  r.rides->cycleRide = r.cycle;
  r.rides->hoverBoardRide = r.hoverboard;
  r.walkingVfx = &w.CreateNode("WalkingVfx", &p);
  r.rides->walkingVfx = r.walkingVfx;

  // The carried tower.
  Node& stackNode = w.CreateNode("Stack", &p);
  // Must come before the tower's fields are filled, since backPack, backpackMoney, stackingPos and
  // spawnPos are read from the rig below.
  AttachTower(w, stackNode, c, r);
  Player::CashStackingSystem& s = stackNode.AddComponent<Player::CashStackingSystem>();
  r.stack = &s;
  s.stackData = c.stackData;
  s.utility = c.utility;
  s.mover = r.movement;
  s.moneyStackedInBackpack = r.backpackMoney;
  s.backPack = r.backPack;
  s.stackingPos = r.stackingPos;
  s.stackingPivot = r.stackingPivot;
  s.spawnPos = r.spawnPos;
  s.rewardData = c.rewards;
  s.cashPrefab = c.cashPrefab;
  s.stackLimit = c.stack.stackLimit;
  s.yOffset = c.stack.yOffset;
  s.smoothTimeNormal = c.stack.smoothTimeNormal;
  s.smoothInStart = c.stack.smoothInStart;
  s.tweenDelay = c.stack.tweenDelay;
  s.jumpPower = c.stack.jumpPower;
  s.stackFollowSpeed = c.stack.stackFollowSpeed;
  r.contact->cashStackingSystem = &s;

  // The pick-up capsule: cash piles meet only this; spots and doors meet the controller.
  Node& pickNode = w.CreateNode("PickUp", &p);
  // Lifted by half its height of 2.0, so the capsule stands on the player's origin instead of
  // being centred on it.
  r.pickUpVolume =
      &pickNode.AddComponent<platform::CapsuleCollider>(c.stack.pickRadius, 2.0f, Vec3(0.0f, 1.0f, 0.0f));
  r.pickUp = &pickNode.AddComponent<Player::CollisionForCash>();
  r.pickUp->myCollider = r.pickUpVolume;
  r.pickUp->cashStackingSystem = &s;
  r.pickUp->radiusIncrementPercent = c.stack.radiusIncrementPercent;
  r.pickUp->maxRadius = c.stack.maxRadius;
  // Closes the loop between tower and pick-up. It can only be set now that the pick-up exists, and
  // the tower has not woken yet because the player is still inactive.
  s.col = r.pickUp;

  // His own pile: the VIP tip lands there and is picked up at once. Never saved, no trigger.
  Node& ownPile = w.CreateNode("OwnPile", &p);
  Node& ownOrigin = w.CreateNode("CashStackPos", &ownPile);
  r.ownPile = &ownPile.AddComponent<Scripts::Systems::CashGenerationSystem>();
  r.ownPile->prefsId = c.ownPileId;
  r.ownPile->dontSave = true;
  r.ownPile->offsetData = c.offsets;
  r.ownPile->cashStackPos = &ownOrigin;
  r.ownPile->cashPrefab = c.cashPrefab;
  s.myCashSystem = r.ownPile;

  Player::PlayerMovement& m = *r.movement;
  m.playerSpeedData = c.speeds;
  m.controller = r.controller;
  m.rideEnabler = r.rides;
  m.playerAnimation = r.animation;
  m.joystick = c.joystick;
  m.cashStackingSystem = &s;
  m.defaultStateOfPlayer = c.defaultState;
  m.speedIncrementPercent = c.player.speedIncrementPercent;
  m.maxSpeedOnFoot = c.player.maxSpeedOnFoot;
  m.animLerpSpeed = c.player.animLerpSpeed;

  // relevantState is assigned while the player is still inactive, so neither adjuster wakes with
  // its default state.
  if (c.stateAdjusters) {
    p.AddComponent<Scripts::Systems::StateAdjuster>().relevantState = Scripts::GameState::ParkState;
    stackNode.AddComponent<Scripts::Systems::StateAdjuster>().relevantState = Scripts::GameState::ParkState;
  }
  // Wakes everything above in one go. The vehicles stay hidden because each was switched off on
  // its own node.
  p.SetActive(true);
  return r;
}

}  // namespace content

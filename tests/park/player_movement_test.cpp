// The player's locomotion: restored way of moving, stick to speed and blend, turning, stops and resumes,
// facing a service spot, vehicle rewards and the speed upgrade.
#include <gtest/gtest.h>

#include <cmath>

#include "core/pref_keys.h"
#include "support/park_fixture.h"

namespace park_test {
namespace {

using platform::PlayerPrefs;
using platform::Vec3;
using Scripts::Managers::EventsManager;

class PlayerMovementTest : public ParkFixture {
 protected:
  float Yaw() const {
    Vec3 f = player.root->forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  float MoveBlend() const { return player.animator->GetFloat("MoveBlend"); }
};

TEST_F(PlayerMovementTest, StoredRideTypeChoosesTheStartingWayOfMoving) {
  struct Case {
    int stored;
    State expected;
  };
  // The default state is a vehicle here so that "0 means on foot" cannot pass by accident.
  const Case cases[] = {{0, State::RidingHoverboard},  {5, State::RidingHoverboard},
                        {-1, State::RidingHoverboard}, {1, State::RidingChopper},
                        {2, State::RidingSkateboard},  {3, State::RidingOneWheelCycle},
                        {4, State::RidingHoverboard}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    NewWorld(Config());
    defaultState = State::RidingHoverboard;
    PlayerPrefs::SetInt(PrefKeys::RideType, c.stored);
    Build();
    EXPECT_EQ(player.movement->curPlayerWalkingState, c.expected);
    EXPECT_EQ(player.rides->currentState(), c.expected);
    EXPECT_EQ(player.animator->ik(), c.expected == State::RidingChopper);
    // Start-up does not store the state again.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::RideType, 99), c.stored);
  }
}

TEST_F(PlayerMovementTest, EachStateTakesItsSpeedsModelAndAnimationSet) {
  speeds.moveSpeedChopper = 8, speeds.turnSpeedChopper = 500;
  speeds.moveSpeedBoard = 7, speeds.turnSpeedBoard = 400;
  speeds.moveSpeedCycle = 6, speeds.turnSpeedCycle = 300;
  Build();
  struct Case {
    RewardedType reward;
    State state;
    float speed, turn;
    platform::Component* model;
    const char* animSet;
  };
  const Case cases[] = {
      {RewardedType::Chopper, State::RidingChopper, 8, 500, player.chopper, "Chopper"},
      {RewardedType::Skateboard, State::RidingSkateboard, 7, 400, player.skateboard, "Board"},
      {RewardedType::Cycle, State::RidingOneWheelCycle, 6, 300, player.cycle, "Cycle"},
      {RewardedType::Hoverboard, State::RidingHoverboard, 7, 400, player.hoverboard, "Hover"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    EventsManager::RewardEvent(c.reward);
    EXPECT_EQ(player.movement->curPlayerWalkingState, c.state);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::RideType, -1), static_cast<int>(c.state));
    EXPECT_FLOAT_EQ(player.movement->speed, c.speed);
    EXPECT_FLOAT_EQ(player.movement->currentSpeed(), c.speed);
    EXPECT_FLOAT_EQ(player.movement->turnSpeed, c.turn);
    EXPECT_EQ(player.animator->animationSet(), c.animSet);
    EXPECT_EQ(player.animator->ik(), c.state == State::RidingChopper);
    for (platform::Component* m : {static_cast<platform::Component*>(player.chopper),
                                   static_cast<platform::Component*>(player.skateboard),
                                   static_cast<platform::Component*>(player.cycle),
                                   static_cast<platform::Component*>(player.hoverboard)})
      EXPECT_EQ(m->node().activeSelf(), m == c.model);
    EXPECT_FALSE(player.walkingVfx->activeSelf());
  }
  // Other rewards leave the way of moving alone.
  EventsManager::RewardEvent(RewardedType::Investment);
  EXPECT_EQ(player.movement->curPlayerWalkingState, State::RidingHoverboard);

  // The timed vehicle ends: back to the default state, stored.
  EventsManager::BackToFootEvent();
  EXPECT_EQ(player.movement->curPlayerWalkingState, State::ByFoot);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::RideType, -1), 0);
  EXPECT_FLOAT_EQ(player.movement->speed, speeds.moveSpeedNormal);
  EXPECT_TRUE(player.walkingVfx->activeSelf());
  EXPECT_EQ(player.animator->animationSet(), "Normal");
}

TEST_F(PlayerMovementTest, StickLengthSetsTheBlendTargetAndScalesTheSpeed) {
  Build();
  struct Case {
    float stick;
    float blendTarget;
  };
  for (Case c : {Case{0.39f, 0.3f}, Case{0.4f, 1.0f}, Case{0.5f, 1.0f}, Case{1.0f, 1.0f}, Case{0.0f, 0.0f}}) {
    SCOPED_TRACE(c.stick);
    player.joystick->SetDirect(0.0f, c.stick);  // straight ahead: no turning
    const float z0 = player.root->position().z;
    Step(60);
    EXPECT_FLOAT_EQ(player.movement->animTarget(), c.blendTarget);
    EXPECT_NEAR(player.root->position().z - z0, speeds.moveSpeedNormal * c.stick, 1e-3);
    EXPECT_EQ(player.movement->IsMoving(), c.stick > 0.0f);
  }
  // The blend eases toward its target and is what the animator gets.
  player.joystick->SetDirect(0.0f, 1.0f);
  Step();
  const float first = MoveBlend();
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 1.0f);
  Step(120);
  EXPECT_NEAR(MoveBlend(), 1.0f, 1e-3);
}

TEST_F(PlayerMovementTest, TurnsAtMostTheTurnSpeedAndAlwaysMovesAlongItsFacing) {
  speeds.turnSpeedNormal = 180.0f;
  Build();
  player.joystick->SetDirect(0.0f, -1.0f);  // straight back
  Vec3 before = player.root->position();
  Step();
  EXPECT_NEAR(std::abs(Yaw()), 3.0f, 1e-2);  // 180 deg/s for one 1/60 s frame
  // It moved forward along its (new) facing, not along the stick.
  Vec3 moved = player.root->position() - before;
  EXPECT_GT(moved.z, 0.0f);
  EXPECT_NEAR(glm::length(moved), speeds.moveSpeedNormal / 60.0f, 1e-4);
  Step(59);  // one second in all: the turn is done
  EXPECT_NEAR(std::abs(Yaw()), 180.0f, 1e-2);
  before = player.root->position();
  Step();
  EXPECT_LT(player.root->position().z, before.z);
}

TEST_F(PlayerMovementTest, WhileStoppedInputChangesNothing) {
  Build();
  player.joystick->SetDirect(1.0f, 0.0f);
  Step(5);
  const float blend = MoveBlend();
  // A shop action that keeps the joystick on screen still stops the character.
  EventsManager::StartNewActionEvent(ActionType::BringingBottle);
  EXPECT_TRUE(player.joystick->isShown());
  const Vec3 pos = player.root->position();
  const float yaw = Yaw();
  player.joystick->SetDirect(-1.0f, 0.5f);
  Step(30);
  EXPECT_EQ(player.root->position(), pos);
  EXPECT_FLOAT_EQ(Yaw(), yaw);
  EXPECT_FLOAT_EQ(MoveBlend(), blend);

  EventsManager::ReturnToNormalEvent();
  Step(5);
  EXPECT_NE(player.root->position(), pos);

  // The mini-games that need the screen also take the joystick away.
  for (ActionType a : {ActionType::BalloonFilling, ActionType::GiftOpening}) {
    EventsManager::StartNewActionEvent(a);
    EXPECT_FALSE(player.joystick->isShown());
    EXPECT_FALSE(player.controller->enabled());
    EventsManager::ReturnToNormalEvent();
    EXPECT_TRUE(player.joystick->isShown());
    EXPECT_TRUE(player.controller->enabled());
  }
}

TEST_F(PlayerMovementTest, TakeoversStopAndResumeOnlyInTheParkMode) {
  withStateAdjusters = false;  // only the takeover switches here
  Build();
  EventsManager::SwitchTheCameraEvent(true);
  EXPECT_FLOAT_EQ(player.movement->currentSpeed(), 0.0f);
  EXPECT_FALSE(player.joystick->isShown());
  EventsManager::SwitchTheCameraEvent(false);
  EXPECT_FLOAT_EQ(player.movement->currentSpeed(), player.movement->speed);
  EXPECT_TRUE(player.joystick->isShown());

  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  EventsManager::SwitchTheCameraEvent(true);
  EventsManager::SwitchTheCameraEvent(false);
  EXPECT_FLOAT_EQ(player.movement->currentSpeed(), 0.0f);
  EXPECT_FALSE(player.joystick->isShown());
}

TEST_F(PlayerMovementTest, TheGameModeSwitchesMovementAndStackThroughTheirAdjusters) {
  Build();
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
  EXPECT_TRUE(player.movement->stopped());
  EXPECT_TRUE(player.stack->stopped());
  EventsManager::ChangeGameStateEvent(GameState::ParkState);
  EXPECT_FALSE(player.movement->stopped());
  EXPECT_FALSE(player.stack->stopped());
  EXPECT_FLOAT_EQ(player.movement->currentSpeed(), player.movement->speed);
}

TEST_F(PlayerMovementTest, FacesTheServiceSpotWhenServing) {
  Build();
  platform::Node& spot = world().CreateNode("Spot");
  spot.SetPosition({2.0f, 0.0f, 3.0f});
  spot.SetEulerAngles({0.0f, 90.0f, 0.0f});
  EventsManager::PlayerWaveEvent();  // not on a spot: nothing
  EXPECT_TRUE(player.controller->enabled());

  player.movement->curTriggerTarget = spot;
  player.movement->isInATrigger = true;
  EventsManager::PlayerWaveEvent();
  EXPECT_FALSE(player.controller->enabled());
  EXPECT_EQ(player.animator->TriggerCount("Serve"), 2);  // the wave plays on every serve
  StepSeconds(0.2f);
  EXPECT_TRUE(player.controller->enabled());
  EXPECT_NEAR(player.root->position().x, 2.0f, 1e-4);
  EXPECT_NEAR(player.root->position().z, 3.0f, 1e-4);
  EXPECT_NEAR(std::abs(glm::dot(player.root->rotation(), spot.rotation())), 1.0f, 1e-5);
}

TEST_F(PlayerMovementTest, InputDuringTheServeTurnEndsIt) {
  // The stick, or a move from outside (the simulator's move-player-to), in the turn's 0.15 s: the player
  // is not slid back onto the spot.
  struct Case {
    const char* name;
    bool stick;
  };
  for (Case c : {Case{"stick", true}, Case{"moved", false}}) {
    SCOPED_TRACE(c.name);
    NewWorld();
    Build();
    platform::Node& spot = world().CreateNode("Spot");
    spot.SetPosition({2.0f, 0.0f, 3.0f});
    player.movement->curTriggerTarget = spot;
    player.movement->isInATrigger = true;
    EventsManager::PlayerWaveEvent();
    StepSeconds(0.05f);
    ASSERT_TRUE(player.movement->turning());
    if (c.stick) {
      player.joystick->SetDirect(-1.0f, 0.0f);
    } else {
      player.movement->EndTheTurn();
      player.root->SetPosition({-5.0f, 0.0f, 0.0f});
    }
    StepSeconds(0.3f);
    EXPECT_FALSE(player.movement->turning());
    EXPECT_TRUE(player.controller->enabled());
    EXPECT_LT(player.root->position().x, c.stick ? 0.0f : -4.9f);  // left of where he was, not on the spot
    player.joystick->SetDirect(0.0f, 0.0f);
  }
}

TEST_F(PlayerMovementTest, OnAServiceSpotTheVehicleShrinksAwayAndComesBack) {
  PlayerPrefs::SetInt(PrefKeys::RideType, 1);
  Build();
  EventsManager::PlayerTriggerEvent(true);
  EXPECT_FALSE(player.animator->ik());
  EXPECT_EQ(player.animator->animationSet(), "Normal");
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(player.chopper->node().localScale().x, 0.0f);
  EventsManager::PlayerTriggerEvent(false);
  EXPECT_TRUE(player.animator->ik());
  EXPECT_EQ(player.animator->animationSet(), "Chopper");
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(player.chopper->node().localScale().x, 1.0f);
}

TEST_F(PlayerMovementTest, RiddenWheelsRollWithTheSpeed) {
  PlayerPrefs::SetInt(PrefKeys::RideType, 1);
  Build();
  const platform::Quat rest = player.chopper->frontTire->localRotation();
  Step(10);
  EXPECT_FLOAT_EQ(player.chopper->rollAngle(), 0.0f);  // a still stick rolls nothing
  player.joystick->SetDirect(0.0f, 0.5f);
  Step(3);
  // 3 frames x (0.5 x 8 units/s x 200 deg) / 60
  EXPECT_NEAR(player.chopper->rollAngle(), 3 * 0.5f * speeds.moveSpeedChopper * 200.0f / 60.0f, 1e-3);
  EXPECT_LT(std::abs(glm::dot(player.chopper->frontTire->localRotation(), rest)), 0.99999f);
  EXPECT_EQ(player.chopper->frontTire->localRotation(), player.chopper->backTire->localRotation());
}

TEST_F(PlayerMovementTest, SpeedUpgradesStopAtTheCap) {
  speeds.moveSpeedNormal = 5.0f;
  Build();
  player.movement->speedIncrementPercent = 10.0f;
  player.movement->maxSpeedOnFoot = 6.0f;
  const float expected[] = {5.5f, 6.0f, 6.0f};
  for (float e : expected) {
    EventsManager::UpgradeThePlayerEvent(XpUpgradeType::PlayerSpeed);
    EXPECT_FLOAT_EQ(player.movement->speed, e);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::PlayerSpeed, 0.0f), e);
  }
  // The applied speed waits for the next resume.
  EXPECT_FLOAT_EQ(player.movement->currentSpeed(), 5.0f);
  EventsManager::SwitchTheCameraEvent(false);
  EXPECT_FLOAT_EQ(player.movement->currentSpeed(), 6.0f);
  // Other upgrades are not for the movement.
  EventsManager::UpgradeThePlayerEvent(XpUpgradeType::TouristSpeed);
  EXPECT_FLOAT_EQ(player.movement->speed, 6.0f);
}

// A stored walking speed is one the upgrades could have reached, or the nearest such (infinity would walk
// the player through the walls, a NaN would put him nowhere); he then walks at that speed.
TEST_F(PlayerMovementTest, AStoredWalkingSpeedIsCheckedWhenRead) {
  struct Case {
    float stored;
    float speed;
  };
  const Case cases[] = {{INFINITY, 9.0f}, {3.4e38f, 9.0f}, {NAN, 5.0f},
                        {-2.0f, 5.0f},    {0.0f, 5.0f},    {7.5f, 7.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    NewWorld(Config());
    speeds.moveSpeedNormal = 5.0f;
    PlayerPrefs::SetFloat(PrefKeys::PlayerSpeed, c.stored);
    Build();
    EXPECT_FLOAT_EQ(player.movement->speed, c.speed);  // the cap is maxSpeedOnFoot, 9 by default
    Stick(0.0f, 1.0f);
    StepSeconds(1.0f);
    const Vec3 at = player.root->position();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z));
    EXPECT_LE(glm::length(at), c.speed * 1.01f);
    ReleaseStick();
  }
}

TEST_F(PlayerMovementTest, ASpeedUpgradeWhileRidingRaisesTheWalkingSpeedForLater) {
  speeds.moveSpeedNormal = 5.0f;
  speeds.moveSpeedBoard = 7.0f;
  Build();
  player.movement->speedIncrementPercent = 10.0f;
  player.movement->maxSpeedOnFoot = 5.8f;
  EventsManager::RewardEvent(RewardedType::Skateboard);
  EventsManager::UpgradeThePlayerEvent(XpUpgradeType::PlayerSpeed);
  EXPECT_FLOAT_EQ(player.movement->speed, 7.0f);  // the vehicle keeps its own speed
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::PlayerSpeed, 0.0f), 5.5f);
  EventsManager::UpgradeThePlayerEvent(XpUpgradeType::PlayerSpeed);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::PlayerSpeed, 0.0f), 5.8f);
  EventsManager::BackToFootEvent();
  EXPECT_FLOAT_EQ(player.movement->speed, 5.8f);
  EXPECT_FLOAT_EQ(player.movement->currentSpeed(), 5.8f);
}

}  // namespace
}  // namespace park_test

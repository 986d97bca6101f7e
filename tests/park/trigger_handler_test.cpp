/*
 * Drives a TriggerHandler through physics volumes and checks what reaches the booth, the player
 * and the event hub. SetUp builds both sides in the fixture's world; Enter and Leave only move the
 * player and step once, so that the volumes report the change. A visit is then compared in several
 * places: the booth's counts, the notices on OnPlayerTrigger and the player's own fields. Tests
 * that need the drift first step on past half a second. The last test sends the same player to a
 * HelperUnlock spot instead.
 */
#include "park/trigger_handler.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/events_manager.h"
#include "park/helper_unlock.h"
#include "park/player_movement.h"
#include "platform/mesh.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "support/world_fixture.h"

using namespace platform;
using Scripts::RewardedType;
using Scripts::Managers::EventsManager;
using Scripts::Profiles::Purchase::HelperUnlock;
using Scripts::Profiles::Purchase::TriggerHandler;
using Scripts::Systems::Player::PlayerMovement;

namespace {

// Counts calls instead of keeping a flag, so a second start caused by the player's second volume
// would show as 2.
struct BoothDouble : Component, Scripts::Interfaces::IReception {
  int starts = 0, stops = 0;
  void StartServing() override { ++starts; }
  void StopServing() override { ++stops; }
};

// Keeps the notices in order, so comparing the whole list catches a missing, repeated or swapped
// one.
struct TriggerListener : Component {
  std::vector<bool> heard;
  void OnEnable() override { EventsManager::OnPlayerTrigger.Add(this, &TriggerListener::Heard); }
  void OnDisable() override { EventsManager::OnPlayerTrigger.Remove(this, &TriggerListener::Heard); }
  void Heard(bool entered) { heard.push_back(entered); }
};

// Compares by distance, since tweened positions need not end on the exact float.
bool Near(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; }

// A booth at the origin with its service spot's volume, its marker and the player's mark; the player (a
// character capsule plus a contact volume) starts away from it.
class TriggerHandlerTest : public test_support::WorldFixture {
 protected:
  // Both nodes stay inactive until their fields are set, so their components never run half wired.
  // The listener comes first and hears every notice from then on.
  void SetUp() override {
    WorldFixture::SetUp();
    listener = &world().CreateNode("Listener").AddComponent<TriggerListener>();

    Node& playerNode = world().CreateNode("Player");
    playerNode.SetActive(false);
    playerNode.SetTag("Player");
    player = &playerNode.AddComponent<PlayerMovement>();
    controller = &playerNode.AddComponent<CharacterController>(0.3f, 1.8f);
    player->controller = controller;
    playerNode.AddComponent<SphereCollider>(0.4f);
    playerNode.SetPosition({10, 0, 0});
    playerNode.SetActive(true);

    Node& boothNode = world().CreateNode("Booth");
    boothNode.SetActive(false);
    booth = &boothNode.AddComponent<BoothDouble>();
    // The volume is added before the handler here. The switched-off test builds its booth the
    // other way round, so the two orders together cover both cases.
    boothNode.AddComponent<BoxCollider>(Vec3(2.0f, 2.0f, 2.0f));
    spot = &boothNode.AddComponent<TriggerHandler>();
    marker = &world().CreateNode("Marker", &boothNode);
    marker->SetLocalScale(Vec3(0.8f));
    spot->targetTransform = marker;
    spot->targetSprite = &marker->AddComponent<MeshRenderer>(Shape::Plane, Color(1.0f));
    spot->playerDriftPos = &world().CreateNode("Mark", &boothNode);
    // Off the booth's centre and turned by 90 degrees, so the player cannot match the mark's
    // position or rotation without having been drifted there.
    spot->playerDriftPos->SetPosition({0.3f, 0.0f, -0.4f});
    spot->playerDriftPos->SetEulerAngles({0.0f, 90.0f, 0.0f});
    spot->changeInSize = 1.2f;
    spot->collisionColor = Color(1, 0, 0, 1);
    spot->normalColor = Color(0, 1, 0, 1);
    boothNode.SetActive(true);
    Step();
  }

  // Stops at a point that is not the mark, which leaves the drift a distance to cover.
  void Enter() {
    player->node().SetPosition({0.5f, 0.0f, 0.5f});
    Step();
  }
  void Leave() {
    player->node().SetPosition({10.0f, 0.0f, 0.0f});
    Step();
  }

  // Plain pointers that own nothing; the nodes belong to the world. A test may point spot at a
  // booth of its own.
  TriggerListener* listener = nullptr;
  PlayerMovement* player = nullptr;
  CharacterController* controller = nullptr;
  BoothDouble* booth = nullptr;
  TriggerHandler* spot = nullptr;
  Node* marker = nullptr;
};

TEST_F(TriggerHandlerTest, StandingOnTheSpotServesAndDriftsThePlayerOntoHisMark) {
  EXPECT_EQ(spot->targetSprite->color, spot->normalColor);
  Enter();  // two volumes of the player enter: one notice to the booth
  EXPECT_EQ(booth->starts, 1);
  EXPECT_EQ(listener->heard, std::vector<bool>{true});
  EXPECT_EQ(spot->targetSprite->color, spot->collisionColor);
  Step(7);
  EXPECT_GT(marker->localScale().x, 0.8f);  // pulsing towards 1.2
  EXPECT_TRUE(Tweens::IsTweening(*marker));

  // With the step in Enter and the 7 above this makes 32 frames, about 0.53 s at 60 a second.
  Step(24);  // past 0.5 s: the drift starts
  EXPECT_TRUE(spot->hasTriggered());
  EXPECT_EQ(player->curTriggerTarget.get(), spot->playerDriftPos);
  EXPECT_TRUE(player->isInATrigger);
  // The controller is off only while the drift moves the player; it must be back on once he stands
  // on the mark.
  EXPECT_FALSE(controller->enabled());
  Step(10);  // 0.15 s later the player stands on his mark, facing the booth's way
  Vec3 p = player->node().position();
  EXPECT_NEAR(p.x, 0.3f, 1e-4f);
  EXPECT_NEAR(p.z, -0.4f, 1e-4f);
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(glm::abs(glm::dot(player->node().rotation(), spot->playerDriftPos->rotation())), 1.0f, 1e-4f);
  EXPECT_TRUE(controller->enabled());
  EXPECT_EQ(booth->starts, 1);

  Leave();
  EXPECT_EQ(booth->stops, 1);
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(spot->targetSprite->color, spot->normalColor);
  EXPECT_FALSE(player->isInATrigger);
  EXPECT_FALSE(player->curTriggerTarget);
  EXPECT_FALSE(spot->hasTriggered());
  Step(7);
  EXPECT_TRUE(Near(marker->localScale(), Vec3(0.8f)));
  EXPECT_FALSE(Tweens::IsTweening(*marker));
}

// The player is gone after 12 frames, about 0.2 s. The 40 that follow run well past the half
// second, so a drift still pending would show.
TEST_F(TriggerHandlerTest, LeavingWithinHalfASecondDriftsNobody) {
  Enter();
  Step(10);
  Leave();
  Step(40);
  EXPECT_FALSE(spot->hasTriggered());
  EXPECT_FALSE(player->curTriggerTarget);
  EXPECT_TRUE(controller->enabled());
  EXPECT_TRUE(Near(player->node().position(), {10, 0, 0}));
}

// A booth switched off under the player lets him go, whatever the order of its components.
TEST_F(TriggerHandlerTest, ABoothSwitchedOffUnderThePlayerReleasesHim) {
  // This booth's handler comes before its volume: it stops running before the volume tells of the leave.
  spot->node().SetActive(false);
  // Drops whatever was heard so far, so the lists below hold this booth's notices alone.
  listener->heard.clear();
  Node& other = world().CreateNode("OtherBooth");
  other.SetActive(false);
  other.AddComponent<BoothDouble>();
  spot = &other.AddComponent<TriggerHandler>();
  other.AddComponent<BoxCollider>(Vec3(2.0f, 2.0f, 2.0f));
  spot->playerDriftPos = &world().CreateNode("OtherMark", &other);
  other.SetActive(true);
  Step();
  Enter();
  Step(40);  // drifted onto his mark
  ASSERT_TRUE(player->isInATrigger);
  spot->node().SetActive(false);
  // Read without a Step in between: the release has to happen inside SetActive itself.
  EXPECT_FALSE(player->isInATrigger);
  EXPECT_FALSE(player->curTriggerTarget);
  EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
  spot->node().SetActive(true);
  Step();
  EXPECT_EQ(listener->heard, (std::vector<bool>{true, false, true}));  // still there: he is on the spot again
}

// Only a helper granted to the balloon shop lets the player go; every other reward leaves the spot alone.
TEST_F(TriggerHandlerTest, OnlyTheBalloonHelperRewardReleasesThePlayer) {
  spot->moveOutPos = &world().CreateNode("Out");
  spot->moveOutPos->SetPosition({0.0f, 0.0f, 6.0f});
  Enter();
  Step(40);
  ASSERT_TRUE(spot->hasTriggered());
  // Walks the values from 0 up, which relies on the enum having no gaps. All rewards share one
  // visit, so the stop count and the heard list add up over the loop.
  for (int t = 0; t < static_cast<int>(Scripts::EnumCount<RewardedType>()); ++t) {
    auto reward = static_cast<RewardedType>(t);
    if (reward == RewardedType::HelperForBalloon) continue;
    SCOPED_TRACE(std::string(Scripts::EnumName(reward)));
    EventsManager::RewardEvent(reward);
    EXPECT_EQ(booth->stops, 0);
    EXPECT_TRUE(spot->hasTriggered());
    EXPECT_TRUE(player->isInATrigger);
    EXPECT_EQ(spot->targetSprite->color, spot->collisionColor);
    EXPECT_EQ(listener->heard, std::vector<bool>{true});
  }

  // No Step follows, so the stop, the notice and the move to the way out must all be done when the
  // call returns.
  EventsManager::RewardEvent(RewardedType::HelperForBalloon);
  EXPECT_EQ(booth->stops, 1);
  EXPECT_FALSE(spot->hasTriggered());
  EXPECT_EQ(spot->targetSprite->color, spot->normalColor);
  EXPECT_FALSE(player->isInATrigger);
  EXPECT_FALSE(player->curTriggerTarget);
  EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Near(player->node().position(), {0, 0, 6}));
  EXPECT_TRUE(player->enabled());
}

TEST_F(TriggerHandlerTest, AShopActionsEndResetsTheSpotOnlyWithResetAfterUse) {
  Enter();
  Step(40);
  EventsManager::ReturnToNormalEvent();
  EXPECT_EQ(booth->stops, 0);
  EXPECT_TRUE(spot->hasTriggered());

  // Set after the booth was activated and the first event was ignored, so the handler has to read
  // the flag when the event arrives.
  spot->resetAfterUse = true;
  EventsManager::ReturnToNormalEvent();
  EXPECT_EQ(booth->stops, 1);
  EXPECT_FALSE(spot->hasTriggered());
  EXPECT_EQ(spot->targetSprite->color, spot->normalColor);
  // The player's own flags stay and no event is raised.
  EXPECT_TRUE(player->isInATrigger);
  EXPECT_EQ(listener->heard, std::vector<bool>{true});
}

TEST_F(TriggerHandlerTest, AHelperFigureHidesWhenThePlayerFirstWalksIn) {
  Node& n = world().CreateNode("HelperSpot");
  n.SetActive(false);
  // Far enough from the booth at the origin that its volume plays no part.
  n.SetPosition({0, 0, -8});
  auto& unlock = n.AddComponent<HelperUnlock>();
  unlock.helperObj = &world().CreateNode("HelperFigure");
  auto& volume = n.AddComponent<SphereCollider>(1.0f);
  n.SetActive(true);
  Node& stranger = world().CreateNode("Visitor");
  // An untagged visitor with a volume of his own, already on the spot: contact alone must not hide
  // the figure.
  stranger.AddComponent<SphereCollider>(0.3f);
  stranger.SetPosition({0, 0, -8});
  Step();
  EXPECT_TRUE(unlock.helperObj->activeSelf());
  player->node().SetPosition({0, 0, -8});
  Step();
  EXPECT_FALSE(unlock.helperObj->activeSelf());
  // With the volume off as well, walking in again raises no further contact.
  EXPECT_FALSE(volume.enabled());
}

}  // namespace

// The real park as built in-process: what the player sees at start, the built-in video panel, and a clean
// teardown (every listener gone, checked by the fixture).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "content/park_builder.h"
#include "content/park_content.h"
#include "content/visitors_builder.h"
#include "core/extension_methods.h"
#include "driving/passengers.h"
#include "park/cash_generation_system.h"
#include "park/cash_manager.h"
#include "park/doors.h"
#include "park/player_movement.h"
#include "park/unlock_profile.h"
#include "park/upgrade_profile.h"
#include "platform/ads.h"
#include "platform/input.h"
#include "platform/mesh.h"
#include "platform/nav.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "support/world_fixture.h"
#include "visitors/customer_requirement.h"
#include "visitors/customer_setter.h"
#include "visitors/customer_state_manager.h"
#include "visitors/rides_manager.h"
#include "visitors/waiting_line.h"

namespace {

class ParkBuild : public test_support::WorldFixture {
 protected:
  // In the park (the stored mode 1), where a finished route leaves the player; a fresh installation would
  // start on the bus.
  void Build(content::AdsProvider ads = content::AdsProvider::Local) {
    {
      platform::World::Scope scope(world());
      platform::PlayerPrefs::SetInt("CurState", 1);
    }
    content::ParkOptions options;
    options.ads = ads;
    content::BuildPark(world(), options);
    park = &world().Get<content::ParkContent>();
    Step();
  }

  template <class T>
  T& On(const char* nodeName) {
    platform::Node* n = world().Find(nodeName);
    EXPECT_NE(n, nullptr) << nodeName;
    return *n->GetComponentInChildren<T>(true);
  }

  bool Shown(const char* groupNode) {
    auto* g = world().Find(groupNode)->GetComponent<platform::CanvasGroup>();
    return g->alpha() > 0.0f && g->blocksRaycasts;
  }

  content::ParkContent* park = nullptr;
};

TEST_F(ParkBuild, AFreshParkShowsTheStartingCashThePricesAndNoPanel) {
  Build();
  EXPECT_EQ(On<platform::Label>("CashText").text, "$50");
  EXPECT_EQ(park->spots.front()->node().FindDescendant("Price")->GetComponent<platform::Label>()->text,
            "$120");
  // The document's spots, then the booths' extra lines (each hidden until its ride and its turn come).
  ASSERT_GT(park->spots.size(), park->def.spots.size());
  for (size_t i = park->def.spots.size(); i < park->spots.size(); ++i) {
    EXPECT_EQ(park->spots[i]->node().name().rfind("Line_", 0), 0u) << park->spots[i]->node().name();
    EXPECT_FALSE(park->spots[i]->node().activeInHierarchy()) << park->spots[i]->node().name();
  }
  for (size_t i = 0; i < park->def.spots.size(); ++i) {
    auto& spot = park->spots[i];
    platform::Node& n = spot->node();
    // The tutorial starts on the first ride's spot: the others wait for their turn.
    EXPECT_EQ(n.activeInHierarchy(), spot.get() == park->spots.front().get()) << n.name();
    auto* price = n.FindDescendant("Price")->GetComponent<platform::Label>();
    EXPECT_EQ(price->text, Scripts::Helpers::ExtensionMethods::CashText(spot->itemPrice())) << n.name();
    EXPECT_FLOAT_EQ(n.FindDescendant("Fill")->GetComponent<platform::Image>()->fillAmount(), 0.0f);
    // The item waits, hidden, for its price.
    EXPECT_FALSE(spot->IsPurchased());
  }
  EXPECT_FALSE(Shown("HiringPanel"));
  EXPECT_FALSE(Shown("VideoPanel"));
  EXPECT_EQ(world().Find("NoVideoPopup")->localScale(), platform::Vec3(0.0f));
  EXPECT_EQ(park->player->joystick, park->joystick.get());
  EXPECT_TRUE(park->player->node().CompareTag("Player"));
  EXPECT_TRUE(world().HasTemplate("CashNote"));
  EXPECT_TRUE(world().HasTemplate("CashAttractor"));
  // The tutorial pile waits for the first route's fare.
  EXPECT_EQ(park->piles.front()->curCashAmount, 0);
}

TEST_F(ParkBuild, TheBuiltInVideoCountsDownClosesWithoutRewardAndRewardsAtItsEnd) {
  Build(content::AdsProvider::Local);
  auto* helper = park->helpers.front().get();
  platform::Node& player = park->player->node();
  auto enterHelperSpot = [&] {
    player.SetPosition(platform::Vec3(0.0f, 0.0f, -22.0f));
    Step(2);
    player.SetPosition(helper->node().position());
    Step(2);
    ASSERT_TRUE(Shown("HiringPanel"));
    ASSERT_EQ(platform::Ui::Get().PressByName("AdBtn").result, platform::PressResult::Pressed);
    Step(2);
  };

  enterHelperSpot();
  EXPECT_TRUE(Shown("VideoPanel"));
  EXPECT_EQ(On<platform::Label>("Countdown").text, "3");
  Step(60);
  EXPECT_EQ(On<platform::Label>("Countdown").text, "2");
  // Closing early earns nothing.
  ASSERT_EQ(platform::Ui::Get().PressByName("VideoClose").result, platform::PressResult::Pressed);
  Step(2);
  EXPECT_FALSE(Shown("VideoPanel"));
  EXPECT_EQ(helper->curAdsWatched(), 0);

  enterHelperSpot();
  Step(3 * 60 + 5);  // watched to the end
  EXPECT_FALSE(Shown("VideoPanel"));
  EXPECT_EQ(helper->curAdsWatched(), 1);
  EXPECT_FALSE(helper->IsPurchased());
}

// A helper spot's plate says what it costs, as an unlock spot's does, and once the helper is hired nothing of
// the spot is left on the ground.
TEST_F(ParkBuild, AHelperSpotShowsItsVideosAndLeavesNoPlateOnceHired) {
  Build();
  auto* helper = park->helpers.front().get();
  platform::Node& spot = helper->node();
  auto* count = spot.FindDescendant("Price")->GetComponent<platform::Label>();
  EXPECT_EQ(count->text, "0 / " + std::to_string(helper->adsNeeded()));
  EXPECT_FALSE(spot.GetComponentsInChildren<platform::MeshRenderer>().empty());
  for (int i = 0; i < helper->adsNeeded(); ++i) helper->RewardHelper();
  Step();
  ASSERT_TRUE(helper->IsPurchased());
  EXPECT_TRUE(spot.GetComponentsInChildren<platform::MeshRenderer>().empty()) << "a plate left behind";
  EXPECT_FALSE(count->node().activeInHierarchy());
}

TEST_F(ParkBuild, WithoutAVideoThePopUpShowsAndGoesAway) {
  Build(content::AdsProvider::Local);
  park->localVideos->availability = platform::AdAvailability::Never();
  platform::Node& player = park->player->node();
  player.SetPosition(park->helpers.front()->node().position());
  Step(2);
  ASSERT_EQ(platform::Ui::Get().PressByName("AdBtn").result, platform::PressResult::Pressed);
  Step(20);
  platform::Node& popup = *world().Find("NoVideoPopup");
  EXPECT_GT(popup.localScale().x, 0.5f);
  Step(3 * 60);
  EXPECT_EQ(popup.localScale().x, 0.0f);
  EXPECT_FALSE(Shown("VideoPanel"));
}

}  // namespace

namespace {

TEST_F(ParkBuild, TheGateOpensForThePlayerAndClosesBehindHim) {
  Build();
  platform::Node& pivot = *world().Find("ParkGate")->FindChild("Pivot");
  const platform::Vec3 closed = pivot.localScale();
  const platform::Vec3 open = park->def.doors.front().openingScale;
  platform::Node& player = park->player->node();
  player.SetPosition(platform::Vec3(0.0f, 0.0f, -26.5f));
  Step(30);
  EXPECT_EQ(pivot.localScale(), open);
  player.SetPosition(platform::Vec3(0.0f, 0.0f, -20.0f));
  Step(30);
  EXPECT_EQ(pivot.localScale(), closed);
}

// Visitors from the park's own templates, walked by hand: their state machine is switched off and their
// agent sent where the test says, through the gate on the park's mesh.
class ParkGate : public ParkBuild {
 protected:
  void SetUp() override {
    ParkBuild::SetUp();
    {
      platform::World::Scope scope(world());
      platform::PlayerPrefs::SetInt("TotalCash", 5000);  // enough to buy the entry booth
      platform::PlayerPrefs::SetInt("Added", 1);
      platform::PlayerPrefs::SetInt("CurTutIndex", 7);  // past the tutorial: the entry booth's spot shown
    }
    Build();
    pivot = world().Find("ParkGate")->FindChild("Pivot");
    closed = pivot->localScale();
    open = park->def.doors.front().openingScale;
    door = park->doors.front().get();
  }
  platform::Node& Visitor(platform::Vec3 at) {
    platform::World::Scope scope(world());
    auto* mind = Scripts::Systems::Customers::SpawnCustomer(park->utility, at, nullptr);
    mind->SetEnabled(false);
    mind->node().GetComponent<Scripts::Systems::Customers::CustomerRequirement>()->SetEnabled(false);
    WalkTo(mind->node(), at);
    return mind->node();
  }
  static void WalkTo(platform::Node& person, platform::Vec3 to) {
    auto* dest = person.GetComponent<platform::NavDestination>();
    dest->SetEnabled(true);
    dest->target = nullptr;
    dest->point = to;
    auto* agent = person.GetComponent<platform::NavAgent>();
    agent->SetEnabled(true);
    agent->SetStopped(false);
  }
  // The player stands on the spot until it is bought, then walks off into the park.
  void Buy(const char* spot) {
    platform::Node& player = park->player->node();
    player.SetPosition(world().Find(spot)->position());
    Step(90);
    player.SetPosition(platform::Vec3(0.0f, 0.0f, -5.0f));
    Step(2);
  }
  bool StepUntil(const std::function<bool()>& done, float seconds = 15.0f) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) Step();
    return done();
  }
  platform::Node* pivot = nullptr;
  platform::Vec3 closed, open;
  Scripts::Profiles::Doors::DoorSystem* door = nullptr;
};

TEST_F(ParkGate, AVisitorWalkingThroughOpensItAndItClosesBehindHim) {
  platform::Node& v = Visitor(platform::Vec3(0.9f, 0.0f, -33.0f));
  Step(30);
  EXPECT_EQ(pivot->localScale(), closed);
  WalkTo(v, platform::Vec3(0.9f, 0.0f, -22.0f));
  ASSERT_TRUE(StepUntil([&] { return v.position().z > -28.0f; })) << v.position().z;
  EXPECT_EQ(door->openers(), 1);
  EXPECT_EQ(pivot->localScale(), open);  // in the doorway for longer than the door takes to open
  ASSERT_TRUE(StepUntil([&] { return v.position().z > -22.5f; })) << v.position().z;
  Step(30);
  EXPECT_EQ(door->openers(), 0);
  EXPECT_EQ(pivot->localScale(), closed);
}

TEST_F(ParkGate, ThePlayerLeavingLeavesItOpenForAVisitorAndTheLastOneOutClosesIt) {
  platform::Node& player = park->player->node();
  player.SetPosition(platform::Vec3(0.0f, 0.0f, -26.5f));
  platform::Node& v = Visitor(platform::Vec3(-0.9f, 0.0f, -29.0f));
  Step(30);
  EXPECT_EQ(door->openers(), 2);
  player.SetPosition(platform::Vec3(0.0f, 0.0f, -20.0f));
  Step(30);
  EXPECT_EQ(door->openers(), 1);
  EXPECT_EQ(pivot->localScale(), open);
  WalkTo(v, platform::Vec3(-0.9f, 0.0f, -33.0f));
  ASSERT_TRUE(StepUntil([&] { return v.position().z < -32.5f; })) << v.position().z;
  Step(30);
  EXPECT_EQ(door->openers(), 0);
  EXPECT_EQ(pivot->localScale(), closed);

  // One who goes while in the doorway (leaving the park ends in its removal) counts as out.
  platform::Node& gone = Visitor(platform::Vec3(0.9f, 0.0f, -28.5f));
  Step(30);
  EXPECT_EQ(pivot->localScale(), open);
  world().Destroy(gone);
  Step(30);
  EXPECT_EQ(door->openers(), 0);
  EXPECT_EQ(pivot->localScale(), closed);
}

// Those waiting outside for the entry booth stand clear of the doorway; the entry line runs through the
// gate, and a visitor standing in its place in the gateway holds the door open.
TEST_F(ParkGate, ThoseWaitingOutsideLeaveItShutAPlaceInTheGatewayHoldsItOpen) {
  Buy("Spot_Carousel");  // the build order's first
  Buy("Spot_TicketBooth");
  auto& a = world().Get<content::AttractionsContent>();
  ASSERT_TRUE(a.entryLine && a.entryLine->node().activeInHierarchy());
  const platform::Bounds outside = a.ridesManager->waitingAreaOutsidePark->bounds();
  platform::Node& waiting = Visitor(platform::Vec3(outside.min.x, 0.0f, outside.max.z));  // nearest the gate
  Step(60);
  EXPECT_EQ(door->openers(), 0);
  EXPECT_EQ(pivot->localScale(), closed);

  const float gateZ = door->node().position().z;
  platform::Node* inGateway = nullptr;
  for (platform::Node* p : a.entryLine->waitingPoints)
    if (!inGateway || std::abs(p->position().z - gateZ) < std::abs(inGateway->position().z - gateZ))
      inGateway = p;
  ASSERT_LT(std::abs(inGateway->position().z - gateZ), 1.0f)
      << "the entry line no longer runs through the gate";
  WalkTo(waiting, inGateway->position());
  ASSERT_TRUE(StepUntil([&] { return glm::distance(waiting.position(), inGateway->position()) < 0.3f; }));
  Step(30);
  EXPECT_EQ(door->openers(), 1);
  EXPECT_EQ(pivot->localScale(), open);
}

TEST_F(ParkGate, ABusPassengerHoldsNoDoor) {
  // The same person template with its passenger part on, as the bus spawns it.
  platform::World::Scope scope(world());
  ASSERT_NE(Scripts::Systems::Bus::SpawnPassenger(park->utility, platform::Vec3(0.9f, 0.0f, -28.5f)),
            nullptr);
  Step(30);
  EXPECT_EQ(door->openers(), 0);
  EXPECT_EQ(pivot->localScale(), closed);
}

}  // namespace

namespace {

TEST_F(ParkBuild, TheWallsKeepThePlayerOnTheGround) {
  Build();
  platform::Node& player = park->player->node();
  const platform::Vec2 half = park->def.ground.size * 0.5f;
  struct Push {
    float x, y;
  };
  for (Push push : {Push{-1.0f, 0.0f}, Push{1.0f, 0.0f}, Push{0.0f, 1.0f}}) {
    player.SetPosition(platform::Vec3(0.0f, 0.0f, -20.0f));
    park->joystick->SetDirect(push.x, push.y);
    Step(60 * 15);  // far longer than it takes to cross the park
    platform::Vec3 at = player.position();
    EXPECT_GT(at.x, -half.x) << push.x << "," << push.y;
    EXPECT_LT(at.x, half.x) << push.x << "," << push.y;
    EXPECT_LT(at.z, half.y) << push.x << "," << push.y;
    EXPECT_GT(std::abs(at.x) + std::abs(at.z + 20.0f), 5.0f) << "did not walk";
  }
  park->joystick->ClearDirect();
}

}  // namespace

// The VIP's whole road on the real park: once the tutorial is done and the player has picked up enough
// piles, the car brings a VIP to its stop; the player's contact opens the offer, the video lets him in,
// and at the carousel he pays twenty times its price into its pile.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "content/park_content.h"
#include "core/progression_links.h"
#include "park/cash_generation_system.h"
#include "platform/camera.h"
#include "platform/scene.h"
#include "presentation/camera_manager.h"
#include "sim/sim_fixtures.h"
#include "visitors/persons_manager.h"
#include "visitors/vip_car.h"

namespace {

using nlohmann::json;

class VipPath : public test_support::InProcessSim {
 protected:
  VipPath() : InProcessSim("parkline-vip-path") {}
};

TEST_F(VipPath, TheVipLetInByTheVideoPaysTwentyTimesAtTheCarousel) {
  for (const char* line :
       {"set-int CurState 1", "set-int CurLevelCount 5", "set-int TotalCash 1000", "set-int Added 1",
        "set-int PickCount 5", "restart", "step 2", "ads always", "move-player-to Spot_Carousel", "wait 1.5"})
    Run(line);
  ASSERT_EQ(Dump()["rides"]["Carousel"]["pile"], 0);
  const int price = Dump()["rides"]["Carousel"]["price"].get<int>();
  ASSERT_GT(price, 0);
  {
    platform::World::Scope scope(sim.world());
    Scripts::OnBoarding::ITutorialProgress::TutorialComplete.get() = true;
  }
  Run("raise OnChangeGameState ParkState");  // back in the park: the car is sent for a VIP
  platform::Node* stop = nullptr;
  {
    platform::World::Scope scope(sim.world());
    stop = sim.world().Find("VipCarStop");
  }
  ASSERT_NE(stop, nullptr);
  Run("wait 3");  // the car's drive to its stop
  Run("move-player-to " + std::to_string(stop->position().x) + " -30");
  Run("joystick 0 -1");
  ASSERT_TRUE(Until([](const json& d) { return d["offers"]["vipPanel"] == true; }, 3.0f))
      << Dump()["player"].dump();
  Run("joystick off");
  Run("wait 0.3");  // the panel fades in
  Run("press VipWatchBtn");
  Run("step 1");
  Run("ads complete");
  ASSERT_TRUE(Until([](const json& d) { return d["visitors"]["vip"] == 1; }, 5.0f))
      << Dump()["visitors"].dump();
  Run("move-player-to MerryGoRoundBooth");
  ASSERT_TRUE(Until([](const json& d) { return d["rides"]["Carousel"]["pile"].get<int>() > 0; }, 90.0f))
      << Dump()["visitors"].dump();
  EXPECT_EQ(Dump()["rides"]["Carousel"]["pile"], 20 * price) << "the VIP pays twenty times, once";
}

// The VIP-showing pile's cue (its second pick-up with cash) brings a VIP whatever the other conditions, and
// the camera looks at the car for 3 s with the player stopped, then comes back to him.
TEST_F(VipPath, TheVipShowingPilesCueBringsTheCarWithAShortLookAtIt) {
  for (const char* line : {"set-int CurState 1", "set-int Added 1", "restart", "step 2"}) Run(line);
  platform::Node* car = nullptr;
  {
    platform::World::Scope scope(sim.world());
    Scripts::Systems::CashGenerationSystem* pile = nullptr;
    for (auto& p : sim.world().Get<content::ParkContent>().piles)
      if (p && p->node().name() == "EntryPile") pile = p.get();
    ASSERT_TRUE(pile && pile->useForVipShowing);
    ASSERT_FALSE(pile->pickedCash.empty()) << "nothing listens to the cue";
    auto* cameras = sim.world().FindObjectOfType<Scripts::Managers::CameraManager>();
    auto* persons = Scripts::Managers::PersonsManager::Instance.get();
    ASSERT_TRUE(cameras && cameras->zoomCamera && persons && persons->vipCar);
    car = &persons->vipCar->node();
    EXPECT_FALSE(car->activeSelf());
    for (auto& cue : pile->pickedCash) cue();
  }
  Run("step 2");
  auto live = [this] {
    platform::World::Scope scope(sim.world());
    platform::VirtualCamera* c = platform::CameraBrain::Get().liveCamera();
    return c ? c->node().name() : std::string("none");
  };
  EXPECT_EQ(live(), "LookCamera");
  EXPECT_TRUE(car->activeSelf());
  EXPECT_EQ(Dump()["player"]["speed"], 0);
  Run("joystick 0 1");
  Run("wait 1");
  EXPECT_EQ(Dump()["player"]["speed"], 0) << "the player walks during the look";
  Run("wait 2.2");
  EXPECT_EQ(live(), "PlayerCamera");
  Run("wait 0.5");
  EXPECT_GT(Dump()["player"]["speed"].get<float>(), 0.0f) << "the player is not let go after the look";
  Run("joystick off");
  {
    platform::World::Scope scope(sim.world());
    auto* persons = Scripts::Managers::PersonsManager::Instance.get();
    ASSERT_NE(persons, nullptr);
    EXPECT_NE(persons->curVipCustomer(), nullptr) << "no VIP waiting in the car";
  }
}

}  // namespace

// The VIP's whole road on the real park: once the tutorial is done and the player has picked up enough
// piles, the car brings a VIP to its stop; the player's contact opens the offer, the video lets him in,
// and at the carousel he pays twenty times its price into its pile.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/progression_links.h"
#include "platform/scene.h"
#include "sim/sim_fixtures.h"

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

}  // namespace

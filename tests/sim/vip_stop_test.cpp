// The car that brings a VIP stops where the player can reach it: on the real park, a player walking south
// to the forecourt's fence meets the standing car's contact volume, is offered the VIP and asks for his
// video from the offer's panel.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene.h"
#include "sim/sim_fixtures.h"
#include "visitors/vip_car.h"

namespace {

class VipStop : public test_support::InProcessSim {
 protected:
  VipStop() : InProcessSim("parkline-vip-stop") {}
};

TEST_F(VipStop, ThePlayerAtTheFenceMeetsTheCarAtItsStop) {
  Run("set-int CurState 1");
  Run("restart");
  Run("step 2");
  platform::World& w = sim.world();
  platform::World::Scope scope(w);
  auto cars = w.FindObjectsOfType<Scripts::Systems::Customers::VipCar>(true);
  ASSERT_EQ(cars.size(), 1u);
  platform::Node* stop = w.Find("VipCarStop");
  ASSERT_NE(stop, nullptr);
  // The car as it stands once it has arrived: at its stop, its marker and contact volume on.
  cars[0]->node().SetActive(true);
  cars[0]->node().SetPosition(stop->position());
  cars[0]->EnableTarget(true);
  const float x = stop->position().x;
  Run("ads always");
  Run("move-player-to " + std::to_string(x) + " -30");
  ASSERT_EQ(Dump()["videos"]["shows"], 0);
  Run("joystick 0 -1");
  EXPECT_TRUE(Until([](const nlohmann::json& d) { return d["offers"]["vipPanel"] == true; }, 3.0f))
      << Dump()["player"].dump();
  Run("joystick off");
  Run("wait 0.3");  // the panel fades in
  Run("press VipWatchBtn");
  EXPECT_EQ(Dump()["videos"]["shows"], 1);
  EXPECT_EQ(Dump()["rewardedType"], "Vip");
}

}  // namespace

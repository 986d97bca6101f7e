// The drinks delivery on the real content, in process: the drinks shop sells out, its booth offers the
// restock, play puts the player in the car, a scripted driver steers the joystick to where the car points
// (the truck, then the shop), the truck loads and the drinks go onto the counter. A restart mid-delivery
// keeps the stock and wallet of the frame before it and makes nothing twice.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/camera.h"
#include "presentation/camera_manager.h"
#include "sim/sim_fixtures.h"

namespace {

using nlohmann::json;

class DrinksScenario : public test_support::InProcessSim {
 protected:
  DrinksScenario() : InProcessSim("parkline-drinks-scenario") {}

  static int Stock(const json& d) { return d["shops"]["BottleShop"]["stock"]; }

  void Script(const std::string& lines) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) Run(line);
  }

  // Up to the drinks shop in build order with money to spare, visitors let in and served until it is out.
  void SellOutTheDrinks() {
    Script(test_support::kEverySpotShown +
           "set-int CurState 1\nset-int TotalCash 50000\nset-int Added 1\nrestart\nstep 2\n");
    for (const char* spot : {"Spot_Carousel", "Spot_TicketBooth", "Spot_Trees", "Spot_BalloonShop",
                             "Spot_FerrisWheel", "Spot_Benches", "Spot_BottleShop"})
      Script(std::string("move-player-to ") + spot + "\nwait 3.5\n");
    Script("visitors add 40\nwait 5\nmove-player-to EntryBooth\nwait 30\nmove-player-to BottleShopBooth\n");
    ASSERT_TRUE(Until([](const json& d) { return Stock(d) == 0 && d["restock"]["open"] == true; }, 60.0f));
  }

  // Steers toward the car's target, a fresh look every few frames, until `done` holds.
  template <class F>
  bool DriveUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 12.0f); ++i) {
      json d = Dump();
      if (done(d)) {
        Run("joystick off");
        return true;
      }
      const json& car = d["car"];
      if (car["target"].is_null()) return false;
      float dx = car["target"][0].get<float>() - car["x"].get<float>();
      float dz = car["target"][1].get<float>() - car["z"].get<float>();
      const float len = std::sqrt(dx * dx + dz * dz);
      if (len > 1e-3f) dx /= len, dz /= len;
      Run("joystick " + std::to_string(dx) + " " + std::to_string(dz));
      sim.Step(5);
    }
    Run("joystick off");
    return done(Dump());
  }
};

TEST_F(DrinksScenario, TheCarFetchesTheTrucksLoadAndUnloadsItIntoTheCounterAndARestartMakesNothingTwice) {
  SellOutTheDrinks();
  json before = Dump();
  ASSERT_EQ(before["car"]["shown"], false);
  Run("press RestockPlay");
  Run("step 2");
  json started = Dump();
  EXPECT_EQ(started["action"], "BringingBottle");
  EXPECT_EQ(started["car"]["shown"], true);
  EXPECT_EQ(started["car"]["armed"], true);

  ASSERT_TRUE(DriveUntil([](const json& d) { return d["car"]["carried"] == 6; }, 30.0f)) << Dump()["car"];
  json loaded = Dump();
  EXPECT_EQ(loaded["car"]["armed"], false);
  EXPECT_EQ(Stock(loaded), 0);

  ASSERT_TRUE(DriveUntil([](const json& d) { return Stock(d) > 0; }, 30.0f)) << Dump()["car"];
  // Cut off mid-unloading: the restart has the stock and the wallet of the frame before it.
  json midway = Dump();
  ASSERT_LT(Stock(midway), 6);
  Run("restart");
  Run("step 1");
  json restarted = Dump();
  EXPECT_EQ(Stock(restarted), Stock(midway));
  EXPECT_EQ(restarted["shops"]["BottleShop"]["counter"], Stock(midway));
  EXPECT_EQ(restarted["wallet"], midway["wallet"]);
  EXPECT_EQ(restarted["action"], "None");
  EXPECT_EQ(restarted["car"]["shown"], false);
}

TEST_F(DrinksScenario, AWholeDeliveryAddsExactlyTheLoadAndPutsTheCarAwayWhereItStarted) {
  SellOutTheDrinks();
  Run("press RestockPlay");
  Run("step 2");
  json started = Dump();
  ASSERT_TRUE(DriveUntil([](const json& d) { return d["car"]["carried"] == 6; }, 30.0f)) << Dump()["car"];
  ASSERT_TRUE(DriveUntil([](const json& d) { return d["car"]["carried"] == 0; }, 30.0f)) << Dump()["car"];
  ASSERT_TRUE(Until([](const json& d) { return d["action"] == "None"; }, 2.0f));
  json done = Dump();
  EXPECT_EQ(Stock(done), 6);
  EXPECT_EQ(done["shops"]["BottleShop"]["counter"], 6);
  EXPECT_EQ(done["car"]["shown"], false);
  EXPECT_NEAR(done["car"]["x"].get<float>(), started["car"]["x"].get<float>(), 1e-3f);
  EXPECT_NEAR(done["car"]["z"].get<float>(), started["car"]["z"].get<float>(), 1e-3f);
  EXPECT_EQ(done["car"]["armed"], true);
  EXPECT_EQ(done["restock"]["open"], false);
}

TEST_F(DrinksScenario, TheCarsViewIsTheCameraManagersDeliveryViewAndFollowsTheCar) {
  auto managers = sim.world().FindObjectsOfType<Scripts::Managers::CameraManager>(true);
  ASSERT_EQ(managers.size(), 1u);
  auto* view = managers[0]->atvCamera.get();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->follow.get(), nullptr);
  EXPECT_EQ(view->follow->name(), "DrinksCar");
  EXPECT_EQ(view->lookAt.get(), view->follow.get());
}

}  // namespace

// The park loop on the real content, through the simulator binary: fifteen visitors from the reward queue
// at the entry booth, the player admits one per 0.75 s (the fee on the booth's pile), a kill mid-way
// restores the counts and the wish lists, the admitted visitors queue at the carousel, the player serves
// them, they ride, pay into its pile and leave through the exit.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/sim_fixtures.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class VisitorsScenario : public test_support::SimProgram {
 protected:
  VisitorsScenario() : SimProgram("parkline-visitors-scenario") {}
  static int State(const json& d, const char* name) { return d["visitors"]["byState"].value(name, 0); }
  static const json& Persons(const json& d) { return d["saves"]["GameData/SaveFile.json"]["Persons"]; }
};

TEST_F(VisitorsScenario, FifteenVisitorsAreAdmittedRideThePlayersCarouselPayAndLeave) {
  const int fee = 2, price = 4;  // assets/park.json: the entry fee, the carousel's price per visitor
  std::vector<json> d = Run(
      // In the park, with the money for the first two spots: the carousel and the entry booth.
      test_support::kEverySpotShown +
      "set-int CurState 1\nset-int TotalCash 600\nset-int Added 1\nrestart\nstep 2\n"
      "move-player-to Spot_Carousel\nwait 1.5\nmove-player-to Spot_TicketBooth\nwait 1.5\ndump\n"
      "raise OnReward Customers\nwait 15\ndump\n"
      "move-player-to EntryBooth\nwait 3.1\ndump\n"
      "restart\nstep 1\ndump\n"
      "move-player-to EntryBooth\nwait 12\ndump\n"
      "move-player-to MerryGoRoundBooth\nwait 40\ndump\nwait 60\ndump\n");
  ASSERT_EQ(d.size(), 7u) << Err();
  EXPECT_EQ(d[0]["spots"]["Spot_Carousel"]["unlocked"], true);
  EXPECT_EQ(d[0]["spots"]["Spot_TicketBooth"]["unlocked"], true);

  // Fifteen outside; eight of them stand in the entry line, the others wait for a place.
  EXPECT_EQ(d[1]["visitors"]["outside"], 15);
  EXPECT_EQ(d[1]["visitors"]["inside"], 0);
  EXPECT_EQ(State(d[1], "WaitingInLine"), 8);
  EXPECT_EQ(d[1]["booths"]["EntryBooth"]["served"], 0);

  // On the spot for 3.1 s: one admitted each 0.75 s tick at which the front visitor stands at the booth
  // (the next one needs a moment to step up), each fee on the booth's pile.
  const int first = d[2]["booths"]["EntryBooth"]["served"].get<int>();
  EXPECT_GE(first, 2);
  EXPECT_LE(first, 4);
  EXPECT_EQ(d[2]["piles"]["EntryPile"]["units"], first * fee);
  EXPECT_EQ(d[2]["visitors"]["inside"], first);
  EXPECT_EQ(d[2]["visitors"]["outside"], 15 - first);
  ASSERT_EQ(Persons(d[2])["ridesData"].size(), static_cast<size_t>(first));

  // A kill: the counts and the wish lists come back; those inside look for their next wish from wherever
  // they reappeared.
  EXPECT_EQ(d[3]["visitors"]["inside"], first);
  EXPECT_EQ(d[3]["visitors"]["outside"], 15 - first);
  EXPECT_EQ(State(d[3], "LookingForRide"), first);
  EXPECT_EQ(Persons(d[3])["ridesData"], Persons(d[2])["ridesData"]);
  EXPECT_EQ(d[3]["piles"]["EntryPile"]["units"], first * fee);

  int admitted = d[4]["visitors"]["inside"].get<int>();
  EXPECT_EQ(admitted + d[4]["visitors"]["outside"].get<int>(), 15);
  EXPECT_EQ(d[4]["booths"]["EntryBooth"]["served"].get<int>(), admitted - first);
  EXPECT_GE(admitted, 8);

  // The player at the carousel's booth: visitors are served, ride, pay and start leaving.
  int served = d[5]["booths"]["MerryGoRoundBooth"]["served"].get<int>();
  EXPECT_GE(served, 6);
  EXPECT_EQ(d[5]["rides"]["Carousel"]["pile"], price * served);
  EXPECT_GT(State(d[5], "ExitingPark") + (15 - d[5]["visitors"]["total"].get<int>()), 0);

  // Everyone admitted has ridden and gone; those never admitted still wait outside.
  const json& end = d[6];
  EXPECT_EQ(end["visitors"]["inside"], 0);
  EXPECT_EQ(end["booths"]["MerryGoRoundBooth"]["served"], admitted);
  EXPECT_EQ(end["rides"]["Carousel"]["pile"], price * admitted);
  EXPECT_EQ(end["visitors"]["total"], 15 - admitted);
  EXPECT_EQ(end["rides"]["Carousel"]["claimed"], 0);
  EXPECT_EQ(State(end, "ExitingPark"), 0);
}

// Every ride bought, thirty visitors let in, the player serving each ride's booth in turn: every ride,
// the lowest in priority (the carousel) too, is on wish lists and serves and earns.
TEST_F(VisitorsScenario, EveryBoughtRideServesVisitors) {
  const char* spots[] = {"Carousel", "TicketBooth", "Trees",      "FerrisWheel", "Benches",
                         "Teacups",  "Fountain",    "PlaneRound", "PirateShip"};
  const char* booths[] = {"PirateShipBooth", "PlaneRoundBooth", "CupRideBooth", "FerrisWheelBooth",
                          "MerryGoRoundBooth"};
  std::string script = test_support::kEverySpotShown +
                       "set-int CurState 1\nset-int TotalCash 20000\nset-int Added 1\nrestart\nstep 2\n";
  for (const char* spot : spots) script += std::string("move-player-to Spot_") + spot + "\nwait 1.5\n";
  script += "raise OnReward Customers\nwait 1\nraise OnReward Customers\nwait 10\n";
  script += "move-player-to EntryBooth\nwait 30\ndump\n";
  for (int round = 0; round < 12; ++round)
    for (const char* booth : booths) script += std::string("move-player-to ") + booth + "\nwait 6\n";
  script += "dump\n";
  std::vector<json> d = Run(script);
  ASSERT_EQ(d.size(), 2u) << Err();
  for (const char* spot : spots)
    EXPECT_EQ(d[0]["spots"][std::string("Spot_") + spot]["unlocked"], true) << spot;
  EXPECT_GE(d[0]["booths"]["EntryBooth"]["served"].get<int>(), 25);

  int onLists = 0;  // style 0: the carousel
  for (const json& r : Persons(d[0])["ridesData"])
    for (const json& style : r["totalRides"]) onLists += style.get<int>() == 0 ? 1 : 0;
  EXPECT_GT(onLists, 0);

  const json& end = d[1];
  for (const char* booth : booths) EXPECT_GT(end["booths"][booth]["served"].get<int>(), 0) << booth;
  // The rides bought above (the park's expansions hold more, not bought here).
  for (const char* ride : {"Carousel", "FerrisWheel", "Teacups", "PlaneRound", "PirateShip"})
    EXPECT_GT(end["rides"][ride]["pile"].get<int>(), 0) << ride;
}

}  // namespace

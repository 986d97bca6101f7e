// The population: restoring the record (and its mismatch rule), the limit reached over frames, extra
// visitors from the reward and after a bus trip, VIP arrival and admission, and the record written once per
// frame that changed it, surviving a kill.
#include "core/analytics_report.h"
#include "core/pref_keys.h"
#include "core/progression_links.h"
#include "platform/prefs.h"
#include "platform/savefile.h"
#include "visitors_fixture.h"

namespace visitors_test {
namespace {

using Scripts::Managers::EventsManager;
namespace Data = Scripts::Scriptables::Data;

class Persons : public VisitorsFixture {
 protected:
  // A record of `inside` visitors, `outside` waiting and `vips`, with `records` wish lists {k} at index 0.
  void Record(int inside, int outside, int vips, int records) {
    record = std::make_shared<Data::PersonsData>("Persons");
    record->personsInsidePark = inside;
    record->personsOutsidePark = outside;
    record->vipCustomersCount = vips;
    for (int k = 0; k < records; ++k) record->AddEachPersonData({100 + k}, 0);  // no such ride: they wait
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& r : world().Get<Scripts::Managers::AnalyticsReport>().records())
      if (r.kind == "error") out.push_back(r.a);
    return out;
  }
};

TEST_F(Persons, ARestoreGivesEachVisitorItsRecordInListOrderVipsLast) {
  Record(4, 0, 1, 5);
  Build();
  ASSERT_EQ(persons->sceneCustomers().size(), 4u);
  ASSERT_EQ(persons->vipCustomers().size(), 1u);
  for (int k = 0; k < 4; ++k) {
    CustomerRequirement* c = persons->sceneCustomers()[static_cast<size_t>(k)].get();
    EXPECT_EQ(c->ridesIndex, std::vector<int>{100 + k});
    EXPECT_TRUE(c->node().activeInHierarchy());
    EXPECT_EQ(StateOf(*c->GetManager()), "LookingForRide");
  }
  EXPECT_EQ(persons->vipCustomers()[0]->ridesIndex, std::vector<int>{104});
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Persons, ARecordWithTooFewWishListsStillRestoresEveryoneAndReportsTheRest) {
  Record(4, 2, 1, 2);
  Build();
  EXPECT_EQ(world().FindObjectsOfType<CustomerStateManager>().size(), 7u);
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{"Issue with Customer at index 2", "Issue with Customer at index 3",
                                      "Issue with Vip at index 0"}));
  // The ones without a list have nothing to do and go home; the two waiting outside stay.
  Step(2);
  EXPECT_EQ(persons->personInsidePark(), 2);
  EXPECT_EQ(persons->personsOutsidePark(), 2);
  EXPECT_EQ(persons->GetTotalPersons(), 4);
}

TEST_F(Persons, OverTheLimitTheFirstIdleVisitorsAreSentHome) {
  maxPersonsInPark = 20;
  Record(18, 3, 2, 20);
  Build();  // restore, first run, the limit in the step after the updates
  int sent = 0;
  EXPECT_EQ(persons->personInsidePark(), 15);
  EXPECT_EQ(persons->personsOutsidePark(), 3);  // never sent away
  EXPECT_EQ(persons->vipCustomers().size(), 2u);
  ASSERT_EQ(persons->sceneCustomers().size(), 15u);
  // The three first in list order went: the first one left is the one restored fourth.
  EXPECT_EQ(persons->sceneCustomers()[0]->ridesIndex, std::vector<int>{103});
  for (auto& r : persons->sceneCustomers()) sent += r->hasTakenTheRide ? 1 : 0;
  EXPECT_EQ(sent, 0);
}

TEST_F(Persons, TheRewardAddsFifteenOutsideEvenAboveTheLimitAndTheBusShortfallComesOnce) {
  maxPersonsInPark = 10;
  Build();
  EventsManager::RewardEvent(Scripts::RewardedType::Speed);  // another reward: nobody
  EventsManager::RewardEvent(Scripts::RewardedType::Customers);
  StepSeconds(0.05f);
  EXPECT_EQ(persons->personsOutsidePark(), 0);  // 0.1 s later
  StepSeconds(0.1f);
  EXPECT_EQ(persons->personsOutsidePark(), 15);
  Step(5);
  EXPECT_EQ(persons->personsOutsidePark(), 15);

  persons->SetSpawnCountAfterReachingEnd(2);
  EventsManager::CheckCountOfPersonsEvent();
  EXPECT_EQ(persons->personsOutsidePark(), 17);
  EXPECT_EQ(persons->spawnCountAfterReachingEnd(), 0);
  EventsManager::CheckCountOfPersonsEvent();
  EXPECT_EQ(persons->personsOutsidePark(), 17);
}

TEST_F(Persons, AVipComesOnlyWhenEveryConditionHoldsAndIsLetInByTheReward) {
  Build();
  persons->SpawnCustomersOutside(3);
  struct Case {
    const char* name;
    bool tutorialDone;
    int pickCount;
    int limit;
    bool comes;
  };
  const Case cases[] = {
      {"tutorial not done", false, 2, 3, false},    {"PickCount 0", true, 0, 3, false},
      {"PickCount 1", true, 1, 3, false},           {"over the limit", true, 2, 2, false},
      {"all hold, at the limit", true, 2, 3, true},
  };
  for (const Case& c : cases) {
    Scripts::OnBoarding::ITutorialProgress::TutorialComplete = c.tutorialDone;
    platform::PlayerPrefs::SetInt(Scripts::PrefKeys::PickCount, c.pickCount);
    persons->maxPersonsInPark = c.limit;
    EventsManager::ChangeGameStateEvent(Scripts::GameState::ParkState);
    EXPECT_EQ(persons->curVipCustomer() != nullptr, c.comes) << c.name;
  }
  // Already one waiting in the car: no second.
  CustomerStateManager* vip = persons->curVipCustomer();
  ASSERT_NE(vip, nullptr);
  persons->CheckForVipCustomer(Scripts::GameState::ParkState);
  EXPECT_EQ(persons->curVipCustomer(), vip);
  EXPECT_TRUE(vipCar->HasVipWaiting());
  StepSeconds(2.1f);  // the car's drive
  EXPECT_FLOAT_EQ(vipCar->node().position().x, -2.0f);
  EXPECT_TRUE(vipCar->target->activeSelf());

  EventsManager::VipAddedEvent();
  EXPECT_EQ(persons->curVipCustomer(), nullptr);
  ASSERT_EQ(persons->vipCustomers().size(), 1u);
  EXPECT_TRUE(persons->vipCustomers()[0]->isVip);
  EXPECT_EQ(StateOf(*vip), "EnteringPark");
  EXPECT_FALSE(vipCar->node().activeSelf());
  EventsManager::VipAddedEvent();  // nobody waiting: nothing
  EXPECT_EQ(persons->vipCustomers().size(), 1u);
  Scripts::OnBoarding::ITutorialProgress::TutorialComplete = false;
}

TEST_F(Persons, TheRecordIsWrittenOncePerChangedFrameAndAKillKeepsTheCountsAndWishes) {
  UseDataDir();
  Record(3, 2, 0, 3);
  Build();
  int writes = persons->recordWrites();
  persons->SpawnCustomersOutside(2);
  EventsManager::CustomerInvokeEvent();
  EventsManager::CustomerTookARideEvent();
  Step();
  EXPECT_EQ(persons->recordWrites(), writes + 1);
  Step(3);
  EXPECT_EQ(persons->recordWrites(), writes + 1);  // nothing changed
  Data::PersonsData stored = platform::SaveFile::Load(Data::PersonsKey, platform::SaveFile::kDefaultFile,
                                                      Data::PersonsData("Persons"));
  EXPECT_EQ(stored.personsInsidePark, 3);
  EXPECT_EQ(stored.personsOutsidePark, 4);
  ASSERT_EQ(stored.ridesData.size(), 3u);
  EXPECT_EQ(stored.ridesData[2].totalRides, std::vector<int>{102});

  record.reset();  // the scene's record is the default; the stored one wins
  Restart();
  EXPECT_EQ(persons->personInsidePark(), 3);
  EXPECT_EQ(persons->personsOutsidePark(), 4);
  ASSERT_EQ(persons->sceneCustomers().size(), 3u);
  EXPECT_EQ(persons->sceneCustomers()[1]->ridesIndex, std::vector<int>{101});
}

}  // namespace
}  // namespace visitors_test

// The population: restoring the record (its mismatch rule, a hostile record bounded by the limit), the
// limit reached over frames with the counts matching the lists and the entry booth holding its line, extra
// visitors from the reward, after a bus trip and up to the limit, VIP arrival and admission, and the record
// written once per frame that changed it, surviving a kill.
#include "core/analytics_report.h"
#include "core/pref_keys.h"
#include "core/progression_links.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/savefile.h"
#include "visitors_fixture.h"

namespace visitors_test {
namespace {

using Scripts::Managers::EventsManager;
namespace Data = Scripts::Scriptables::Data;

// Visitors let in at a booth who left without a ride.
struct WalkOuts : platform::Component {
  std::vector<platform::Ref<CustomerRequirement>> admitted;
  int walkedOut = 0;
  void Entered(CustomerRequirement& c) { admitted.emplace_back(&c); }
  void Left(CustomerRequirement& c) {
    for (auto& r : admitted)
      if (r.get() == &c && c.curRideIndex == 0) {  // not one wish taken
        ++walkedOut;
        r = nullptr;
      }
  }
  void OnEnable() override {
    EventsManager::OnCustomerEnteredThePark.Add(this, &WalkOuts::Entered);
    EventsManager::OnPersonLeftThePark.Add(this, &WalkOuts::Left);
  }
  void OnDisable() override {
    EventsManager::OnCustomerEnteredThePark.Remove(this, &WalkOuts::Entered);
    EventsManager::OnPersonLeftThePark.Remove(this, &WalkOuts::Left);
  }
};

class Persons : public VisitorsFixture {
 protected:
  // A record of `inside` visitors, `outside` waiting and `vips`, with `records` wish lists {100 + k}.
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
  Record(18, 0, 2, 20);
  Build();
  for (int i = 0; i < 3; ++i) EventsManager::PassengerUnLoadedEvent();  // the bus brings three
  Step();  // the limit in the step after the updates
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

TEST_F(Persons, AHostileRecordRestoresNoMoreThanTheLimitWithOneLine) {
  struct Case {
    int inside, outside, vips, records;
    int expectInside, expectOutside, expectVips;
    size_t lines;
  };
  const int big = 2147483647;
  const Case cases[] = {
      {100000, 0, 0, 20, 20, 0, 0, 1},   {0, 100000, 0, 0, 0, 20, 0, 1}, {0, 0, big, 20, 0, 0, 20, 1},
      {25000, 0, 0, 25000, 20, 0, 0, 1}, {12, 12, 12, 20, 12, 0, 8, 1},  {-5, -5, -5, 0, 0, 0, 0, 1},
      {10, 6, 4, 14, 10, 6, 4, 0},
  };
  maxPersonsInPark = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.inside) + " inside, " + std::to_string(c.outside) + " outside, " +
                 std::to_string(c.vips) + " VIPs");
    NewWorld();
    Record(c.inside, c.outside, c.vips, c.records);
    world().Get<platform::LogCapture>().Clear();
    Build();
    EXPECT_EQ(persons->personInsidePark(), c.expectInside);
    EXPECT_EQ(persons->personsOutsidePark(), c.expectOutside);
    EXPECT_EQ(persons->sceneCustomers().size(), static_cast<size_t>(c.expectInside));
    EXPECT_EQ(persons->vipCustomers().size(), static_cast<size_t>(c.expectVips));
    EXPECT_EQ(world().FindObjectsOfType<CustomerStateManager>().size(),
              static_cast<size_t>(c.expectInside + c.expectOutside + c.expectVips));
    EXPECT_EQ(world().Get<platform::LogCapture>().lines().size(), c.lines);
  }
}

// The reward puts 15 outside a park that holds 4: every admission is sent home until the crowd fits, the
// rest ride and leave. After every frame the counts (and the stored record) match who is there.
TEST_F(Persons, PastTheLimitTheCountsMatchTheListsAfterEveryFrame) {
  maxPersonsInPark = 4;
  Build();
  EntryRig& entry = MakeEntry({0, 0, -10}, 6);
  entry.booth->autoReception = true;
  entry.booth->workingDelayForHelper = 0.5f;
  RideRig& carousel = MakeRide(Scripts::SwingStyle::MerryGoRound, 2, {10, 0, 10}, 4);
  RideRig& wheel = MakeRide(Scripts::SwingStyle::FerrisWheel, 2, {-10, 0, 10}, 4, 2);
  Step();
  for (RideRig* r : {&carousel, &wheel}) {
    r->booth->workingDelayForHelper = 0.5f;
    r->booth->AdjustData(true);  // a helper serves
  }
  EventsManager::RewardEvent(Scripts::RewardedType::Customers);
  int frames = 0, admittedFrames = 0;
  auto matches = [&] {
    int listed = 0;
    for (auto& r : persons->sceneCustomers()) listed += r && !r->isGone() ? 1 : 0;
    int present = 0;
    for (CustomerStateManager* m : world().FindObjectsOfType<CustomerStateManager>())
      present += m->GetRequirement().isGone() ? 0 : 1;
    const int counted = persons->personInsidePark() + persons->personsOutsidePark() +
                        static_cast<int>(persons->vipCustomers().size());
    EXPECT_EQ(persons->personInsidePark(), listed) << "frame " << frames;
    EXPECT_EQ(counted, present) << "frame " << frames;
    EXPECT_EQ(persons->personsData->personsInsidePark, persons->personInsidePark()) << "frame " << frames;
    EXPECT_EQ(persons->personsData->personsOutsidePark, persons->personsOutsidePark()) << "frame " << frames;
    return persons->personInsidePark() == listed && counted == present;
  };
  for (; frames < 150 * 60; ++frames) {
    Step();
    if (!matches()) break;
    admittedFrames += persons->personInsidePark() > 0 ? 1 : 0;
    if (frames > 60 && persons->GetTotalPersons() == 0) break;
  }
  EXPECT_GT(entry.booth->served(), 4);
  EXPECT_GT(admittedFrames, 0);
  EXPECT_EQ(persons->GetTotalPersons(), 0);  // everyone went home in the end, nobody is stuck
}

// A park at its limit with everyone busy: the two the bus still owed wait in line until room is made, and
// nobody pays the fee to be sent straight home.
TEST_F(Persons, WhileTheParkIsFullTheEntryBoothHoldsItsLine) {
  maxPersonsInPark = 4;
  Build();
  WalkOuts& walkOuts = world().CreateNode("WalkOuts").AddComponent<WalkOuts>();
  EntryRig& entry = MakeEntry({0, 0, -10}, 6);
  entry.booth->autoReception = true;
  entry.booth->workingDelayForHelper = 0.5f;
  RideRig& ride = MakeRide(Scripts::SwingStyle::MerryGoRound, 4, {10, 0, 10}, 6);  // room for all four
  Step();
  ride.booth->workingDelayForHelper = 0.5f;
  ride.booth->AdjustData(true);
  persons->AddCustomersOutside(4);
  ASSERT_TRUE(StepUntil(
      [&] {
        int busy = 0;
        for (auto& r : persons->sceneCustomers()) busy += r && !r->GetManager()->IsWaitingIdle() ? 1 : 0;
        return busy == 4;
      },
      30.0f));
  persons->SetSpawnCountAfterReachingEnd(2);
  EventsManager::CheckCountOfPersonsEvent();
  ASSERT_EQ(persons->personsOutsidePark(), 2);
  ASSERT_TRUE(LineStands(*entry.line, 2));
  const int servedBefore = entry.booth->served();
  StepSeconds(2.0f);
  EXPECT_EQ(entry.booth->served(), servedBefore);  // full: the line waits
  ASSERT_TRUE(StepUntil([&] { return persons->personsOutsidePark() == 0; }, 120.0f));
  EXPECT_EQ(entry.booth->served(), 6);
  ASSERT_TRUE(StepUntil([&] { return persons->GetTotalPersons() == 0; }, 120.0f));
  EXPECT_EQ(walkOuts.walkedOut, 0);
  EXPECT_EQ(ride.pile->paid.size(), 6u);  // each one admitted rode
}

TEST_F(Persons, SpawnedVisitorsStopAtTheLimitButTheRewardBringsAllFifteen) {
  maxPersonsInPark = 10;
  Build();
  world().Get<platform::LogCapture>().Clear();
  persons->AddCustomersOutside(1000);
  EXPECT_EQ(persons->personsOutsidePark(), 10);
  EXPECT_EQ(world().Get<platform::LogCapture>().lines().size(), 1u);
  persons->AddCustomersOutside(3);
  EXPECT_EQ(persons->personsOutsidePark(), 10);
  EventsManager::RewardEvent(Scripts::RewardedType::Customers);
  StepSeconds(0.2f);
  EXPECT_EQ(persons->personsOutsidePark(), 25);
  EXPECT_EQ(world().FindObjectsOfType<CustomerStateManager>().size(), 25u);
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
  persons->AddCustomersOutside(3);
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
  persons->AddCustomersOutside(2);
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

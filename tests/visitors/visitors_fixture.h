// visitors_fixture.h — a small hand-built park for the visitor and ride tests: the ride registry with one
// wandering area, an outside area and an exit, the population manager, a person template as the park's,
// and helpers to make a seated ride with its line, booth and a pile that records what it is paid, an entry
// booth, and visitors standing in a line. Its persons are wired as the game wires them (content::BuildPerson). There is no navigation mesh: agents walk straight at full speed.
//
//   class MyTest : public visitors_test::VisitorsFixture {};
//   TEST_F(MyTest, ...) {
//     Build();
//     auto& ride = MakeRide(Scripts::SwingStyle::FerrisWheel, 2, {10, 0, 0});   // 2 seats, a line of 3
//     Step();                                                                   // registers (Start)
//     auto* v = Spawn({0, 0, 0});
//   }
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/visitors_builder.h"
#include "core/events_manager.h"
#include "core/interfaces.h"
#include "core/save_data.h"
#include "core/utility.h"
#include "platform/animation.h"
#include "platform/nav.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "rides/reception.h"
#include "rides/swing_system_base.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"
#include "visitors/customer_requirement.h"
#include "visitors/customer_setter.h"
#include "visitors/customer_state_manager.h"
#include "visitors/person_animator.h"
#include "visitors/persons_manager.h"
#include "visitors/rides_manager.h"
#include "visitors/vip_car.h"
#include "visitors/waiting_line.h"

namespace visitors_test {

using platform::Node;
using platform::Vec3;
using Scripts::Managers::PersonsManager;
using Scripts::Managers::RidesManager;
using Scripts::Systems::EntryBoothReception;
using Scripts::Systems::SwingReception;
using Scripts::Systems::SwingSimple;
using Scripts::Systems::Customers::CustomerRequirement;
using Scripts::Systems::Customers::CustomerStateManager;
using Scripts::Systems::Customers::WaitingLine;

// A pile that records what it is paid.
struct RecordingPile : Scripts::Interfaces::ICashPile {
  std::vector<int> paid;
  int total = 0;
  void AddCash(int amount, Node&) override { paid.push_back(amount), total += amount; }
  void AddWithoutDelay(int amount) override { paid.push_back(amount), total += amount; }
  void AddCashStack(Node&) override {}
  void AddUnits(int units) override { total += units; }
};

struct RideRig {
  SwingSimple* ride = nullptr;
  WaitingLine* line = nullptr;
  SwingReception* booth = nullptr;
  std::unique_ptr<RecordingPile> pile = std::make_unique<RecordingPile>();
};

struct EntryRig {
  EntryBoothReception* booth = nullptr;
  WaitingLine* line = nullptr;
  std::unique_ptr<RecordingPile> pile = std::make_unique<RecordingPile>();
};

class VisitorsFixture : public test_support::WorldFixture {
 protected:
  Scripts::Scriptables::Data::AgentData agent{1.5f, 0.3f, 5.0f, {0.5f, 0.5f}, {1.0f, 1.0f}};
  Scripts::Scriptables::Utility utility;
  int maxPersonsInPark = 100;
  float waitingTimeThreshold = 2.0f;
  bool withPersons = true;  ///< build the population manager
  std::shared_ptr<Scripts::Scriptables::Data::PersonsData> record;

  RidesManager* rides = nullptr;
  PersonsManager* persons = nullptr;
  Scripts::Systems::Customers::VipCar* vipCar = nullptr;
  Node* exit = nullptr;
  std::vector<std::unique_ptr<RideRig>> rigs;
  std::vector<std::unique_ptr<EntryRig>> entries;

  void TearDown() override {
    EndWorld();
    dataDir_.reset();
  }

  void UseDataDir() {
    if (!dataDir_) dataDir_ = std::make_unique<test_support::TempDir>("parkline-visitors");
    NewWorld(test_support::At(dataDir_->path));
  }

  // As after a kill: the world goes without any shutdown step and a new one starts on the same data dir
  // (UseDataDir first); Build runs again.
  void Restart() {
    world().AbandonOnTeardown();
    rigs.clear();
    entries.clear();
    rides = nullptr;
    persons = nullptr;
    vipCar = nullptr;
    NewWorld(test_support::At(dataDir_ ? dataDir_->path : std::string()));
    Build();
  }

  // The registry, the areas, the exit, the template and (withPersons) the population manager; one frame.
  void Build() {
    platform::Tweens::SetCapacity(Scripts::Managers::EventsManager::kTweenCapacity,
                                  Scripts::Managers::EventsManager::kSequenceCapacity);
    platform::World& w = world();
    w.RegisterTemplate("Person", [this](platform::World& world, Node& parent) -> Node& {
      return Person(world, parent, false);
    });
    w.RegisterTemplate("VipPerson", [this](platform::World& world, Node& parent) -> Node& {
      return Person(world, parent, true);
    });
    utility.customerTemplates = {"Person"};
    utility.vipCustomerTemplates = {"VipPerson"};
    Node& m = w.CreateNode("Managers");
    m.SetActive(false);
    Node& park = w.CreateNode("ParkArea", &m);
    park.SetPosition(Vec3(0.0f, 0.0f, 20.0f));
    Node& outside = w.CreateNode("OutsideArea", &m);
    outside.SetPosition(Vec3(0.0f, 0.0f, -20.0f));
    exit = &w.CreateNode("Exit", &m);
    exit->SetPosition(Vec3(0.0f, 0.0f, -30.0f));
    Node& r = w.CreateNode("Rides", &m);
    rides = &r.AddComponent<RidesManager>();
    rides->randomWaitingAreasInPark = {&park.AddComponent<platform::BoxCollider>(Vec3(2.0f, 1.0f, 2.0f))};
    rides->waitingAreaOutsidePark = &outside.AddComponent<platform::BoxCollider>(Vec3(2.0f, 1.0f, 2.0f));
    rides->parkExitingPoint = exit;
    if (withPersons) {
      Node& p = w.CreateNode("Persons", &m);
      persons = &p.AddComponent<PersonsManager>();
      persons->utility = &utility;
      persons->_ridesManager = rides;
      persons->maxPersonsInPark = maxPersonsInPark;
      if (record) persons->personsData = record;
      Node& car = w.CreateNode("VipCar", &m);
      car.SetPosition(Vec3(-10.0f, 0.0f, -25.0f));
      car.AddComponent<platform::BoxCollider>(Vec3(2.0f));
      vipCar = &car.AddComponent<Scripts::Systems::Customers::VipCar>();
      vipCar->pivot = &w.CreateNode("Seat", &car);
      vipCar->target = &w.CreateNode("Target", &car);
      Node& start = w.CreateNode("CarStart", &m);
      start.SetPosition(Vec3(-10.0f, 0.0f, -25.0f));
      Node& stop = w.CreateNode("CarStop", &m);
      stop.SetPosition(Vec3(-2.0f, 0.0f, -25.0f));
      persons->vipCar = vipCar;
      persons->vipCarStartPos = &start;
      persons->vipCustomerSpawnPos = &start;
      persons->vipCustomerMovePos = &stop;
    }
    m.SetActive(true);
    Step();
  }

  // The game's person (its passenger part included) with a one-box figure.
  Node& Person(platform::World& w, Node& parent, bool vip) {
    content::PersonWiring wiring;
    content::PartDef torso;
    torso.shape = platform::Shape::Box;
    torso.at = Vec3(0.0f, 0.9f, 0.0f);
    torso.size = Vec3(0.5f, 1.0f, 0.3f);
    wiring.figure.parts.push_back(torso);
    wiring.agent = &agent;
    wiring.utility = &utility;
    wiring.waitingTimeThreshold = waitingTimeThreshold;
    wiring.vip = vip;
    return content::BuildPerson(w, parent, wiring);
  }

  // A visitor at `at`, its visitor part on (waiting outside).
  CustomerStateManager& Spawn(Vec3 at) {
    return *Scripts::Systems::Customers::SpawnCustomer(utility, at, nullptr);
  }

  WaitingLine& MakeLine(Node& parent, Vec3 at, int points) {
    Node& n = world().CreateNode("Line", &parent);
    n.SetPosition(at);
    auto& line = n.AddComponent<WaitingLine>();
    for (int i = 0; i < points; ++i)
      line.waitingPoints.push_back(&world().CreateNode(std::string("Point").append(std::to_string(i)), &n));
    line.isUnlocked = true;
    return line;
  }

  // A seated ride at `at` with `seats` seats, a line of `linePoints` in front of it (along -z) and its
  // booth. Set fields before the first Step (its Start registers it).
  RideRig& MakeRide(Scripts::SwingStyle style, int seats, Vec3 at, int linePoints = 3, int priority = 1,
                    int price = 4) {
    auto rig = std::make_unique<RideRig>();
    Node& n = world().CreateNode(std::string(Scripts::EnumName(style)));
    n.SetActive(false);
    n.SetPosition(at);
    auto& ride = n.AddComponent<SwingSimple>();
    ride.swingStyle = style;
    ride.priority = priority;
    ride.cashPerCustomer = price;
    ride.maxItCanGive = price + 10;
    ride.cashSystemOfSwing = rig->pile.get();
    Node& entry = world().CreateNode("Entry", &n);
    entry.SetLocalPosition(Vec3(0.0f, 0.0f, -1.0f));
    Node& out = world().CreateNode("Out", &n);
    out.SetLocalPosition(Vec3(1.0f, 0.0f, -1.0f));
    ride.swingEntryPos = &entry;
    ride.swingExitingPos = &out;
    for (int i = 0; i < seats; ++i) {
      Node& seat = world().CreateNode(std::string("Seat").append(std::to_string(i)), &n);
      seat.SetLocalPosition(Vec3(static_cast<float>(i), 1.0f, 0.0f));
      ride.actualSwingPoints.push_back(&seat);
    }
    rig->line = &MakeLine(n, at + Vec3(0.0f, 0.0f, -6.0f), linePoints);
    ride.waitingLines = {rig->line};
    Node& b = world().CreateNode("Booth", &n);
    b.AddComponent<platform::BoxCollider>(Vec3(1.0f));
    rig->booth = &b.AddComponent<SwingReception>();
    rig->booth->swingBase = &ride;
    rig->booth->waitingLine = rig->line;
    rig->ride = &ride;
    n.SetActive(true);
    rigs.push_back(std::move(rig));
    return *rigs.back();
  }

  EntryRig& MakeEntry(Vec3 at, int points = 5, int fee = 2) {
    auto rig = std::make_unique<EntryRig>();
    Node& n = world().CreateNode("EntryBooth");
    n.SetActive(false);
    n.AddComponent<platform::BoxCollider>(Vec3(1.0f));
    rig->line = &MakeLine(n, at, points);
    rig->booth = &n.AddComponent<EntryBoothReception>();
    rig->booth->waitingLine = rig->line;
    rig->booth->cashGenerationSystem = rig->pile.get();
    rig->booth->cashPerCustomer = fee;
    n.SetActive(true);
    entries.push_back(std::move(rig));
    return *entries.back();
  }

  // Steps until `done` holds, at most `seconds`; true when it held.
  template <class F>
  bool StepUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  // The visitors standing in `line` (arrived), waiting for `seconds` at most.
  bool LineStands(WaitingLine& line, int count, float seconds = 30.0f) {
    return StepUntil(
        [&] {
          int standing = 0;
          for (auto& v : line.customers) standing += v && v->IsWaitingInLine() ? 1 : 0;
          return standing >= count;
        },
        seconds);
  }

  static std::string StateOf(CustomerStateManager& m) { return m.CurrentStateName(); }

  std::unique_ptr<test_support::TempDir> dataDir_;
};

}  // namespace visitors_test

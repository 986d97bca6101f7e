// visitors_builder.h — builds the park's attractions, booths and visitors from ParkDef::attractions: each
// ride on the item its unlock spot switches on (seats, boarding and exit points, a waiting line, a booth
// with its service spot and cash pile, the ride's motion), the entry booth at the gate with its line, each
// booth's ladder of extra lines (its "Lines" node: the manager, each extra line with its booth, the line's
// unlock spot and the helper spots), the registry of rides and the areas, the population manager, the VIP
// car, and the visitor templates.
//
// Who calls it: content::BuildPark (after the spots and helpers exist, before the park is switched on); the
// simulator's visitor commands and dump fields read what was built in World::Get<AttractionsContent>().
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/park_def.h"
#include "core/save_data.h"
#include "platform/scene.h"
#include "visitors/agent_data.h"

namespace Scripts::Managers {
class PersonsManager;
class RidesManager;
}  // namespace Scripts::Managers
namespace Scripts::Scriptables {
class Utility;
}  // namespace Scripts::Scriptables
namespace Scripts::Systems {
class CashGenerationSystem;
class EntryBoothReception;
class ReceptionBase;
class SwingReception;
class ShopMachine;
class SwingSimple;
}  // namespace Scripts::Systems
namespace Scripts::Systems::Customers {
class VipCar;
class WaitingLine;
}  // namespace Scripts::Systems::Customers

namespace content {

class ParkContent;

class AttractionsContent {
 public:
  explicit AttractionsContent(platform::World&) {}

  struct Ride {
    platform::Ref<Scripts::Systems::SwingSimple> ride;
    platform::Ref<Scripts::Systems::SwingReception> booth;
    platform::Ref<Scripts::Systems::Customers::WaitingLine> line;
    platform::Ref<Scripts::Systems::CashGenerationSystem> pile;
  };
  std::vector<Ride> rides;  ///< in the order of the park document
  struct Shop {
    platform::Ref<Scripts::Systems::ShopMachine> shop;
    platform::Ref<Scripts::Systems::SwingReception> booth;
    platform::Ref<Scripts::Systems::Customers::WaitingLine> line;
    platform::Ref<Scripts::Systems::CashGenerationSystem> pile;
  };
  std::vector<Shop> shops;  ///< in the order of the park document
  // The booths' ladders of extra lines (the node holding each one's manager, by the booth's spot name) and the
  // extra lines' booths, in the order built.
  std::map<std::string, platform::Ref<platform::Node>, std::less<>> ladders;
  std::vector<platform::Ref<Scripts::Systems::ReceptionBase>> ladderBooths;
  platform::Ref<Scripts::Systems::EntryBoothReception> entry;
  platform::Ref<Scripts::Systems::Customers::WaitingLine> entryLine;
  platform::Ref<Scripts::Systems::CashGenerationSystem> entryPile;
  platform::Ref<Scripts::Managers::RidesManager> ridesManager;
  platform::Ref<Scripts::Managers::PersonsManager> persons;
  platform::Ref<Scripts::Systems::Customers::VipCar> vipCar;

  // The records the components point at; they live exactly as long as the world.
  Scripts::Scriptables::Data::AgentData agent;  ///< shared by every visitor template
  std::shared_ptr<Scripts::Scriptables::Data::PersonsData> personsData;
};

// How one person is made: the park's templates fill it from the document, the visitor tests from their
// fixture, so both run the same wiring.
struct PersonWiring {
  FigureDef figure;  ///< built on the person's "Body", already recoloured
  Scripts::Scriptables::Data::AgentData* agent = nullptr;  ///< the visitor's walk; lives as long as the world
  const Scripts::Scriptables::Utility* utility = nullptr;  ///< the templates, the happy effects
  float waitingTimeThreshold = 0.0f;  ///< [s] in a line before the visitor grows impatient
  float passengerSpeed = 3.0f;        ///< [m/s] walking to and from the bus
  bool vip = false;
  std::vector<std::string>
      waitingEffects;  ///< particle effects played now and then over an impatient visitor
};

// A person under `parent`: the figure on its body, one walker (NavAgent and NavDestination) shared by its two
// parts, the passenger part (its limp body and PassengerAI), the animator, the visitor part (requirement,
// state machine) and the switch between the two parts (CustomerSetter). The bus spawns its passengers from
// the same templates.
platform::Node& BuildPerson(platform::World& world, platform::Node& parent, const PersonWiring& person);

// Does nothing when the document has no attractions.
void BuildAttractions(platform::World& world, platform::Node& root, ParkContent& park);

}  // namespace content

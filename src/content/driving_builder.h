// driving_builder.h — builds the driving side of the game: the buses, the bus area's pieces in front of the
// park, the level loader and each level when it loads (one builder per obstacle kind), and links them to
// the driving interface and the transition screen (content/driving_ui.h).
//
// Who calls it: content::BuildPark (one line), the tests. Everything is read and checked first (the park's
// "driving" section, the buses, the driving figures and every level file), so a broken level stops
// start-up with one line naming its file and field.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/driving_def.h"
#include "core/interfaces.h"
#include "core/utility.h"
#include "platform/scene.h"

namespace Scripts::Managers {
class AreaAdjuster;
class Level;
class UIManager;
}  // namespace Scripts::Managers
namespace Scripts::Systems::Bus {
class BusSelector;
class BusSelectionPanel;
class PassengerAI;
class ReviveSystem;
}  // namespace Scripts::Systems::Bus

namespace content {

class ParkContent;
struct ParkInterface;

// The driving side as built (World::Get<DrivingContent>()): what the simulator and the tests look at.
class DrivingContent {
 public:
  explicit DrivingContent(platform::World&) {}
  DrivingDef def;
  std::string file;  ///< the park document (the "driving" section's file)
  std::map<std::string, FigureDef, std::less<>> figures;
  std::vector<BusDef> buses;
  std::vector<LevelDef> levels;  ///< as read at start-up, by index
  platform::Ref<Scripts::Managers::AreaAdjuster> adjuster;
  platform::Ref<Scripts::Systems::Bus::BusSelector> selector;
  platform::Ref<Scripts::Systems::Bus::BusSelectionPanel> busPanel;
  platform::Ref<Scripts::Systems::Bus::ReviveSystem> revive;
  platform::Ref<Scripts::Managers::UIManager> ui;
  std::shared_ptr<Scripts::Interfaces::IPanel> departMenu;  ///< the game mode handler's depart menu
};

// Reads and checks the driving content named by the park document (into World::Get<DrivingContent>()).
void ReadDriving(platform::World& world, const ParkContent& park);
// Builds what ReadDriving read under `root`.
void BuildDriving(platform::World& world, platform::Node& root, ParkContent& park, const ParkInterface& ui);

// One level under `parent`, built inactive and then switched on; its stops spawn from `utility`.
Scripts::Managers::Level& BuildLevel(platform::World& world, const LevelDef& level,
                                     const std::map<std::string, FigureDef, std::less<>>& figures,
                                     const Scripts::Scriptables::Utility* utility, platform::Node& parent);

// The passenger part of a person: its limp body on `body` (which carries the figure) and the PassengerAI,
// which walks with the person's NavAgent and NavDestination. The visitors' person templates carry it
// beside their visitor part.
Scripts::Systems::Bus::PassengerAI& AddPassengerPart(platform::World& world, platform::Node& person,
                                                     platform::Node& body, float moveSpeed);

}  // namespace content

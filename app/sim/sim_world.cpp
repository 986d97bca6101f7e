// The simulator's scene and data dir.
#include <cstdlib>
#include <string>

#include "core/data_manager.h"
#include "core/events_manager.h"
#include "core/game_state_handler.h"
#include "platform/data_dir.h"
#include "simulator.h"

namespace sim {

void BuildMinimalWorld(platform::World& world) {
  platform::Node& managers = world.CreateNode("Managers");
  managers.AddComponent<Scripts::Managers::EventsManager>();
  managers.AddComponent<Scripts::Managers::GameStateHandler>();
  managers.AddComponent<Scripts::Managers::DataManager>();
}

std::string DefaultDataDir() {
  try {
    return platform::DefaultDataDir();
  } catch (const std::exception&) {
    return {};  // no home known: main asks for --data-dir
  }
}

}  // namespace sim

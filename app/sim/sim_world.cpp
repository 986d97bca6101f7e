// The simulator's scene and data dir.
#include <cstdlib>
#include <string>

#include "core/data_manager.h"
#include "core/events_manager.h"
#include "core/game_state_handler.h"
#include "simulator.h"

namespace sim {

void BuildMinimalWorld(platform::World& world) {
  platform::Node& managers = world.CreateNode("Managers");
  managers.AddComponent<Scripts::Managers::EventsManager>();
  managers.AddComponent<Scripts::Managers::GameStateHandler>();
  managers.AddComponent<Scripts::Managers::DataManager>();
}

// MERGE: platform::DefaultDataDir() replaces this.
std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/parkline";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/parkline";
  return {};
}

}  // namespace sim

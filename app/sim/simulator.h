// simulator.h — the headless game: one world stepped at a fixed 1/60 s, driven by text commands.
//
// Who calls it: app/sim/main.cpp (reads a script file or stdin line by line) and the tests, which drive
// a Simulator in-process. Each line is one command; Execute returns Error after writing one line on the
// error stream that names the command and what was expected, and a failed command changes nothing.
// Frames commit what they wrote at their end; a command between frames (set-int, raise, ...) commits what
// it wrote when it returns. `restart` commits nothing: it is a kill.
//
// Extension points (no central switch to edit):
//   - a command: `sim.AddCommand({"touch", "touch X Y", [](Simulator& s, const Args& a) { ... }})` from a
//     Register*Commands(Simulator&) function called in the Simulator's constructor. The handler validates
//     every argument before it acts and returns s.Fail(...) on a bad one.
//   - a dump field: `sim.AddDumpField("cash", [](Simulator& s, nlohmann::ordered_json& out) { out = ...; })`.
//   - the scene: Options::build (BuildMinimalWorld by default) builds the world at start and restart.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene.h"

namespace sim {

enum class Status { Ok, Error };

using Args = std::vector<std::string_view>;  // the words after the command's name

struct Command {
  std::string name;
  std::string usage;  // "step N", shown in errors and by `help`
  std::function<Status(class Simulator&, const Args&)> run;
  bool replacesWorld = false;  // runs outside the world's scope (restart)
};

using DumpField = std::function<void(class Simulator&, nlohmann::ordered_json& value)>;
using SceneBuilder = std::function<void(platform::World&)>;

// The scene of the simulator until the park content builder takes over: one node with the hub, the game
// mode handler and the data manager.
void BuildMinimalWorld(platform::World& world);

// $XDG_DATA_HOME/parkline (absolute paths only), else $HOME/.local/share/parkline; empty when neither is set.
std::string DefaultDataDir();

struct Options {
  std::string dataDir;  // empty = memory only
  uint64_t seed = 1;
  SceneBuilder build = BuildMinimalWorld;
  std::string assetsDir;  // empty = the assets shipped beside the program
};

class Simulator {
 public:
  Simulator(Options options, std::ostream& out, std::ostream& err);
  ~Simulator();

  // Runs one line. Blank lines and lines starting with '#' do nothing.
  Status Execute(std::string_view line);

  platform::World& world() { return *world_; }
  const Options& options() const { return options_; }
  std::ostream& out() { return out_; }

  // Ends the world as if the process were killed and starts a new one on the same data dir and seed.
  void Restart();
  // Steps n frames of 1/60 s.
  void Step(uint64_t frames);
  // The dump object: every registered field.
  nlohmann::ordered_json Dump();

  // Writes "<command>: <what was expected>" on the error stream and returns Error.
  Status Fail(std::string_view command, std::string_view expected);

  void AddCommand(Command command);
  void AddDumpField(std::string name, DumpField field);
  const std::map<std::string, Command, std::less<>>& commands() const { return commands_; }

 private:
  void StartWorld();

  Options options_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<platform::World> world_;
  std::map<std::string, Command, std::less<>> commands_;
  std::vector<std::pair<std::string, DumpField>> dumpFields_;  // in dump order
};

// Argument parsing shared by the command handlers: whole-token parses, false on anything else.
bool ParseInt(std::string_view text, int& out);
bool ParseUint64(std::string_view text, uint64_t& out);
bool ParseFloat(std::string_view text, float& out);  // finite values only
bool ParseBool(std::string_view text, bool& out);    // true/false

// The registration functions; each adds its own commands or fields.
void RegisterCoreCommands(Simulator& sim);
void RegisterEventCommands(Simulator& sim);
void RegisterTouchCommands(Simulator& sim);
void RegisterCoreDumpFields(Simulator& sim);
// The park (app/sim/park_*.cpp): joystick, move-player-to, press, ads; wallet, player, piles, spots, ...
void RegisterParkCommands(Simulator& sim);
void RegisterParkDumpFields(Simulator& sim);
// The visitors, rides and booths (app/sim/visitors_*.cpp): `visitors add N`; visitors, rides, booths.
void RegisterVisitorCommands(Simulator& sim);
void RegisterVisitorDumpFields(Simulator& sim);
void RegisterShopDumpFields(Simulator& sim);
void RegisterShopCommands(Simulator& sim);
// The driving side (app/sim/driving_*.cpp): hold; bus, level, stops.
void RegisterDrivingCommands(Simulator& sim);
void RegisterDrivingDumpFields(Simulator& sim);
// The services (app/sim/services_*.cpp): `net up|down|...`; services.
void RegisterServiceCommands(Simulator& sim);
void RegisterServiceDumpFields(Simulator& sim);
// Experience, ranks (app/sim/progression_*.cpp): xp.
void RegisterProgressionDumpFields(Simulator& sim);
// The offers, the clown, the vehicle spot (app/sim/rewards_*.cpp): `offers show`; boosts, offers,
// vehicleOffer, clown.
void RegisterRewardsCommands(Simulator& sim);
void RegisterRewardsDumpFields(Simulator& sim);
// The park built from assets/park.json with videos on command (the program's default scene).
void BuildParkWorld(platform::World& world);

}  // namespace sim

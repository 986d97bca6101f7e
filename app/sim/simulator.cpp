/*
 * Turns text lines into actions on one game world. Construction fills the command table and the
 * dump field list, then builds the world; after that each line is trimmed, split, looked up by its
 * first word and handed to a handler, which works on the simulator passed to it. Handlers report
 * bad input through one error path, and a restart swaps the world while both tables stay.
 */
#include "simulator.h"

#include "platform/database.h"

#include <cmath>
#include <ostream>

#include "platform/compat.h"

namespace sim {

namespace {
constexpr std::string_view kSpace = " \t\r\n";

// The end index is inclusive, hence the + 1: "  step 5\r" gives b = 2, e = 7 and the six
// characters "step 5". Blank text gives an empty view.
std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(kSpace);
  return s.substr(b, e - b + 1);
}

// The words are views into the caller's text, so they last no longer than that text. Runs of
// spaces yield no empty words.
Args Split(std::string_view s) {
  Args words;
  while (true) {
    size_t b = s.find_first_not_of(kSpace);
    if (b == std::string_view::npos) break;
    size_t e = s.find_first_of(kSpace, b);
    words.push_back(s.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
    if (e == std::string_view::npos) break;
    s.remove_prefix(e);
  }
  return words;
}
}  // namespace

Simulator::Simulator(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {
  // No world exists yet while these run, so a registration may store handlers but not touch
  // world(). Their order sets the order of the dump.
  RegisterCoreCommands(*this);
  RegisterEventCommands(*this);
  RegisterTouchCommands(*this);
  RegisterCoreDumpFields(*this);
  RegisterParkCommands(*this);
  RegisterParkDumpFields(*this);
  RegisterVisitorCommands(*this);
  RegisterVisitorDumpFields(*this);
  RegisterShopDumpFields(*this);
  RegisterShopCommands(*this);
  RegisterDrivingCommands(*this);
  RegisterDrivingDumpFields(*this);
  RegisterServiceCommands(*this);
  RegisterServiceDumpFields(*this);
  RegisterProgressionDumpFields(*this);
  RegisterRewardsCommands(*this);
  RegisterRewardsDumpFields(*this);
  StartWorld();
}

Simulator::~Simulator() {
  // Done here because members die in reverse order, which would destroy the commands and dump
  // fields before the world.
  world_.reset();  // the world's teardown makes itself current while it runs
}

void Simulator::StartWorld() {
  platform::WorldConfig config;
  config.seed = options_.seed;
  config.dataDir = options_.dataDir;
  config.assetsDir = options_.assetsDir;
  world_ = std::make_unique<platform::World>(config);
  platform::World::Scope scope(*world_);
  if (options_.build) options_.build(*world_);
}

void Simulator::Restart() {
  // Must come before the reset, so that the old world ends as a kill. Pointers into that world
  // dangle afterwards.
  world_->AbandonOnTeardown();
  world_.reset();
  StartWorld();
}

void Simulator::Step(uint64_t frames) {
  for (uint64_t i = 0; i < frames; ++i) world_->Step();
}

nlohmann::ordered_json Simulator::Dump() {
  platform::World::Scope scope(*world_);
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // j[name] creates the entry as null, so a field that writes nothing still shows up, as null.
  for (auto& [name, field] : dumpFields_) field(*this, j[name]);
  return j;
}

Status Simulator::Fail(std::string_view command, std::string_view expected) {
  err_ << command << ": " << expected << std::endl;
  return Status::Error;
}

void Simulator::AddCommand(Command command) {
  // Copied first, since the command itself is moved into the map. A second command of the same
  // name replaces the first.
  std::string name = command.name;
  commands_.insert_or_assign(std::move(name), std::move(command));
}

void Simulator::AddDumpField(std::string name, DumpField field) {
  for (auto& [n, f] : dumpFields_)
    if (n == name) {
      // Replacing in place keeps the field's position in the dump.
      f = std::move(field);
      return;
    }
  dumpFields_.emplace_back(std::move(name), std::move(field));
}

Status Simulator::Execute(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == '#') return Status::Ok;
  Args words = Split(line);
  // Safe to take the front: the trimmed line is not empty. The view points into the line, not the
  // vector, so it outlives the erase below.
  std::string_view name = words.front();
  auto it = commands_.find(name);
  if (it == commands_.end()) {
    std::string known;
    for (auto& [n, c] : commands_) known += (known.empty() ? "" : ", ") + n;
    return Fail(name, "unknown command; expected one of: " + known);
  }
  words.erase(words.begin());
  // A command that replaces the world must not run inside a scope of the world it frees.
  if (it->second.replacesWorld) return it->second.run(*this, words);
  platform::World::Scope scope(*world_);
  Status status = Status::Ok;
  try {
    status = it->second.run(*this, words);
  } catch (const std::exception& e) {
    status = Fail(name, std::string("failed: ") + e.what());
  }
  // Between frames a command is its own unit of durability: what it wrote is committed as a frame's end
  // would commit it (a restart right after keeps it).
  if (auto* db = world_->TryGet<platform::Database>()) db->Commit();
  return status;
}

bool ParseInt(std::string_view text, int& out) {
  // The end check refuses trailing text: "12x" stops at the x and fails, yet out already holds 12,
  // so callers must not use out after false.
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

bool ParseUint64(std::string_view text, uint64_t& out) {
  if (!text.empty() && text.front() == '-') return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

bool ParseFloat(std::string_view text, float& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars accepts "inf" and "nan", which the finite check turns away.
  return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out);
}

bool ParseBool(std::string_view text, bool& out) {
  if (text != "true" && text != "false") return false;
  out = text == "true";
  return true;
}

}  // namespace sim

// The simulator's core dump fields: frame, time, mode, prefs, saves, log.
#include "core/enums.h"
#include "core/game_state_handler.h"
#include "platform/compat.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/savefile.h"
#include "platform/time.h"
#include "simulator.h"

namespace sim {

namespace {
constexpr size_t kLogLines = 50;

// The overload for int passes whole numbers through unchanged, so an integer preference dumps as 3
// and not 3.0. The visitor for the preferences below relies on the pair to choose by stored type.
int JsonNumber(int x) { return x; }
// A float as the double with the same shortest decimal form, so 0.1f dumps as 0.1.
double JsonNumber(float x) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  // Keeps the directly widened value if either conversion fails.
  double d = x;
  if (ec == std::errc()) std::from_chars(buf, end, d);
  return d;
}
}  // namespace

void RegisterCoreDumpFields(Simulator& sim) {
  sim.AddDumpField("frame", [](Simulator& s, nlohmann::ordered_json& v) { v = s.world().frameCount(); });
  sim.AddDumpField("time", [](Simulator& s, nlohmann::ordered_json& v) { v = s.world().time().scaledTime; });
  // The handler comes from a static instance, so the simulator parameter goes unused; a world
  // without a handler gives null.
  sim.AddDumpField("mode", [](Simulator&, nlohmann::ordered_json& v) {
    auto* handler = Scripts::Managers::GameStateHandler::Instance.get();
    if (handler)
      v = std::string(Scripts::EnumName(handler->curState));
    else
      v = nullptr;
  });
  sim.AddDumpField("prefs", [](Simulator& s, nlohmann::ordered_json& v) {
    // Starting from an empty object makes an empty store dump as {} and not null.
    v = nlohmann::ordered_json::object();
    s.world().Get<platform::PrefsStore>().ForEach([&v](const std::string& key, const auto& value) {
      // The generic lambda is instantiated for each type the value can hold, and overload
      // resolution picks the matching JsonNumber.
      std::visit([&](auto x) { v[key] = JsonNumber(x); }, value);
    });
  });
  sim.AddDumpField("saves", [](Simulator& s, nlohmann::ordered_json& v) {
    v = nlohmann::ordered_json::object();
    s.world().Get<platform::SaveFileStore>().ForEachFile(
        [&v](const std::string& file, const nlohmann::json& object) { v[file] = object; });
  });
  sim.AddDumpField("log", [](Simulator& s, nlohmann::ordered_json& v) {
    // With nothing logged the field is []; otherwise it holds at most the last kLogLines lines.
    v = nlohmann::ordered_json::array();
    for (auto& line : s.world().Get<platform::LogCapture>().Last(kLogLines)) v.push_back(line);
  });
}

}  // namespace sim

// The services under the simulator: a scripted network for the connectivity watch, and what the watch,
// the rating prompt and the analytics files show.
#include <nlohmann/json.hpp>

#include "core/analytics_report.h"
#include "core/enums.h"
#include "platform/analytics.h"
#include "platform/store.h"
#include "services/check_internet.h"
#include "simulator.h"

namespace sim {

namespace {

Status Net(Simulator& s, const Args& a) {
  auto* watch = Scripts::Systems::CheckInternet::Instance.get();
  if (!watch) return s.Fail("net", "expected a world with the connectivity watch (the park)");
  // A wrong number of arguments becomes an empty target, so it fails with the same message as text
  // that does not parse.
  auto target = a.size() == 1 ? platform::ProbeTarget::Parse(a[0]) : std::nullopt;
  if (!target) return s.Fail("net", "expected up, down, interfaces or A.B.C.D:PORT");
  // Only the target changes here; `currentConnection` is left for the watch to update, so a dump
  // taken straight after may still show the earlier state. Building the park again puts the target
  // back to "up".
  watch->probeTarget = *target;
  return Status::Ok;
}

}  // namespace

void RegisterServiceCommands(Simulator& sim) {
  sim.AddCommand({"net", "net up|down|interfaces|A.B.C.D:PORT   what the connectivity watch finds", Net});
}

void RegisterServiceDumpFields(Simulator& sim) {
  sim.AddDumpField("services", [](Simulator& s, nlohmann::ordered_json& out) {
    out = nlohmann::ordered_json::object();
    // Without a watch these two keys are missing rather than null, and the field is still an
    // object holding the two values below.
    if (auto* watch = Scripts::Systems::CheckInternet::Instance.get()) {
      out["connection"] = Scripts::EnumName(watch->currentConnection);
      out["offlineMark"] = watch->offlineMark && watch->offlineMark->activeSelf();
    }
    out["reviewRequests"] = s.world().Get<platform::StoreReview>().reviewRequests();
    out["remoteBalloonHelper"] = Scripts::Managers::RemoteFlagHandler::GiveHelperFlag.get();
  });
}

}  // namespace sim

// The simulator's progression dump fields: `xp` (points toward the next rank, the rank, the upgrade the
// next claim gives, whether a claim is due). Null in a world without the experience system.
#include <string>

#include "content/progression_builder.h"
#include "core/enums.h"
#include "progression/xp_system.h"
#include "simulator.h"

namespace sim {

void RegisterProgressionDumpFields(Simulator& sim) {
  sim.AddDumpField("xp", [](Simulator& s, nlohmann::ordered_json& v) {
    auto* c = s.world().TryGet<content::ProgressionContent>();
    auto* xp = c ? c->xp.get() : nullptr;
    if (!xp) {
      v = nullptr;
      return;
    }
    v = nlohmann::ordered_json::object();
    v["points"] = xp->curXpCount();
    v["rank"] = xp->myRankCount();
    v["nextUpgrade"] = std::string(Scripts::Helpers::Enum::EnumName(xp->NextUpgrade()));
    v["claimable"] = xp->claimable();
  });
}

}  // namespace sim

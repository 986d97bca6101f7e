// The simulator's progression dump fields: `xp` (points toward the next rank, the rank, the upgrade the
// next claim gives, whether a claim is due, the button's shine and whether it takes a press) and
// `expansions` (how many are open, the wall's place north of where it started, whether it is moving and
// whether the bonus panel waits) and `tutorial` (the step, its stored index, whether it is complete, the node the arrow points at with its ground position, and the
// build order's current spot, the spots of the build order shown, whether the camera looks elsewhere). Null
// in a world without them.
#include <cmath>
#include <string>

#include "content/progression_builder.h"
#include "core/enums.h"
#include "park/area_expander.h"
#include "platform/ui.h"
#include "progression/camera_switcher.h"
#include "progression/on_boarding_manager.h"
#include "progression/xp_system.h"
#include "simulator.h"
#include "visitors/customer_state_manager.h"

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
    // What a person sees of the button: the shine once the points have reached the bar, and whether a
    // press is taken (not while points fly in).
    v["glowing"] = xp->shineAnimator.get() && xp->shineAnimator->animating();
    v["pressable"] = xp->btnObj && xp->btnObj->interactable;
  });
  sim.AddDumpField("tutorial", [](Simulator& s, nlohmann::ordered_json& v) {
    auto* c = s.world().TryGet<content::ProgressionContent>();
    auto* t = c ? c->tutorial.get() : nullptr;
    if (!t) {
      v = nullptr;
      return;
    }
    v = nlohmann::ordered_json::object();
    v["state"] = std::string(Scripts::Helpers::Enum::EnumName(t->curTutState()));
    v["index"] = t->curStateIndex();
    v["complete"] = Scripts::OnBoarding::ITutorialProgress::TutorialComplete.get();
    platform::Node* target = t->target();
    v["target"] = target ? nlohmann::ordered_json(target->name()) : nlohmann::ordered_json(nullptr);
    if (target) {
      const platform::Vec3 at = target->position();
      v["targetAt"] = {std::round(at.x * 100.0) / 100.0, std::round(at.z * 100.0) / 100.0};
    } else {
      v["targetAt"] = nullptr;
    }
    v["unlockIndex"] = t->curUnlockIndex;
    nlohmann::ordered_json shown = nlohmann::ordered_json::array();
    for (const auto& spot : t->allUnlockables)
      if (spot.node && spot.node->activeSelf()) shown.push_back(spot.node->name());
    v["shown"] = std::move(shown);
    v["zooming"] = c->cameras && c->cameras->switching();
  });
  sim.AddDumpField("expansions", [](Simulator& s, nlohmann::ordered_json& v) {
    auto* c = s.world().TryGet<content::ProgressionContent>();
    auto* e = c ? c->expander.get() : nullptr;
    if (!e || !e->endWallPivot) {
      v = nullptr;
      return;
    }
    v = nlohmann::ordered_json::object();
    v["count"] = e->curLimitIndex();
    v["wallZ"] = std::round(e->endWallPivot->localPosition().z * 1000.0) / 1000.0;
    v["moving"] = e->moving();
    v["panel"] = e->panelOffered();
    v["nextBonus"] = e->bonus();
    // Visitors standing north of where the wall first stood: on ground an expansion opened.
    const float edge = e->endWallPivot->parent() ? e->endWallPivot->parent()->position().z : 0.0f;
    int beyond = 0;
    for (auto* m : s.world().FindObjectsOfType<Scripts::Systems::Customers::CustomerStateManager>())
      if (!m->node().destroyed() && m->node().position().z > edge + c->parkNorthEdge) ++beyond;
    v["visitorsOnNewGround"] = beyond;
  });
}

}  // namespace sim

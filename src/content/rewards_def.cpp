#include "content/rewards_def.h"

#include <cmath>

#include "content/park_def.h"
#include "content/reader.h"

namespace content {

void ParseRewards(const Reader& doc, ParkDef& park) {
  auto section = doc.Find("rewards");
  if (!section) return;
  RewardsDef& out = park.rewards;
  if (auto bar = section->Find("offerBar")) {
    out.offerBar.present = true;
    out.offerBar.profitTimer = bar->Float("profitTimer", 1.0f, 3600.0f);
    out.offerBar.speedTimer = bar->Float("speedTimer", 1.0f, 3600.0f);
    out.offerBar.delayBwShowingBtn = bar->Float("delayBwShowingBtn", 1.0f, 600.0f);
    bar->Done();
  }
  if (auto spots = section->Find("investmentSpots")) {
    const platform::Vec2 half = park.ground.size * 0.5f;
    for (size_t i = 0; i < spots->Size(); ++i) {
      Reader r = spots->At(i);
      InvestmentSpotDef d;
      d.name = r.String("name");
      d.at = r.Vec2("at");
      if (std::abs(d.at.x) > half.x || std::abs(d.at.y) > half.y)
        r.At("at").Fail("expected a place on the park's ground");
      d.reappearingDelay = r.Float("reappearingDelay", 90.0f, 0.0f, 3600.0f);
      d.changeInSize = r.Float("changeInSize", 1.25f, 1.0f, 3.0f);
      r.Done();
      out.investmentSpots.push_back(std::move(d));
    }
  }
  section->Done();
}

}  // namespace content

/*
 * Turns the optional "rewards" section into park.rewards, checking numbers against their ranges
 * and places against the ground. ParseRewards looks up each subsection in turn and hands the clown
 * and the vehicle offer to their own helpers; one that is absent keeps the defaults of its struct.
 * The checks read other parts of ParkDef, so the ground, the piles and the attractions must be
 * filled in before this runs.
 */
#include "content/rewards_def.h"

#include <cmath>

#include "content/park_def.h"
#include "content/reader.h"

namespace content {

namespace {

bool OnGround(const ParkDef& park, platform::Vec2 at) {
  // The ground is centred on the origin and its edge counts as inside: with a width of 40, x = 20
  // passes and x = 20.5 does not.
  const platform::Vec2 half = park.ground.size * 0.5f;
  return std::abs(at.x) <= half.x && std::abs(at.y) <= half.y;
}

void ParseClown(const Reader& r, ParkDef& park) {
  ClownDef& d = park.rewards.clown;
  d.present = true;
  d.at = r.Vec2("at");
  if (!OnGround(park, d.at)) r.At("at").Fail("expected a place on the park's ground");
  // With four arguments the fallback comes first, then the range.
  d.fromLevel = r.Int("fromLevel", 1, 1, 1000);
  d.pileId = r.Int("pileId", 0, 1'000'000);
  // The id must differ from the player's pile, the loose piles and the ride booths' piles. The
  // entry's booth counts only when attractions are present, otherwise its default id could cause a
  // false clash.
  bool taken = d.pileId == park.playerPileId;
  for (const PileDef& p : park.piles) taken = taken || p.prefsId == d.pileId;
  for (const RideDef& ride : park.attractions.rides) taken = taken || ride.booth.pile.prefsId == d.pileId;
  taken = taken || (park.attractions.present && park.attractions.entry.booth.pile.prefsId == d.pileId);
  if (taken) r.At("pileId").Fail("expected a prefsId not used by another pile");
  d.cashLimit = r.Int("cashLimit", 1, 200);
  d.normalSpeed = r.Float("normalSpeed", 0.1f, 20.0f);
  d.runningSpeed = r.Float("runningSpeed", 0.1f, 20.0f);
  d.accuracy = r.Float("accuracy", 0.1f, 5.0f);
  d.cashGenerationDelay = r.Float("cashGenerationDelay", 0.1f, 600.0f);
  d.randomMovementDelay = r.Float("randomMovementDelay", 0.1f, 600.0f);
  Reader area = r.At("area");
  d.areaAt = area.Vec2("at");
  d.areaSize = area.Vec2("size");
  // Two opposite corners are enough, because box and ground are both axis-aligned rectangles. On a
  // 20 by 20 ground, a box at [5, 0] of width 10 reaches x = 10 and passes; width 12 reaches 11
  // and fails.
  if (d.areaSize.x <= 0.0f || d.areaSize.y <= 0.0f || !OnGround(park, d.areaAt + d.areaSize * 0.5f) ||
      !OnGround(park, d.areaAt - d.areaSize * 0.5f))
    area.At("size").Fail("expected [width, depth] above 0, the box on the park's ground");
  area.Done();
  r.Done();
}

void ParseVehicleOffer(const Reader& r, ParkDef& park) {
  VehicleOfferDef& d = park.rewards.vehicleOffer;
  d.present = true;
  d.home = r.Vec2("home");
  if (!OnGround(park, d.home)) r.At("home").Fail("expected a place on the park's ground");
  d.fromLevel = r.Int("fromLevel", 1, 1000);
  d.itemChangingTime = r.Float("itemChangingTime", 0.5f, 60.0f);
  d.timeForRideToRemainActive = r.Float("timeForRideToRemainActive", 1.0f, 3600.0f);
  d.triggerDuration = r.Float("triggerDuration", 0.1f, 30.0f);
  d.changeInSize = r.Float("changeInSize", 1.25f, 1.0f, 3.0f);
  Reader list = r.At("vehicles");
  if (list.Size() == 0) list.Fail("expected at least one vehicle");
  // The choice's index counts from 0 and PlayerState's vehicles from 1, so "Skateboard" gives 1 +
  // 1 = 2. Reordering these names would change which vehicle is offered.
  for (size_t i = 0; i < list.Size(); ++i)
    d.vehicles.push_back(
        static_cast<int>(list.At(i).AsChoice({"Chopper", "Skateboard", "OneWheelCycle", "Hoverboard"})) + 1);
  r.Done();
}

}  // namespace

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
    for (size_t i = 0; i < spots->Size(); ++i) {
      Reader r = spots->At(i);
      InvestmentSpotDef d;
      d.name = r.String("name");
      d.at = r.Vec2("at");
      if (!OnGround(park, d.at)) r.At("at").Fail("expected a place on the park's ground");
      d.reappearingDelay = r.Float("reappearingDelay", 90.0f, 0.0f, 3600.0f);
      d.changeInSize = r.Float("changeInSize", 1.25f, 1.0f, 3.0f);
      r.Done();
      out.investmentSpots.push_back(std::move(d));
    }
  }
  if (auto clown = section->Find("clown")) ParseClown(*clown, park);
  if (auto offer = section->Find("vehicleOffer")) ParseVehicleOffer(*offer, park);
  section->Done();
}

}  // namespace content

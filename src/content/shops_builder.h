// shops_builder.h — a shop of the park: the machine (BalloonMachine, GiftMachine, BottleMachine) on its
// item, its counter, its record and the template of its items. The ride builder (visitors_builder.h) adds
// the line, the pile and the booth around it as for any attraction.
#pragma once

#include "content/park_content.h"
#include "content/visitors_def.h"
#include "platform/scene.h"
#include "rides/item_shops.h"

namespace content {

Scripts::Systems::ShopMachine& AddShop(platform::World& w, ParkContent& c, platform::Node& item,
                                       const RideDef& d);

}  // namespace content

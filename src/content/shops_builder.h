// shops_builder.h — a shop of the park: the machine (BalloonMachine, GiftMachine, BottleMachine) on its
// item, its counter, its record and the template of its items. The ride builder (visitors_builder.h) adds
// the line, the pile and the booth around it as for any attraction. BuildShopActions adds the mini-games. BuildShopActions adds the mini-games.
#pragma once

#include "content/park_content.h"
#include "content/visitors_def.h"
#include "platform/scene.h"
#include "rides/item_shops.h"

namespace content {

Scripts::Systems::ShopMachine& AddShop(platform::World& w, ParkContent& c, platform::Node& item,
                                       const RideDef& d);

// The restock by play, once the park has shops: the restock panel "RestockPanel" on `canvas`, the park's
// offers layer (its buttons "RestockPlay", "RestockVideo", "RestockMore", "RestockGiveUp" for the
// simulator's `press`), the balloon and gift mini-games in front of their shops, their close-up views and
// the ActionsManager.
void BuildShopActions(platform::World& w, platform::Node& root, platform::Node& canvas, ParkContent& c);

// The drinks car meets what the park's navigation keeps visitors off (rides, shops, kiosks, decorations,
// walls): a solid box on each footprint, on a layer that only the car's layer meets, so the player and every
// trigger are as before. Call once the footprints are declared (`DeclareParkNavigation`).
inline constexpr int kCarLayer = 9;           ///< the drinks car's node
inline constexpr int kCarObstacleLayer = 10;  ///< the solids only the car meets
void AddCarObstacles(platform::World& w, ParkContent& c);

// Hands the mini-games' close-up views to the camera manager, once it is built (with the driving area).
void WireShopCameras(platform::World& w);

}  // namespace content

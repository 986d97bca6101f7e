// shops_def.h — what an attraction of a shop style (BalloonShop, GiftShop, BottleShop) adds to its RIDE
// entry of "rides.attractions" in assets/park.json, before anything is built:
//   shop  {stock, itemsAfterAd, fileName?, helperSeconds?, item}   `stock` is a new game's stock, at least 1;
//                                  helperSeconds (balloons only) offers the timed helper for that long;
//                                  item names the figure of one ready item
//   truck {at, car, load}          the drinks shop's restock by play (BottleShop only, optional): the truck's
//                                  and the car's start places [x, z] relative to the shop, drinks per load
// A shop entry takes no seats. The builder is shops_builder.h.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/enums.h"
#include "platform/scene.h"

namespace content {

class Reader;

// The drinks delivery: without it the drinks shop is restocked by video only.
struct TruckDef {
  platform::Vec2 at{0.0f};   ///< [m] the truck, from the shop
  platform::Vec2 car{0.0f};  ///< [m] where the car starts and is put back, from the shop
  int load = 6;              ///< [drinks, 1..60] per delivery
};

struct ShopDef {
  int stock = 10;              ///< [items, >= 1] the stock of a new game
  int itemsAfterAd = 10;       ///< [items, >= 1] what a restock video brings
  std::string fileName;        ///< the record's save file; defaults to the shop's style name
  float helperSeconds = 0.0f;  ///< [s] the timed helper offered (balloons); 0: none
  std::string item;            ///< figure of one item
  std::optional<TruckDef> truck;
};

bool IsShopStyle(Scripts::SwingStyle style);

// Reads the "shop" object of a ride entry whose style is `style`; throws ContentError naming the field.
// A shop style needs it, another style must not have it.
std::optional<ShopDef> ParseShop(const Reader& ride, Scripts::SwingStyle style,
                                 const std::function<std::string(const Reader&, std::string_view)>& figure);

}  // namespace content

/*
 * Turns the "shop" object of a ride entry into a ShopDef, or nullopt when the ride's style is not
 * a shop style. The style decides first whether the object must be there, then which fields are
 * read. Item figure names are resolved by the caller's `figure` callback.
 */
#include "content/shops_def.h"

#include "content/reader.h"

namespace content {

bool IsShopStyle(Scripts::SwingStyle style) {
  using Scripts::SwingStyle;
  return style == SwingStyle::BalloonShop || style == SwingStyle::GiftShop || style == SwingStyle::BottleShop;
}

std::optional<ShopDef> ParseShop(const Reader& ride, Scripts::SwingStyle style,
                                 const std::function<std::string(const Reader&, std::string_view)>& figure) {
  auto shop = ride.Find("shop");
  if (!IsShopStyle(style)) {
    if (shop) shop->Fail("expected no shop for a ride of style " + std::string(Scripts::EnumName(style)));
    return std::nullopt;
  }
  // FailAt must not return, because `shop` is dereferenced right after it.
  if (!shop)
    ride.FailAt(ride.ChildPath("shop"), "expected the shop of a " + std::string(Scripts::EnumName(style)));
  ShopDef d;
  d.stock = shop->Int("stock", 1, 1000);
  d.itemsAfterAd = shop->Int("itemsAfterAd", 1, 1000);
  d.fileName = shop->String("fileName", std::string(Scripts::EnumName(style)));
  if (style == Scripts::SwingStyle::BalloonShop)
    d.helperSeconds = shop->Float("helperSeconds", 0.0f, 0.0f, 3600.0f);
  d.item = figure(*shop, "item");
  // The truck is looked up inside the shop object, not beside it; without one, `d.truck` stays
  // empty.
  if (auto truck = shop->Find("truck")) {
    if (style != Scripts::SwingStyle::BottleShop)
      truck->Fail("expected no truck for a shop of style " + std::string(Scripts::EnumName(style)));
    TruckDef t;
    t.at = truck->Vec2("at", -60.0f, 60.0f);
    t.car = truck->Vec2("car", -60.0f, 60.0f);
    t.load = truck->Int("load", 1, 60);
    truck->Done();
    d.truck = t;
  }
  shop->Done();
  return d;
}

}  // namespace content

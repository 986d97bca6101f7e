#include "content/shops_builder.h"

#include "content/figures.h"
#include "content/park_def.h"
#include "platform/physics.h"

namespace content {

using platform::Node;
using platform::Vec3;
using platform::World;
namespace Systems = Scripts::Systems;

namespace {

constexpr float kCounterHeight = 1.0f;  // [m] where the ready items stand

// Items are pooled copies of the shop's item figure, one template per style.
std::string RegisterItem(World& w, ParkContent& c, const RideDef& d) {
  std::string name = std::string(Scripts::EnumName(d.style)) + "Item";
  FigureDef figure = c.def.Figure(d.shop->item);
  w.RegisterTemplate(
      name, [figure](World& world, Node& parent) -> Node& { return BuildFigure(world, parent, figure); });
  return name;
}

}  // namespace

Systems::ShopMachine& AddShop(World& w, ParkContent& c, Node& item, const RideDef& d) {
  const ShopDef& s = *d.shop;
  Systems::ShopMachine* shop = nullptr;
  const std::string itemTemplate = RegisterItem(w, c, d);
  switch (d.style) {
    case Scripts::SwingStyle::BalloonShop: {
      auto& m = item.AddComponent<Systems::BalloonMachine>();
      m.useForExperiment = s.helperSeconds > 0.0f;
      m.timeForHelper = s.helperSeconds;
      c.utility.balloonItem = itemTemplate;
      shop = &m;
      break;
    }
    case Scripts::SwingStyle::GiftShop: {
      auto& m = item.AddComponent<Systems::GiftMachine>();
      m.giftSpawnPos = &w.CreateNode("GiftSpawnPos", &item);
      m.giftSpawnPos->SetLocalPosition(Vec3(0.0f, kCounterHeight, 0.0f));
      m.emptyGiftBox = &w.CreateNode("EmptyGiftBox", &item);
      c.utility.giftItem = itemTemplate;
      shop = &m;
      break;
    }
    default: {
      auto& m = item.AddComponent<Systems::BottleMachine>();
      c.utility.bottle = itemTemplate;
      // The delivery spot, shown while the stock is out.
      Node& spot = w.CreateNode("DeliverySpot", &item);
      spot.SetLocalPosition(OnGround(d.entry));
      m.triggeringCol =
          &spot.AddComponent<platform::BoxCollider>(Vec3(2.0f, 1.0f, 2.0f), Vec3(0.0f, 0.5f, 0.0f));
      m.triggerHandler = &spot;
      shop = &m;
      break;
    }
  }
  shop->typeOfSwing = Scripts::SwingType::Buying;
  shop->utility = &c.utility;
  shop->fileName = s.fileName;
  shop->record = std::make_shared<Scripts::Scriptables::Data::MachineData>(item.name());
  shop->record->itemsRemaining = s.stock;
  shop->record->defaultItems = s.stock;
  shop->record->itemsAfterAd = s.itemsAfterAd;
  auto& counter = item.AddComponent<Systems::ItemGather>();
  counter.itemsPlacingPos = &w.CreateNode("Counter", &item);
  counter.itemsPlacingPos->SetLocalPosition(Vec3(-0.6f, kCounterHeight, 0.0f));
  counter.xOffset = 0.2f;
  counter.yOffset = 0.25f;
  shop->counter = &counter;
  return *shop;
}

}  // namespace content

// The simulator's shop dump fields, null in a world without the park's attractions:
//   action   the running action's name, "None" between actions
//   restock  {open, progress}: the restock panel
//   shops  {NODE: {style, stock, counter, capacity, helper, offers, line: [occupied, total], pile}}
// stock is the live stock (a locked shop's: its record's), counter the items standing on the counter, capacity the places of the waiting
// line, helper the seconds left of the balloon shop's timed helper (0 when none works), offers the restock
// offers its booth has shown.
//   car  {x, z, carried, shown, armed, target}: the drinks car (null without the delivery); armed: the truck
//        still loads this delivery; target: [x, z] of the place it points to, null when none
#include <string>

#include "content/visitors_builder.h"
#include "core/enums.h"
#include "park/cash_generation_system.h"
#include "rides/drinks_truck.h"
#include "rides/item_shops.h"
#include "rides/mini_games.h"
#include "rides/reception.h"
#include "simulator.h"
#include "visitors/waiting_line.h"

namespace sim {

void RegisterShopDumpFields(Simulator& sim) {
  sim.AddDumpField("shops", [](Simulator& s, nlohmann::ordered_json& v) {
    auto* a = s.world().TryGet<content::AttractionsContent>();
    if (!a) {
      v = nullptr;
      return;
    }
    v = nlohmann::ordered_json::object();
    for (auto& r : a->shops) {
      auto* shop = r.shop.get();
      if (!shop) continue;
      auto* line = r.line.get();
      auto* balloons = dynamic_cast<Scripts::Systems::BalloonMachine*>(shop);
      float helper = balloons && balloons->gotFreeHelper ? balloons->curTimerForHelper() : 0.0f;
      v[shop->node().name()] = {
          {"style", std::string(Scripts::EnumName(shop->swingStyle))},
          {"stock",
           shop->isActiveAndEnabled() || !shop->record ? shop->itemsRemaining : shop->record->itemsRemaining},
          {"counter", shop->counter ? shop->counter->GetTotalCount() : 0},
          {"capacity", line ? line->Capacity() : 0},
          {"helper", helper},
          {"offers", r.booth ? r.booth->restockOffers() : 0},
          {"line", {line ? line->CustomersInLine() : 0, line ? line->Capacity() : 0}},
          {"pile", r.pile ? r.pile->curCashAmount : 0}};
    }
  });
  // The running action ("None" between actions) and the restock panel.
  sim.AddDumpField("action", [](Simulator& s, nlohmann::ordered_json& v) {
    auto managers = s.world().FindObjectsOfType<Scripts::Systems::ActionsManager>();
    v = managers.empty() ? std::string("None") : std::string(Scripts::EnumName(managers.front()->current()));
  });
  sim.AddDumpField("car", [](Simulator& s, nlohmann::ordered_json& v) {
    auto cars = s.world().FindObjectsOfType<Scripts::Systems::CarStacking>(true);
    if (cars.empty()) {
      v = nullptr;
      return;
    }
    auto* car = cars.front();
    auto trucks = s.world().FindObjectsOfType<Scripts::Systems::DrinksTruckSystem>(true);
    const platform::Vec3 at = car->node().position();
    v = {{"x", at.x},
         {"z", at.z},
         {"carried", car->stackedItems.size()},
         {"shown", car->node().activeInHierarchy()},
         {"armed", !trucks.empty() && trucks.front()->isArmed()},
         {"target", nullptr}};
    if (const platform::Node* t = car->target()) v["target"] = {t->position().x, t->position().z};
  });
  sim.AddDumpField("restock", [](Simulator& s, nlohmann::ordered_json& v) {
    auto panels = s.world().FindObjectsOfType<Scripts::Systems::ItemAdditionPanel>();
    if (panels.empty()) {
      v = nullptr;
      return;
    }
    v = {{"open", panels.front()->isOpen()}, {"progress", panels.front()->progress()}};
  });
}

}  // namespace sim

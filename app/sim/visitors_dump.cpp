// The simulator's visitor dump fields, null in a world without the park's visitors:
//   visitors  {inside, outside, vip, total, byState: {STATE: count}}
//   rides     {NODE: {style, price, claimed, seated, line: [occupied, total], pile}}
//   booths    {NODE: {served, helper}}
// One pass over the visitors inside and waiting (a thousand cost a few microseconds).
#include <array>
#include <string>

#include "content/visitors_builder.h"
#include "core/enums.h"
#include "park/cash_generation_system.h"
#include "rides/reception.h"
#include "rides/swing_system_base.h"
#include "simulator.h"
#include "visitors/customer_requirement.h"
#include "visitors/customer_state_manager.h"
#include "visitors/persons_manager.h"
#include "visitors/waiting_line.h"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

content::AttractionsContent* Attractions(Simulator& s) {
  return s.world().TryGet<content::AttractionsContent>();
}

void Booth(Json& out, Scripts::Systems::ReceptionBase* booth) {
  if (booth) out[booth->node().name()] = {{"served", booth->served()}, {"helper", booth->hasHelper}};
}

}  // namespace

void RegisterVisitorDumpFields(Simulator& sim) {
  sim.AddDumpField("visitors", [](Simulator& s, Json& v) {
    auto* a = Attractions(s);
    auto* persons = a ? a->persons.get() : nullptr;
    if (!persons) {
      v = nullptr;
      return;
    }
    // Every living visitor, wherever it is (outside, in a line, on a seat, leaving).
    std::map<std::string, int> byState;
    for (auto* m : s.world().FindObjectsOfType<Scripts::Systems::Customers::CustomerStateManager>())
      if (!m->node().destroyed()) ++byState[m->CurrentStateName()];
    v = Json::object();
    v["inside"] = persons->personInsidePark();
    v["outside"] = persons->personsOutsidePark();
    v["vip"] = persons->vipCustomers().size();
    v["total"] = persons->GetTotalPersons();
    v["byState"] = Json::object();
    for (auto& [name, count] : byState) v["byState"][name] = count;
  });
  sim.AddDumpField("rides", [](Simulator& s, Json& v) {
    auto* a = Attractions(s);
    if (!a) {
      v = nullptr;
      return;
    }
    v = Json::object();
    for (auto& r : a->rides) {
      auto* ride = r.ride.get();
      if (!ride) continue;
      auto* line = r.line.get();
      v[ride->node().name()] = {{"style", std::string(Scripts::EnumName(ride->swingStyle))},
                                {"price", ride->cashPerCustomer},
                                {"claimed", ride->customerWaitingForThisRide},
                                {"seated", ride->seated()},
                                {"line", {line ? line->CustomersInLine() : 0, line ? line->Capacity() : 0}},
                                {"pile", r.pile ? r.pile->curCashAmount : 0}};
    }
  });
  sim.AddDumpField("booths", [](Simulator& s, Json& v) {
    auto* a = Attractions(s);
    if (!a) {
      v = nullptr;
      return;
    }
    v = Json::object();
    Booth(v, a->entry.get());
    for (auto& r : a->rides) Booth(v, r.booth.get());
  });
}

}  // namespace sim

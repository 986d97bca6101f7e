// The simulator's visitor dump fields, null in a world without the park's visitors:
//   visitors  {inside, outside, vip, total, byState: {STATE: count}, places}
//   rides     {NODE: {style, price, claimed, seated, line: [occupied, total], pile}}
//   booths    {NODE: {served, helper}}
// One pass over the visitors inside and waiting (a thousand cost a few microseconds).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// FNV-1a over the bits of every living visitor's x and z, in creation order: two runs that agree on it
// placed every visitor to the last bit.
std::string Places(const std::vector<Scripts::Systems::Customers::CustomerStateManager*>& visitors) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i, bits >>= 8) h = (h ^ (bits & 0xffu)) * 1099511628211ull;
  };
  for (auto* m : visitors) {
    if (m->node().destroyed()) continue;
    platform::Vec3 p = m->node().position();
    mix(p.x);
    mix(p.z);
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

void Booth(Json& out, Scripts::Systems::ReceptionBase* booth) {
  if (!booth) return;
  auto* line = booth->waitingLine.get();
  out[booth->node().name()] = {{"served", booth->served()},
                               {"helper", booth->hasHelper},
                               {"line", {line ? line->CustomersInLine() : 0, line ? line->Capacity() : 0}}};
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
    auto visitors = s.world().FindObjectsOfType<Scripts::Systems::Customers::CustomerStateManager>();
    for (auto* m : visitors)
      if (!m->node().destroyed()) ++byState[m->CurrentStateName()];
    v = Json::object();
    v["inside"] = persons->personInsidePark();
    v["outside"] = persons->personsOutsidePark();
    v["vip"] = persons->vipCustomers().size();
    v["total"] = persons->GetTotalPersons();
    v["byState"] = Json::object();
    for (auto& [name, count] : byState) v["byState"][name] = count;
    v["places"] = Places(visitors);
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
    for (auto& r : a->shops) Booth(v, r.booth.get());
    for (auto& b : a->ladderBooths) Booth(v, b.get());
  });
}

}  // namespace sim

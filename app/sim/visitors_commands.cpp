// The simulator's visitor command:
//
//   visitors add N     N visitors at random points of the outside waiting area (N from 1 to 1000), as many
//                      as the park's limit leaves room for
#include <string>

#include "content/visitors_builder.h"
#include "simulator.h"
#include "visitors/persons_manager.h"

namespace sim {

namespace {

Status Visitors(Simulator& s, const Args& a) {
  constexpr int kMost = 1000;
  int n = 0;
  if (a.size() != 2 || a[0] != "add" || !ParseInt(a[1], n) || n < 1 || n > kMost)
    return s.Fail("visitors", "expected add N with N a whole number from 1 to " + std::to_string(kMost));
  auto* content = s.world().TryGet<content::AttractionsContent>();
  Scripts::Managers::PersonsManager* persons = content ? content->persons.get() : nullptr;
  if (!persons) return s.Fail("visitors", "expected a world with visitors (the park)");
  persons->AddCustomersOutside(n);
  return Status::Ok;
}

}  // namespace

void RegisterVisitorCommands(Simulator& sim) {
  sim.AddCommand({"visitors", "visitors add N    N visitors outside the park, up to its limit", Visitors});
}

}  // namespace sim

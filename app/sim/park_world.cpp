// The simulator's park: the real content, with rewarded videos that wait for `ads complete` and a network
// that is up until `net down` (so a run replays on any machine).
#include "content/park_builder.h"
#include "services/check_internet.h"
#include "simulator.h"

namespace sim {

void BuildParkWorld(platform::World& world) {
  content::ParkOptions options;
  options.ads = content::AdsProvider::Scripted;
  content::BuildPark(world, options);
  platform::World::Scope scope(world);
  if (auto* watch = Scripts::Systems::CheckInternet::Instance.get())
    watch->probeTarget = *platform::ProbeTarget::Parse("up");
}

}  // namespace sim

// The simulator's park: the real content, with rewarded videos that wait for `ads complete`.
#include "content/park_builder.h"
#include "simulator.h"

namespace sim {

void BuildParkWorld(platform::World& world) {
  content::ParkOptions options;
  options.ads = content::AdsProvider::Scripted;
  content::BuildPark(world, options);
}

}  // namespace sim

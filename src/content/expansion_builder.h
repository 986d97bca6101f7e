// expansion_builder.h — the park's expansions as built: the north wall on its moving pivots, each
// expansion's ground (shaded until opened), its side walls and walkable surface (shown when opened), its
// wandering area and decoration, the bonus panel ("ExpansionClose" closes it and pays) and the
// AreaExpander, which the build-order guide runs (walls of area spots already paid are restored at start).
//
// Who calls it: the park builder, after the ground, the spots and the screen are built and before the
// navigation is declared.
#pragma once

#include "platform/scene.h"

namespace content {

class ParkContent;

void BuildExpansions(platform::World& world, platform::Node& root, ParkContent& park, platform::Node& canvas);

}  // namespace content

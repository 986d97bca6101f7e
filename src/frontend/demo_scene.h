// demo_scene.h — a small park built from primitives, shown by the window until the real park content
// exists: ground, boundary, the player with a tower of notes on his back, a carousel, a booth with a
// short queue, an unlock spot, cash piles and trees. `crowd` adds that many figures walking in circles.
#pragma once

#include "platform/scene.h"

namespace frontend {

void BuildDemoScene(platform::World& world, int crowd = 0);

}  // namespace frontend

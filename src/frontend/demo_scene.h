// demo_scene.h — a small park built from primitives, shown by the window until the real park content
// exists: ground, boundary, the player with a tower of notes on his back, a carousel, a booth with a
// short queue, an unlock spot, cash piles and trees. `crowd` adds that many figures walking in circles.
// Its own interface shows every kind of widget the window draws: a wallet bar, an experience bar, a button
// "DemoButton" (prints "DemoButton pressed" on stdout, sends coins to the wallet and toggles a highlight
// round itself), the floating joystick that walks the player, a price plate with a fill ring on the unlock
// spot and a tag that follows the player; a virtual camera follows him and background music plays.
#pragma once

#include "platform/scene.h"

namespace frontend {

void BuildDemoScene(platform::World& world, int crowd = 0);

}  // namespace frontend

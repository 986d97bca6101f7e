// startup_ui.h — the start-up scene: the game's name over a sky, a drawn bus, and the "Loading" label whose
// dots come and go, until it loads the game scene (the scene after it in platform::Scenes).
#pragma once

#include "platform/scene.h"

namespace content {

// `waitSeconds`: how long the screen stays before the game loads.
void BuildStartUpScreen(platform::World& world, float waitSeconds);

}  // namespace content

// services_ui.h — the services' components and panels: the analytics managers, the connectivity watch with
// its offline mark and no-connection panel, the rating canvas with its star panel and the store's thanks.
//
// Who calls it: the park builder, which hands the rating canvas to the level manager.
// Buttons (for the simulator's `press`): "Star1".."Star5", "RateClose", "ReviewClose", "OfflineRetry",
// "InternetRetry".
#pragma once

#include "platform/scene.h"

namespace Scripts::Systems {
class CheckInternet;
}

namespace content {

struct ServicesInterface {
  platform::Node* ratingCanvas = nullptr;  ///< inactive; the level manager shows it on the return to the park
  Scripts::Systems::CheckInternet* watch = nullptr;
};

// `managers` holds the analytics managers and the watch; the canvases go under `uiRoot`.
ServicesInterface BuildServices(platform::World& world, platform::Node& managers, platform::Node& uiRoot);

}  // namespace content

// park_ui.h — the park's screen and the price displays of its unlock spots (used by the park builder).
//
// The screen canvas "ParkCanvas" (reference 1080 x 1920, portrait) holds, bottom to top: the joystick, the
// cash bar (the wallet's label "CashText"), the hiring panel with its dimming overlay and its "AdBtn", the
// no-video pop-up and the built-in video panel with its "VideoClose" button. Buttons are found by these
// node names (the simulator's `press NAME`).
#pragma once

#include "platform/scene.h"

namespace platform {
class Animator;
class Image;
class Joystick;
class Label;
class LocalVideoProvider;
}  // namespace platform

namespace content {

struct ParkInterface {
  platform::Node* canvas = nullptr;
  platform::Label* cashText = nullptr;
  platform::Joystick* joystick = nullptr;
  platform::Node* noVideoPopup = nullptr;
  platform::Animator* noVideoAnimator = nullptr;
  platform::Node* offersLayer = nullptr;  ///< the offers' panels, drawn below the video panel
};

// `videos` may be null (no built-in video panel then).
ParkInterface BuildParkInterface(platform::World& world, platform::Node& parent,
                                 platform::LocalVideoProvider* videos);

// A spot's price display: a flat world-space canvas lying on the ground at the spot, a radial fill of the
// paid share and the price label (a helper spot's: the share of its videos watched and their count).
struct PriceDisplay {
  platform::Node* canvas = nullptr;
  platform::Image* fill = nullptr;
  platform::Label* price = nullptr;
};
PriceDisplay BuildPriceDisplay(platform::World& world, platform::Node& spot, float diameter);

}  // namespace content

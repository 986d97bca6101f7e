// park_ui.h — the park's screen and the price displays of its unlock spots (used by the park builder).
//
// The screen canvas "ParkCanvas" (reference 1080 x 1920, portrait) holds, bottom to top: the joystick, the
// park's own interface "ArcadeUI" (a panel over the whole screen: the cash bar with the wallet's label
// "CashText", the visitors' count "VisitorsText", the settings button "SettingsBtn" and its panel (the
// switches "SoundSwitch", "VibrationSwitch", "SettingsClose"), the hiring panel with its dimming overlay and
// its "AdBtn", and whatever the other builders put
// on the park's screen), then the no-video pop-up and the built-in video panel with its "VideoClose" button,
// which stay outside "ArcadeUI" because a video is also offered while driving. Buttons are found by these
// node names (the simulator's `press NAME`).
#pragma once

#include "platform/scene.h"

namespace platform {
class Animator;
class CanvasGroup;
class Image;
class Joystick;
class Label;
class LocalVideoProvider;
}  // namespace platform

namespace content {

struct ParkInterface {
  platform::Node* canvas = nullptr;
  platform::Node* arcade = nullptr;  ///< where the park's own widgets go: hidden while driving
  platform::CanvasGroup* arcadeUI = nullptr;
  platform::Label* cashText = nullptr;
  platform::Label* visitorsText = nullptr;  ///< the visitors in the park
  platform::Joystick* joystick = nullptr;
  platform::Node* noVideoPopup = nullptr;
  platform::Animator* noVideoAnimator = nullptr;
  platform::Node* offersLayer = nullptr;  ///< the world's offers, below the full-screen panels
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

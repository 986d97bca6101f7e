// ui_kit.h — the interface kit both screens are built from (park_ui, driving_ui): one palette and one set
// of widget helpers, so the park and the bus look like one game.
//
// Every screen canvas is portrait, 1080 x 1920 canvas units, scaled half by the width and half by the
// height (AddScreenCanvas). Images catch touches unless told not to; labels never do, so a touch on a button's text
// presses the button.
#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace content {

// The palette.
inline const platform::Color kPanel{0.12f, 0.14f, 0.2f, 0.92f};  ///< a panel's box
inline const platform::Color kShade{0.0f, 0.0f, 0.0f, 0.45f};    ///< under a bar or a hint, over the game
inline const platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};     ///< text
inline const platform::Color kGreen{0.25f, 0.61f, 0.29f, 1.0f};  ///< money and progress
inline const platform::Color kButton{0.98f, 0.72f, 0.16f, 1.0f};
inline const platform::Color kButtonText{0.2f, 0.15f, 0.05f, 1.0f};
inline constexpr float kButtonFont = 52.0f;  ///< [canvas units] every button's text

// A screen canvas node `name` under `parent`.
platform::Canvas& AddScreenCanvas(platform::World& world, std::string name, platform::Node& parent);

// An image of colour `c` on `n`; `catches`: it takes the touches over its rectangle.
platform::Image& AddImage(platform::Node& n, platform::Color c, bool catches = true);

// A white label in its own node under `parent`, centred at `at` (from the parent's middle).
platform::Label& AddLabel(platform::World& world, platform::Node& parent, std::string name, std::string text,
                          platform::Vec2 at, platform::Vec2 size, float fontSize);

// A button: the node `name` (found by the simulator's `press NAME`, tagged for the press animation) with its
// image and a child label "Text".
platform::Button& AddButton(platform::World& world, platform::Node& parent, std::string name,
                            std::string text, platform::Vec2 at, platform::Vec2 size,
                            platform::Vec2 anchor = platform::Vec2(0.5f));

// A node covering all of `parent` (a panel's backdrop, a canvas group over the whole screen).
platform::Node& AddStretched(platform::World& world, std::string name, platform::Node& parent);

}  // namespace content

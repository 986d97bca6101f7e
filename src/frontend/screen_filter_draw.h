// screen_filter_draw.h — draws the world's full-screen colour filter over the 3D image, under the
// interface.
#pragma once

#include "platform/scene.h"

namespace platform {
class ScreenFilter;
}

namespace frontend {

class Renderer2D;

// What each channel of the image is multiplied by: a "ChromaScreen" pass keeps the channels its keywords
// name and, by its strength, takes out the others. Any other effect, or none, leaves the image as it is.
platform::Color ChannelFactors(const platform::ScreenFilter& filter);

// Draws the world's filter, if one is set, over everything drawn so far. Call between the 3D scene and
// the interface, inside no other Renderer2D frame.
void DrawScreenFilter(const platform::World& world, Renderer2D& renderer, int width, int height);

}  // namespace frontend

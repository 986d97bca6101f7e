// interface.h — draws the world's interface (ui.h) and the floating joystick (input.h) with Renderer2D.
//
// Who calls it: the frame loop, after the 3D view, with the view's matrix so that panels placed in the
// world (a price plate on an unlock spot) are drawn in perspective over their object and hidden behind
// what stands in front of them (a canvas marked keepOnScreen is slid inside the screen's edges while any of
// it shows, so a price at the edge is read whole). Screen-space canvases follow in their draw order on top.
//
// What each widget looks like:
//   Image        its sprite (SpriteLook below) in its colour; Filled images cut by their fill method
//   Label        DejaVu Sans Bold at fontSize x the canvas scale, aligned in its rectangle
//   Slider       a dark rounded track and a gold fill to its normalised value
//   DimOverlay   the dimming colour over its rectangle with a soft elliptical hole
//   UiParticles  small sprites fading out over the last third of their life
//   ShineEffect  a bright band at its location across the widget
//   Joystick     while held: a faint base disc at basePosition and a knob at knobPosition
// Opacity is the product of the canvas groups above (UiElement::alpha) times each colour's own alpha.
#pragma once

#include <string_view>
#include <vector>

#include "frontend/renderer2d.h"
#include "platform/ui.h"

namespace frontend {

// What a sprite id names: a few procedural shapes, so the interface needs no image files.
//   ""            a plain rectangle          "rounded"  corners of a quarter of the shorter side
//   "circle"      a disc (ellipse)           "ring"     a ring, inner edge at 72 % of the radius
//   "cash", "icon-cash"  a banknote          "icon-coin"  a coin with a rim
//   "icon-person" a head and shoulders      "icon-close" a cross
//   "face-smile", "face-grin", "face-wink"  a happy face (a disc with eyes and a mouth; the colour is
//                 the face's, the features are dark)
//   "bus-yellow", "bus-red", "train"  the buses' pictures, side on, in their own colours
//   "video"       a red screen with a play sign (what a video unlocks)
// Unknown ids draw as a plain rectangle.
enum class SpriteLook {
  Rect,
  Rounded,
  Circle,
  Ring,
  Cash,
  Coin,
  Person,
  Close,
  Smile,
  Grin,
  Wink,
  BusYellow,
  BusRed,
  Train,
  Video
};
SpriteLook LookOfSprite(std::string_view sprite);

// Draws one sprite into `r` (local units of the renderer's current transform). `fill` cuts the sprite's
// main shape (for Filled images).
void DrawSprite(Renderer2D& r2d, SpriteLook look, Rect r, platform::Color color, const ShapeStyle& fill);

// Slides a world panel's drawing (`localToClip`, of local units, y down) so that `bounds` (local units)
// lies at least `marginPx` inside a width x height screen, when part of it shows and it fits; a panel wholly
// off screen or behind the eye is left as it is. Returns whether it moved.
bool KeepInsideScreen(LocalToClip& localToClip, Rect bounds, int width, int height, float marginPx);

class InterfaceDrawer {
 public:
  // Draws every canvas of the current world. `viewProjection` is the 3D view's (world to clip space);
  // width and height are the drawable's pixels. Call between Renderer2D::Begin and End.
  void Draw(const platform::World& world, Renderer2D& r2d, const glm::mat4& viewProjection, int width,
            int height);

  int lastElementCount() const { return int(list_.elements.size()); }

 private:
  void DrawElement(const platform::UiDrawList::Element& e, Renderer2D& r2d, Rect r, float textScale,
                   bool world);
  SpriteLook LookOf(const platform::Sprite& sprite);

  platform::UiDrawList list_;      // this frame's interface, kept for its capacity
  std::vector<SpriteLook> looks_;  // by sprite id, resolved once per id
  int height_ = 0;
};

}  // namespace frontend

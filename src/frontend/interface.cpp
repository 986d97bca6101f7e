/*
 * Turns the interface's collected draw list into Renderer2D calls, one frame at a time. Draw walks
 * the list twice: first the canvases standing in the world, each through a transform onto its own
 * plane, then the screen-space ones on top in plain pixels. Both passes hand their elements to
 * DrawElement, which paints an element's items in list order, and image items end in DrawSprite,
 * where a named look is composed from rectangles, ellipses and bars. The interface measures y
 * upwards and the renderer downwards, so every rectangle and position is flipped on the way. The
 * list, the screen height and the table of sprite looks are kept in the drawer and shared by these
 * steps.
 */
#include "frontend/interface.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"

namespace frontend {

using platform::Color;
using platform::Vec2;

namespace {

constexpr float kScreenMargin = 6.0f;  // [pixels] a world panel kept on screen stays this far inside it

Color WithAlpha(Color c, float alpha) { return {c.x, c.y, c.z, c.w * alpha}; }
Color Darker(Color c, float f) { return {c.x * f, c.y * f, c.z * f, c.w}; }

// Translates an image's fill settings for the shape renderer. An image that is not of the Filled
// type gets the default style, whatever its fill fields hold.
ShapeStyle FillOf(const platform::Image& img) {
  ShapeStyle s;
  if (img.type != platform::Image::Type::Filled) return s;
  switch (img.fillMethod) {
    case platform::Image::FillMethod::Horizontal:
      s.fill = ShapeStyle::Fill::Horizontal;
      break;
    case platform::Image::FillMethod::Vertical:
      s.fill = ShapeStyle::Fill::Vertical;
      break;
    case platform::Image::FillMethod::Radial360:
      s.fill = ShapeStyle::Fill::Radial;
      break;
  }
  s.fillAmount = img.fillAmount();
  s.fillOrigin = img.fillOrigin;
  s.clockwise = img.fillClockwise;
  return s;
}

// Splits the nine-way alignment into separate horizontal and vertical ones. A value outside the
// enumerators falls through the switch and is centred both ways.
void LabelAlign(platform::Label::Align a, Align& h, Align& v) {
  using A = platform::Label::Align;
  switch (a) {
    case A::TopLeft:
      h = Align::Start, v = Align::Start;
      return;
    case A::Top:
      h = Align::Center, v = Align::Start;
      return;
    case A::TopRight:
      h = Align::End, v = Align::Start;
      return;
    case A::Left:
      h = Align::Start, v = Align::Center;
      return;
    case A::Center:
      h = Align::Center, v = Align::Center;
      return;
    case A::Right:
      h = Align::End, v = Align::Center;
      return;
    case A::BottomLeft:
      h = Align::Start, v = Align::End;
      return;
    case A::Bottom:
      h = Align::Center, v = Align::End;
      return;
    case A::BottomRight:
      h = Align::End, v = Align::End;
      return;
  }
  h = v = Align::Center;
}

// A bar of `length` x `thickness` turned by `degrees` about the centre of `r`.
void RotatedBar(Renderer2D& r2d, Rect r, float length, float thickness, float degrees, Color c) {
  // The caller's transform and depth setting are read first because this bar may be drawn inside a
  // world canvas, and whatever is drawn after it must find them unchanged.
  LocalToClip base = r2d.transform();
  bool depth = r2d.depthTested(), was = r2d.transformed();
  float a = glm::radians(degrees), cs = std::cos(a), sn = std::sin(a);
  float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
  // Rotates about the origin, then moves the origin to the centre of `r`, which is why the bar
  // itself is laid out around (0, 0). As y runs down, a positive angle lowers the right end.
  glm::mat3 turn(glm::vec3(cs, sn, 0.0f), glm::vec3(-sn, cs, 0.0f), glm::vec3(cx, cy, 1.0f));
  r2d.SetTransform(base * turn, depth);
  r2d.FillRoundedRect({-length * 0.5f, -thickness * 0.5f, length, thickness}, thickness * 0.5f, c);
  // When no transform was active, the renderer goes back to its plain pixel mode; setting `base`
  // again would leave it in transformed mode.
  if (was)
    r2d.SetTransform(base, depth);
  else
    r2d.ResetTransform();
}

// Pixels covered by one local unit at the middle of a transform (for choosing a font's raster size).
float PixelsPerUnit(const LocalToClip& m, Vec2 at, int width, int height) {
  // The w tests here and below reject points at or behind the eye, where dividing by w is
  // meaningless. A result of 0 tells Draw to skip the canvas.
  glm::vec4 o = m * glm::vec3(at, 1.0f);
  if (o.w <= 1e-6f) return 0.0f;
  auto len = [&](const glm::vec4& d) {
    glm::vec4 p = o + d;
    if (p.w <= 1e-6f) return 0.0f;
    // Normalised coordinates span 2 across the screen, hence the half: a step of 0.1 on a 1280
    // pixel wide screen is 0.1 * 0.5 * 1280 = 64 pixels.
    float dx = (p.x / p.w - o.x / o.w) * 0.5f * float(width);
    float dy = (p.y / p.w - o.y / o.w) * 0.5f * float(height);
    return std::hypot(dx, dy);
  };
  // The first two columns are the clip-space change for one unit along local x and y, so adding
  // one to the origin gives the neighbouring point. The mean of both lengths serves panels seen at
  // an angle.
  return 0.5f * (len(m[0]) + len(m[1]));
}

}  // namespace

// A happy face in the square `r`: the disc in `c`, dark eyes, and a mouth cut from a dark ellipse by a
// disc of the face's colour above it (a smile), open and wide for a grin; the wink closes the right eye.
void DrawFace(Renderer2D& r2d, SpriteLook look, Rect r, Color c) {
  // Takes the face's alpha so that eyes and mouth fade together with the disc.
  const Color dark{0.25f, 0.15f, 0.08f, c.w};
  float m = r.w;
  r2d.FillCircle({r.x + 0.5f * m, r.y + 0.5f * m}, 0.5f * m, c);
  ShapeStyle ellipse;
  ellipse.kind = ShapeStyle::Kind::Ellipse;
  float ew = 0.11f * m, eh = 0.17f * m, ey = r.y + 0.27f * m;
  r2d.FillShape({r.x + 0.31f * m, ey, ew, eh}, ellipse, dark);
  if (look == SpriteLook::Wink)
    r2d.FillRoundedRect({r.x + 0.58f * m, ey + 0.07f * m, 0.14f * m, 0.05f * m}, 0.025f * m, dark);
  else
    r2d.FillShape({r.x + 0.58f * m, ey, ew, eh}, ellipse, dark);
  bool grin = look == SpriteLook::Grin;
  float mw = (grin ? 0.56f : 0.5f) * m, mh = (grin ? 0.34f : 0.26f) * m;
  Rect mouth{r.x + (m - mw) * 0.5f, r.y + 0.52f * m, mw, mh};
  r2d.FillShape(mouth, ellipse, dark);
  if (grin) {
    // The open mouth: a tongue at the bottom, the top cut straight.
    r2d.FillShape({mouth.x + 0.25f * mw, mouth.y + 0.55f * mh, 0.5f * mw, 0.4f * mh}, ellipse,
                  Color(0.9f, 0.35f, 0.35f, c.w));
    // Must come after the mouth and tongue, since it hides the top by painting over it. With m =
    // 100 the mouth begins at 52 and the cover spans 50 to about 61, leaving a straight upper
    // edge.
    r2d.FillRect({mouth.x - 0.02f * m, mouth.y - 0.02f * m, mw + 0.04f * m, 0.32f * mh}, c);
  } else {
    // A smile: the ellipse's upper part covered by the face.
    r2d.FillShape({mouth.x - 0.02f * m, mouth.y - 0.55f * mh, mw + 0.04f * m, 1.2f * mh}, ellipse, c);
  }
}

// A vehicle side on, filling the width of `r` at a height of 0.45 of it: a body in `body`, windows, wheels.
void DrawVehicle(Renderer2D& r2d, SpriteLook look, Rect r, float alpha) {
  const bool train = look == SpriteLook::Train;
  // Any look other than BusRed and Train gets the yellow body, so a new vehicle look needs its own
  // case here.
  const Color body = look == SpriteLook::BusRed ? Color(0.86f, 0.22f, 0.2f, alpha)
                     : train                    ? Color(0.2f, 0.55f, 0.3f, alpha)
                                                : Color(0.98f, 0.78f, 0.16f, alpha);
  const Color glass{0.62f, 0.84f, 0.96f, alpha}, tyre{0.15f, 0.15f, 0.17f, alpha},
      hub{0.8f, 0.8f, 0.8f, alpha};
  // The height follows the width unless the box is too low: 100 x 100 gives 90 x 40.5, while 100 x
  // 30 is limited to a height of 24.
  float w = r.w * 0.9f, h = std::min(r.h * 0.8f, w * 0.45f);
  // Raised a little above the middle because the wheels, centred on the body's lower edge, hang
  // out below it.
  Rect b{r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f - h * 0.08f, w, h};
  if (train) {
    r2d.FillRoundedRect({b.x + 0.12f * w, b.y - 0.05f * h, 0.1f * w, 0.3f * h}, 0.02f * w, tyre);  // chimney
    r2d.FillRoundedRect({b.x, b.y + 0.2f * h, 0.62f * w, 0.8f * h}, 0.06f * w, body);
    r2d.FillRoundedRect({b.x + 0.6f * w, b.y, 0.4f * w, h}, 0.06f * w, body);
    r2d.FillRoundedRect({b.x + 0.68f * w, b.y + 0.12f * h, 0.24f * w, 0.32f * h}, 0.03f * w, glass);
  } else {
    r2d.FillRoundedRect(b, 0.1f * h, body);
    const int panes = 4;
    // Spreads the panes over 0.8 of the width: four take 0.68, so each of the three gaps is 0.04
    // and the last pane ends at 0.86.
    float pw = 0.17f * w, gap = (0.8f * w - panes * pw) / (panes - 1);
    for (int i = 0; i < panes; ++i)
      r2d.FillRoundedRect({b.x + 0.06f * w + i * (pw + gap), b.y + 0.14f * h, pw, 0.32f * h}, 0.03f * w,
                          glass);
    if (look == SpriteLook::BusRed)  // the upper deck
      r2d.FillRect({b.x + 0.04f * w, b.y + 0.55f * h, 0.92f * w, 0.06f * h}, Color(1, 1, 1, alpha));
  }
  for (float at : {0.22f, 0.78f}) {
    r2d.FillCircle({b.x + at * w, b.y + h}, 0.13f * h * 1.4f, tyre);
    r2d.FillCircle({b.x + at * w, b.y + h}, 0.06f * h * 1.4f, hub);
  }
}

// Exact, case-sensitive match. An unknown name becomes Rect, which draws a plain rectangle as an
// image and which the particle code replaces with a coin.
SpriteLook LookOfSprite(std::string_view s) {
  if (s == "rounded") return SpriteLook::Rounded;
  if (s == "circle") return SpriteLook::Circle;
  if (s == "ring") return SpriteLook::Ring;
  if (s == "cash" || s == "icon-cash") return SpriteLook::Cash;
  if (s == "icon-coin") return SpriteLook::Coin;
  if (s == "icon-person") return SpriteLook::Person;
  if (s == "icon-close") return SpriteLook::Close;
  if (s == "face-smile") return SpriteLook::Smile;
  if (s == "face-grin") return SpriteLook::Grin;
  if (s == "face-wink") return SpriteLook::Wink;
  if (s == "bus-yellow") return SpriteLook::BusYellow;
  if (s == "bus-red") return SpriteLook::BusRed;
  if (s == "train") return SpriteLook::Train;
  if (s == "video") return SpriteLook::Video;
  return SpriteLook::Rect;
}

// `fill` shapes only the plain looks and the base of Cash and Coin; their inner decoration is
// drawn whole, and the remaining looks ignore it. Vehicles and Video have fixed colours and take
// just the alpha of `c`.
void DrawSprite(Renderer2D& r2d, SpriteLook look, Rect r, Color c, const ShapeStyle& fill) {
  // A copy, so that each case can set its own kind and corners while keeping the caller's fill
  // direction and amount.
  ShapeStyle s = fill;
  float m = std::min(r.w, r.h);
  switch (look) {
    case SpriteLook::Rect:
      r2d.FillShape(r, s, c);
      return;
    case SpriteLook::Rounded:
      s.cornerRadius = 0.25f * m;
      r2d.FillShape(r, s, c);
      return;
    case SpriteLook::Circle:
      s.kind = ShapeStyle::Kind::Ellipse;
      r2d.FillShape(r, s, c);
      return;
    case SpriteLook::Ring:
      s.kind = ShapeStyle::Kind::Ellipse;
      s.ringInner = 0.72f;
      r2d.FillShape(r, s, c);
      return;
    case SpriteLook::Cash: {
      s.cornerRadius = 0.14f * m;
      r2d.FillShape(r, s, c);
      ShapeStyle band;
      float inset = 0.12f * m;
      band.cornerRadius = 0.08f * m;
      r2d.FillShape({r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset}, band,
                    Color(1.0f, 1.0f, 1.0f, 0.22f * c.w));
      ShapeStyle dot;
      dot.kind = ShapeStyle::Kind::Ellipse;
      float d = 0.46f * r.h;
      r2d.FillShape({r.x + (r.w - d) * 0.5f, r.y + (r.h - d) * 0.5f, d, d}, dot, Darker(c, 0.72f));
      return;
    }
    case SpriteLook::Coin: {
      s.kind = ShapeStyle::Kind::Ellipse;
      r2d.FillShape(r, s, c);
      ShapeStyle rim;
      rim.kind = ShapeStyle::Kind::Ellipse;
      rim.ringInner = 0.78f;
      float inset = 0.14f * m;
      r2d.FillShape({r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset}, rim, Darker(c, 0.75f));
      return;
    }
    case SpriteLook::Person: {
      ShapeStyle head;
      head.kind = ShapeStyle::Kind::Ellipse;
      float hd = 0.42f * m;
      r2d.FillShape({r.x + (r.w - hd) * 0.5f, r.y + 0.06f * r.h, hd, hd}, head, c);
      ShapeStyle body;
      float bw = 0.8f * m, bh = 0.42f * r.h;
      body.cornerRadius = 0.45f * bh;
      r2d.FillShape({r.x + (r.w - bw) * 0.5f, r.y + r.h - bh - 0.04f * r.h, bw, bh}, body, c);
      return;
    }
    case SpriteLook::Close:
      RotatedBar(r2d, r, 0.9f * m, 0.18f * m, 45.0f, c);
      RotatedBar(r2d, r, 0.9f * m, 0.18f * m, -45.0f, c);
      return;
    case SpriteLook::BusYellow:
    case SpriteLook::BusRed:
    case SpriteLook::Train:
      DrawVehicle(r2d, look, r, c.w);
      return;
    case SpriteLook::Video: {
      r2d.FillRoundedRect(r, 0.22f * m, Color(0.9f, 0.2f, 0.2f, c.w));
      // The play sign, a chevron pointing right.
      const float cx = r.x + r.w * 0.5f + 0.04f * m, cy = r.y + r.h * 0.5f, len = 0.34f * m, bar = 0.13f * m;
      // Half a bar's extent along x and y once it is tilted. Centring the bars at (cx - dx, cy -
      // dy) and (cx - dx, cy + dy) makes their right ends meet at (cx, cy), the tip of the
      // chevron; the angle here must match the 35 degrees passed below.
      const float dy = 0.5f * len * std::sin(glm::radians(35.0f)),
                  dx = 0.5f * len * std::cos(glm::radians(35.0f));
      RotatedBar(r2d, {cx - dx - 0.5f * len, cy - dy - 0.5f * bar, len, bar}, len, bar, 35.0f,
                 Color(1, 1, 1, c.w));
      RotatedBar(r2d, {cx - dx - 0.5f * len, cy + dy - 0.5f * bar, len, bar}, len, bar, -35.0f,
                 Color(1, 1, 1, c.w));
      return;
    }
    case SpriteLook::Smile:
    case SpriteLook::Grin:
    case SpriteLook::Wink:
      // Faces are laid out from the width alone, so they get the largest centred square; a 120 x
      // 80 box puts an 80 pixel face 20 pixels in from the left.
      DrawFace(r2d, look, {r.x + (r.w - m) * 0.5f, r.y + (r.h - m) * 0.5f, m, m}, c);
      return;
  }
}

// Looks are cached by sprite id, so names are compared when the table grows and not at each draw.
// Growing covers all sprites registered so far and resolves just the new entries; an id still
// beyond the table is drawn as Rect.
SpriteLook InterfaceDrawer::LookOf(const platform::Sprite& sprite) {
  const size_t id = static_cast<size_t>(sprite.id());
  if (id >= looks_.size()) {
    const size_t from = looks_.size();
    looks_.resize(static_cast<size_t>(platform::Sprite::Count()));
    for (size_t i = from; i < looks_.size(); ++i) looks_[i] = LookOfSprite(platform::Sprite::NameOf(int(i)));
  }
  return id < looks_.size() ? looks_[id] : SpriteLook::Rect;
}

// Slides a projected panel back inside the screen without resizing it. Returns true only if `m`
// was changed; each early return leaves it untouched.
bool KeepInsideScreen(LocalToClip& m, Rect bounds, int width, int height, float marginPx) {
  if (width <= 0 || height <= 0) return false;
  Vec2 lo(1e30f), hi(-1e30f);
  for (Vec2 corner : {Vec2(bounds.x, bounds.y), Vec2(bounds.x + bounds.w, bounds.y),
                      Vec2(bounds.x, bounds.y + bounds.h), Vec2(bounds.x + bounds.w, bounds.y + bounds.h)}) {
    glm::vec4 c = m * glm::vec3(corner, 1.0f);
    // One corner at or behind the eye is enough to give up, because its projected position would
    // spoil the bounds.
    if (c.w <= 1e-4f) return false;
    Vec2 ndc(c.x / c.w, c.y / c.w);
    lo = glm::min(lo, ndc);
    hi = glm::max(hi, ndc);
  }
  // Pixels to normalised units: 6 pixels on a 1200 pixel wide screen are 2 * 6 / 1200 = 0.01.
  const Vec2 margin(2.0f * marginPx / float(width), 2.0f * marginPx / float(height));
  Vec2 shift(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    const float low = -1.0f + margin[axis], high = 1.0f - margin[axis];
    // A panel wholly off screen is left there; without this test it would be dragged to the edge
    // and stay in view.
    if (hi[axis] <= -1.0f || lo[axis] >= 1.0f) return false;  // none of it shows
    if (hi[axis] - lo[axis] > high - low) continue;           // wider than the screen: nothing to slide
    // With a margin of 0.01, a left edge at -1.1 is compared with -0.99 and the panel moves right
    // by 0.11.
    if (lo[axis] < low)
      shift[axis] = low - lo[axis];
    else if (hi[axis] > high)
      shift[axis] = high - hi[axis];
  }
  if (shift == Vec2(0.0f)) return false;
  // A shift in normalised device coordinates, applied in clip space (scaled by each column's w).
  for (int c = 0; c < 3; ++c) {
    // Since (x + s * w) / w = x / w + s, every point of the panel moves by the same amount on
    // screen, whatever its depth.
    m[c].x += shift.x * m[c].w;
    m[c].y += shift.y * m[c].w;
  }
  return true;
}

void InterfaceDrawer::Draw(const platform::World& world, Renderer2D& r2d, const glm::mat4& viewProjection,
                           int width, int height) {
  auto* ui = world.TryGet<platform::Ui>();
  if (!ui) return;
  // Kept for DrawElement, which flips positions that are not part of the element's rectangle: the
  // overlay's hole, particles and the joystick.
  height_ = height;
  ui->CollectDrawList(list_);

  // Panels in the world first (they belong to the scene), each canvas through its own plane's transform.
  const platform::Canvas* current = nullptr;
  LocalToClip canvasToClip(0.0f);
  bool visible = false;
  float pixelsPerUnit = 1.0f;
  for (const platform::UiDrawList::Element& el : list_.elements) {
    const platform::UiElement& e = el.element;
    if (e.canvas->renderMode != platform::Canvas::RenderMode::WorldSpace) continue;
    // The setup runs when the canvas changes, so it relies on a canvas's elements being adjacent
    // in the list; its results then hold for all of them.
    if (e.canvas != current) {
      current = e.canvas;
      // Canvas units (x right, y up) on the canvas node's plane; local y of the renderer runs down.
      float u = e.canvas->worldUnitsPerUnit;
      glm::mat4 m = viewProjection * e.canvas->node().localToWorld();
      canvasToClip[0] = m * glm::vec4(u, 0.0f, 0.0f, 0.0f);
      // The minus sign turns canvas y over, so rectangles must be turned as well: one from y = 10
      // with height 20 is passed as y = -30 and covers -30 to -10.
      canvasToClip[1] = m * glm::vec4(0.0f, -u, 0.0f, 0.0f);
      canvasToClip[2] = m * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
      visible = canvasToClip[2].w > 1e-4f;
      if (visible && current->keepOnScreen) {
        // The canvas's elements follow one another in the list: their union is what must show.
        Rect bounds{1e30f, 1e30f, -1e30f, -1e30f};
        // The pointer difference is the index of `el`, valid because the loop variable is a
        // reference into the vector and not a copy.
        for (size_t j = size_t(&el - list_.elements.data());
             j < list_.elements.size() && list_.elements[j].element.canvas == current; ++j) {
          const platform::Rect& r = list_.elements[j].element.rect;
          bounds.x = std::min(bounds.x, r.x);
          bounds.y = std::min(bounds.y, -(r.y + r.height));
          // Until the subtraction after the loop, w and h hold the right and bottom edges, not
          // sizes.
          bounds.w = std::max(bounds.w, r.x + r.width);
          bounds.h = std::max(bounds.h, -r.y);
        }
        bounds.w -= bounds.x;
        bounds.h -= bounds.y;
        KeepInsideScreen(canvasToClip, bounds, width, height, kScreenMargin);
      }
      // Measured once at the canvas origin and used for all its text, after any slide has been
      // applied. Zero skips the canvas's elements in the check below.
      pixelsPerUnit = visible ? PixelsPerUnit(canvasToClip, Vec2(0.0f), width, height) : 0.0f;
      if (visible) r2d.SetTransform(canvasToClip, true);
    }
    if (!visible || pixelsPerUnit <= 0.0f) continue;
    DrawElement(el, r2d, {e.rect.x, -(e.rect.y + e.rect.height), e.rect.width, e.rect.height}, pixelsPerUnit,
                true);
  }
  // Screen-space elements are given in pixels, so the last canvas's transform must be gone before
  // the second pass.
  r2d.ResetTransform();

  for (const platform::UiDrawList::Element& el : list_.elements) {
    const platform::UiElement& e = el.element;
    if (e.canvas->renderMode != platform::Canvas::RenderMode::ScreenSpace) continue;
    // On a 720 pixel high screen, an element at y = 10 with height 50 gets its top edge at 720 -
    // 60 = 660.
    DrawElement(el, r2d, {e.rect.x, float(height) - (e.rect.y + e.rect.height), e.rect.width, e.rect.height},
                1.0f, false);
  }
}

void InterfaceDrawer::DrawElement(const platform::UiDrawList::Element& el, Renderer2D& r2d, Rect r,
                                  float textScale, bool inWorld) {
  using Kind = platform::WidgetKind;
  const platform::UiElement& e = el.element;
  const float alpha = e.alpha;
  // Scaled to nothing (a popup before it opens): its own look is not drawn; particles and the joystick
  // live in screen pixels and still are.
  const bool flat = r.w <= 0.0f || r.h <= 0.0f;
  // These three carry what an Image item leaves for later items of the same element: Shine uses
  // the corner, Slider skips its track, Particles take the colour. They take effect only if the
  // image comes first in the list.
  float corner = 0.0f;
  Color imageColor{1.0f};
  bool hasImage = false;
  for (uint32_t i = el.firstItem; i < el.firstItem + el.itemCount; ++i) {
    const platform::UiDrawItem& item = list_.items[i];
    if (flat && item.kind != Kind::Particles && item.kind != Kind::Joystick) continue;
    switch (item.kind) {
      case Kind::DimOverlay: {
        const auto& overlay = item.as<platform::DimOverlay>();
        Color col = WithAlpha(overlay.color(), alpha);
        // The hole is given in screen pixels, which have no meaning on a canvas plane, so a world
        // overlay is a plain rectangle.
        if (inWorld) {
          r2d.FillRect(r, col);
        } else {
          Vec2 centre(overlay.holeCenter.x, float(height_) - overlay.holeCenter.y);
          r2d.FillWithHole(r, centre, overlay.holeRadius, overlay.smoothness(), col);
        }
        break;
      }
      case Kind::Label: {
        const auto& label = item.as<platform::Label>();
        if (label.text.empty()) break;
        Align h, v;
        LabelAlign(label.alignment, h, v);
        Color col = WithAlpha(label.color(), alpha);
        float size = label.fontSize * std::abs(e.scale.y);
        // Text that would cover less than one pixel is dropped; this also guarantees a size above
        // zero for the division below.
        if (size * textScale < 1.0f) break;
        if (!inWorld) {
          r2d.DrawTextIn(FontStyle::Bold, std::clamp(size, 1.0f, 400.0f), label.text, r, h, v, col);
        } else {
          // Rasterised at about the size it covers on screen, then laid back onto the canvas plane.
          float px = std::clamp(std::round(size * textScale), 4.0f, 200.0f);
          // Size 20 at 2.5 pixels per unit is rasterised at 50, so k = 2.5: the rectangle grows by
          // k and the transform shrinks by it. Taking k from the clamped px keeps the text's size
          // on the canvas right even at the limits.
          float k = px / std::max(size, 1e-4f);
          LocalToClip base = r2d.transform();
          glm::mat3 shrink(glm::vec3(1.0f / k, 0, 0), glm::vec3(0, 1.0f / k, 0), glm::vec3(0, 0, 1));
          r2d.SetTransform(base * shrink, true);
          r2d.DrawTextIn(FontStyle::Bold, px, label.text, {r.x * k, r.y * k, r.w * k, r.h * k}, h, v, col);
          // Later items of this element and canvas still expect the unscaled canvas transform.
          r2d.SetTransform(base, true);
        }
        break;
      }
      case Kind::Image: {
        const auto& image = item.as<platform::Image>();
        SpriteLook look = LookOf(image.sprite);
        // The factors repeat the corner radii in DrawSprite, so that a shine follows the image's
        // outline; change both together.
        if (look == SpriteLook::Rounded) corner = 0.25f * std::min(r.w, r.h);
        if (look == SpriteLook::Cash) corner = 0.14f * std::min(r.w, r.h);
        imageColor = image.color();
        hasImage = true;
        DrawSprite(r2d, look, r, WithAlpha(image.color(), alpha), FillOf(image));
        break;
      }
      case Kind::Graphic:
        r2d.FillRect(r, WithAlpha(item.as<platform::Graphic>().color(), alpha));
        break;
      case Kind::Slider: {
        const auto& slider = item.as<platform::Slider>();
        float rad = 0.5f * std::min(r.w, r.h);
        // An image already drawn on this element serves as the track; the dark one is a fallback.
        if (!hasImage) r2d.FillRoundedRect(r, rad, {0.05f, 0.07f, 0.12f, 0.45f * alpha});
        ShapeStyle fill;
        fill.cornerRadius = rad;
        fill.fill = ShapeStyle::Fill::Horizontal;
        fill.fillAmount = slider.normalizedValue();
        r2d.FillShape(r, fill, {1.0f, 0.78f, 0.22f, alpha});
        break;
      }
      case Kind::Shine: {
        const auto& shine = item.as<platform::ShineEffect>();
        r2d.Shine(r, corner, shine.location(), shine.width, {1.0f, 1.0f, 1.0f, 0.55f * alpha});
        break;
      }
      case Kind::Particles: {
        const auto& particles = item.as<platform::UiParticles>();
        if (inWorld || particles.particles().empty()) break;
        SpriteLook look = LookOf(particles.sprite);
        Color base = hasImage ? imageColor : Color(1.0f, 0.84f, 0.3f, 1.0f);
        float size = 36.0f * std::abs(e.scale.x);
        for (const auto& p : particles.particles()) {
          float life = std::max(particles.lifetime, 1e-3f);
          // Opaque for the first two thirds of life, then fading evenly: with a lifetime of 3, age
          // 2 gives 1, age 2.5 gives 0.5 and age 3 gives 0. The floor on `life` prevents a
          // division by zero.
          float fade = std::clamp((life - p.age) / (life / 3.0f), 0.0f, 1.0f);
          Rect pr{p.position.x - size * 0.5f, float(height_) - p.position.y - size * 0.5f, size, size};
          DrawSprite(r2d, look == SpriteLook::Rect ? SpriteLook::Coin : look, pr,
                     WithAlpha(base, alpha * fade), {});
        }
        break;
      }
      case Kind::Joystick: {
        const auto& stick = item.as<platform::Joystick>();
        // Drawn only while held, and never on a world canvas, because its positions are screen
        // pixels.
        if (inWorld || !stick.isShown() || !stick.isHeld()) break;
        float travel = stick.travel();
        Vec2 b = stick.basePosition(), k = stick.knobPosition();
        Vec2 base(b.x, float(height_) - b.y), knob(k.x, float(height_) - k.y);
        r2d.FillCircle(base, travel * 1.15f, {0.05f, 0.08f, 0.14f, 0.28f * alpha});
        ShapeStyle rim;
        rim.kind = ShapeStyle::Kind::Ellipse;
        rim.ringInner = 0.9f;
        // Same radius as the base disc, so the ring lies exactly along its edge.
        float rr = travel * 1.15f;
        r2d.FillShape({base.x - rr, base.y - rr, 2 * rr, 2 * rr}, rim, {1.0f, 1.0f, 1.0f, 0.55f * alpha});
        r2d.FillCircle(knob, travel * 0.48f, {1.0f, 1.0f, 1.0f, 0.85f * alpha});
        break;
      }
    }
  }
}

}  // namespace frontend

// ui.h — the interface model: canvases of widgets in screen space that the frontend draws and touches hit.
//
// Sections:
//   1. Screen, Rect       the screen's size, density and safe area (set by the frontend or the simulator)
//   2. Canvas             the root of one widget tree (screen space, or a flat panel placed in the world)
//   3. RectTransform      where a widget sits in its parent: anchors, anchored position, size, pivot
//   4. CanvasGroup        a panel's opacity, interactivity and touch blocking, applied to its whole subtree
//   5. Widgets            Sprite, Widget (what is drawn, and its kind), Graphic, Image, Label, DimOverlay,
//                         Button, Slider, UiParticles, ShineEffect
//   6. Ui                 per-world: layout, draw order walk and draw list, hit tests, pointer routing,
//                         press by name
//
// Who calls it: the game's panels and buttons (src/core helpers show and hide panels; every screen adds
// button listeners), input.h (routes touches to buttons and asks whether a touch is over the interface),
// the simulator (`press NAME`) and the frontend (reads the draw list, sets the Screen).
//
// Conventions (shared with input.h and camera.h):
//   - Screen points are pixels with the origin at the bottom-left and y up.
//   - A canvas lays out in canvas units: one unit is scaleFactor pixels (or scaled to a reference
//     resolution). Anchors and pivots are fractions of a rectangle, (0, 0) its bottom-left corner.
//   - A widget's anchored position is its node's local position (x, y), so a local move tween and an
//     anchored-position tween move the same thing; its per-axis scale is its node's local scale (x, y),
//     applied about its pivot to it and its children.
//   - Draw order is depth-first, parents before children, earlier siblings first; later is on top. Canvases
//     draw by sortOrder, then in order of creation.
//   - What catches a touch: a Graphic with raycastTarget, or a Button, whose rectangle holds the point, in a
//     subtree whose groups all block touches and whose combined opacity is above 0. A group never catches
//     touches by itself (a full-screen panel without a background lets touches through its empty parts).
//     The colour's alpha does not matter, so an invisible image can still catch touches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene.h"

namespace platform {

struct Touch;  // input.h
class Canvas;
class Button;

// ---------------------------------------------------------------------------------------------------------
// 1. Screen, Rect
// ---------------------------------------------------------------------------------------------------------

struct Rect {
  float x = 0.0f, y = 0.0f;           ///< bottom-left corner
  float width = 0.0f, height = 0.0f;  ///< [Limit: >= 0]

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  // Half-open, so an element scaled to zero never holds a point.
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

// The screen of one world. Defaults: portrait 540 x 960 px, density 1, safe area = the whole screen.
class Screen {
 public:
  explicit Screen(World&) {}
  static Screen& Get();  // the current world's

  float width() const { return width_; }      ///< pixels
  float height() const { return height_; }    ///< pixels
  float density() const { return density_; }  ///< pixels per density-independent pixel [Limit: > 0]
  Rect safeArea() const { return safeAreaSet_ ? safeArea_ : Rect{0, 0, width_, height_}; }
  Rect fullRect() const { return {0, 0, width_, height_}; }

  void SetSize(float width, float height);  // [Limit: > 0]
  void SetDensity(float density) { density_ = density; }
  void SetSafeArea(Rect area);  // an area set once stays until ResetSafeArea
  void ResetSafeArea() { safeAreaSet_ = false; }

 private:
  float width_ = 540.0f;
  float height_ = 960.0f;
  float density_ = 1.0f;
  Rect safeArea_;
  bool safeAreaSet_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// 2. Canvas
// ---------------------------------------------------------------------------------------------------------

class Canvas : public Component {
 public:
  enum class RenderMode {
    ScreenSpace,  // laid out over the screen (or its safe area); touches hit it
    WorldSpace,   // a flat panel at the node's transform (price displays); drawn in the scene, never touched
  };

  RenderMode renderMode = RenderMode::ScreenSpace;
  int sortOrder = 0;            ///< canvases with a greater order draw on top and are hit first
  bool followSafeArea = true;   ///< the root rectangle is the safe area; false = the whole screen
  Vec2 referenceResolution{0};  ///< canvas units that fill the screen; (0, 0) = use scaleFactor [Limit: >= 0]
  float matchWidthOrHeight = 0;     ///< with a reference: 0 = match width, 1 = match height [Limit: 0..1]
  float scaleFactor = 1.0f;         ///< pixels per canvas unit without a reference [Limit: > 0]
  float worldUnitsPerUnit = 0.01f;  ///< world space only: world units per canvas unit [Limit: > 0]
  bool keepOnScreen =
      false;  ///< world space only: drawn slid inside the screen's edges while any of it shows

  // Pixels per canvas unit on the current screen.
  float EffectiveScale() const;

  void Awake() override;
};

// ---------------------------------------------------------------------------------------------------------
// 3. RectTransform
// ---------------------------------------------------------------------------------------------------------

// A widget's place in its parent's rectangle. A node under a canvas without one fills its parent.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f};    ///< fraction of the parent's rectangle [Limit: 0..1]
  Vec2 anchorMax{0.5f};    ///< fraction of the parent's rectangle [Limit: anchorMin..1]
  Vec2 pivot{0.5f};        ///< fraction of the own rectangle; the point placed and scaled about
  Vec2 sizeDelta{100.0f};  ///< canvas units added to the anchors' span (= the size when anchors meet)

  // Follows a world node: the pivot sits where the node (plus the offset) projects with the camera brain's
  // output, moved by the anchored position (canvas units). Behind the camera the widget is not drawn.
  Ref<Node> followWorldNode;
  Vec3 followWorldOffset{0.0f};  ///< world units

  Vec2 anchoredPosition() const;  // canvas units: the pivot's offset from the anchors' reference point
  void SetAnchoredPosition(Vec2 p);
  Vec2 sizeDeltaValue() const { return sizeDelta; }
  void SetSizeDelta(Vec2 s) { sizeDelta = s; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  void Stretch();  // fill the parent: anchors 0..1, no size delta, at the anchors

  Rect screenRect() const;  // pixels; empty when not under a screen-space canvas
};

// Makes a widget node under `parent` with a RectTransform at `anchor` (both anchors) of the given size.
Node& CreateUiNode(World& world, std::string name, Node& parent, Vec2 anchoredPosition, Vec2 size,
                   Vec2 anchor = Vec2(0.5f));

// ---------------------------------------------------------------------------------------------------------
// 4. CanvasGroup
// ---------------------------------------------------------------------------------------------------------

// A panel: shown = alpha 1, interactable, blocks touches; hidden = alpha 0, neither.
class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a);  // [Limit: 0..1] clamped; multiplies down the tree

  bool interactable = true;    ///< false: no button below it can be pressed (they still block touches)
  bool blocksRaycasts = true;  ///< false: nothing below it catches touches

 private:
  float alpha_ = 1.0f;
};

// ---------------------------------------------------------------------------------------------------------
// 5. Widgets
// ---------------------------------------------------------------------------------------------------------

// A sprite the frontend draws: the name content gives it ("rounded", "icon-cash"), interned once per process
// so a draw resolves it by number. Interning takes a lock; do it when building, not per frame.
class Sprite {
 public:
  Sprite() = default;
  Sprite(std::string_view name);  // NOLINT: a sprite is written as its name
  Sprite(const char* name) : Sprite(std::string_view(name)) {}
  Sprite(const std::string& name) : Sprite(std::string_view(name)) {}

  int id() const { return id_; }  ///< 0 = none (a plain rectangle); ids are dense, from 1
  std::string_view name() const;
  bool empty() const { return id_ == 0; }
  bool operator==(std::string_view name) const { return this->name() == name; }
  bool operator==(const char* name) const { return this->name() == name; }
  bool operator==(const Sprite&) const = default;

  static int Count();                      ///< ids handed out so far, plus one for "none"
  static std::string_view NameOf(int id);  ///< "" for 0 or an id never handed out

 private:
  int id_ = 0;
};

// What the frontend draws a widget as; every drawn widget says so itself, so drawing needs no casts.
enum class WidgetKind : uint8_t { Graphic, Image, Label, DimOverlay, Slider, Shine, Particles, Joystick };

// Base of everything drawn in the interface. A running widget (enabled, on an active node) is listed with
// its world's Ui under its node, in the order of the node's components; the draw list reads that list.
// A subclass that overrides OnEnable or OnDisable calls Widget's.
class Widget : public Component {
 public:
  WidgetKind widgetKind() const { return kind_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Widget(WidgetKind kind) : kind_(kind) {}

 private:
  WidgetKind kind_;
};

// Anything drawn with a colour. Catches touches over its rectangle while raycastTarget is set.
class Graphic : public Widget {
 public:
  Graphic() : Widget(WidgetKind::Graphic) {}
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool raycastTarget = true;

  // Whether a touch at `point` lands on it, given its rectangle on screen.
  virtual bool CatchesAt(Vec2 point, const Rect& rect) const { return rect.Contains(point); }

 protected:
  explicit Graphic(WidgetKind kind) : Widget(kind) {}

 private:
  Color color_{1.0f};
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  Image() : Graphic(WidgetKind::Image) {}
  Sprite sprite;  ///< what the frontend draws; none = a plain rectangle of the colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  ///< Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, 1 right,
                       ///< 2 top, 3 left
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f);  // [Limit: 0..1] clamped

 private:
  float fillAmount_ = 1.0f;
};

class Label : public Graphic {
 public:
  enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

  Label() : Graphic(WidgetKind::Label) { raycastTarget = false; }
  std::string text;
  float fontSize = 36.0f;  ///< canvas units [Limit: > 0]
  Align alignment = Align::Center;

  void SetText(std::string t) { text = std::move(t); }
};

// Dims the whole rectangle except a soft-edged elliptical hole that highlights what lies beneath.
class DimOverlay : public Graphic {
 public:
  DimOverlay() : Graphic(WidgetKind::DimOverlay) { SetColor({0.0f, 0.0f, 0.0f, 0.7f}); }

  Vec2 holeCenter{0.0f};          ///< screen pixels
  Vec2 holeRadius{0.0f};          ///< pixels per axis; (0, 0) = no hole [Limit: >= 0]
  bool holePassesTouches = true;  ///< a touch in the hole reaches what is beneath

  // Edge softness: 0 = a hard edge, 1 = the dimming fades across the whole radius.
  float smoothness() const { return smoothness_; }
  void SetSmoothness(float s);  // [Limit: 0..1] clamped

  void SetHoleOn(const RectTransform& target, float margin = 0.0f);  // around the widget's screen rectangle
  bool InHole(Vec2 point) const;
  bool CatchesAt(Vec2 point, const Rect& rect) const override;

 private:
  float smoothness_ = 1.0f;
};

// A pressable widget. Press listeners run in the order they were added; one whose owner has been freed is
// skipped. Pressing happens through Ui (a touch that goes down and up on it, PressAt, PressByName).
class Button : public Component {
 public:
  bool interactable = true;
  bool raycastTarget = true;  ///< its own rectangle catches touches even without an image

  void AddListener(const Object& owner, std::function<void()> fn);
  void AddListener(std::function<void()> fn);  // lives as long as the button
  void RemoveListeners(const Object& owner);
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Runs the listeners now (what a press does once it has been allowed). Listeners may add or remove
  // listeners of this button; the change applies from the next press.
  void Invoke();

 private:
  struct Listener {
    std::shared_ptr<detail::Liveness> owner;  // null = no owner
    const Object* ownerKey;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
};

// A bar whose value the game sets (experience, progress). The frontend draws its fill.
class Slider : public Widget {
 public:
  Slider() : Widget(WidgetKind::Slider) {}
  float minValue = 0.0f;
  float maxValue = 1.0f;  ///< [Limit: > minValue]
  float value() const { return value_; }
  void SetValue(float v);  // clamped to [minValue, maxValue]
  float normalizedValue() const;

 private:
  float value_ = 0.0f;
};

// A burst of small images flying out of the widget's centre (and optionally to a target widget). Positions
// are screen pixels the caller and the frontend can read. Capacity is fixed when first running.
class UiParticles : public Widget {
 public:
  UiParticles() : Widget(WidgetKind::Particles) {}
  struct Particle {
    Vec2 position{0.0f};  ///< screen pixels
    Vec2 velocity{0.0f};  ///< pixels per second
    float age = 0.0f;     ///< seconds
  };

  Sprite sprite;
  int maxParticles = 64;      ///< [Limit: >= 0]
  float lifetime = 1.0f;      ///< seconds [Limit: > 0]
  float speedMin = 200.0f;    ///< pixels per second
  float speedMax = 400.0f;    ///< pixels per second [Limit: >= speedMin]
  Ref<Node> target;           ///< a widget the particles fly to after attractDelay; none = they drift
  float attractDelay = 0.3f;  ///< seconds
  float attractRate = 8.0f;   ///< per second: share of the gap closed each second [Limit: > 0]

  // Emits up to `count` particles (capped by the free capacity); returns how many were emitted.
  int Emit(int count);
  void Clear() { particles_.clear(); }
  const std::vector<Particle>& particles() const { return particles_; }
  int arrivedCount() const { return arrived_; }  // particles that reached the target since the last Emit

  void Awake() override { particles_.reserve(static_cast<size_t>(maxParticles > 0 ? maxParticles : 0)); }
  void Update() override;

 private:
  std::vector<Particle> particles_;
  int arrived_ = 0;
};

// A band of light sweeping across its widget; `location` 0..1 runs from one side to the other. On and off
// with the component's enabled switch.
class ShineEffect : public Widget {
 public:
  ShineEffect() : Widget(WidgetKind::Shine) {}
  float location() const { return location_; }
  void SetLocation(float l) { location_ = l; }
  float width = 0.25f;  ///< share of the widget the band covers [Limit: 0..1]

 private:
  float location_ = 0.0f;
};

// ---------------------------------------------------------------------------------------------------------
// 6. Ui
// ---------------------------------------------------------------------------------------------------------

// One widget as the draw walk sees it.
struct UiElement {
  Node* node = nullptr;
  const Canvas* canvas = nullptr;
  Rect rect;                   ///< screen pixels (world-space canvases: canvas units about the canvas node)
  Vec2 scale{1.0f};            ///< pixels per canvas unit along each axis (fonts, particles)
  float alpha = 1.0f;          ///< product of the groups above and on it
  bool interactable = true;    ///< every group above and on it is interactable
  bool blocksRaycasts = true;  ///< every group above and on it blocks touches
};

// One widget to draw: its kind, the widget itself (cast it with as<T>() by that kind) and its element.
struct UiDrawItem {
  WidgetKind kind;
  const Widget* widget;
  template <class T>
  const T& as() const {
    return static_cast<const T&>(*widget);
  }
};

// The interface of one frame in draw order: every element and, for each, its widgets in component order.
struct UiDrawList {
  struct Element {
    UiElement element;
    uint32_t firstItem = 0;  ///< index into items
    uint32_t itemCount = 0;
  };
  std::vector<Element> elements;
  std::vector<UiDrawItem> items;
};

struct UiHit {
  Node* node = nullptr;       ///< the top element that caught the point; none = the point is free
  Button* button = nullptr;   ///< the nearest button at or above it
  bool interactable = false;  ///< that button can be pressed (its switch and every group above it)
};

enum class PressResult {
  Pressed,
  NotFound,         // no button by that name (or nothing under the point)
  NotVisible,       // inactive, transparent, scaled to nothing or off screen
  Blocked,          // another element lies on top of it at its centre
  NotInteractable,  // it or a group above it does not take presses or touches
};
const char* ToString(PressResult r);

struct PressOutcome {
  PressResult result = PressResult::NotFound;
  Node* node = nullptr;     ///< the button concerned (pressed, hidden, ...), if one was found
  Node* blocker = nullptr;  ///< for Blocked: the element on top
};

class Ui {
 public:
  explicit Ui(World& world);
  static Ui& Get();  // the current world's

  // Whether a point (pixels) or a touch lies on an element that catches touches.
  bool IsPointerOverUI(Vec2 screenPoint) const;
  bool IsPointerOverUI(const Touch& touch) const;
  UiHit Raycast(Vec2 screenPoint) const;

  // Presses what lies at a point, or the button of that name at its centre: the same hit path as a touch.
  PressOutcome PressAt(Vec2 screenPoint);
  PressOutcome PressByName(std::string_view nodeName);

  // Pointer routing (input.h calls these in Stage::Input): a button is pressed when a pointer goes down and
  // comes up on it. Going down selects the button under it (or clears the selection).
  void PointerDown(int pointerId, Vec2 screenPoint);
  void PointerUp(int pointerId, Vec2 screenPoint);
  void PointerCancel(int pointerId);
  Node* currentSelected() const { return selected_.get(); }
  void SetSelected(Node* node) { selected_ = node; }

  // Every drawn element in draw order, screen-space canvases first by order, then world-space ones.
  // Skips inactive subtrees and those whose opacity is 0.
  void Walk(const std::function<void(const UiElement&)>& visit) const;
  // The same walk as a draw list (cleared first; its capacity is kept, so a frame allocates nothing once
  // warm).
  void CollectDrawList(UiDrawList& out) const;
  Rect ScreenRectOf(const Node& node) const;  // empty when not under a screen-space canvas

  void Register(Canvas& canvas);
  void Register(Widget& widget);
  void Unregister(Widget& widget);

 private:
  void SortCanvases() const;
  PressOutcome Press(Button& button);

  World& world_;
  mutable std::vector<Ref<Canvas>> canvases_;  // in order of registration, sorted by sortOrder on use
  std::unordered_map<const Node*, std::vector<Widget*>> widgets_;  // running widgets by node, component order
  struct Pending {
    int pointerId;
    Ref<Button> button;
  };
  std::vector<Pending> pressed_;
  Ref<Node> selected_;
};

}  // namespace platform

/*
 * Lays out trees of widgets, walks them in draw order and turns pointer positions into button
 * presses. Canvases and enabled widgets register with the per-world `Ui`; each query then computes
 * frames afresh from the canvas root down, so no layout is cached between calls. Drawing, ray
 * casting and the general walk share one depth-first traversal that carries the frame and the
 * accumulated group state, and so agree on what is visible and what is on top. Presses by position
 * or name and pointer releases go through the same ray cast before a button's listeners run.
 * Sprite names are interned in a table shared by the whole process.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/time.h"

namespace platform {

namespace {

// A widget's local frame: local (0, 0)..size is its rectangle in canvas units; screen = offset + scale *
// local.
struct Frame {
  Vec2 offset{0.0f};
  Vec2 scale{1.0f};
  Vec2 size{0.0f};
};

// What the groups from the canvas root down to a node add up to.
struct GroupState {
  // These are the neutral values: a path without groups leaves a node opaque, interactable and
  // blocking.
  float alpha = 1.0f;
  bool interactable = true;
  bool blocks = true;
};

// Scans in component order and returns the first enabled match, or null when there is none.
template <class T>
T* EnabledComponent(const Node& n) {
  for (auto& c : n.components())
    if (!c->destroyed() && c->enabled())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

// A negative scale puts the far corner before the offset, so the corners are sorted. Offset 100,
// scale -1 and size 50 span 100 to 50, which gives x = 50 and width 50.
Rect ToRect(const Frame& f) {
  Vec2 a = f.offset;
  Vec2 b = f.offset + f.scale * f.size;
  Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Alpha multiplies (0.5 under 0.5 gives 0.25) and the flags can only turn from true to false. The
// order of nodes therefore does not matter, which lets GroupsAbove go upwards while WalkNode goes
// downwards.
void ApplyGroups(const Node& n, GroupState& s) {
  for (auto& c : n.components())
    if (!c->destroyed() && c->enabled())
      if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
        s.alpha *= g->alpha();
        s.interactable = s.interactable && g->interactable;
        s.blocks = s.blocks && g->blocksRaycasts;
      }
}

Frame RootFrame(const Canvas& canvas) {
  // A world-space canvas is laid out in its own units, centred on its origin, with 100 by 100
  // units when the root has no RectTransform.
  if (canvas.renderMode == Canvas::RenderMode::WorldSpace) {
    auto* rt = canvas.node().GetComponent<RectTransform>();
    Vec2 size = rt ? glm::max(rt->sizeDelta, Vec2(0.0f)) : Vec2(100.0f);
    return {-size * 0.5f, Vec2(1.0f), size};
  }
  const Screen& screen = canvas.node().world().Get<Screen>();
  Rect r = canvas.followSafeArea ? screen.safeArea() : screen.fullRect();
  float s = canvas.EffectiveScale();
  // The size is divided by the scale because Frame sizes are in canvas units: 1080 pixels at scale
  // 2 are 540 units. EffectiveScale must stay above zero for this.
  return {r.min(), Vec2(s), r.size() / s};
}

// The child's frame inside its parent's; false when it follows a world node that is behind the camera.
bool ChildFrame(const Frame& parent, const Node& n, const RectTransform* rt, bool screenSpace, Frame& out) {
  // A node without a RectTransform takes no part in layout: its children see the grandparent's
  // frame, and its own local position and scale are ignored.
  if (!rt) {
    out = parent;
    return true;
  }
  // With both anchors at one point the span is zero and sizeDelta is the size itself. With anchors
  // 0 and 1 it is a difference from the parent: 200 wide with sizeDelta -20 gives 180. The clamp
  // stops a large negative delta from turning the size negative.
  Vec2 span = (rt->anchorMax - rt->anchorMin) * parent.size;
  Vec2 size = glm::max(span + rt->sizeDelta, Vec2(0.0f));
  Vec2 pivotPos;
  Node* follow = rt->followWorldNode.get();
  if (follow && screenSpace) {
    CameraBrain* brain = n.world().TryGet<CameraBrain>();
    Vec3 sp = brain ? brain->WorldToScreenPoint(follow->position() + rt->followWorldOffset) : Vec3(0, 0, 1);
    if (sp.z <= 0.0f) return false;
    Vec2 local;
    // Inverts the parent's mapping from local units to pixels: a point at 300 with offset 100 and
    // scale 2 becomes 100. A parent scaled to zero has no inverse, so 0 is used.
    local.x = parent.scale.x != 0.0f ? (sp.x - parent.offset.x) / parent.scale.x : 0.0f;
    local.y = parent.scale.y != 0.0f ? (sp.y - parent.offset.y) / parent.scale.y : 0.0f;
    pivotPos = local + rt->anchoredPosition();
  } else {
    // With anchors 0 and 1, a parent 200 wide, pivot 0.5 and position 10, the pivot lands at 0 +
    // 100 + 10 = 110.
    pivotPos = rt->anchorMin * parent.size + span * rt->pivot + rt->anchoredPosition();
  }
  Vec2 s(n.localScale().x, n.localScale().y);
  // Scaling happens around the pivot. For a pivot at 100, size 40 and pivot 0.5, the corner is at
  // 80 with scale 1 and at 60 with scale 2, while the pivot stays put.
  out.offset = parent.offset + parent.scale * (pivotPos - s * rt->pivot * size);
  out.scale = parent.scale * s;
  out.size = size;
  return true;
}

// Depth-first walk of one canvas in draw order. `visit(const UiElement&)`.
template <class F>
void WalkNode(const Node& n, const Canvas& canvas, const Frame& parent, GroupState groups, bool isRoot,
              F& visit) {
  Frame frame;
  // The root's frame comes ready from RootFrame, and WalkCanvas has already tested that the root
  // is active.
  if (isRoot) {
    frame = parent;
  } else {
    if (!n.activeSelf() || n.destroyed()) return;
    if (n.GetComponent<Canvas>()) return;  // a nested canvas is walked as a root of its own
    bool screenSpace = canvas.renderMode == Canvas::RenderMode::ScreenSpace;
    if (!ChildFrame(parent, n, n.GetComponent<RectTransform>(), screenSpace, frame)) return;
  }
  // `groups` is this call's own copy, so a node's groups affect its descendants but not its
  // siblings.
  ApplyGroups(n, groups);
  // A product that has reached zero cannot rise again, so the whole subtree is skipped. Fully
  // transparent widgets thus catch no touches either.
  if (groups.alpha <= 0.0f) return;
  UiElement e;
  e.node = const_cast<Node*>(&n);
  e.canvas = &canvas;
  e.rect = ToRect(frame);
  e.scale = frame.scale;
  e.alpha = groups.alpha;
  e.interactable = groups.interactable;
  e.blocksRaycasts = groups.blocks;
  // Visiting the parent before its children, and siblings in order, means later visits lie on top.
  // Raycast depends on this.
  visit(e);
  for (const Node* child : n.children()) WalkNode(*child, canvas, frame, groups, false, visit);
}

template <class F>
void WalkCanvas(const Canvas& canvas, F& visit) {
  const Node& root = canvas.node();
  // WalkNode tests only each node's own active flag, so the ancestors of the canvas have to be
  // checked here. The group state starts fresh, so a nested canvas inherits nothing from groups
  // above it.
  if (!canvas.enabled() || !root.activeInHierarchy() || root.destroyed()) return;
  WalkNode(root, canvas, RootFrame(canvas), GroupState{}, true, visit);
}

// One catching component is enough. Graphics decide through CatchesAt, which lets DimOverlay
// refuse points in its hole; a button catches over its whole rectangle and needs no graphic.
bool Catches(const Node& n, Vec2 p, const Rect& rect) {
  for (auto& c : n.components()) {
    if (c->destroyed() || !c->enabled()) continue;
    if (auto* g = dynamic_cast<Graphic*>(c.get())) {
      if (g->raycastTarget && g->CatchesAt(p, rect)) return true;
    } else if (auto* b = dynamic_cast<Button*>(c.get())) {
      if (b->raycastTarget && rect.Contains(p)) return true;
    }
  }
  return false;
}

// The groups on the path from the node's canvas root down to the node; false when it has no canvas.
bool GroupsAbove(const Node& n, GroupState& out) {
  // Stops at the nearest canvas, its own groups included, to match where WalkCanvas starts. On
  // failure `out` has still been changed by the nodes passed.
  for (const Node* p = &n; p; p = p->parent()) {
    ApplyGroups(*p, out);
    if (p->GetComponent<Canvas>()) return true;
  }
  return false;
}

// The frame of any node under a canvas; false when it has none or follows a point behind the camera.
bool FrameOf(const Node& n, Frame& out, const Canvas*& canvas) {
  // Recurses up to the nearest canvas, then applies ChildFrame once per level on the way back.
  // Active and enabled states are not consulted, so a hidden widget still has a frame.
  if (auto* c = n.GetComponent<Canvas>()) {
    canvas = c;
    out = RootFrame(*c);
    return true;
  }
  const Node* parent = n.parent();
  if (!parent) return false;
  Frame pf;
  if (!FrameOf(*parent, pf, canvas)) return false;
  return ChildFrame(pf, n, n.GetComponent<RectTransform>(),
                    canvas->renderMode == Canvas::RenderMode::ScreenSpace, out);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Screen, Canvas, RectTransform
// ---------------------------------------------------------------------------------------------------------

Screen& Screen::Get() { return World::Current().Get<Screen>(); }

void Screen::SetSize(float width, float height) {
  // A minimum of one pixel keeps the logarithms in Canvas::EffectiveScale finite.
  width_ = std::max(1.0f, width);
  height_ = std::max(1.0f, height);
}

void Screen::SetSafeArea(Rect area) {
  safeArea_ = area;
  safeAreaSet_ = true;
}

float Canvas::EffectiveScale() const {
  if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f) {
    const Screen& s = node().world().Get<Screen>();
    float logW = std::log2(s.width() / referenceResolution.x);
    float logH = std::log2(s.height() / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms gives a geometric mean. A width ratio of 2 and a height ratio of 0.5 at
    // match 0.5 have logs 1 and -1, so the scale is 1, where a plain average would give 1.25.
    return std::exp2(logW + (logH - logW) * m);
  }
  return scaleFactor > 0.0f ? scaleFactor : 1.0f;
}

// A disabled canvas stays registered and is skipped by WalkCanvas; SortCanvases drops the entry
// once its reference is empty.
void Canvas::Awake() { world().Get<Ui>().Register(*this); }

// The position is kept in the node's local x and y, so anything that moves the node locally also
// moves the widget.
Vec2 RectTransform::anchoredPosition() const {
  Vec3 p = node().localPosition();
  return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  // Depth is carried over, since only x and y belong to the layout.
  Vec3 l = node().localPosition();
  node().SetLocalPosition({p.x, p.y, l.z});
}

// The span becomes the parent's size and the pivot terms cancel, so at scale 1 the widget covers
// its parent exactly, whatever its pivot.
void RectTransform::Stretch() {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  sizeDelta = Vec2(0.0f);
  SetAnchoredPosition(Vec2(0.0f));
}

Rect RectTransform::screenRect() const { return node().world().Get<Ui>().ScreenRectOf(node()); }

Node& CreateUiNode(World& world, std::string name, Node& parent, Vec2 anchoredPosition, Vec2 size,
                   Vec2 anchor) {
  Node& n = world.CreateNode(std::move(name), &parent);
  auto& rt = n.AddComponent<RectTransform>();
  // Equal anchors make the span zero, so `size` is the widget's real size and does not follow the
  // parent's.
  rt.SetAnchors(anchor, anchor);
  rt.sizeDelta = size;
  rt.SetAnchoredPosition(anchoredPosition);
  return n;
}

// ---------------------------------------------------------------------------------------------------------
// Widgets
// ---------------------------------------------------------------------------------------------------------

void CanvasGroup::SetAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

// ----- Sprite and Widget ------------------------------------------------------------------------------------

namespace {

struct SpriteNames {
  std::mutex mutex;
  std::deque<std::string> names{std::string()};   // by id; id 0 = none; a deque never moves its strings
  std::unordered_map<std::string_view, int> ids;  // views of `names`
};

// A local static is built on first use, so sprites constructed during static initialization
// elsewhere already find the table, and its construction is thread-safe.
SpriteNames& TheSpriteNames() {
  static SpriteNames names;
  return names;
}

}  // namespace

Sprite::Sprite(std::string_view name) {
  if (name.empty()) return;
  SpriteNames& s = TheSpriteNames();
  std::lock_guard lock(s.mutex);
  if (auto it = s.ids.find(name); it != s.ids.end()) {
    id_ = it->second;
    return;
  }
  // Taken before the insertion, this is the index the new string will get; the first named sprite
  // gets 1.
  id_ = static_cast<int>(s.names.size());
  // The key must view the stored string, not the argument, whose characters may be gone after this
  // call.
  s.ids.emplace(s.names.emplace_back(name), id_);
}

std::string_view Sprite::name() const { return NameOf(id_); }

// The reserved empty entry counts too, so valid ids run from 0 to Count() - 1.
int Sprite::Count() {
  SpriteNames& s = TheSpriteNames();
  std::lock_guard lock(s.mutex);
  return static_cast<int>(s.names.size());
}

// The view stays usable after the lock is released because names are only ever added. Ids out of
// range give an empty view.
std::string_view Sprite::NameOf(int id) {
  SpriteNames& s = TheSpriteNames();
  std::lock_guard lock(s.mutex);
  if (id <= 0 || static_cast<size_t>(id) >= s.names.size()) return {};
  return s.names[static_cast<size_t>(id)];
}

void Widget::OnEnable() { world().Get<Ui>().Register(*this); }
void Widget::OnDisable() {
  // Disabling tolerates a world that has no Ui, whereas enabling requires one.
  if (auto* ui = world().TryGet<Ui>()) ui->Unregister(*this);
}

void Image::SetFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

void DimOverlay::SetSmoothness(float s) { smoothness_ = std::clamp(s, 0.0f, 1.0f); }

// For a 100 by 40 target the radii are about 70.7 and 28.3, plus the margin. The hole is computed
// once in screen space, so call this again when the target moves.
void DimOverlay::SetHoleOn(const RectTransform& target, float margin) {
  Rect r = target.screenRect();
  holeCenter = r.center();
  // The ellipse through the rectangle's corners, so the whole widget shows.
  holeRadius = r.size() * (0.5f * std::sqrt(2.0f)) + Vec2(margin);
}

bool DimOverlay::InHole(Vec2 point) const {
  // A radius of zero or less means there is no hole, and the test also keeps the division below
  // valid.
  if (holeRadius.x <= 0.0f || holeRadius.y <= 0.0f) return false;
  Vec2 d = (point - holeCenter) / holeRadius;
  return glm::dot(d, d) < 1.0f;
}

bool DimOverlay::CatchesAt(Vec2 point, const Rect& rect) const {
  // Refusing the point leaves Raycast with whatever was found beneath the overlay.
  if (holePassesTouches && InHole(point)) return false;
  return rect.Contains(point);
}

// The liveness record lets Invoke skip an owner that has gone; the raw address is only a key that
// RemoveListeners compares.
void Button::AddListener(const Object& owner, std::function<void()> fn) {
  listeners_.push_back({owner.liveness(), &owner, std::move(fn)});
}

// A listener without an owner runs on every Invoke, and RemoveListeners cannot match it.
void Button::AddListener(std::function<void()> fn) {
  listeners_.push_back({nullptr, nullptr, std::move(fn)});
}

void Button::RemoveListeners(const Object& owner) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.ownerKey == &owner; });
}

void Button::Invoke() {
  // A listener may close the panel and detach every listener of this very button; run the list as it was.
  std::vector<Listener> snapshot = listeners_;
  // Liveness is read just before each call, so an owner that dies during an earlier listener is
  // skipped. A listener merely removed during the run is still called this time.
  for (auto& l : snapshot)
    if (!l.owner || l.owner->alive) l.fn();
}

// std::clamp needs an ordered range; with maxValue below minValue the value is pinned to minValue.
void Slider::SetValue(float v) { value_ = std::clamp(v, minValue, std::max(minValue, maxValue)); }

float Slider::normalizedValue() const {
  return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
}

// Emits at most what fits and returns that number: with 60 of 64 particles alive, asking for 10
// yields 4. The arrival count restarts here, and particles still in flight from an earlier call
// add to it.
int UiParticles::Emit(int count) {
  arrived_ = 0;
  int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  int n = std::clamp(count, 0, room);
  Vec2 origin = node().world().Get<Ui>().ScreenRectOf(node()).center();
  Random& rng = node().world().Get<Random>();
  for (int i = 0; i < n; ++i) {
    float angle = rng.NextFloat(0.0f, 6.2831853f);
    float speed = rng.NextFloat(speedMin, std::max(speedMin, speedMax));
    particles_.push_back({origin, Vec2(std::cos(angle), std::sin(angle)) * speed, 0.0f});
  }
  return n;
}

void UiParticles::Update() {
  float dt = Time::deltaTime();
  Node* t = target.get();
  Vec2 goal = t ? node().world().Get<Ui>().ScreenRectOf(*t).center() : Vec2(0.0f);
  // The index moves on only when a particle is kept, because removal puts another, not yet updated
  // one in its slot.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    bool gone = false;
    if (t && p.age >= attractDelay) {
      // Capping the blend at 1 prevents overshoot on a long frame: rate 8 with dt 0.25 would give
      // 2, but the particle lands on the goal instead.
      p.position = glm::mix(p.position, goal, std::min(1.0f, attractRate * dt));
      // Each step covers only a fraction of the distance, so arrival is a radius of 2 pixels
      // rather than equality.
      if (glm::distance(p.position, goal) < 2.0f) {
        ++arrived_;
        gone = true;
      }
    } else {
      p.position += p.velocity * dt;
    }
    // Particles that run out of lifetime are removed without counting as arrived. Removal moves
    // the last particle here, so order is not kept, and `p` must not be used afterwards.
    if (gone || p.age >= lifetime) {
      particles_[i] = particles_.back();
      particles_.pop_back();
    } else {
      ++i;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Ui
// ---------------------------------------------------------------------------------------------------------

const char* ToString(PressResult r) {
  switch (r) {
    case PressResult::Pressed:
      return "pressed";
    case PressResult::NotFound:
      return "not found";
    case PressResult::NotVisible:
      return "not visible";
    case PressResult::Blocked:
      return "blocked";
    case PressResult::NotInteractable:
      return "not interactable";
  }
  return "?";
}

Ui::Ui(World& world) : world_(world) {
  // These are starting capacities that avoid early allocations, not limits.
  canvases_.reserve(16);
  pressed_.reserve(10);
}

Ui& Ui::Get() { return World::Current().Get<Ui>(); }

void Ui::Register(Canvas& canvas) {
  for (auto& c : canvases_)
    if (c.get() == &canvas) return;
  canvases_.emplace_back(&canvas);
}

void Ui::Register(Widget& widget) {
  std::vector<Widget*>& list = widgets_[&widget.node()];
  if (std::find(list.begin(), list.end(), &widget) != list.end()) return;
  // Keep the node's component order: a widget enabled later may sit earlier on the node.
  auto at = std::find_if(list.begin(), list.end(),
                         [&](const Widget* w) { return w->creationIndex() > widget.creationIndex(); });
  // With creation indexes 3 and 7 listed, a widget with index 5 goes in before 7; when none is
  // larger, it goes at the end.
  list.insert(at, &widget);
}

void Ui::Unregister(Widget& widget) {
  auto it = widgets_.find(&widget.node());
  if (it == widgets_.end()) return;
  std::erase(it->second, &widget);
  // Erasing the empty list leaves no key for a node that may be destroyed and whose address may be
  // reused.
  if (it->second.empty()) widgets_.erase(it);
}

void Ui::SortCanvases() const {
  // Empty references must go first, since the sort dereferences each entry. Sorting on each query
  // means a changed sortOrder needs no notification.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  // Insertion sort: stable (ties keep the order of creation) and allocation-free.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
}

// World-space canvases come after all screen-space ones, whatever their sortOrder. `visit` must
// not register canvases, because that could reallocate the list being iterated.
void Ui::Walk(const std::function<void(const UiElement&)>& visit) const {
  SortCanvases();
  auto forward = [&](const UiElement& e) { visit(e); };
  for (auto& c : canvases_)
    if (c->renderMode == Canvas::RenderMode::ScreenSpace) WalkCanvas(*c, forward);
  for (auto& c : canvases_)
    if (c->renderMode == Canvas::RenderMode::WorldSpace) WalkCanvas(*c, forward);
}

void Ui::CollectDrawList(UiDrawList& out) const {
  out.elements.clear();
  out.items.clear();
  SortCanvases();
  auto add = [&](const UiElement& e) {
    UiDrawList::Element& el = out.elements.emplace_back();
    el.element = e;
    // Each element owns a contiguous range of `items`: if two widgets precede it and it has three,
    // firstItem is 2 and itemCount 3. A node without widgets still gets an element, with a count
    // of 0. The items hold raw pointers, so the list is valid only while those widgets live.
    el.firstItem = static_cast<uint32_t>(out.items.size());
    if (auto it = widgets_.find(e.node); it != widgets_.end())
      for (const Widget* w : it->second) out.items.push_back({w->widgetKind(), w});
    el.itemCount = static_cast<uint32_t>(out.items.size()) - el.firstItem;
  };
  for (auto& c : canvases_)
    if (c->renderMode == Canvas::RenderMode::ScreenSpace) WalkCanvas(*c, add);
  for (auto& c : canvases_)
    if (c->renderMode == Canvas::RenderMode::WorldSpace) WalkCanvas(*c, add);
}

UiHit Ui::Raycast(Vec2 p) const {
  SortCanvases();
  const Node* top = nullptr;
  auto probe = [&](const UiElement& e) {
    // Each later catch overwrites the earlier one, so the topmost node remains at the end.
    if (e.blocksRaycasts && Catches(*e.node, p, e.rect)) top = e.node;
  };
  for (auto& c : canvases_)
    if (c->renderMode == Canvas::RenderMode::ScreenSpace) WalkCanvas(*c, probe);
  UiHit hit;
  if (!top) return hit;
  hit.node = const_cast<Node*>(top);
  // The catching node may be a label or icon inside a button, so the nearest button at or above it
  // takes the hit.
  for (const Node* n = top; n; n = n->parent()) {
    if (auto* b = EnabledComponent<Button>(*n)) {
      hit.button = b;
      // Collected from the button's node, since a group between the button and the hit child must
      // not affect the button.
      GroupState g;
      GroupsAbove(*n, g);
      hit.interactable = b->interactable && g.interactable;
      break;
    }
    // Tested after the button, so a button on the canvas node itself still counts.
    if (n->GetComponent<Canvas>()) break;
  }
  return hit;
}

bool Ui::IsPointerOverUI(Vec2 screenPoint) const { return Raycast(screenPoint).node != nullptr; }

bool Ui::IsPointerOverUI(const Touch& touch) const { return IsPointerOverUI(touch.position); }

Rect Ui::ScreenRectOf(const Node& node) const {
  Frame f;
  const Canvas* canvas = nullptr;
  // `canvas` may still be null when FrameOf fails, so the order of the two tests matters.
  if (!FrameOf(node, f, canvas) || canvas->renderMode != Canvas::RenderMode::ScreenSpace) return {};
  return ToRect(f);
}

PressOutcome Ui::Press(Button& button) {
  // Selecting before the listeners run keeps a selection made by a listener from being
  // overwritten. Interactability is not tested here; the callers have done so.
  selected_ = &button.node();
  button.Invoke();
  return {PressResult::Pressed, &button.node(), nullptr};
}

PressOutcome Ui::PressAt(Vec2 screenPoint) {
  UiHit hit = Raycast(screenPoint);
  if (!hit.node) return {PressResult::NotFound, nullptr, nullptr};
  if (!hit.button) return {PressResult::Blocked, nullptr, hit.node};
  if (!hit.interactable) return {PressResult::NotInteractable, &hit.button->node(), nullptr};
  return Press(*hit.button);
}

PressOutcome Ui::PressByName(std::string_view nodeName) {
  // Copies of one template share names: take the first that is active, else report the first found.
  Button* target = nullptr;
  Button* inactive = nullptr;
  for (Button* b : world_.FindObjectsOfType<Button>(true)) {
    if (b->node().name() != nodeName) continue;
    if (b->isActiveAndEnabled()) {
      target = b;
      break;
    }
    if (!inactive) inactive = b;
  }
  if (!target) {
    if (inactive) return {PressResult::NotVisible, &inactive->node(), nullptr};
    return {PressResult::NotFound, nullptr, nullptr};
  }
  Node& node = target->node();
  GroupState groups;
  // ScreenRectOf is empty for world-space canvases and for followed points behind the camera, so
  // both end as NotVisible below.
  Rect rect = ScreenRectOf(node);
  bool underCanvas = GroupsAbove(node, groups);
  Vec2 centre = rect.center();
  if (!underCanvas || groups.alpha <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f ||
      !world_.Get<Screen>().fullRect().Contains(centre))
    return {PressResult::NotVisible, &node, nullptr};
  // Without this test a button whose groups ignore ray casts would be missed by Raycast and
  // reported as Blocked.
  if (!groups.blocks) return {PressResult::NotInteractable, &node, nullptr};
  // Only the centre is probed: a widget covering it blocks the press and is returned as the
  // blocker, while one covering just an edge does not.
  UiHit hit = Raycast(centre);
  if (hit.button != target) return {PressResult::Blocked, &node, hit.node};
  if (!hit.interactable) return {PressResult::NotInteractable, &node, nullptr};
  return Press(*target);
}

void Ui::PointerDown(int pointerId, Vec2 screenPoint) {
  // Drops a press left over from a missing release, so each pointer has at most one pending entry.
  std::erase_if(pressed_, [&](const Pending& p) { return p.pointerId == pointerId; });
  UiHit hit = Raycast(screenPoint);
  if (hit.button && hit.interactable) {
    pressed_.push_back({pointerId, hit.button});
    selected_ = &hit.button->node();
  } else {
    // Pressing empty space, or a button that is not interactable, clears the selection.
    selected_ = nullptr;
  }
}

void Ui::PointerUp(int pointerId, Vec2 screenPoint) {
  auto it = std::find_if(pressed_.begin(), pressed_.end(),
                         [&](const Pending& p) { return p.pointerId == pointerId; });
  if (it == pressed_.end()) return;
  Button* down = it->button.get();
  // The entry is removed before the listeners run, since a listener may send pointer events that
  // change `pressed_` and invalidate the iterator.
  pressed_.erase(it);
  if (!down) return;
  UiHit hit = Raycast(screenPoint);
  // Only the two ends count: dragging off the button and back still clicks. Interactability is
  // tested again because it may have changed while the pointer was down.
  if (hit.button == down && hit.interactable) down->Invoke();
}

void Ui::PointerCancel(int pointerId) {
  // Forgets the press without invoking the button; the selection made by PointerDown stays.
  std::erase_if(pressed_, [&](const Pending& p) { return p.pointerId == pointerId; });
}

}  // namespace platform

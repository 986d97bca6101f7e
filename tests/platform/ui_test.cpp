/*
 * Builds small interface trees in a World and checks them through the Ui service: where widgets
 * land on screen, which touches and presses reach a button, what is drawn and in which order. The
 * shared fixture supplies one canvas and helpers for widgets, buttons and full-screen panels,
 * while the press table builds its own World for each case. Most checks read the result straight
 * after a change; a test steps the world where time, the camera or the freeing of destroyed
 * objects matters. The last test stands apart and covers the interning of sprite names.
 */
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/camera.h"

using namespace platform;

namespace {

// A portrait screen (540 x 960) with one canvas over it.
struct UiFixture : ::testing::Test {
  // Declared first because the members below are initialised from it, in declaration order.
  World world;
  Ui& ui = world.Get<Ui>();
  Screen& screen = world.Get<Screen>();
  Node& canvasNode = world.CreateNode("Canvas");
  Canvas& canvas = canvasNode.AddComponent<Canvas>();

  // The position is counted from the parent's centre with y upwards, so {0, 300} on the 540 x 960
  // canvas puts the widget's centre at (270, 780).
  Node& Widget(const char* name, Node& parent, Vec2 pos, Vec2 size) {
    return CreateUiNode(world, name, parent, pos, size);
  }
  // A button with a background image, counting its presses.
  Button& MakeButton(const char* name, Node& parent, Vec2 pos, int& presses) {
    Node& n = Widget(name, parent, pos, {120, 60});
    // The image makes the button's rectangle a touch target, so position-based presses can find
    // it.
    n.AddComponent<Image>();
    auto& b = n.AddComponent<Button>();
    // The counter is captured by reference, so it has to stay alive for as long as the button can
    // be pressed.
    b.AddListener([&presses] { ++presses; });
    return b;
  }
  // Covers the whole canvas. Without a background the panel itself catches no touch, only the
  // widgets on it do; with one, its image covers everything beneath.
  Node& FullScreenPanel(const char* name, bool withBackground) {
    Node& n = world.CreateNode(name, &canvasNode);
    n.AddComponent<RectTransform>().Stretch();
    n.AddComponent<CanvasGroup>();
    if (withBackground) n.AddComponent<Image>();
    return n;
  }
};

TEST_F(UiFixture, LayoutFromAnchorsPivotSizeAndScale) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec3 scale;
    Rect expected;
  };
  // Expected rectangles are {left, bottom, width, height} in pixels. The size is added to the span
  // between the anchors: stretched over 540 x 960 with {-20, -20} gives 520 x 940. The pivot is
  // the point that gets placed: for the top-right corner it lies at (540 - 10, 960 - 10) = (530,
  // 950), and taking off 80 x 40 gives (450, 910).
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {1, 1, 1},
       {220, 455, 100, 50}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -20},
       {1, 1, 1},
       {10, 10, 520, 940}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40}, {1, 1, 1}, {450, 910, 80, 40}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {0, 100}, {1, 1, 1}, {0, 20, 540, 100}},
      {"scaled about its pivot",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {100, 50},
       {2, 0.5f, 1},
       {270, 480, 200, 25}},
      {"scaled to nothing",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {0, 1, 1},
       {270, 455, 0, 50}},
  };
  for (const Case& c : cases) {
    Node& n = world.CreateNode(c.what, &canvasNode);
    auto& rt = n.AddComponent<RectTransform>();
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.pivot = c.pivot;
    rt.SetAnchoredPosition(c.pos);
    rt.sizeDelta = c.size;
    // Scale works about the pivot: with the pivot at the lower left the corner stays at (270, 480)
    // and 100 x 50 becomes 200 x 25. A zero scale still yields a placed rectangle of zero width.
    n.SetLocalScale(c.scale);
    EXPECT_EQ(rt.screenRect(), c.expected) << c.what;
  }
}

TEST_F(UiFixture, ChildrenFollowParentScaleSafeAreaAndReferenceResolution) {
  Node& bar = Widget("bar", canvasNode, {0, 0}, {200, 100});
  Node& icon = Widget("icon", bar, {50, 0}, {20, 20});
  // The anchored position is the node's local position: a local move tween moves the widget.
  icon.SetLocalPosition({60, 0, 0});
  EXPECT_EQ(icon.GetComponent<RectTransform>()->anchoredPosition(), Vec2(60, 0));
  // The bar's centre is (270, 480), so the icon's centre is at x = 270 + 60 = 330, and half its
  // size takes the corner to (320, 470).
  EXPECT_EQ(icon.GetComponent<RectTransform>()->screenRect(), (Rect{320, 470, 20, 20}));
  bar.SetLocalScale({0.5f, 0.5f, 1});  // shrinks about the bar's centre, carrying the icon inward
  // The offset of 60 halves to 30 and the size to 10, which puts the centre at (300, 480) and the
  // corner at (295, 475).
  EXPECT_EQ(icon.GetComponent<RectTransform>()->screenRect(), (Rect{295, 475, 10, 10}));

  Node& top = world.CreateNode("top", &canvasNode);
  auto& stretch = top.AddComponent<RectTransform>();
  stretch.Stretch();
  screen.SetSafeArea({0, 40, 540, 880});
  // No step runs between the change and the reading, so the rectangle has to reflect the current
  // safe area at once.
  EXPECT_EQ(stretch.screenRect(), (Rect{0, 40, 540, 880}));
  canvas.followSafeArea = false;
  EXPECT_EQ(stretch.screenRect(), (Rect{0, 0, 540, 960}));

  // Laid out for 1080 x 1920: every unit is half a pixel on this screen.
  canvas.referenceResolution = {1080, 1920};
  Node& box = Widget("box", canvasNode, {100, 0}, {100, 100});
  // The factor is 540 / 1080 = 0.5: the offset of 100 becomes 50 pixels and the box 50 x 50,
  // centred on (320, 480).
  EXPECT_EQ(box.GetComponent<RectTransform>()->screenRect(), (Rect{295, 455, 50, 50}));
}

// Pressing by name has to give the outcome a finger would get. Each case starts with a full-screen
// panel above the button, and its setup changes that scene before the single press.
TEST_F(UiFixture, PressByNameFollowsTheTouchPath) {
  struct Case {
    const char* what;
    std::function<void(Node& panel, Button& btn)> setup;
    PressResult expected;
    // True only where the outcome should name the panel as the blocker; otherwise the blocker must
    // be null.
    bool blockerIsPanel;
  };
  const Case cases[] = {
      {"free", [](Node& p, Button&) { p.SetActive(false); }, PressResult::Pressed, false},
      {"under a shown panel", [](Node&, Button&) {}, PressResult::Blocked, true},
      {"panel hidden",
       [](Node& p, Button&) {
         auto* g = p.GetComponent<CanvasGroup>();
         g->SetAlpha(0);
         // With blocksRaycasts off the panel no longer stops the touch, although its node stays
         // active.
         g->interactable = g->blocksRaycasts = false;
       },
       PressResult::Pressed, false},
      {"panel fading out but no longer blocking",
       [](Node& p, Button&) {
         // The panel is still visible at 0.6, so this case shows that blocking follows the flag
         // and not the opacity.
         p.GetComponent<CanvasGroup>()->SetAlpha(0.6f);
         p.GetComponent<CanvasGroup>()->blocksRaycasts = false;
       },
       PressResult::Pressed, false},
      {"button switched off",
       [](Node& p, Button& b) {
         p.SetActive(false);
         b.interactable = false;
       },
       PressResult::NotInteractable, false},
      {"group above not interactable",
       [](Node& p, Button& b) {
         p.SetActive(false);
         // The button's parent is the hud. Its group switches off the buttons below it even though
         // the button's own flag is still on.
         b.node().parent()->GetComponent<CanvasGroup>()->interactable = false;
       },
       PressResult::NotInteractable, false},
      {"scaled to zero",
       [](Node& p, Button& b) {
         p.SetActive(false);
         b.node().SetLocalScale(Vec3(0));
       },
       PressResult::NotVisible, false},
      {"transparent group",
       [](Node& p, Button& b) {
         p.SetActive(false);
         // The opacity of a group above counts as well: at zero the button is reported as not
         // visible, not as blocked or switched off.
         b.node().parent()->GetComponent<CanvasGroup>()->SetAlpha(0);
       },
       PressResult::NotVisible, false},
      {"inactive",
       [](Node& p, Button& b) {
         p.SetActive(false);
         b.node().SetActive(false);
       },
       PressResult::NotVisible, false},
  };
  for (const Case& c : cases) {
    // A new world for each case, hiding nothing from the fixture's own, so one case's changes
    // cannot reach the next.
    World w;
    Node& root = w.CreateNode("Canvas");
    root.AddComponent<Canvas>();
    Node& hud = CreateUiNode(w, "hud", root, {0, 0}, {540, 960});
    hud.AddComponent<CanvasGroup>();
    int presses = 0;
    Node& bn = CreateUiNode(w, "PlayBtn", hud, {0, -200}, {120, 60});
    bn.AddComponent<Image>();
    auto& btn = bn.AddComponent<Button>();
    btn.AddListener([&] { ++presses; });
    Node& panel = w.CreateNode("Settings", &root);  // a later sibling: drawn on top of the hud
    panel.AddComponent<RectTransform>().Stretch();
    panel.AddComponent<CanvasGroup>();
    panel.AddComponent<Image>();
    c.setup(panel, btn);

    PressOutcome out = w.Get<Ui>().PressByName("PlayBtn");
    EXPECT_EQ(out.result, c.expected) << c.what << ": " << ToString(out.result);
    // The listener must run exactly once on success and not at all when the press is refused.
    EXPECT_EQ(presses, c.expected == PressResult::Pressed ? 1 : 0) << c.what;
    EXPECT_EQ(out.blocker, c.blockerIsPanel ? &panel : nullptr) << c.what;
    // The button that was found is reported even when the press is refused, so a caller can tell
    // which node was meant.
    EXPECT_EQ(out.node, &bn) << c.what;
  }
  EXPECT_EQ(ui.PressByName("Nope").result, PressResult::NotFound);
}

TEST_F(UiFixture, PanelsWithoutBackgroundLetTouchesThroughTheirEmptyParts) {
  Node& hud = FullScreenPanel("arcadeUI", false);
  int presses = 0;
  // Centred at (270, 780) and 120 x 60 in size, so it covers y from 750 to 810; the point (270,
  // 200) below falls on the empty part of the panel.
  MakeButton("settingsBtn", hud, {0, 300}, presses);
  EXPECT_FALSE(ui.IsPointerOverUI(Vec2(270, 200))) << "the joystick must work under a shown interface";
  EXPECT_TRUE(ui.IsPointerOverUI(Vec2(270, 780)));
  // A label is not a touch target by default; an image is, even when fully transparent.
  Node& label = Widget("label", hud, {0, -300}, {200, 50});
  label.AddComponent<Label>().text = "hello";
  EXPECT_FALSE(ui.IsPointerOverUI(Vec2(270, 180)));
  // A colour alpha of zero leaves the image a touch target, unlike a CanvasGroup alpha of zero,
  // which makes a button not visible.
  label.AddComponent<Image>().SetColor({1, 1, 1, 0});
  EXPECT_TRUE(ui.IsPointerOverUI(Vec2(270, 180)));

  // PressAt on the label: something is there, but it is no button.
  PressOutcome out = ui.PressAt({270, 180});
  EXPECT_EQ(out.result, PressResult::Blocked);
  EXPECT_EQ(out.blocker, &label);
  // Blocked means that something other than a button was hit, NotFound that nothing was there at
  // all.
  EXPECT_EQ(ui.PressAt({10, 10}).result, PressResult::NotFound);
  // A touch on a button's child reaches the button.
  Node& caption = Widget("caption", *world.Find("settingsBtn"), {0, 0}, {100, 40});
  caption.AddComponent<Image>();
  // The caption lies on top of the button and has no Button of its own, so the press has to climb
  // to its parent.
  EXPECT_EQ(ui.PressAt({270, 780}).result, PressResult::Pressed);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(ui.currentSelected(), world.Find("settingsBtn"));
}

TEST_F(UiFixture, PointerPressesOnReleaseOverTheSameButton) {
  int a = 0, b = 0;
  MakeButton("a", canvasNode, {0, 0}, a);
  MakeButton("b", canvasNode, {0, 200}, b);
  // Going down selects the button but does not call its listeners; that waits for the release.
  ui.PointerDown(0, {270, 480});
  EXPECT_EQ(ui.currentSelected(), world.Find("a"));
  EXPECT_EQ(a, 0);
  // The finger may drift: (275, 485) is still inside the button, which spans 210 to 330 by 450 to
  // 510.
  ui.PointerUp(0, {275, 485});
  EXPECT_EQ(a, 1);
  ui.PointerDown(0, {270, 480});  // down on a, up on b: neither
  ui.PointerUp(0, {270, 680});
  EXPECT_EQ(a + b, 1);
  ui.PointerDown(0, {270, 680});
  // Cancelling forgets the press, so the release that follows over the same button does nothing.
  ui.PointerCancel(0);
  ui.PointerUp(0, {270, 680});
  EXPECT_EQ(b, 0);
  ui.PointerDown(1, {10, 10});  // down on nothing clears the selection
  EXPECT_EQ(ui.currentSelected(), nullptr);
}

TEST_F(UiFixture, ListenersDieWithTheirOwnerAndSurviveDetachingDuringAPress) {
  int presses = 0;
  Button& btn = MakeButton("adBtn", canvasNode, {0, 0}, presses);
  Node& ownerNode = world.CreateNode("panel");
  auto& owner = ownerNode.AddComponent<Component>();
  int ownerCalls = 0, second = 0;
  // The owner ties the listener's life to a component. This one empties the list while that list
  // is being run, so the press must not depend on the button's live list.
  btn.AddListener(owner, [&] {
    ++ownerCalls;
    btn.RemoveAllListeners();  // closing the panel detaches every action of its button
  });
  btn.AddListener(owner, [&] { ++second; });
  EXPECT_EQ(ui.PressByName("adBtn").result, PressResult::Pressed);
  // One call each from the button's counter, this owner's first listener and its second, although
  // the first of the owner's two removed them all.
  EXPECT_EQ(presses + ownerCalls + second, 3) << "the press runs the list it started with";
  EXPECT_EQ(btn.listenerCount(), 0u);
  ui.PressByName("adBtn");
  // The second press finds no listeners, so the sum stays at 3.
  EXPECT_EQ(presses + ownerCalls + second, 3);

  btn.AddListener(owner, [&] { ++ownerCalls; });
  btn.AddListener([&] { ++presses; });
  world.Destroy(ownerNode);
  world.Step();  // freed
  ui.PressByName("adBtn");
  EXPECT_EQ(ownerCalls, 1) << "a freed owner's listener is skipped";
  // One press from the first round and one from here: skipping the freed owner's listener does not
  // stop the ones after it.
  EXPECT_EQ(presses, 2);
  btn.RemoveListeners(owner);
  EXPECT_EQ(btn.listenerCount(), 1u);
}

TEST_F(UiFixture, DimOverlayHoleLetsTheHighlightedButtonThrough) {
  int presses = 0;
  Button& btn = MakeButton("hireBtn", canvasNode, {0, -200}, presses);
  Node& dim = FullScreenPanel("tutorialFadeImage", false);
  auto& overlay = dim.AddComponent<DimOverlay>();
  // The overlay catches touches by itself; the panel was made without a background image.
  EXPECT_EQ(ui.PressByName("hireBtn").result, PressResult::Blocked);
  overlay.SetHoleOn(*btn.node().GetComponent<RectTransform>());
  // The hole is kept in screen pixels: the button sits 200 below the centre, at (270, 480 - 200).
  EXPECT_EQ(overlay.holeCenter, Vec2(270, 280));
  EXPECT_EQ(ui.PressByName("hireBtn").result, PressResult::Pressed);
  EXPECT_TRUE(ui.IsPointerOverUI(Vec2(270, 700))) << "outside the hole the overlay catches touches";
  // With this off the hole is only something to see, and the button beneath is blocked again.
  overlay.holePassesTouches = false;
  EXPECT_EQ(ui.PressByName("hireBtn").result, PressResult::Blocked);
  overlay.SetSmoothness(3.0f);
  // Values above 1 are clamped, so 3 is stored as 1.
  EXPECT_EQ(overlay.smoothness(), 1.0f);
}

// Canvases are walked by rising sortOrder, and within a canvas parents come before their children.
// A group at zero opacity drops out together with its whole subtree, which is why neither "gone"
// nor "goneChild" is expected.
TEST_F(UiFixture, WalkDrawsInOrderWithCombinedOpacity) {
  Node& back = FullScreenPanel("back", true);
  back.GetComponent<CanvasGroup>()->SetAlpha(0.5f);
  Node& inner = Widget("inner", back, {0, 0}, {10, 10});
  inner.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  Node& gone = Widget("gone", back, {0, 0}, {10, 10});
  gone.AddComponent<CanvasGroup>().SetAlpha(0.0f);
  Widget("goneChild", gone, {0, 0}, {10, 10});
  Node& popupRoot = world.CreateNode("popupCanvas");
  popupRoot.AddComponent<Canvas>().sortOrder = 5;
  Widget("popup", popupRoot, {0, 0}, {10, 10});
  Node& early = world.CreateNode("earlyCanvas");
  early.AddComponent<Canvas>().sortOrder = -1;

  std::vector<std::string> order;
  // Starts outside the range of opacities, so the check fails if the walk never reaches the inner
  // node.
  float innerAlpha = -1;
  ui.Walk([&](const UiElement& e) {
    order.push_back(e.node->name());
    if (e.node == &inner) innerAlpha = e.alpha;
  });
  EXPECT_EQ(order,
            (std::vector<std::string>{"earlyCanvas", "Canvas", "back", "inner", "popupCanvas", "popup"}));
  // Opacities multiply down the tree: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(innerAlpha, 0.25f);
}

TEST_F(UiFixture, WorldAnchoredElementsSitWhereTheCameraSeesTheirNode) {
  Node& cam = world.CreateNode("cam");
  cam.AddComponent<VirtualCamera>();
  Node& target = world.CreateNode("booth");
  target.SetPosition({0, 0, 10});
  Node& marker = Widget("marker", canvasNode, {0, 30}, {40, 40});
  auto& rt = *marker.GetComponent<RectTransform>();
  rt.followWorldNode = target;
  world.Step();  // the brain settles its output
  // The node projects to the screen centre (270, 480); 30 up gives (270, 510), and half of 40 x 40
  // takes the corner to (250, 490).
  EXPECT_EQ(rt.screenRect(), (Rect{250, 490, 40, 40})) << "pivot at the projected centre, moved up 30";
  target.SetPosition({0, 0, -10});
  bool drawn = false;
  ui.Walk([&](const UiElement& e) { drawn = drawn || e.node == &marker; });
  EXPECT_FALSE(drawn) << "behind the camera";
  // Behind the camera the rectangle is empty as well, so code that reads it directly gets no stale
  // position.
  EXPECT_EQ(rt.screenRect(), Rect{});
}

TEST_F(UiFixture, ParticlesBurstWithinCapacityAndReachTheirTarget) {
  Node& bar = Widget("xpBar", canvasNode, {0, 400}, {200, 30});
  Node& src = Widget("xpParticles", canvasNode, {0, 0}, {10, 10});
  auto& ps = src.AddComponent<UiParticles>();
  ps.maxParticles = 10;
  ps.lifetime = 5.0f;
  ps.target = bar;
  // Emit returns how many particles it really made: 20 are asked for, but the capacity leaves room
  // for 10.
  EXPECT_EQ(ps.Emit(20), 10);
  EXPECT_EQ(ps.particles().size(), 10u);
  for (auto& p : ps.particles()) EXPECT_EQ(p.position, Vec2(270, 480));
  world.Step();
  for (auto& p : ps.particles()) EXPECT_NE(p.position, Vec2(270, 480));
  for (int i = 0; i < 120; ++i) world.Step();
  EXPECT_TRUE(ps.particles().empty());
  // Arrivals are counted apart from expiry, so this shows that the particles left by reaching the
  // bar and not by running out of their 5 s lifetime.
  EXPECT_EQ(ps.arrivedCount(), 10);
}

// The draw list hands the frontend each element's widgets, typed by kind, in the node's component order, and
// only those that run: a widget switched off, on an inactive node or destroyed is not drawn.
TEST_F(UiFixture, DrawListHoldsTheRunningWidgetsOfEachElementInComponentOrder) {
  Node& panel = Widget("Panel", canvasNode, {0, 0}, {200, 100});
  auto& image = panel.AddComponent<Image>();
  auto& label = panel.AddComponent<Label>();
  auto& shine = panel.AddComponent<ShineEffect>();
  Node& other = Widget("Other", canvasNode, {0, 200}, {50, 50});
  other.AddComponent<Slider>();

  // Collects a fresh list on every call, so a change shows without a step. Items of all elements
  // share one array, and each element owns a slice: firstItem 3 with itemCount 2 means items 3 and
  // 4. The result is empty both when the node has no element and when its element has no items.
  auto kindsOf = [&](const Node& n) {
    UiDrawList list;
    ui.CollectDrawList(list);
    std::vector<WidgetKind> kinds;
    for (const auto& el : list.elements)
      if (el.element.node == &n)
        for (uint32_t i = el.firstItem; i < el.firstItem + el.itemCount; ++i) {
          // The stored kind has to match the widget's real type, since readers use it to choose
          // the type they ask for.
          EXPECT_EQ(list.items[i].widget->widgetKind(), list.items[i].kind);
          kinds.push_back(list.items[i].kind);
        }
    return kinds;
  };
  using K = WidgetKind;
  EXPECT_EQ(kindsOf(panel), (std::vector<K>{K::Image, K::Label, K::Shine}));
  EXPECT_EQ(kindsOf(other), (std::vector<K>{K::Slider}));
  EXPECT_EQ(&image, &(UiDrawItem{K::Image, &image}.as<Image>()));

  label.SetEnabled(false);
  EXPECT_EQ(kindsOf(panel), (std::vector<K>{K::Image, K::Shine}));
  label.SetEnabled(true);  // back in its own place, not at the end
  EXPECT_EQ(kindsOf(panel), (std::vector<K>{K::Image, K::Label, K::Shine}));

  panel.SetActive(false);
  EXPECT_TRUE(kindsOf(panel).empty());
  panel.SetActive(true);
  // A destroyed widget leaves the list at once, before any step; the same holds for the destroyed
  // node below.
  world.Destroy(shine);
  EXPECT_EQ(kindsOf(panel), (std::vector<K>{K::Image, K::Label}));
  world.Destroy(other);
  EXPECT_TRUE(kindsOf(other).empty());
}

TEST(Sprite, NamesAreInternedOnceWithDenseIds) {
  Sprite none, empty(""), a("rounded"), b(std::string("rounded")), c("icon-cash");
  // Id 0 is kept for "no sprite", so a real name never gets it.
  EXPECT_EQ(none.id(), 0);
  EXPECT_TRUE(empty.empty());
  EXPECT_NE(a.id(), 0);
  // Equal text gives the same id whether it comes from a literal or a std::string.
  EXPECT_EQ(a, b);
  EXPECT_NE(a.id(), c.id());
  EXPECT_EQ(a.name(), "rounded");
  EXPECT_TRUE(c == "icon-cash");
  // Ids stay below Count(), which lets them serve as indexes into a table of that size.
  EXPECT_LT(c.id(), Sprite::Count());
  EXPECT_EQ(Sprite::NameOf(c.id()), "icon-cash");
  EXPECT_EQ(Sprite::NameOf(0), "");
  // Count() is one past the last id, and asking for it is answered like id 0.
  EXPECT_EQ(Sprite::NameOf(Sprite::Count()), "");
}

}  // namespace

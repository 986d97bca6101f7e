/*
 * Builds the progression layer of the park: the zoom camera and its switcher, the waypoint arrows,
 * the tutorial manager and the XP interface. Each public function creates its nodes, fills the
 * component's fields and leaves a reference in the world's ProgressionContent, which is how the
 * pieces find each other. The tutorial takes the camera switcher, waypoint and area expander from
 * there and the booths, ladders and visitors from AttractionsContent, so those must be built
 * before it. The XP interface depends on none of the other three.
 */
#include "content/progression_builder.h"

#include <string>

#include "content/figures.h"
#include "content/park_content.h"
#include "content/ui_kit.h"
#include "content/visitors_builder.h"
#include "park/area_expander.h"
#include "park/cash_generation_system.h"
#include "park/cash_manager.h"
#include "park/unlock_profile.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "presentation/effects.h"
#include "progression/camera_switcher.h"
#include "progression/on_boarding_manager.h"
#include "progression/waypoint_marker.h"
#include "progression/xp_system.h"
#include "progression/xp_upgrade_panel.h"
#include "rides/reception.h"
#include "rides/swing_system_base.h"
#include "visitors/persons_manager.h"

namespace content {

using platform::Color;
using platform::Node;
using platform::Vec2;

namespace {

const Color kBadge{0.36f, 0.27f, 0.75f, 1.0f};
const Color kGuide{1.0f, 0.85f, 0.2f, 1.0f};
const Color kScrim{0.02f, 0.03f, 0.08f, 0.85f};
const Color kFrame{0.16f, 0.19f, 0.3f, 1.0f};

// A widget with a coloured rectangle; `catches` makes it take touches.
Node& Box(platform::World& w, Node& parent, std::string name, Vec2 at, Vec2 size, Color color, bool catches,
          Vec2 anchor = Vec2(0.5f)) {
  Node& n = platform::CreateUiNode(w, std::move(name), parent, at, size, anchor);
  AddImage(n, color, catches);
  return n;
}

// The corner panel: the round XP button (rank inside, shine over it), the bar that slides out beside it,
// the pointer that invites a claim, and the points that fly from the screen's middle to the button.
void BuildCornerPanel(platform::World& w, Node& canvas, Scripts::Managers::XpSystem& xp) {
  Node& panel = platform::CreateUiNode(w, "XpPanel", canvas, Vec2(150.0f, -250.0f), Vec2(220.0f, 220.0f),
                                       Vec2(0.0f, 1.0f));
  // A zero-size pivot at the middle of the panel's right edge, moved 70 further right. The bar is
  // 400 wide and centred 200 from it, so its left end lies on the pivot and scaling the pivot
  // stretches the bar away from the button.
  Node& bar = platform::CreateUiNode(w, "XpBarPivot", panel, Vec2(70.0f, 0.0f), Vec2(0.0f), Vec2(1.0f, 0.5f));
  Node& back = Box(w, bar, "XpBarBack", Vec2(200.0f, 0.0f), Vec2(400.0f, 70.0f), kShade, false);
  Node& sliderNode = platform::CreateUiNode(w, "XpSlider", back, Vec2(0.0f), Vec2(380.0f, 50.0f));
  auto& slider = sliderNode.AddComponent<platform::Slider>();

  Node& button = Box(w, panel, "XpButton", Vec2(0.0f), Vec2(180.0f, 180.0f), kBadge, true);
  button.GetComponent<platform::Image>()->sprite = "circle";
  auto& btn = button.AddComponent<platform::Button>();
  auto& rank = AddLabel(w, button, "RankText", "1\nRANK", Vec2(0.0f), Vec2(170.0f, 150.0f), 44.0f);
  Node& shineNode = platform::CreateUiNode(w, "XpShine", button, Vec2(0.0f), Vec2(180.0f, 180.0f));
  auto& shine = shineNode.AddComponent<platform::ShineEffect>();
  shine.SetEnabled(false);
  auto& shineLoop = shineNode.AddComponent<Scripts::Effects::ShineEffectAnimator>();
  shineLoop.doItManually = true;  // swept while a rank can be claimed, as the XP system says
  shineLoop._effectForUGUI = &shine;

  // Sits just under the button: its top edge is at -140 + 30 = -110 and the button's lower edge at
  // -90, which leaves a gap of 20 below the "^".
  Node& guide = Box(w, panel, "XpGuide", Vec2(0.0f, -140.0f), Vec2(60.0f, 60.0f), kGuide, false);
  AddLabel(w, guide, "Arrow", "^", Vec2(0.0f), Vec2(60.0f, 60.0f), 56.0f).SetColor(kButtonText);

  // Hangs from the canvas and not from the panel, so the points start at the screen's centre and
  // hiding the panel does not hide them.
  Node& flyNode = platform::CreateUiNode(w, "XpParticles", canvas, Vec2(0.0f), Vec2(10.0f));
  auto& fly = flyNode.AddComponent<platform::UiParticles>();
  fly.sprite = "circle";
  fly.maxParticles = 12;
  // Shares the XP system's own constant, so a change to the flight time reaches both.
  fly.lifetime = Scripts::Managers::XpSystem::kFlySeconds;
  fly.target = &button;

  xp.myPanel = &panel;
  xp.shineAnimator = &shineLoop;
  xp.btnObj = &btn;
  xp.xpSliderPivot = &bar;
  xp.xpParticles = &fly;
  xp.guidingIcon = &guide;
  xp.rankText = &rank;
  xp.rankSlider = &slider;
}

// The full-screen upgrade panel: a banner that slides down, the frame with the new rank and the icon of
// the upgrade, and the button that closes it.
Scripts::Managers::XpUpgradePanel& BuildUpgradePanel(platform::World& w, Node& canvas) {
  Node& root = w.CreateNode("XpUpgrade", &canvas);
  root.AddComponent<platform::RectTransform>().Stretch();
  auto& up = root.AddComponent<Scripts::Managers::XpUpgradePanel>();

  // Takes touches across the whole screen, so the widgets beneath cannot be pressed while it is
  // shown. The zero size does not matter because Stretch follows.
  Node& panel = Box(w, root, "UpgradePanel", Vec2(0.0f), Vec2(0.0f), kScrim, true);
  panel.GetComponent<platform::RectTransform>()->Stretch();
  Node& topBar =
      Box(w, panel, "TopBar", Vec2(0.0f, 200.0f), Vec2(900.0f, 200.0f), kButton, false, Vec2(0.5f, 1.0f));
  AddLabel(w, topBar, "Title", "RANK UP!", Vec2(0.0f), Vec2(880.0f, 160.0f), 96.0f).SetColor(kButtonText);

  Node& frame = Box(w, panel, "Frame", Vec2(0.0f, 60.0f), Vec2(760.0f, 760.0f), kFrame, false);
  auto& rank = AddLabel(w, frame, "RankText", "2\nRANK", Vec2(0.0f, 230.0f), Vec2(700.0f, 220.0f), 80.0f);
  // The four icons share one place in the frame, so they are legible only one at a time. The
  // caption is the icon's child and shows and hides with it.
  auto icon = [&](const char* name, const char* caption, Color color) {
    Node& n = Box(w, frame, name, Vec2(0.0f, -80.0f), Vec2(300.0f, 300.0f), color, false);
    n.GetComponent<platform::Image>()->sprite = "circle";
    AddLabel(w, n, "Caption", caption, Vec2(0.0f, -210.0f), Vec2(700.0f, 90.0f), 56.0f);
    return &n;
  };
  up.playerSpeed = icon("IconPlayerSpeed", "Faster walking", Color(0.3f, 0.7f, 1.0f, 1.0f));
  up.magnet = icon("IconMagnet", "Wider cash pick-up", Color(0.9f, 0.3f, 0.35f, 1.0f));
  up.income = icon("IconIncome", "More cash per visitor", Color(0.25f, 0.61f, 0.29f, 1.0f));
  up.touristSpeed = icon("IconTouristSpeed", "Faster visitors", Color(0.95f, 0.6f, 0.2f, 1.0f));

  auto& nextBtn = AddButton(w, panel, "XpNext", "NEXT", Vec2(0.0f, -520.0f), Vec2(420.0f, 130.0f));

  up.panel = &panel;
  up.topBar = &topBar;
  up.frame = &frame;
  up.nextBtn = &nextBtn;
  // Both points are measured from the screen's top edge. At 200 the bar, itself 200 high, has its
  // lower edge 100 above the screen; at -260 it covers 160 to 360 below the edge. The start must
  // match the position TopBar was created with.
  up.startPointTopBar = Vec2(0.0f, 200.0f);
  up.movePointTopBar = Vec2(0.0f, -260.0f);
  up.rankText = &rank;
  return up;
}

}  // namespace

void BuildCameraSwitcher(platform::World& w, Node& root, platform::VirtualCamera& playerCamera) {
  Node& n = w.CreateNode("ZoomCamera", &root);
  auto& zoom = n.AddComponent<platform::VirtualCamera>();
  // Copies the player camera's framing once, so a switch keeps the same view angle and offset.
  // Later changes to the player camera do not reach this one.
  zoom.followOffset = playerCamera.followOffset;
  zoom.fieldOfView = playerCamera.fieldOfView;
  zoom.followDamping = playerCamera.followDamping;
  zoom.SetPriority(Scripts::Managers::CameraSwitcher::kLow);
  auto& switcher = n.AddComponent<Scripts::Managers::CameraSwitcher>();
  switcher.playerCamera = &playerCamera;
  switcher.switchingCamera = &zoom;
  w.Get<ProgressionContent>().cameras = &switcher;
}

void BuildWaypoint(platform::World& w, Node& root, Node& player, platform::Camera* camera) {
  const Color arrowColor(1.0f, 0.82f, 0.2f, 1.0f);
  Node& arrow = w.CreateNode("WaypointArrow", &player);
  arrow.SetLocalPosition(platform::Vec3(0.0f, 0.08f, 0.0f));
  // The cone lies flat, its tip ahead of the player along the pivot's forward axis.
  Node& tip = AddMesh(w, arrow, "Tip", platform::Shape::Cone, platform::Vec3(0.0f, 0.0f, 1.6f),
                      platform::Vec3(0.6f, 0.7f, 0.6f), arrowColor);
  tip.SetLocalEulerAngles(platform::Vec3(90.0f, 0.0f, 0.0f));
  arrow.SetActive(false);
  Node& marker = w.CreateNode("WaypointMarker", &root);
  Node& cone = AddMesh(w, marker, "Cone", platform::Shape::Cone, platform::Vec3(0.0f, 3.4f, 0.0f),
                       platform::Vec3(0.9f, 1.0f, 0.9f), arrowColor);
  cone.SetLocalEulerAngles(platform::Vec3(180.0f, 0.0f, 0.0f));
  marker.SetActive(false);
  // Lives on the root and not on either pivot, so it keeps running while both are switched off.
  auto& waypoint = root.AddComponent<Scripts::OnBoarding::WaypointMarker>();
  waypoint.mainCam = camera;
  // markerPivot takes the flat arrow under the player and arrowPivot the hanging cone under the
  // root, so the field names do not follow the node names.
  waypoint.markerPivot = &arrow;
  waypoint.arrowPivot = &marker;
  w.Get<ProgressionContent>().waypoint = &waypoint;
}

void BuildOnBoarding(platform::World& w, Node& root, ParkContent& c) {
  const TutorialDef& def = c.def.progression.tutorial;
  if (!def.present) return;
  ProgressionContent& p = w.Get<ProgressionContent>();
  AttractionsContent* a = w.TryGet<AttractionsContent>();
  Node& holder = w.CreateNode("OnBoarding", &root);
  auto& m = holder.AddComponent<Scripts::OnBoarding::OnBoardingManager>();
  m.requiredStates = def.steps;
  m.cameraSwitcher = p.cameras.get();
  m.waypointMarker = p.waypoint.get();
  // The indices are used without a range check and must already point at existing entries. The
  // tests only cover an entry whose reference is empty, which leaves the manager's field unset.
  if (auto* pile = c.piles[def.cashPileIndex].get()) m.cashPile = &pile->node();
  if (auto* spot = c.spots[def.firstSwingIndex].get()) m.swingUnlocker = &spot->node();
  if (auto* spot = c.spots[def.entryIndex].get()) m.entryUnlocker = &spot->node();
  if (a && a->entry) m.entryTrigger = &a->entry->node();
  // Definitions and built rides run in parallel by index, and the shorter list ends the loop. The
  // first swing is recognised by its spot's name.
  if (a)
    for (size_t i = 0; i < c.def.attractions.rides.size() && i < a->rides.size(); ++i)
      if (c.def.attractions.rides[i].spot == def.firstSwing) {
        // The first ride's first served visitor ends the tutorial.
        if (a->rides[i].ride) a->rides[i].ride->useForTutorial = true;
        if (a->rides[i].booth) m.firstSwingServePoint = &a->rides[i].booth->node();
      }
  if (Node* area = root.FindChild("BusArea")) m.busTrigger = area->FindChild("BusEntry");
  // The entry booth's and the first ride's extra lines wait until the build order has begun.
  if (a) {
    auto held = [a](const std::string& spot) -> Node* {
      auto it = a->ladders.find(spot);
      Node* n = it != a->ladders.end() ? it->second.get() : nullptr;
      if (n) n->SetActive(false);
      return n;
    };
    m.entryBothLines = held(def.entry);
    m.firstSwingLines = held(def.firstSwing);
  }
  // The manager receives the spots in this order. Unlike the lookups above, each one is
  // dereferenced at once, so every index in the build order must name a spot that exists.
  for (size_t s : def.buildOrder) {
    Scripts::Profiles::Purchase::UnlockProfile* spot = c.spots[s].get();
    Scripts::OnBoarding::GuidedSpot g;
    g.purchase = spot;
    g.node = &spot->node();
    // Holds a Ref instead of the raw pointer, so a call made after the spot is gone does nothing.
    g.showPedalLock = [ref = platform::Ref<Scripts::Profiles::Purchase::UnlockProfile>(spot)](bool shown) {
      if (auto* u = ref.get()) u->HideThePedalLock(shown);
    };
    g.area = spot->useForAreaUnlocking;
    m.allUnlockables.push_back(std::move(g));
  }
  // Without an expander both callbacks and the pivot point keep their defaults. The pivot point is
  // copied here, so it must already be set on the expander.
  if (auto* e = p.expander.get()) {
    platform::Ref<Scripts::Systems::AreaExpander> ref(e);
    m.areaExpander.checkForMovingOfWall = [ref](int i) {
      if (auto* x = ref.get()) x->CheckForMovingOfWall(i);
    };
    m.areaExpander.animateTheWall = [ref] {
      if (auto* x = ref.get()) x->AnimateTheWall();
    };
    m.areaExpander.cameraPivotPoint = e->cameraPivotPoint;
  }
  // The wallet is built with the managers, after the park: looked up at each use.
  m.wallet = [&c] { return c.wallet.get() ? c.wallet->GetTotalCash() : 0; };
  if (a && a->persons) {
    platform::Ref<Scripts::Managers::PersonsManager> persons = a->persons;
    m.firstCustomer = [persons]() -> Node* {
      return persons.get() ? persons->GetFirstCustomerToEnterThePark() : nullptr;
    };
  }
  p.tutorial = &m;
}

void BuildXpInterface(platform::World& w, Node& canvas, const XpDef& def) {
  ProgressionContent& c = w.Get<ProgressionContent>();
  // The upgrade list is copied into the world's own record, and the XP system points at that copy,
  // so `def` need not outlive this call.
  c.upgradeData.upgradesToGive = def.upgradesToGive;
  // The system sits on its own node so hiding the corner panel never stops it.
  Node& holder = w.CreateNode("XpSystem", &canvas);
  auto& xp = holder.AddComponent<Scripts::Managers::XpSystem>();
  xp.upgradeData = &c.upgradeData;
  xp.xpOffsetPerRank = def.xpOffsetPerRank;
  xp.openingDelay = def.openingDelay;
  BuildCornerPanel(w, canvas, xp);
  // Built after the corner panel so that, as a later child of the canvas, it is drawn over it.
  xp.upgradePanel = &BuildUpgradePanel(w, canvas);
  c.xp = &xp;
  c.upgradePanel = xp.upgradePanel;
}

}  // namespace content

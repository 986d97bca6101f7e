/*
 * Builds the driving screen and the park's depart menu as node trees and plays the curtain between
 * them. BuildDrivingInterface puts the bus area, the transition screen and the curtain side by
 * side on one canvas and returns a DrivingInterface through which the caller links the parts; the
 * buttons made there get no listeners yet. ModeWipe watches an animator's trigger count each frame
 * and answers a new firing with a fade and a bus slide. BuildDepartMenu wraps a canvas group in an
 * IPanel, and its two buttons talk to the game state handler when pressed.
 */
#include "content/driving_ui.h"

#include "content/park_panels.h"
#include "content/ui_kit.h"
#include "core/extension_methods.h"
#include "core/game_state_handler.h"
#include "driving/bus_detection.h"
#include "driving/bus_selection.h"
#include "driving/levels.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "platform/ui_tween.h"
#include "presentation/ui_manager.h"

namespace content {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
using platform::World;
namespace Bus = Scripts::Systems::Bus;

// The returned struct owns nothing: its pointers lead to components and nodes under the new canvas
// and hold good only while that canvas lives.
DrivingInterface BuildDrivingInterface(World& w, Node& parent) {
  DrivingInterface out;
  auto& canvas = AddScreenCanvas(w, "DrivingCanvas", parent);
  Node& canvasNode = canvas.node();
  canvas.sortOrder = -1;  // the park canvas's video panel and no-video pop-up draw above a drive

  Node& area = AddStretched(w, "BusAreaUI", canvasNode);
  // Everything down to the bus choice panel is a child of this node, so this one group covers it
  // all, while the transition screen and the curtain stay outside it.
  out.busArea = &area.AddComponent<platform::CanvasGroup>();

  // Progress: the route's number and how far the bus has come.
  Node& bar = platform::CreateUiNode(w, "ProgressBar", area, Vec2(0.0f, -120.0f), Vec2(700.0f, 60.0f),
                                     Vec2(0.5f, 1.0f));
  AddImage(bar, kShade, false);
  // The fill is smaller than the bar, 680 by 44 inside 700 by 60, which leaves a rim of 10 units
  // at the sides and 8 above and below.
  Node& fillNode = platform::CreateUiNode(w, "ProgressFill", bar, Vec2(0.0f), Vec2(680.0f, 44.0f));
  auto& fill = AddImage(fillNode, kGreen, false);
  // A filled image is cut off at its fill amount and keeps its node's size, so progress needs no
  // resizing. It starts at 0, an empty bar.
  fill.type = platform::Image::Type::Filled;
  fill.fillMethod = platform::Image::FillMethod::Horizontal;
  fill.SetFillAmount(0.0f);
  // The route's number well clear of the bar's lower edge (a gap of about half the bar's height).
  AddLabel(w, bar, "RouteLabel", "ROUTE", Vec2(-30.0f, -100.0f), Vec2(200.0f, 60.0f), 40.0f);
  auto& number = AddLabel(w, bar, "RouteNumber", "1", Vec2(70.0f, -100.0f), Vec2(100.0f, 60.0f), 48.0f);
  auto& progress = bar.AddComponent<Scripts::Managers::ProgressBar>();
  progress.progressBar = &fill;
  progress.levelNumberText = &number;
  out.progress = &progress;

  // The passengers riding, under the route's number.
  Node& riding =
      platform::CreateUiNode(w, "Riding", area, Vec2(0.0f, -330.0f), Vec2(220.0f, 90.0f), Vec2(0.5f, 1.0f));
  AddImage(riding, kShade, false).sprite = "rounded";
  Node& ridingIcon = platform::CreateUiNode(w, "Icon", riding, Vec2(-55.0f, 0.0f), Vec2(64.0f));
  AddImage(ridingIcon, kWhite, false).sprite = "icon-person";
  riding.AddComponent<PassengerCounter>().count =
      &AddLabel(w, riding, "Count", "0", Vec2(35.0f, 0.0f), Vec2(120.0f, 80.0f), 56.0f);

  // The warning of a crossing ahead, below the top bar.
  Node& warning = platform::CreateUiNode(w, "CrossingWarning", area, Vec2(0.0f, -470.0f),
                                         Vec2(560.0f, 110.0f), Vec2(0.5f, 1.0f));
  AddImage(warning, Color(0.95f, 0.3f, 0.2f, 0.92f), false).sprite = "rounded";
  AddLabel(w, warning, "Text", "WATCH OUT!", Vec2(0.0f), Vec2(540.0f, 100.0f), 64.0f);
  warning.SetActive(false);
  // The component sits on the bus area and not on the sign, so switching the sign's node off does
  // not switch off the component that has to bring it back.
  area.AddComponent<CrossingWarning>().sign = &warning;

  // The reload button, top left; the bus choice, top right.
  out.reload = &AddButton(w, area, "ReloadButton", "RESTART", Vec2(170.0f, -240.0f), Vec2(280.0f, 110.0f),
                          Vec2(0.0f, 1.0f))
                    .node();
  // Mirrors the reload button: anchored to the right edge, the offset turns negative, and 170 less
  // half the width of 140 leaves the same 30 units to the screen's edge.
  out.busesButton = &AddButton(w, area, "BusesButton", "BUSES", Vec2(-170.0f, -240.0f), Vec2(280.0f, 110.0f),
                               Vec2(1.0f, 1.0f));

  // The hint until the first hold: no graphic of it catches a touch.
  Node& tap = AddStretched(w, "TapToPlay", area);
  out.tap = &tap.AddComponent<platform::CanvasGroup>();
  out.tap->blocksRaycasts = false;
  Node& hint =
      platform::CreateUiNode(w, "Hint", tap, Vec2(0.0f, 420.0f), Vec2(760.0f, 150.0f), Vec2(0.5f, 0.0f));
  AddImage(hint, kShade, false);
  AddLabel(w, hint, "HoldText", "HOLD TO DRIVE", Vec2(0.0f), Vec2(740.0f, 140.0f), 72.0f);

  // The revive offer.
  Node& revive = AddStretched(w, "RevivePanel", area);
  auto& reviveGroup = revive.AddComponent<platform::CanvasGroup>();
  Node& box = platform::CreateUiNode(w, "Box", revive, Vec2(0.0f, 250.0f), Vec2(700.0f, 380.0f));
  AddImage(box, kPanel);
  AddLabel(w, box, "Title", "BRING THEM BACK?", Vec2(0.0f, 110.0f), Vec2(660.0f, 90.0f), 56.0f);
  auto& reviveButton =
      AddButton(w, box, "ReviveButton", "WATCH VIDEO", Vec2(0.0f, -60.0f), Vec2(460.0f, 130.0f));
  // The system sits on the panel's root and gets the button twice, as a node to animate and as the
  // button to listen to.
  auto& reviveSystem = revive.AddComponent<Bus::ReviveSystem>();
  reviveSystem.revivePanel = &reviveGroup;
  reviveSystem.btnAnimation = &reviveButton.node();
  reviveSystem.reviveBtn = &reviveButton;
  out.revive = &reviveSystem;

  // The bus choice panel, opened by scaling.
  Node& panel = platform::CreateUiNode(w, "BusPanel", area, Vec2(0.0f, 0.0f), Vec2(820.0f, 900.0f));
  AddImage(panel, kPanel);
  // Zero scale hides the panel while its node stays active, so the BusSelectionPanel on that same
  // node is not switched off with it.
  panel.SetLocalScale(Vec3(0.0f));
  AddLabel(w, panel, "Title", "CHOOSE A BUS", Vec2(0.0f, 370.0f), Vec2(760.0f, 90.0f), 60.0f);
  Node& picture = platform::CreateUiNode(w, "BusPicture", panel, Vec2(0.0f, 120.0f), Vec2(520.0f, 300.0f));
  auto& pictureImg = AddImage(picture, kWhite, false);
  auto& busName = AddLabel(w, panel, "BusName", "", Vec2(0.0f, -80.0f), Vec2(700.0f, 80.0f), 52.0f);
  out.prev = &AddButton(w, panel, "BusPrev", "<", Vec2(-300.0f, 120.0f), Vec2(120.0f, 160.0f));
  out.next = &AddButton(w, panel, "BusNext", ">", Vec2(300.0f, 120.0f), Vec2(120.0f, 160.0f));
  out.buy = &AddButton(w, panel, "BusBuy", "Equip", Vec2(0.0f, -220.0f), Vec2(420.0f, 130.0f));
  // A child of the buy button, so it moves and hides together with it.
  Node& adIcon =
      platform::CreateUiNode(w, "AdIcon", out.buy->node(), Vec2(-170.0f, 0.0f), Vec2(70.0f, 70.0f));
  AddImage(adIcon, Color(0.9f, 0.2f, 0.2f, 1.0f), false).sprite = "video";
  out.close = &AddButton(w, panel, "BusClose", "CLOSE", Vec2(0.0f, -370.0f), Vec2(320.0f, 110.0f));
  auto& selection = panel.AddComponent<Bus::BusSelectionPanel>();
  selection.selectionPanel = &panel;
  selection.busShowingImage = &pictureImg;
  selection.adIcon = &adIcon;
  // Relies on AddButton giving the button a child named "Text" that carries the Label; a rename
  // there has to be followed here.
  selection.buyText = out.buy->node().FindChild("Text")->GetComponent<platform::Label>();
  selection.busNameText = &busName;
  out.panel = &selection;

  // The transition screen, outside the driving interface (which hides when the drive ends).
  Node& transition = AddStretched(w, "TransitionPanel", canvasNode);
  out.transition = &transition.AddComponent<platform::CanvasGroup>();
  AddImage(transition, Color(0.1f, 0.3f, 0.45f, 0.94f));
  AddLabel(w, transition, "Title", "ARRIVED AT THE PARK", Vec2(0.0f, 300.0f), Vec2(900.0f, 120.0f), 72.0f);
  const char* faces[] = {"face-smile", "face-grin", "face-wink"};
  for (int i = 0; i < 3; ++i) {
    // All three faces get the same place, x 0 and y 110, so as built they lie on top of one
    // another; whoever uses the emojis list has to pick or move them.
    Node& e = w.CreateNode("Emoji" + std::to_string(i), &transition);
    e.SetLocalPosition(platform::Vec3(0.0f, 110.0f, 0.0f));
    e.AddComponent<platform::RectTransform>().sizeDelta = Vec2(220.0f);
    AddImage(e, Color(1.0f, 0.8f, 0.2f, 1.0f), false).sprite = faces[i];
    out.emojis.push_back(&e);
  }
  // What the drive brought: the passengers who walk into the park now, and the fare on the park's pile.
  auto summaryRow = [&w, &transition](const char* name, float y, const char* icon, Color iconColor,
                                      const char* text) -> platform::Label& {
    // A row is 640 wide, from -320 to 320. The icon's centre at -250 puts it between -290 and
    // -210, and the text's box is centred at 40 to fill the space to its right.
    Node& row = w.CreateNode(name, &transition);
    row.SetLocalPosition(platform::Vec3(0.0f, y, 0.0f));
    row.AddComponent<platform::RectTransform>().sizeDelta = Vec2(640.0f, 110.0f);
    AddImage(row, kShade, false).sprite = "rounded";
    Node& iconNode = w.CreateNode("Icon", &row);
    iconNode.SetLocalPosition(platform::Vec3(-250.0f, 0.0f, 0.0f));
    iconNode.AddComponent<platform::RectTransform>().sizeDelta = Vec2(80.0f);
    AddImage(iconNode, iconColor, false).sprite = icon;
    return AddLabel(w, row, "Count", text, Vec2(40.0f, 0.0f), Vec2(520.0f, 100.0f), 56.0f);
  };
  // The rows are 130 apart and 110 high, which leaves a gap of 20. The texts are placeholders,
  // replaced through the returned labels.
  out.broughtText = &summaryRow("Brought", -90.0f, "icon-person", kWhite, "0 PASSENGERS");
  out.fareText = &summaryRow("Fare", -220.0f, "icon-cash", kGreen, "$0");
  out.transitionButton =
      &AddButton(w, transition, "TransitionButton", "TO THE PARK", Vec2(0.0f, -390.0f), Vec2(520.0f, 140.0f));

  // Created after the bus area and the transition screen, so the curtain draws over both.
  Node& wipe = AddStretched(w, "ModeWipe", canvasNode);
  AddImage(wipe, Color(0.98f, 0.82f, 0.3f, 1.0f), false);
  // At x -800 a bus 520 wide ends at -540, the left edge of the 1080 wide reference screen, so it
  // waits just out of sight. ModeWipe's busFromX repeats this place; change the two together.
  Node& wipeBus = platform::CreateUiNode(w, "Bus", wipe, Vec2(-800.0f, 0.0f), Vec2(520.0f, 300.0f));
  AddImage(wipeBus, kWhite, false).sprite = "bus-yellow";
  auto& modeWipe = wipe.AddComponent<ModeWipe>();
  modeWipe.group = &wipe.AddComponent<platform::CanvasGroup>();
  modeWipe.bus = wipeBus.GetComponent<platform::RectTransform>();
  // The animator links both sides: the trigger is fired through out.modeChange, and ModeWipe,
  // holding the same animator, notices it.
  out.modeChange = &wipe.AddComponent<platform::Animator>();
  modeWipe.animator = out.modeChange;
  return out;
}

// Takes the present trigger count as already played, so firings from before the start show no
// curtain: with a count of 2 here, the first wipe comes at 3. It then hides the curtain, whose
// opaque image would otherwise cover the screen. Touches stay off for good, since Update changes
// only the alpha.
void ModeWipe::Start() {
  if (animator) _played = animator->TriggerCount(Scripts::Managers::UIManager::kTransitionTrigger);
  if (!group) return;
  group->SetAlpha(0.0f);
  group->interactable = false;
  group->blocksRaycasts = false;
}

// Reads the count of firings, not the pending flag, so a reader that consumes triggers cannot hide one.
void ModeWipe::Update() {
  if (!animator || !group) return;
  const int fired = animator->TriggerCount(Scripts::Managers::UIManager::kTransitionTrigger);
  if (fired == _played) return;
  // Catches up with the whole count, so two firings between two frames, say from 3 to 5, play one
  // wipe and not two in a row.
  _played = fired;
  // A fade still running from an earlier firing would keep pulling the alpha down against the new
  // one, so it ends before the alpha is set.
  platform::Tweens::KillAll(*group);
  group->SetAlpha(1.0f);
  // The quadratic ease starts slowly: halfway, after 0.3 s, the alpha is still 1 - 0.25 = 0.75, so
  // the curtain covers the switch during most of the crossing.
  platform::FadeTo(*group, 0.0f, kSeconds).SetEase(platform::Ease::InQuad);
  if (!bus) return;
  platform::Tweens::KillAll(*bus);
  // Only x is animated; the height set by the builder is kept.
  const float y = bus->anchoredPosition().y;
  bus->SetAnchoredPosition(Vec2(busFromX, y));
  platform::AnchorPosTo(*bus, Vec2(busToX, y), kSeconds).SetEase(platform::Ease::InOutSine);
}

namespace {

// Shows and hides the menu's canvas group.
class DepartMenu : public Scripts::Interfaces::IPanel {
 public:
  explicit DepartMenu(platform::CanvasGroup& g) : group_(&g) {}
  void Show() override {
    if (group_) Scripts::Helpers::ExtensionMethods::ShowCanvas(*group_);
  }
  void Hide() override {
    if (group_) Scripts::Helpers::ExtensionMethods::HideCanvas(*group_);
  }

 private:
  // The menu is handed out as a shared pointer and can outlive the canvas, so it holds a Ref that
  // Show and Hide test before each use.
  platform::Ref<platform::CanvasGroup> group_;
};

}  // namespace

// Builds the menu visible and hides it through the same Hide that callers use later. Both buttons
// look up the game state handler when pressed and not now, so the menu can be built before the
// handler exists; a press without one does nothing.
std::shared_ptr<Scripts::Interfaces::IPanel> BuildDepartMenu(World& w, Node& parkCanvas) {
  Node& panel = AddStretched(w, "DepartMenu", parkCanvas);
  auto& group = panel.AddComponent<platform::CanvasGroup>();
  AddImage(panel, kShade);
  Node& box = platform::CreateUiNode(w, "Box", panel, Vec2(0.0f, 0.0f), Vec2(760.0f, 520.0f));
  AddImage(box, kPanel);
  AddLabel(w, box, "Title", "THE PARK IS EMPTY", Vec2(0.0f, 170.0f), Vec2(700.0f, 90.0f), 58.0f);
  AddLabel(w, box, "Hint", "Bring visitors with the bus", Vec2(0.0f, 70.0f), Vec2(700.0f, 70.0f), 42.0f);
  auto& depart = AddButton(w, box, "DepartButton", "DRIVE", Vec2(0.0f, -60.0f), Vec2(420.0f, 130.0f));
  auto& close = AddButton(w, box, "DepartClose", "LATER", Vec2(0.0f, -200.0f), Vec2(300.0f, 100.0f));
  depart.AddListener([] {
    if (auto* mode = Scripts::Managers::GameStateHandler::Instance.get()) mode->Depart();
  });
  // Closing goes through the handler instead of hiding the menu here, so that the handler learns
  // of it.
  close.AddListener([] {
    if (auto* mode = Scripts::Managers::GameStateHandler::Instance.get()) {
      mode->ShowPopup(false);
      mode->ClosedThePanel();
    }
  });
  auto menu = std::make_shared<DepartMenu>(group);
  menu->Hide();
  return menu;
}

}  // namespace content

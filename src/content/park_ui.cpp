/*
 * Builds the park's screen interface and the price display on an unlock spot by creating nodes and
 * connecting components. BuildParkInterface makes the canvas, then calls one builder per element;
 * pointers other code needs go back through ParkInterface. Children made later are drawn over
 * earlier ones, so the order of the calls is the stacking order. Behaviour lives in the
 * components: the builders fill in their pointers and hook buttons to them.
 */
#include "content/park_ui.h"

#include <functional>

#include "content/park_panels.h"
#include "content/ui_kit.h"
#include "platform/ads.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "presentation/btn_animator.h"
#include "presentation/hiring_panel.h"
#include "presentation/settings_panel.h"

namespace content {

using platform::Color;
using platform::Node;
using platform::Vec2;

namespace {

// A switch knob's place on its track, on and off.
struct SettingsKnob {
  // On a track 220 wide with a knob 84 wide, 55 puts the knob's edge at 97 of 110, leaving a gap
  // of 13 at either end. SettingsPanel receives the same two values in BuildSettings.
  static constexpr float kOn = 55.0f, kOff = -55.0f;
};

// Anchored at (0.5, 1), the top centre of the parent, so y = -110 is measured down from the top
// edge. The "$0" is a placeholder that the holder of out.cashText can replace.
void BuildCashBar(platform::World& w, Node& canvas, ParkInterface& out) {
  Node& bar = platform::CreateUiNode(w, "CashBar", canvas, Vec2(0.0f, -110.0f), Vec2(440.0f, 110.0f),
                                     Vec2(0.5f, 1.0f));
  AddImage(bar, kShade, false);
  Node& icon = platform::CreateUiNode(w, "CashIcon", bar, Vec2(-160.0f, 0.0f), Vec2(90.0f, 60.0f));
  AddImage(icon, kGreen, false).sprite = "cash";
  out.cashText = &AddLabel(w, bar, "CashText", "$0", Vec2(40.0f, 0.0f), Vec2(300.0f, 100.0f), 64.0f);
}

// The visitors in the park, at the top right under the settings button and the offline mark.
void BuildVisitorCount(platform::World& w, Node& arcade, ParkInterface& out) {
  Node& box = platform::CreateUiNode(w, "VisitorCount", arcade, Vec2(-150.0f, -370.0f), Vec2(240.0f, 100.0f),
                                     Vec2(1.0f, 1.0f));
  AddImage(box, kShade, false).sprite = "rounded";
  Node& icon = platform::CreateUiNode(w, "PersonIcon", box, Vec2(-70.0f, 0.0f), Vec2(70.0f, 80.0f));
  AddImage(icon, kWhite, false).sprite = "icon-person";
  out.visitorsText = &AddLabel(w, box, "VisitorsText", "0", Vec2(35.0f, 0.0f), Vec2(140.0f, 90.0f), 60.0f);
}

// One switch row: the name, and a track whose knob slides right when on.
platform::Image& AddSwitch(platform::World& w, Node& box, const char* name, const char* text, float y,
                           std::function<void()> onPress) {
  // The row label gets a name of its own, such as "SoundSwitchName", so that a search for
  // "SoundSwitch" finds the button.
  AddLabel(w, box, std::string(name) + "Name", text, Vec2(-150.0f, y), Vec2(360.0f, 90.0f), 56.0f);
  auto& track = AddButton(w, box, name, "", Vec2(170.0f, y), Vec2(220.0f, 100.0f));
  track.node().GetComponent<platform::Image>()->SetColor(kShade);
  track.node().GetComponent<platform::Image>()->sprite = "rounded";
  track.AddListener(std::move(onPress));
  // The knob is a child of the track, so its x is relative to the track's centre. It is built in
  // the on position, and BuildSettings hands the returned image to SettingsPanel along with both
  // positions and colours.
  Node& knob = platform::CreateUiNode(w, "Knob", track.node(), Vec2(SettingsKnob::kOn, 0.0f), Vec2(84.0f));
  auto& image = AddImage(knob, kWhite, false);
  image.sprite = "circle";
  return image;
}

void BuildSettings(platform::World& w, Node& arcade) {
  using Scripts::Profiles::Panel::SettingsPanel;
  auto& open =
      AddButton(w, arcade, "SettingsBtn", "", Vec2(-100.0f, -110.0f), Vec2(120.0f, 120.0f), Vec2(1.0f, 1.0f));
  open.node().GetComponent<platform::Image>()->sprite = "rounded";
  AddLabel(w, open.node(), "Gear", "=", Vec2(0.0f, 4.0f), Vec2(120.0f, 120.0f), 90.0f).SetColor(kButtonText);

  // Built after the button and stretched over their common parent, so the open panel covers the
  // button as well.
  Node& panelNode = AddStretched(w, "SettingsPanel", arcade);
  auto& group = panelNode.AddComponent<platform::CanvasGroup>();
  AddImage(panelNode, kShade);  // the game behind does not take touches while the panel is open
  Node& box = platform::CreateUiNode(w, "Box", panelNode, Vec2(0.0f, 100.0f), Vec2(760.0f, 620.0f));
  AddImage(box, kPanel).sprite = "rounded";
  AddLabel(w, box, "Title", "SETTINGS", Vec2(0.0f, 220.0f), Vec2(700.0f, 100.0f), 72.0f);
  auto& close = AddButton(w, box, "SettingsClose", "CLOSE", Vec2(0.0f, -220.0f), Vec2(360.0f, 120.0f));

  auto& settings = panelNode.AddComponent<SettingsPanel>();
  settings.settingsUI = &group;
  settings.settingsBtn = &open.node();
  settings.onPosX = SettingsKnob::kOn;
  settings.offPosX = SettingsKnob::kOff;
  settings.onColor = kGreen;
  settings.offColor = Color(0.6f, 0.6f, 0.62f, 1.0f);
  // The lambdas hold a reference to the component, so it has to exist before the switches and live
  // as long as they do; both hang below panelNode.
  settings.soundSlider =
      &AddSwitch(w, box, "SoundSwitch", "SOUND", 70.0f, [&settings] { settings.SetTheSound(); });
  settings.vibrationSlider =
      &AddSwitch(w, box, "VibrationSwitch", "VIBRATION", -70.0f, [&settings] { settings.SetTheVibration(); });
  open.AddListener([&settings] { settings.OpenSettings(true); });
  close.AddListener([&settings] { settings.OpenSettings(false); });
}

void BuildHiringPanel(platform::World& w, Node& canvas) {
  // Comes before the panel so that the dimming lies under it. It takes no touches and starts
  // inactive; HiringPanel gets the pointer to it below.
  Node& overlayNode = AddStretched(w, "TutorialFade", canvas);
  auto& overlay = overlayNode.AddComponent<platform::DimOverlay>();
  overlay.raycastTarget = false;
  overlayNode.SetActive(false);

  Node& panel = AddStretched(w, "HiringPanel", canvas);
  auto& group = panel.AddComponent<platform::CanvasGroup>();
  Node& box = platform::CreateUiNode(w, "Box", panel, Vec2(0.0f, -200.0f), Vec2(760.0f, 520.0f));
  AddImage(box, kPanel);
  AddLabel(w, box, "Title", "HIRE A HELPER", Vec2(0.0f, 180.0f), Vec2(700.0f, 90.0f), 60.0f);

  // HireBar and RewardBar occupy the same rectangle, so only one should be active at a time; the
  // reward bar starts switched off.
  Node& hireBar = platform::CreateUiNode(w, "HireBar", box, Vec2(0.0f, 40.0f), Vec2(700.0f, 150.0f));
  AddLabel(w, hireBar, "Hint", "Watch videos to hire", Vec2(0.0f, 40.0f), Vec2(700.0f, 60.0f), 40.0f);
  auto& count = AddLabel(w, hireBar, "AdsCountText", "0 / 0", Vec2(0.0f, -35.0f), Vec2(300.0f, 80.0f), 64.0f);

  Node& rewardBar = platform::CreateUiNode(w, "RewardBar", box, Vec2(0.0f, 40.0f), Vec2(700.0f, 150.0f));
  AddLabel(w, rewardBar, "Hint", "A helper for free", Vec2(0.0f, 0.0f), Vec2(700.0f, 80.0f), 48.0f);
  rewardBar.SetActive(false);

  auto& button = AddButton(w, box, "AdBtn", "WATCH", Vec2(0.0f, -170.0f), Vec2(420.0f, 130.0f));

  auto& hiring = panel.AddComponent<Scripts::Profiles::Panel::HiringPanel>();
  hiring.canvasGroup = &group;
  hiring.hireBar = &hireBar;
  hiring.rewardBar = &rewardBar;
  hiring.adsCountText = &count;
  hiring.tutorialFadeImage = &overlay;
  hiring.adBtn = &button;
}

void BuildNoVideoPopup(platform::World& w, Node& canvas, ParkInterface& out) {
  Node& popup = platform::CreateUiNode(w, "NoVideoPopup", canvas, Vec2(0.0f, 200.0f), Vec2(700.0f, 220.0f));
  AddImage(popup, kPanel, false);
  AddLabel(w, popup, "Title", "No video available", Vec2(0.0f, 35.0f), Vec2(660.0f, 80.0f), 54.0f);
  AddLabel(w, popup, "Hint", "Try again later", Vec2(0.0f, -45.0f), Vec2(660.0f, 60.0f), 40.0f);
  out.noVideoAnimator = &popup.AddComponent<platform::Animator>();
  // Both components sit on the pop-up's own node because PopupShowAnimation scales the node it is
  // on. Firing the "Show" trigger on the returned animator is what starts the animation.
  popup.AddComponent<PopupShowAnimation>().animator = out.noVideoAnimator;
  out.noVideoPopup = &popup;
}

void BuildVideoPanel(platform::World& w, Node& canvas, platform::LocalVideoProvider& videos) {
  Node& panel = AddStretched(w, "VideoPanel", canvas);
  auto& group = panel.AddComponent<platform::CanvasGroup>();
  AddImage(panel, Color(0.02f, 0.02f, 0.04f, 1.0f));
  AddLabel(w, panel, "Title", "VIDEO", Vec2(0.0f, 200.0f), Vec2(800.0f, 120.0f), 80.0f);
  auto& countdown = AddLabel(w, panel, "Countdown", "", Vec2(0.0f, 0.0f), Vec2(400.0f, 200.0f), 160.0f);
  // A zero-sized point 110 units in from the top right corner. The button, 130 wide, is centred on
  // it and so ends 45 from either edge.
  Node& closeAnchor =
      platform::CreateUiNode(w, "CloseAnchor", panel, Vec2(-110.0f, -110.0f), Vec2(0.0f), Vec2(1.0f, 1.0f));
  auto& close = AddButton(w, closeAnchor, "VideoClose", "X", Vec2(0.0f), Vec2(130.0f, 130.0f));
  auto& view = panel.AddComponent<LocalVideoPanel>();
  // LocalVideoPanel::Awake hides the group and binds the close button, so these pointers must be
  // set before it runs.
  view.provider = &videos;
  view.group = &group;
  view.countdown = &countdown;
  view.closeButton = &close;
}

}  // namespace

ParkInterface BuildParkInterface(platform::World& w, Node& parent, platform::LocalVideoProvider* videos) {
  ParkInterface out;
  auto& canvas = AddScreenCanvas(w, "ParkCanvas", parent);
  Node& canvasNode = canvas.node();
  out.canvas = &canvasNode;

  // The joystick takes a finger that lands outside every widget; it draws below the interface.
  Node& joystickNode = AddStretched(w, "Joystick", canvasNode);
  out.joystick = &joystickNode.AddComponent<platform::Joystick>();

  // One CanvasGroup covers the cash bar, visitor count, hiring panel, offers and settings. The
  // no-video pop-up and the video panel hang on the canvas instead, so fading the arcade group
  // leaves them alone.
  Node& arcade = AddStretched(w, "ArcadeUI", canvasNode);
  out.arcade = &arcade;
  out.arcadeUI = &arcade.AddComponent<platform::CanvasGroup>();
  BuildCashBar(w, arcade, out);
  BuildVisitorCount(w, arcade, out);
  BuildHiringPanel(w, arcade);
  out.offersLayer = &AddStretched(w, "Offers", arcade);
  BuildSettings(w, arcade);  // over the offers: it blocks the park's touches while open
  BuildNoVideoPopup(w, canvasNode, out);
  // Built after the other elements so that it lies over them; without a local provider there is no
  // panel.
  if (videos) BuildVideoPanel(w, canvasNode, *videos);
  canvasNode.AddComponent<Scripts::Profiles::Panel::BtnAnimator>();
  return out;
}

PriceDisplay BuildPriceDisplay(platform::World& w, Node& spot, float diameter) {
  PriceDisplay out;
  Node& n = w.CreateNode("PriceDisplay", &spot);
  // Lifted slightly off the spot so the canvas does not flicker against a surface in the same
  // plane.
  n.SetLocalPosition(platform::Vec3(0.0f, 0.06f, 0.0f));
  // The canvas plane faces up, its top toward +z (away from the camera, so the text reads upright).
  n.SetLocalEulerAngles(platform::Vec3(90.0f, 0.0f, 0.0f));
  auto& canvas = n.AddComponent<platform::Canvas>();
  canvas.renderMode = platform::Canvas::RenderMode::WorldSpace;
  canvas.worldUnitsPerUnit = 0.01f;
  auto& rt = n.AddComponent<platform::RectTransform>();
  // Converts world units to canvas units: a diameter of 3 gives 300, at 0.01 world units each. The
  // price label uses this width as well.
  rt.sizeDelta = Vec2(diameter / canvas.worldUnitsPerUnit);

  Node& fillNode = w.CreateNode("Fill", &n);
  Color paid = kGreen;
  paid.w = 0.85f;  // alpha: the ground shows through
  auto& fill = AddImage(fillNode, paid, false);
  fill.type = platform::Image::Type::Filled;
  fill.fillMethod = platform::Image::FillMethod::Radial360;
  fill.fillOrigin = 2;
  // Starts empty; raising the amount through out.fill sweeps the circle round as a radial fill.
  fill.SetFillAmount(0.0f);
  fill.sprite = "circle";

  out.price = &AddLabel(w, n, "Price", "$0", Vec2(0.0f), Vec2(rt.sizeDelta.x, 80.0f), 56.0f);
  out.price->SetColor(Color(0.15f, 0.15f, 0.15f, 1.0f));
  out.canvas = &n;
  out.fill = &fill;
  return out;
}

}  // namespace content

/*
 * Builds the reward side of the park: the offer bar, the investment and VIP panels, the investment
 * spots, the clown with his cash pile, and the vehicle offer. BuildRewards runs the steps in turn;
 * each creates nodes, fills the fields of the game components on them from the park definition,
 * and records the results in RewardsContent. Button presses reach those components through
 * listeners that hold a Ref and test it for null before calling. Data such as c.rewards and
 * c.cashOffset is handed over by pointer, so the ParkContent must outlive the components.
 */
#include "content/rewards_builder.h"

#include "presentation/effects.h"

#include <array>

#include "content/figures.h"
#include "content/park_content.h"
#include "content/park_ui.h"
#include "content/ui_kit.h"
#include "content/visitors_builder.h"
#include "park/cash_generation_system.h"
#include "park/clown_system.h"
#include "park/player_movement.h"
#include "park/switching_listener.h"
#include "platform/animation.h"
#include "platform/mesh.h"
#include "platform/nav.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "rewards/ground_reward.h"
#include "rewards/reward_button.h"
#include "rewards/rewarded_system.h"
#include "rewards/ride_reward.h"
#include "rewards/vip_panel.h"
#include "rides/swing_system_base.h"
#include "visitors/persons_manager.h"

namespace content {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
using platform::World;
namespace Rewards = Scripts::Systems::Rewards;

namespace {

const Color kVideoIcon{0.85f, 0.2f, 0.25f, 1.0f};
const Color kRingColor{0.98f, 0.98f, 0.95f, 1.0f};
const Color kRingTouched{0.98f, 0.72f, 0.16f, 1.0f};
// Also scales the caption, the icon's offset, the spacing and the bar's height, so the offers keep
// their proportions when it changes.
constexpr float kOfferSize = 170.0f;        // [reference px] one offer button
constexpr float kSpotDiameter = 2.4f;       // [units] the investment ring and its trigger
constexpr float kSpotTriggerHeight = 1.0f;  // [units]
constexpr float kShowcaseTurn = 60.0f;      // [degrees per second] the case and the vehicles on their spots

// One offer of the bar: a pivot that pops in along x, its button, the label, the small video icon.
// The caption under it names the offer while the label counts a boost down.
Rewards::RewardButton& BuildOffer(World& w, Node& bar, const char* name, const char* text,
                                  const char* caption, float y, bool useTimer, platform::Button*& pressed) {
  // The pivot is named after the button with "Offer" added, which leaves the plain name, such as
  // "ProfitBtn", to the button itself.
  Node& pivot = platform::CreateUiNode(w, std::string(name) + "Offer", bar, Vec2(0.0f, y), Vec2(kOfferSize));
  // Handed back through the reference parameter because the caller attaches the listener, once the
  // component it calls exists.
  pressed = &AddButton(w, pivot, name, text, Vec2(0.0f), Vec2(kOfferSize));
  AddLabel(w, pivot, "Caption", caption, Vec2(0.0f, -kOfferSize * 0.36f), Vec2(kOfferSize, 40.0f), 30.0f)
      .SetColor(kButtonText);
  // Centred 71.4 px right and up of the pivot's middle, near the corner of a button whose half
  // size is 85.
  Node& icon = platform::CreateUiNode(w, "AdIcon", pivot, Vec2(kOfferSize * 0.42f, kOfferSize * 0.42f),
                                      Vec2(56.0f, 40.0f));
  AddImage(icon, kVideoIcon, false).sprite = "video";
  auto& offer = pivot.AddComponent<Rewards::RewardButton>();
  offer.buttonPivot = &pivot;
  offer.adBtn = &icon;
  offer.useTimer = useTimer;
  // The countdown is written over the button's own label. This relies on AddButton naming that
  // label's node "Text", as the result of the lookup is used without a test.
  offer.timerText = pressed->node().FindChild("Text")->GetComponent<platform::Label>();
  return offer;
}

void BuildOfferBar(World& w, Node& layer, ParkContent& c, RewardsContent& out) {
  const OfferBarDef& d = c.def.rewards.offerBar;
  // The bar hides while a camera zoom or a full-screen panel has taken over; its own group stays the
  // offer bar's, so the two never fight over one alpha.
  Node& switchNode = platform::CreateUiNode(w, "OfferBarSwitch", layer, Vec2(0.0f), Vec2(0.0f));
  // Fills the layer, so the bar inside is placed as if it were a direct child of the layer.
  switchNode.GetComponent<platform::RectTransform>()->Stretch();
  switchNode.AddComponent<Scripts::Systems::SwitchingListener>().panelAttached =
      &switchNode.AddComponent<platform::CanvasGroup>();
  Node& barNode = platform::CreateUiNode(w, "OfferBar", switchNode, Vec2(120.0f, 150.0f),
                                         Vec2(kOfferSize, kOfferSize * 4.5f), Vec2(0.0f, 0.5f));
  auto& group = barNode.AddComponent<platform::CanvasGroup>();
  std::array<platform::Button*, 4> pressed{};
  // With 170 px buttons the step is 190.4 px, a gap of 20.4. The outer offers sit at plus and
  // minus 285.6 and reach 370.6, inside the bar's half height of 382.5.
  const float step = kOfferSize * 1.12f;
  auto& profit = BuildOffer(w, barNode, "ProfitBtn", "+30%", "PROFIT", step * 1.5f, true, pressed[0]);
  auto& speed = BuildOffer(w, barNode, "SpeedBtn", "2x", "SPEED", step * 0.5f, true, pressed[1]);
  auto& invest = BuildOffer(w, barNode, "InvestBtn", "$", "INVEST", -step * 0.5f, false, pressed[2]);
  auto& more = BuildOffer(w, barNode, "MoreVisitorsBtn", "+15", "VISITORS", -step * 1.5f, false, pressed[3]);

  auto& bar = barNode.AddComponent<Rewards::RewardedSystem>();
  bar.rewardPanel = &group;
  bar.rewardData = &c.rewards;
  bar.pButton = &profit;
  bar.sButton = &speed;
  bar.iButton = &invest;
  bar.addPassengerButton = &more;
  bar.profitTimer = d.profitTimer;
  bar.speedTimer = d.speedTimer;
  bar.delayBwShowingBtn = d.delayBwShowingBtn;
  // Captured by value in the listeners below, in place of a reference to the local `bar`, which
  // would not outlast this function.
  platform::Ref<Rewards::RewardedSystem> ref = &bar;
  pressed[0]->AddListener([ref] {
    if (auto* b = ref.get()) b->RewardProfit();
  });
  pressed[1]->AddListener([ref] {
    if (auto* b = ref.get()) b->RewardSpeed();
  });
  pressed[2]->AddListener([ref] {
    if (auto* b = ref.get()) b->RewardInvestment();
  });
  platform::Ref<Scripts::Managers::PersonsManager> persons;
  // Looked up once, while building, so the visitors' content has to exist by now. Without it the
  // Ref stays empty and pressing the button does nothing.
  if (auto* a = w.TryGet<AttractionsContent>()) persons = a->persons;
  pressed[3]->AddListener([persons] {
    if (auto* p = persons.get()) p->AddExtraCustomers();
  });
  out.offerBar = &bar;
  // In the order the offers stand on the bar from top to bottom.
  out.buttons = {&profit, &speed, &invest, &more};
}

// A centred box with a title, a line of text, a video button and a close button in its corner.
struct OfferPanel {
  // Plain pointers to components that live on the panel's nodes. The struct only passes them from
  // BuildOfferPanel to its caller and owns nothing.
  platform::CanvasGroup* group = nullptr;
  platform::Label* text = nullptr;
  platform::Button* watch = nullptr;
  platform::Button* close = nullptr;
};
// Lays out the box shared by the investment, VIP and vehicle panels and leaves the behaviour to
// the caller, who adds the component and the listeners. `prefix` keeps the button names distinct,
// as in "InvestWatchBtn" and "VipWatchBtn", so each can be found by name.
OfferPanel BuildOfferPanel(World& w, Node& layer, const char* name, const char* title, const char* text,
                           const char* prefix) {
  OfferPanel out;
  Node& panel = platform::CreateUiNode(w, name, layer, Vec2(0.0f, -380.0f), Vec2(760.0f, 460.0f));
  out.group = &panel.AddComponent<platform::CanvasGroup>();
  AddImage(panel, kPanel);
  AddLabel(w, panel, "Title", title, Vec2(0.0f, 160.0f), Vec2(700.0f, 90.0f), 60.0f);
  out.text = &AddLabel(w, panel, "Text", text, Vec2(0.0f, 40.0f), Vec2(700.0f, 90.0f), 64.0f);
  out.watch = &AddButton(w, panel, std::string(prefix) + "WatchBtn", "WATCH", Vec2(0.0f, -130.0f),
                         Vec2(420.0f, 130.0f));
  // The button reaches x 370 and y 220 from the centre, 10 px inside the box's half size of 380 by
  // 230.
  out.close = &AddButton(w, panel, std::string(prefix) + "CloseBtn", "X", Vec2(320.0f, 170.0f), Vec2(100.0f));
  return out;
}

// Builds both panels whatever the definition holds, even when the park has no investment spots.
// Each controller sits on the same node as the canvas group it is given.
void BuildWorldPanels(World& w, Node& layer, RewardsContent& out) {
  OfferPanel invest = BuildOfferPanel(w, layer, "InvestmentPanel", "INVESTMENT", "$0", "Invest");
  auto& rewardPanel = invest.group->node().AddComponent<Rewards::RewardPanel>();
  rewardPanel.canvasGroup = invest.group;
  // The "$0" is only a starting text; the panel component receives the label so that it can show
  // the price.
  rewardPanel.priceText = invest.text;
  platform::Ref<Rewards::RewardPanel> panelRef = &rewardPanel;
  invest.watch->AddListener([panelRef] {
    if (auto* p = panelRef.get()) p->RewardInvestment();
  });
  invest.close->AddListener([panelRef] {
    if (auto* p = panelRef.get()) p->CloseThePanel(true);
  });
  out.investmentPanel = &rewardPanel;

  OfferPanel vip = BuildOfferPanel(w, layer, "VipPanel", "VIP VISITOR", "Pays 20 times", "Vip");
  auto& vipPanel = vip.group->node().AddComponent<Scripts::Profiles::Panel::VipPanel>();
  vipPanel.panel = vip.group;
  platform::Ref<Scripts::Profiles::Panel::VipPanel> vipRef = &vipPanel;
  vip.watch->AddListener([vipRef] {
    if (auto* p = vipRef.get()) p->ClickedWatchAd();
  });
  vip.close->AddListener([vipRef] {
    if (auto* p = vipRef.get()) p->CloseThePanel(true);
  });
  out.vipPanel = &vipPanel;
}

void BuildInvestmentSpots(World& w, Node& root, ParkContent& c, RewardsContent& out) {
  // Leaves before the parent node is made, so a park without such spots gets no empty
  // "InvestmentSpots" node.
  if (c.def.rewards.investmentSpots.empty()) return;
  Node& spots = w.CreateNode("InvestmentSpots", &root);
  for (const InvestmentSpotDef& d : c.def.rewards.investmentSpots) {
    Node& n = w.CreateNode(d.name, &spots);
    n.SetLocalPosition(OnGround(d.at));
    // A flat disc 0.04 high, centred at 0.02 so that its underside rests on the ground.
    Node& ring = AddMesh(w, n, "Ring", platform::Shape::Cylinder, Vec3(0.0f, 0.02f, 0.0f),
                         Vec3(kSpotDiameter, 0.04f, kSpotDiameter), kRingColor);
    // The case: a green box with a darker band and a handle.
    Node& gfx = w.CreateNode("Case", &n);
    // The turning is put on the case's own node; the ring and the trigger belong to the spot and
    // stay still.
    gfx.AddComponent<Scripts::Effects::RotateJobs>().rotateSpeed = kShowcaseTurn;
    AddMesh(w, gfx, "Body", platform::Shape::Box, Vec3(0.0f, 0.45f, 0.0f), Vec3(1.0f, 0.7f, 0.35f),
            Color(0.2f, 0.55f, 0.3f, 1.0f));
    // Wider and deeper than the body by 0.02, so it stands out 0.01 on each side and its faces do
    // not coincide with the body's.
    AddMesh(w, gfx, "Band", platform::Shape::Box, Vec3(0.0f, 0.45f, 0.0f), Vec3(1.02f, 0.12f, 0.37f),
            Color(0.12f, 0.3f, 0.16f, 1.0f));
    AddMesh(w, gfx, "Handle", platform::Shape::Box, Vec3(0.0f, 0.88f, 0.0f), Vec3(0.4f, 0.1f, 0.1f),
            Color(0.12f, 0.3f, 0.16f, 1.0f));
    // The box is raised by half its height, which puts it between 0 and 1 above the ground with
    // the ring's width on both axes.
    auto& trigger = n.AddComponent<platform::BoxCollider>(
        Vec3(kSpotDiameter, kSpotTriggerHeight, kSpotDiameter), Vec3(0.0f, kSpotTriggerHeight * 0.5f, 0.0f));
    auto& spot = n.AddComponent<Rewards::OnGroundReward>();
    spot.data = &c.rewards;
    spot.targetSprite = ring.GetComponent<platform::MeshRenderer>();
    // The spot gets the ring's node and, above, its renderer, so changes of size and colour apply
    // to the ring and leave the case alone.
    spot.targetTransform = &ring;
    spot.gfx = &gfx;
    spot.myCol = &trigger;
    spot.changeInSize = d.changeInSize;
    spot.reappearingDelay = d.reappearingDelay;
    spot.normalColor = kRingColor;
    spot.collisionColor = kRingTouched;
    out.investmentSpots.push_back(&spot);
  }
}

// The clown: his figure on a path-finding agent, his pile riding behind him.
void BuildClown(World& w, Node& root, ParkContent& c, RewardsContent& out) {
  const ClownDef& d = c.def.rewards.clown;
  // Without a clown in the definition nothing is built, and out.clown keeps the value it had.
  if (!d.present) return;
  Node& n = w.CreateNode("Clown", &root);
  n.SetLocalPosition(OnGround(d.at));
  Node& body = BuildFigure(w, n, c.def.Figure("Clown"));
  auto& agent = n.AddComponent<platform::NavAgent>(d.normalSpeed, 0.3f);
  auto& destination = n.AddComponent<platform::NavDestination>();
  auto& animator = n.AddComponent<platform::Animator>();

  // The pile rides at his back, so the player's pick-up volume meets it when he comes.
  Node& pileNode = w.CreateNode("ClownPile", &n);
  // The pile is a child of the clown's node and so moves and turns with him. Its volume is 1.6
  // deep around z -0.9, from -1.7 to -0.1, and so lies wholly behind his centre.
  pileNode.SetLocalPosition(Vec3(0.0f, 0.0f, -0.9f));
  pileNode.AddComponent<platform::BoxCollider>(Vec3(1.6f, 1.0f, 1.6f), Vec3(0.0f, 0.5f, 0.0f));
  // A separate node for where the notes stack, at the pile's own origin since it is given no
  // offset.
  Node& origin = w.CreateNode("CashStackPos", &pileNode);
  auto& pile = pileNode.AddComponent<Scripts::Systems::CashGenerationSystem>();
  pile.cashPrefab = std::string(kCashNoteTemplate);
  pile.prefsId = d.pileId;
  pile.offsetData = &c.cashOffset;
  pile.cashStackPos = &origin;
  // Added at the end, so the piles already in the list keep their indices.
  c.piles.push_back(&pile);

  auto& clown = n.AddComponent<Scripts::Systems::ClownSystem>();
  clown.animator = &animator;
  clown.destinationSetter = &destination;
  // Read while building: the player must already be in the ParkContent for the clown to get a
  // target, otherwise the target is null.
  clown.playerTarget = c.player ? &c.player->node() : nullptr;
  clown.agent = &agent;
  clown.cashGenerationSystem = &pile;
  clown.cashLimit = d.cashLimit;
  // The same speed the agent was created with above; the two should change together.
  clown.normalSpeed = d.normalSpeed;
  clown.runningSpeed = d.runningSpeed;
  clown.accuracy = d.accuracy;
  clown.cashGenerationDelay = d.cashGenerationDelay;
  clown.randomMovementDelay = d.randomMovementDelay;
  clown.levelToShowAfter = d.fromLevel;
  clown.body = &body;
  // The area is given by centre and size and turned into two opposite corners. A centre of (0, 5)
  // with a size of (20, 10) spans x -10 to 10 and z 0 to 10.
  const Vec2 half = d.areaSize * 0.5f;
  clown.parkAccessingArea = platform::Bounds{OnGround(d.areaAt - half), OnGround(d.areaAt + half, 1.0f)};
  out.clown = &clown;
}

// A small model of each vehicle, standing on the spot in turn.
Node& BuildVehicleModel(World& w, Node& parent, int state) {
  // Vehicle states count from 1, so state 1 takes the first colour and state 4 the last. Each
  // model is built around the origin of its own node, which lets any of them stand on the same
  // spot.
  Node& n = w.CreateNode("Vehicle" + std::to_string(state), &parent);
  const Color body[] = {Color(0.9f, 0.3f, 0.2f, 1.0f), Color(0.2f, 0.5f, 0.9f, 1.0f),
                        Color(0.95f, 0.75f, 0.1f, 1.0f), Color(0.3f, 0.85f, 0.8f, 1.0f)};
  const Color dark(0.15f, 0.15f, 0.18f, 1.0f);
  const Color c = body[(state - 1) % 4];
  switch (state) {
    case 1:  // chopper: a long frame on two wheels
      AddMesh(w, n, "Frame", platform::Shape::Box, Vec3(0.0f, 0.55f, 0.0f), Vec3(0.3f, 0.25f, 1.2f), c);
      // The cylinder's axis is its y, so the quarter turn about z lays it across the vehicle and
      // stands the disc up as a wheel. With a diameter of 0.6 and its centre at 0.3 it just
      // touches the ground.
      AddMesh(w, n, "WheelF", platform::Shape::Cylinder, Vec3(0.0f, 0.3f, 0.6f), Vec3(0.6f, 0.12f, 0.6f),
              dark)
          .SetLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
      AddMesh(w, n, "WheelB", platform::Shape::Cylinder, Vec3(0.0f, 0.3f, -0.6f), Vec3(0.6f, 0.12f, 0.6f),
              dark)
          .SetLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
      break;
    case 2:  // skateboard
      AddMesh(w, n, "Deck", platform::Shape::Box, Vec3(0.0f, 0.2f, 0.0f), Vec3(0.35f, 0.05f, 1.0f), c);
      AddMesh(w, n, "Wheels", platform::Shape::Box, Vec3(0.0f, 0.1f, 0.0f), Vec3(0.4f, 0.1f, 0.7f), dark);
      break;
    case 3:  // one-wheel cycle
      // Turned like the chopper's wheels; 0.8 across with its centre at 0.4, it also rests on the
      // ground.
      AddMesh(w, n, "Wheel", platform::Shape::Cylinder, Vec3(0.0f, 0.4f, 0.0f), Vec3(0.8f, 0.14f, 0.8f), dark)
          .SetLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
      AddMesh(w, n, "Seat", platform::Shape::Box, Vec3(0.0f, 0.95f, 0.0f), Vec3(0.2f, 0.1f, 0.35f), c);
      break;
    default:  // hoverboard
      AddMesh(w, n, "Board", platform::Shape::Cylinder, Vec3(0.0f, 0.3f, 0.0f), Vec3(1.1f, 0.08f, 0.5f), c);
      // A slightly smaller, partly transparent disc under the board: it spans heights 0.20 to
      // 0.24, below the board's underside at 0.26.
      AddMesh(w, n, "Glow", platform::Shape::Cylinder, Vec3(0.0f, 0.22f, 0.0f), Vec3(0.9f, 0.04f, 0.4f),
              Color(0.6f, 1.0f, 1.0f, 0.8f));
      break;
  }
  return n;
}

// Counts states from 1 in the same order as the models above, so the two lists must be kept in
// step. The names are string literals, so the returned pointer stays valid.
const char* VehicleName(int state) {
  static constexpr const char* kNames[] = {"CHOPPER", "SKATEBOARD", "ONE-WHEEL CYCLE", "HOVERBOARD"};
  return kNames[(state - 1) % 4];
}

// The vehicle-offer spot with its models, fill and trigger; its panel; the countdown on screen.
void BuildVehicleOffer(World& w, Node& root, Node& layer, ParkContent& c, RewardsContent& out) {
  // The panel is made before the spot because the spot is given a pointer to it. The countdown is
  // shared between them: the spot gets the outer node, the panel the bar and the label inside it.
  const VehicleOfferDef& d = c.def.rewards.vehicleOffer;
  if (!d.present) return;
  OfferPanel offer = BuildOfferPanel(w, layer, "VehiclePanel", "RIDE FOR FREE", "", "Vehicle");
  auto& panel = offer.group->node().AddComponent<Rewards::RewardRidePanel>();
  panel.panelCanvas = offer.group;
  // The label starts empty and is passed on as the place for the vehicle's name, since the offer
  // changes from one vehicle to the next.
  panel.rideImage = offer.text;
  // The countdown on screen while a vehicle is in use: under the cash bar.
  Node& timerPanel = platform::CreateUiNode(w, "RideTimer", layer, Vec2(0.0f, -230.0f), Vec2(320.0f, 90.0f),
                                            Vec2(0.5f, 1.0f));
  // At zero scale the countdown takes up no visible space, so it stays out of sight until
  // something scales it up.
  timerPanel.SetLocalScale(Vec3(0.0f));
  Node& bar = platform::CreateUiNode(w, "TimerBar", timerPanel, Vec2(0.0f), Vec2(320.0f, 90.0f));
  AddImage(bar, kShade, false);
  panel.timerBar = &bar;
  panel.timerText = &AddLabel(w, bar, "RideTimeText", "00:00", Vec2(0.0f), Vec2(300.0f, 80.0f), 60.0f);
  platform::Ref<Rewards::RewardRidePanel> panelRef = &panel;
  offer.watch->AddListener([panelRef] {
    if (auto* p = panelRef.get()) p->ClickedWatchAd();
  });
  offer.close->AddListener([panelRef] {
    if (auto* p = panelRef.get()) p->HideThePanel();
  });

  Node& n = w.CreateNode("VehicleOffer", &root);
  n.SetLocalPosition(OnGround(d.home));
  Node& ring = AddMesh(w, n, "Ring", platform::Shape::Cylinder, Vec3(0.0f, 0.02f, 0.0f),
                       Vec3(kSpotDiameter, 0.04f, kSpotDiameter), kRingColor);
  // Built at 2.16 against the ring's 2.4, so a rim of the ring can show around the fill.
  PriceDisplay fill = BuildPriceDisplay(w, n, kSpotDiameter * 0.9f);
  // The display is used here for its fill alone; a free ride has no price to show.
  fill.price->SetText("");
  Node& items = w.CreateNode("Vehicles", &n);
  // Turning the shared parent turns all the models, whichever of them is showing.
  items.AddComponent<Scripts::Effects::RotateJobs>().rotateSpeed = kShowcaseTurn;  // shown from every side
  auto& trigger = n.AddComponent<platform::BoxCollider>(
      Vec3(kSpotDiameter, kSpotTriggerHeight, kSpotDiameter), Vec3(0.0f, kSpotTriggerHeight * 0.5f, 0.0f));
  auto& spot = n.AddComponent<Rewards::RideReward>();
  // Entries keep the order of the definition's list. Each number serves as the PlayerState to give
  // and also selects the name and the model, so the three have to agree.
  for (int state : d.vehicles) {
    Rewards::PlayerRideData data;
    data.stateToGive = static_cast<Scripts::PlayerState>(state);
    data.renderToShow = VehicleName(state);
    data.objectToShow = &BuildVehicleModel(w, items, state);
    spot.ridesData.push_back(data);
  }
  spot.timerPanel = &timerPanel;
  spot.targetTransform = &ring;
  // The offer's home, the same place the node is put above, serves as the default position.
  spot.defaultPosForRewarded = OnGround(d.home);
  spot.itemChangingTime = d.itemChangingTime;
  spot.timeForRideToRemainActive = d.timeForRideToRemainActive;
  spot.rewardRidePanel = &panel;
  spot.itemsParent = &items;
  spot.timerFiller = fill.fill;
  spot.levelToShowAfter = d.fromLevel;
  spot.changeInSize = d.changeInSize;
  spot.triggerDuration = d.triggerDuration;
  // Taken from the fill just built, so the colour for the untouched state is the one it starts
  // with. The investment spots use the ring's colour for this.
  spot.normalColor = fill.fill->color();
  spot.collisionColor = kRingTouched;
  spot.myCollider = &trigger;
  // A function supplied from here lets the spot ask a ride for its reward position through RWPos.
  spot.rewardPositionOf = [](Scripts::Systems::SwingSystemBase& s) { return s.RWPos(); };
  out.vehicleOffer = &spot;
  out.vehiclePanel = &panel;
}

}  // namespace

// Panels and bar go on the offers layer when the interface has one, otherwise directly on the
// canvas, which must then exist. The player and the visitors' content should be in place before
// this call, because the clown's target and the extra-visitors button pick them up while building.
void BuildRewards(World& w, Node& root, ParkContent& c, const ParkInterface& ui) {
  RewardsContent& out = w.Get<RewardsContent>();
  Node& layer = ui.offersLayer ? *ui.offersLayer : *ui.canvas;
  if (c.def.rewards.offerBar.present) BuildOfferBar(w, layer, c, out);
  BuildWorldPanels(w, layer, out);
  BuildInvestmentSpots(w, root, c, out);
  BuildClown(w, root, c, out);
  BuildVehicleOffer(w, root, layer, c, out);
}

}  // namespace content

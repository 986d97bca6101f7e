#include "content/shops_builder.h"

#include "content/figures.h"
#include "content/park_def.h"
#include "content/ui_kit.h"
#include "content/visitors_builder.h"
#include "park/cash_stacking_system.h"
#include "park/player_movement.h"
#include "platform/camera.h"
#include "platform/nav.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "presentation/camera_manager.h"
#include "rides/drinks_truck.h"
#include "rides/mini_games.h"

namespace content {

using platform::Node;
using platform::Vec3;
using platform::World;
namespace Systems = Scripts::Systems;

namespace {

constexpr float kCounterHeight = 1.0f;  // [m] where the ready items stand
// Where a mini-game is played: on the front of the cart's top, beside the ready items. The close-up looks
// at it over the vendor's shoulder, from the booth's side under the awning's edge: in front of the cart it
// stood among the visitors queueing and being served, whose heads filled the view.
const Vec3 kStageAt(0.35f, kCounterHeight, -0.4f);
const Vec3 kCloseUpOffset(-1.95f, 1.0f, -0.4f);  // in the shop's axes
constexpr const char* kBalloonView = "BalloonCloseUp";
constexpr const char* kGiftView = "GiftCloseUp";
constexpr const char* kCarView = "DrinksCarView";
const Vec3 kCarViewOffset(0.0f, 11.0f, -8.0f);  // high behind the car: the way ahead stays in sight
constexpr int kParkedView = 1;                  // below the park's view until the camera manager raises it

// Items are pooled copies of the shop's item figure, one template per style.
std::string RegisterItem(World& w, ParkContent& c, const RideDef& d) {
  std::string name = std::string(Scripts::EnumName(d.style)) + "Item";
  FigureDef figure = c.def.Figure(d.shop->item);
  w.RegisterTemplate(
      name, [figure](World& world, Node& parent) -> Node& { return BuildFigure(world, parent, figure); });
  return name;
}

// The drinks delivery of a drinks shop: the truck with its loading volume and the car with its wheels,
// stack and pointer, both hidden until the delivery starts.
void AddDrinksDelivery(World& w, ParkContent& c, Node& item, const TruckDef& t,
                       Systems::BottleMachine& shop) {
  const platform::Color white(0.95f, 0.95f, 0.97f, 1.0f), teal(0.0f, 0.54f, 0.48f, 1.0f),
      dark(0.15f, 0.15f, 0.18f, 1.0f), red(0.9f, 0.25f, 0.25f, 1.0f);
  Node& truck = w.CreateNode("DrinksTruck", &item);
  truck.SetLocalPosition(OnGround(t.at));
  AddMesh(w, truck, "Body", platform::Shape::Box, Vec3(0.0f, 1.2f, -0.4f), Vec3(2.2f, 2.0f, 3.4f), white);
  AddMesh(w, truck, "Cab", platform::Shape::Box, Vec3(0.0f, 0.9f, 1.9f), Vec3(2.2f, 1.4f, 1.2f), teal);
  auto& load = truck.AddComponent<platform::BoxCollider>(Vec3(4.0f, 2.0f, 5.0f), Vec3(0.0f, 1.0f, 0.0f));
  load.SetTrigger(true);
  Node& spawn = w.CreateNode("SpawningPos", &truck);
  spawn.SetLocalPosition(Vec3(0.0f, 2.4f, -0.4f));
  auto& system = truck.AddComponent<Systems::DrinksTruckSystem>();
  system.utility = &c.utility;
  system.bottleSpawningLimit = t.load;
  system.spawningPos = &spawn;

  Node& car = w.CreateNode("DrinksCar", &item);
  car.SetLocalPosition(OnGround(t.car));
  AddMesh(w, car, "Body", platform::Shape::Box, Vec3(0.0f, 0.55f, 0.0f), Vec3(1.2f, 0.5f, 1.8f), red);
  AddMesh(w, car, "Bed", platform::Shape::Box, Vec3(0.0f, 0.82f, -0.35f), Vec3(1.1f, 0.05f, 1.0f), white);
  car.SetLayer(kCarLayer);
  auto& drive = car.AddComponent<Systems::CarController>();
  drive.controller = &car.AddComponent<platform::CharacterController>(0.8f, 1.2f);
  drive.joystick = c.joystick.get();
  Node* wheels[4] = {};
  const Vec3 wheelAt[4] = {
      {-0.65f, 0.3f, 0.6f}, {0.65f, 0.3f, 0.6f}, {-0.65f, 0.3f, -0.6f}, {0.65f, 0.3f, -0.6f}};
  for (int i = 0; i < 4; ++i)
    wheels[i] = &AddMesh(w, car, "Wheel" + std::to_string(i), platform::Shape::Cylinder, wheelAt[i],
                         Vec3(0.5f, 0.2f, 0.5f), dark);
  drive.frontTireLeft = wheels[0], drive.frontTireRight = wheels[1];
  drive.backTireLeft = wheels[2], drive.backTireRight = wheels[3];
  auto& stack = car.AddComponent<Systems::CarStacking>();
  stack.stackingPos = &w.CreateNode("StackingPos", &car);
  stack.stackingPos->SetLocalPosition(Vec3(-0.3f, 0.9f, -0.7f));
  stack.pickPoint = &truck;
  stack.dropPoint = shop.triggerHandler;
  // The arrow over the car, a shaft and a flat cone ahead of it; the stack turns it toward the way to go.
  const platform::Color arrowColor(1.0f, 0.84f, 0.3f, 1.0f);
  Node& arrow = w.CreateNode("Arrow", &car);
  arrow.SetLocalPosition(Vec3(0.0f, 2.2f, 0.0f));
  AddMesh(w, arrow, "Shaft", platform::Shape::Box, Vec3(0.0f, 0.0f, -0.2f), Vec3(0.3f, 0.15f, 0.8f),
          arrowColor);
  Node& tip = AddMesh(w, arrow, "Tip", platform::Shape::Cone, Vec3(0.0f, 0.0f, 0.45f), Vec3(0.7f, 0.6f, 0.7f),
                      arrowColor);
  tip.SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
  stack.markerArrow = &arrow;
  truck.SetActive(false);
  car.SetActive(false);
}

}  // namespace

Systems::ShopMachine& AddShop(World& w, ParkContent& c, Node& item, const RideDef& d) {
  const ShopDef& s = *d.shop;
  Systems::ShopMachine* shop = nullptr;
  const std::string itemTemplate = RegisterItem(w, c, d);
  switch (d.style) {
    case Scripts::SwingStyle::BalloonShop: {
      auto& m = item.AddComponent<Systems::BalloonMachine>();
      m.useForExperiment = s.helperSeconds > 0.0f;
      m.timeForHelper = s.helperSeconds;
      c.utility.balloonItem = itemTemplate;
      shop = &m;
      break;
    }
    case Scripts::SwingStyle::GiftShop: {
      auto& m = item.AddComponent<Systems::GiftMachine>();
      m.giftSpawnPos = &w.CreateNode("GiftSpawnPos", &item);
      m.giftSpawnPos->SetLocalPosition(Vec3(0.0f, kCounterHeight, 0.0f));
      m.emptyGiftBox = &w.CreateNode("EmptyGiftBox", &item);
      c.utility.giftItem = itemTemplate;
      shop = &m;
      break;
    }
    default: {
      auto& m = item.AddComponent<Systems::BottleMachine>();
      c.utility.bottle = itemTemplate;
      // The delivery spot, shown while the stock is out.
      Node& spot = w.CreateNode("DeliverySpot", &item);
      spot.SetLocalPosition(OnGround(d.entry));
      m.triggeringCol =
          &spot.AddComponent<platform::BoxCollider>(Vec3(2.0f, 1.0f, 2.0f), Vec3(0.0f, 0.5f, 0.0f));
      m.triggerHandler = &spot;
      if (s.truck) AddDrinksDelivery(w, c, item, *s.truck, m);
      shop = &m;
      break;
    }
  }
  shop->typeOfSwing = Scripts::SwingType::Buying;
  shop->utility = &c.utility;
  shop->fileName = s.fileName;
  shop->record = std::make_shared<Scripts::Scriptables::Data::MachineData>(item.name());
  shop->record->itemsRemaining = s.stock;
  shop->record->defaultItems = s.stock;
  shop->record->itemsAfterAd = s.itemsAfterAd;
  auto& counter = item.AddComponent<Systems::ItemGather>();
  counter.itemsPlacingPos = &w.CreateNode("Counter", &item);
  counter.itemsPlacingPos->SetLocalPosition(Vec3(-0.6f, kCounterHeight, 0.0f));
  counter.xOffset = 0.2f;
  counter.yOffset = 0.25f;
  shop->counter = &counter;
  return *shop;
}

namespace {

using platform::Vec2;

// The restock panel: a box in the lower half of the screen; the choice (play, video), the play view's
// hint and progress bar, and after the game a video for more and a give-up button where the hint was, all
// inside the box.
Systems::ItemAdditionPanel& BuildRestockPanel(World& w, Node& canvas, Node& owner) {
  auto& panel = owner.AddComponent<Systems::ItemAdditionPanel>();
  Node& box = platform::CreateUiNode(w, "RestockPanel", canvas, Vec2(0.0f, -420.0f), Vec2(900.0f, 620.0f));
  AddImage(box, kPanel);
  panel.panelObj = &box;
  panel.currentItemText = &AddLabel(w, box, "Title", "", Vec2(0.0f, 230.0f), Vec2(860.0f, 90.0f), 64.0f);
  Node& choice = platform::CreateUiNode(w, "ActionBar", box, Vec2(0.0f, 0.0f), Vec2(860.0f, 300.0f));
  panel.actionBar = &choice;
  panel.playBtn = &AddButton(w, choice, "RestockPlay", "PLAY", Vec2(-215.0f, 0.0f), Vec2(400.0f, 150.0f));
  panel.playText = panel.playBtn->node().FindChild("Text")->GetComponent<platform::Label>();
  // The shops' play texts run to thirteen letters ("Get Ice Cream"): smaller than a button's usual text, so
  // that they stay inside the button on a narrow phone.
  panel.playText->fontSize = 44.0f;
  panel.adBtn = &AddButton(w, choice, "RestockVideo", "VIDEO", Vec2(215.0f, 0.0f), Vec2(400.0f, 150.0f));
  panel.itemsAfterAdText =
      &AddLabel(w, choice, "ItemsAfterAd", "", Vec2(215.0f, -120.0f), Vec2(400.0f, 70.0f), 48.0f);
  Node& hint = platform::CreateUiNode(w, "HintBar", box, Vec2(0.0f, 60.0f), Vec2(860.0f, 120.0f));
  AddLabel(w, hint, "Hint", "SWIPE!", Vec2(0.0f), Vec2(860.0f, 120.0f), 72.0f);
  hint.SetActive(false);
  panel.hintBar = &hint;
  Node& bar = platform::CreateUiNode(w, "ProgressBar", box, Vec2(0.0f, -60.0f), Vec2(760.0f, 60.0f));
  AddImage(bar, kShade, false);
  Node& fill = AddStretched(w, "Fill", bar);
  auto& fillImage = AddImage(fill, kGreen, false);
  fillImage.type = platform::Image::Type::Filled;
  fillImage.SetFillAmount(0.0f);
  bar.SetActive(false);
  panel.progressBar = &bar;
  panel.progression = &fillImage;
  panel.adBtnInPlayMode =
      &AddButton(w, box, "RestockMore", "VIDEO: MORE", Vec2(0.0f, -200.0f), Vec2(520.0f, 130.0f));
  panel.adBtnInPlayMode->node().SetActive(false);
  panel.loseItBtn = &AddButton(w, box, "RestockGiveUp", "NO THANKS", Vec2(0.0f, 90.0f), Vec2(420.0f, 100.0f));
  panel.loseItBtnNode = &panel.loseItBtn->node();
  return panel;
}

// The timed-helper offer: a pale blue spot beside the balloon shop, its panel on the screen, and the time
// bar over the shop while the helper works.
void BuildHelperOffer(World& w, Node& canvas, Systems::BalloonMachine& machine) {
  Node& spot = w.CreateNode("HelperOffer", &machine.node());
  spot.SetLocalPosition(Vec3(2.8f, 0.0f, -0.6f));
  AddMesh(w, spot, "Marker", platform::Shape::Cylinder, Vec3(0.0f, 0.02f, 0.0f), Vec3(1.6f, 0.04f, 1.6f),
          platform::Color(0.55f, 0.8f, 1.0f, 1.0f));
  spot.AddComponent<platform::BoxCollider>(Vec3(1.8f, 1.0f, 1.8f), Vec3(0.0f, 0.5f, 0.0f));
  auto& offer = spot.AddComponent<Systems::HelperBalloon>();
  Node& panel = platform::CreateUiNode(w, "HelperPanel", canvas, Vec2(0.0f, -420.0f), Vec2(860.0f, 420.0f));
  AddImage(panel, kPanel);
  AddLabel(w, panel, "Title", "A HELPER FOR 5 MINUTES", Vec2(0.0f, 120.0f), Vec2(820.0f, 90.0f), 56.0f);
  offer.videoBtn = &AddButton(w, panel, "HelperVideo", "WATCH", Vec2(0.0f, -40.0f), Vec2(420.0f, 130.0f));
  offer.closeBtn = &AddButton(w, panel, "HelperClose", "X", Vec2(360.0f, 140.0f), Vec2(110.0f, 110.0f));
  offer.myPanel = &panel;
  offer.myMachine = &machine;
  machine.helperUpgradeBar = &spot;
  machine.helperTimeBar = &AddMesh(w, machine.node(), "HelperTimeBar", platform::Shape::Box,
                                   Vec3(0.0f, 4.0f, 0.0f), Vec3(1.6f, 0.15f, 0.15f), kGreen);
}

}  // namespace

void BuildShopActions(World& w, Node& root, Node& canvas, ParkContent& c) {
  AttractionsContent* a = w.TryGet<AttractionsContent>();
  if (!a || a->shops.empty()) return;
  Node& actions = w.CreateNode("ShopActions", &root);
  auto& panel = BuildRestockPanel(w, canvas, actions);

  auto& manager = actions.AddComponent<Systems::ActionsManager>();
  if (c.stack) manager.playerCashStack = &c.stack->node();
  if (auto cars = w.FindObjectsOfType<Systems::CarStacking>(true); !cars.empty()) {
    Node& car = cars.front()->node();
    manager.car = &car;
    if (auto trucks = w.FindObjectsOfType<Systems::DrinksTruckSystem>(true); !trucks.empty())
      manager.truck = &trucks.front()->node();
    if (c.player) manager.playerFigure = c.player->node().FindChild("Figure");
    panel.bottlesPlayable = true;
    auto& view = w.CreateNode(kCarView, &actions).AddComponent<platform::VirtualCamera>();
    view.fieldOfView = 50.0f;
    view.follow = &car;
    view.followOffset = kCarViewOffset;
    view.lookAt = &car;
    view.SetPriority(kParkedView);
  }
  // A mini-game's view: close on its stage; the camera manager raises it while its action runs.
  auto closeUp = [&w, &actions](std::string name, Node& stage, const Node& shop) {
    auto& cam = w.CreateNode(std::move(name), &actions).AddComponent<platform::VirtualCamera>();
    cam.fieldOfView = 45.0f;
    cam.follow = &stage;
    cam.followOffset = shop.rotation() * kCloseUpOffset;
    cam.lookAt = &stage;
    cam.SetPriority(kParkedView);
  };

  // The gift box the gift waits in: a base and a lid, each with its ribbon; the game lifts the "Lid" parts
  // as the cut goes on.
  const platform::Color wrap(0.9f, 0.3f, 0.35f, 1.0f), lid(0.8f, 0.24f, 0.3f, 1.0f),
      ribbon(1.0f, 0.84f, 0.3f, 1.0f);
  const FigureDef box = {
      "GiftBox",
      {{platform::Shape::Box, "Box", Vec3(0.0f, 0.2f, 0.0f), Vec3(0.5f, 0.4f, 0.5f), Vec3(0.0f), wrap},
       {platform::Shape::Box, "Ribbon", Vec3(0.0f, 0.2f, 0.0f), Vec3(0.52f, 0.42f, 0.1f), Vec3(0.0f), ribbon},
       {platform::Shape::Box, "Lid", Vec3(0.0f, 0.45f, 0.0f), Vec3(0.56f, 0.1f, 0.56f), Vec3(0.0f), lid},
       {platform::Shape::Box, "LidRibbon", Vec3(0.0f, 0.45f, 0.0f), Vec3(0.58f, 0.12f, 0.12f), Vec3(0.0f),
        ribbon}}};
  w.RegisterTemplate("GiftBox",
                     [box](World& world, Node& parent) -> Node& { return BuildFigure(world, parent, box); });

  for (auto& s : a->shops) {
    Systems::ShopMachine* shop = s.shop.get();
    if (!shop) continue;
    Node& stage = w.CreateNode("Stage", &shop->node());
    stage.SetLocalPosition(kStageAt);
    if (shop->swingStyle == Scripts::SwingStyle::BalloonShop) {
      Node& game = w.CreateNode("BalloonGame", &actions);
      auto& swerve = game.AddComponent<Systems::Swerve>();
      swerve.isHorizontal = false;
      auto& balloons = game.AddComponent<Systems::BalloonController>();
      balloons.swerve = &swerve;
      balloons.balloonSpawningPoint = &stage;
      balloons.utility = &c.utility;
      balloons.fillMultiplier = 0.05f;
      closeUp(kBalloonView, stage, shop->node());
      if (auto* machine = dynamic_cast<Systems::BalloonMachine*>(shop); machine && machine->useForExperiment)
        BuildHelperOffer(w, canvas, *machine);
    } else if (shop->swingStyle == Scripts::SwingStyle::GiftShop) {
      Node& game = w.CreateNode("GiftGame", &actions);
      auto& swerve = game.AddComponent<Systems::Swerve>();
      swerve.isHorizontal = true;
      auto& gifts = game.AddComponent<Systems::GiftController>();
      gifts.swerve = &swerve;
      gifts.giftBoxSpawnPoint = &stage;
      gifts.utility = &c.utility;
      gifts.requiredAmountOfLerp = 0.8f;
      closeUp(kGiftView, stage, shop->node());
    }
  }
}

void AddCarObstacles(World& w, ParkContent& c) {
  if (!c.root || w.FindObjectsOfType<Systems::CarController>(true).empty()) return;
  auto& physics = w.Get<platform::PhysicsWorld>();
  for (int layer = 0; layer < platform::PhysicsWorld::kLayers; ++layer)
    physics.SetLayerCollision(kCarObstacleLayer, layer, layer == kCarLayer);
  for (platform::NavObstacle* footprint : c.root->GetComponentsInChildren<platform::NavObstacle>(true)) {
    const platform::NavObstacle::Spec& spec = footprint->spec();
    if (spec.size.x <= 0.0f || spec.size.z <= 0.0f) continue;  // a figure with nothing at a person's height
    // A child, so it follows its owner's activation (a locked ride stops nothing) and its place.
    Node& solid = w.CreateNode("CarObstacle", &footprint->node());
    solid.SetLayer(kCarObstacleLayer);
    solid.AddComponent<platform::BoxCollider>(spec.size, spec.center).SetTrigger(false);
  }
}

void WireShopCameras(World& w) {
  auto managers = w.FindObjectsOfType<Scripts::Managers::CameraManager>(true);
  if (managers.empty()) return;
  // The park is still inactive while it is built: look among every camera, not only the active ones.
  auto cameras = w.FindObjectsOfType<platform::VirtualCamera>(true);
  auto view = [&cameras](const char* name) -> platform::VirtualCamera* {
    for (auto* c : cameras)
      if (c->node().name() == name) return c;
    return nullptr;
  };
  managers.front()->balloonFillingCamera = view(kBalloonView);
  managers.front()->giftOpeningCamera = view(kGiftView);
  managers.front()->atvCamera = view(kCarView);
}

}  // namespace content

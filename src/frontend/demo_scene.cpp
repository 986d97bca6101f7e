/*
 * Builds the demo park from primitive shapes, then a player, an interface, a follow camera and
 * music on top of it. BuildDemoScene puts the scenery under one Park node and marks it static.
 * Only after that does it add the player, the interface and the walkers, so that pass never
 * touches them. Small components do the moving: each reads the frame's delta time in Update and
 * changes its own node or the widget it was given. The interface builder ties the parts together
 * with Refs: joystick to player, button to coins, sound and highlight, camera and tag to player.
 */
#include "frontend/demo_scene.h"

#include <cmath>
#include <cstdio>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/mesh.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace frontend {

using platform::Color;
using platform::MeshRenderer;
using platform::Node;
using platform::Shape;
using platform::Vec2;
using platform::Vec3;
using platform::World;

namespace {

// Palette: soft greens, warm yellows, teal, coral.
const Color kGrass{0.55f, 0.80f, 0.45f, 1};
const Color kGrassDark{0.45f, 0.70f, 0.38f, 1};
const Color kPath{0.93f, 0.86f, 0.70f, 1};
const Color kWall{0.70f, 0.72f, 0.75f, 1};
const Color kTeal{0.18f, 0.68f, 0.70f, 1};
const Color kCoral{0.98f, 0.50f, 0.45f, 1};
const Color kYellow{1.00f, 0.82f, 0.32f, 1};
const Color kCream{0.99f, 0.96f, 0.88f, 1};
const Color kNote{0.46f, 0.78f, 0.42f, 1};
// Alternates with kNote from one layer to the next, so stacked notes can be told apart.
const Color kNoteDark{0.36f, 0.66f, 0.34f, 1};
const Color kSkin{0.98f, 0.80f, 0.66f, 1};
const Color kTrunk{0.58f, 0.42f, 0.30f, 1};
const Color kLeaves{0.35f, 0.70f, 0.40f, 1};

// Shapes are centred on their node and one unit in size, so a box of height h stands on the ground
// at y = h / 2. Scale sits on the part itself, so hang further parts on a Group rather than on
// another Part. The node is returned so that a caller can still turn it. Shadows are off unless
// asked for; here only bodies and tree crowns ask.
Node& Part(World& w, Node* parent, const char* name, Shape shape, Color color, Vec3 position, Vec3 scale,
           bool shadow = false) {
  Node& n = w.CreateNode(name, parent);
  n.SetLocalPosition(position);
  n.SetLocalScale(scale);
  auto& mesh = n.AddComponent<MeshRenderer>(shape, color);
  mesh.castShadow = shadow;
  return n;
}

// An unscaled node to hang parts on: their offsets stay in world units, and moving or turning the
// group carries them along.
Node& Group(World& w, Node* parent, const char* name, Vec3 position) {
  Node& n = w.CreateNode(name, parent);
  n.SetLocalPosition(position);
  return n;
}

// Turns its node about the vertical axis.
class Spin : public platform::Component {
 public:
  explicit Spin(float degreesPerSecond) : speed_(degreesPerSecond) {}
  void Update() override {
    // Reads the angles back and changes only y, so a tilt given to the node is kept. The speed is
    // in degrees: the carousel's 30 makes a full turn in 12 seconds.
    Vec3 e = node().localEulerAngles();
    node().SetLocalEulerAngles({e.x, e.y + speed_ * platform::Time::deltaTime(), e.z});
  }

 private:
  float speed_;
};

// Walks its node round a circle, facing the way it goes, with a little bob.
class Stroll : public platform::Component {
 public:
  Stroll(Vec3 centre, float radius, float speed, float phase)
      : centre_(centre), radius_(radius), speed_(speed), phase_(phase) {}
  void Update() override {
    // Speed over radius is the angular speed in radians: 2 units a second on a radius of 4 gives
    // 0.5 rad/s, a lap in about 12.6 seconds. The radius must not be zero.
    phase_ += speed_ / radius_ * platform::Time::deltaTime();
    Vec3 p = centre_ + Vec3(std::cos(phase_) * radius_, 0.0f, std::sin(phase_) * radius_);
    // Replaces the centre's height, so the walker stays at ground level whatever y the centre has.
    // Phase times radius is the distance walked, which ties the hops to the ground covered: one
    // every pi / 3, about 1.05 units, at any speed.
    p.y = 0.04f * std::abs(std::sin(phase_ * radius_ * 3.0f));
    node().SetLocalPosition(p);
    // Yaw 0 faces +z. At phase 0 the node stands on the +x side and moves towards +z, and the
    // heading then turns against the phase, hence the minus sign.
    node().SetLocalEulerAngles({0.0f, -glm::degrees(phase_), 0.0f});
  }

 private:
  Vec3 centre_;
  float radius_, speed_, phase_;
};

Node& Person(World& w, Node* parent, const char* name, Vec3 at, Color shirt, float height = 1.0f) {
  Node& root = Group(w, parent, name, at);
  Part(w, &root, "Body", Shape::Capsule, shirt, {0, 0.55f * height, 0}, Vec3(0.62f, 1.1f, 0.62f) * height,
       true);
  Part(w, &root, "Head", Shape::Sphere, kSkin, {0, 1.32f * height, 0}, Vec3(0.5f) * height);
  return root;
}

// Size multiplies the offsets as well as the scales, so the trunk's foot stays at ground level for
// any size.
void Tree(World& w, Node* parent, Vec3 at, float size) {
  Node& t = Group(w, parent, "Tree", at);
  Part(w, &t, "Trunk", Shape::Cylinder, kTrunk, {0, 0.6f * size, 0}, Vec3(0.3f, 1.2f, 0.3f) * size);
  Part(w, &t, "Crown", Shape::Sphere, kLeaves, {0, 1.7f * size, 0}, Vec3(1.6f) * size, true);
}

void CashPile(World& w, Node* parent, Vec3 at, int columns, int layers) {
  Node& pile = Group(w, parent, "CashPile", at);
  // Odd columns are one note lower, which makes the pile uneven: 4 columns of 4 layers hold 4 + 3
  // + 4 + 3 = 14 notes.
  for (int c = 0; c < columns; ++c)
    for (int l = 0; l < layers - c % 2; ++l) {
      // Columns stand two abreast in x and go back in z by pairs: column 3 is at x 0.31, z 0.36.
      // Notes are 0.12 thick and 0.13 apart, and the lowest is centred at 0.06 so that it rests on
      // the ground.
      float x = float(c % 2) * 0.62f - 0.31f, z = float(c / 2) * 0.36f;
      Part(w, &pile, "Note", Shape::Box, l % 2 ? kNoteDark : kNote, {x, 0.06f + 0.13f * float(l), z},
           {0.56f, 0.12f, 0.30f});
    }
}

// Walks the player with the joystick (5 m/s at full deflection), turning to face the way it goes.
class JoystickWalk : public platform::Component {
 public:
  // Filled in after the component is added; until then Update does nothing.
  platform::Ref<platform::Joystick> joystick;
  float speed = 5.0f;  ///< world units per second

  void Update() override {
    if (!joystick) return;
    Vec2 d = joystick->Direction();
    // With the stick at rest he keeps his last heading; going on would give atan2(0, 0) and snap
    // him round to yaw 0.
    if (glm::dot(d, d) < 1e-6f) return;
    Vec3 step(d.x, 0.0f, d.y);
    // The direction is not normalised, so half a deflection walks at half speed. Stick up becomes
    // world +z, which is away from the demo camera.
    node().SetPosition(node().position() + step * speed * platform::Time::deltaTime());
    node().SetLocalEulerAngles({0.0f, glm::degrees(std::atan2(d.x, d.y)), 0.0f});
  }
};

// Runs an image's fill from 0 to 1 over `seconds`, again and again (the unlock spot being paid).
class FillLoop : public platform::Component {
 public:
  platform::Ref<platform::Image> image;
  float seconds = 4.0f;
  void Update() override {
    if (!image) return;
    // Seconds must not be zero. The overshoot past 1 is dropped, not carried over, so a cycle can
    // last up to a frame longer than asked. The price plate starts at 0.3 and first fills after
    // about 2.8 of its 4 seconds.
    float f = image->fillAmount() + platform::Time::deltaTime() / seconds;
    image->SetFillAmount(f > 1.0f ? 0.0f : f);
  }
};

// Sweeps a shine across its widget every `period` seconds.
class ShineLoop : public platform::Component {
 public:
  platform::Ref<platform::ShineEffect> shine;
  float period = 2.0f;
  void Update() override {
    if (!shine) return;
    // The same wrap as FillLoop: progress from 0 to 1, back to 0 once past the end. The period
    // must not be zero.
    float l = shine->location() + platform::Time::deltaTime() / period;
    shine->SetLocation(l > 1.0f ? 0.0f : l);
  }
};

platform::Image& AddImage(Node& n, Color c, const char* sprite = "") {
  auto& img = n.AddComponent<platform::Image>();
  img.SetColor(c);
  img.sprite = sprite;
  return img;
}

// The label gets a child node of its own, so its box can be placed and sized apart from the widget
// it sits on.
platform::Label& AddLabel(World& w, Node& parent, const char* name, const char* text, Vec2 at, Vec2 size,
                          float fontSize, Color c = Color(1.0f)) {
  Node& n = platform::CreateUiNode(w, name, parent, at, size);
  auto& l = n.AddComponent<platform::Label>();
  l.SetText(text);
  l.fontSize = fontSize;
  l.SetColor(c);
  return l;
}

// The demo's interface: the wallet at the top, an experience bar, a button that sends coins to the wallet
// and toggles a highlight around itself, the joystick, a price plate on the unlock spot and a label that
// rides above the player.
void BuildDemoInterface(World& world, Node& player, Node& spot) {
  Node& canvasNode = world.CreateNode("DemoCanvas");
  auto& canvas = canvasNode.AddComponent<platform::Canvas>();
  // Read once, while the scene is built.
  canvas.scaleFactor = platform::Screen::Get().density();

  Node& stickNode = world.CreateNode("Joystick", &canvasNode);
  stickNode.AddComponent<platform::RectTransform>().Stretch();
  auto& stick = stickNode.AddComponent<platform::Joystick>();
  // The walking component belongs to the player but takes its input from this widget, so the stick
  // has to exist first.
  player.AddComponent<JoystickWalk>().joystick = &stick;

  // The last argument is the anchor: {0.5, 1} is the middle of the top edge, and as y points up a
  // negative offset goes down from it. The button below uses {0.5, 0}, the bottom edge, with a
  // positive offset.
  Node& bar = platform::CreateUiNode(world, "CashBar", canvasNode, {0, -56}, {230, 64}, {0.5f, 1.0f});
  AddImage(bar, {0.08f, 0.12f, 0.20f, 0.65f}, "rounded");
  Node& icon = platform::CreateUiNode(world, "CashIcon", bar, {-72, 0}, {58, 38});
  AddImage(icon, kNote, "icon-cash");
  AddLabel(world, bar, "CashText", "$1,250", {30, 0}, {150, 56}, 32.0f);

  Node& xp = platform::CreateUiNode(world, "XpBar", canvasNode, {0, -112}, {260, 18}, {0.5f, 1.0f});
  auto& slider = xp.AddComponent<platform::Slider>();
  slider.SetValue(0.62f);

  Node& overlayNode = world.CreateNode("Highlight", &canvasNode);
  overlayNode.AddComponent<platform::RectTransform>().Stretch();
  auto& overlay = overlayNode.AddComponent<platform::DimOverlay>();
  // The highlight is stretched over the canvas, so it must let touches through to the button and
  // the joystick while it shows.
  overlay.raycastTarget = false;
  // Starts hidden, so the first press shows it and the next hides it again.
  overlayNode.SetActive(false);

  Node& buttonNode =
      platform::CreateUiNode(world, "DemoButton", canvasNode, {0, 150}, {240, 90}, {0.5f, 0.0f});
  AddImage(buttonNode, kYellow, "rounded");
  auto& button = buttonNode.AddComponent<platform::Button>();
  auto& shine = buttonNode.AddComponent<platform::ShineEffect>();
  buttonNode.AddComponent<ShineLoop>().shine = &shine;
  AddLabel(world, buttonNode, "Text", "BOOST", {0, 0}, {240, 90}, 38.0f, {0.25f, 0.16f, 0.05f, 1});
  auto& coins = buttonNode.AddComponent<platform::UiParticles>();
  coins.sprite = "icon-coin";
  coins.target = &icon;
  // Room for two presses' worth, at 12 coins a press.
  coins.maxParticles = 24;
  auto& click = buttonNode.AddComponent<platform::AudioSource>();
  click.clip = "Btn";
  // The listener runs long after this function has returned, so it captures Refs by value and
  // tests each one before use.
  platform::Ref<platform::UiParticles> coinsRef(&coins);
  platform::Ref<platform::AudioSource> clickRef(&click);
  platform::Ref<Node> overlayRef(&overlayNode);
  platform::Ref<Node> buttonRef(&buttonNode);
  button.AddListener([coinsRef, clickRef, overlayRef, buttonRef] {
    std::printf("DemoButton pressed\n");
    // Makes the line appear at once even when stdout is a pipe or a file, where it would otherwise
    // sit in the buffer.
    std::fflush(stdout);
    if (coinsRef) coinsRef->Emit(12);
    if (clickRef) clickRef->Play();
    if (overlayRef && buttonRef) {
      bool show = !overlayRef->activeSelf();
      overlayRef->SetActive(show);
      // The hole is placed each time the highlight is shown, so it fits the button's rectangle at
      // that moment; hiding needs no hole.
      if (auto* o = overlayRef->GetComponent<platform::DimOverlay>(); o && show)
        o->SetHoleOn(*buttonRef->GetComponent<platform::RectTransform>(), 30.0f);
    }
  });

  // A price plate lying on the unlock spot, its fill ring running round.
  Node& plate = world.CreateNode("PriceDisplay", &spot);
  // The spot's yellow plate has its top at 0.09 + 0.02 = 0.11, so 0.12 puts the canvas just above
  // it. The quarter turn about x lays it flat.
  plate.SetLocalPosition({0.0f, 0.12f, 0.0f});
  plate.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  auto& plateCanvas = plate.AddComponent<platform::Canvas>();
  plateCanvas.renderMode = platform::Canvas::RenderMode::WorldSpace;
  // At 0.01 the 260-unit canvas is 2.6 world units across, the same as the spot's ring.
  plateCanvas.worldUnitsPerUnit = 0.01f;
  plate.AddComponent<platform::RectTransform>().sizeDelta = Vec2(260.0f);
  Node& fillNode = world.CreateNode("Fill", &plate);
  auto& fill = AddImage(fillNode, {0.18f, 0.68f, 0.70f, 0.95f}, "ring");
  fill.type = platform::Image::Type::Filled;
  fill.fillMethod = platform::Image::FillMethod::Radial360;
  fill.fillOrigin = 2;
  fill.SetFillAmount(0.3f);
  fill.raycastTarget = false;
  fillNode.AddComponent<FillLoop>().image = &fill;
  AddLabel(world, plate, "Price", "$250", {0, 0}, {220, 80}, 56.0f, {0.15f, 0.15f, 0.15f, 1});

  // A tag over the player's head, kept there as the camera moves.
  Node& tag = platform::CreateUiNode(world, "PlayerTag", canvasNode, {0, 0}, {90, 34});
  auto& tagRect = *tag.GetComponent<platform::RectTransform>();
  tagRect.followWorldNode = &player;
  // Well clear of the cap, whose top is at about 1.81.
  tagRect.followWorldOffset = Vec3(0.0f, 3.4f, 0.0f);
  AddImage(tag, {0.98f, 0.50f, 0.45f, 0.9f}, "rounded").raycastTarget = false;
  AddLabel(world, tag, "Text", "MAX", {0, 0}, {90, 34}, 22.0f);

  // The camera: behind and above the player, as the default view, gliding after him.
  Node& cam = world.CreateNode("DemoCamera");
  auto& v = cam.AddComponent<platform::VirtualCamera>();
  v.follow = &player;
  float pitch = glm::radians(50.0f);
  // A point 20 units from the player at 50 degrees, raised by one: about 16.3 up and 12.9 back. As
  // the camera looks at the player's own position, the extra unit makes its real pitch nearly 52
  // degrees.
  v.followOffset = Vec3(0.0f, std::sin(pitch) * 20.0f + 1.0f, -std::cos(pitch) * 20.0f);
  v.lookAt = &player;
  v.fieldOfView = 50.0f;
  v.followDamping = 0.12f;

  // Music.
  Node& music = world.CreateNode("Music");
  auto& bg = music.AddComponent<platform::AudioSource>();
  bg.clip = "BG-Park";
  bg.loop = true;
  bg.volume = 0.5f;
  bg.playOnEnable = true;
}

}  // namespace

// The order matters: scenery first, then the static marking, then whatever moves or is attached
// later. A crowd of zero or less adds no walkers.
void BuildDemoScene(World& world, int crowd) {
  Node& park = world.CreateNode("Park");

  // Ground, paths and the boundary wall with its entry gap at the south.
  const float width = 24.0f, depth = 40.0f, zMid = 11.0f;
  // The flat layers lie at 0, 0.005, 0.01 and 0.012, so overlapping planes never share a height
  // and do not flicker against each other.
  Part(world, &park, "Ground", Shape::Plane, kGrass, {0, 0, zMid}, {width + 60, 1, depth + 60});
  Part(world, &park, "Lawn", Shape::Plane, kGrassDark, {0, 0.005f, zMid}, {width, 1, depth});
  // Centred on z 6 and about 30 long, so it runs from the south wall at -9 to 21.
  Part(world, &park, "MainPath", Shape::Plane, kPath, {0, 0.01f, zMid - 5.0f},
       {2.8f, 1, depth - 10.0f + 0.01f});
  Part(world, &park, "CrossPath", Shape::Plane, kPath, {0, 0.012f, 6.0f}, {width, 1, 2.6f});
  const float wallH = 0.7f, wallT = 0.5f, south = zMid - depth / 2;
  // Longer by one wall thickness: the side walls are centred on x = 12 and -12 and reach 0.25
  // beyond, and this closes the corners.
  Part(world, &park, "WallNorth", Shape::Box, kWall, {0, wallH / 2, zMid + depth / 2},
       {width + wallT, wallH, wallT});
  Part(world, &park, "WallEast", Shape::Box, kWall, {width / 2, wallH / 2, zMid}, {wallT, wallH, depth});
  Part(world, &park, "WallWest", Shape::Box, kWall, {-width / 2, wallH / 2, zMid}, {wallT, wallH, depth});
  // Each half is 10 long and centred 7 from the middle, covering 2 to 12. That leaves a gap 4
  // wide, with the gate's pillars at its edges.
  Part(world, &park, "WallSouthL", Shape::Box, kWall, {-(width / 4 + 1.0f), wallH / 2, south},
       {width / 2 - 2.0f, wallH, wallT});
  Part(world, &park, "WallSouthR", Shape::Box, kWall, {width / 4 + 1.0f, wallH / 2, south},
       {width / 2 - 2.0f, wallH, wallT});
  // One post every 4 units from -9 to 31, 11 a side. The 0.01 of slack keeps the last one should
  // the float sum land a hair too high.
  for (float x : {-width / 2, width / 2})
    for (float z = south; z <= zMid + depth / 2 + 0.01f; z += 4.0f)
      Part(world, &park, "Post", Shape::Cylinder, kCream, {x, wallH + 0.15f, z}, {0.6f, 0.3f, 0.6f});

  // The entry gate over the path.
  Node& gate = Group(world, &park, "Gate", {0, 0, south});
  for (float x : {-2.0f, 2.0f}) {
    Part(world, &gate, "Pillar", Shape::Cylinder, kTeal, {x, 1.6f, 0}, {0.6f, 3.2f, 0.6f});
    Part(world, &gate, "Knob", Shape::Sphere, kYellow, {x, 3.45f, 0}, Vec3(0.7f));
  }
  Part(world, &gate, "Arch", Shape::Box, kCoral, {0, 2.9f, 0}, {4.4f, 0.6f, 0.35f});

  // The carousel: a teal deck turning under a coral roof, horses on poles.
  Node& carousel = Group(world, &park, "Carousel", {-5.0f, 0, 12.0f});
  Part(world, &carousel, "Plinth", Shape::Cylinder, kCream, {0, 0.15f, 0}, {7.0f, 0.3f, 7.0f});
  // Spin sits on this group, so the floor, pole, rods and horses turn together while the plinth,
  // roof and flag, which hang on the carousel itself, stay still.
  Node& deck = Group(world, &carousel, "Deck", {0, 0.3f, 0});
  deck.AddComponent<Spin>(30.0f);
  Part(world, &deck, "Floor", Shape::Cylinder, kTeal, {0, 0.1f, 0}, {6.2f, 0.2f, 6.2f});
  Part(world, &deck, "Pole", Shape::Cylinder, kYellow, {0, 1.7f, 0}, {0.6f, 3.2f, 0.6f});
  for (int i = 0; i < 8; ++i) {
    // 0.785398 is pi / 4, which spaces eight horses evenly round the circle.
    float a = float(i) * 0.785398f;
    Vec3 at(std::cos(a) * 2.35f, 0, std::sin(a) * 2.35f);
    Part(world, &deck, "Rod", Shape::Cylinder, kCream, at + Vec3(0, 1.7f, 0), {0.1f, 3.0f, 0.1f});
    Node& horse = Group(world, &deck, "Horse", at + Vec3(0, 1.0f + 0.3f * float(i % 2), 0));
    horse.SetLocalEulerAngles({0.0f, -glm::degrees(a), 0.0f});
    Color c = i % 2 ? kCoral : kCream;
    Part(world, &horse, "Body", Shape::Capsule, c, {0, 0, 0}, {0.42f, 0.42f, 1.0f})
        .SetLocalEulerAngles({90, 0, 0});
    Part(world, &horse, "Neck", Shape::Capsule, c, {0, 0.3f, 0.38f}, {0.26f, 0.6f, 0.26f})
        .SetLocalEulerAngles({30, 0, 0});
    Part(world, &horse, "Head", Shape::Box, c, {0, 0.58f, 0.55f}, {0.24f, 0.24f, 0.42f});
  }
  Part(world, &carousel, "RoofRim", Shape::Cylinder, kYellow, {0, 3.4f, 0}, {7.4f, 0.35f, 7.4f});
  Part(world, &carousel, "Roof", Shape::Cone, kCoral, {0, 4.55f, 0}, {7.3f, 2.0f, 7.3f});
  Part(world, &carousel, "Flag", Shape::Sphere, kYellow, {0, 5.7f, 0}, Vec3(0.55f));

  // A ticket booth with an awning and a short queue.
  Node& booth = Group(world, &park, "Booth", {4.8f, 0, 10.5f});
  Part(world, &booth, "Kiosk", Shape::Box, kYellow, {0, 1.1f, 0}, {2.8f, 2.2f, 2.0f});
  // The kiosk's front face is at -1.0; the pane reaches to -1.03 and so shows in front of it.
  Part(world, &booth, "Window", Shape::Box, {0.30f, 0.36f, 0.42f, 1}, {0, 1.35f, -1.01f},
       {1.8f, 0.8f, 0.04f});
  Part(world, &booth, "Counter", Shape::Box, kCream, {0, 0.9f, -1.15f}, {2.6f, 0.15f, 0.5f});
  Part(world, &booth, "Awning", Shape::Box, kCoral, {0, 2.4f, -0.45f}, {3.2f, 0.22f, 3.0f});
  Part(world, &booth, "Sign", Shape::Box, kTeal, {0, 2.95f, 0}, {2.0f, 0.7f, 0.2f});
  const Color shirts[] = {kCoral, kTeal, {0.55f, 0.55f, 0.90f, 1}, {0.95f, 0.65f, 0.25f, 1}};
  // These hang on the park, not the booth, so their positions are the park's. The static pass
  // below finds them by name among the park's direct children: renaming or regrouping them would
  // freeze them into the scenery.
  for (int i = 0; i < 4; ++i)
    Person(world, &park, "Visitor", {4.8f + 0.15f * float(i % 2), 0, 8.4f - 1.1f * float(i)}, shirts[i],
           0.85f);

  // An unlock spot waiting to be paid: a ring with a price plate and the ghost of what it builds.
  Node& spot = Group(world, &park, "UnlockSpot", {-3.8f, 0, 1.0f});
  // The three layers top out at 0.06, 0.08 and 0.11, so each shows above the one under it.
  Part(world, &spot, "Ring", Shape::Cylinder, kCream, {0, 0.03f, 0}, {2.6f, 0.06f, 2.6f});
  Part(world, &spot, "Fill", Shape::Cylinder, kTeal, {0, 0.05f, 0}, {2.1f, 0.06f, 2.1f});
  Part(world, &spot, "Plate", Shape::Box, kYellow, {0, 0.09f, 0}, {1.0f, 0.04f, 0.5f});
  Part(world, &spot, "Ghost", Shape::Box, {1, 1, 1, 0.3f}, {-0.6f, 1.0f, 1.9f}, {2.2f, 2.0f, 1.6f});

  // An ice-cream cart behind the player.
  Node& cart = Group(world, &park, "IceCream", {3.8f, 0, -1.5f});
  Part(world, &cart, "Cart", Shape::Box, kCream, {0, 0.75f, 0}, {1.8f, 1.0f, 1.1f});
  Part(world, &cart, "Stripe", Shape::Box, kTeal, {0, 0.75f, 0}, {1.84f, 0.25f, 1.14f});
  // A quarter turn about z lays the cylinder's axis along x; with radius 0.3 and centre height 0.3
  // the wheel touches the ground.
  for (float x : {-0.95f, 0.95f})
    Part(world, &cart, "Wheel", Shape::Cylinder, {0.3f, 0.3f, 0.35f, 1}, {x, 0.3f, 0}, {0.6f, 0.1f, 0.6f})
        .SetLocalEulerAngles({0, 0, 90});
  Part(world, &cart, "Umbrella", Shape::Cone, kCoral, {0, 2.5f, 0}, {2.2f, 0.6f, 2.2f});
  Part(world, &cart, "Stick", Shape::Cylinder, kCream, {0, 1.75f, 0}, {0.08f, 1.2f, 0.08f});
  Part(world, &cart, "Scoop", Shape::Sphere, {1.0f, 0.75f, 0.80f, 1}, {0.4f, 1.4f, 0}, Vec3(0.45f));

  // Cash piles by the attractions.
  CashPile(world, &park, {-1.9f, 0, 7.8f}, 4, 4);
  CashPile(world, &park, {2.2f, 0, 9.5f}, 2, 3);

  // Trees along the walls; flower beds.
  for (int i = 0; i < 6; ++i) {
    // The west row runs from -6 to 26.5 in steps of 6.5; the east row is shifted by 3, so the
    // trees do not face each other in pairs.
    float z = south + 3.0f + float(i) * 6.5f;
    Tree(world, &park, {-width / 2 + 1.8f, 0, z}, 1.0f + 0.15f * float(i % 3));
    Tree(world, &park, {width / 2 - 1.8f, 0, z + 3.0f}, 1.1f - 0.1f * float(i % 2));
  }
  const Color flowers[] = {kCoral, kYellow, kCream, {0.85f, 0.55f, 0.90f, 1}};
  for (Vec3 bed : {Vec3(-3.2f, 0, -5.0f), Vec3(3.4f, 0, -5.5f), Vec3(-8.0f, 0, 20.0f)}) {
    Part(world, &park, "Bed", Shape::Cylinder, kTrunk, bed + Vec3(0, 0.1f, 0), {2.4f, 0.2f, 2.4f});
    for (int i = 0; i < 7; ++i) {
      float a = float(i) * 0.9f;
      // The first flower sits in the middle and the other six stand round it.
      float r = i == 0 ? 0.0f : 0.75f;
      Part(world, &park, "Flower", Shape::Sphere, flowers[i % 4],
           bed + Vec3(std::cos(a) * r, 0.35f, std::sin(a) * r), Vec3(0.5f));
    }
  }

  // Everything built so far stands still but the carousel's deck and the people in the queue: the
  // scenery is baked once into static batches.
  platform::MarkStatic(park);
  // Must come after the whole park has been marked, as that call covers the deck too and would
  // undo this one.
  platform::MarkStatic(deck, false);
  for (Node* n : park.children())
    if (n->name() == "Visitor") platform::MarkStatic(*n, false);

  // The player, with a tower of notes on his back.
  Node& player = world.CreateNode("Player");
  player.SetPosition({0.0f, 0.0f, 2.0f});
  Part(world, &player, "Body", Shape::Capsule, {0.25f, 0.55f, 0.85f, 1}, {0, 0.62f, 0}, {0.72f, 1.24f, 0.72f},
       true);
  Part(world, &player, "Head", Shape::Sphere, kSkin, {0, 1.5f, 0}, Vec3(0.56f));
  Part(world, &player, "Cap", Shape::Cylinder, kCoral, {0, 1.74f, 0.02f}, {0.5f, 0.14f, 0.5f});
  Part(world, &player, "Peak", Shape::Box, kCoral, {0, 1.69f, 0.3f}, {0.36f, 0.04f, 0.26f});
  // Behind him, as he faces +z: the cap's peak is at z 0.3 and the stack at -0.55.
  Node& stack = Group(world, &player, "CashStack", {0, 0.45f, -0.55f});
  for (int i = 0; i < 9; ++i)
    Part(world, &stack, "Note", Shape::Box, i % 2 ? kNoteDark : kNote, {0, 0.07f + 0.13f * float(i), 0},
         {0.6f, 0.12f, 0.34f});

  // Needs the player and the spot already built: it adds a component to the one and hangs the
  // price plate on the other.
  BuildDemoInterface(world, player, spot);

  // Extra walkers for load tests, on rings round the park's middle.
  auto& random = world.Get<platform::Random>();
  for (int i = 0; i < crowd; ++i) {
    // The starting position does not matter, since Stroll sets it from its phase on its first
    // update. Walkers join the park after the static pass and so remain free to move.
    Node& person = Person(world, &park, "Walker", {0, 0, 0}, shirts[i % 4], 0.85f);
    // One draw per statement: the order of a call's arguments differs between compilers.
    float radius = random.NextFloat(2.0f, 10.0f);
    // With radii from 2 to 10, a lap takes from about 5 seconds (radius 2 at 2.5) to 63 (radius 10
    // at 1). The largest ring still clears the side walls at 12.
    float speed = random.NextFloat(1.0f, 2.5f);
    float phase = random.NextFloat(0.0f, 6.2831f);
    person.AddComponent<Stroll>(Vec3(0, 0, zMid), radius, speed, phase);
  }
}

}  // namespace frontend

/*
 * Builds the ground into which the park grows northward and gives an AreaExpander what it needs to
 * open it. BuildExpansions hangs the north wall on two pivots, then adds for each area shaded
 * grass, hidden side walls, walkable ground, decoration and a wandering box, and appends one entry
 * per area to each of the expander's lists. At start PaidWallsRestore asks the expander to open
 * the areas already paid. The bonus panel is driven only by animator triggers, which
 * ExpansionPanelAnimation turns into showing and hiding.
 */
#include "content/expansion_builder.h"

#include <algorithm>
#include <string>

#include "content/figures.h"
#include "content/nav_sources.h"
#include "content/park_content.h"
#include "content/progression_builder.h"
#include "content/ui_kit.h"
#include "park/area_expander.h"
#include "park/unlock_profile.h"
#include "platform/animation.h"
#include "platform/mesh.h"
#include "platform/nav.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace content {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;

namespace {

const Color kUnopened{0.12f, 0.16f, 0.12f, 0.78f};  // the shade over ground not yet opened
const Color kBonus{0.55f, 0.9f, 0.4f, 1.0f};

// Hashed once, since the panel checks these triggers every frame. The names must match the
// triggers that are fired.
const int kShow = platform::Animator::StringToHash("Expansion");
const int kBack = platform::Animator::StringToHash("TransitionBack");
const int kIdle = platform::Animator::StringToHash("Idle");

// Restores at start the wall of every area spot already paid, in order (a save that reached an expansion
// before its place in the build order was stored still finds its ground open). Paying a spot during play
// is the build-order guide's to show.
class PaidWallsRestore : public platform::Component {
 public:
  Scripts::Systems::AreaExpander* expander = nullptr;
  std::vector<platform::Ref<Scripts::Profiles::Purchase::UnlockProfile>> spots;  // per expansion
  std::vector<int> buildOrderIndices;                                            // per expansion

  // Stops at the first spot that is missing or unpaid, because the wall moves outward one area
  // after another: with the first and third paid but not the second, only the first opens.
  void Start() override {
    for (size_t k = 0; expander && k < spots.size() && k < buildOrderIndices.size(); ++k) {
      auto* spot = spots[k].get();
      if (!spot || !spot->IsPurchased()) break;
      expander->CheckForMovingOfWall(buildOrderIndices[k]);
    }
  }
};

// Plays the bonus panel's animator: "Expansion" shows it, "Idle" and "TransitionBack" hide it.
class ExpansionPanelAnimation : public platform::Component {
 public:
  platform::Animator* animator = nullptr;
  platform::CanvasGroup* group = nullptr;

  void Awake() override { Shown(false); }
  // Hiding is handled before showing, so when both are pending in one frame the panel ends that
  // frame visible.
  void LateUpdate() override {
    if (!animator) return;
    if (animator->ConsumeTrigger(kIdle) || animator->ConsumeTrigger(kBack)) Shown(false);
    if (animator->ConsumeTrigger(kShow)) Shown(true);
  }

 private:
  // Alpha alone would leave an invisible panel that still takes touches over the whole canvas, so
  // input is switched along with it.
  void Shown(bool shown) {
    if (!group) return;
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->interactable = shown;
    group->blocksRaycasts = shown;
  }
};

// The expander gets the animator and not the canvas group, so it can only fire triggers;
// ExpansionPanelAnimation on the same node does the showing. The bonus text is a placeholder that
// the expander can replace through earningCashText.
void BuildPanel(platform::World& w, Node& canvas, Scripts::Systems::AreaExpander& expander) {
  Node& panel = AddStretched(w, "ExpansionPanel", canvas);
  auto& group = panel.AddComponent<platform::CanvasGroup>();
  Node& box = platform::CreateUiNode(w, "Box", panel, Vec2(0.0f, 100.0f), Vec2(820.0f, 640.0f));
  AddImage(box, kPanel);
  AddLabel(w, box, "Title", "PARK EXPANDED!", Vec2(0.0f, 220.0f), Vec2(780.0f, 110.0f), 76.0f);
  AddLabel(w, box, "Hint", "New ground for new rides", Vec2(0.0f, 120.0f), Vec2(780.0f, 70.0f), 44.0f);
  auto& bonus = AddLabel(w, box, "Bonus", "$2.5k", Vec2(0.0f, -10.0f), Vec2(600.0f, 150.0f), 120.0f);
  bonus.SetColor(kBonus);
  auto& button = AddButton(w, box, "ExpansionClose", "COLLECT", Vec2(0.0f, -210.0f), Vec2(460.0f, 140.0f));
  // The lambda keeps a reference, so the expander must still be alive when the button is pressed.
  button.AddListener(expander, [&expander] { expander.CloseThePanel(); });

  Node& confetti = platform::CreateUiNode(w, "Confetti", box, Vec2(0.0f, 220.0f), Vec2(10.0f));
  auto& particles = confetti.AddComponent<platform::UiParticles>();
  particles.maxParticles = 40;
  particles.lifetime = 1.4f;

  auto& animator = panel.AddComponent<platform::Animator>();
  auto& anim = panel.AddComponent<ExpansionPanelAnimation>();
  anim.animator = &animator;
  anim.group = &group;
  expander.expansionAnimator = &animator;
  expander.earningCashText = &bonus;
  expander.confettiVfx = &particles;
}

// A single burst of 60 that just fits the limit of 60; a larger burst needs a larger maxParticles
// too. Start and end colour differ only in alpha, so the dust fades out without changing its tint.
platform::ParticleEmitter& Dust(platform::World& w, Node& parent) {
  platform::EmitterSettings s;
  s.maxParticles = 60;
  s.bursts = {{0.0f, 60}};
  s.lifetimeMin = 0.5f;
  s.lifetimeMax = 1.0f;
  s.speedMin = 1.5f;
  s.speedMax = 3.5f;
  s.coneAngle = 80.0f;
  s.startColor = Color(0.85f, 0.8f, 0.7f, 0.9f);
  s.endColor = Color(0.85f, 0.8f, 0.7f, 0.0f);
  s.gravity = Vec3(0.0f, -2.0f, 0.0f);
  return w.CreateNode("Dust", &parent).AddComponent<platform::ParticleEmitter>(s);
}

// Mesh, collider and obstacle are all unit boxes that take their size from the node's scale.
// Giving the collider the real size as well would apply it twice: a wall 0.5 thick would collide
// as 0.25.
void AddSolidWall(platform::World& w, Node& parent, std::string name, Vec3 center, Vec3 size, Color color) {
  Node& n = w.CreateNode(std::move(name), &parent);
  n.SetLocalPosition(center);
  n.SetLocalScale(size);
  n.AddComponent<platform::MeshRenderer>(platform::Shape::Box, color);
  n.AddComponent<platform::BoxCollider>(Vec3(1.0f)).SetTrigger(false);
  n.AddComponent<platform::NavObstacle>(platform::NavObstacle::Box(Vec3(1.0f)));
}

}  // namespace

void BuildExpansions(platform::World& w, Node& root, ParkContent& c, Node& canvas) {
  const ParkDef& park = c.def;
  const ExpansionsDef& def = park.progression.expansions;
  if (def.areas.empty()) return;
  Node* ground = root.FindChild("Ground");
  Node* northWall = ground ? ground->FindChild("WallNorth") : nullptr;
  if (!northWall) return;

  Node& holder = w.CreateNode("Expansions", &root);
  // The wall moves: lift pivot, slide pivot, then the north wall itself, off the static ground.
  Node& lift = w.CreateNode("WallLift", &holder);
  // Separate nodes for the lift and the slide let each be moved without overwriting the other.
  Node& slide = w.CreateNode("WallSlide", &lift);
  northWall->SetParent(&slide, true);
  northWall->AddComponent<platform::NavObstacle>(platform::NavObstacle::Box(Vec3(1.0f)));
  platform::ParticleEmitter& dust = Dust(w, slide);
  // Copied after the wall has been reparented, so both positions are in the slide pivot's space.
  // As a child of that pivot the dust travels with the wall.
  dust.node().SetLocalPosition(northWall->localPosition());

  auto& expander = holder.AddComponent<Scripts::Systems::AreaExpander>();
  expander.sizePivot = &lift;
  expander.endWallPivot = &slide;
  expander.dustParticles = &dust;
  expander.movingYPos = def.movingYPos;

  const WallsDef& walls = park.walls;
  const float halfX = park.ground.size.x * 0.5f;
  const float t = walls.thickness * 0.5f;
  // The inner edge of the next area, while offset is the wall's total shift from its first place.
  // With a ground 40 deep and areas of 10 and 12, the first is centred at 20 + 5 = 25 with offset
  // 10, the second at 30 + 6 = 36 with offset 22.
  float north = park.ground.size.y * 0.5f;
  float offset = 0.0f;
  auto& watch = holder.AddComponent<PaidWallsRestore>();
  watch.expander = &expander;
  for (size_t k = 0; k < def.areas.size(); ++k) {
    const ExpansionAreaDef& a = def.areas[k];
    const std::string tag = std::to_string(k + 1);
    Node& area = w.CreateNode("Expansion" + tag, &holder);
    const float mid = north + a.depth * 0.5f;
    AddMesh(w, area, "Grass", platform::Shape::Plane, Vec3(0.0f, 0.0f, mid),
            Vec3(halfX * 2.0f, 1.0f, a.depth), park.ground.color);
    // Raised by 0.01 above the grass, as two planes at the same height would flicker through each
    // other.
    Node& dark = AddMesh(w, area, "Shade", platform::Shape::Plane, Vec3(0.0f, 0.01f, mid),
                         Vec3(halfX * 2.0f, 1.0f, a.depth), kUnopened);

    // Shown when opened: the side walls of the new stretch and the ground visitors may walk on.
    Node& opened = w.CreateNode("Opened", &area);
    opened.SetActive(false);
    // The centre lies half a thickness outside the ground, so the inner face is flush with its
    // edge: for halfX 15 and a thickness of 0.5 the centre is at 15.25 and the face at 15.
    for (float side : {-1.0f, 1.0f})
      AddSolidWall(w, opened, side < 0.0f ? "WallWest" : "WallEast",
                   Vec3(side * (halfX + t), walls.height * 0.5f, mid),
                   Vec3(walls.thickness, walls.height, a.depth), walls.color);
    Node& walk = w.CreateNode("Walkable", &opened);
    walk.SetLocalPosition(Vec3(0.0f, 0.0f, mid));
    walk.SetLocalScale(Vec3(halfX * 2.0f, 1.0f, a.depth));
    walk.AddComponent<platform::NavSurface>(Vec2(1.0f));

    // Kept apart from the opened node, so the decoration can be shown at a moment of its own.
    Node& extras = w.CreateNode("Extras", &area);
    extras.SetActive(false);
    for (const ExpansionExtraDef& e : a.extras) {
      Node& fig = BuildFigure(w, extras, park.Figure(e.figure), OnGround(e.at), e.facing);
      fig.AddComponent<platform::NavObstacle>(FigureFootprint(park.Figure(e.figure)));
    }

    // Not under the opened node, so it is active from the beginning; the expander gets its
    // collider separately. The y of wanderSize is the depth along z.
    Node& wander = w.CreateNode("WanderArea", &area);
    wander.SetLocalPosition(OnGround(a.wanderAt, 0.5f));
    wander.AddComponent<platform::BoxCollider>(Vec3(a.wanderSize.x, 1.0f, a.wanderSize.y));

    offset += a.depth;
    north += a.depth;
    // The expander's four lists run in parallel: entry k of each belongs to area k, so each must
    // grow by exactly one per round.
    expander.wallsToShow.push_back({&opened, &extras, &dark});
    expander.addingColliders.push_back(wander.GetComponent<platform::Collider>());
    // The wall stands open once the build order has passed its spot (the guide's order when there is one,
    // else the spots').
    const std::vector<size_t>& order = park.progression.tutorial.buildOrder;
    // The index counts the spots done, including this one. With a build order of 4, 7, 2 and spot
    // 7, the position is 1 and the index 2; without a build order, spot 7 gives 8.
    const auto at = std::find(order.begin(), order.end(), a.spotIndex);
    const int index =
        (at != order.end() ? static_cast<int>(at - order.begin()) : static_cast<int>(a.spotIndex)) + 1;
    expander.movingIndices.push_back(index);
    expander.moveOffsets.push_back(offset);
    if (a.spotIndex < c.spots.size()) watch.spots.push_back(c.spots[a.spotIndex]);
    watch.buildOrderIndices.push_back(index);
  }
  // The camera watches the wall from the old edge's middle, the new ground in view.
  Node& pivot = w.CreateNode("ExpansionCameraPivot", &holder);
  pivot.SetLocalPosition(Vec3(0.0f, 0.0f, park.ground.size.y * 0.5f + 4.0f));
  expander.cameraPivotPoint = &pivot;
  BuildPanel(w, canvas, expander);
  ProgressionContent& progression = w.Get<ProgressionContent>();
  progression.expander = &expander;
  // The edge before any expansion, taken from the ground's definition because the local north has
  // moved past all areas by now.
  progression.parkNorthEdge = park.ground.size.y * 0.5f;
}

}  // namespace content

/*
 * Turns figure definitions into node trees and registers the templates for the cash note and its
 * pick-up burst. BuildFigure makes a root with one child per part, and FigurePart finds such a
 * part again by name. The template functions run later, at each spawn, so they carry along
 * whatever they need.
 */
#include "content/figures.h"

#include "content/content_error.h"
#include "park/cash_generation_system.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "presentation/particles_manager.h"

namespace content {

namespace {

// Gives unnamed parts a name. The switch has no default, so compilers can warn when a new shape is
// not handled; the last return serves only values outside the enum.
const char* ShapeName(platform::Shape s) {
  switch (s) {
    case platform::Shape::Box:
      return "Box";
    case platform::Shape::Cylinder:
      return "Cylinder";
    case platform::Shape::Sphere:
      return "Sphere";
    case platform::Shape::Cone:
      return "Cone";
    case platform::Shape::Capsule:
      return "Capsule";
    case platform::Shape::Plane:
      return "Plane";
  }
  return "Part";
}

// The cash-pick burst: green notes thrown up and out, falling back until the attractor takes them.
platform::EmitterSettings CashBurst() {
  // A burst throws 20 notes and there is room for 64, so three bursts can overlap before the limit
  // cuts in. Both colours are equal, so the notes do not fade.
  platform::EmitterSettings s;
  s.maxParticles = 64;
  s.duration = 1.0f;
  s.bursts = {{0.0f, 20}};
  s.lifetimeMin = 1.0f;
  s.lifetimeMax = 1.2f;
  s.speedMin = 2.0f;
  s.speedMax = 4.0f;
  s.coneAngle = 40.0f;
  s.radius = 0.3f;
  s.sizeMin = 0.25f;
  s.sizeMax = 0.3f;
  s.startColor = platform::Color(0.25f, 0.61f, 0.29f, 1.0f);
  s.endColor = platform::Color(0.25f, 0.61f, 0.29f, 1.0f);
  s.gravity = platform::Vec3(0.0f, -6.0f, 0.0f);
  s.drag = 1.0f;
  return s;
}

}  // namespace

// A turn about the vertical axis; 90 degrees turns +z to +x.
platform::Quat Facing(float degrees) {
  return glm::angleAxis(glm::radians(degrees), platform::Vec3(0.0f, 1.0f, 0.0f));
}

// The place and facing are relative to the parent. Parts are all direct children of the root, so
// one part's scale never distorts another.
platform::Node& BuildFigure(platform::World& world, platform::Node& parent, const FigureDef& figure,
                            platform::Vec3 at, float facing) {
  platform::Node& root = world.CreateNode(figure.name, &parent);
  root.SetLocalPosition(at);
  root.SetLocalRotation(Facing(facing));
  bool shadow = true;
  for (const PartDef& p : figure.parts) {
    platform::Node& n = world.CreateNode(p.name.empty() && p.shape ? ShapeName(*p.shape) : p.name, &root);
    n.SetLocalPosition(p.at);
    n.SetLocalEulerAngles(p.rot);
    // A part without a shape stays a bare node with its place and rotation, usable as a marker;
    // its size is not applied.
    if (!p.shape) continue;
    n.SetLocalScale(p.size);
    auto& mesh = n.AddComponent<platform::MeshRenderer>(*p.shape, p.color);
    // Only the first part with a shape casts a shadow, so the order of parts in the definition
    // decides which one.
    mesh.castShadow = shadow;
    shadow = false;
  }
  return root;
}

// Throws instead of returning null, so a misnamed part stops the build with the file and figure in
// the message. The figure's name is read from the root, where BuildFigure put it.
platform::Node& FigurePart(platform::Node& figureRoot, std::string_view part, const std::string& file) {
  if (platform::Node* n = figureRoot.FindDescendant(part)) return *n;
  throw ContentError(file, "figures." + figureRoot.name(),
                     "expected a part named \"" + std::string(part) + "\"");
}

void RegisterParkTemplates(platform::World& world, const ParkDef& park) {
  auto note = park.figures.find(kCashNoteTemplate);
  if (note == park.figures.end())
    throw ContentError("park", "figures.CashNote", "expected the figure of the cash note");
  // Copied, and copied again into the lambda, so spawning a note does not depend on the park
  // definition still being alive. A missing figure is reported at registration and not at the
  // first spawn.
  FigureDef noteFigure = note->second;
  world.RegisterTemplate(std::string(kCashNoteTemplate),
                         [noteFigure](platform::World& w, platform::Node& parent) -> platform::Node& {
                           platform::Node& n = BuildFigure(w, parent, noteFigure);
                           // Notes lie in piles and towers: a shadow each would add up to a black disc.
                           for (auto* mesh : n.GetComponentsInChildren<platform::MeshRenderer>(true))
                             mesh->castShadow = false;
                           n.AddComponent<Scripts::Profiles::Items::CashItem>();
                           return n;
                         });
  world.RegisterTemplate(std::string(kCashAttractorTemplate),
                         [](platform::World& w, platform::Node& parent) -> platform::Node& {
                           platform::Node& n = w.CreateNode(std::string(kCashAttractorTemplate), &parent);
                           n.AddComponent<platform::ParticleEmitter>(CashBurst());
                           n.AddComponent<Scripts::Managers::ParticleAttractorSpherical>();
                           return n;
                         });
}

// The size becomes the node's scale, so it also applies to children and colliders added to the
// returned node.
platform::Node& AddMesh(platform::World& w, platform::Node& parent, std::string name, platform::Shape shape,
                        platform::Vec3 at, platform::Vec3 size, platform::Color color) {
  platform::Node& n = w.CreateNode(std::move(name), &parent);
  n.SetLocalPosition(at);
  n.SetLocalScale(size);
  n.AddComponent<platform::MeshRenderer>(shape, color);
  return n;
}

}  // namespace content

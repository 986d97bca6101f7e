// The bus passenger as a person: the person's walker and a limp body. Joined with the visitors' person
// template (which adds the visitor part and its CustomerSetter) when both exist.
#include "content/driving_builder.h"
#include "content/figures.h"
#include "driving/obstacles.h"
#include "driving/passengers.h"
#include "platform/animation.h"
#include "platform/nav.h"
#include "platform/physics.h"

namespace content {

namespace {
constexpr float kAccuracy = 0.6f;  // [units] arrival distance at the door, the gate, the waiting point
constexpr float kLimbForce = 2.5f;
}  // namespace

Scripts::Systems::Bus::PassengerAI& AddPassengerPart(platform::World& /*world*/, platform::Node& person,
                                                     platform::Node& body, float moveSpeed) {
  // The limbs: one body carrying the figure, still and without a volume until the person goes limp.
  body.AddComponent<platform::BoxCollider>(platform::Vec3(0.5f, 1.6f, 0.4f), platform::Vec3(0.0f, 0.8f, 0.0f))
      .SetEnabled(false);
  auto& rb = body.AddComponent<platform::Rigidbody>();
  rb.SetKinematic(true);
  // The walker is the person's own (the visitor part walks with it too); a person without one gets it.
  auto* agent = person.GetComponent<platform::NavAgent>();
  if (!agent) agent = &person.AddComponent<platform::NavAgent>(moveSpeed);
  auto* destination = person.GetComponent<platform::NavDestination>();
  if (!destination) destination = &person.AddComponent<platform::NavDestination>();
  auto* anim = person.GetComponent<platform::Animator>();
  if (!anim) anim = &person.AddComponent<platform::Animator>();
  auto& ragdoll = person.AddComponent<Scripts::Profiles::Obstacles::RagdollProfile>();
  ragdoll.anim = anim;
  ragdoll.force = kLimbForce;
  auto& p = person.AddComponent<Scripts::Systems::Bus::PassengerAI>();
  p.agent = agent;
  p.destination = destination;
  p.animator = anim;
  p.ragdollProfile = &ragdoll;
  p.moveSpeed = moveSpeed;
  p.accuracy = kAccuracy;
  return p;
}

std::vector<std::string> RegisterPassengerTemplates(
    platform::World& world, const std::map<std::string, FigureDef, std::less<>>& figures, float moveSpeed) {
  std::vector<std::string> names;
  int index = 0;
  for (const auto& [name, figure] : figures) {
    if (name.rfind(kPassengerTemplate, 0) != 0) continue;
    std::string templateName = index == 0 ? std::string(kPassengerTemplate)
                                          : std::string(kPassengerTemplate) + "_" + std::to_string(index);
    ++index;
    FigureDef fig = figure;
    world.RegisterTemplate(
        templateName,
        [fig, moveSpeed, templateName](platform::World& w, platform::Node& parent) -> platform::Node& {
          platform::Node& n = w.CreateNode(templateName, &parent);
          platform::Node& body = w.CreateNode("Body", &n);
          BuildFigure(w, body, fig);
          AddPassengerPart(w, n, body, moveSpeed);
          return n;
        });
    names.push_back(templateName);
  }
  return names;
}

}  // namespace content

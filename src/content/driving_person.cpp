// The bus passenger part of a person: the person's walker and a limp body. The visitors' person templates
// carry it beside the visitor part; the bus spawns its passengers from them.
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

}  // namespace content

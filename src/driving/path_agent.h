// path_agent.h — how a bus passenger walks: straight toward a node it follows or a point, at a maximum
// speed, turned along its way.
//
// Who calls it: PassengerAI (to the bus's door, to its seat, back to its stop, to the park's gate and its
// waiting point). The component's own switch is the agent's "enabled" flag; isStopped halts it in place.
//
// Why a straight line: a route's passengers walk a few units across a pavement (stop to door) or across the
// open forecourt (bus to gate), where nothing stands in the way; the levels carry no walkable mesh. The
// small API is the one a path-finding agent offers, so one can take its place where a level gets a mesh.
#pragma once

#include "platform/scene.h"

namespace Scripts::Systems::Bus {

class PathAgent : public platform::Component {
 public:
  float maxSpeed = 3.0f;     ///< units per second [Limit: >= 0]
  float turnSpeed = 720.0f;  ///< degrees per second the walker turns toward its way
  bool isStopped = false;    ///< true: stands where it is, keeps its destination

  // Follow a node (its position each frame) or walk to a point; the one clears the other.
  void SetTarget(platform::Node* target);
  void SetDestination(platform::Vec3 point);
  void ClearTarget() { target_ = nullptr; }
  bool hasTarget() const { return static_cast<bool>(target_); }
  platform::Vec3 destination() const;
  float remainingDistance() const;

  void Update() override;

 private:
  platform::Ref<platform::Node> target_;
  platform::Vec3 point_{0.0f};
};

}  // namespace Scripts::Systems::Bus

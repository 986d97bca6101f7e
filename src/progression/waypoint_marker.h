// waypoint_marker.h — where to go next: an arrow circling the player that turns toward the target, shown
// only while the target is off screen, and a marker that glides onto the target.
//
// Who calls it: the guides that point at things set `target` (none: nothing moves). The content builder
// sets the rest.
#pragma once

#include "platform/scene.h"

namespace platform {
class Camera;
}

namespace Scripts::OnBoarding {

class WaypointMarker : public platform::Component {
 public:
  static constexpr float kFollowRate = 20.0f;  ///< [1/s] share of the way the marker closes each second

  platform::Camera* mainCam = nullptr;
  platform::Node* markerPivot = nullptr;  ///< the arrow around the player
  platform::Ref<platform::Node> target;
  platform::Node* arrowPivot = nullptr;  ///< the marker that moves onto the target

  void LateUpdate() override;
};

}  // namespace Scripts::OnBoarding

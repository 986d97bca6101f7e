/*
 * Each late update reads the target's position once, turns one pivot toward it, glides another
 * onto it and hides the turning one while the target is on screen.
 */
#include "progression/waypoint_marker.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/time.h"

namespace Scripts::OnBoarding {

void WaypointMarker::LateUpdate() {
  platform::Node* t = target.get();
  if (!t) return;
  const platform::Vec3 goal = t->position();
  if (markerPivot) {
    const platform::Vec3 from = markerPivot->position();
    // Level: the arrow turns about the vertical only; standing on the target it keeps its heading.
    if (goal.x != from.x || goal.z != from.z) markerPivot->LookAt(platform::Vec3(goal.x, from.y, goal.z));
  }
  if (arrowPivot) {
    // The cap at 1 prevents overshoot after a long frame: 0.02 s closes 0.4 of the gap, 0.05 s or
    // more lands on the goal.
    const float share = std::min(1.0f, platform::Time::deltaTime() * kFollowRate);
    const platform::Vec3 at = arrowPivot->position();
    arrowPivot->SetPosition(at + (goal - at) * share);
  }
  if (mainCam && markerPivot) {
    const platform::Vec3 v = mainCam->WorldToViewportPoint(goal);
    const bool onScreen = v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f && v.z > 0.0f;
    markerPivot->SetActive(!onScreen);
  }
}

}  // namespace Scripts::OnBoarding

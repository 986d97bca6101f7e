// progression_builder.h — the experience interface of the park: the corner panel with the XP button, its
// bar and rank, and the full-screen upgrade panel, with the XpSystem that runs them.
//
// Buttons by node name (the simulator's `press NAME`): "XpButton" claims a rank, "XpNext" closes the
// upgrade panel.
//
// Who calls it: the park builder, after the park's screen is built.
#pragma once

#include "content/progression_def.h"
#include "platform/scene.h"
#include "progression/xp_upgrade_data.h"

namespace platform {
class Camera;
class VirtualCamera;
}  // namespace platform
namespace Scripts::OnBoarding {
class OnBoardingManager;
class WaypointMarker;
}  // namespace Scripts::OnBoarding
namespace Scripts::Managers {
class CameraSwitcher;
class XpSystem;
class XpUpgradePanel;
}  // namespace Scripts::Managers
namespace Scripts::Systems {
class AreaExpander;
}

namespace content {

// What the progression builder made (one per world, World::Get<ProgressionContent>()).
class ProgressionContent {
 public:
  explicit ProgressionContent(platform::World&) {}

  Scripts::Scriptables::Data::XpUpgradeData upgradeData;  ///< the cycle the XpSystem reads
  platform::Ref<Scripts::Managers::XpSystem> xp;
  platform::Ref<Scripts::Managers::XpUpgradePanel> upgradePanel;
  platform::Ref<Scripts::Managers::CameraSwitcher> cameras;
  platform::Ref<Scripts::OnBoarding::WaypointMarker> waypoint;     ///< its arrow and marker start hidden
  platform::Ref<Scripts::Systems::AreaExpander> expander;          ///< none in a park without expansions
  platform::Ref<Scripts::OnBoarding::OnBoardingManager> tutorial;  ///< none in a park without a tutorial
  float parkNorthEdge = 0.0f;  ///< [units] z of the park's north edge before any expansion
};

// The zoom camera beside the player's ("ZoomCamera", the same offset and field of view) and the
// CameraSwitcher on it.
void BuildCameraSwitcher(platform::World& world, platform::Node& root, platform::VirtualCamera& playerCamera);

// The waypoint: an arrow lying beside the player ("WaypointArrow", turning about him) and a marker
// floating over the target ("WaypointMarker"), both hidden until a guide shows them and sets a target.
void BuildWaypoint(platform::World& world, platform::Node& root, platform::Node& player,
                   platform::Camera* camera);

class ParkContent;

// The tutorial and build-order guide ("OnBoarding") on the park's spots, pile, entry booth, first ride and
// bus entry, with the camera switcher and the waypoint built before it. Nothing without a tutorial section.
void BuildOnBoarding(platform::World& world, platform::Node& root, ParkContent& park);

// Builds the XP corner panel and the upgrade panel under the screen canvas `canvas`.
void BuildXpInterface(platform::World& world, platform::Node& canvas, const XpDef& def);

}  // namespace content

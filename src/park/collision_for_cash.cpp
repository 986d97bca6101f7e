/*
 * Restores the radius of the pick-up collider from the prefs at start, and widens and stores it on
 * each picking-radius upgrade it hears while enabled.
 */
#include "park/collision_for_cash.h"

#include <algorithm>

#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "platform/physics.h"
#include "platform/prefs.h"

namespace Scripts::Systems::Player {

using Managers::EventsManager;
using platform::PlayerPrefs;

void CollisionForCash::Start() {
  if (!myCollider) myCollider = node().GetComponent<platform::Collider>();
  if (!myCollider) return;
  // Upgrades only grow the configured radius, up to maxRadius.
  const float configured = myCollider->radius();
  myCollider->SetRadius(PlayerPrefs::GetFloat(PrefKeys::PickRadius, configured, configured,
                                              std::max(configured, maxRadius), platform::OutOfRange::Clamp));
}

void CollisionForCash::OnEnable() {
  EventsManager::OnUpgradeThePlayer.Add(this, &CollisionForCash::CheckForRadiusUpgrade);
}

void CollisionForCash::OnDisable() {
  EventsManager::OnUpgradeThePlayer.Remove(this, &CollisionForCash::CheckForRadiusUpgrade);
}

void CollisionForCash::CheckForRadiusUpgrade(XpUpgradeType type) {
  if (type != XpUpgradeType::PickingRadius || !myCollider) return;
  const float r = myCollider->radius();
  // Each upgrade is a percentage of the current radius, so steps compound: at 15 percent a radius
  // of 1 grows to 1.15, then to about 1.32, and stops at maxRadius. The capped value is also what
  // gets stored.
  const float next = std::min(r + r * radiusIncrementPercent / 100.0f, maxRadius);
  myCollider->SetRadius(next);
  PlayerPrefs::SetFloat(PrefKeys::PickRadius, next);
}

}  // namespace Scripts::Systems::Player

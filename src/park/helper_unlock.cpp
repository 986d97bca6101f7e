/*
 * A one-shot trigger: the first player contact hides the figure and disables this volume, so later
 * contacts do nothing.
 */
#include "park/helper_unlock.h"

#include "platform/physics.h"

namespace Scripts::Profiles::Purchase {

void HelperUnlock::OnTriggerEnter(platform::Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (helperObj) helperObj->SetActive(false);
  if (auto* own = node().GetComponent<platform::Collider>()) own->SetEnabled(false);
}

}  // namespace Scripts::Profiles::Purchase

// waiting_unlocker.h — one waiting line of a ride and the two spots that grow it: the unlock spot that
// buys the line and the helper spot that staffs it. The waiting-line ladder of a booth is a list of these.
#pragma once

#include "platform/scene.h"

namespace Scripts::Profiles::Purchase {
class UnlockProfile;
class UpgradeProfile;
}  // namespace Scripts::Profiles::Purchase

namespace Scripts::Scriptables {

struct WaitingUnlocker {
  platform::Ref<platform::Node> line;                                ///< the waiting line's scene object
  platform::Ref<Profiles::Purchase::UpgradeProfile> helperUnlocker;  ///< hires a helper for it
  platform::Ref<Profiles::Purchase::UnlockProfile> lineUnlocker;     ///< buys the line
};

}  // namespace Scripts::Scriptables

// waiting_lines_manager.h — the ladder of one booth's extra waiting lines and their helpers.
//
// Only the next step can be bought: line 0 → buy line 1 → hire the helper of line 0 → buy line 2 → hire
// the helper of line 1 → … → the last helper. The ladder keeps no state of its own: it is worked out again
// from the spots (bought or not) when the manager first runs and 0.1 s after every unlock in the park.
// Entry 0 may have no helper spot (its booth's helper is hired at a spot of its own, outside the ladder):
// the ladder then goes from line 1 to line 1's helper.
//
// Who calls it: nothing; it listens to OnItemUnlocked. The content builders fill `waitingUnlocks`.
#pragma once

#include <vector>

#include "core/interfaces.h"
#include "park/waiting_unlocker.h"
#include "platform/scene.h"

namespace Scripts::Systems {

class WaitingLinesManager : public platform::Component {
 public:
  static constexpr float kAdjustDelay = 0.1f;  ///< [s] after an unlock

  // Set by the content builder: at least two entries; entry 0's line is the booth's own and never bought, so
  // it has no line spot; every other entry has both spots.
  std::vector<Scriptables::WaitingUnlocker> waitingUnlocks;

  void AdjustTheWaitingLines(IPurchase& item);
  void AdjustUnlocks();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
};

}  // namespace Scripts::Systems

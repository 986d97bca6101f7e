#include "park/waiting_lines_manager.h"

#include "core/events_manager.h"
#include "park/unlock_profile.h"
#include "park/upgrade_profile.h"
#include "platform/invoke.h"

namespace Scripts::Systems {

using Scripts::Managers::EventsManager;

namespace {

template <class Spot>
void Hide(const platform::Ref<Spot>& spot) {
  if (Spot* s = spot.get()) s->node().SetActive(false);
}

// A spot already bought stays hidden: it has done its work and its node is gone from the park.
template <class Spot>
void ShowUnlessBought(const platform::Ref<Spot>& spot) {
  if (Spot* s = spot.get(); s && !s->IsPurchased()) s->node().SetActive(true);
}

template <class Spot>
bool Bought(const platform::Ref<Spot>& spot) {
  Spot* s = spot.get();
  return s && s->IsPurchased();
}

// A line whose helper is hired elsewhere (the booth's own helper spot, outside the ladder) has nothing to
// hire here: the ladder goes on as if it were hired.
bool Hired(const platform::Ref<Profiles::Purchase::UpgradeProfile>& helper) {
  return !helper || Bought(helper);
}

bool Active(const platform::Ref<platform::Node>& line) { return line && line->activeSelf(); }

}  // namespace

void WaitingLinesManager::OnEnable() {
  EventsManager::OnItemUnlocked.Add(this, &WaitingLinesManager::AdjustTheWaitingLines);
}

void WaitingLinesManager::OnDisable() {
  EventsManager::OnItemUnlocked.Remove(this, &WaitingLinesManager::AdjustTheWaitingLines);
}

void WaitingLinesManager::Start() { AdjustUnlocks(); }

void WaitingLinesManager::AdjustTheWaitingLines(IPurchase& /*item*/) {
  platform::DelayedCalls::After(*this, kAdjustDelay, [this] { AdjustUnlocks(); });
}

void WaitingLinesManager::AdjustUnlocks() {
  for (const auto& u : waitingUnlocks) {
    Hide(u.lineUnlocker);
    Hide(u.helperUnlocker);
  }
  const size_t n = waitingUnlocks.size();
  for (size_t i = 0; i < n; ++i) {
    if (!Active(waitingUnlocks[i].line)) continue;
    if (i == 0) {
      if (n > 1) ShowUnlessBought(waitingUnlocks[1].lineUnlocker);
    } else {
      const auto& before = waitingUnlocks[i - 1].helperUnlocker;
      ShowUnlessBought(before);
      if (Hired(before) && i + 1 < n) ShowUnlessBought(waitingUnlocks[i + 1].lineUnlocker);
    }
    // Also for the first line of a two-line ladder, or its last helper would never be offered; only once the
    // last line is there (a hired helper implies it, unless the first line's helper is hired elsewhere).
    if (i + 2 == n && Hired(waitingUnlocks[i].helperUnlocker) && Active(waitingUnlocks[i + 1].line))
      ShowUnlessBought(waitingUnlocks[i + 1].helperUnlocker);
    if (i + 1 == n && i > 0 && Bought(waitingUnlocks[i].lineUnlocker))
      ShowUnlessBought(waitingUnlocks[i - 1].helperUnlocker);
  }
}

}  // namespace Scripts::Systems

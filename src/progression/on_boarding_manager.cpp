/*
 * Guides a new player through a list of tutorial steps, then through a list of purchases in build
 * order. SetStateTo advances the tutorial, and TakeActionOnState, run after a delay, aims the
 * marker and camera for the step. Once the tutorial is complete, purchases and cash changes take
 * over through CheckIfCurrentItemIsUnlocked and CheckCashForUnlock. Both positions are kept in the
 * preferences, and Awake rebuilds the visible objects from them. Driving silences the guide, and
 * the return to the park starts it again.
 */
#include "progression/on_boarding_manager.h"

#include <algorithm>
#include <string>

#include "core/analytics_report.h"
#include "core/enums.h"
#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "platform/input.h"
#include "platform/invoke.h"
#include "platform/prefs.h"
#include "progression/camera_switcher.h"
#include "progression/waypoint_marker.h"

namespace Scripts::OnBoarding {

using Managers::EventsManager;
using platform::PlayerPrefs;

namespace {
// Accepts null, so a scene link left unset is skipped instead of crashing the guide.
void SetActive(platform::Node* n, bool on) {
  if (n) n->SetActive(on);
}
}  // namespace

// Gives null when the slot is empty or holds some other implementation of the interface.
OnBoardingManager* OnBoardingManager::Current() {
  return dynamic_cast<OnBoardingManager*>(ITutorialProgress::Instance.get());
}

void OnBoardingManager::Awake() {
  ITutorialProgress::Instance = this;
  Managers::IBusPointer::Instance = this;
  // An empty list gives -1 here; the max below turns it into 0, so the range passed to GetInt
  // stays valid.
  const int last = static_cast<int>(requiredStates.size()) - 1;
  // Must run before the two reads below, because it may write the very preferences they load.
  StartPastTheTutorialIfPlayedBefore();
  // A stored position outside the lists (a damaged or older save) is held to their ends.
  _curStateIndex =
      PlayerPrefs::GetInt(PrefKeys::CurTutIndex, 0, 0, std::max(last, 0), platform::OutOfRange::Clamp);
  curUnlockIndex = PlayerPrefs::GetInt(PrefKeys::CurUnlockingIndex, 0, 0, std::max(LastIndex(), 0),
                                       platform::OutOfRange::Clamp);
  if (!requiredStates.empty()) _curTutState = requiredStates[static_cast<size_t>(_curStateIndex)];

  ShowMarkers(false);
  if (_curTutState == TutorialState::Completed) SetComplete();

  // Everything the guide can reveal starts hidden and locked; the replay below shows again only
  // what stored progress has earned.
  SetActive(entryUnlocker, false);
  SetActive(initialUnlockables, false);
  for (GuidedSpot& s : allUnlockables) {
    SetActive(s.node, false);
    if (s.showPedalLock) s.showPedalLock(true);
  }

  // Replays the lasting effects of the steps already passed. With a stored index of 3, steps 0, 1
  // and 2 are replayed, and step 3 itself is left to the scheduled action.
  for (int i = 0; i < _curStateIndex; ++i) switch (requiredStates[static_cast<size_t>(i)]) {
      case TutorialState::GotoBusArea:
        SetActive(busTrigger, true);
        break;
      case TutorialState::UnlockEntry:
        SetActive(entryUnlocker, true);
        break;
      case TutorialState::Completed:
        SetActive(busTrigger, true);
        SetComplete();
        break;
      default:
        break;
    }

  if (Complete()) {
    // The current spot is included, as it may already be on offer: an index of 2 reveals spots 0,
    // 1 and 2 and both sets of lines.
    for (int i = 0; i <= curUnlockIndex && i <= LastIndex(); ++i) {
      if (i == 1) SetActive(entryBothLines, true);
      if (i == 2) SetActive(firstSwingLines, true);
      RevealSpot(static_cast<size_t>(i));
      if (areaExpander.checkForMovingOfWall) areaExpander.checkForMovingOfWall(i);
    }
    SetActive(busTrigger, true);
    SetActive(initialUnlockables, true);
  } else {
    ScheduleAction(kActionDelay);
  }
}

void OnBoardingManager::OnEnable() {
  EventsManager::OnCashUpdated.Add(this, &OnBoardingManager::CheckCashForUnlock);
  EventsManager::OnChangeGameState.Add(this, &OnBoardingManager::SetGameState);
  EventsManager::OnStartNewAction.Add(this, &OnBoardingManager::StopIndicationStyle);
  EventsManager::OnItemUnlocked.Add(this, &OnBoardingManager::CheckIfCurrentItemIsUnlocked);
  EventsManager::OnReturnToNormal.Add(this, &OnBoardingManager::GoForChecking);
}

void OnBoardingManager::OnDisable() {
  EventsManager::OnCashUpdated.Remove(this, &OnBoardingManager::CheckCashForUnlock);
  EventsManager::OnChangeGameState.Remove(this, &OnBoardingManager::SetGameState);
  EventsManager::OnStartNewAction.Remove(this, &OnBoardingManager::StopIndicationStyle);
  EventsManager::OnItemUnlocked.Remove(this, &OnBoardingManager::CheckIfCurrentItemIsUnlocked);
  EventsManager::OnReturnToNormal.Remove(this, &OnBoardingManager::GoForChecking);
}

// Each slot is checked on its own, since another object may have taken over one of them.
void OnBoardingManager::OnDestroy() {
  if (ITutorialProgress::Instance.get() == this) ITutorialProgress::Instance = nullptr;
  if (Managers::IBusPointer::Instance.get() == this) Managers::IBusPointer::Instance = nullptr;
}

void OnBoardingManager::Start() {
  if (Complete()) SetActive(busTrigger, true);
}

// An install that played a version without the tutorial has spots bought and no stored step. Sending that
// player back to the first drive would hide what he built, so he starts where the tutorial ends, the build
// order at its first spot not yet bought. A fresh install (nothing bought) starts the tutorial as usual.
void OnBoardingManager::StartPastTheTutorialIfPlayedBefore() {
  // A stored step means the tutorial is already under way or done on this install, so its position
  // is left alone.
  if (PlayerPrefs::HasKey(PrefKeys::CurTutIndex) || requiredStates.empty()) return;
  // A null node, or one without an IPurchase component, counts as not bought.
  auto bought = [](platform::Node* n) {
    auto* p = n ? n->GetComponent<Interfaces::IPurchase>() : nullptr;
    return p && p->IsPurchased();
  };
  bool any = bought(swingUnlocker) || bought(entryUnlocker);
  for (const GuidedSpot& s : allUnlockables) any = any || (s.purchase && s.purchase->IsPurchased());
  if (!any) return;
  // Falls back to the last step when the list has no Completed entry.
  int done = static_cast<int>(requiredStates.size()) - 1;
  for (size_t i = 0; i < requiredStates.size(); ++i)
    if (requiredStates[i] == TutorialState::Completed) {
      done = static_cast<int>(i);
      break;
    }
  PlayerPrefs::SetInt(PrefKeys::CurTutIndex, done);
  // A build position that is already stored is kept.
  if (PlayerPrefs::HasKey(PrefKeys::CurUnlockingIndex)) return;
  // This start value stands when every spot is bought. With four spots and the first two bought,
  // the loop stops at 2; a spot without a purchase also stops it.
  int next = std::max(LastIndex(), 0);
  for (size_t i = 0; i < allUnlockables.size(); ++i)
    if (!allUnlockables[i].purchase || !allUnlockables[i].purchase->IsPurchased()) {
      next = static_cast<int>(i);
      break;
    }
  PlayerPrefs::SetInt(PrefKeys::CurUnlockingIndex, next);
}

// ---------------------------------------------------------------------------------------------------------
// The tutorial's steps
// ---------------------------------------------------------------------------------------------------------

void OnBoardingManager::SetStateTo(TutorialState newState) {
  // Asking for the current step again does nothing, so repeated calls cannot push the index on.
  if (newState == _curTutState) return;
  ShowMarkers(false);
  // The index moves by one whatever newState is, so callers must follow the order of
  // requiredStates. After a restart the step is read from the list at this index, not from the
  // value passed in.
  _curStateIndex += 1;
  if (_curStateIndex < static_cast<int>(requiredStates.size())) {
    _curTutState = newState;
    PlayerPrefs::SetInt(PrefKeys::CurTutIndex, _curStateIndex);
    if (newState == TutorialState::GotoBusArea) SetActive(busTrigger, true);
    ScheduleAction(kActionDelay);
  } else {
    // Past the end of the list, the tutorial is complete and the stored index stays at the last
    // step.
    SetComplete();
  }
}

// The step is looked up when the delay ends, not when it is scheduled, so a change in between is
// respected.
void OnBoardingManager::ScheduleAction(float seconds) {
  platform::DelayedCalls::After(*this, seconds, [this] { TakeActionOnState(); });
}

void OnBoardingManager::TakeActionOnState() {
  // An action that falls due during a drive is dropped; SetGameState runs it again on the return
  // to the park.
  if (Complete() || Driving()) return;
  // Shown first for the steps that point at something; steps such as DrivingBus and Wait hide them
  // again.
  ShowMarkers(true);
  switch (_curTutState) {
    case TutorialState::DrivingBus:
      ShowMarkers(false);
      break;
    case TutorialState::PickingCash:
      PointAt(cashPile);
      break;
    case TutorialState::UnlockFirstSwing:
      PointAt(swingUnlocker);
      Zoom(swingUnlocker);
      break;
    case TutorialState::UnlockEntry:
      // Awake hid this node, so it must be active before the marker and camera turn to it.
      SetActive(entryUnlocker, true);
      PointAt(entryUnlocker);
      Zoom(entryUnlocker);
      break;
    case TutorialState::StandOnEntry:
      PointAt(entryTrigger);
      SetActive(initialUnlockables, true);
      break;
    case TutorialState::GotoBusArea:
      SetActive(busTrigger, true);
      PointAt(busTrigger);
      Zoom(busTrigger);
      break;
    case TutorialState::Completed:
      SetComplete();
      SetActive(initialUnlockables, true);
      RevealSpot(0);
      ShowMarkers(false);
      SetActive(busTrigger, true);
      break;
    case TutorialState::LookAtTipDropped:
      PointAt(tipCashPivot);
      Zoom(tipCashPivot);
      break;
    case TutorialState::UnlockPoint:
      break;
    case TutorialState::HighlightFirstCustomer: {
      // Without a customer there is nobody to look at, so the guide goes straight on to serving,
      // and the return skips the report for this step.
      platform::Node* first = firstCustomer ? firstCustomer() : nullptr;
      if (!first) {
        SetStateTo(TutorialState::ServeTheCustomer);
        return;
      }
      ShowMarkers(false);
      Zoom(first, kCustomerZoom);
      // The step may have changed while the camera was away; without this check, a late call could
      // pull the tutorial back and still advance the index.
      platform::DelayedCalls::After(*this, kCustomerZoom, [this] {
        if (!Complete() && _curTutState == TutorialState::HighlightFirstCustomer)
          SetStateTo(TutorialState::ServeTheCustomer);
      });
      break;
    }
    case TutorialState::ServeTheCustomer:
      PointAt(firstSwingServePoint);
      Zoom(firstSwingServePoint);
      break;
    case TutorialState::Wait:
      RevealSpot(0);
      ShowMarkers(false);
      break;
  }
  const std::string name = "TutorialState" + std::string(Helpers::Enum::EnumName(_curTutState));
  Managers::AnalyticsReport::Progression("Complete", name);
}

// ---------------------------------------------------------------------------------------------------------
// The build order
// ---------------------------------------------------------------------------------------------------------

bool OnBoardingManager::InRange() const { return curUnlockIndex >= 0 && curUnlockIndex <= LastIndex(); }

void OnBoardingManager::RevealSpot(size_t index) {
  // Also covers an empty list, for which the tutorial steps still ask for spot 0.
  if (index >= allUnlockables.size()) return;
  GuidedSpot& s = allUnlockables[index];
  SetActive(s.node, true);
  if (s.showPedalLock) s.showPedalLock(false);
}

void OnBoardingManager::CheckIfCurrentItemIsUnlocked(Interfaces::IPurchase& item) {
  // Matches by address: a purchase other than the one the guide is waiting for leaves the build
  // order where it is.
  if (!InRange() || allUnlockables[static_cast<size_t>(curUnlockIndex)].purchase != &item) return;
  // Read before the index moves, because it describes the spot just bought and not the next one.
  const bool area = allUnlockables[static_cast<size_t>(curUnlockIndex)].area;
  // Held at the end of the list: with five spots, 3 becomes 4 and 4 stays 4.
  curUnlockIndex = std::min(curUnlockIndex + 1, LastIndex());
  if (curUnlockIndex == 1) SetActive(entryBothLines, true);
  if (curUnlockIndex == 2) SetActive(firstSwingLines, true);
  _isInFocus = false;
  PlayerPrefs::SetInt(PrefKeys::CurUnlockingIndex, curUnlockIndex);
  StopAllIndications();
  // A spot paid out of order (before the guide reached it) is passed over.
  if (auto* next = allUnlockables[static_cast<size_t>(curUnlockIndex)].purchase; next && next->IsPurchased())
    curUnlockIndex = std::min(curUnlockIndex + 1, LastIndex());
  platform::DelayedCalls::After(*this, kActionDelay, [this, area] {
    if (!area) {
      IndicateForUnlock();
      return;
    }
    // After an area purchase the wall is shown first and the next spot only after kAfterWall.
    StopAllIndications();
    if (areaExpander.animateTheWall) areaExpander.animateTheWall();
    // The last argument keeps the player stopped when this zoom ends; a later ordinary zoom, such
    // as the one IndicateForUnlock may start, lets him go.
    Zoom(areaExpander.cameraPivotPoint, kWallWatch, true);
    platform::DelayedCalls::After(*this, kAfterWall, [this] { IndicateForUnlock(); });
  });
}

void OnBoardingManager::IndicateForUnlock() {
  if (Complete() && InRange()) {
    GuidedSpot& s = allUnlockables[static_cast<size_t>(curUnlockIndex)];
    if (s.purchase && !s.purchase->IsPurchased()) {
      RevealSpot(static_cast<size_t>(curUnlockIndex));
      // The next spot is shown even if the cash falls short. If the cash is enough, the check
      // below asks for a second zoom, which is dropped while this one runs, and adds the marker.
      Zoom(s.node);
    }
  }
  CheckCashForUnlock();
}

// Points at the current spot once its remaining price can be paid, and withdraws the marker when
// it no longer can. With 100 left to pay, 120 in cash turns it on, and a drop to 80 turns it off.
void OnBoardingManager::CheckCashForUnlock() {
  if (!Complete() || !InRange()) return;
  GuidedSpot* s = &allUnlockables[static_cast<size_t>(curUnlockIndex)];
  // Without a wallet source the cash counts as 0.
  const int cash = wallet ? wallet() : 0;
  if (s->purchase && cash >= s->purchase->GetRemainingPrice()) {
    if (s->purchase->IsPurchased()) {
      curUnlockIndex = std::min(curUnlockIndex + 1, LastIndex());
      s = &allUnlockables[static_cast<size_t>(curUnlockIndex)];
    }
    // Cash can change many times while a spot is affordable; this mark keeps each change from
    // starting the zoom again.
    if (_isInFocus) return;
    _isInFocus = true;
    RevealSpot(static_cast<size_t>(curUnlockIndex));
    _curInGameState = TutorialState::UnlockPoint;
    if (s->purchase && !s->purchase->IsPurchased()) {
      ShowMarkers(true);
      PointAt(s->node);
      Zoom(s->node);
    }
  } else if (_curInGameState == TutorialState::UnlockPoint) {
    // Reached only when the last indication was for a purchase, so low cash does not remove a
    // marker that points at the bus.
    StopAllIndications();
  }
}

void OnBoardingManager::StopIndicationStyle(ActionType action) {
  if (action != ActionType::BringingBottle) return;
  StopAllIndications();
  // Remembered so that GoForChecking resumes the guide only after an action that silenced it.
  _wasStoppedPointing = true;
}

void OnBoardingManager::GoForChecking() {
  if (!_wasStoppedPointing) return;
  _wasStoppedPointing = false;
  platform::DelayedCalls::After(*this, kRecheckDelay, [this] { CheckCashForUnlock(); });
}

void OnBoardingManager::SetGameState(GameState state) {
  _curGameState = state;
  if (Driving()) {
    StopAllIndications();
    return;
  }
  // At most one of these two goes on: the cash check needs a complete tutorial, the step action an
  // unfinished one.
  CheckCashForUnlock();
  TakeActionOnState();
}

// ---------------------------------------------------------------------------------------------------------
// Pointing
// ---------------------------------------------------------------------------------------------------------

void OnBoardingManager::IndicateForBusARide(bool) {
  // This overload does not ask for a complete tutorial and requests the zoom each time it points.
  if (Driving()) return;
  _isInFocus = false;
  _curInGameState = TutorialState::GotoBusArea;
  ShowMarkers(true);
  PointAt(busTrigger);
  Zoom(busTrigger, kZoom);
}

void OnBoardingManager::IndicateForBusARide() {
  if (Driving() || !Complete()) return;
  // Giving up the focus lets a later cash check claim the marker for an affordable spot.
  _isInFocus = false;
  _curInGameState = TutorialState::GotoBusArea;
  ShowMarkers(true);
  PointAt(busTrigger);
  // The marker appears on each call, but the camera joins in only at a level count of 2; a missing
  // count reads as 1 and gives no zoom.
  if (PlayerPrefs::GetInt(PrefKeys::CurLevelCount, 1) == 2) Zoom(busTrigger, kZoom);
}

void OnBoardingManager::StopAllIndications() {
  ShowMarkers(false);
  _isInFocus = false;
}

// Sets the target only; whether the marker is visible is up to ShowMarkers.
void OnBoardingManager::PointAt(platform::Node* node) {
  if (waypointMarker) waypointMarker->target = node;
}

void OnBoardingManager::ShowMarkers(bool shown) {
  if (!waypointMarker) return;
  SetActive(waypointMarker->markerPivot, shown);
  SetActive(waypointMarker->arrowPivot, shown);
}

void OnBoardingManager::Zoom(platform::Node* node, float seconds, bool withoutStop) {
  // The switcher ignores a null node or a request made during another zoom, so the marker may
  // point without a camera move.
  if (cameraSwitcher) cameraSwitcher->ZoomToTarget(node, seconds, withoutStop);
}

// Hiding the markers leaves their target set, so the arrow's active flag decides whether there is
// a target to report.
platform::Node* OnBoardingManager::target() const {
  if (!waypointMarker || !waypointMarker->arrowPivot || !waypointMarker->arrowPivot->activeSelf())
    return nullptr;
  return waypointMarker->target.get();
}

}  // namespace Scripts::OnBoarding

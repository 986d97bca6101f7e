/*
 * Takes the player from the park into a drive and decides which bus is driven. Standing on the
 * entry marker fills a ring, and a full ring raises the switch to driving; the selector hears that
 * switch, shows the chosen bus, empties it and puts it at the start of the route. Any other state
 * puts the buses away after a short wait. The panel browses buses, and equipping one goes through
 * the selector, which swaps the active bus and restarts the route. Panel and selector share the
 * saved bus index, and much of the work runs in delayed calls, so the order of cancelling and
 * scheduling matters.
 */
#include "driving/bus_selection.h"

#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/pref_keys.h"
#include "core/reward_links.h"
#include "driving/bus_controller.h"
#include "driving/bus_system.h"
#include "platform/camera.h"
#include "platform/invoke.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace Scripts::Systems::Bus {

using Managers::EventsManager;
using platform::PlayerPrefs;

// ---------------------------------------------------------------------------------------------------------
// BusEntry
// ---------------------------------------------------------------------------------------------------------

bool BusEntry::IsPlayer(platform::Collider& other) {
  // The park player's contact volume (the bus is tagged "Player" too, but never comes to the park).
  return other.CompareTag("Player") && dynamic_cast<platform::CharacterController*>(&other) != nullptr;
}

void BusEntry::Start() {
  // The authored size is stored once, because every later grow and shrink is measured from it.
  if (targetTransform) _actualSize = targetTransform->localScale();
  if (timerFiller) timerFiller->SetFillAmount(0.0f);
}

void BusEntry::OnEnable() { EventsManager::OnChangeGameState.Add(this, &BusEntry::ResetTheTrigger); }
void BusEntry::OnDisable() { EventsManager::OnChangeGameState.Remove(this, &BusEntry::ResetTheTrigger); }

void BusEntry::ResetTheTrigger(GameState /*state*/) {
  _isTriggering = false;
  // Ends a fill in progress: FillRoutine compares this number with the one it started with and
  // quits when they differ.
  ++_fillRound;
}

void BusEntry::OnTriggerEnter(platform::Collider& other) {
  if (!IsPlayer(other)) return;
  _isTriggering = true;
  if (timerFiller) timerFiller->SetColor(collisionColor);
  if (targetTransform) {
    platform::Tweens::KillAll(*targetTransform);
    // Back to the stored size before growing, so a quick return does not start from a
    // half-finished shrink.
    targetTransform->SetLocalScale(_actualSize);
    platform::Tweens::Scale(*targetTransform, changeInSize, kScaleTime).SetEase(platform::Ease::Linear);
  }
  // With the defaults the switch comes about 3 s after stepping on: 1 s of waiting and 2 s of
  // filling. Leaving does not cancel this call; FillRoutine checks for itself whether anyone is
  // still there.
  platform::DelayedCalls::After(*this, kStartDelay, [this] { platform::StartRoutine(*this, FillRoutine()); });
}

void BusEntry::OnTriggerExit(platform::Collider& other) {
  if (!IsPlayer(other)) return;
  _isTriggering = false;
  if (timerFiller) {
    timerFiller->SetColor(normalColor);
    timerFiller->SetFillAmount(0.0f);
  }
  if (targetTransform) {
    platform::Tweens::KillAll(*targetTransform);
    platform::Tweens::Scale(*targetTransform, _actualSize, kScaleTime).SetEase(platform::Ease::Linear);
  }
  ++_fillRound;
}

platform::Routine BusEntry::FillRoutine() {
  // Covers a player who left during the wait before the fill.
  if (!_isTriggering) co_return;
  const unsigned round = _fillRound;
  float elapsed = 0.0f;
  while (elapsed < triggerDuration) {
    // The ring shows the share of time passed: 1 s of 2 s gives 0.5.
    if (timerFiller) timerFiller->SetFillAmount(elapsed / triggerDuration);
    elapsed += platform::Time::deltaTime();
    co_await platform::NextFrame();
    if (round != _fillRound) co_return;  // left, switched, or another fill of this stand finished
  }
  if (timerFiller) timerFiller->SetFillAmount(0.0f);
  // A second fill may be running in the same round. Step on at 0 s, off at 0.5 s and on again at
  // 0.8 s: fills start at 1.0 s and 1.8 s, the first completes at 3.0 s, and this line stops the
  // other.
  ++_fillRound;
  EventsManager::ChangeGameStateEvent(GameState::DrivingState);
}

// ---------------------------------------------------------------------------------------------------------
// BusSelector
// ---------------------------------------------------------------------------------------------------------

void BusSelector::Awake() {
  Instance = this;
  _curBus = PlayerPrefs::GetInt(PrefKeys::CurBusIndex, 0);
  if (_curBus < 0 || _curBus >= static_cast<int>(buses.size())) _curBus = 0;  // a bus the content lost
  // Every bus starts switched off; the chosen one is shown by the switch to driving or by
  // EnableBusAt.
  for (auto& b : buses)
    if (b) b->node().SetActive(false);
  EventsManager::ChangeBusEvent(_curBus);
}

void BusSelector::OnDestroy() {
  // Clears the shared pointer just when it is still this selector, so a successor that has already
  // registered keeps its place.
  if (Instance.get() == this) Instance = nullptr;
}

void BusSelector::OnEnable() { EventsManager::OnChangeGameState.Add(this, &BusSelector::HideAllBus); }
void BusSelector::OnDisable() { EventsManager::OnChangeGameState.Remove(this, &BusSelector::HideAllBus); }

// Null for an empty list, an index out of range or an empty slot, so callers have to test the
// result.
BusController* BusSelector::activeController() const {
  if (_curBus < 0 || _curBus >= static_cast<int>(buses.size())) return nullptr;
  return buses[static_cast<size_t>(_curBus)].get();
}

platform::Node* BusSelector::GetActiveBus() const {
  BusController* c = activeController();
  return c ? &c->node() : nullptr;
}

void BusSelector::FollowWithCamera() {
  if (!busCamera) return;
  platform::Node* bus = GetActiveBus();
  // With no active bus both targets become null, so the camera does not hold on to the previous
  // bus.
  busCamera->follow = bus;
  busCamera->lookAt = bus;
}

void BusSelector::Start() {
  FollowWithCamera();
  // Seen from the first frame at the route's start; the full reset follows after its wait.
  if (BusController* c = activeController(); c && c->node().activeSelf()) c->ShowAtTheStart();
  platform::DelayedCalls::After(*this, kStartDelay, [this] {
    // The bus is looked up again when the call fires, so a change made during the wait resets the
    // new bus and not the old one.
    if (BusController* c = activeController(); c && c->node().activeSelf())
      c->PutToStart(GameState::DrivingState);
  });
}

// Despite its name this also shows the active bus when driving begins; the hiding belongs to the
// other states.
void BusSelector::HideAllBus(GameState state) {
  if (state == GameState::DrivingState) {
    // A switch back to driving within 0.5 s of arriving in the park must not let the park's pending
    // switch-off put the new drive's bus away.
    platform::DelayedCalls::CancelAll(*this);
    BusController* c = activeController();
    if (!c) return;
    c->node().SetActive(true);
    platform::Ref<BusController> ref(c);
    platform::DelayedCalls::After(*this, kDriveDelay, [ref] {
      if (!ref) return;
      // The bus is emptied and given the active route first, and then placed, so that it starts on
      // the new level's route and not the old one.
      if (BusSystem* bus = ref->bus()) bus->ResetBusState();
      ref->PutToStart(GameState::DrivingState);
    });
    return;
  }
  // The wait leaves the buses visible for the first 0.5 s after the switch.
  platform::DelayedCalls::After(*this, kParkDelay, [this] {
    for (auto& b : buses)
      if (b) {
        b->node().SetActive(false);
        b->StopTheBus();
      }
  });
}

void BusSelector::EnableBusAt(int index) {
  if (index < 0 || index >= static_cast<int>(buses.size())) return;
  // The old bus goes off while _curBus still points to it; once the index changes,
  // activeController returns the new one.
  if (BusController* c = activeController()) c->node().SetActive(false);
  _curBus = index;
  BusController* c = activeController();
  if (c) c->node().SetActive(true);
  PlayerPrefs::SetInt(PrefKeys::CurBusIndex, index);
  FollowWithCamera();
  platform::Ref<BusController> ref(c);
  platform::DelayedCalls::After(*this, kStartDelay, [ref] {
    if (ref) ref->PutToStart(GameState::DrivingState);
    // Raised after the bus has been sent to the start. Among the listeners, BusSystem clears
    // passengers and wagons and ReviveSystem closes its offer.
    EventsManager::ReplayBusEvent();
  });
}

// ---------------------------------------------------------------------------------------------------------
// BusSelectionPanel
// ---------------------------------------------------------------------------------------------------------

bool BusSelectionPanel::Owned(int index) {
  // Bus 0 counts as owned even before Awake has saved its key.
  return index == 0 || PlayerPrefs::GetInt(PrefKeys::BusBought(index), 0) == 1;
}

const char* BusSelectionPanel::BuyText(int index) {
  if (!Owned(index)) return "Use";
  return PlayerPrefs::GetInt(PrefKeys::CurBusIndex, 0) == index ? "In use" : "Equip";
}

void BusSelectionPanel::Awake() {
  PlayerPrefs::SetInt(PrefKeys::BusBought(0), 1);
  if (buyText) buyText->SetText(BuyText(_curBusIndex));
  if (adIcon) adIcon->SetActive(false);
  ShowBrowsed();
}

void BusSelectionPanel::OnEnable() { EventsManager::OnReward.Add(this, &BusSelectionPanel::RewardAfterAd); }
void BusSelectionPanel::OnDisable() {
  EventsManager::OnReward.Remove(this, &BusSelectionPanel::RewardAfterAd);
}

void BusSelectionPanel::ShowBrowsed() {
  // An index outside the data leaves the picture and name as they are.
  if (_curBusIndex < 0 || _curBusIndex >= static_cast<int>(busesData.size())) return;
  const auto& data = busesData[static_cast<size_t>(_curBusIndex)];
  if (busShowingImage) busShowingImage->sprite = data.busIcon;
  if (busNameText) busNameText->SetText(data.name);
}

void BusSelectionPanel::OpenPanel(bool val) {
  if (selectionPanel) Helpers::ExtensionMethods::ScaleUI(*selectionPanel, val, kScaleTime);
}

void BusSelectionPanel::TraverseSelection(bool forward) {
  const int n = static_cast<int>(busesData.size());
  if (n == 0) return;
  // Wraps at both ends. With three buses, forward from 2 gives 0, and back from 0 gives (0 + 2) %
  // 3 = 2; adding n - 1 instead of subtracting 1 avoids the negative remainder C++ would give.
  _curBusIndex = forward ? (_curBusIndex + 1) % n : (_curBusIndex + n - 1) % n;
  ShowBrowsed();
  const bool owned = Owned(_curBusIndex);
  if (buyText) buyText->SetText(BuyText(_curBusIndex));
  if (adIcon) adIcon->SetActive(!owned);
}

// An owned bus is equipped at once. For any other the video is requested, and equipping waits for
// OnReward.
void BusSelectionPanel::BuyItem() {
  if (Owned(_curBusIndex)) {
    Equip();
    platform::Log::Line("Already Bought");
    return;
  }
  Rewards::RewardedRequest::rewardedType = Rewards::RewardedRequest::RewardedType::RewardBus;
  if (auto* ads = Managers::IAdsCaller::Instance.get()) ads->ShowRewardedAd();
}

void BusSelectionPanel::RewardAfterAd(RewardedType type) {
  // OnReward is raised for other kinds of reward too, and those must not unlock a bus.
  if (type != RewardedType::Bus) return;
  Equip();
  platform::Log::Line("Bus Unlocked with ad");
}

void BusSelectionPanel::Equip() {
  if (busSelector) busSelector->EnableBusAt(_curBusIndex);
  // Both keys are written before BuyText reads them back, which is why the button then says "In
  // use". The index is saved here as well, so the choice holds even without a selector.
  PlayerPrefs::SetInt(PrefKeys::BusBought(_curBusIndex), 1);
  PlayerPrefs::SetInt(PrefKeys::CurBusIndex, _curBusIndex);
  if (buyText) buyText->SetText(BuyText(_curBusIndex));
  EventsManager::ChangeBusEvent(_curBusIndex);
  if (adIcon) adIcon->SetActive(false);
  OpenPanel(false);
}

}  // namespace Scripts::Systems::Bus

// events_manager.h — the event hub through which every subsystem notifies the others.
//
// Who calls it: raisers call the static raising operation of an event (`EventsManager::ChangeGameState(s)`);
// listeners add a callback in OnEnable and remove the equal one in OnDisable:
//   EventsManager::OnChangeGameState.Add(this, &GameStateHandler::SaveTheState);
//   EventsManager::OnChangeGameState.Remove(this, &GameStateHandler::SaveTheState);
// The lists are class-wide in spelling and per world in storage (platform/event.h).
//
// The hub is also the component placed once in the scene: when created it asks for 60 frames per second;
// when it first runs it starts haptics and reserves the tween capacity.
#pragma once

#include "core/enums.h"
#include "core/interfaces.h"
#include "platform/event.h"
#include "platform/scene.h"

namespace Scripts::Managers {

// Each event is a class-wide object paired with a static function that passes its arguments
// unchanged to Raise, so raising needs no component instance; the instance only carries the
// start-up work and the interface callback. Adding an event touches four places that must agree:
// its declaration, kEventCount, ForEachEvent and its raising function.
class EventsManager : public platform::Component {
 public:
  static constexpr int kTargetFrameRate = 60;    ///< frames per second asked for at creation
  static constexpr int kTweenCapacity = 3750;    ///< tweens reserved at first run
  static constexpr int kSequenceCapacity = 500;  ///< tween sequences reserved at first run

  // The type arguments fix the order and kind of the values Raise takes. Reference payloads such
  // as SwingSystemBase& need only the forward declarations from interfaces.h, which keeps this
  // header independent of the subsystems.
  template <class... A>
  using Event = platform::Event<A...>;
  using SwingSystemBase = Systems::SwingSystemBase;
  using CustomerRequirement = Systems::Customers::CustomerRequirement;
  using UpgradeProfile = Profiles::Purchase::UpgradeProfile;

  // The events, in declaration order.
  inline static Event<ObstacleType> OnTakeDamage{"OnTakeDamage"};
  // A reference payload has no null form, so the raiser must hold a live object before it raises.
  inline static Event<UpgradeProfile&> OnRewardHelper{"OnRewardHelper"};
  // The flag is true when the camera takes over, going by the raising function's parameter.
  inline static Event<bool> OnSwitchTheCamera{"OnSwitchTheCamera"};
  inline static Event<> OnBackToFoot{"OnBackToFoot"};
  inline static Event<> OnSceneTransition{"OnSceneTransition"};
  inline static Event<bool> OnPlayerTrigger{"OnPlayerTrigger"};
  inline static Event<SwingSystemBase&> OnPlayerServedAt{"OnPlayerServedAt"};
  inline static Event<> OnRevivePlayer{"OnRevivePlayer"};
  inline static Event<> OnRespawnWithRevive{"OnRespawnWithRevive"};
  inline static Event<> OnCashUpdated{"OnCashUpdated"};
  // RewardedType here is the shared enumeration from enums.h, found through the using directive in
  // namespace Scripts. RewardedRequest::RewardedType is a separate type and does not convert to
  // it.
  inline static Event<RewardedType> OnReward{"OnReward"};
  inline static Event<int> OnCloseRewardPanel{"OnCloseRewardPanel"};
  // The reward kind comes first, then true for the start of the timed reward and false otherwise.
  inline static Event<RewardedType, bool> OnTimedBaseReward{"OnTimedBaseReward"};
  // Hearing this does not prove that the mode differs from before: GameStateHandler also raises it
  // at start-up with the restored mode, so listeners must cope with being told the mode they
  // already have.
  inline static Event<GameState> OnChangeGameState{"OnChangeGameState"};
  inline static Event<ActionType> OnStartNewAction{"OnStartNewAction"};
  inline static Event<SwingSystemBase&> OnEnjoyedTheRide{"OnEnjoyedTheRide"};
  inline static Event<> OnCustomerInvoke{"OnCustomerInvoke"};
  inline static Event<> OnVipAdded{"OnVipAdded"};
  inline static Event<> OnBusReachedEnd{"OnBusReachedEnd"};
  inline static Event<> OnGiftOpen{"OnGiftOpen"};
  // Raised through RestartBusEvent, whose name differs from the event's. It is distinct from
  // OnReplayBus, and a listener of one does not hear the other.
  inline static Event<> OnResetBusAfterDeath{"OnResetBusAfterDeath"};
  inline static Event<> OnCheckCountOfPersons{"OnCheckCountOfPersons"};
  inline static Event<> OnPassedABusPoint{"OnPassedABusPoint"};
  inline static Event<> OnSoundAdjusted{"OnSoundAdjusted"};
  inline static Event<> OnPlayerWave{"OnPlayerWave"};
  inline static Event<> OnCustomerTookARide{"OnCustomerTookARide"};
  inline static Event<bool> OnCustomerInitiated{"OnCustomerInitiated"};
  inline static Event<CustomerRequirement&> OnCustomerEnteredThePark{"OnCustomerEnteredThePark"};
  // Carries the kind of item and the scene node of the item itself, in that order.
  inline static Event<ItemType, platform::Node&> OnMadeItem{"OnMadeItem"};
  // GameStateHandler::ShowPopup raises this just before it shows the depart menu.
  inline static Event<> OnReturnToNormal{"OnReturnToNormal"};
  inline static Event<> OnTaskComplete{"OnTaskComplete"};
  inline static Event<int> OnCountTotalPassengers{"OnCountTotalPassengers"};
  inline static Event<int> OnChangeBus{"OnChangeBus"};
  inline static Event<> OnPassengerUnLoaded{"OnPassengerUnLoaded"};
  // GameStateHandler answers by reading the visitor total and offers the depart menu at 0 or less.
  // The raiser must therefore lower the total first: if the last visitor were still counted, the
  // total would read 1 and no menu would appear.
  inline static Event<CustomerRequirement&> OnPersonLeftThePark{"OnPersonLeftThePark"};
  // The payload is the IPurchase interface, so a listener can ask for the remaining price or
  // purchased state without knowing the concrete kind of spot.
  inline static Event<IPurchase&> OnItemUnlocked{"OnItemUnlocked"};
  inline static Event<XpUpgradeType> OnUpgradeThePlayer{"OnUpgradeThePlayer"};
  inline static Event<bool> OnExpansionStarted{"OnExpansionStarted"};
  // Raised by ReloadTheScene as well as by direct callers of ReplayBusEvent.
  inline static Event<> OnReplayBus{"OnReplayBus"};

  // Kept by hand: nothing here derives it from the declarations or checks it against ForEachEvent,
  // so it must change whenever an event is added or removed.
  static constexpr int kEventCount = 39;

  // Calls f(event) for every event above, in declaration order (the simulator's `raise`, leak reports).
  template <class F>
  static void ForEachEvent(F&& f) {
    // The comma operator evaluates left to right, which keeps the calls in declaration order. The
    // events have different types, so f must be generic, such as a lambda with an auto& parameter.
    // It is called repeatedly as an lvalue and so is not forwarded.
    f(OnTakeDamage), f(OnRewardHelper), f(OnSwitchTheCamera), f(OnBackToFoot), f(OnSceneTransition);
    f(OnPlayerTrigger), f(OnPlayerServedAt), f(OnRevivePlayer), f(OnRespawnWithRevive), f(OnCashUpdated);
    f(OnReward), f(OnCloseRewardPanel), f(OnTimedBaseReward), f(OnChangeGameState), f(OnStartNewAction);
    f(OnEnjoyedTheRide), f(OnCustomerInvoke), f(OnVipAdded), f(OnBusReachedEnd), f(OnGiftOpen);
    f(OnResetBusAfterDeath), f(OnCheckCountOfPersons), f(OnPassedABusPoint), f(OnSoundAdjusted);
    f(OnPlayerWave), f(OnCustomerTookARide), f(OnCustomerInitiated), f(OnCustomerEnteredThePark);
    f(OnMadeItem), f(OnReturnToNormal), f(OnTaskComplete), f(OnCountTotalPassengers), f(OnChangeBus);
    f(OnPassengerUnLoaded), f(OnPersonLeftThePark), f(OnItemUnlocked), f(OnUpgradeThePlayer);
    f(OnExpansionStarted), f(OnReplayBus);
  }

  // The raising operations, one per event, in the same order.
  static void BusTakeDamage(ObstacleType type) { OnTakeDamage.Raise(type); }
  // The helper is passed on by reference, so listeners work with the raiser's own object and not a
  // snapshot.
  static void RewardAHelper(UpgradeProfile& helper) { OnRewardHelper.Raise(helper); }
  static void SwitchTheCamera(bool takesOver) { OnSwitchTheCamera.Raise(takesOver); }
  static void BackToFootEvent() { OnBackToFoot.Raise(); }
  static void SceneTransitionEvent() { OnSceneTransition.Raise(); }
  static void PlayerInTrigger(bool entered) { OnPlayerTrigger.Raise(entered); }
  static void PlayerServedAt(SwingSystemBase& swing) { OnPlayerServedAt.Raise(swing); }
  static void RevivePlayerEvent() { OnRevivePlayer.Raise(); }
  static void RespawnWithRevive() { OnRespawnWithRevive.Raise(); }
  static void CashUpdatedEvent() { OnCashUpdated.Raise(); }
  static void RewardEvent(RewardedType type) { OnReward.Raise(type); }
  // The amount goes out unchecked; zero and negative values reach the listeners as they are.
  static void CloseRewardPanelFromButtonEvent(int cash) { OnCloseRewardPanel.Raise(cash); }
  static void TimeBasedReward(RewardedType type, bool started) { OnTimedBaseReward.Raise(type, started); }
  // Raising is also how the mode gets stored: GameStateHandler::SaveTheState listens and writes
  // both curState and the preference. Assigning curState directly would skip the saving and leave
  // other listeners uninformed.
  static void ChangeGameState(GameState state) { OnChangeGameState.Raise(state); }
  static void StartNewAction(ActionType action) { OnStartNewAction.Raise(action); }
  static void EnjoyedTheRideOf(SwingSystemBase& swing) { OnEnjoyedTheRide.Raise(swing); }
  static void CustomerInvokeEvent() { OnCustomerInvoke.Raise(); }
  static void AddedVipCustomerEvent() { OnVipAdded.Raise(); }
  static void BusReachedEndEvent() { OnBusReachedEnd.Raise(); }
  static void OpenGiftEvent() { OnGiftOpen.Raise(); }
  // Not interchangeable with ReplayBusEvent: this one raises OnResetBusAfterDeath, the other
  // OnReplayBus.
  static void RestartBusEvent() { OnResetBusAfterDeath.Raise(); }
  static void CheckPersonsCount() { OnCheckCountOfPersons.Raise(); }
  static void PassedBusPoint() { OnPassedABusPoint.Raise(); }
  static void AudioAdjusted() { OnSoundAdjusted.Raise(); }
  static void PlayerWaveEvent() { OnPlayerWave.Raise(); }
  static void CustomerTookRide() { OnCustomerTookARide.Raise(); }
  static void CustomerInitiated(bool admitted) { OnCustomerInitiated.Raise(admitted); }
  static void CustomerEnteredPark(CustomerRequirement& visitor) { OnCustomerEnteredThePark.Raise(visitor); }
  static void MadeItemEvent(ItemType type, platform::Node& item) { OnMadeItem.Raise(type, item); }
  static void ReturnToNormal() { OnReturnToNormal.Raise(); }
  static void TaskCompleteEvent() { OnTaskComplete.Raise(); }
  static void CountTotalPassengers(int passengers) { OnCountTotalPassengers.Raise(passengers); }
  // No range check is made here, so a listener that indexes with the value has to check it.
  static void BusChangedAt(int busIndex) { OnChangeBus.Raise(busIndex); }
  static void PassengerUnloadedEvent() { OnPassengerUnLoaded.Raise(); }
  static void PersonLeftTheParkEvent(CustomerRequirement& visitor) { OnPersonLeftThePark.Raise(visitor); }
  static void ItemUnlockedEvent(IPurchase& item) { OnItemUnlocked.Raise(item); }
  static void UpgradeThePlayer(XpUpgradeType type) { OnUpgradeThePlayer.Raise(type); }
  static void ExpansionStartedEvent(bool started) { OnExpansionStarted.Raise(started); }
  static void ReplayBusEvent() { OnReplayBus.Raise(); }

  // Bound to an interface control: restarts the route from its beginning, nothing else.
  void ReloadTheScene();

  // Sets only the frame rate; haptics and tweens wait for Start.
  void Awake() override;
  void Start() override;
};

}  // namespace Scripts::Managers

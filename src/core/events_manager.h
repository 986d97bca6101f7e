// events_manager.h — the event hub through which every subsystem notifies the others.
//
// Who calls it: raisers call the static raising operation of an event, named after it (`OnChangeGameState`
// is raised by `EventsManager::ChangeGameStateEvent(s)`); listeners add a callback in OnEnable and remove
// the equal one in OnDisable:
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

  // The events, in declaration order, each with who raises it and who hears it.
  // Raised by BusCollisionDetection, BusPartDetection; heard by BusController, BusSystem, PassengerAI,
  // UIManager.
  inline static Event<ObstacleType> OnTakeDamage{"OnTakeDamage"};
  // Raised by Callbacks (a helper's video watched); heard by UpgradeProfile.
  inline static Event<UpgradeProfile&> OnRewardHelper{"OnRewardHelper"};
  // Raised by nobody yet: waits for the tutorial's camera zooms and the level-up panel. Heard by
  // PlayerMovement.
  inline static Event<bool> OnSwitchTheCamera{"OnSwitchTheCamera"};
  // Raised by nobody yet: waits for the vehicle rewards (a timed ride ends). Heard by PlayerMovement.
  inline static Event<> OnBackToFoot{"OnBackToFoot"};
  // Raised by BusSystem (unloading at the park); heard by AudioManager, UIManager.
  inline static Event<> OnSceneTransition{"OnSceneTransition"};
  // Raised by TriggerHandler; heard by PlayerAnimation, RideEnabler.
  inline static Event<bool> OnPlayerTrigger{"OnPlayerTrigger"};
  // Raised by SwingReception (the player serves himself); heard by nobody yet: waits for the vehicle rewards.
  inline static Event<SwingSystemBase&> OnPlayerServedAt{"OnPlayerServedAt"};
  // Raised by Callbacks (a revive video watched); heard by BusSystem, ReviveSystem.
  inline static Event<> OnRevivePlayer{"OnRevivePlayer"};
  // Raised by BusSystem; heard by ReviveEffect.
  inline static Event<> OnRespawnWithRevive{"OnRespawnWithRevive"};
  // Raised by CashManager; heard by nobody yet: waits for the tutorial.
  inline static Event<> OnCashUpdated{"OnCashUpdated"};
  // Raised by Callbacks; heard by BusSelectionPanel, CashStackingSystem, PersonsManager, PlayerMovement,
  // TriggerHandler.
  inline static Event<RewardedType> OnReward{"OnReward"};
  // Raised by nobody yet: waits for the reward panels and the park's expansion. Heard by CashStackingSystem,
  // PlayerMovement.
  inline static Event<int> OnCloseRewardPanel{"OnCloseRewardPanel"};
  // Raised by nobody yet: waits for the boosts. Heard by CustomerRequirement, SwingSystemBase.
  inline static Event<RewardedType, bool> OnTimedBaseReward{"OnTimedBaseReward"};
  // Raised by GameStateHandler, BusEntry, UIManager; heard by GameStateHandler, AreaAdjuster, AudioManager,
  // BusController, BusEntry, BusSelector, BusSystem, CameraManager, EndProfile, PersonsManager,
  // PlayerMovement, ProgressBar, ReviveSystem, StateAdjuster, UIManager.
  inline static Event<GameState> OnChangeGameState{"OnChangeGameState"};
  // Raised by the shops (BalloonMachine, BottleMachine, GiftMachine); heard by ActionsManager,
  // BalloonController, CameraManager, GiftController, PlayerMovement, RewardedSystem, SettingsPanel,
  // UIManager, XpSystem.
  inline static Event<ActionType> OnStartNewAction{"OnStartNewAction"};
  // Raised by CustomerRequirement (a visitor leaves its seat); heard by PersonsManager, SwingSimple.
  inline static Event<SwingSystemBase&> OnEnjoyedTheRide{"OnEnjoyedTheRide"};
  // Raised by CustomerRequirement, the TookRide state; heard by PersonsManager.
  inline static Event<> OnCustomerInvoke{"OnCustomerInvoke"};
  // Raised by Callbacks (a VIP video watched); heard by CashStackingSystem, PersonsManager.
  inline static Event<> OnVipAdded{"OnVipAdded"};
  // Raised by BusCollisionDetection; heard by BusController.
  inline static Event<> OnBusReachedEnd{"OnBusReachedEnd"};
  // Raised by GiftController (a box is open); heard by GiftController.
  inline static Event<> OnGiftOpen{"OnGiftOpen"};
  // Raised by BusSystem (the wreck is over); heard by BusController, BusStopSystem, ReviveSystem, UIManager.
  inline static Event<> OnResetBusAfterDeath{"OnResetBusAfterDeath"};
  // Raised by UIManager (back in the park); heard by AreaAdjuster, PersonsManager.
  inline static Event<> OnCheckCountOfPersons{"OnCheckCountOfPersons"};
  // Raised by BusCollisionDetection (a checkpoint); heard by BusController.
  inline static Event<> OnPassedABusPoint{"OnPassedABusPoint"};
  // Raised by SettingsPanel (each switch); heard by AudioManager.
  inline static Event<> OnSoundAdjusted{"OnSoundAdjusted"};
  // Raised by EntryBoothReception, SwingReception; heard by PlayerAnimation, PlayerMovement.
  inline static Event<> OnPlayerWave{"OnPlayerWave"};
  // Raised by CustomerRequirement; heard by PersonsManager.
  inline static Event<> OnCustomerTookARide{"OnCustomerTookARide"};
  // Raised by EntryBoothReception (true), CustomerRequirement (false); heard by PersonsManager.
  inline static Event<bool> OnCustomerInitiated{"OnCustomerInitiated"};
  // Raised by EntryBoothReception, PersonsManager (a VIP); heard by PersonsManager.
  inline static Event<CustomerRequirement&> OnCustomerEnteredThePark{"OnCustomerEnteredThePark"};
  // Raised by BalloonController, GiftController; heard by the shops (ShopMachine).
  inline static Event<ItemType, platform::Node&> OnMadeItem{"OnMadeItem"};
  // Raised by GameStateHandler (a pop-up closes), the shops, ItemAdditionPanel; heard by ActionsManager,
  // BalloonController, CameraManager, GiftController, ItemAdditionPanel, PlayerMovement, RewardedSystem,
  // SettingsPanel, ShopMachine, TriggerHandler, UIManager, XpSystem.
  inline static Event<> OnReturnToNormal{"OnReturnToNormal"};
  // Raised by BalloonController, GiftController (two items made); heard by them and ItemAdditionPanel.
  inline static Event<> OnTaskComplete{"OnTaskComplete"};
  // Raised by BusSystem (unloading at the park); heard by AreaAdjuster.
  inline static Event<int> OnCountTotalPassengers{"OnCountTotalPassengers"};
  // Raised by BusSelector, BusSelectionPanel; heard by AreaAdjuster, ProgressBar.
  inline static Event<int> OnChangeBus{"OnChangeBus"};
  // Raised by PassengerAI (one per passenger at the park); heard by AreaAdjuster, PersonsManager.
  inline static Event<> OnPassengerUnLoaded{"OnPassengerUnLoaded"};
  // Raised by CustomerRequirement, the ExitingPark state; heard by GameStateHandler, PersonsManager.
  inline static Event<CustomerRequirement&> OnPersonLeftThePark{"OnPersonLeftThePark"};
  // Raised by UnlockProfile, UpgradeProfile; heard by CustomerRequirement, SwingSystemBase.
  inline static Event<IPurchase&> OnItemUnlocked{"OnItemUnlocked"};
  // Raised by nobody yet: waits for the level-ups. Heard by CollisionForCash, CustomerRequirement,
  // PlayerMovement, SwingSystemBase.
  inline static Event<XpUpgradeType> OnUpgradeThePlayer{"OnUpgradeThePlayer"};
  // Raised and heard by nobody yet: waits for the park's expansion.
  inline static Event<bool> OnExpansionStarted{"OnExpansionStarted"};
  // Raised by BusSelector, the RESTART button, ReloadTheScene; heard by BusController, BusStopSystem,
  // BusSystem, ObstacleEnabler, PassengerAI, ReviveSystem, UIManager.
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

  // The raising operations, one per event, in the same order: event OnX is raised by XEvent.
  static void TakeDamageEvent(ObstacleType type) { OnTakeDamage.Raise(type); }
  static void RewardHelperEvent(UpgradeProfile& helper) { OnRewardHelper.Raise(helper); }
  static void SwitchTheCameraEvent(bool takesOver) { OnSwitchTheCamera.Raise(takesOver); }
  static void BackToFootEvent() { OnBackToFoot.Raise(); }
  static void SceneTransitionEvent() { OnSceneTransition.Raise(); }
  static void PlayerTriggerEvent(bool entered) { OnPlayerTrigger.Raise(entered); }
  static void PlayerServedAtEvent(SwingSystemBase& swing) { OnPlayerServedAt.Raise(swing); }
  static void RevivePlayerEvent() { OnRevivePlayer.Raise(); }
  static void RespawnWithReviveEvent() { OnRespawnWithRevive.Raise(); }
  static void CashUpdatedEvent() { OnCashUpdated.Raise(); }
  static void RewardEvent(RewardedType type) { OnReward.Raise(type); }
  static void CloseRewardPanelEvent(int cash) { OnCloseRewardPanel.Raise(cash); }
  static void TimedBaseRewardEvent(RewardedType type, bool started) {
    OnTimedBaseReward.Raise(type, started);
  }
  static void ChangeGameStateEvent(GameState state) { OnChangeGameState.Raise(state); }
  static void StartNewActionEvent(ActionType action) { OnStartNewAction.Raise(action); }
  static void EnjoyedTheRideEvent(SwingSystemBase& swing) { OnEnjoyedTheRide.Raise(swing); }
  static void CustomerInvokeEvent() { OnCustomerInvoke.Raise(); }
  static void VipAddedEvent() { OnVipAdded.Raise(); }
  static void BusReachedEndEvent() { OnBusReachedEnd.Raise(); }
  static void GiftOpenEvent() { OnGiftOpen.Raise(); }
  static void ResetBusAfterDeathEvent() { OnResetBusAfterDeath.Raise(); }
  static void CheckCountOfPersonsEvent() { OnCheckCountOfPersons.Raise(); }
  static void PassedABusPointEvent() { OnPassedABusPoint.Raise(); }
  static void SoundAdjustedEvent() { OnSoundAdjusted.Raise(); }
  static void PlayerWaveEvent() { OnPlayerWave.Raise(); }
  static void CustomerTookARideEvent() { OnCustomerTookARide.Raise(); }
  static void CustomerInitiatedEvent(bool admitted) { OnCustomerInitiated.Raise(admitted); }
  static void CustomerEnteredTheParkEvent(CustomerRequirement& visitor) {
    OnCustomerEnteredThePark.Raise(visitor);
  }
  static void MadeItemEvent(ItemType type, platform::Node& item) { OnMadeItem.Raise(type, item); }
  static void ReturnToNormalEvent() { OnReturnToNormal.Raise(); }
  static void TaskCompleteEvent() { OnTaskComplete.Raise(); }
  static void CountTotalPassengersEvent(int passengers) { OnCountTotalPassengers.Raise(passengers); }
  static void ChangeBusEvent(int busIndex) { OnChangeBus.Raise(busIndex); }
  static void PassengerUnLoadedEvent() { OnPassengerUnLoaded.Raise(); }
  static void PersonLeftTheParkEvent(CustomerRequirement& visitor) { OnPersonLeftThePark.Raise(visitor); }
  static void ItemUnlockedEvent(IPurchase& item) { OnItemUnlocked.Raise(item); }
  static void UpgradeThePlayerEvent(XpUpgradeType type) { OnUpgradeThePlayer.Raise(type); }
  static void ExpansionStartedEvent(bool started) { OnExpansionStarted.Raise(started); }
  static void ReplayBusEvent() { OnReplayBus.Raise(); }

  // Bound to an interface control: restarts the route from its beginning, nothing else.
  void ReloadTheScene();

  // Sets only the frame rate; haptics and tweens wait for Start.
  void Awake() override;
  void Start() override;
};

}  // namespace Scripts::Managers

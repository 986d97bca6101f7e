// on_boarding_manager.h — the tutorial that leads a new player from the first drive to the first served
// visitor, then the build-order guide for the rest of the game.
//
// The tutorial walks `requiredStates` in order; its position ("CurTutIndex") is an index into that list, so
// a restart resumes at requiredStates[stored index] and replays the passed steps' visible effects (a save
// with spots bought and no stored step, from a version without the tutorial, starts past it). Once it
// is complete, the spots of `allUnlockables` are revealed one at a time ("CurUnlockingIndex"); when the
// wallet can pay the current one the arrow points at it and the camera zooms once. An area spot shows the
// wall moving before the next spot is offered. The bus area is pointed at when a ride is due.
//
// Who calls it: the tutorial's pile, the first ride, the entry booth and the transition screen through
// ITutorialProgress; the visitor manager and the depart menu through IBusPointer; the hub's events. The
// content builder sets the fields before activation.
#pragma once

#include <functional>
#include <vector>

#include "core/enums.h"
#include "core/game_state_handler.h"
#include "core/interfaces.h"
#include "core/progression_links.h"
#include "platform/scene.h"

namespace Scripts::Managers {
class CameraSwitcher;
}

namespace Scripts::OnBoarding {

class WaypointMarker;

// An unlock spot as the guide sees it (the park's unlock spots, reached through IPurchase).
struct GuidedSpot {
  Interfaces::IPurchase* purchase = nullptr;
  platform::Node* node = nullptr;           ///< activated when revealed
  std::function<void(bool)> showPedalLock;  ///< true shows the lock; may be empty
  bool area = false;                        ///< paying it opens an expansion
};

// What the guide asks of the park's expansions.
struct WallHooks {
  std::function<void(int)> checkForMovingOfWall;  ///< index into allUnlockables; restores an opened wall
  std::function<void()> animateTheWall;
  platform::Node* cameraPivotPoint = nullptr;
};

class OnBoardingManager : public platform::Component, public ITutorialProgress, public Managers::IBusPointer {
 public:
  static constexpr float kActionDelay = 1.0f;    ///< [s] from a step (or the start) to its action
  static constexpr float kCustomerZoom = 3.0f;   ///< [s] on the first visitor
  static constexpr float kWallWatch = 5.0f;      ///< [s] the camera on the moving wall
  static constexpr float kAfterWall = 6.0f;      ///< [s] from the wall's start to the next offer
  static constexpr float kRecheckDelay = 0.75f;  ///< [s] after a mini-game returns to normal
  static constexpr float kZoom = 1.0f;           ///< [s] a zoom onto a step's or a spot's target

  static OnBoardingManager* Current();  // the published manager, if it is one

  // Set by the content builder.
  std::vector<TutorialState> requiredStates;  ///< at least one
  WallHooks areaExpander;
  Managers::CameraSwitcher* cameraSwitcher = nullptr;
  WaypointMarker* waypointMarker = nullptr;
  platform::Node* cashPile = nullptr;
  platform::Node* swingUnlocker = nullptr;
  platform::Node* entryUnlocker = nullptr;
  platform::Node* entryTrigger = nullptr;
  platform::Node* busTrigger = nullptr;
  platform::Node* firstSwingServePoint = nullptr;
  platform::Node* tipCashPivot = nullptr;
  platform::Node* initialUnlockables = nullptr;  ///< switched on when the entry step is reached
  std::vector<GuidedSpot> allUnlockables;        ///< build order; at least one
  platform::Node* entryBothLines = nullptr;
  platform::Node* firstSwingLines = nullptr;
  std::function<int()> wallet;                     ///< the wallet's total cash
  std::function<platform::Node*()> firstCustomer;  ///< the first visitor to enter the park, if any

  // ITutorialProgress.
  TutorialState curTutState() const override { return _curTutState; }
  void SetStateTo(TutorialState newState) override;
  TutorialState GetCurState() const { return _curTutState; }

  // IBusPointer.
  void IndicateForBusARide(bool val) override;
  void IndicateForBusARide() override;
  void StopAllIndications();

  // Handlers.
  void CheckCashForUnlock();
  void SetGameState(GameState state);
  void StopIndicationStyle(ActionType action);
  void CheckIfCurrentItemIsUnlocked(Interfaces::IPurchase& item);
  void GoForChecking();

  int curUnlockIndex = 0;  ///< index into allUnlockables of the spot now offered
  int curStateIndex() const { return _curStateIndex; }
  TutorialState curInGameState() const { return _curInGameState; }
  bool isInFocus() const { return _isInFocus; }
  platform::Node* target() const;  ///< what the arrow points at while it is shown, else none

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;

 private:
  void StartPastTheTutorialIfPlayedBefore();
  void TakeActionOnState();
  void ScheduleAction(float seconds);
  void IndicateForUnlock();
  void PointAt(platform::Node* node);
  void ShowMarkers(bool shown);
  void Zoom(platform::Node* node, float seconds = kZoom, bool withoutStop = false);
  void RevealSpot(size_t index);
  bool InRange() const;
  int LastIndex() const { return static_cast<int>(allUnlockables.size()) - 1; }
  bool Driving() const { return _curGameState == GameState::DrivingState; }
  static bool Complete() { return TutorialComplete.get(); }
  static void SetComplete() { TutorialComplete = true; }

  TutorialState _curTutState = TutorialState::DrivingBus;
  int _curStateIndex = 0;
  TutorialState _curInGameState = TutorialState::UnlockPoint;
  bool _isInFocus = false;
  bool _wasStoppedPointing = false;
  GameState _curGameState = GameState::ParkState;
};

}  // namespace Scripts::OnBoarding

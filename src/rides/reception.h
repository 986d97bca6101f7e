// reception.h — the service booths: the entry booth (visitors pay the entry fee onto its pile and are let
// in) and the ride booth (the front visitor of the attraction's line is handed to the attraction). A booth
// serves while the player stands on its service spot (one visitor every 0.75 s, the first 0.75 s after he
// steps on), by itself when a helper works there (one every workingDelayForHelper seconds), or always with
// autoReception.
//
// The booth's node carries the service spot: its trigger volume and the TriggerHandler that calls
// StartServing and StopServing. Who calls it: the TriggerHandler (IReception), the helper spot
// (IHelperReception), the visitors waiting outside (IEntryBooth), the content builders.
#pragma once

#include "core/interfaces.h"
#include "core/purchase_links.h"
#include "core/ride_links.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace platform {
class Animator;
class Collider;
}  // namespace platform

namespace Scripts::Systems {

class SwingSystemBase;

class ReceptionBase : public platform::Component,
                      public Scripts::Interfaces::IReception,
                      public Scripts::Profiles::Purchase::IHelperReception {
 public:
  static constexpr float kServingDelay = 0.75f;       ///< [s] the player's serving pace
  static constexpr float kTimerThreshold = 0.1f;      ///< [s] the helper timer fires below this
  static constexpr float kHelperShowDelay = 0.1f;     ///< [s] from the hire to the helper's figure
  static constexpr float kHelperGrowSeconds = 0.25f;  ///< [s] the figure's growth

  // Set by the content builder.
  platform::Ref<Scripts::Systems::Customers::IWaitingLine> waitingLine;
  float workingDelayForHelper = 3.0f;  ///< [s, 0.2..600] the helper's (or automatic) serving interval
  platform::Node* helperModel = nullptr;
  platform::Animator* helperAnimator = nullptr;  ///< its "Serve" trigger; none: the helper model's own
  bool autoReception = false;
  bool useHelper = true;

  // Run-time.
  bool hasHelper = false;
  bool IsPlayerTriggering = false;
  float CurTimer = 0.0f;  ///< [s] until the helper serves next
  int served() const { return _served; }

  // IReception.
  void StartServing() override;
  void StopServing() override;
  // IHelperReception.
  void AdjustData(bool isUnlocked) override;
  void UpgradeTheReception() override;

  platform::Collider* Col();

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 protected:
  virtual bool HelperTimerRuns() = 0;
  virtual platform::Routine ServingRoutine() = 0;
  virtual void ServeByHelper() = 0;
  virtual void ShowHelperOnLoad(bool isUnlocked) = 0;
  virtual void OnHired() {}
  void ServingTimer();
  void FireHelperServe();
  bool FrontStandsInLine() const {
    return waitingLine && waitingLine->HasCustomersInLine() && waitingLine->FirstCanBeServed();
  }
  void ShowHelper(bool show);

  int _served = 0;
  platform::RoutineHandle _routine;

 private:
  platform::Collider* _col = nullptr;
};

class EntryBoothReception : public ReceptionBase, public Scripts::Managers::IEntryBooth {
 public:
  platform::Ref<Scripts::Interfaces::ICashPile> cashGenerationSystem;
  int cashPerCustomer = 1;  ///< [units, >= 0] the entry fee
  platform::Node* doorObj = nullptr;

  Scripts::Systems::Customers::IWaitingLine* GetWaitingLine() override { return waitingLine.get(); }

  void Start() override;

 protected:
  bool HelperTimerRuns() override;
  platform::Routine ServingRoutine() override;
  void ServeByHelper() override;
  void ShowHelperOnLoad(bool isUnlocked) override;
  void OnHired() override;

 private:
  bool CanAdmit() const;  ///< the front stands in line and the park has room
  void ServingMethod();
};

class SwingReception : public ReceptionBase {
 public:
  platform::Ref<SwingSystemBase> swingBase;

  bool HasAHelper() const { return hasHelper; }
  int restockOffers() const { return _restockOffers; }  ///< restock offers shown so far

  void StartServing() override;
  void StopServing() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  bool HelperTimerRuns() override;
  platform::Routine ServingRoutine() override;
  void ServeByHelper() override;
  void ShowHelperOnLoad(bool isUnlocked) override;

 private:
  void ServeFront(bool byPlayer);
  bool ShopIsOut() const;
  void ShowRestockOffer();
  void ActionStarted(Scripts::ActionType) { _actionRuns = true; }
  void ActionEnded() { _actionRuns = false; }

  int _restockOffers = 0;
  bool _actionRuns = false;  ///< a restock game or delivery holds the player
};

}  // namespace Scripts::Systems

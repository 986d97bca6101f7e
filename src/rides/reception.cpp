/*
 * Runs the service booths on two clocks: a coroutine serves while the player stands on the spot,
 * and a countdown in LateUpdate serves for a helper or an automatic booth. The shared base owns
 * both clocks and the hiring of a helper; the derived booths decide when the countdown may run and
 * what happens to a served visitor. Both clocks lead to the same serving method, which takes the
 * front visitor and then rearranges the line. That method doesn't test the line, so its callers
 * check the front visitor just before calling it.
 */
#include "rides/reception.h"

#include "core/events_manager.h"
#include "core/game_state_handler.h"
#include "core/presentation_links.h"
#include "core/progression_links.h"
#include "core/shop_links.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "rides/swing_system_base.h"

namespace Scripts::Systems {

using Scripts::Managers::EventsManager;
using Scripts::OnBoarding::ITutorialProgress;

namespace {
const int kServeTrigger = platform::Animator::StringToHash("Serve");

void PlaySound(std::string_view name) {
  if (auto* audio = Scripts::Managers::IAudioManager::Instance.get()) audio->PlaySound(name);
}

// Gives null once the tutorial is complete as well as when there is none, so callers need a single
// test before they read its state.
ITutorialProgress* OpenTutorial() {
  ITutorialProgress* t = ITutorialProgress::Instance;
  return t && !ITutorialProgress::TutorialComplete.get() ? t : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// ReceptionBase
// ---------------------------------------------------------------------------------------------------------

void ReceptionBase::Awake() {
  Col();
  CurTimer = workingDelayForHelper;
}

platform::Collider* ReceptionBase::Col() {
  if (!_col) _col = node().GetComponent<platform::Collider>();
  return _col;
}

void ReceptionBase::OnDisable() {
  platform::StopRoutine(_routine);
  IsPlayerTriggering = false;
}

void ReceptionBase::StartServing() {
  if (autoReception) return;
  IsPlayerTriggering = true;
  // A second start replaces the running routine; two at once would serve at double pace.
  platform::StopRoutine(_routine);
  if (isActiveAndEnabled()) _routine = platform::StartRoutine(*this, ServingRoutine());
}

void ReceptionBase::StopServing() {
  IsPlayerTriggering = false;
  platform::StopRoutine(_routine);
}

// While HelperTimerRuns is false the countdown keeps its value, so a gap in the line delays the
// next serving without restarting the interval.
void ReceptionBase::LateUpdate() {
  if (HelperTimerRuns()) ServingTimer();
}

void ReceptionBase::ServingTimer() {
  // With a delay of 3 s the countdown fires once less than 0.1 s is left, so after roughly 2.9 s.
  // The interval restarts before the serving, whether or not ServeByHelper finds someone to serve.
  if (CurTimer < kTimerThreshold) {
    CurTimer = workingDelayForHelper;
    ServeByHelper();
  } else {
    CurTimer -= platform::Time::deltaTime();
  }
}

void ReceptionBase::FireHelperServe() {
  platform::Animator* a = helperAnimator;
  if (!a && helperModel) a = helperModel->GetComponent<platform::Animator>();
  if (a) a->SetTrigger(kServeTrigger);
}

void ReceptionBase::ShowHelper(bool show) {
  if (helperModel) helperModel->SetActive(show);
}

// Sets the hiring state at once, without the growth animation of UpgradeTheReception. With a
// helper the collider is off, so the player no longer triggers the spot.
void ReceptionBase::AdjustData(bool isUnlocked) {
  hasHelper = isUnlocked;
  if (platform::Collider* c = Col()) c->SetEnabled(!hasHelper);
  CurTimer = workingDelayForHelper;
  ShowHelperOnLoad(isUnlocked);
}

void ReceptionBase::UpgradeTheReception() {
  hasHelper = true;
  if (platform::Collider* c = Col()) c->SetEnabled(false);
  // Runs before the model test, so a booth without a helper figure still gets its hiring effects,
  // such as the entry door being switched off.
  OnHired();
  if (!helperModel) return;
  helperModel->SetLocalScale(platform::Vec3(0.0f));
  if (!useHelper) return;
  // The call runs 0.1 s later, when the node may be gone, so it holds a Ref and tests it instead
  // of using the raw pointer.
  platform::Ref<platform::Node> model(helperModel);
  platform::Tweens::DelayedCall(kHelperShowDelay, [model] {
    if (!model) return;
    model->SetActive(true);
    model->SetLocalScale(platform::Vec3(1.0f, 0.0f, 1.0f));
    platform::Tweens::ScaleY(*model, 1.0f, kHelperGrowSeconds).SetEase(platform::Ease::InOutBack);
    if (auto* vfx = Scripts::Managers::IParticlesManager::Instance.get())
      vfx->PlayUpgradeVfxAt(model->position());
  });
}

// ---------------------------------------------------------------------------------------------------------
// EntryBoothReception
// ---------------------------------------------------------------------------------------------------------

void EntryBoothReception::Start() {
  if (auto* registry = Scripts::Managers::IRidesRegistry::Instance.get())
    registry->AddEntryPointsInList(*this);
  if (ITutorialProgress* t = OpenTutorial()) {
    if (t->curTutState() == TutorialState::UnlockEntry) t->SetStateTo(TutorialState::StandOnEntry);
  }
  if (!hasHelper) ShowHelper(false);
}

// A weaker test than CanAdmit: the countdown may run out while the front visitor isn't ready or
// the park is full. ServeByHelper then admits nobody and a new interval begins.
bool EntryBoothReception::HelperTimerRuns() {
  return autoReception || (useHelper && hasHelper && waitingLine && waitingLine->HasCustomersInLine());
}

platform::Routine EntryBoothReception::ServingRoutine() {
  while (IsPlayerTriggering) {
    co_await platform::Wait(kServingDelay);
    if (CanAdmit()) ServingMethod();
  }
}

void EntryBoothReception::ServeByHelper() {
  if (CanAdmit()) ServingMethod();
}

bool EntryBoothReception::CanAdmit() const {
  const Scripts::Managers::IPersonsCounter* population = Scripts::Managers::IPersonsCounter::Instance;
  return FrontStandsInLine() && !(population && population->ParkIsFull());
}

// Needs CanAdmit to have held just before. The visitor is fetched before the line is rearranged,
// because afterwards the front may be someone else.
void EntryBoothReception::ServingMethod() {
  Scripts::Systems::Customers::IRideVisitor& visitor = waitingLine->GetTheFirstInLine();
  if (cashGenerationSystem) cashGenerationSystem->AddCash(cashPerCustomer, visitor.PersonNode());
  waitingLine->RearrangeCustomersInLine();
  visitor.AddRides();
  visitor.AllowToEnterThePark();
  // Counted before it is listed: listing may send it straight home, and its departure must find it counted.
  EventsManager::CustomerInitiatedEvent(true);
  EventsManager::CustomerEnteredTheParkEvent(visitor.GetRequirement());
  ++_served;
  if (hasHelper) {
    FireHelperServe();
  } else {
    PlaySound("Serve");
    EventsManager::PlayerWaveEvent();
  }
  if (ITutorialProgress* t = OpenTutorial())
    if (t->curTutState() == TutorialState::StandOnEntry) t->SetStateTo(TutorialState::HighlightFirstCustomer);
}

void EntryBoothReception::ShowHelperOnLoad(bool isUnlocked) {
  if (!useHelper || !isUnlocked) return;
  ShowHelper(true);
  if (doorObj) doorObj->SetActive(false);
}

void EntryBoothReception::OnHired() {
  if (doorObj) doorObj->SetActive(false);
}

// ---------------------------------------------------------------------------------------------------------
// SwingReception
// ---------------------------------------------------------------------------------------------------------

void SwingReception::Start() {
  if (useHelper && !hasHelper) ShowHelper(false);
}

// An automatic booth counts down by the shop's stock alone and leaves the test of the line to
// ServeByHelper; a helper's countdown runs while a front visitor is ready to be served.
bool SwingReception::HelperTimerRuns() {
  if (autoReception)
    return swingBase && swingBase->TypeOfSwing() == SwingType::Buying && swingBase->CanBeServed();
  return useHelper && hasHelper && FrontStandsInLine();
}

bool SwingReception::ShopIsOut() const {
  return swingBase && swingBase->TypeOfSwing() == SwingType::Buying && !swingBase->CanBeServed();
}

void SwingReception::OnEnable() {
  EventsManager::OnStartNewAction.Add(this, &SwingReception::ActionStarted);
  EventsManager::OnReturnToNormal.Add(this, &SwingReception::ActionEnded);
}

void SwingReception::OnDisable() {
  ReceptionBase::OnDisable();
  EventsManager::OnStartNewAction.Remove(this, &SwingReception::ActionStarted);
  EventsManager::OnReturnToNormal.Remove(this, &SwingReception::ActionEnded);
}

void SwingReception::StartServing() {
  ReceptionBase::StartServing();
  // The base starts no routine for an automatic booth, so the offer that ServingRoutine would make
  // is made here.
  if (autoReception && ShopIsOut()) ShowRestockOffer();
}

void SwingReception::StopServing() {
  ReceptionBase::StopServing();
  if (auto* panel = Scripts::Managers::IItemAdditionPanel::Instance.get()) panel->ClosePanel();
}

void SwingReception::ShowRestockOffer() {
  auto* action = dynamic_cast<Scripts::Interfaces::IAction*>(swingBase.get());
  if (!action) return;
  ++_restockOffers;
  platform::Log::Line("Shown Panel for Regeneration");
  if (auto* panel = Scripts::Managers::IItemAdditionPanel::Instance.get())
    panel->PopulateThePanel(*action, swingBase->swingStyle);
}

platform::Routine SwingReception::ServingRoutine() {
  // A shop out of stock is offered a restock once per stay on the spot (a second offer would reopen the
  // panel over the restock game). The player restocks standing on the spot, so the routine waits for the
  // stock instead of ending (he would have to step off and on again to resume the line), and serves
  // nobody while the restock holds him.
  bool offered = ShopIsOut();
  if (offered) ShowRestockOffer();
  while (IsPlayerTriggering) {
    co_await platform::Wait(kServingDelay);
    if (ShopIsOut()) {
      // Stock that runs out during the stay brings the offer here, after the next wait. A restock
      // doesn't clear the flag, so running out again brings no second panel until the routine is
      // started anew.
      if (!offered) ShowRestockOffer();
      offered = true;
    } else if (!_actionRuns && FrontStandsInLine()) {
      ServeFront(!hasHelper);
    }
  }
}

void SwingReception::ServeByHelper() {
  if (!FrontStandsInLine()) return;
  if (hasHelper) FireHelperServe();
  ServeFront(false);
}

void SwingReception::ServeFront(bool byPlayer) {
  Scripts::Systems::Customers::IRideVisitor& visitor = waitingLine->GetTheFirstInLine();
  if (swingBase) swingBase->ServeTheCustomer(visitor);
  waitingLine->RearrangeCustomersInLine();
  ++_served;
  // A serving by a helper or an automatic booth ends here: the wave, the served event and the
  // sound belong to the player.
  if (!byPlayer) return;
  EventsManager::PlayerWaveEvent();
  if (swingBase) EventsManager::PlayerServedAtEvent(*swingBase);
  PlaySound("Serve");
}

void SwingReception::ShowHelperOnLoad(bool isUnlocked) {
  if (useHelper) ShowHelper(isUnlocked);
}

}  // namespace Scripts::Systems

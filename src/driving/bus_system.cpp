/*
 * Keeps the bus's load and body: seats, wagons, riding passengers, the damage they suffer and the
 * payout at the end of the route. One index, _curLoadingPointIndex, marks the next free seat in
 * loadingPoints; when it reaches the end, a wagon is added and its seats are appended. A light hit
 * drops the last passenger, while a wreck records the counts, clears everything and schedules a
 * rebuild, after which a revive can recreate what was lost from those counts. Whatever clears the
 * wagons must also set the index back to 0, or it would point past the remaining seats.
 */
#include "driving/bus_system.h"

#include <algorithm>

#include "core/events_manager.h"
#include "core/point_generator.h"
#include "core/pref_keys.h"
#include "core/presentation_links.h"
#include "core/visitor_links.h"
#include "driving/levels.h"
#include "driving/passengers.h"
#include "platform/invoke.h"
#include "platform/prefs.h"
#include "platform/tween.h"

namespace Scripts::Systems::Bus {

using Managers::EventsManager;
using platform::Vec3;
using PassengerState = PassengerAI::PassengerState;

namespace {
const Vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kRockTime = 0.15f;
// Six loops of 0.15 s make a rock of 0.9 s, and the settling turn afterwards adds another 0.15 s.
constexpr int kRockLoops = 6;
constexpr float kRockRoll = -5.0f;  // degrees

void Play(std::string_view sound) {
  if (auto* audio = Managers::IAudioManager::Instance.get()) audio->PlaySound(sound);
}
void PlayOneShot(std::string_view sound) {
  if (auto* audio = Managers::IAudioManager::Instance.get()) audio->PlayOneShot(sound);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Parts
// ---------------------------------------------------------------------------------------------------------

void BusPart::Awake() {
  _part = node().GetComponent<platform::Rigidbody>();
  // The place on the body is stored before any throw, since physics moves the part away from it.
  _ogPos = node().localPosition();
}

// Destroys nothing: the part is shown, handed to physics and thrown upward. RepositionPart undoes
// this for the next wreck.
void BusPart::DestroyParts() {
  node().SetActive(true);
  if (!_part) return;
  _part->SetKinematic(false);
  _part->AddImpulse(kUp * kThrowImpulse);
}

void BusPart::RepositionPart() {
  node().SetLocalPosition(_ogPos);
  // Kinematic again, so physics no longer moves the part while it waits in its place.
  if (_part) _part->SetKinematic(true);
  node().SetLocalRotation(platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  node().SetActive(false);
}

// Puts the loose parts back and hides them. The whole bus is drawn by normalBus, so the parts are
// seen during a wreck alone.
void BusDamage::AddParts() {
  for (auto& p : allBusParts)
    if (p) p->RepositionPart();
}

void BusDamage::RemoveParts() {
  for (auto& p : allBusParts)
    if (p) p->DestroyParts();
}

// ---------------------------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------------------------

void BusSystem::Awake() {
  _myCollider = node().GetComponent<platform::Collider>();
  // The body itself acts as the first wagon when none is assigned, which gives the wagons and the
  // tail something to link behind.
  if (!frontWagon) frontWagon = node().GetComponent<Wagon>();
}

void BusSystem::Start() {
  if (tailPart) {
    tailPart->offset = singleTailOffset;
    if (auto* p = tailPart->positioner(); p && frontWagon) p->SetRoute(frontWagon->route());
  }
}

void BusSystem::OnEnable() {
  EventsManager::OnTakeDamage.Add(this, &BusSystem::GiveDamageToTheBus);
  EventsManager::OnRevivePlayer.Add(this, &BusSystem::RevivePlayerInvoker);
  EventsManager::OnReplayBus.Add(this, static_cast<void (BusSystem::*)()>(&BusSystem::ResetBusState));
  EventsManager::OnChangeGameState.Add(
      this, static_cast<void (BusSystem::*)(GameState)>(&BusSystem::ResetBusState));
}

void BusSystem::OnDisable() {
  // A bus that is switched off while wrecked must not raise the reset event later, when another
  // bus may be driving.
  CancelPendingRebuild();
  EventsManager::OnTakeDamage.Remove(this, &BusSystem::GiveDamageToTheBus);
  EventsManager::OnRevivePlayer.Remove(this, &BusSystem::RevivePlayerInvoker);
  EventsManager::OnReplayBus.Remove(this, static_cast<void (BusSystem::*)()>(&BusSystem::ResetBusState));
  EventsManager::OnChangeGameState.Remove(
      this, static_cast<void (BusSystem::*)(GameState)>(&BusSystem::ResetBusState));
}

// Counts the living references, because a passenger may have been destroyed while its entry is
// still in the list.
size_t BusSystem::passengerCount() const {
  return static_cast<size_t>(std::count_if(ridingPassengers.begin(), ridingPassengers.end(),
                                           [](const platform::Ref<PassengerAI>& p) { return bool(p); }));
}

void BusSystem::SetOwnVolume(bool on) {
  if (_myCollider) _myCollider->SetEnabled(on);
}

// ---------------------------------------------------------------------------------------------------------
// Seats and wagons
// ---------------------------------------------------------------------------------------------------------

void BusSystem::CheckForSizing(bool toIncrease) {
  // With 6 seats, index 5 still has a place and adds nothing; index 6 means all are taken and
  // brings a wagon. Passing false does nothing.
  if (toIncrease && _curLoadingPointIndex >= static_cast<int>(loadingPoints.size())) AddWagon();
}

platform::Node* BusSystem::GetSeatingPoint() {
  if (_curLoadingPointIndex < 0 || _curLoadingPointIndex >= static_cast<int>(loadingPoints.size()))
    return nullptr;  // a wagon template without seats: the passenger stands at the door
  // Hands out the seat and moves the index on in one step, so each call uses up a seat. Call
  // CheckForSizing first, so that a full bus has grown by then.
  return loadingPoints[static_cast<size_t>(_curLoadingPointIndex++)].get();
}

void BusSystem::AddWagon() {
  if (wagonTemplate.empty()) return;
  platform::World& w = node().world();
  platform::Node& n = w.Instantiate(wagonTemplate, node().position(), node().rotation(), &node());
  auto* wagon = n.GetComponent<Wagon>();
  if (!wagon) return;
  if (auto* p = wagon->positioner(); p && frontWagon) p->SetRoute(frontWagon->route());
  // The last wagon is read before the new one joins the list, otherwise the new wagon would be
  // linked behind itself.
  Wagon* last = addedCarts.empty() ? frontWagon.get() : addedCarts.back().get();
  if (last) wagon->LinkBehind(*last);
  addedCarts.push_back(wagon);
  // Appended at the end, so seats already handed out keep their index and the next free one is the
  // new wagon's first.
  for (auto& seat : wagon->moreLoadingPoints) loadingPoints.push_back(seat);
  if (tailPart) {
    // The tail moves behind the newest wagon, so it stays last in the train.
    tailPart->LinkBehind(*wagon);
    tailPart->offset = multiWagonTailOffset;
  }
  for (auto& c : addedCarts)
    if (c) c->offset = wagonsOffset;
  // Every wagon has just received the common offset; the first one follows the body and not
  // another wagon, so its own value replaces it.
  addedCarts.front()->offset = firstWagonOffset;
}

// A passenger already in the list is ignored, so a repeated call neither counts them twice nor
// plays the sound again.
void BusSystem::LoadThePassengerToTheBus(PassengerAI& passenger) {
  for (auto& p : ridingPassengers)
    if (p.get() == &passenger) return;
  PlayOneShot("CheckIn");
  ridingPassengers.push_back(&passenger);
}

// Removes the wagons' seats and the wagons; the tail goes straight behind the body again.
void BusSystem::ClearWagons(bool destroy) {
  for (auto& c : addedCarts) {
    if (!c) continue;
    // Removes exactly the seats this wagon brought, so the body's own seats stay in the list.
    for (auto& seat : c->moreLoadingPoints)
      loadingPoints.erase(std::remove(loadingPoints.begin(), loadingPoints.end(), seat), loadingPoints.end());
    // Unlinked while the wagon still exists, before it is destroyed or switched off.
    c->Unlink();
    if (destroy)
      node().world().Destroy(c->node());
    else
      c->node().SetActive(false);
  }
  addedCarts.clear();
  if (tailPart && frontWagon) tailPart->LinkBehind(*frontWagon);
}

// Riding passengers are never reused: they go (a deactivated one would stay under its seat for good).
void BusSystem::ClearPassengers() {
  for (auto& p : ridingPassengers)
    if (p) node().world().Destroy(p->node());
  ridingPassengers.clear();
}

// The full reset: it also repairs the body and drops a pending rebuild, which the overload with a
// state does not do itself.
void BusSystem::ResetBusState() {
  CancelPendingRebuild();
  RebuildTheBody();
  SetOwnVolume(true);
  if (tailPart) tailPart->offset = singleTailOffset;
  _curLoadingPointIndex = 0;
  ClearPassengers();
  // A deactivated wagon would stay under the bus for good: wagons are made per route, so they go.
  ClearWagons(true);
  platform::SplineRoute* route = adjuster ? adjuster->GetActiveSpline() : nullptr;
  // The route is set after RebuildTheBody, which gave the tail the front wagon's old route.
  // Without an adjuster the route is null.
  if (frontWagon)
    if (auto* p = frontWagon->positioner()) p->SetRoute(route);
  if (tailPart)
    if (auto* p = tailPart->positioner()) p->SetRoute(route);
}

// Driving empties the bus at once; any other state does so after kParkStateDelay, through the same
// lambda.
void BusSystem::ResetBusState(GameState state) {
  auto reset = [this] {
    SetOwnVolume(true);
    if (tailPart) tailPart->offset = singleTailOffset;
    _curLoadingPointIndex = 0;
    ClearPassengers();
    ClearWagons(true);
    // Back in the park the level is gone: the bus keeps its route until the next drive sets one.
    if (!adjuster || !adjuster->curLevelUsing) return;
    platform::SplineRoute* route = adjuster->GetActiveSpline();
    if (frontWagon)
      if (auto* p = frontWagon->positioner()) p->SetRoute(route);
  };
  if (state == GameState::DrivingState) {
    // This drops every delayed call of the bus, so a waiting rebuild or revive from the last drive
    // goes as well.
    platform::DelayedCalls::CancelAll(*this);  // the park's pending reset would empty the new drive's bus
    reset();
  } else {
    platform::DelayedCalls::After(*this, kParkStateDelay, reset);
  }
}

// ---------------------------------------------------------------------------------------------------------
// The end of the route
// ---------------------------------------------------------------------------------------------------------

void BusSystem::StartUnloadingThePassengers() {
  // With its collider off, the bus touches nothing more while it unloads; the resets switch it on
  // again.
  SetOwnVolume(false);
  EventsManager::SceneTransitionEvent();

  // Dead entries go first, because the counts below must be true and the loops use each entry
  // without testing it.
  ridingPassengers.erase(std::remove_if(ridingPassengers.begin(), ridingPassengers.end(),
                                        [](const platform::Ref<PassengerAI>& p) { return !p; }),
                         ridingPassengers.end());
  const int route = platform::PlayerPrefs::GetInt(PrefKeys::CurLevelCount, 1);
  // The first two routes deliver a fixed number of visitors; -1 means that from route 3 on the
  // number on board stands.
  const int target = route == 1 ? kFirstRouteVisitors : route == 2 ? kSecondRouteVisitors : -1;
  int shortfall = 0;
  if (target >= 0) {
    const int count = static_cast<int>(ridingPassengers.size());
    auto* persons = Managers::IPersonsManager::Instance.get();
    if (count > target) {
      if (persons) persons->SetSpawnCountAfterReachingEnd(0);
      const auto extra = static_cast<size_t>(count - target);
      // Those who boarded first are removed. They are destroyed before the erase, while the
      // indices still match: with 2 too many, entries 0 and 1 go.
      for (size_t i = 0; i < extra; ++i) node().world().Destroy(ridingPassengers[i]->node());
      ridingPassengers.erase(ridingPassengers.begin(), ridingPassengers.begin() + static_cast<long>(extra));
    } else if (count < target) {
      // The missing visitors are left to the persons manager to spawn, and the same number is
      // recorded with the route's end.
      shortfall = target - count;
      if (persons) persons->SetSpawnCountAfterReachingEnd(shortfall);
    }
  }

  // Taken after the trimming, so a surplus passenger is not counted.
  const int onBoard = static_cast<int>(ridingPassengers.size());
  EventsManager::CountTotalPassengersEvent(onBoard);
  if (adjuster) adjuster->RecordRouteEnd(onBoard, shortfall);  // nobody on board: the level advances now

  auto* pile = dynamic_cast<Interfaces::ICashPile*>(cashSystem.get());
  const Vec3 entry = adjuster ? adjuster->GetParkEntryPos() : node().position();
  for (auto& ref : ridingPassengers) {
    PassengerAI& p = *ref;
    // Detached from the seat, so the passenger no longer moves or disappears with the bus.
    p.node().SetParent(nullptr, true);
    if (col) {
      p.randomWaitingPos = Helpers::PointGenerator::RandomPointInBounds(col->bounds());
    } else {
      p.randomWaitingPos = entry;
    }
    p.outsidePoint = entry;
    // The state changes last, once both target positions are set, so the walk starts with valid
    // goals.
    p.SetStateTo(PassengerState::ReachingExitPos);
    // From route 3 each passenger pays one unit; routes 1 and 2 pay a fixed fare after the loop,
    // whatever the number on board.
    if (route >= 3 && pile) {
      pile->AddUnits(1);
      pile->AddCashStack(p.node());
    }
  }
  if (pile && route == 1) pile->AddWithoutDelay(kFirstRouteFare);
  if (pile && route == 2) pile->AddWithoutDelay(kSecondRouteFare);
  // The list is emptied without destroying anyone: these passengers now walk in the park, and a
  // later ClearPassengers must not reach them.
  ridingPassengers.clear();
  // The transition screen shows what the pile received: nothing lands without a pile.
  const int fare = !pile ? 0 : route == 1 ? kFirstRouteFare : route == 2 ? kSecondRouteFare : onBoard;
  if (auto* summary = Managers::IRouteSummary::Instance.get())
    summary->ReportFare(fare * Interfaces::ICashPile::kCashPerUnit);
}

// ---------------------------------------------------------------------------------------------------------
// Damage and revive
// ---------------------------------------------------------------------------------------------------------

void BusSystem::RockPivot(platform::Node& pivot) {
  // A hit during a rock ends the old one and levels the pivot, so tilts do not add up over several
  // hits.
  platform::Tweens::KillAll(pivot);
  pivot.SetLocalRotation(platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  platform::Ref<platform::Node> ref(&pivot);
  platform::Tweens::LocalRotate(pivot, Vec3(0.0f, 0.0f, kRockRoll), kRockTime)
      .SetEase(platform::Ease::InOutSine)
      .SetLoops(kRockLoops, platform::LoopType::Yoyo)
      .OnComplete([ref] {
        // The pivot may be gone when the rock ends, so the reference is tested before the last
        // turn back to level.
        if (ref) platform::Tweens::LocalRotate(*ref, Vec3(0.0f), kRockTime).SetEase(platform::Ease::Linear);
      });
}

void BusSystem::GiveDamageToTheBus(ObstacleType type) {
  if (type == ObstacleType::SingleDamage) {
    Play("SmallDamage");
    if (busBodyPivot) RockPivot(*busBodyPivot);
    // Gives the last seat back: from index 5 to 4, so the next passenger takes seat 4. The test
    // keeps the index from going below 0 on an empty bus.
    if (_curLoadingPointIndex > 0) --_curLoadingPointIndex;
    while (!ridingPassengers.empty() && !ridingPassengers.back()) ridingPassengers.pop_back();
    if (ridingPassengers.empty()) return;
    platform::Ref<PassengerAI> last = ridingPassengers.back();
    // Taken off the list before being unloaded, so anything that counts passengers meanwhile no
    // longer includes this one.
    ridingPassengers.pop_back();
    last->UnLoadThePassenger();
    return;
  }
  // Both counts are read before DestroyTheItem empties the lists; they are all that a revive has
  // to work from.
  _previousCustomersCount = static_cast<int>(passengerCount());
  _previousCartsCount = static_cast<int>(addedCarts.size());
  DestroyTheItem();
  platform::DelayedCalls::Cancel(_rebuild);  // a second wreck within 2.5 s rebuilds once, 2.5 s after it
  _rebuild = platform::DelayedCalls::After(*this, kResetAfterDeath, [this] {
    // Cleared before the event, so a listener that resets the bus finds nothing pending and
    // CancelPendingRebuild leaves the counts for the revive.
    _rebuild = 0;
    // Raised while the body is still hidden, so the listeners act before the whole bus is shown
    // again.
    EventsManager::ResetBusAfterDeathEvent();
    RebuildTheBody();
  });
}

void BusSystem::RebuildTheBody() {
  if (tailPart) {
    tailPart->offset = singleTailOffset;
    if (auto* p = tailPart->positioner(); p && frontWagon) p->SetRoute(frontWagon->route());
  }
  if (normalBus) normalBus->SetActive(true);
  if (busDamage) busDamage->AddParts();
}

// A wreck whose rebuild is still pending when another bus is chosen or the route restarts: the route starts
// afresh, so nothing comes back to a checkpoint and no revive is offered (the body is made whole by the
// next ResetBusState, when this bus drives again).
void BusSystem::CancelPendingRebuild() {
  if (_rebuild == 0) return;
  platform::DelayedCalls::Cancel(_rebuild);
  _rebuild = 0;
  // With both counts at 0, a later revive would bring back neither wagons nor passengers.
  _previousCartsCount = 0;
  _previousCustomersCount = 0;
}

void BusSystem::DestroyTheItem() {
  Play("BigDamage");
  // The boarded go limp before their wagons go, so those seated in a wagon fly off rather than vanish.
  for (auto& p : ridingPassengers)
    if (p) p->UnLoadThePassenger(ObstacleType::WholeDamage);
  ClearWagons(true);
  // The whole body is hidden as its loose parts are shown and thrown. The bus node itself stays
  // active, so the delayed rebuild can still run.
  if (normalBus) normalBus->SetActive(false);
  if (busDamage) busDamage->RemoveParts();
  _curLoadingPointIndex = 0;
  ridingPassengers.clear();
}

void BusSystem::RevivePlayerInvoker() {
  platform::DelayedCalls::After(*this, kReviveDelay, [this] { ReviveThePlayer(); });
}

void BusSystem::ReviveThePlayer() {
  // The wagons return first, so their seats exist before the passengers are placed; with 2 wagons
  // and 9 passengers lost, two are added and seats 0 to 8 filled in order.
  for (int i = 0; i < _previousCartsCount; ++i) AddWagon();
  _previousCartsCount = 0;
  for (int i = 0; i < _previousCustomersCount; ++i) {
    CheckForSizing(true);
    // Checked after the attempt to grow: if the template is empty or brings no seats, the index is
    // still at the end and the remaining passengers are given up.
    if (_curLoadingPointIndex >= static_cast<int>(loadingPoints.size()) || !utility) break;
    platform::Node* seat = loadingPoints[static_cast<size_t>(_curLoadingPointIndex)].get();
    if (!seat) break;
    PassengerAI* p = SpawnPassenger(*utility, seat->position());
    if (!p) break;
    p->node().SetParent(seat, false);
    p->node().SetLocalPosition(Vec3(0.0f));
    p->node().SetLocalRotation(platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    p->curBus = this;
    // Added directly and not through LoadThePassengerToTheBus, so a revive plays no check-in sound
    // for each passenger.
    ridingPassengers.push_back(p);
    p->SetStateTo(PassengerState::StandingOnPoint);
    ++_curLoadingPointIndex;
  }
  // The counts are used up, so a second revive without a new wreck adds nobody.
  _previousCustomersCount = 0;
  // Announced after a further wait, once wagons and passengers are in place; ReviveEffect plays on
  // this event.
  platform::DelayedCalls::After(*this, kRespawnEffectDelay, [] { EventsManager::RespawnWithReviveEvent(); });
}

}  // namespace Scripts::Systems::Bus

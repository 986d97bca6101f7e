/*
 * Keeps the park's population: stored visitors are made in Awake and woken in Start, and from then
 * on events change two counters (inside and outside) and two lists (normal visitors and VIPs).
 * Handlers alter this state and mark the record as changed; an end-of-frame hook then collects the
 * wish lists from the live visitors and writes once. When the total passes the limit, idle normal
 * visitors are sent home, which can re-enter the same handlers, so the loops concerned run over
 * copies. An arriving VIP waits in a slot of its own before it joins its list.
 */
#include "visitors/persons_manager.h"

#include <algorithm>

#include "core/analytics_report.h"
#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "core/presentation_links.h"
#include "core/progression_links.h"
#include "core/reward_links.h"
#include "core/utility.h"
#include "platform/invoke.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/savefile.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "visitors/agent_data.h"
#include "visitors/customer_requirement.h"
#include "visitors/customer_setter.h"
#include "visitors/customer_state_manager.h"
#include "visitors/rides_manager.h"
#include "visitors/vip_car.h"

namespace Scripts::Managers {

using platform::Ref;
using Scripts::Systems::Customers::CustomerRequirement;
using Scripts::Systems::Customers::CustomerStateManager;
namespace Data = Scripts::Scriptables::Data;

namespace {

// Writes the population record at the end of every frame that changed it (after every LateUpdate, before
// the frame's commit).
struct PersonsRecordStage {
  explicit PersonsRecordStage(platform::World& w) {
    // The hook keeps this object's address, so the stage object must stay where it was built. The
    // manager is held through a Ref, so once it is gone the hook finds null and does nothing.
    w.AddStageHook(platform::Stage::EndOfFrame, [this] {
      if (PersonsManager* m = manager.get()) m->WriteRecordIfChanged();
    });
  }
  Ref<PersonsManager> manager;
};

bool TutorialComplete() { return Scripts::OnBoarding::ITutorialProgress::TutorialComplete.get(); }

// Without a mode handler the park state is assumed, so the checks that depend on the mode still
// run.
GameState CurrentState() {
  GameStateHandler* mode = GameStateHandler::Instance;
  return mode ? mode->curState : GameState::ParkState;
}

template <class List>
bool Contains(const List& list, const CustomerRequirement* c) {
  // Compares the objects behind the refs, so a ref whose visitor is gone never matches a live one.
  return std::any_of(list.begin(), list.end(), [c](const auto& r) { return r.get() == c; });
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Creation and first run
// ---------------------------------------------------------------------------------------------------------

void PersonsManager::Awake() {
  Instance = this;
  IPersonsManager::Instance = this;
  IPersonsCounter::Instance = this;
  world().Get<PersonsRecordStage>().manager = this;
  if (!personsData) personsData = std::make_shared<Data::PersonsData>("Persons");
  // The record must be loaded and the rides manager looked up before LoadPersonsData, which reads
  // the counts from the one and asks the other for spawn points.
  platform::SaveFile::LoadInto(Data::PersonsKey, platform::SaveFile::kDefaultFile, *personsData);
  if (!_ridesManager) _ridesManager = RidesManager::Instance.get();
  if (vipCar) vipCar->node().SetActive(false);
  LoadPersonsData();
}

namespace {

// A stored record's counts, each at least 0, together at most what the park holds: inside first (they
// carry their wishes), then the VIPs (each paid for with a video), then those outside.
struct RestoredCounts {
  int inside, outside, vips;
};

// The limit must not be negative, since std::clamp needs an upper bound at or above the lower one;
// the caller passes at least 0. With a limit of 60 and a record of 50 inside, 5 VIPs and 20
// outside, inside keeps 50, the VIPs keep 5 of the 10 places left, and outside is cut to 5.
RestoredCounts BoundCounts(const Data::PersonsData& d, int limit) {
  RestoredCounts c;
  c.inside = std::clamp(d.personsInsidePark, 0, limit);
  c.vips = std::clamp(d.vipCustomersCount, 0, limit - c.inside);
  c.outside = std::clamp(d.personsOutsidePark, 0, limit - c.inside - c.vips);
  if (c.inside != d.personsInsidePark || c.vips != d.vipCustomersCount || c.outside != d.personsOutsidePark)
    platform::Log::Warning("visitors: the stored record holds " + std::to_string(d.personsInsidePark) +
                           " inside, " + std::to_string(d.vipCustomersCount) + " VIPs and " +
                           std::to_string(d.personsOutsidePark) + " outside; the park holds " +
                           std::to_string(limit) + ": restoring " + std::to_string(c.inside) + ", " +
                           std::to_string(c.vips) + " and " + std::to_string(c.outside));
  return c;
}

// A wish list names each style at most once and its index stays on it or just past its end (done).
void RestoreWishes(CustomerRequirement& c, const Data::DataClass& record) {
  constexpr size_t kMostWishes = Scripts::Helpers::Enum::EnumCount<Scripts::SwingStyle>();
  const size_t n = std::min(record.totalRides.size(), kMostWishes);
  std::vector<int> wishes(record.totalRides.begin(),
                          record.totalRides.begin() + static_cast<std::ptrdiff_t>(n));
  // The index is clamped to the shortened list: with 3 wishes a stored 7 becomes 3, which means
  // done, and a negative one becomes 0.
  c.PopulateStates(wishes, std::clamp(record.curRideIndex, 0, static_cast<int>(n)));
}

}  // namespace

void PersonsManager::LoadPersonsData() {
  Data::PersonsData& d = *personsData;
  const RestoredCounts counts = BoundCounts(d, std::max(0, maxPersonsInPark));
  _personsOutsidePark = counts.outside;
  _personInsidePark = counts.inside;
  if (!utility || !_ridesManager) return;  // nothing to make them with: the record is kept as it is
  for (int i = 0; i < counts.inside; ++i)
    if (CustomerStateManager* c = Scripts::Systems::Customers::SpawnCustomer(
            *utility, _ridesManager->GetRandomPointInThePark(), &node())) {
      // Restored visitors stay inactive until Start gives them a state and switches them on.
      c->node().SetActive(false);
      _sceneCustomers.emplace_back(&c->GetRequirement());
    }
  // The count is who was made, so it always matches the list.
  _personInsidePark = static_cast<int>(_sceneCustomers.size());
  for (int i = 0; i < counts.outside; ++i)
    Scripts::Systems::Customers::SpawnCustomer(*utility, _ridesManager->GetRandomPointOutsideThePark(),
                                               &node());
  for (int i = 0; i < counts.vips; ++i)
    if (CustomerStateManager* v = Scripts::Systems::Customers::SpawnVipCustomer(
            *utility, _ridesManager->GetRandomPointInThePark(), &node())) {
      v->node().SetActive(false);
      // A restored VIP does not arrive by car, so it gets here the standing pose and the customer
      // part that AddTheVipCustomer gives to one stepping out.
      v->GetRequirement().PlayStandAnim();
      if (auto* setter = v->node().GetComponent<Scripts::Systems::Customers::ICustomerSetter>())
        setter->EnableCustomerPart();
      _vipCustomers.emplace_back(&v->GetRequirement());
    }
  // Wish lists from the record, in list order: the normal visitors, then the VIPs, which follow all the
  // stored normal ones. A visitor without its record keeps an empty list (it goes home).
  const size_t normal = _sceneCustomers.size();
  // The offset comes from the stored count and not from the visitors made. With 5 stored inside, 2
  // VIPs and 7 wish lists, the VIPs read entries 5 and 6 even if only 4 normal visitors could be
  // made.
  const size_t vipsFrom = std::min(static_cast<size_t>(std::max(0, d.personsInsidePark)), d.ridesData.size());
  for (size_t k = 0; k < normal; ++k) {
    // A missing entry is reported only when the record holds some wish lists; a record with none
    // at all is passed over quietly.
    if (k < d.ridesData.size()) {
      RestoreWishes(*_sceneCustomers[k], d.ridesData[k]);
    } else if (!d.ridesData.empty()) {
      std::string issue = "Issue with Customer at index " + std::to_string(k);
      AnalyticsReport::Error(issue);
      platform::Log::Line(issue);
    }
  }
  for (size_t i = 0; i < _vipCustomers.size(); ++i) {
    size_t at = i + vipsFrom;
    if (at < d.ridesData.size())
      RestoreWishes(*_vipCustomers[i], d.ridesData[at]);
    else if (!d.ridesData.empty())
      AnalyticsReport::Error("Issue with Vip at index " + std::to_string(i));
  }
  // The entries have been handed to the visitors; RebuildRidesData fills the list again from them
  // before the next write.
  d.ridesData.clear();
}

void PersonsManager::Start() {
  // The restored visitors look for their next wish once the manager hears their departures.
  auto wake = [](const Ref<CustomerRequirement>& r) {
    if (CustomerRequirement* c = r.get())
      if (CustomerStateManager* m = c->GetManager()) {
        // The state is set before the node is switched on, so the visitor is already looking for a
        // ride when it becomes active.
        m->SwitchToNewState(m->LookingForRide);
        c->node().SetActive(true);
      }
  };
  // Runs over a copy because waking a visitor may lead to its departure, and CheckForCounting
  // would then erase from the list being walked.
  std::vector<Ref<CustomerRequirement>> restored = _sceneCustomers;
  restored.insert(restored.end(), _vipCustomers.begin(), _vipCustomers.end());
  for (auto& r : restored) wake(r);
  UpdateLabel();
  // Whether the park is empty is judged when the delay has passed, not now, so visitors who come
  // in the meantime keep the bus pointer away.
  platform::DelayedCalls::After(*this, kFirstLookDelay, [this] {
    if (Nobody() && CurrentState() == GameState::ParkState) IndicateForBusARide();
  });
  if (TutorialComplete()) CheckForVipCustomer(CurrentState());
}

// Each subscription here has its counterpart in OnDisable; a handler added to one must be added to
// the other, or it stays registered on a disabled manager.
void PersonsManager::OnEnable() {
  EventsManager::OnCustomerInitiated.Add(this, &PersonsManager::SetPersonsCount);
  EventsManager::OnPassengerUnLoaded.Add(this, &PersonsManager::AddCustomerOutsideThePark);
  EventsManager::OnEnjoyedTheRide.Add(this, &PersonsManager::SaveRideState);
  EventsManager::OnCustomerInvoke.Add(this, &PersonsManager::SaveCustomerStateData);
  EventsManager::OnCustomerTookARide.Add(this, &PersonsManager::SaveCustomerStateData);
  EventsManager::OnCustomerEnteredThePark.Add(this, &PersonsManager::AddIntoTheList);
  EventsManager::OnVipAdded.Add(this, &PersonsManager::AddTheVipCustomer);
  EventsManager::OnPersonLeftThePark.Add(this, &PersonsManager::CheckForCounting);
  EventsManager::OnUpgradeThePlayer.Add(this, &PersonsManager::UpgradeTheTouristsSpeed);
  EventsManager::OnChangeGameState.Add(this, &PersonsManager::CheckForVipCustomer);
  EventsManager::OnChangeGameState.Add(this, &PersonsManager::CheckForMaxCustomers);
  EventsManager::OnReward.Add(this, &PersonsManager::RewardCustomers);
  EventsManager::OnCheckCountOfPersons.Add(this, &PersonsManager::SpawnMoreCustomer);
}

void PersonsManager::OnDisable() {
  EventsManager::OnCustomerInitiated.Remove(this, &PersonsManager::SetPersonsCount);
  EventsManager::OnPassengerUnLoaded.Remove(this, &PersonsManager::AddCustomerOutsideThePark);
  EventsManager::OnEnjoyedTheRide.Remove(this, &PersonsManager::SaveRideState);
  EventsManager::OnCustomerInvoke.Remove(this, &PersonsManager::SaveCustomerStateData);
  EventsManager::OnCustomerTookARide.Remove(this, &PersonsManager::SaveCustomerStateData);
  EventsManager::OnCustomerEnteredThePark.Remove(this, &PersonsManager::AddIntoTheList);
  EventsManager::OnVipAdded.Remove(this, &PersonsManager::AddTheVipCustomer);
  EventsManager::OnPersonLeftThePark.Remove(this, &PersonsManager::CheckForCounting);
  EventsManager::OnUpgradeThePlayer.Remove(this, &PersonsManager::UpgradeTheTouristsSpeed);
  EventsManager::OnChangeGameState.Remove(this, &PersonsManager::CheckForVipCustomer);
  EventsManager::OnChangeGameState.Remove(this, &PersonsManager::CheckForMaxCustomers);
  EventsManager::OnReward.Remove(this, &PersonsManager::RewardCustomers);
  EventsManager::OnCheckCountOfPersons.Remove(this, &PersonsManager::SpawnMoreCustomer);
  // Saves a change still pending from this frame, as the end-of-frame hook may no longer find the
  // manager.
  WriteRecordIfChanged();
}

void PersonsManager::OnDestroy() {
  // Each global is cleared only if it still points here, so a manager that has registered since is
  // not unhooked by the old one's end.
  if (Instance.get() == this) Instance = nullptr;
  if (IPersonsManager::Instance.get() == this) IPersonsManager::Instance = nullptr;
  if (IPersonsCounter::Instance.get() == this) IPersonsCounter::Instance = nullptr;
}

// Repeated every frame because only idle visitors can be sent home: those busy now are looked at
// again on later frames until the total fits.
void PersonsManager::LateUpdate() { RemoveExtraPeeps(); }

// ---------------------------------------------------------------------------------------------------------
// Counts, lists and the record
// ---------------------------------------------------------------------------------------------------------

int PersonsManager::GetTotalPersons() const {
  // Normal visitors inside are counted by their list here, while the checks against the limit use
  // the counter _personInsidePark.
  return static_cast<int>(_sceneCustomers.size() + _vipCustomers.size()) + _personsOutsidePark;
}

void PersonsManager::UpgradeTheTouristsSpeed(XpUpgradeType type) {
  if (type != XpUpgradeType::TouristSpeed || !agentData) return;
  using Systems::Customers::CustomerRequirement;
  float& speed = agentData->moveSpeed;
  // The raise builds on the speed already reached: if the percent were 10, a speed of 2 would
  // become 2.2 and then 2.42, until the cap holds it.
  speed = std::min(speed + speed * CustomerRequirement::kUpgradePercent / 100.0f,
                   CustomerRequirement::kMostTouristSpeed);
  platform::PlayerPrefs::SetFloat(PrefKeys::TouristsSpeed, speed);
  // Rare (one rank claim), so every visitor is looked up rather than kept in a list of its own.
  for (CustomerRequirement* v : platform::World::Current().FindObjectsOfType<CustomerRequirement>())
    if (v->agentDataScriptable == agentData) v->ApplySpeed();
}

platform::Node* PersonsManager::GetFirstCustomerToEnterThePark() const {
  if (_sceneCustomers.empty()) return nullptr;
  // Only the first entry is looked at: if its visitor is gone the answer is null, even when others
  // follow.
  CustomerRequirement* first = _sceneCustomers.front().get();
  return first ? &first->node() : nullptr;
}

void PersonsManager::IndicateForBusARide() {
  if (auto* pointer = IBusPointer::Instance.get()) pointer->IndicateForBusARide();
}

void PersonsManager::UpdateLabel() {
  // The label shows those inside, VIPs included; visitors waiting outside are left out.
  if (personsCount)
    personsCount->text = std::to_string(_personInsidePark + static_cast<int>(_vipCustomers.size()));
}

// Copies the counts and marks the record, but writes no file. WriteRecordIfChanged does that at
// the end of the frame, so several calls in one frame cost one write.
void PersonsManager::SavePersonsData() {
  personsData->personsInsidePark = _personInsidePark;
  personsData->personsOutsidePark = _personsOutsidePark;
  personsData->vipCustomersCount = static_cast<int>(_vipCustomers.size());
  _recordChanged = true;
}

void PersonsManager::SaveCustomerStateData() {
  if (Nobody()) IndicateForBusARide();
  // The changed wish list need not be passed along, since RebuildRidesData reads all of them from
  // the visitors when the record is written.
  SavePersonsData();
}

void PersonsManager::SaveRideState(Scripts::Systems::SwingSystemBase& /*ride*/) { SaveCustomerStateData(); }

// Normal visitors come first and VIPs after them, the order LoadPersonsData relies on. Existing
// entries are overwritten in place to reuse their storage: with 3 normal visitors and 2 VIPs,
// entries 0 to 4 are filled, and a list that had 7 is cut to 5.
void PersonsManager::RebuildRidesData() {
  std::vector<Data::DataClass>& out = personsData->ridesData;
  size_t n = 0;
  auto put = [&](const Ref<CustomerRequirement>& r) {
    CustomerRequirement* c = r.get();
    // A ref whose visitor is gone takes no entry, so the following ones move up without a gap.
    if (!c) return;
    if (n == out.size()) out.emplace_back();
    out[n].totalRides.assign(c->ridesIndex.begin(), c->ridesIndex.end());
    out[n].curRideIndex = c->curRideIndex;
    ++n;
  };
  for (auto& r : _sceneCustomers) put(r);
  for (auto& r : _vipCustomers) put(r);
  out.resize(n);
}

void PersonsManager::WriteRecordIfChanged() {
  if (!_recordChanged || !personsData) return;
  _recordChanged = false;
  RebuildRidesData();
  // Through the file's cached copy, stored Fast: it survives a kill of the process with its frame and asks
  // no sync to the disk, which a record that may change every frame cannot afford.
  platform::SaveFile::SaveCached(Data::PersonsKey, *personsData, platform::SaveFile::kDefaultFile);
  platform::SaveFile::StoreCachedFile(platform::SaveFile::kDefaultFile,
                                      platform::SaveFileStore::Durability::Fast);
  ++_recordWrites;
}

// Entering moves one visitor from outside to inside, while leaving lowers the inside count alone.
// From 3 inside and 2 outside, an entry gives 4 and 1, and a departure after it gives 3 and 1.
// Neither counter drops below 0.
void PersonsManager::SetPersonsCount(bool enteredPark) {
  if (enteredPark) {
    ++_personInsidePark;
    _personsOutsidePark = std::max(0, _personsOutsidePark - 1);
  } else {
    _personInsidePark = std::max(0, _personInsidePark - 1);
  }
  SaveCustomerStateData();
  if (Nobody()) IndicateForBusARide();
  RemoveExtraPeeps();
  UpdateLabel();
  SavePersonsData();
}

void PersonsManager::AddCustomerOutsideThePark() {
  // Only the count changes: no visitor is made here, unlike in MakeOutside.
  ++_personsOutsidePark;
  SavePersonsData();
}

void PersonsManager::AddIntoTheList(CustomerRequirement& customer) {
  // A repeated entry event is ignored, so each visitor stands in the list once and
  // CheckForCounting can stop at the first match.
  if (Contains(_sceneCustomers, &customer)) return;
  // VIPs go to their own list and return without marking the record; AddTheVipCustomer does that
  // once the arrival is complete.
  if (customer.isVip) {
    if (!Contains(_vipCustomers, &customer)) _vipCustomers.emplace_back(&customer);
    RemoveExtraPeeps();
    return;
  }
  _sceneCustomers.emplace_back(&customer);
  RemoveExtraPeeps();
  SaveCustomerStateData();
}

// Takes the visitor off the lists but leaves _personInsidePark alone, which SetPersonsCount
// lowers. The place freed may let the next VIP come, so that check follows the removal.
void PersonsManager::CheckForCounting(CustomerRequirement& customer) {
  auto drop = [&](std::vector<Ref<CustomerRequirement>>& list) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Ref<CustomerRequirement>& r) { return r.get() == &customer; });
    if (it != list.end()) list.erase(it);
  };
  drop(_sceneCustomers);
  drop(_vipCustomers);
  CheckForVipCustomer(CurrentState());
  UpdateLabel();
  SavePersonsData();
}

void PersonsManager::DropGone() {
  std::erase_if(_sceneCustomers, [](const Ref<CustomerRequirement>& r) { return !r; });
}

bool PersonsManager::ParkIsFull() const {
  // With a limit of 60, 15 VIPs and outside plus 46 inside make 61, so the park is full; 45 inside
  // make exactly 60, and it is not. With 61 VIPs and outside it counts as not full, whatever the
  // number inside.
  const int vipsAndOutside = static_cast<int>(_vipCustomers.size()) + _personsOutsidePark;
  // Over the limit, idle visitors inside are being sent home and one just let in would be among them. Once
  // the VIPs and those outside alone exceed the limit no departure makes room: letting them in is the only
  // way on.
  return vipsAndOutside + _personInsidePark > maxPersonsInPark && vipsAndOutside <= maxPersonsInPark;
}

void PersonsManager::RemoveExtraPeeps() {
  // A departure can call this method again through its events. The flag makes the inner call
  // return, so _toSendHome is not cleared while it is being walked.
  if (_removingExtra) return;
  int total = static_cast<int>(_vipCustomers.size()) + _personInsidePark + _personsOutsidePark;
  if (total <= maxPersonsInPark) return;
  // At 63 visitors and a limit of 60, at most 3 are picked, in list order. VIPs count towards the
  // total but are not picked.
  const int excess = total - maxPersonsInPark;
  _removingExtra = true;
  _toSendHome.clear();
  for (auto& r : _sceneCustomers) {
    if (static_cast<int>(_toSendHome.size()) >= excess) break;
    CustomerRequirement* c = r.get();
    if (!c || c->isGone()) continue;
    CustomerStateManager* m = c->GetManager();
    if (m && m->IsWaitingIdle()) _toSendHome.push_back(r);
  }
  // Visitors are picked first and sent home afterwards, because a departure erases from
  // _sceneCustomers. Each ref is checked again, as an earlier departure may have removed its
  // visitor.
  for (auto& r : _toSendHome)
    if (CustomerRequirement* c = r.get()) c->KickOutOfThePark();
  _toSendHome.clear();
  _removingExtra = false;
  DropGone();
}

// ---------------------------------------------------------------------------------------------------------
// VIPs
// ---------------------------------------------------------------------------------------------------------

void PersonsManager::CheckForVipCustomer(GameState /*state*/) {
  // One VIP is awaited at a time: until the current one has stepped out of the car, no other is
  // brought.
  if (!TutorialComplete() || _curVipCustomer) return;
  // The count must be above the constant, not equal to it: with 1 as the bound, a second pick is
  // needed.
  if (platform::PlayerPrefs::GetInt(PrefKeys::PickCount, 0) <= kVipPickCountAbove) return;
  int total = static_cast<int>(_vipCustomers.size()) + _personInsidePark + _personsOutsidePark;
  // A park exactly at its limit still gets a VIP; once that VIP has joined, the total may be one
  // over and RemoveExtraPeeps deals with it.
  if (total > maxPersonsInPark) return;
  BringVip(false);
}

void PersonsManager::SpawnVipCustomer() {
  // A second VIP would leave the first seated in the car for good: the one waiting is shown instead.
  if (!_curVipCustomer) BringVip(true);
  // BringVip can return without a VIP when a part of the scene is not set or the spawn fails, so
  // the result is checked before the camera moves.
  if (!_curVipCustomer || !vipCar) return;
  if (auto* zoom = ICameraZoom::Instance.get()) zoom->ZoomTo(vipCar->node(), kVipZoomSeconds);
}

void PersonsManager::BringVip(bool withHorn) {
  if (!vipCar || !utility || !vipCustomerSpawnPos) return;
  vipCar->node().SetActive(true);
  CustomerStateManager* vip =
      Scripts::Systems::Customers::SpawnVipCustomer(*utility, vipCustomerSpawnPos->position(), &node());
  if (!vip) return;
  _curVipCustomer = vip;
  // The flag must be set before the VIP is announced as having entered, since AddIntoTheList uses
  // it to choose the list. Until then the VIP is in neither list and counts towards no total.
  vip->GetRequirement().isVip = true;
  vipCar->PlaceCustomerInTheCar(vip->node());
  vip->GetRequirement().PlaySitAnim();
  platform::Node& car = vipCar->node();
  // The position is read before the car is moved to its start, so without a stop node the car
  // drives back to where it stood. Only x changes; y and z are kept.
  platform::Vec3 p = car.position();
  if (vipCarStartPos) car.SetPosition(platform::Vec3(vipCarStartPos->position().x, p.y, p.z));
  float to = vipCustomerMovePos ? vipCustomerMovePos->position().x : p.x;
  Ref<Scripts::Systems::Customers::VipCar> carRef(vipCar);
  // Ends a drive still under way, which would otherwise pull the car along with the new one.
  platform::Tweens::KillAll(car);
  platform::Tweens::MoveX(car, to, kVipCarSeconds).OnComplete([carRef, withHorn] {
    // The tween may outlast the car, so the callback holds a Ref and does nothing once the car is
    // gone.
    if (!carRef) return;
    carRef->EnableTarget(true);
    if (withHorn) carRef->PlayHornSound();
  });
}

void PersonsManager::AddTheVipCustomer() {
  CustomerStateManager* vip = _curVipCustomer.get();
  if (!vip) return;
  // The VIP is moved under the manager before the car's node is switched off, so that it does not
  // go inactive together with the car.
  vip->node().SetParent(&node(), true);
  if (vipCar) {
    vipCar->EnableTarget(false);
    vipCar->node().SetActive(false);
  }
  CustomerRequirement& req = vip->GetRequirement();
  if (auto* setter = vip->node().GetComponent<Scripts::Systems::Customers::ICustomerSetter>())
    setter->EnableCustomerPart();
  // Nothing in this method puts the VIP into _vipCustomers; that is left to AddIntoTheList, which
  // listens for entries. The count below is therefore taken after this call.
  EventsManager::CustomerEnteredTheParkEvent(req);
  req.PlayStandAnim();
  req.AddRides();
  vip->AllowToEnterThePark();
  personsData->vipCustomersCount = static_cast<int>(_vipCustomers.size());
  // The slot is freed before RemoveExtraPeeps: a departure there may bring the next VIP through
  // CheckForCounting, and clearing afterwards would forget that one.
  _curVipCustomer = nullptr;
  RemoveExtraPeeps();
  UpdateLabel();
  SavePersonsData();
}

// ---------------------------------------------------------------------------------------------------------
// Extra visitors
// ---------------------------------------------------------------------------------------------------------

void PersonsManager::AddExtraCustomers() {
  IAdsCaller* ads = IAdsCaller::Instance;
  if (!ads) return;
  if (!ads->IsRewardedAvailable()) {
    ads->ShowNoVideoPopup();
    return;
  }
  using Scripts::Systems::Rewards::RewardedRequest;
  // The kind of reward is noted before the ad starts. No visitor is made here: RewardCustomers
  // does it when the reward event arrives.
  RewardedRequest::rewardedType = RewardedRequest::RewardedType::RewardCustomers;
  ads->ShowRewardedAd();
}

// Applies no limit and does not mark the record; the callers decide on both. A count of 0 or less
// makes nobody.
void PersonsManager::MakeOutside(int count) {
  if (!utility || !_ridesManager) _ridesManager = RidesManager::Instance.get();
  if (!utility || !_ridesManager) return;
  for (int i = 0; i < count; ++i) {
    Scripts::Systems::Customers::SpawnCustomer(*utility, _ridesManager->GetRandomPointOutsideThePark(),
                                               &node());
    ++_personsOutsidePark;
  }
}

int PersonsManager::RoomUnderTheLimit(int count) const {
  // With a limit of 60 and 50 present there is room for 10, so a request for 15 returns 10 and
  // logs 5 as not made. Above the limit the room is 0, not negative.
  const int room = std::max(0, maxPersonsInPark - (static_cast<int>(_vipCustomers.size()) +
                                                   _personInsidePark + _personsOutsidePark));
  if (count <= room) return count;
  platform::Log::Line("visitors: the park holds " + std::to_string(maxPersonsInPark) + "; " +
                      std::to_string(count - room) + " of " + std::to_string(count) +
                      " new visitors not made");
  return room;
}

void PersonsManager::AddCustomersOutside(int count) {
  MakeOutside(RoomUnderTheLimit(std::max(0, count)));
  RemoveExtraPeeps();
  SavePersonsData();
}

void PersonsManager::SpawnCustomersOutside(int count) {
  MakeOutside(std::max(0, count));
  SavePersonsData();
}

void PersonsManager::RewardCustomers(RewardedType type) {
  if (type != RewardedType::Customers) return;
  // The reward brings all its visitors, even past the limit (which then sends idle visitors home). The
  // tutorial's indications stop here once the tutorial manager exists.
  platform::DelayedCalls::After(*this, kRewardDelay, [this] {
    // At 55 visitors and a limit of 60 this gives 70, and up to 10 idle ones are then sent home.
    MakeOutside(kRewardVisitors);
    RemoveExtraPeeps();
    SavePersonsData();
  });
}

void PersonsManager::SpawnMoreCustomer() {
  if (_spawnCountAfterReachingEnd == 0) return;
  MakeOutside(_spawnCountAfterReachingEnd);  // the bus's own passengers, owed: never capped
  SavePersonsData();
  // The debt is cleared once paid, so a repeated event makes no second group.
  _spawnCountAfterReachingEnd = 0;
}

void PersonsManager::CheckForMaxCustomers(GameState /*state*/) { RemoveExtraPeeps(); }

}  // namespace Scripts::Managers

/*
 * Keeps the stock of three shops in step with the items standing on their counters: spawned at
 * Start, taken by served visitors, added by a mini-game, a delivery or a video. ShopMachine runs
 * the shared path and leaves spawning, rewards and some of the hand-over to its subclasses through
 * virtual calls. itemsRemaining is the number that gets saved while ItemGather holds the visible
 * nodes, so code that adds an item must change both and then call SaveTheData. Mini-game items and
 * rewards arrive as events that reach all enabled shops, so handlers test the type.
 */
#include "rides/item_shops.h"

#include "core/events_manager.h"
#include "core/pref_keys.h"
#include "core/reward_links.h"
#include "platform/invoke.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/savefile.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "rides/reception.h"

namespace Scripts::Systems {

using Scripts::Managers::EventsManager;
using Scripts::Managers::IAdsCaller;
using Scripts::Systems::Customers::IRideVisitor;
using Request = Scripts::Systems::Rewards::RewardedRequest;

namespace {
constexpr float kJumpPower = 0.1f;
constexpr float kJumpSeconds = 0.5f;
constexpr float kTurnSeconds = 0.1f;
constexpr float kFreeBottleDrive = 0.5f;  // [s] the free-drinks car's drive to the counter
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// ItemGather
// ---------------------------------------------------------------------------------------------------------

void ItemGather::Awake() {
  // One step below 0, so the first item of a row stands at 0.
  if (!_started) _curX = -xOffset;
  // Place calls Awake too, as a shop may fill the counter before this component's own Awake has
  // run. The flag makes the later call leave the cursor alone.
  _started = true;
}

void ItemGather::AddItem(platform::Node& item) {
  platform::Node* spot = nullptr;
  if (useRandomSpots && !randomSpots.empty())
    spot = randomSpots[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(randomSpots.size())))];
  Place(item, spot);
}

void ItemGather::AddItem(platform::Node& item, int randomIndex) {
  platform::Node* spot = nullptr;
  // An index outside the list is accepted: with two spots, index 2 leaves spot null and Place
  // picks the position itself.
  if (useRandomSpots && randomIndex >= 0 && randomIndex < static_cast<int>(randomSpots.size()))
    spot = randomSpots[static_cast<size_t>(randomIndex)];
  Place(item, spot);
}

void ItemGather::Place(platform::Node& item, platform::Node* spot) {
  // An item already held is ignored, so one node cannot take two places and be handed over twice.
  for (const auto& held : itemsAdded)
    if (held.get() == &item) return;
  Awake();
  platform::Vec3 target(0.0f);
  if (alignProperly && !spot) {
    _curX += xOffset;
    // With xOffset 0.2 a row runs from x 0 to 1.2. The eighth step reaches 1.4, meets the limit of
    // 1.3999 and starts a new row at x 0, one yOffset higher. The small tolerance catches sums
    // that float rounding leaves just under 1.4.
    if (_curX >= kRowLength * xOffset - 1e-4f) {
      _curX = 0.0f;
      _curY += yOffset;
    }
    item.SetParent(itemsPlacingPos ? itemsPlacingPos.get() : &node(), true);
    // z is read after SetParent, so it is measured in the new parent's space and the item keeps
    // its depth there.
    target = platform::Vec3(_curX, _curY, item.localPosition().z);
  } else {
    item.SetParent(spot ? spot : (itemsPlacingPos ? itemsPlacingPos.get() : &node()), true);
    float x = platform::Random::Range(randomX.x, randomX.y);
    float z = platform::Random::Range(randomZ.x, randomZ.y);
    target = platform::Vec3(x, 0.0f, z);
  }
  // The item counts as held at once, not when its half-second jump lands, so GetLastItem can
  // return it in mid-air.
  itemsAdded.emplace_back(&item);
  platform::Tweens::LocalJump(item, target, kJumpPower, 1, kJumpSeconds).SetEase(platform::Ease::Linear);
  item.SetLocalScale(platform::Vec3(1.0f));
  float rx = platform::Random::Range(-randomRotationPower, randomRotationPower);
  float rz = platform::Random::Range(-randomRotationPower, randomRotationPower);
  platform::Tweens::LocalRotate(item, platform::Vec3(rx, 0.0f, rz), kTurnSeconds);
}

platform::Node* ItemGather::GetLastItem() {
  // Items freed since they were added (a despawn elsewhere) are not on the counter any more.
  while (!itemsAdded.empty() && !itemsAdded.back()) itemsAdded.pop_back();
  if (itemsAdded.empty()) {
    _curX = 0.0f;
    _curY = 0.0f;
    return nullptr;
  }
  platform::Node* last = itemsAdded.back().get();
  itemsAdded.pop_back();
  if (alignProperly) {
    _curX -= xOffset;
    if (_curX < 0.0f) {
      _curX = 0.0f;
      _curY = std::max(0.0f, _curY - yOffset);
    }
  }
  return last;
}

// ---------------------------------------------------------------------------------------------------------
// ShopMachine
// ---------------------------------------------------------------------------------------------------------

void ShopMachine::Start() {
  // The order matters: the record must exist and be filled from its file before LoadTheData reads
  // it, and the counter must be found before items are put on it. OnFirstRun comes last, when a
  // subclass can rely on both.
  SwingSystemBase::Start();
  if (!record) record = std::make_shared<Scripts::Scriptables::Data::MachineData>(node().name());
  _filePath = Scripts::Scriptables::Data::SaveFilePath(fileName.empty() ? node().name() : fileName);
  platform::SaveFile::CacheFile(_filePath);
  platform::SaveFile::LoadCachedInto(node().name(), _filePath, *record);
  if (!counter) counter = node().GetComponent<ItemGather>();
  LoadTheData();
  _itemsAfterManualAction = record->itemsAfterAd;
  OnFirstRun();
}

void ShopMachine::OnEnable() {
  SwingSystemBase::OnEnable();
  EventsManager::OnMadeItem.Add(this, &ShopMachine::PlaceTheItemInTheCounter);
  // RewardAfterAd is virtual, so this base-class pointer still reaches the subclass's version. An
  // Add here needs its Remove in OnDisable, or a disabled shop would go on reacting.
  EventsManager::OnReward.Add(this, &ShopMachine::RewardAfterAd);
  EventsManager::OnReturnToNormal.Add(this, &ShopMachine::Normalize);
}

void ShopMachine::OnDisable() {
  SwingSystemBase::OnDisable();
  EventsManager::OnMadeItem.Remove(this, &ShopMachine::PlaceTheItemInTheCounter);
  EventsManager::OnReward.Remove(this, &ShopMachine::RewardAfterAd);
  EventsManager::OnReturnToNormal.Remove(this, &ShopMachine::Normalize);
}

// The file holds a number, not the items, so a saved 4 spawns four new ones. The stock itself does
// not change, hence no save.
void ShopMachine::LoadTheData() {
  // A damaged record can hold a negative stock; the counter shows none then.
  itemsRemaining = std::max(0, record->itemsRemaining);
  for (int i = 0; i < itemsRemaining; ++i) AddToCounter(MakeItem());
  AfterStockChange();
}

// A negative spot means no preference and uses the overload that may draw a random one. Without a
// counter the item stays where it was spawned, though callers still count it.
void ShopMachine::AddToCounter(platform::Node& item, int spot) {
  if (!counter) return;
  if (spot >= 0)
    counter->AddItem(item, spot);
  else
    counter->AddItem(item);
}

void ShopMachine::SaveTheData() {
  record->itemsRemaining = itemsRemaining;
  platform::SaveFile::SaveCached(record->name, *record, _filePath);
  // Committed with the frame's wallet and piles; a serve is too frequent to wait for a disk sync.
  platform::SaveFile::StoreCachedFile(_filePath, platform::SaveFileStore::Durability::Fast);
}

platform::Node* ShopMachine::HandOver() {
  platform::Node* item = counter ? counter->GetLastItem() : nullptr;
  // The count falls even if the counter had no node to give, and it stops at 0.
  itemsRemaining = std::max(0, itemsRemaining - 1);
  return item;
}

// HandOver may return null, and the visitor then leaves without an item. Saving comes after it so
// that the file gets the new stock: 3 before an ordinary sale is stored as 2.
void ShopMachine::ServeTheCustomer(IRideVisitor& customerToServe) {
  SwingSystemBase::ServeTheCustomer(customerToServe);
  if (platform::Node* item = HandOver()) customerToServe.PlaceTheItem(Item(), *item);
  customerToServe.LeaveTheShop(Item());
  if (Item() == ItemType::Balloon) EventsManager::CustomerInvokeEvent();
  EventsManager::CustomerTookARideEvent();
  SaveTheData();
  AfterStockChange();
}

void ShopMachine::TakeManualAction() { EventsManager::StartNewActionEvent(PlayAction()); }

void ShopMachine::ActionAfterWatchingAd() {
  IAdsCaller* ads = IAdsCaller::Instance;
  if (!ads || !ads->IsRewardedAvailable()) {
    if (ads) ads->ShowNoVideoPopup();
    return;
  }
  // Blocks a second request until ReturnToNormal, or the drinks shop's own reward handler, clears
  // the flag.
  if (actionCalled) return;
  actionCalled = true;
  Request::rewardedType = VideoRequest();
  platform::Log::Line(VideoLog());
  ads->ShowRewardedAd();
}

void ShopMachine::PlaceTheItemInTheCounter(ItemType type, platform::Node& itemTransform) {
  if (type != Item()) return;
  // Spot 2 applies if the counter uses random spots and has at least three. Otherwise ItemGather
  // falls back to its rows or scatter ranges.
  AddToCounter(itemTransform, Item() == ItemType::Balloon ? BalloonMachine::kRestockSpot : -1);
  ++itemsRemaining;
  SaveTheData();
  AfterStockChange();
}

// ---------------------------------------------------------------------------------------------------------
// BalloonMachine
// ---------------------------------------------------------------------------------------------------------

platform::Node& BalloonMachine::MakeItem() { return utility->SpawnBalloonAt(node(), true); }

Request::RewardedType BalloonMachine::VideoRequest() const { return Request::RewardedType::RewardBalloon; }

std::string BalloonMachine::HelperKey() const {
  return std::string(PrefKeys::GotHelperPrefix) + record->name;
}
std::string BalloonMachine::TimerKey() const {
  return std::string(PrefKeys::HelperTimerPrefix) + record->name;
}

void BalloonMachine::OnFirstRun() {
  if (helperTimeBar) helperTimeBar->SetActive(false);
  if (!useForExperiment) return;
  gotFreeHelper = platform::PlayerPrefs::GetInt(HelperKey(), 0) == 1;
  if (myReception) myReception->AdjustData(gotFreeHelper);
  if (helperUpgradeBar) helperUpgradeBar->SetActive(!gotFreeHelper);
  if (gotFreeHelper) {
    // If no time was stored, the current value stays, which is 0 on a fresh object, and LateUpdate
    // then ends the helper on its next run.
    _curTimerForHelper = platform::PlayerPrefs::GetFloat(TimerKey(), _curTimerForHelper);
    if (helperTimeBar) helperTimeBar->SetActive(true);
  }
}

platform::Node* BalloonMachine::HandOver() {
  // A helper makes each balloon fresh: the counter and the stock are left alone.
  if (myReception && myReception->HasAHelper()) return &MakeItem();
  return ShopMachine::HandOver();
}

void BalloonMachine::ActionAfterWatchingAdTimer() {
  IAdsCaller* ads = IAdsCaller::Instance;
  if (!ads || !ads->IsRewardedAvailable()) {
    if (ads) ads->ShowNoVideoPopup();
    return;
  }
  Request::rewardedType = Request::RewardedType::RewardHelperBalloon;
  ads->ShowRewardedAd();
  platform::Log::Line("watch ad to get helper for 5 minutes");
}

void BalloonMachine::RewardAfterAd(RewardedType type) {
  if (type == RewardedType::Balloon) {
    EventsManager::StartNewActionEvent(ActionType::FreeBalloons);
    // The count rises before ReturnToNormal, so listeners of that event already see the new stock:
    // with 2 left and itemsAfterAd 5 they read 7.
    itemsRemaining += record->itemsAfterAd;
    EventsManager::ReturnToNormalEvent();
    for (int i = 0; i < record->itemsAfterAd; ++i) AddToCounter(MakeItem());
  } else if (type == RewardedType::HelperForBalloon && useForExperiment) {
    platform::DelayedCalls::After(*this, kGrantDelay, [this] {
      if (helperUpgradeBar) helperUpgradeBar->SetActive(false);
      if (helperTimeBar) helperTimeBar->SetActive(true);
      platform::Log::Line("Give helper for 5 minutes FREE!");
      gotFreeHelper = true;
      platform::PlayerPrefs::SetInt(HelperKey(), 1);
      if (myReception) myReception->UpgradeTheReception();
      // The time is set, not added: a second video with 100 s left gives 300 s by default, not
      // 400.
      _curTimerForHelper = timeForHelper;
      platform::PlayerPrefs::SetFloat(TimerKey(), _curTimerForHelper);
      EventsManager::ReturnToNormalEvent();
    });
  }
  SaveTheData();
}

void BalloonMachine::LateUpdate() {
  if (!gotFreeHelper) return;
  // Tested before the subtraction, so the helper ends on the first frame that begins with under
  // 0.1 s left. Storing the time below each frame lets a restart go on from there.
  if (_curTimerForHelper < 0.1f) {
    StopHelper();
    return;
  }
  _curTimerForHelper -= platform::Time::deltaTime();
  platform::PlayerPrefs::SetFloat(TimerKey(), _curTimerForHelper);
}

void BalloonMachine::StopHelper() {
  if (helperUpgradeBar) helperUpgradeBar->SetActive(true);
  if (helperTimeBar) helperTimeBar->SetActive(false);
  // OnFirstRun reads this stored flag and would bring the helper back at the next start if it
  // stayed 1.
  platform::PlayerPrefs::SetInt(HelperKey(), 0);
  gotFreeHelper = false;
  if (myReception) myReception->AdjustData(false);
}

// ---------------------------------------------------------------------------------------------------------
// BottleMachine
// ---------------------------------------------------------------------------------------------------------

platform::Node& BottleMachine::MakeItem() { return utility->SpawnBottle(node()); }

Request::RewardedType BottleMachine::VideoRequest() const { return Request::RewardedType::RewardBottle; }

// The delivery spot and its collider switch together. The first bottle delivered turns both off,
// and serving the last one turns them on again through ServeTheCustomer.
void BottleMachine::AfterStockChange() {
  const bool empty = itemsRemaining <= 0;
  if (triggerHandler) triggerHandler->SetActive(empty);
  if (triggeringCol) triggeringCol->SetEnabled(empty);
}

void BottleMachine::AddBottles(platform::Node& bottle) {
  AddToCounter(bottle);
  ++itemsRemaining;
  SaveTheData();
  AfterStockChange();
}

void BottleMachine::RewardAfterAd(RewardedType type) {
  if (type != RewardedType::IceCream) return;
  actionCalled = false;
  EventsManager::StartNewActionEvent(ActionType::GettingFreeBottle);
  // Switched off before the wait, so that the delivery spot is not on offer in the half-second
  // before the free drinks are counted.
  if (triggerHandler) triggerHandler->SetActive(false);
  if (triggeringCol) triggeringCol->SetEnabled(false);
  // The drinks arrive when the free-drinks car reaches the counter.
  platform::DelayedCalls::After(*this, kFreeBottleDrive, [this] {
    for (int i = 0; i < record->itemsAfterAd; ++i) {
      AddToCounter(MakeItem());
      ++itemsRemaining;
    }
    SaveTheData();
    EventsManager::ReturnToNormalEvent();
  });
}

// ---------------------------------------------------------------------------------------------------------
// GiftMachine
// ---------------------------------------------------------------------------------------------------------

platform::Node& GiftMachine::MakeItem() {
  return utility->SpawnGiftItemAt(giftSpawnPos ? *giftSpawnPos : node());
}

Request::RewardedType GiftMachine::VideoRequest() const { return Request::RewardedType::RewardGift; }

void GiftMachine::OnFirstRun() {
  if (emptyGiftBox) emptyGiftBox->SetActive(false);
}

platform::Node* GiftMachine::HandOver() {
  platform::Node* item = counter ? counter->GetLastItem() : nullptr;
  if (itemsRemaining <= 0) platform::Log::Line("EMPTY GIFT Machine");
  itemsRemaining = std::max(0, itemsRemaining - 1);
  return item;
}

void GiftMachine::RewardAfterAd(RewardedType type) {
  if (type != RewardedType::Gift) return;
  EventsManager::StartNewActionEvent(ActionType::FreeGift);
  platform::StartRoutine(*this, GiveGifts());
}

// With waits of 0.75 s and 0.1 s, three gifts come out at 0.75, 0.85 and 0.95 s, and the empty box
// is hidden at 1.05 s.
platform::Routine GiftMachine::GiveGifts() {
  co_await platform::Wait(kFirstGiftDelay);
  if (emptyGiftBox) emptyGiftBox->SetActive(true);
  for (int i = 0; i < record->itemsAfterAd; ++i) {
    AddToCounter(MakeItem());
    // Counted up one by one rather than set to a final number, so a sale made during a wait stays
    // in the count.
    ++itemsRemaining;
    // Saved per gift: a kill between two gifts keeps those already out.
    SaveTheData();
    co_await platform::Wait(kGiftInterval);
  }
  SaveTheData();
  if (emptyGiftBox) emptyGiftBox->SetActive(false);
  EventsManager::ReturnToNormalEvent();
}

}  // namespace Scripts::Systems

// item_shops.h — the three shops (balloons, gifts, drinks): attractions of kind Buying with a limited
// stock of ready items shown on a counter (ItemGather). Each served visitor pays as at a ride, takes the
// counter's last item and carries it; the stock is saved in the shop's MachineData after every change.
// When the stock is out the booth offers a restock: play the shop's mini-game (its items arrive by
// OnMadeItem) or watch a video that brings itemsAfterAd items. The balloon shop can also get a helper for
// timeForHelper seconds by a video; while it works balloons never run out and its time left survives a
// restart.
//
// Who calls it: its booth (ServeTheCustomer, CanBeServed), the restock panel (IAction), the helper offer
// (ActionAfterWatchingAdTimer), the drinks car (AddBottles), the event hub, the content builder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/reward_links.h"
#include "core/save_data.h"
#include "core/shop_links.h"
#include "core/utility.h"
#include "platform/routine.h"
#include "rides/swing_system_base.h"

namespace platform {
class Collider;
}

namespace Scripts::Systems {

class SwingReception;

// The counter: items in the order added, in rows of 7 or scattered over its spots.
class ItemGather : public platform::Component {
 public:
  static constexpr int kRowLength = 7;

  // Set by the content builder.
  platform::Ref<platform::Node> itemsPlacingPos;
  std::vector<platform::Node*> randomSpots;
  platform::Vec2 randomX{0.0f}, randomZ{0.0f};  ///< [min, max] local ranges of a scattered item
  float xOffset = 0.2f;
  float yOffset = 0.2f;
  bool alignProperly = true;
  bool useRandomSpots = false;
  float randomRotationPower = 0.0f;  ///< [degrees]

  void AddItem(platform::Node& item);
  void AddItem(platform::Node& item, int randomIndex);
  platform::Node* GetLastItem();  ///< removed from the counter; none when it is empty
  int GetTotalCount() const { return static_cast<int>(itemsAdded.size()); }
  const std::vector<platform::Ref<platform::Node>>& items() const { return itemsAdded; }

  void Awake() override;

 private:
  void Place(platform::Node& item, platform::Node* spot);

  std::vector<platform::Ref<platform::Node>> itemsAdded;
  float _curX = 0.0f;
  float _curY = 0.0f;
  bool _started = false;
};

// What the three shops share.
class ShopMachine : public SwingSystemBase, public Scripts::Interfaces::IAction {
 public:
  // Set by the content builder.
  std::shared_ptr<Scripts::Scriptables::Data::MachineData> record;
  std::string fileName;  ///< the record's file under GameData/
  const Scripts::Scriptables::Utility* utility = nullptr;
  platform::Ref<ItemGather> counter;  ///< none: the one on the shop's node
  platform::Ref<SwingReception> myReception;

  // Run-time.
  int itemsRemaining = 0;
  bool actionCalled = false;

  // Attraction.
  void ServeTheCustomer(Scripts::Systems::Customers::IRideVisitor& customerToServe) override;
  bool CanBeServed() override { return itemsRemaining > 0; }
  bool HasSpaceInTheRide() override { return true; }
  bool HasSpaceToGoToTheRide() override { return AnyLineNotFull(); }

  // IAction.
  int ItemsAfterManualAction() const override { return _itemsAfterManualAction; }
  void TakeManualAction() override;
  void ActionAfterWatchingAd() override;

  virtual ItemType Item() const = 0;

  // Event handlers.
  void PlaceTheItemInTheCounter(ItemType type, platform::Node& itemTransform);
  virtual void RewardAfterAd(RewardedType type) = 0;
  void Normalize() { actionCalled = false; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual platform::Node& MakeItem() = 0;
  virtual ActionType PlayAction() const = 0;
  virtual Scripts::Systems::Rewards::RewardedRequest::RewardedType VideoRequest() const = 0;
  virtual const char* VideoLog() const = 0;
  // The item handed to a served visitor; none when the shop has nothing to give.
  virtual platform::Node* HandOver();
  virtual void AfterStockChange() {}
  virtual void OnFirstRun() {}

  void LoadTheData();
  void AddToCounter(platform::Node& item, int spot = -1);
  void SaveTheData();

  std::string _filePath;
  int _itemsAfterManualAction = 0;
};

class BalloonMachine : public ShopMachine {
 public:
  static constexpr float kGrantDelay = 0.1f;  ///< [s] from the helper video to the helper
  static constexpr int kRestockSpot = 2;      ///< the counter's spot a played balloon lands on

  // Set by the content builder.
  platform::Ref<platform::Node> helperUpgradeBar;  ///< the helper offer
  platform::Ref<platform::Node> helperTimeBar;     ///< shown while the helper works
  bool useForExperiment = true;
  float timeForHelper = 300.0f;  ///< [s, > 0]

  bool gotFreeHelper = false;
  float curTimerForHelper() const { return _curTimerForHelper; }
  float helperFill() const { return timeForHelper > 0.0f ? _curTimerForHelper / timeForHelper : 0.0f; }

  ItemType Item() const override { return ItemType::Balloon; }
  void ActionAfterWatchingAdTimer();
  void RewardAfterAd(RewardedType type) override;

  void LateUpdate() override;

 protected:
  platform::Node& MakeItem() override;
  ActionType PlayAction() const override { return ActionType::BalloonFilling; }
  Scripts::Systems::Rewards::RewardedRequest::RewardedType VideoRequest() const override;
  const char* VideoLog() const override { return "ad balloon"; }
  platform::Node* HandOver() override;
  void OnFirstRun() override;

 private:
  void StopHelper();
  std::string HelperKey() const;
  std::string TimerKey() const;

  float _curTimerForHelper = 0.0f;
};

class BottleMachine : public ShopMachine {
 public:
  // Set by the content builder.
  platform::Ref<platform::Node> triggerHandler;  ///< the drinks' delivery spot, shown while the stock is out
  platform::Ref<platform::Collider> triggeringCol;

  ItemType Item() const override { return ItemType::Bottle; }
  void AddBottles(platform::Node& bottle);
  void RewardAfterAd(RewardedType type) override;

 protected:
  platform::Node& MakeItem() override;
  ActionType PlayAction() const override { return ActionType::BringingBottle; }
  Scripts::Systems::Rewards::RewardedRequest::RewardedType VideoRequest() const override;
  const char* VideoLog() const override { return "ad"; }
  void AfterStockChange() override;
};

class GiftMachine : public ShopMachine {
 public:
  static constexpr float kFirstGiftDelay = 0.75f;  ///< [s] from the reward to the first gift
  static constexpr float kGiftInterval = 0.1f;     ///< [s] between gifts, and after the last

  platform::Ref<platform::Node> emptyGiftBox;  ///< shown while free gifts come out
  platform::Ref<platform::Node> giftSpawnPos;

  ItemType Item() const override { return ItemType::Gift; }
  void RewardAfterAd(RewardedType type) override;

 protected:
  platform::Node& MakeItem() override;
  ActionType PlayAction() const override { return ActionType::GiftOpening; }
  Scripts::Systems::Rewards::RewardedRequest::RewardedType VideoRequest() const override;
  const char* VideoLog() const override { return "ad gift"; }
  platform::Node* HandOver() override;
  void OnFirstRun() override;

 private:
  platform::Routine GiveGifts();
};

}  // namespace Scripts::Systems

// unlock_profile.h — an unlock spot: the player stands still on it and the carried cash drains into it.
//
// One fortieth of the price per frame (rounded down; the whole wallet when it holds less), while the player
// stands still; while he moves the spot looks again every second. Each installment sends a note flying from
// the player to the spot. When the price is paid the item (ride, shop, line, area, decoration) pops up with
// an elastic bounce, rides grant experience, OnItemUnlocked tells everyone, and the spot switches itself off.
//
// The record (UnlockData) lives in "GameData/" + fileName + ".json" under the record's name, through the
// save-file cache: the remaining price changes in memory after each installment and is written when a
// paying routine ends and at unlock, so it survives leaving the spot and restarting the game.
//
// Who calls it: the player's contact volume (StartPurchasing/StopPurchasing), the tutorial (HideThePedalLock,
// IsPurchased, GetRemainingPrice) and the content builders (the fields they set, before activation).
#pragma once

#include <memory>
#include <string>

#include "core/interfaces.h"
#include "park/purchase_base.h"
#include "platform/routine.h"
#include "platform/savefile.h"
#include "platform/scene.h"

namespace platform {
class Collider;
class Image;
class Label;
}  // namespace platform

namespace Scripts::Scriptables {
class Utility;
}
namespace Scripts::Scriptables::Data {
class UnlockData;
}

namespace Scripts::Systems::Player {
class CashStackingSystem;
class PlayerMovement;
}  // namespace Scripts::Systems::Player

namespace Scripts::Profiles::Purchase {

class UnlockProfile : public PurchaseBase, public Scripts::Interfaces::IPurchase {
 public:
  static constexpr int kInstallments = 40;  ///< an installment is price / 40, so a price is at least 40
  static constexpr int kMinimumPrice = kInstallments;

  // Set by the content builder.
  bool useForAreaUnlocking = false;    ///< the spot opens a park area (reported as such)
  std::string fileName;                ///< the spot's save file: "GameData/" + fileName + ".json"
  platform::Node* slidePos = nullptr;  ///< where the player is put after unlocking; none = he stays
  std::shared_ptr<Scripts::Scriptables::Data::UnlockData> unlockData;  ///< the record; its name is the key
  const Scripts::Scriptables::Utility* utility = nullptr;  ///< spawns the flying notes; none = no notes
  int xpAmount = 0;                         ///< [xp, >= 0] granted when the item is a ride or shop
  platform::Image* priceFiller = nullptr;   ///< fill amount = the paid share
  platform::Node* fillerCanvas = nullptr;   ///< carries the price display
  platform::Node* lockIcon = nullptr;       ///< the pedal lock; none = no lock
  platform::Collider* unlockCol = nullptr;  ///< the spot's trigger volume
  float sizeChange = 1.2f;    ///< [scale, > 0] of the price display while the player stands on it
  float originalSize = 1.0f;  ///< [scale, > 0] of the price display otherwise
  platform::Label* priceText = nullptr;
  platform::Node* associatedItem = nullptr;  ///< what the spot unlocks; not below the spot's own node

  // IPurchase.
  void StartPurchasing(Scripts::Systems::Player::CashStackingSystem& cashPos) override;
  int GetRemainingPrice() override;  ///< the record's remaining price
  void StopPurchasing() override;
  bool IsPurchased() override;  ///< unlocked, or the record's overrideUnlock

  void HideThePedalLock(bool toShow) override;

  // Run-time state, read by tests and the simulator's dump.
  int itemPrice() const { return _itemPrice; }
  int curRemainingPrice() const { return _curRemainingPrice; }
  bool isPlayerTriggering() const { return _isPlayerTriggering; }

  // Throws std::invalid_argument naming the spot when a configured price is below 40 (content error).
  void Awake() override;

 private:
  platform::Routine PayingRoutine();
  void UnlockTheCounter();
  void SlidePlayer();
  void UpdatePriceDisplay();
  void SpawnFlyingNote();
  // Writes the record through the cache to its file; Fast between installments (several a second).
  void Save(platform::SaveFileStore::Durability durability = platform::SaveFileStore::Durability::Durable);
  void Report(const std::string& name);

  int _itemPrice = 0;
  int _curRemainingPrice = 0;
  bool _isUnlocked = false;
  bool _isPlayerTriggering = false;
  const float _delayLong = 1.0f;  ///< [s] re-check while the player moves
  std::string _filePath;
  platform::RoutineHandle _payRoutine;
  platform::Ref<Scripts::Systems::Player::CashStackingSystem> _stack;
  platform::Ref<Scripts::Systems::Player::PlayerMovement> _player;
};

}  // namespace Scripts::Profiles::Purchase

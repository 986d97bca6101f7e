// cash_stacking_system.h — the visible tower of notes on the player's back (one note = 5 cash).
//
// The tower has a fixed capacity, follows the player with a springy lag after the frame's updates, is
// trimmed to the wallet whenever the player pays, and shows a backpack of notes while riding. Picked-up
// cash becomes money here (StackCashOnPlayer), whatever the tower can show.
#pragma once

#include <string>
#include <vector>

#include "core/enums.h"
#include "core/interfaces.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace Scripts::Scriptables::Data {
class PlayerStackData;
struct RewardData;
}  // namespace Scripts::Scriptables::Data

namespace Scripts::Managers {
class CashManager;
}

namespace Scripts::Scriptables {
class Utility;
}

namespace Scripts::Systems {
class CashGenerationSystem;
}

namespace Scripts::Systems::Player {

class CollisionForCash;
class PlayerMovement;

class CashStackingSystem : public platform::Component, public Scripts::Interfaces::IEnabler {
 public:
  static constexpr int kCashPerNote = Interfaces::ICashPile::kCashPerUnit;
  static constexpr int kOneByOneLimit = 60;  ///< [notes] a bigger pile fills the tower to its capacity

  // Set by the content builder.
  const Scripts::Scriptables::Data::PlayerStackData* stackData = nullptr;  ///< configured extra notes
  platform::Ref<PlayerMovement> mover;
  platform::Ref<CollisionForCash> col;
  std::string cashPrefab = "CashNote";  ///< template of a note (object pool)
  platform::Node* moneyStackedInBackpack = nullptr;
  platform::Ref<Scripts::Systems::CashGenerationSystem> myCashSystem;  ///< the player's own pile
  const Scripts::Scriptables::Utility* utility =
      nullptr;                     ///< spawn catalogue of the restored notes; none: cashPrefab
  float smoothTimeNormal = 0.08f;  ///< [s] follow lag while moving
  float smoothInStart = 0.02f;     ///< [s] follow lag while standing
  platform::Node* backPack = nullptr;
  platform::Node* stackingPos = nullptr;    ///< base of the tower
  platform::Node* stackingPivot = nullptr;  ///< holds the notes
  const Scripts::Scriptables::Data::RewardData* rewardData = nullptr;
  platform::Node* spawnPos = nullptr;  ///< where flying notes aim
  int stackLimit = 500;                ///< [notes, > 0] capacity
  float yOffset = 0.06f;               ///< [units] height of one note in the tower
  float tweenDelay = 0.3f;             ///< [s] jump of a note when filled as a reward
  float jumpPower = 1.0f;              ///< [units]
  float stackFollowSpeed = 2.0f;       ///< [1/s] rotation follow rate

  // Run-time.
  std::vector<platform::Ref<platform::Node>> stackedItems;  ///< index 0 at the bottom
  int totalCounter = 0;
  float curSmoothness = 0.0f;

  void StackCashOnPlayer(int len);  ///< picked up a pile of len notes: wallet += 5 * len
  void AddNotesWithoutMoney(int len);
  void RemoveItemsBasedOnCash();  ///< trim the tower to the wallet
  void RemoveItemFromStack();     ///< the top note; nothing if empty
  void SetSmoothness(bool toIncrease);
  void SetPlayerState(Scripts::PlayerState state) { _curPlayerState = state; }
  int notesHeld() const { return static_cast<int>(stackedItems.size()); }
  bool stopped() const { return _stop; }
  // "PopIn" sounds asked for so far (the audio manager may drop one that is still playing).
  int popInCount() const { return _popInCount; }
  // Where picked-up notes fly: just above the top note (the tower's base when empty, the backpack while
  // riding), moved with the tower after each frame's updates.
  platform::Node& notesTarget();

  void TurnOn() override { _stop = false; }
  void TurnOff() override { _stop = true; }

  // Event handlers.
  void GiveVipTip();
  void GiveRewardToPlayer(RewardedType type);
  void GiveSomeBucksToThePlayer(int amount);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  platform::Routine FillTheStackInFakeOrder();
  void AddNotes(int len);
  void SpawnRestoredNotes(int count);
  void AppendNote(platform::Node& note);
  void SaveTheStack();
  void PlayPopIn();
  void LateUpdateTower();
  void PlaceNotesTarget();
  void PlayRewardEffects(int count);
  platform::Vec3 PlayerPosition() const;

  float _curSmoothTimer = 0.5f;
  platform::Vec3 _followOffset{0.0f};
  float _curYPos = 0.0f;
  platform::Vec3 _velocity{0.0f};
  bool _stop = false;
  int _popInCount = 0;
  platform::Ref<platform::Node> _notesTarget;
  Scripts::PlayerState _curPlayerState = Scripts::PlayerState::ByFoot;
};

}  // namespace Scripts::Systems::Player

// The player's two contact volumes belong with the stack they serve.
#include "park/collision_for_cash.h"
#include "park/player_collision_detection.h"

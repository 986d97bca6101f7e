// cash_generation_system.h — a pile of notes on the ground beside whatever earned it.
//
// Units (5 cash each when picked up) and shown notes are counted apart. The pile is stored under
// "cash"/"cashAmount" + prefsId (unless dontSave) and flies to the player when his pick-up volume meets
// the pile's trigger. Until its money lands in the wallet 0.75 s later, a picked-up pile stays counted in
// the store (with whatever arrives meanwhile), so every frame's end stores the pile and the wallet whole. Notes are pool copies of `cashPrefab`, children of `cashStackPos`, laid out in a grid
// (rows along z, rows side by side along x, layers upward) or in a single column.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "platform/scene.h"

namespace Scripts::Scriptables::Data {
struct CashOffsetData;
}

namespace Scripts::Systems::Player {
class CollisionForCash;
}

namespace Scripts::Profiles::Items {
// The banknote component of a note template.
class CashItem : public platform::Component {};
}  // namespace Scripts::Profiles::Items

namespace Scripts::Systems {

class CashGenerationSystem : public platform::Component, public Scripts::Interfaces::ICashPile {
 public:
  static constexpr int kMostNotesShown = 250;      ///< [notes] a payment above this shows amountToGive notes
  static constexpr float kPayDelay = 0.75f;        ///< [s] from the pick-up to the money
  static constexpr int kMostNotesRestored = 1000;  ///< [notes] a restored pile shows at most this many

  // Set by the content builder.
  std::string cashPrefab = "CashNote";
  int prefsId = 0;       ///< the pile's number in the preference keys (unique per saved pile)
  int amountToGive = 0;  ///< notes shown for a payment above 250 units (0 = 250)
  bool dontSave = false;
  bool useForTutorial = false;
  bool useForVipShowing = false;
  bool useVertical = false;  ///< a single column instead of a grid
  const Scripts::Scriptables::Data::CashOffsetData* offsetData = nullptr;  ///< none: the built-in spacing
  platform::Node* cashStackPos = nullptr;  ///< origin of the layout; notes are its children (none: the pile)
  std::vector<std::function<void()>> pickedCash;  ///< the VIP cue's listeners

  // Run-time.
  std::vector<platform::Ref<platform::Node>> cashMade;  ///< the last one on top
  int curCashAmount = 0;                                ///< units held
  float curXPos = 0.0f, curYPos = 0.0f, curZPos = 0.0f;

  void AddCash(int amount, platform::Node& spawningPos) override;
  void AddWithoutDelay(int amount) override;
  void AddCashStack(platform::Node& spawnPos) override;  ///< one note, no units
  void AddUnits(int units) override { curCashAmount += units; }
  void PickByPlayer(Scripts::Systems::Player::CollisionForCash& player);
  void ClearAllTheCash();
  platform::Ref<platform::Node> GetLastItemFromStack();
  platform::Vec3 cursor() const { return {curXPos, curYPos, curZPos}; }

  void Awake() override;  ///< offsets, restore from the store
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  platform::Node& Origin() { return cashStackPos ? *cashStackPos : node(); }
  void AdvanceCursor();
  void StepCursorBack();
  void Save();
  void Landed(int units, int notes);
  int _unitsInFlight = 0;  ///< picked up, not yet in the wallet: still stored with the pile
  int _notesInFlight = 0;
  float _yOffset = 0, _xOffset = 0, _zOffset = 0, _maxXVal = 0, _maxZVal = 0;
  std::string _cashKey, _amountKey;  ///< built once: "cash" / "cashAmount" + prefsId
};

}  // namespace Scripts::Systems

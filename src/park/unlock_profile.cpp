/*
 * Drains the player's cash into a spot until its price is paid, then reveals the item behind it
 * and keeps the progress in a save file. Awake loads and repairs the record and copies it into
 * run-time fields; from then on those fields lead, and Save copies them back before writing.
 * StartPurchasing starts a routine that takes one installment per frame, while StopPurchasing only
 * clears the flag that routine tests. The last installment leads to the unlocking step, which
 * shows the item, raises the event and switches the spot's node off.
 */
#include "park/unlock_profile.h"

#include <algorithm>
#include <stdexcept>

#include "core/analytics_report.h"
#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/presentation_links.h"
#include "core/progression_links.h"
#include "core/save_data.h"
#include "core/utility.h"
#include "park/cash_manager.h"
#include "park/cash_stacking_system.h"
#include "park/player_movement.h"
#include "platform/invoke.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/pool.h"
#include "platform/savefile.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace Scripts::Profiles::Purchase {

using platform::Tweens;
using Scripts::Managers::CashManager;
using Scripts::Scriptables::Data::UnlockData;

namespace {

// An overridden spot counts as paid whatever its stored flag says, so the price checks in Awake
// skip it.
bool NeedsPaying(const UnlockData& d) { return !d.isUnlocked && !d.overrideUnlock; }

}  // namespace

void UnlockProfile::Awake() {
  if (!unlockData) throw std::invalid_argument("UnlockProfile " + node().name() + ": no UnlockData record");
  // Checked before the load, so only the configured price can throw; a bad stored price is handled
  // further down with a warning.
  if (NeedsPaying(*unlockData) && unlockData->price < kMinimumPrice)
    throw std::invalid_argument(
        "UnlockProfile " + node().name() + ": price " + std::to_string(unlockData->price) + " is below " +
        std::to_string(kMinimumPrice) + " (an installment is a fortieth of the price)");

  if (associatedItem) associatedItem->SetActive(false);
  if (fillerCanvas) fillerCanvas->SetActive(true);
  // The full price is the starting value that the load below may replace. The copy has to be taken
  // before the load, which writes into the same record.
  unlockData->remainingPrice = unlockData->price;
  const UnlockData configured = *unlockData;

  _filePath = Scripts::Scriptables::Data::SaveFilePath(fileName);
  platform::SaveFile::CacheFile(_filePath);
  platform::SaveFile::LoadCachedInto(unlockData->name, _filePath, *unlockData);
  // A stored price that could never be paid in installments is damaged player data, not content: start
  // the spot afresh rather than stop the game.
  if (NeedsPaying(*unlockData) && unlockData->price < kMinimumPrice) {
    platform::Log::Warning("UnlockProfile " + node().name() + ": stored price " +
                           std::to_string(unlockData->price) + " is below " + std::to_string(kMinimumPrice) +
                           "; using the configured record");
    *unlockData = configured;
  }
  // A locked spot has something left to pay and never more than its price. Out of that range the nearest
  // value keeps what the player paid: above the price nothing was paid, at or below 0 all but the last cash.
  if (NeedsPaying(*unlockData) &&
      (unlockData->remainingPrice > unlockData->price || unlockData->remainingPrice <= 0)) {
    // With a price of 400, a stored 450 becomes 400 and a stored -5 becomes 1. The bounds are in
    // order because a locked spot's price is at least 40 by now.
    const int fixed = std::clamp(unlockData->remainingPrice, 1, unlockData->price);
    platform::Log::Warning("UnlockProfile " + node().name() + ": stored remaining price " +
                           std::to_string(unlockData->remainingPrice) + " is outside 1.." +
                           std::to_string(unlockData->price) + " for a locked spot; using " +
                           std::to_string(fixed));
    unlockData->remainingPrice = fixed;
  }

  _itemPrice = unlockData->price;
  _curRemainingPrice = unlockData->remainingPrice;
  _isUnlocked = unlockData->isUnlocked || unlockData->overrideUnlock;
  if (lockIcon) lockIcon->SetActive(false);

  if (!_isUnlocked) {
    if (fillerCanvas) fillerCanvas->SetActive(true);
    UpdatePriceDisplay();
    // Scaled to nothing as well as hidden, so that the unlock animation starts from a height of 0.
    if (associatedItem) {
      associatedItem->SetActive(false);
      associatedItem->SetLocalScale(platform::Vec3(0.0f));
    }
    return;
  }
  if (unlockCol) unlockCol->SetEnabled(false);
  if (fillerCanvas) fillerCanvas->SetActive(false);
  if (associatedItem) {
    associatedItem->SetActive(true);
    associatedItem->SetLocalScale(platform::Vec3(1.0f));
    // An item unlocked in an earlier session is only put back in place: no event, experience or
    // report is repeated.
    if (auto* line = associatedItem->GetComponent<IUnlockableLine>()) line->SetLineUnlocked();
  }
}

// ---------------------------------------------------------------------------------------------------------
// Entering and leaving
// ---------------------------------------------------------------------------------------------------------

void UnlockProfile::StartPurchasing(Scripts::Systems::Player::CashStackingSystem& cashPos) {
  if (_isUnlocked) return;
  // Must be set before the routine starts, since the paying loop runs only while it is true.
  _isPlayerTriggering = true;
  _stack = &cashPos;
  _player = cashPos.mover;
  if (fillerCanvas) {
    Tweens::KillAll(*fillerCanvas);
    Tweens::Scale(*fillerCanvas, sizeChange, 0.15f).SetEase(platform::Ease::InBack);
  }
  // One routine per entry: a previous one that has not yet seen the player leave would pay a second
  // installment every frame.
  if (platform::IsRoutineRunning(_payRoutine)) {
    // This happens when the player steps off and back on during the one-second wait. A stopped
    // routine never reaches the Save at its end, so that save is made here.
    platform::StopRoutine(_payRoutine);
    Save();
  }
  _payRoutine = platform::StartRoutine(*this, PayingRoutine());
}

// The routine is not stopped here: it sees the cleared flag when it next resumes, up to a second
// later if the player was moving, and then saves.
void UnlockProfile::StopPurchasing() {
  _isPlayerTriggering = false;
  if (fillerCanvas) {
    Tweens::KillAll(*fillerCanvas);
    Tweens::Scale(*fillerCanvas, originalSize, 0.15f).SetEase(platform::Ease::InBack);
  }
}

// Reads the record, which follows the running price only when Save is called.
int UnlockProfile::GetRemainingPrice() { return unlockData ? unlockData->remainingPrice : 0; }

bool UnlockProfile::IsPurchased() { return _isUnlocked || (unlockData && unlockData->overrideUnlock); }

// True shows the lock and false hides it, despite the name.
void UnlockProfile::HideThePedalLock(bool toShow) {
  if (lockIcon) lockIcon->SetActive(toShow);
}

// ---------------------------------------------------------------------------------------------------------
// Paying
// ---------------------------------------------------------------------------------------------------------

platform::Routine UnlockProfile::PayingRoutine() {
  // A price of 430 gives installments of 430 / 40 = 10, so 43 frames. The minimum price keeps the
  // quotient at 1 or more, so each pass makes progress.
  while (_isPlayerTriggering) {
    if (_player && _player->IsMoving()) {
      co_await platform::Wait(_delayLong);
      continue;
    }
    CashManager* wallet = CashManager::Instance;
    // An empty wallet ends the routine even if the player stays; paying resumes only with the next
    // StartPurchasing.
    if (!wallet || wallet->totalCash <= 0) break;

    // Never more than the wallet holds, nor more than is left to pay.
    const int amount = std::min({_itemPrice / kInstallments, wallet->totalCash, _curRemainingPrice});
    // The spot's record and the wallet are stored by the same frame's commit: a kill keeps both or neither.
    _curRemainingPrice -= amount;
    // Skipped at zero, because a record that is still locked with nothing left is out of range for
    // Awake. UnlockTheCounter saves that state together with the unlocked flag.
    if (_curRemainingPrice > 0) Save(platform::SaveFileStore::Durability::Fast);
    wallet->RemoveCash(amount);
    UpdatePriceDisplay();
    SpawnFlyingNote();
    if (auto* audio = Scripts::Managers::IAudioManager::Instance.get()) audio->PlayOneShot("PopOut");
    if (_stack) _stack->RemoveItemsBasedOnCash();

    if (_curRemainingPrice > 0) {
      co_await platform::NextFrame();
      continue;
    }
    UnlockTheCounter();
    SlidePlayer();
    break;
  }
  // Reached when the player leaves, the wallet is empty or the price is paid; uses the durable
  // default, unlike the installments.
  Save();
}

void UnlockProfile::UpdatePriceDisplay() {
  if (priceFiller) {
    // Inverse interpolation of the remaining price from the full price (0) to nothing left (1).
    float fill = _itemPrice != 0
                     ? 1.0f - static_cast<float>(_curRemainingPrice) / static_cast<float>(_itemPrice)
                     : 1.0f;
    // With 300 of 400 left the fill is 1 - 0.75 = 0.25.
    priceFiller->SetFillAmount(fill);
  }
  if (priceText) Scripts::Helpers::ExtensionMethods::SetFloatingPoint(_curRemainingPrice, *priceText);
}

void UnlockProfile::SpawnFlyingNote() {
  if (!utility || !_stack || !_stack->spawnPos || !world().HasTemplate(utility->cashNote)) return;
  platform::Node& note = utility->SpawnCashAt(*_stack->spawnPos);
  note.SetParent(&node(), true);
  platform::Ref<platform::Node> noteRef(note);
  // Local zero is the spot's own origin, as the note is now its child. The callback tests its
  // reference because the note may be gone before the jump ends.
  Tweens::LocalJump(note, platform::Vec3(0.0f), 1.25f, 1, 0.35f)
      .SetEase(platform::Ease::Linear)
      .OnComplete([noteRef] {
        if (noteRef) platform::Pool::Despawn(*noteRef);
      });
}

void UnlockProfile::SlidePlayer() {
  if (!slidePos || !_player) return;
  platform::Ref<Scripts::Systems::Player::PlayerMovement> player = _player;
  player->SetEnabled(false);
  player->node().SetPosition(slidePos->position());
  // The callback holds its own reference, so a later change of _player cannot leave the wrong
  // player disabled.
  platform::DelayedCalls::After(*this, 0.1f, [player] {
    if (player) player->SetEnabled(true);
  });
}

// ---------------------------------------------------------------------------------------------------------
// Unlocking
// ---------------------------------------------------------------------------------------------------------

void UnlockProfile::UnlockTheCounter() {
  // Set before the event below, so that a handler asking IsPurchased already gets true.
  _isUnlocked = true;
  if (fillerCanvas) fillerCanvas->SetActive(false);
  if (unlockCol) unlockCol->SetEnabled(false);  // the player's leave notice arrives at once

  if (associatedItem) {
    associatedItem->SetActive(true);
    Tweens::KillAll(*associatedItem);
    platform::Vec3 s = associatedItem->localScale();
    // Width and depth jump to full size while the height keeps its value, 0 after a locked Awake,
    // and the tween then raises it to 1.
    associatedItem->SetLocalScale({1.0f, s.y, 1.0f});
    Tweens::ScaleY(*associatedItem, 1.0f, 0.75f).SetEase(platform::Ease::OutElastic);
  }

  Scripts::Managers::EventsManager::ItemUnlockedEvent(*this);
  Save();

  const std::string itemName = associatedItem ? associatedItem->name() : std::string();
  if (useForAreaUnlocking) Report("AreaUnlocker" + itemName);

  // An item carrying both components is treated as a line; experience and the effect belong to the
  // swing branch alone.
  auto* line = associatedItem ? associatedItem->GetComponent<IUnlockableLine>() : nullptr;
  auto* swing = associatedItem ? associatedItem->GetComponent<IUnlockableSwing>() : nullptr;
  if (line) {
    line->SetLineUnlocked();
    if (auto style = line->OwnerStyle())
      Report("WaitingLineUnlocked" + std::string(EnumName(*style)) + "-" + itemName);
    Save();
  } else if (swing) {
    if (auto* vfx = Scripts::Managers::IParticlesManager::Instance.get())
      vfx->PlayUnlockVfxAt(node().position());
    if (auto* xp = Scripts::Managers::IXpGain::Instance.get()) xp->IncreaseXpAmount(xpAmount);
    Report("SwingUnlocked" + std::string(EnumName(swing->UnlockStyle())));
    Save();
  }

  Save();
  node().SetActive(false);
}

void UnlockProfile::Report(const std::string& name) {
  Scripts::Managers::AnalyticsReport::Progression("Complete", name);
  Scripts::Managers::AnalyticsReport::NamedEvent(name);
}

// Does nothing until Awake has set the path. The price is stored too, so a spot with a saved
// record keeps its old price when the configured one changes. The cached entry must be updated
// before the file is stored, or the file would miss this change.
void UnlockProfile::Save(platform::SaveFileStore::Durability durability) {
  if (!unlockData || _filePath.empty()) return;
  unlockData->isUnlocked = _isUnlocked;
  unlockData->remainingPrice = _curRemainingPrice;
  unlockData->price = _itemPrice;
  platform::SaveFile::SaveCached(unlockData->name, *unlockData, _filePath);
  platform::SaveFile::StoreCachedFile(_filePath, durability);
}

}  // namespace Scripts::Profiles::Purchase

/*
 * Holds the player's money in totalCash and passes each change through SetWallet, which clamps it,
 * then Refresh, which updates the label and the store. Awake publishes Instance, through which
 * other systems reach the wallet.
 */
#include "park/cash_manager.h"

#include <algorithm>
#include <climits>

#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/pref_keys.h"
#include "platform/prefs.h"
#include "platform/ui.h"

namespace Scripts::Managers {

using platform::PlayerPrefs;

platform::WorldStatic<CashManager*> CashManager::Instance;

void CashManager::Awake() {
  Instance = this;
  if (PlayerPrefs::HasKey(PrefKeys::TotalCash))
    totalCash = PlayerPrefs::GetInt(PrefKeys::TotalCash, totalCash, 0, INT_MAX, platform::OutOfRange::Clamp);
  else
    PlayerPrefs::SetInt(PrefKeys::TotalCash, totalCash);
  // The wallet and "Added" become durable together with the rest of the first frame, or not at all.
  if (PlayerPrefs::GetInt(PrefKeys::Added, 0) == 0) {
    // With 100 configured and 50 starting cash, a first run stores 150; the Added mark keeps later
    // runs from adding the 50 again.
    SetWallet(static_cast<long long>(totalCash) + startingCash);
    PlayerPrefs::SetInt(PrefKeys::TotalCash, totalCash);
    PlayerPrefs::SetInt(PrefKeys::Added, 1);
  }
  SetWallet(totalCash);  // a configured wallet could be negative
  Refresh(false);
}

void CashManager::OnDestroy() {
  // A newer manager may have replaced this one and must stay published.
  if (Instance.get() == this) Instance = nullptr;
}

void CashManager::AddCash(int amount) {
  // Widened before adding, so the sum cannot overflow ahead of the clamp.
  SetWallet(static_cast<long long>(totalCash) + amount);
  Refresh(true);
}

void CashManager::RemoveCash(int amount) {
  SetWallet(static_cast<long long>(totalCash) - amount);
  Refresh(true);
}

void CashManager::SetWallet(long long value) {
  totalCash = static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

void CashManager::Refresh(bool announce) {
  if (cashText) Helpers::ExtensionMethods::SetFloatingPoint(totalCash, *cashText);
  PlayerPrefs::SetInt(PrefKeys::TotalCash, totalCash);
  // Raised last, so listeners find the new amount already stored.
  if (announce) EventsManager::CashUpdatedEvent();
}

}  // namespace Scripts::Managers

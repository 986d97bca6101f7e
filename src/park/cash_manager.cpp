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
    totalCash = PlayerPrefs::GetInt(PrefKeys::TotalCash, totalCash);
  else
    PlayerPrefs::SetInt(PrefKeys::TotalCash, totalCash);
  if (PlayerPrefs::GetInt(PrefKeys::Added, 0) == 0) {
    SetWallet(static_cast<long long>(totalCash) + startingCash);
    // The wallet first: a kill between the two writes must not mark the starting cash as given.
    PlayerPrefs::SetInt(PrefKeys::TotalCash, totalCash);
    PlayerPrefs::SetInt(PrefKeys::Added, 1);
  }
  SetWallet(totalCash);  // a damaged store could hold a negative wallet
  Refresh(false);
}

void CashManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void CashManager::AddCash(int amount) {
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
  if (announce) EventsManager::CashUpdatedEvent();
}

}  // namespace Scripts::Managers

// cash_manager.h — the wallet: the true amount of the player's money, shown in the cash bar and stored
// after every change. Never negative; no upper bound beyond what an int holds.
#pragma once

#include "platform/scene.h"

namespace platform {
class Label;
}

namespace Scripts::Managers {

class CashManager : public platform::Component {
 public:
  static platform::WorldStatic<CashManager*> Instance;

  int totalCash = 0;     ///< the wallet; its configured value is the wallet of a first run [cash, >= 0]
  int startingCash = 0;  ///< given once, on the very first run [cash, >= 0]
  platform::Label* cashText = nullptr;  ///< shows the wallet with the money text

  void AddCash(int amount);
  void RemoveCash(int amount);  ///< floors at 0
  int GetTotalCash() const { return totalCash; }

  void Awake() override;  ///< publish Instance, restore "TotalCash", first-run starting cash
  void OnDestroy() override;

 private:
  void SetWallet(long long value);  ///< clamped to [0, INT_MAX]
  void Refresh(bool announce);      ///< label, store, and (after a change) raise OnCashUpdated
};

}  // namespace Scripts::Managers

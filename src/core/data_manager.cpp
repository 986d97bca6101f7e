/*
 * Resets the listed save objects in order, skipping null entries, on request or when disabled.
 */
#include "core/data_manager.h"

#include "platform/log.h"

namespace Scripts::Managers {

void DataManager::ClearAllData() {
  for (auto& data : dataHolders)
    if (data) data->ClearData();
  platform::Log::Line("data cleared");
}

void DataManager::OnDisable() { ClearAllData(); }

}  // namespace Scripts::Managers

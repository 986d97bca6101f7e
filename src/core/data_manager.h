// data_manager.h — resets every saved data object to the state of a new game.
//
// Who calls it: a debug control (ClearAllData), and the manager itself whenever it becomes inactive (at
// shutdown of the game scene). Only the objects in memory are reset; save files and preference keys stay.
#pragma once

#include <memory>
#include <vector>

#include "core/save_data.h"
#include "platform/scene.h"

namespace Scripts::Managers {

class DataManager : public platform::Component {
 public:
  std::vector<std::shared_ptr<Scriptables::Data::SaveClass>> dataHolders;  ///< reset in list order

  void ClearAllData();
  void OnDisable() override;
};

}  // namespace Scripts::Managers

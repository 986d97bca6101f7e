// game_state_handler.h — the current game mode, its switch and the depart menu.
//
// Who calls it: other subsystems read `GameStateHandler::Instance->curState`; the depart menu's buttons
// call Depart and ClosedThePanel; everything else hears a switch through EventsManager::OnChangeGameState.
//
// The mode is stored in "CurState" inverted (1 = park, 0 or missing = driving), so a fresh installation
// starts on the bus. When the handler first runs it raises the start-up switch with the restored mode.
#pragma once

#include <memory>
#include <string_view>

#include "core/enums.h"
#include "core/interfaces.h"
#include "platform/scene.h"

namespace Scripts::Managers {

// The visitor manager's total, as the handler sees it (published by the visitor manager).
class IPersonsCounter {
 public:
  virtual ~IPersonsCounter() = default;
  // Visitors in the park, VIP visitors and visitors waiting outside.
  virtual int GetTotalPersons() const = 0;
  // The entry booth holds its line while this is true: a visitor let in would be sent straight home.
  virtual bool ParkIsFull() const { return false; }
  inline static platform::WorldStatic<IPersonsCounter*> Instance;
};

// The tutorial manager's pointer to the park's bus trigger (published by the tutorial manager).
class IBusPointer {
 public:
  virtual ~IBusPointer() = default;
  // The depart menu's close: always points (outside the driving mode) and zooms.
  virtual void IndicateForBusARide(bool val) = 0;
  // A ride is due (the visitor manager): only once the tutorial is over, zooming only before the third route.
  virtual void IndicateForBusARide() = 0;
  inline static platform::WorldStatic<IBusPointer*> Instance;
};

class GameStateHandler : public platform::Component {
 public:
  static constexpr float kSwitchDelay = 0.5f;     ///< seconds from closing the menu to the bus pointer
  static constexpr float kTimerThreshold = 0.1f;  ///< seconds; a countdown below this has finished

  inline static platform::WorldStatic<GameStateHandler*> Instance;

  GameState curState = GameState::DrivingState;    ///< the current mode
  bool useOverride = false;                        ///< tunable: ignore the stored mode at start-up
  int overrideId = 0;                              ///< tunable: with useOverride, 0 = park, else driving
  std::shared_ptr<Interfaces::IPanel> departMenu;  ///< offered when the park is empty; may be null
  bool showDepartAfterClosing = false;             ///< armed by the first close of the menu
  float timeToShowDepartAfterClosing = 10.0f;  ///< tunable, seconds until the menu is offered again [>= 0]

  void Depart();
  void ClosedThePanel();
  void ShowPopup(bool val);
  void SaveTheState(GameState state);
  void CheckForPopUp(Systems::Customers::CustomerRequirement& visitor);
  void DoSwitch();

  float curTimer() const { return _curTimer; }
  bool panelShown() const { return _panelShown; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The managers are read from their class-wide Instance at each use, so a manager that goes away is
  // never called through a stale pointer.
  IPersonsCounter* PersonsManager() const { return IPersonsCounter::Instance; }
  IBusPointer* OnBoardingManager() const { return IBusPointer::Instance; }
  void RequestFullCollection();

  float _curTimer = 0.0f;
  bool _panelShown = false;
};

}  // namespace Scripts::Managers

// customer_states.h — the twelve states of a visitor's life (CustomerStateManager), each an IState.
//
// Each holds the visitor's CustomerRequirement, taken when it is entered. What each does on entry, every
// frame and on exit is the table in customer_state_manager.h.
#pragma once

#include "core/interfaces.h"

namespace Scripts::Systems::Customers {
class CustomerRequirement;
class CustomerStateManager;
}  // namespace Scripts::Systems::Customers

namespace Scripts::Systems::Customers::States {

class StateBase : public Scripts::Interfaces::IState {
 public:
  void EnterState(CustomerStateManager& manager) override;
  void UpdateState(CustomerStateManager&) override {}
  void ExitState(CustomerStateManager&) override {}

 protected:
  CustomerRequirement* _req = nullptr;
};

#define PARKLINE_STATE(NAME)                                  \
  class NAME : public StateBase {                             \
   public:                                                    \
    void EnterState(CustomerStateManager& manager) override;  \
    void UpdateState(CustomerStateManager& manager) override; \
    void ExitState(CustomerStateManager& manager) override;   \
  }

PARKLINE_STATE(WaitingOutsidePark);
PARKLINE_STATE(MovingToTarget);
PARKLINE_STATE(WaitingInLine);
PARKLINE_STATE(MovingAheadInLine);
PARKLINE_STATE(EnteringPark);
PARKLINE_STATE(MovingToRide);
PARKLINE_STATE(WanderingThePark);
PARKLINE_STATE(EnteringTheRide);
PARKLINE_STATE(TakingARide);
PARKLINE_STATE(TookRide);
PARKLINE_STATE(ExitingPark);

// LookingForRide also keeps its own search timer.
class LookingForRide : public StateBase {
 public:
  void EnterState(CustomerStateManager& manager) override;
  void UpdateState(CustomerStateManager& manager) override;
  void ExitState(CustomerStateManager& manager) override;
};

#undef PARKLINE_STATE

}  // namespace Scripts::Systems::Customers::States

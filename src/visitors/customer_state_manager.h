// customer_state_manager.h — one visitor's behaviour over its whole life, a machine of twelve states.
//
// | state              | on entry                                   | every frame                                 | on exit   |
// |--------------------|--------------------------------------------|---------------------------------------------|-----------|
// | WaitingOutsidePark | agent off                                  | an entry booth's waiting point: walk to it, | agent on  |
// |                    |                                            | MovingToTarget                              |           |
// | MovingToTarget     | agent on                                   | not arrived: agent on; else face the line,  | agent off |
// |                    |                                            | WaitingInLine                               |           |
// | WaitingInLine      | agent off                                  | nothing                                     | agent on  |
// | MovingAheadInLine  | agent on, walk to curTarget                | arrived: face the line, WaitingInLine       | agent off |
// | EnteringPark       | walk to a random point of the park         | a ride with room for a wish: MovingToRide;  | agent off |
// |                    |                                            | else at the point: LookingForRide           |           |
// | LookingForRide     | agent off, detach, CheckForExit, timer     | done: ExitingPark; timer out: look again    | agent on  |
// | MovingToRide       | walk to curTarget                          | near: done -> ExitingPark; a waiting point  | agent off |
// |                    |                                            | -> MovingToTarget; none -> WanderingThePark |           |
// | WanderingThePark   | walk to a random point of the park         | at the point: LookingForRide                | agent off |
// | EnteringTheRide    | agent on, walk to the boarding point       | arrived: face it, TakingARide               | agent off |
// | TakingARide        | agent off, seat, ride timer, "Happy"       | seat again; timer out: TookRide             | agent off,|
// |                    | at even odds, the happy effect             |                                             | step off  |
// | TookRide           | next wish, CheckForExit, CustomerInvoke    | ExitingPark when done, else EnteringPark    | agent on  |
// | ExitingPark        | agent on, walk to the exit, PersonLeft     | at the exit: destroyed                      | nothing   |
//
// Timers fire below 0.1 s. Moves made from outside: a booth admits (AllowToEnterThePark), a seated ride
// serves (SwitchToEnteringTheRide), a line moves up (MoveAheadInTheLine), a restored visitor looks for a
// ride (SwitchToNewState(LookingForRide)). The machine runs after every frame's updates while the visitor
// part is on; while it looks for a ride it shows anger every waitingTimeThreshold seconds.
#pragma once

#include "core/interfaces.h"
#include "core/ride_links.h"
#include "platform/scene.h"
#include "visitors/customer_states.h"

namespace Scripts::Systems::Customers {

class CustomerRequirement;

class CustomerStateManager : public platform::Component, public IRideVisitor {
 public:
  static constexpr float kTimerThreshold = 0.1f;  ///< [s] a countdown below this has finished
  static constexpr int kHappySoundRoll = 100;     ///< a roll in [0, 100) below 50 plays "Happy"
  static constexpr int kHappySoundBelow = 50;     ///< [roll, 0..100]

  States::LookingForRide LookingForRide;
  States::WaitingOutsidePark WaitingOutsideState;
  States::WaitingInLine WaitingInLineState;
  States::EnteringPark EnteringPark;
  States::ExitingPark ExitingPark;
  States::TakingARide TakingARide;
  States::TookRide TookRide;
  States::WanderingThePark WanderingThePark;
  States::MovingToTarget MovingToTarget;
  States::EnteringTheRide EnteringTheRide;
  States::MovingToRide MovingToRide;

  float waitingTimeThreshold = 6.0f;  ///< [s, > 0] the angry reaction's interval

  void SwitchToNewState(Scripts::Interfaces::IState& newState);
  Scripts::Interfaces::IState* currentState() const { return _curState; }
  const char* CurrentStateName() const;  ///< the state's class name ("" before creation)
  bool IsWaitingIdle() const;            ///< LookingForRide or EnteringPark
  void DestroyObject();

  // IRideVisitor.
  platform::Node& PersonNode() override { return node(); }
  bool IsVip() const override;
  bool IsWaitingInLine() const override { return _curState == &WaitingInLineState; }
  void MoveAheadInTheLine(platform::Node& newTarget) override;
  void AddRides() override;
  void AllowToEnterThePark() override;
  void SetCurSwingToRide(Scripts::Systems::IRide* ride) override;
  bool PopulateWithRidingData(platform::Node* movingPos, platform::Node* ridingPos,
                              platform::Node* exitPos) override;
  void SwitchToEnteringTheRide() override { SwitchToNewState(EnteringTheRide); }
  void PlaceTheItem(ItemType itemType, platform::Node& itemToPlace) override;
  void LeaveTheShop(ItemType bought) override;
  CustomerRequirement& GetRequirement() override { return *_requirement; }

  // The state the waiting line moves a visitor into; private to the machine in spirit.
  States::MovingAheadInLine& movingAheadInLine() { return _movingAheadInLine; }
  float angryTimer() const { return _curTimer; }

  void Awake() override;
  void LateUpdate() override;

 private:
  void EnsureCreated();

  Scripts::Interfaces::IState* _curState = nullptr;
  States::MovingAheadInLine _movingAheadInLine;
  CustomerRequirement* _requirement = nullptr;
  float _curTimer = 0.0f;
};

}  // namespace Scripts::Systems::Customers

// progression_links.h — what the park economy asks of the tutorial and the experience system.
//
// The tutorial manager and the experience system implement these and publish themselves in Instance;
// until one is published, callers skip the step (a missing manager is not an error).
#pragma once

#include "core/enums.h"
#include "platform/scene.h"

namespace Scripts::OnBoarding {

class ITutorialProgress {
 public:
  static platform::WorldStatic<ITutorialProgress*> Instance;
  // The tutorial's class-wide "complete" flag (true once its last state is done).
  static platform::WorldStatic<bool> TutorialComplete;

  virtual ~ITutorialProgress() = default;
  virtual TutorialState curTutState() const = 0;
  virtual void SetStateTo(TutorialState state) = 0;
};

}  // namespace Scripts::OnBoarding

namespace Scripts::Managers {

class IXpGain {
 public:
  static platform::WorldStatic<IXpGain*> Instance;
  virtual ~IXpGain() = default;
  virtual void IncreaseXpAmount(int xpCount) = 0;
};

}  // namespace Scripts::Managers

// The storage of the progression seams: until the tutorial and the experience system publish themselves,
// the slots stay empty and the park's callers skip their step.
#include "progression/progression_links.h"

namespace Scripts::OnBoarding {
platform::WorldStatic<ITutorialProgress*> ITutorialProgress::Instance;
platform::WorldStatic<bool> ITutorialProgress::TutorialComplete;
}  // namespace Scripts::OnBoarding

namespace Scripts::Managers {
platform::WorldStatic<IXpGain*> IXpGain::Instance;
}  // namespace Scripts::Managers

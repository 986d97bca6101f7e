// rate_us.h — the rating prompt.
//
//   RateUsInvoker    on the rating canvas (shown by the level manager on the return to the park, hidden when
//                    a drive starts): when the canvas becomes active, shows the panel if the player has not
//                    rated yet ("RateUs" != 1) and "CurLevelCount" reads exactly 3
//   RateUsHandler    on the panel: the star buttons call FillImage(k / 5); four or five stars store
//                    "RateUs" = 1 and switch the review requester on; fewer store nothing; the panel closes
//                    1 s later either way
//   ReviewRequester  on the review node: asks the store's review dialog (platform/store.h) each time it is
//                    switched on, and names the store page on its label (the desktop's thanks panel)
//
// Who calls it: the level manager (the canvas), the star buttons and the panel's close button.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace platform {
class Label;
}

namespace Scripts::Profiles::Panel {

class RateUsInvoker : public platform::Component {
 public:
  platform::Node* rateUsPanel = nullptr;

  void OnEnable() override;
};

class RateUsHandler : public platform::Component {
 public:
  platform::Node* Hand = nullptr;           ///< the pointing-hand hint
  std::vector<platform::Node*> AllStars;    ///< the lit stars, in order; switched off at start
  platform::Node* reviewManager = nullptr;  ///< switched on to ask for the store's review

  void Awake() override;
  void OnEnable() override;
  void FillImage(float fillAmount);
  void ClosePanel();
};

class ReviewRequester : public platform::Component {
 public:
  platform::Label* pageLabel = nullptr;  ///< names the store page

  void OnEnable() override;
};

}  // namespace Scripts::Profiles::Panel

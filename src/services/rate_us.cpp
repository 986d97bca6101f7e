#include "services/rate_us.h"

#include <cmath>
#include <string>

#include "core/analytics_report.h"
#include "core/pref_keys.h"
#include "platform/invoke.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace Scripts::Profiles::Panel {

using platform::PlayerPrefs;
using Scripts::Managers::AnalyticsReport;
namespace PrefKeys = Scripts::PrefKeys;

namespace {
constexpr float kCloseDelay = 1.0f;  // [s] the lit stars stay this long
constexpr int kAskAtLevelCount = 3;  // back in the park after the second route
}  // namespace

void RateUsInvoker::OnEnable() {
  if (!rateUsPanel) return;
  if (PlayerPrefs::GetInt(PrefKeys::RateUs, 0) != 1 &&
      PlayerPrefs::GetInt(PrefKeys::CurLevelCount, 1) == kAskAtLevelCount)
    rateUsPanel->SetActive(true);
}

void RateUsHandler::Awake() {
  for (platform::Node* star : AllStars)
    if (star) star->SetActive(false);
}

void RateUsHandler::OnEnable() {
  // A panel shown again starts unlit, with its hint.
  for (platform::Node* star : AllStars)
    if (star) star->SetActive(false);
  if (Hand) Hand->SetActive(true);
}

void RateUsHandler::FillImage(float fillAmount) {
  platform::Log::Line("fillAmount: " + std::to_string(fillAmount));
  float stars = fillAmount * 5.0f;
  if (stars > 0.0f) {
    for (size_t i = 0; i < AllStars.size(); ++i) {
      if (!(static_cast<float>(i) < stars) && i > 0) break;
      if (AllStars[i]) AllStars[i]->SetActive(true);
    }
  }
  // k / 5 * 5 lands on k only up to rounding: the event carries the whole number of stars pressed.
  AnalyticsReport::NamedEvent("RateUs_Stars_" + std::to_string(static_cast<int>(std::lround(stars))));
  if (fillAmount >= 0.8f - 1e-6f) {
    PlayerPrefs::SetInt(PrefKeys::RateUs, 1);
    AnalyticsReport::NamedEvent("RateUs_Panel_Opened");
    if (reviewManager) reviewManager->SetActive(true);
  } else {
    platform::Log::Line("RateUs_Panel_Closed");
  }
  platform::DelayedCalls::After(*this, kCloseDelay, [this] { ClosePanel(); });
  if (Hand) Hand->SetActive(false);
}

void RateUsHandler::ClosePanel() { node().SetActive(false); }

void ReviewRequester::OnEnable() {
  auto& store = world().Get<platform::StoreReview>();
  store.RequestReview();
  if (pageLabel) pageLabel->SetText(std::string(platform::StoreReview::kStorePage));
}

}  // namespace Scripts::Profiles::Panel

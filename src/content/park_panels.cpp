#include "content/park_panels.h"

#include <cmath>
#include <string>

#include "driving/bus_system.h"
#include "platform/ads.h"
#include "platform/animation.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace content {

namespace {
const int kShow = platform::Animator::StringToHash("Show");

void SetShown(platform::CanvasGroup& g, bool shown) {
  g.SetAlpha(shown ? 1.0f : 0.0f);
  g.interactable = shown;
  g.blocksRaycasts = shown;
}
}  // namespace

void PopupShowAnimation::LateUpdate() {
  if (!animator || !animator->ConsumeTrigger(kShow)) return;
  platform::Node& n = node();
  platform::Tweens::KillAll(n);
  platform::Tweens::Scale(n, 1.0f, popSeconds).SetEase(platform::Ease::OutBack).OnComplete([this] {
    platform::Tweens::Scale(node(), 0.0f, popSeconds).SetEase(platform::Ease::InBack).SetDelay(holdSeconds);
  });
}

void LocalVideoPanel::Awake() {
  if (group) SetShown(*group, false);
  if (closeButton)
    closeButton->AddListener(*this, [this] {
      if (provider && provider->showing()) provider->Close();
    });
}

void LocalVideoPanel::LateUpdate() {
  bool showing = provider && provider->showing();
  if (showing != _shown) {
    _shown = showing;
    if (group) SetShown(*group, showing);
    _shownSeconds = -1;
  }
  if (!showing || !countdown) return;
  int seconds = static_cast<int>(std::ceil(provider->secondsLeft()));
  if (seconds != _shownSeconds) {
    _shownSeconds = seconds;
    countdown->SetText(std::to_string(seconds));
  }
}

void PassengerCounter::Update() {
  auto* bus = static_cast<Scripts::Systems::Bus::BusSystem*>(_bus.get());
  if (!bus || !bus->isActiveAndEnabled()) {
    bus = nullptr;
    _bus = nullptr;
    if (--_searchIn > 0) return;
    _searchIn = 30;
    bus = world().FindObjectOfType<Scripts::Systems::Bus::BusSystem>();
    if (!bus) return;
    _bus = bus;
  }
  const int riding = static_cast<int>(bus->ridingPassengers.size());
  if (riding == _shown || !count) return;
  _shown = riding;
  count->SetText(std::to_string(riding));
}

}  // namespace content

/*
 * Polls other objects each frame and changes the screen when their state does. The pop-up
 * animation waits for an animator trigger, the video panel follows its provider's showing flag,
 * and the two driving displays search the world for a BusSystem and keep it in a Ref between
 * searches. The label writers remember the last number shown and rewrite only on a change.
 */
#include "content/park_panels.h"

#include <cmath>
#include <string>

#include "driving/bus_system.h"
#include "driving/obstacles.h"
#include "platform/ads.h"
#include "platform/animation.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace content {

namespace {
const int kShow = platform::Animator::StringToHash("Show");

// The node stays active so its LateUpdate keeps polling; transparency alone would leave a hidden
// panel taking touches.
void SetShown(platform::CanvasGroup& g, bool shown) {
  g.SetAlpha(shown ? 1.0f : 0.0f);
  g.interactable = shown;
  g.blocksRaycasts = shown;
}
}  // namespace

void PopupShowAnimation::LateUpdate() {
  if (!animator || !animator->ConsumeTrigger(kShow)) return;
  platform::Node& n = node();
  // Drops a shrink still waiting from an earlier trigger, which would otherwise cut the new
  // showing short.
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
    // Forgets the old number, so the next showing writes its label even if it starts on the same
    // value.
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
    // The counter starts at 0, so the first frame searches at once; after that every 30th frame
    // without a bus does.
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

void CrossingWarning::Update() {
  namespace Obstacles = Scripts::Profiles::Obstacles;
  auto* bus = static_cast<Scripts::Systems::Bus::BusSystem*>(_bus.get());
  // The level's crossings change with the level and the bus with the choice: both are looked up again
  // once a second (a search of the world), never every frame.
  if (--_searchIn <= 0) {
    _searchIn = 60;
    bus = world().FindObjectOfType<Scripts::Systems::Bus::BusSystem>();
    _bus = bus;
    _crossings.clear();
    if (bus) {
      for (auto* o : world().FindObjectsOfType<Obstacles::AnimalObstacle>()) _crossings.emplace_back(o);
      for (auto* o : world().FindObjectsOfType<Obstacles::HumanObstacle>()) _crossings.emplace_back(o);
      for (auto* o : world().FindObjectsOfType<Obstacles::TrainObstacle>()) _crossings.emplace_back(o);
    }
  }
  bool ahead = false;
  if (bus && bus->isActiveAndEnabled()) {
    const platform::Vec3 at = bus->node().position(), facing = bus->node().forward();
    for (const auto& ref : _crossings) {
      const platform::Component* o = ref.get();
      if (!o || !o->isActiveAndEnabled()) continue;
      const platform::Vec3 to = o->node().position() - at;
      // Distance ahead of the bus; the cross product below gives the sideways distance. Facing +z,
      // an animal at (5, 0, 30) from the bus counts, while one at (15, 0, 30) is more than 12 to
      // the side and does not.
      const float along = glm::dot(to, facing);
      if (along > 0.0f && along < kAhead &&
          std::abs(glm::dot(to, glm::cross(facing, platform::Vec3(0, 1, 0)))) < 12.0f)
        ahead = true;
    }
  }
  if (!sign) return;
  if (sign->activeSelf() != ahead) sign->SetActive(ahead);
  _pulse = ahead ? _pulse + platform::Time::deltaTime() : 0.0f;
  // Swings the scale between 0.92 and 1.08, starting near 1 because _pulse is reset while nothing
  // is ahead.
  if (ahead) sign->SetLocalScale(platform::Vec3(1.0f + 0.08f * std::sin(_pulse * 9.0f)));
}

}  // namespace content

/*
 * Times the start-up screen with two independent frame counters: one requests the next scene once,
 * the other grows and resets the label.
 */
#include "presentation/start_game.h"

#include "platform/scenes.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace Scripts::Managers {

void StartGame::Start() { _started = true; }

void StartGame::Update() {
  if (!_started || _loading) return;
  _elapsed += platform::Time::deltaTime();
  if (_elapsed < waitSeconds) return;
  // Set before the request, so later frames return early and cannot ask for the scene again.
  _loading = true;
  auto& scenes = platform::Scenes::Get();
  scenes.Load(scenes.activeIndex() + 1);
}

void SplashAnimation::Start() {
  if (loadingText) loadingText->SetText(kText);
}

void SplashAnimation::Update() {
  if (!loadingText) return;
  _elapsed += platform::Time::deltaTime();
  if (_holding) {
    if (_elapsed < kDelay) return;
    _holding = false;
    _elapsed = 0.0f;
    _dots = 0;
    loadingText->SetText(kText);
    return;
  }
  // With the defaults, dots come at 0.3, 0.6 and 0.9 s, and the label resets at about 1.15 s.
  if (_elapsed < delayBwDots) return;
  _elapsed = 0.0f;
  loadingText->SetText(loadingText->text + ".");
  if (++_dots >= numberOfDots) _holding = true;
}

}  // namespace Scripts::Managers

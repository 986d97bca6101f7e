// start_game.h — the start-up screen: it waits, then loads the scene after it in the build order (the
// game), while its label reads "Loading", "Loading.", "Loading.." ... over and over.
//
// Who calls it: nothing; both run on the start-up scene from its first frame (content/startup_ui.h).
#pragma once

#include "platform/scene.h"

namespace platform {
class Label;
}

namespace Scripts::Managers {

class StartGame : public platform::Component {
 public:
  float waitSeconds = 7.0f;  ///< [s] on screen before the game loads

  void Start() override;
  void Update() override;
  bool loading() const { return _loading; }

 private:
  float _elapsed = 0.0f;
  bool _started = false;
  bool _loading = false;
};

class SplashAnimation : public platform::Component {
 public:
  static constexpr float kDelay = 0.25f;  ///< [s] the full row of dots holds this long
  static constexpr const char* kText = "Loading";

  platform::Label* loadingText = nullptr;
  float delayBwDots = 0.3f;  ///< [s]
  int numberOfDots = 3;

  void Start() override;
  void Update() override;

 private:
  float _elapsed = 0.0f;
  int _dots = 0;
  bool _holding = false;  // the row is full: waiting before it starts again
};

}  // namespace Scripts::Managers

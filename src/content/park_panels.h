// park_panels.h — the two small interface behaviours the park's screen needs besides the game's panels.
//
//   PopupShowAnimation  the no-video pop-up's "Show" animation: when its animator's "Show" trigger fires,
//                       the pop-up pops in, stays a moment and shrinks back to nothing
//   LocalVideoPanel     the built-in rewarded "video": a full-screen panel shown while the local video
//                       provider shows, with the seconds left and a close button (closing earns nothing)
//   PassengerCounter    the driving screen's count of the passengers riding the bus in use
//   CrossingWarning     the driving screen's "WATCH OUT!" while an animal, a person or a train crosses (or
//                       waits to cross) the road within kAhead units ahead of the bus
//
// Who calls it: the park builder adds them; AdsCaller fires the pop-up's trigger; the player (or the
// simulator's `press VideoClose`) presses the close button.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace platform {
class Animator;
class Button;
class CanvasGroup;
class Label;
class LocalVideoProvider;
}  // namespace platform

namespace content {

class PopupShowAnimation : public platform::Component {
 public:
  platform::Animator* animator = nullptr;  ///< the trigger "Show" is consumed here
  float popSeconds = 0.25f;                ///< [s, > 0] to pop in and to shrink away
  float holdSeconds = 1.5f;                ///< [s, >= 0] fully shown

  void LateUpdate() override;
};

class LocalVideoPanel : public platform::Component {
 public:
  platform::LocalVideoProvider* provider = nullptr;
  platform::CanvasGroup* group = nullptr;
  platform::Label* countdown = nullptr;  ///< whole seconds left
  platform::Button* closeButton = nullptr;

  void Awake() override;  ///< hides the panel, binds the close button
  void LateUpdate() override;

 private:
  bool _shown = false;
  int _shownSeconds = -1;
};

// Reads the riding passengers of the bus in use once a frame and writes the count when it changes. The bus
// is looked up again only when the one it had is gone or switched off (a bus change), at most twice a
// second, so the park's frames pay nothing.
class PassengerCounter : public platform::Component {
 public:
  platform::Label* count = nullptr;

  void Update() override;

 private:
  platform::Ref<platform::Component> _bus;  // the BusSystem
  int _shown = -1;
  int _searchIn = 0;  // frames until the next look-up
};

class CrossingWarning : public platform::Component {
 public:
  static constexpr float kAhead = 40.0f;  ///< [units] how far ahead of the bus a crossing is announced
  platform::Node* sign = nullptr;         ///< shown while a crossing is ahead, pulsing

  void Update() override;

 private:
  platform::Ref<platform::Component> _bus;                     // the BusSystem
  std::vector<platform::Ref<platform::Component>> _crossings;  // animals, people and trains of the level
  int _searchIn = 0;    // frames until the bus and crossings are looked up
  float _pulse = 0.0f;  // [s] time shown, for the pulse
};

}  // namespace content

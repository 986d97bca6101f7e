// presentation_links.h — what the game's subsystems ask of the presentation: sounds, one-shot effects, the
// hiring panel, the end-of-drive summary, a short camera zoom and the shine on an interface element.
//
// The audio manager, the particles manager, the hiring panel, the interface manager and the camera manager
// implement these and publish themselves in Instance; until one is published (a test world without it, a
// scene being torn down) callers skip the step, as they do for any manager not yet published. The shine
// has no Instance: its owner holds the one on its element.
#pragma once

#include "platform/scene.h"

namespace platform {
class Button;
}

namespace Scripts::Managers {

// Plays the game's sounds by their name in the sound table ("Hit", "PopIn", "Serve", ...).
class IAudioManager {
 public:
  static platform::WorldStatic<IAudioManager*> Instance;
  virtual ~IAudioManager() = default;
  virtual void PlaySound(std::string_view sound) = 0;    ///< from its start, even if playing
  virtual void PlayOneShot(std::string_view sound) = 0;  ///< only if not already playing
  virtual void StopSound(std::string_view sound) = 0;
};

// One-shot visual effects at a point of the world.
class IParticlesManager {
 public:
  static platform::WorldStatic<IParticlesManager*> Instance;
  virtual ~IParticlesManager() = default;
  virtual void PlayUnlockVfxAt(platform::Vec3 position) = 0;
  virtual void PlayUpgradeVfxAt(platform::Vec3 position) = 0;
  virtual void PlayRewardedCashVfxAt(platform::Vec3 position) = 0;
  // A burst of up to `emissionCount` notes from `position` that flies to `target`.
  virtual void PlayCashPickVfx(platform::Vec3 position, int emissionCount, platform::Node& target) = 0;
};

// What a drive brought, as the driving side reports it at the route's end, for the transition screen.
class IRouteSummary {
 public:
  static platform::WorldStatic<IRouteSummary*> Instance;
  virtual ~IRouteSummary() = default;
  // The fare the route's end dropped onto the park's pile, in the wallet's cash. Reported once per route's
  // end, before the screen shows.
  virtual void ReportFare(int cash) = 0;  ///< [cash, >= 0]
};

// A short look at something of the park, over the view of the current mode.
class ICameraZoom {
 public:
  static platform::WorldStatic<ICameraZoom*> Instance;
  virtual ~ICameraZoom() = default;
  // Eases to a view of `target` for `seconds`, then glides back. A zoom asked for while one runs replaces it.
  virtual void ZoomTo(platform::Node& target, float seconds) = 0;
};

}  // namespace Scripts::Managers

namespace Scripts::Effects {

// A shine that sweeps across an interface element, switched by whoever owns the element (the XP button).
class IShineAnimator {
 public:
  virtual ~IShineAnimator() = default;
  virtual void SetAnimation(bool val) = 0;  ///< on: sweeps over and over; off: stops and hides it
  virtual bool animating() const = 0;
};

}  // namespace Scripts::Effects

namespace Scripts::Profiles::Panel {

// The panel a helper spot opens: "watched / needed" with a video button, or a reward bar.
class IHiringPanel {
 public:
  static platform::WorldStatic<IHiringPanel*> Instance;
  virtual ~IHiringPanel() = default;
  virtual void PopulateThePanel(int adsCount, int curAdsWatched, bool giveReward) = 0;
  virtual void CloseThePanel() = 0;          ///< also detaches every action of the button
  virtual platform::Button* adButton() = 0;  ///< the button a spot attaches its one action to; may be null
};

}  // namespace Scripts::Profiles::Panel

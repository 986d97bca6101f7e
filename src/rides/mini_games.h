// mini_games.h — the restock by play: the restock panel the booth of an empty shop opens (play or video),
// the swipe that feeds both mini-games (Swerve), the balloon mini-game (blow two balloons up by swiping
// up) and the gift mini-game (cut two boxes open by swiping), the park's props around an action
// (ActionsManager), the offer after the game, and the balloon shop's timed-helper offer. Every action ends
// with OnReturnToNormal, which resets the panel, the games and the props; items already made stay on the
// shop's counter.
//
// Who calls it: a ride booth (IItemAdditionPanel), the panel's buttons, the event hub, the content builder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/shop_links.h"
#include "core/utility.h"
#include "platform/scene.h"

namespace platform {
class Button;
class CanvasGroup;
class Collider;
class Image;
class Label;
}  // namespace platform

namespace Scripts::Systems {

// The first finger's movement along one screen axis in the last frame, in pixels; 0 at rest.
class Swerve : public platform::Component {
 public:
  bool isHorizontal = false;
  float moveFactor = 0.0f;
  bool onScreenHold = false;

  void Update() override;

 private:
  float lastFramePos = 0.0f;
};

// Blow balloons up: an upward swipe inflates the balloon on the spawning point; two balloons make a game.
class BalloonController : public platform::Component {
 public:
  static constexpr int kBalloonsPerGame = 2;

  // Set by the content builder.
  float fillMultiplier = 0.004f;  ///< growth per pixel of swipe and second [> 0]
  float unfilledAmount = 0.2f;    ///< scale of an empty balloon
  float animationSpeedLerp = 6.0f;
  platform::Ref<Swerve> swerve;
  platform::Ref<platform::Node> balloonFillerGuy;
  platform::Ref<platform::Node> balloonSpawningPoint;
  const Scripts::Scriptables::Utility* utility = nullptr;

  platform::Node* curBalloon() const { return _curBalloon.get(); }
  int totalBalloonsMade = 0;
  bool startFillingBalloons = false;
  float curAnimSpeed = 0.0f;

  void OnStartNewAction(ActionType action);
  void OnTaskComplete();
  void OnReturnToNormal();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void MakeEmptyBalloon();

  platform::Ref<platform::Node> _curBalloon;
  bool playAnim = false;
  bool playSound = false;
  float curTimer = 1.0f;
  float toLerp = 0.0f;
};

// Cut gift boxes open: the box opens while the finger moves (a backward swipe closes it again); two gifts
// make a game. The box is open when its opening has run for one unit of its speed.
class GiftController : public platform::Component {
 public:
  static constexpr int kGiftsPerGame = 2;
  static constexpr float kRecutDelay = 0.5f;  ///< [s] from a new box to cutting it
  static constexpr float kNextBoxDelay = 1.0f;

  // Set by the content builder.
  float requiredAmountOfLerp = 0.02f;  ///< opening speed per pixel of swipe and second
  platform::Ref<Swerve> swerve;
  platform::Ref<platform::Node> giftBoxSpawnPoint;
  const Scripts::Scriptables::Utility* utility = nullptr;
  std::string giftBoxTemplate = "GiftBox";
  // The cut shows on the box: its parts named from `lidPrefix` ("Lid", "LidRibbon") rise and tip back
  // with the opening's progress, so a faster swipe is seen lifting the lid faster.
  std::string lidPrefix = "Lid";
  float lidLift = 0.3f;   ///< [m, >= 0] how far the lid has risen when the box opens
  float lidTilt = 60.0f;  ///< [deg] how far it has tipped back by then

  int totalGiftsOpened = 0;
  bool startCuttingGiftBox = false;
  float curLerpAmount = 0.0f;
  float openProgress() const { return _open; }
  platform::Node* curGiftBox() const { return _box.get(); }

  void OnStartNewAction(ActionType action);
  void CheckForNextGift();
  void OnTaskComplete() { startCuttingGiftBox = false; }
  void OnReturnToNormal();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void MakeGiftBox();
  void ShowTheCut();

  struct LidPart {
    platform::Ref<platform::Node> node;
    platform::Vec3 closedAt{0.0f};
    platform::Quat closedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  std::vector<LidPart> _lid;  ///< the current box's lid, found when the box is made
  platform::Ref<platform::Node> _box;
  platform::Ref<platform::Node> prevGift;
  float _open = 0.0f;
};

// The park around an action: the carried cash stack hidden during the shop actions; for the drinks
// delivery the player's figure gives way to the car and the truck, and the car goes back to where it started
// when the action ends. The running action for whoever asks. The view is the camera manager's
// (presentation), which hears the same events.
class ActionsManager : public platform::Component {
 public:
  platform::Ref<platform::Node> playerCashStack;
  platform::Ref<platform::Node> playerFigure;
  platform::Ref<platform::Node> car, truck;  ///< hidden outside the delivery

  ActionType current() const { return _current; }

  void OnStartNewAction(ActionType action);
  void OnReturnToNormal();

  void OnEnable() override;
  void OnDisable() override;

 private:
  ActionType _current = ActionType::None;
  platform::Vec3 _carStart{0.0f};
  platform::Quat _carStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool _carPlaced = false;
};

class BalloonMachine;

// The balloon shop's timed-helper offer: a spot beside the shop (shown by the shop while no helper works)
// whose panel opens while the player stands on it; its button asks for the helper video.
class HelperBalloon : public platform::Component {
 public:
  platform::Ref<platform::Node> myPanel;
  platform::Ref<BalloonMachine> myMachine;
  platform::Button* videoBtn = nullptr;
  platform::Button* closeBtn = nullptr;

  void GiveMeHelperForSometime();
  void CloseThePanel();

  void Awake() override;
  void OnDisable() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
};

// The restock panel: play the shop's mini-game or watch a video; after the game, a video for more items or
// give up. Publishes itself as IItemAdditionPanel::Instance while active.
class ItemAdditionPanel : public platform::Component, public Scripts::Managers::IItemAdditionPanel {
 public:
  static constexpr float kGiveUpDelay = 1.0f;  ///< [s] from the game's end to the give-up button

  // Set by the content builder.
  platform::Node* panelObj = nullptr;
  platform::Node* actionBar = nullptr;  ///< play or video
  platform::Node* hintBar = nullptr;
  platform::Node* progressBar = nullptr;
  platform::Node* loseItBtnNode = nullptr;
  platform::Image* progression = nullptr;
  platform::Label* currentItemText = nullptr;
  platform::Label* itemsAfterAdText = nullptr;
  platform::Label* playText = nullptr;
  platform::Button* playBtn = nullptr;
  platform::Button* adBtn = nullptr;
  platform::Button* adBtnInPlayMode = nullptr;
  platform::Button* loseItBtn = nullptr;

  bool bottlesPlayable = false;  ///< the drinks delivery exists: the drinks shop offers play too

  bool isOpen() const { return panelObj && panelObj->activeSelf(); }
  float progress() const;

  void PopulateThePanel(Scripts::Interfaces::IAction& action, SwingStyle style) override;
  void ClosePanel() override { CloseThePanel(); }
  void CloseThePanel();
  void BackToNormal();
  void AddProgress(float fillAmount);
  void ResetThePanel();
  void OnTaskComplete();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowPlayMode();
  void ShowChoice();
  bool _isClosed = true;
};

}  // namespace Scripts::Systems

/*
 * Turns finger swipes into shop items and switches the screen and scene between normal play and a
 * restock. Swerve reduces the first touch to moveFactor, which BalloonController and
 * GiftController read to inflate a balloon or open a box. A finished item leaves through
 * MadeItemEvent for its shop's counter, and after enough items TaskCompleteEvent ends the round.
 * StartNewAction sets a game up and ReturnToNormal clears away what is unfinished, so both have to
 * reach the controllers, ActionsManager and ItemAdditionPanel, whose buttons begin and end these
 * rounds.
 */
#include "rides/mini_games.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "core/events_manager.h"
#include "core/presentation_links.h"
#include "platform/input.h"
#include "platform/invoke.h"
#include "platform/physics.h"
#include "platform/pool.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "rides/item_shops.h"

namespace Scripts::Systems {

using Scripts::Managers::EventsManager;

namespace {
void PlaySound(std::string_view name) {
  if (auto* audio = Scripts::Managers::IAudioManager::Instance.get()) audio->PlaySound(name);
}

void Show(platform::Node* n, bool shown) {
  if (n) n->SetActive(shown);
}

// Ends a node the caller owns: pooled nodes go back to the pool, others are destroyed. The
// reference is cleared too, so passing a null or already discarded one has no effect.
void Discard(platform::Ref<platform::Node>& n) {
  if (n) {
    if (platform::Pool::IsFromPool(*n))
      platform::Pool::Despawn(*n);
    else
      platform::World::Current().Destroy(*n);
  }
  n = nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Swerve
// ---------------------------------------------------------------------------------------------------------

void Swerve::Update() {
  const platform::Input& input = platform::Input::Get();
  if (input.touchCount() == 0) return;
  const platform::Touch& t = input.GetTouch(0);
  const float pos = isHorizontal ? t.position.x : t.position.y;
  switch (t.phase) {
    case platform::TouchPhase::Began:
      // The start point comes from this touch, so the first move is measured from where the finger
      // landed and not from where the last swipe ended.
      lastFramePos = pos;
      onScreenHold = true;
      moveFactor = 0.0f;
      break;
    case platform::TouchPhase::Moved:
    case platform::TouchPhase::Stationary:
      // Distance since the last frame, not since the touch began: going from 100 to 130 gives 30,
      // and a finger then held still gives 0.
      moveFactor = pos - lastFramePos;
      lastFramePos = pos;
      break;
    case platform::TouchPhase::Ended:
    case platform::TouchPhase::Canceled:
      moveFactor = 0.0f;
      onScreenHold = false;
      break;
  }
}

// ---------------------------------------------------------------------------------------------------------
// BalloonController
// ---------------------------------------------------------------------------------------------------------

void BalloonController::OnEnable() {
  EventsManager::OnStartNewAction.Add(this, &BalloonController::OnStartNewAction);
  EventsManager::OnTaskComplete.Add(this, &BalloonController::OnTaskComplete);
  EventsManager::OnReturnToNormal.Add(this, &BalloonController::OnReturnToNormal);
}

void BalloonController::OnDisable() {
  EventsManager::OnStartNewAction.Remove(this, &BalloonController::OnStartNewAction);
  EventsManager::OnTaskComplete.Remove(this, &BalloonController::OnTaskComplete);
  EventsManager::OnReturnToNormal.Remove(this, &BalloonController::OnReturnToNormal);
}

void BalloonController::OnStartNewAction(ActionType action) {
  if (action != ActionType::BalloonFilling) return;
  MakeEmptyBalloon();
  Show(balloonFillerGuy.get(), true);
  totalBalloonsMade = 0;
  startFillingBalloons = true;
}

void BalloonController::MakeEmptyBalloon() {
  // Clears a balloon left from an earlier round. If the utility or the spawn point is missing,
  // _curBalloon stays null and Update does nothing.
  Discard(_curBalloon);
  if (!utility || !balloonSpawningPoint) return;
  platform::Node& b = utility->SpawnBalloonAt(*balloonSpawningPoint, true);
  b.SetParent(balloonSpawningPoint.get(), true);
  b.SetLocalScale(platform::Vec3(unfilledAmount));
  _curBalloon = &b;
}

void BalloonController::Update() {
  if (!startFillingBalloons || !_curBalloon) return;
  const float dt = platform::Time::deltaTime();
  // Eases the speed towards toLerp. The step is capped at 1 so that a long frame lands on the
  // target: a factor of 5 over 0.5 s would otherwise overshoot with 2.5.
  curAnimSpeed += (toLerp - curAnimSpeed) * std::min(1.0f, animationSpeedLerp * dt);
  if (playAnim) {
    // From its reset value of 1 the timer runs for about 0.9 s. It is handled before the touch
    // test below, so the animation also winds down after the finger is lifted.
    curTimer -= dt;
    toLerp = 1.0f;
    if (curTimer < 0.1f) {
      playAnim = false;
      toLerp = 0.0f;
      curTimer = 1.0f;
    }
  }
  if (!platform::Input::Get().primaryHeld()) {
    playSound = false;
    return;
  }
  const float move = swerve ? swerve->moveFactor : 0.0f;
  // Swipes in the positive direction fill the balloon; swiping back does not let air out.
  if (move > 0.0f) {
    platform::Vec3 s = _curBalloon->localScale() + platform::Vec3(fillMultiplier * move * dt);
    _curBalloon->SetLocalScale(s);
    playAnim = true;
    if (!playSound) {
      playSound = true;
      PlaySound("BlowAir");
    }
  }
  // The three axes start equal and grow by the same amount, so x stands for the whole size.
  if (_curBalloon->localScale().x < 1.0f) return;
  platform::Node& made = *_curBalloon;
  // The event below passes the balloon to the shop. The reference is cleared first, so neither
  // ReturnToNormal nor the next MakeEmptyBalloon can discard a balloon already handed over.
  _curBalloon = nullptr;
  made.SetLocalScale(platform::Vec3(1.0f));
  EventsManager::MadeItemEvent(ItemType::Balloon, made);
  PlaySound("PopIn");
  ++totalBalloonsMade;
  if (auto* panel = dynamic_cast<ItemAdditionPanel*>(Scripts::Managers::IItemAdditionPanel::Instance.get()))
    panel->AddProgress(static_cast<float>(totalBalloonsMade) * 0.5f);
  if (totalBalloonsMade >= kBalloonsPerGame)
    EventsManager::TaskCompleteEvent();
  else
    MakeEmptyBalloon();
}

void BalloonController::OnTaskComplete() {
  startFillingBalloons = false;
  toLerp = 0.0f;
  curAnimSpeed = 0.0f;
}

void BalloonController::OnReturnToNormal() {
  Show(balloonFillerGuy.get(), false);
  startFillingBalloons = false;
  Discard(_curBalloon);
}

// ---------------------------------------------------------------------------------------------------------
// GiftController
// ---------------------------------------------------------------------------------------------------------

void GiftController::OnEnable() {
  curLerpAmount = 0.0f;
  EventsManager::OnStartNewAction.Add(this, &GiftController::OnStartNewAction);
  EventsManager::OnTaskComplete.Add(this, &GiftController::OnTaskComplete);
  EventsManager::OnReturnToNormal.Add(this, &GiftController::OnReturnToNormal);
  EventsManager::OnGiftOpen.Add(this, &GiftController::CheckForNextGift);
}

void GiftController::OnDisable() {
  EventsManager::OnStartNewAction.Remove(this, &GiftController::OnStartNewAction);
  EventsManager::OnTaskComplete.Remove(this, &GiftController::OnTaskComplete);
  EventsManager::OnReturnToNormal.Remove(this, &GiftController::OnReturnToNormal);
  EventsManager::OnGiftOpen.Remove(this, &GiftController::CheckForNextGift);
}

void GiftController::OnStartNewAction(ActionType action) {
  if (action != ActionType::GiftOpening) return;
  totalGiftsOpened = 0;
  MakeGiftBox();
}

void GiftController::MakeGiftBox() {
  startCuttingGiftBox = true;
  Discard(_box);
  if (!giftBoxSpawnPoint) return;
  platform::Node& box =
      platform::Pool::Spawn(giftBoxTemplate, giftBoxSpawnPoint->position(), giftBoxSpawnPoint->rotation());
  box.SetParent(giftBoxSpawnPoint.get(), true);
  _box = &box;
  _open = 0.0f;
  curLerpAmount = 0.0f;
  _lid.clear();
  // Children whose names start with lidPrefix are stored with their closed pose, which ShowTheCut
  // uses as its base. The search runs before the gift becomes a child, so the gift cannot be taken
  // for a lid part.
  for (platform::Node* part : box.children())
    if (part->name().rfind(lidPrefix, 0) == 0)
      _lid.push_back({part, part->localPosition(), part->localRotation()});
  // The gift waits inside the box; it is the shop's once the box is open.
  if (utility) {
    platform::Node& gift = utility->SpawnGiftItemAt(box);
    gift.SetParent(&box, true);
    prevGift = &gift;
  }
  platform::DelayedCalls::After(*this, kRecutDelay, [this] {
    if (_box) startCuttingGiftBox = true;
  });
}

void GiftController::Update() {
  if (!startCuttingGiftBox || !_box) return;
  const float dt = platform::Time::deltaTime();
  const float move = swerve ? swerve->moveFactor : 0.0f;
  if (move == 0.0f)
    curLerpAmount = 0.0f;
  else
    curLerpAmount += move * requiredAmountOfLerp * dt;
  // curLerpAmount is a speed that builds up while the finger moves and drops to 0 when it stops.
  // At speed 2, a frame of 0.02 s opens the box by 0.04. Swiping back can make it negative, and
  // the lower limit keeps the lid from passing its closed position.
  _open = std::max(0.0f, _open + curLerpAmount * dt);
  ShowTheCut();
  // CheckForNextGift answers by turning startCuttingGiftBox off; otherwise the next frame would
  // send the event again.
  if (_open >= 1.0f) EventsManager::GiftOpenEvent();
}

void GiftController::ShowTheCut() {
  // _open can pass 1, so it is capped for display. The pose is worked out from the closed one each
  // time, so errors do not add up and the lid can move back. At 0.5 a part has half of lidLift and
  // half of lidTilt.
  const float t = std::min(_open, 1.0f);
  const platform::Quat tip = glm::angleAxis(glm::radians(-lidTilt * t), platform::Vec3(1.0f, 0.0f, 0.0f));
  for (LidPart& part : _lid) {
    platform::Node* n = part.node.get();
    if (!n) continue;
    n->SetLocalPosition(part.closedAt + platform::Vec3(0.0f, lidLift * t, 0.0f));
    n->SetLocalRotation(part.closedRotation * tip);
  }
}

void GiftController::CheckForNextGift() {
  startCuttingGiftBox = false;
  ++totalGiftsOpened;
  PlaySound("GiftOpen");
  if (prevGift) {
    platform::Node& gift = *prevGift;
    // The gift leaves the box before the box is hidden, or it would vanish with it. prevGift is
    // cleared before the event, since the gift belongs to the shop from then on.
    gift.SetParent(nullptr, true);
    prevGift = nullptr;
    EventsManager::MadeItemEvent(ItemType::Gift, gift);
  }
  Show(_box.get(), false);
  if (auto* panel = dynamic_cast<ItemAdditionPanel*>(Scripts::Managers::IItemAdditionPanel::Instance.get()))
    panel->AddProgress(static_cast<float>(totalGiftsOpened) * 0.5f);
  if (totalGiftsOpened >= kGiftsPerGame)
    EventsManager::TaskCompleteEvent();
  else
    platform::DelayedCalls::After(*this, kNextBoxDelay, [this] { MakeGiftBox(); });
}

void GiftController::OnReturnToNormal() {
  // prevGift is set while a gift is still in its box, so this drops an unopened gift and not one
  // on the counter. It goes before the box that is its parent.
  if (totalGiftsOpened <= 1) Discard(prevGift);
  totalGiftsOpened = 0;
  startCuttingGiftBox = false;
  // Drops a pending next box, which would otherwise appear after the game has ended.
  platform::DelayedCalls::CancelAll(*this);
  Discard(_box);
}

// ---------------------------------------------------------------------------------------------------------
// ActionsManager
// ---------------------------------------------------------------------------------------------------------

void ActionsManager::OnEnable() {
  EventsManager::OnStartNewAction.Add(this, &ActionsManager::OnStartNewAction);
  EventsManager::OnReturnToNormal.Add(this, &ActionsManager::OnReturnToNormal);
}

void ActionsManager::OnDisable() {
  EventsManager::OnStartNewAction.Remove(this, &ActionsManager::OnStartNewAction);
  EventsManager::OnReturnToNormal.Remove(this, &ActionsManager::OnReturnToNormal);
}

void ActionsManager::OnStartNewAction(ActionType action) {
  if (action == ActionType::None || action == ActionType::GettingFreeBottle) return;
  _current = action;
  Show(playerCashStack.get(), false);
  if (action != ActionType::BringingBottle) return;
  Show(playerFigure.get(), false);
  // Where the car stands now (its shop may have been placed since the park was built) is where it returns.
  if (car) {
    _carStart = car->position();
    _carStartRotation = car->rotation();
    _carPlaced = true;
  }
  Show(car.get(), true);
  Show(truck.get(), true);
}

void ActionsManager::OnReturnToNormal() {
  _current = ActionType::None;
  Show(playerCashStack.get(), true);
  Show(playerFigure.get(), true);
  Show(truck.get(), false);
  if (car) {
    car->SetActive(false);
    // ReturnToNormal follows other actions too, so the car may not have been used yet. Without
    // this test it would be moved to a start pose that was not recorded.
    if (_carPlaced) {
      car->SetPosition(_carStart);
      car->SetRotation(_carStartRotation);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// HelperBalloon
// ---------------------------------------------------------------------------------------------------------

void HelperBalloon::Awake() {
  Show(myPanel.get(), false);
  if (videoBtn) videoBtn->AddListener(*this, [this] { GiveMeHelperForSometime(); });
  if (closeBtn) closeBtn->AddListener(*this, [this] { CloseThePanel(); });
}

void HelperBalloon::OnDisable() { Show(myPanel.get(), false); }

void HelperBalloon::OnTriggerEnter(platform::Collider& other) {
  if (other.CompareTag("Player")) Show(myPanel.get(), true);
}

void HelperBalloon::OnTriggerExit(platform::Collider& other) {
  if (other.CompareTag("Player")) Show(myPanel.get(), false);
}

void HelperBalloon::GiveMeHelperForSometime() {
  Show(myPanel.get(), false);
  if (myMachine) myMachine->ActionAfterWatchingAdTimer();
}

void HelperBalloon::CloseThePanel() { Show(myPanel.get(), false); }

// ---------------------------------------------------------------------------------------------------------
// ItemAdditionPanel
// ---------------------------------------------------------------------------------------------------------

void ItemAdditionPanel::Awake() {
  Show(panelObj, false);
  Show(loseItBtnNode, false);
  if (loseItBtn) loseItBtn->AddListener(*this, [this] { BackToNormal(); });
}

void ItemAdditionPanel::OnEnable() {
  Instance = this;
  EventsManager::OnTaskComplete.Add(this, &ItemAdditionPanel::OnTaskComplete);
  EventsManager::OnReturnToNormal.Add(this, &ItemAdditionPanel::ResetThePanel);
}

void ItemAdditionPanel::OnDisable() {
  // Another panel may have become Instance in the meantime, and that one must stay.
  if (Instance.get() == this) Instance = nullptr;
  EventsManager::OnTaskComplete.Remove(this, &ItemAdditionPanel::OnTaskComplete);
  EventsManager::OnReturnToNormal.Remove(this, &ItemAdditionPanel::ResetThePanel);
}

float ItemAdditionPanel::progress() const { return progression ? progression->fillAmount() : 0.0f; }

void ItemAdditionPanel::PopulateThePanel(Scripts::Interfaces::IAction& action, SwingStyle style) {
  // Removes the listeners of the last shop, or a press would act for that one as well. It also
  // sets _isClosed, so the flag is reset after it.
  CloseThePanel();
  _isClosed = false;
  Show(adBtnInPlayMode ? &adBtnInPlayMode->node() : nullptr, false);
  std::string plus = std::to_string(action.ItemsAfterManualAction());
  plus.insert(plus.begin(), '+');
  if (itemsAfterAdText) itemsAfterAdText->SetText(plus);
  // The button listeners keep this bare pointer, so the action has to stay alive until
  // CloseThePanel removes them.
  Scripts::Interfaces::IAction* act = &action;
  const bool isShop =
      style == SwingStyle::BalloonShop || style == SwingStyle::GiftShop || style == SwingStyle::BottleShop;
  // The delivery is driven, not swiped: its panel gives the screen to the joystick.
  const bool driven = style == SwingStyle::BottleShop;
  if (playBtn)
    playBtn->AddListener(*this, [this, act, isShop, driven] {
      // The action starts first, then the panel adapts: closed for the drinks, in play mode for
      // balloons and gifts, unchanged for other styles.
      act->TakeManualAction();
      if (driven)
        CloseThePanel();
      else if (isShop)
        ShowPlayMode();
    });
  if (adBtn)
    adBtn->AddListener(*this, [this, act] {
      CloseThePanel();
      act->ActionAfterWatchingAd();
    });
  if (adBtnInPlayMode)
    adBtnInPlayMode->AddListener(*this, [this, act] {
      // The order matters: BackToNormal sends ReturnToNormal, which clears actionCalled in the
      // shops. Sent after the request, it would clear the flag that request has just set.
      BackToNormal();
      act->ActionAfterWatchingAd();
    });
  // Without its delivery the drinks shop is restocked by video only.
  if (playBtn) playBtn->node().SetActive(style != SwingStyle::BottleShop || bottlesPlayable);
  Show(panelObj, true);
  const char* title = "";
  const char* play = "";
  switch (style) {
    case SwingStyle::BottleShop:
      title = "Get The Bottles", play = "Get Ice Cream";
      break;
    case SwingStyle::GiftShop:
      title = "Open Gifts", play = "Open GiftBox";
      break;
    case SwingStyle::BalloonShop:
      title = "Fill Balloons", play = "Fill Balloons";
      break;
    default:
      break;
  }
  if (currentItemText) currentItemText->SetText(title);
  if (playText) playText->SetText(play);
}

void ItemAdditionPanel::CloseThePanel() {
  if (currentItemText) currentItemText->SetText("");
  _isClosed = true;
  Show(panelObj, false);
  // loseItBtn is not in this list, because its listener is added once in Awake and has to last.
  for (platform::Button* b : {playBtn, adBtn, adBtnInPlayMode})
    if (b) b->RemoveListeners(*this);
}

void ItemAdditionPanel::ShowPlayMode() {
  Show(panelObj, true);
  Show(actionBar, false);
  Show(hintBar, true);
  Show(progressBar, true);
}

void ItemAdditionPanel::ShowChoice() {
  Show(actionBar, true);
  Show(hintBar, false);
  Show(progressBar, false);
}

void ItemAdditionPanel::BackToNormal() {
  CloseThePanel();
  Show(loseItBtnNode, false);
  ShowChoice();
  // The event below runs ResetThePanel again through its subscription. It sets fixed states, so
  // the second run changes nothing.
  ResetThePanel();
  EventsManager::ReturnToNormalEvent();
}

void ItemAdditionPanel::ResetThePanel() {
  if (progression) progression->SetFillAmount(0.0f);
  Show(panelObj, false);
  Show(adBtnInPlayMode ? &adBtnInPlayMode->node() : nullptr, false);
  Show(loseItBtnNode, false);
  ShowChoice();
}

void ItemAdditionPanel::AddProgress(float fillAmount) {
  if (progression) progression->SetFillAmount(progression->fillAmount() + fillAmount);
}

void ItemAdditionPanel::OnTaskComplete() {
  Show(hintBar, false);
  Show(adBtnInPlayMode ? &adBtnInPlayMode->node() : nullptr, true);
  platform::DelayedCalls::After(*this, kGiveUpDelay, [this] {
    // The panel may be closed during the delay, for instance by choosing the video, and the
    // give-up button must then stay hidden.
    if (!_isClosed) Show(loseItBtnNode, true);
  });
}

}  // namespace Scripts::Systems

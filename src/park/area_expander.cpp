/*
 * Moves the park's end wall outward one stage at a time and pays a growing bonus for each animated
 * move. _curLimitIndex is the next stage to open and indexes all the stage arrays.
 * CheckForMovingOfWall puts a stage in place at once, while AnimateTheWall plays it as a chain in
 * which each step starts the next. The index advances only when the wall lands, which also offers
 * the panel that CloseThePanel pays out.
 */
#include "park/area_expander.h"

#include <climits>

#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/pref_keys.h"
#include "core/presentation_links.h"
#include "core/ride_links.h"
#include "platform/animation.h"
#include "platform/invoke.h"
#include "platform/particles.h"
#include "platform/prefs.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace Scripts::Systems {

using platform::Tweens;
using Scripts::Managers::EventsManager;

namespace {

const int kIdle = platform::Animator::StringToHash("Idle");
const int kExpansion = platform::Animator::StringToHash("Expansion");
const int kTransitionBack = platform::Animator::StringToHash("TransitionBack");

void Trigger(platform::Animator* a, int id) {
  if (a) a->SetTrigger(id);
}

void SetActive(platform::Node* n, bool v) {
  if (n) n->SetActive(v);
}

void SetLocalZ(platform::Node& n, float z) {
  platform::Vec3 p = n.localPosition();
  n.SetLocalPosition(platform::Vec3(p.x, p.y, z));
}

void SetHeightScale(platform::Node& n, float y) {
  platform::Vec3 s = n.localScale();
  n.SetLocalScale(platform::Vec3(s.x, y, s.z));
}

}  // namespace

// The upper bound, 858,993, is the largest count whose bonus() still fits an int.
void AreaExpander::Awake() {
  // A damaged count restarts the bonuses at the first one rather than paying an absurd amount.
  _cashMultiple = platform::PlayerPrefs::GetInt(PrefKeys::CashMultiple, 1, 1, INT_MAX / kBonusPerExpansion);
}

// Records the resting height that the wall is later dropped back to, so it must run before the
// first lift.
void AreaExpander::Start() {
  if (sizePivot) _startYPos = sizePivot->localPosition().y;
}

void AreaExpander::AddWanderArea(size_t k) {
  if (k >= addingColliders.size() || !addingColliders[k]) return;
  if (auto* rides = Scripts::Managers::IRidesRegistry::Instance.get())
    rides->AddNewRandomPoint(*addingColliders[k]);
}

void AreaExpander::HideDark(size_t k) {
  if (k < wallsToShow.size()) SetActive(wallsToShow[k].darkPart, false);
}

// Opens at most the next stage per call, so indices must arrive in ascending order: with
// movingIndices {3, 7}, a 7 that comes before the 3 is ignored.
void AreaExpander::CheckForMovingOfWall(int index) {
  if (_curLimitIndex < 0 || _curLimitIndex >= static_cast<int>(movingIndices.size())) return;
  const size_t k = static_cast<size_t>(_curLimitIndex);
  if (index != movingIndices[k]) return;
  if (k < wallsToShow.size()) {
    SetActive(wallsToShow[k].wallToShow, true);
    SetActive(wallsToShow[k].extras, true);
  }
  AddWanderArea(k);
  HideDark(k);
  if (endWallPivot && k < moveOffsets.size()) SetLocalZ(*endWallPivot, moveOffsets[k]);
  _curLimitIndex += 1;
}

void AreaExpander::AnimateTheWall() {
  // Every expansion of the park is already open: nothing left to move.
  if (_curLimitIndex >= static_cast<int>(moveOffsets.size())) return;
  // The steps below capture k by value, and the check above keeps moveOffsets[k] in range for the
  // slide.
  const size_t k = static_cast<size_t>(_curLimitIndex);
  Trigger(expansionAnimator, kIdle);
  AddWanderArea(k);
  // A tween left on either pivot would pull against the new move.
  if (sizePivot) Tweens::KillAll(*sizePivot);
  if (endWallPivot) Tweens::KillAll(*endWallPivot);
  if (earningCashText) Scripts::Helpers::ExtensionMethods::SetFloatingPoint(bonus(), *earningCashText);
  EventsManager::ExpansionStartedEvent(true);
  HideDark(k);
  _moving = true;

  // The steps are written last to first, because each one holds a copy of the step it starts.
  auto dropped = [this, k] {
    if (dustParticles) dustParticles->Play();
    if (auto* audio = Scripts::Managers::IAudioManager::Instance.get()) audio->PlayOneShot("WallDrop");
    if (k < wallsToShow.size() && wallsToShow[k].extras) {
      platform::Node& extras = *wallsToShow[k].extras;
      extras.SetActive(true);
      Tweens::ScaleY(extras, 1.0f, kExtrasGrowSeconds);
    }
    _curLimitIndex += 1;
    _moving = false;
    if (confettiVfx) confettiVfx->Emit(confettiVfx->maxParticles);
    _panelOffered = true;
    Trigger(expansionAnimator, kExpansion);
  };
  // The extras are flattened while the wall is still up, so that they can grow from 0 to full
  // height once it is down. With no sizePivot there is nothing to lower, and the drop follows at
  // once.
  auto slid = [this, k, dropped] {
    if (k < wallsToShow.size()) {
      SetActive(wallsToShow[k].wallToShow, true);
      if (wallsToShow[k].extras) SetHeightScale(*wallsToShow[k].extras, 0.0f);
    }
    if (!sizePivot) return dropped();
    Tweens::LocalMoveY(*sizePivot, _startYPos, kLiftSeconds)
        .SetEase(platform::Ease::OutSine)
        .OnComplete(dropped);
  };
  auto lifted = [this, k, slid] {
    if (!endWallPivot) return slid();
    Tweens::LocalMoveZ(*endWallPivot, moveOffsets[k], kSlideSeconds)
        .SetEase(platform::Ease::Linear)
        .OnComplete(slid);
  };
  // With no lift tween to carry the delay, a timed call starts the slide after 0.3 s.
  if (!sizePivot) {
    platform::DelayedCalls::After(*this, kLiftDelay, lifted);
    return;
  }
  // From the call to the landing takes 0.3 + 0.25 + 1.0 + 0.25 = 1.8 s.
  Tweens::LocalMoveY(*sizePivot, movingYPos, kLiftSeconds)
      .SetEase(platform::Ease::InSine)
      .SetDelay(kLiftDelay)
      .OnComplete(lifted);
}

void AreaExpander::CloseThePanel() {
  // Only an offered panel pays: a second press, or a press with no expansion behind it, gives nothing.
  if (!_panelOffered) return;
  // Cleared before the events go out, so a listener that calls back in here cannot be paid again.
  _panelOffered = false;
  // Pays before the count goes up, since bonus() reads the count: at 3 it pays 7,500, and the next
  // panel offers 10,000.
  EventsManager::CloseRewardPanelEvent(bonus());
  Trigger(expansionAnimator, kTransitionBack);
  _cashMultiple += 1;
  platform::PlayerPrefs::SetInt(PrefKeys::CashMultiple, _cashMultiple);
  EventsManager::CashUpdatedEvent();
  EventsManager::ExpansionStartedEvent(false);
}

}  // namespace Scripts::Systems

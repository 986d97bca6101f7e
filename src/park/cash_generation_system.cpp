#include "park/cash_generation_system.h"

#include <algorithm>

#include "core/extension_methods.h"
#include "core/pref_keys.h"
#include "core/presentation_links.h"
#include "core/progression_links.h"
#include "park/cash_stacking_system.h"
#include "park/park_data.h"
#include "platform/invoke.h"
#include "platform/physics.h"
#include "platform/pool.h"
#include "platform/prefs.h"
#include "platform/tween.h"

namespace Scripts::Systems {

using platform::PlayerPrefs;
using platform::Pool;
using platform::Quat;
using platform::Vec3;
using Player::CashStackingSystem;
using Player::CollisionForCash;

namespace {
const Quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
constexpr float kJumpPower = 1.0f;    // [units]
constexpr float kJumpSeconds = 0.5f;  // [s]
constexpr float kEpsilon = 1e-4f;     // [units] float sums of offsets reach a grid edge within this

// "Reached the edge", tolerant of the float error of repeated additions (0.3 + 0.3 + 0.3 < 0.9).
bool AtLeast(float value, float edge) { return value >= edge - kEpsilon; }
float NotBelowZero(float v) { return v < kEpsilon ? 0.0f : v; }
}  // namespace

void CashGenerationSystem::Awake() {
  static const Scriptables::Data::CashOffsetData kBuiltIn{};
  const auto& o = offsetData ? *offsetData : kBuiltIn;
  _yOffset = o.yOffset;
  _xOffset = o.xOffset;
  _zOffset = o.zOffset;
  _maxXVal = o.maxXVal;
  _maxZVal = o.maxZVal;
  if (dontSave) return;

  _cashKey = PrefKeys::Cash(prefsId);
  _amountKey = PrefKeys::CashAmount(prefsId);
  const int notes = PlayerPrefs::GetInt(_cashKey, 0);
  curCashAmount = PlayerPrefs::GetInt(_amountKey, 0);
  platform::Node& origin = Origin();
  for (int i = 0; i < notes; ++i) {
    platform::Node& note = Pool::Spawn(cashPrefab, node().position(), kIdentity, &origin);
    cashMade.emplace_back(note);
    note.SetLocalPosition(cursor());
    note.SetLocalScale(Vec3(1.0f));
    note.SetLocalEulerAngles(Vec3(0.0f));
    AdvanceCursor();
  }
}

// ----- layout ---------------------------------------------------------------------------------------------

void CashGenerationSystem::AdvanceCursor() {
  if (useVertical) {
    curYPos += _yOffset;
    return;
  }
  curZPos += _zOffset;
  if (AtLeast(curZPos, _maxZVal)) {
    curZPos = 0.0f;
    curXPos += _xOffset;
    if (AtLeast(curXPos, _maxXVal)) {
      curXPos = 0.0f;
      curYPos += _yOffset;
    }
  }
}

void CashGenerationSystem::StepCursorBack() {
  if (useVertical) {
    curYPos = NotBelowZero(curYPos - _yOffset);
    return;
  }
  curZPos -= _zOffset;
  if (curZPos < -kEpsilon) {
    curZPos = 0.0f;
    curXPos -= _xOffset;
    if (curXPos < -kEpsilon) {
      curXPos = 0.0f;
      curYPos = NotBelowZero(curYPos - _yOffset);
    }
  }
  curZPos = NotBelowZero(curZPos);
  curXPos = NotBelowZero(curXPos);
}

platform::Ref<platform::Node> CashGenerationSystem::GetLastItemFromStack() {
  if (cashMade.empty()) {
    Save();
    return nullptr;
  }
  platform::Ref<platform::Node> top = cashMade.back();
  cashMade.pop_back();
  StepCursorBack();
  Save();
  return top;
}

// ----- adding ---------------------------------------------------------------------------------------------

void CashGenerationSystem::AddCash(int amount, platform::Node& spawningPos) {
  if (amount <= 0) return;
  curCashAmount += amount;
  const int shown = amount <= kMostNotesShown ? amount : (amountToGive == 0 ? kMostNotesShown : amountToGive);
  for (int i = 0; i < shown; ++i) AddCashStack(spawningPos);
  // The units are stored even when no note shows them.
  Save();
}

void CashGenerationSystem::AddWithoutDelay(int amount) {
  if (amount <= 0) return;
  curCashAmount += amount;
  for (int i = 0; i < amount; ++i) AddCashStack(node());
  Save();
}

void CashGenerationSystem::AddCashStack(platform::Node& spawnPos) {
  platform::Node& note = Pool::Spawn(cashPrefab, spawnPos.position(), kIdentity, &Origin());
  cashMade.emplace_back(note);
  note.SetLocalScale(Vec3(1.0f));
  platform::Tweens::LocalJump(note, cursor(), kJumpPower, 1, kJumpSeconds).SetEase(platform::Ease::InOutSine);
  note.SetLocalEulerAngles(Vec3(0.0f));
  AdvanceCursor();
  Save();
}

void CashGenerationSystem::Save() {
  if (dontSave || _holdSaves) return;
  PlayerPrefs::SetInt(_cashKey, static_cast<int>(cashMade.size()));
  PlayerPrefs::SetInt(_amountKey, curCashAmount);
}

// ----- taking ---------------------------------------------------------------------------------------------

void CashGenerationSystem::ClearAllTheCash() {
  const size_t count = cashMade.size();
  for (size_t i = 0; i < count; ++i)
    if (platform::Ref<platform::Node> note = GetLastItemFromStack()) Pool::Despawn(*note);
  curCashAmount = 0;
  cashMade.clear();
  curXPos = curYPos = curZPos = 0.0f;
  Save();
}

void CashGenerationSystem::PickByPlayer(CollisionForCash& player) {
  CashStackingSystem* stack = player.cashStackingSystem;
  if (!stack) return;  // nobody to pay: the pile stays
  const int len = curCashAmount;
  if (len != 0)
    if (auto* audio = Managers::IAudioManager::Instance.get()) audio->PlaySound("Hit");
  // The store keeps the pile as it was until the money has landed in the wallet 0.75 s from now: a kill in
  // between gives the pile back rather than losing it.
  _holdSaves = len != 0;
  ClearAllTheCash();
  _holdSaves = false;
  if (len == 0) return;

  Scripts::Helpers::HapticPulse();
  if (auto* fx = Managers::IParticlesManager::Instance.get())
    fx->PlayCashPickVfx(node().position() + Vec3(0.0f, 1.0f, 0.0f), len,
                        stack->spawnPos ? *stack->spawnPos : stack->node());
  // The receiver owns the payment: it still lands if this pile goes away meanwhile.
  platform::DelayedCalls::After(*stack, kPayDelay,
                                [ref = platform::Ref<CashStackingSystem>(stack),
                                 pile = platform::Ref<CashGenerationSystem>(this), len] {
                                  if (CashStackingSystem* s = ref.get()) s->StackCashOnPlayer(len);
                                  if (CashGenerationSystem* p = pile.get()) p->Save();
                                });
}

void CashGenerationSystem::OnTriggerEnter(platform::Collider& other) {
  auto* player = other.node().GetComponent<CollisionForCash>();
  if (!player) return;
  // Only the pick-up volume itself, not another volume on the same node.
  if (player->myCollider && &other != player->myCollider) return;

  if (useForVipShowing && curCashAmount > 0) {
    const int picks = PlayerPrefs::GetInt(PrefKeys::PickCount, 0);
    if (picks == 1)
      for (size_t i = 0, n = pickedCash.size(); i < n && i < pickedCash.size(); ++i)
        if (pickedCash[i]) pickedCash[i]();
    PlayerPrefs::SetInt(PrefKeys::PickCount, picks + 1);
  }

  PickByPlayer(*player);

  if (useForTutorial && !OnBoarding::ITutorialProgress::TutorialComplete.get())
    if (auto* tutorial = OnBoarding::ITutorialProgress::Instance.get()) {
      if (tutorial->curTutState() == TutorialState::PickingCash)
        tutorial->SetStateTo(TutorialState::UnlockFirstSwing);
      if (tutorial->curTutState() == TutorialState::LookAtTipDropped)
        tutorial->SetStateTo(TutorialState::Completed);
    }
}

}  // namespace Scripts::Systems

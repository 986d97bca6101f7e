#include "park/cash_generation_system.h"

#include <algorithm>
#include <climits>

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
int SaturatedAdd(int a, int b) {
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}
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
  // Checked against what the game can have stored: units are never negative, and what is shown is capped
  // (the units, the money, are kept whatever the notes say).
  const int notes = PlayerPrefs::GetInt(_cashKey, 0, 0, kMostNotesRestored, platform::OutOfRange::Clamp);
  curCashAmount = PlayerPrefs::GetInt(_amountKey, 0, 0, INT_MAX);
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
  curCashAmount = SaturatedAdd(curCashAmount, amount);
  const int shown = amount <= kMostNotesShown ? amount : (amountToGive == 0 ? kMostNotesShown : amountToGive);
  for (int i = 0; i < shown; ++i) AddCashStack(spawningPos);
  // The units are stored even when no note shows them.
  Save();
}

void CashGenerationSystem::AddWithoutDelay(int amount) {
  if (amount <= 0) return;
  curCashAmount = SaturatedAdd(curCashAmount, amount);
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
  if (dontSave) return;
  PlayerPrefs::SetInt(_cashKey, SaturatedAdd(static_cast<int>(cashMade.size()), _notesInFlight));
  PlayerPrefs::SetInt(_amountKey, SaturatedAdd(curCashAmount, _unitsInFlight));
}

void CashGenerationSystem::Landed(int units, int notes) {
  _unitsInFlight = std::max(0, _unitsInFlight - units);
  _notesInFlight = std::max(0, _notesInFlight - notes);
  Save();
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
  if (!stack) return;                          // nobody to pay: the pile stays
  const int len = std::max(0, curCashAmount);  // units below zero are nothing to pay, never a charge
  if (len != 0)
    if (auto* audio = Managers::IAudioManager::Instance.get()) audio->PlaySound("Hit");
  // The money is in the air for 0.75 s: the store keeps counting it with the pile until the frame in which
  // it lands in the wallet, so a kill in between gives the pile back (and cash added meanwhile with it).
  const int notes = len != 0 ? static_cast<int>(cashMade.size()) : 0;
  _unitsInFlight = SaturatedAdd(_unitsInFlight, len);
  _notesInFlight = SaturatedAdd(_notesInFlight, notes);
  ClearAllTheCash();
  if (len == 0) return;

  Scripts::Helpers::HapticPulse();
  if (auto* fx = Managers::IParticlesManager::Instance.get())
    fx->PlayCashPickVfx(node().position() + Vec3(0.0f, 1.0f, 0.0f), len, stack->notesTarget());
  // The receiver owns the payment: it still lands if this pile goes away meanwhile.
  platform::DelayedCalls::After(
      *stack, kPayDelay,
      [ref = platform::Ref<CashStackingSystem>(stack), pile = platform::Ref<CashGenerationSystem>(this), len,
       notes, saved = !dontSave, cashKey = _cashKey, amountKey = _amountKey] {
        if (CashStackingSystem* s = ref.get()) s->StackCashOnPlayer(len);
        if (CashGenerationSystem* p = pile.get()) {
          p->Landed(len, notes);
        } else if (saved) {
          // The pile went away meanwhile: take what landed out of its stored counts, in this same frame.
          PlayerPrefs::SetInt(amountKey, std::max(0, PlayerPrefs::GetInt(amountKey, 0) - len));
          PlayerPrefs::SetInt(cashKey, std::max(0, PlayerPrefs::GetInt(cashKey, 0) - notes));
        }
      });
}

void CashGenerationSystem::OnTriggerEnter(platform::Collider& other) {
  auto* player = other.node().GetComponent<CollisionForCash>();
  if (!player) return;
  // Only the pick-up volume itself, not another volume on the same node.
  if (player->myCollider && &other != player->myCollider) return;

  if (useForVipShowing && curCashAmount > 0) {
    const int picks = PlayerPrefs::GetInt(PrefKeys::PickCount, 0, 0, INT_MAX);
    if (picks == 1)
      for (size_t i = 0, n = pickedCash.size(); i < n && i < pickedCash.size(); ++i)
        if (pickedCash[i]) pickedCash[i]();
    PlayerPrefs::SetInt(PrefKeys::PickCount, SaturatedAdd(picks, 1));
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

/*
 * Keeps the player's tower of notes, its two stored counts and the money of pick-ups and rewards
 * in step. Awake rebuilds the tower from the store and Start adds the configured extra. Later
 * notes enter through AddNotes at once or through FillTheStackInFakeOrder over several frames, and
 * both end in AppendNote, which counts and saves. Notes leave through RemoveItemFromStack. The
 * wallet is credited apart from the notes and in full, so a full tower costs the player no money.
 * LateUpdate moves the notes first and then the point that flying notes aim at.
 */
#include "park/cash_stacking_system.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/pref_keys.h"
#include "core/presentation_links.h"
#include "core/reward_data.h"
#include "core/save_data.h"
#include "core/utility.h"
#include "park/cash_generation_system.h"
#include "park/cash_manager.h"
#include "park/player_movement.h"
#include "platform/haptics.h"
#include "platform/invoke.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/pool.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace Scripts::Systems::Player {

using Managers::CashManager;
using Managers::EventsManager;
using platform::PlayerPrefs;
using platform::Pool;
using platform::Quat;
using platform::Vec3;

namespace {
constexpr float kRewardFillDelay = 0.5f;  // [s] from the reward to the notes
constexpr int kInvestmentVfxCount = 20;
constexpr int kBucksVfxCount = 5;
constexpr int kVipTipNotes = 20;
const Quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
// The sum is formed in long long, so it cannot overflow before the clamp: INT_MAX plus 20 stays
// INT_MAX instead of wrapping to a negative count.
int SaturatedAdd(int a, int b) {
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}
}  // namespace

// ----- lifecycle ------------------------------------------------------------------------------------------

void CashStackingSystem::Awake() {
  totalCounter = PlayerPrefs::GetInt(PrefKeys::TotalCount, 0, 0, INT_MAX);
  // The notes must be back before the check below, because notesHeld counts them. A stored 620
  // with a capacity of 500 restores 500.
  SpawnRestoredNotes(
      PlayerPrefs::GetInt(PrefKeys::StackCount, 0, 0, std::max(0, stackLimit), platform::OutOfRange::Clamp));
  // The running count has counted every note it holds: a smaller stored count is damage, not play.
  if (totalCounter < notesHeld()) {
    platform::Log::Warning("CashStackingSystem: stored TotalCount " + std::to_string(totalCounter) +
                           " is below the " + std::to_string(notesHeld()) + " notes held; using " +
                           std::to_string(notesHeld()));
    totalCounter = notesHeld();
  }
}

void CashStackingSystem::Start() {
  curSmoothness = smoothInStart;
  _curSmoothTimer = 0.5f;
  if (stackData) {
    SpawnRestoredNotes(stackData->stackCount);
    // The configured count joins the restored one, like its notes join the restored tower.
    totalCounter = SaturatedAdd(totalCounter, std::max(0, stackData->totalCounter));
  }
  // The step from one note to the next. The bottom note sits on the base itself, so at rest ten
  // notes of 0.06 put the top one 9 * 0.06 = 0.54 above it.
  _followOffset = Vec3(0.0f, yOffset, 0.0f);
  _curYPos = yOffset;
}

// The handlers are attached only while the component is enabled; each Add here needs its matching
// Remove in OnDisable.
void CashStackingSystem::OnEnable() {
  EventsManager::OnVipAdded.Add(this, &CashStackingSystem::GiveVipTip);
  EventsManager::OnReward.Add(this, &CashStackingSystem::GiveRewardToPlayer);
  EventsManager::OnCloseRewardPanel.Add(this, &CashStackingSystem::GiveSomeBucksToThePlayer);
}

void CashStackingSystem::OnDisable() {
  EventsManager::OnVipAdded.Remove(this, &CashStackingSystem::GiveVipTip);
  EventsManager::OnReward.Remove(this, &CashStackingSystem::GiveRewardToPlayer);
  EventsManager::OnCloseRewardPanel.Remove(this, &CashStackingSystem::GiveSomeBucksToThePlayer);
}

// Puts notes straight into the tower with no sound, no save and no change to totalCounter, because
// Awake and Start settle that count themselves. With 480 held of 500, a request for 50 spawns 20.
void CashStackingSystem::SpawnRestoredNotes(int count) {
  // Never past the capacity, whatever a damaged store or the configured record asks for.
  count = std::clamp(count, 0, std::max(0, stackLimit - notesHeld()));
  platform::Node* pivot = stackingPivot ? stackingPivot : &node();
  for (int i = 0; i < count; ++i) {
    platform::Node& note = utility ? utility->SpawnCashAt(node())
                                   : Pool::Spawn(cashPrefab, node().position(), node().rotation());
    note.SetParent(pivot);
    stackedItems.emplace_back(note);
  }
}

// ----- notes in and out -----------------------------------------------------------------------------------

void CashStackingSystem::PlayPopIn() {
  // Counted before the audio manager is looked up, so popInCount rises even when there is none.
  ++_popInCount;
  if (auto* audio = Managers::IAudioManager::Instance.get()) audio->PlayOneShot("PopIn");
}

// Pays for the whole pile before showing it: 300 notes add 1500 cash even if the tower has room
// for ten. The product is formed in long long and capped, so a huge pile cannot overflow.
void CashStackingSystem::StackCashOnPlayer(int len) {
  len = std::max(0, len);  // a pick-up never takes money
  Scripts::Helpers::HapticPulse();
  PlayPopIn();
  if (auto* wallet = CashManager::Instance.get())
    wallet->AddCash(
        static_cast<int>(std::min<long long>(static_cast<long long>(kCashPerNote) * len, INT_MAX)));
  AddNotes(len);
}

void CashStackingSystem::AddNotesWithoutMoney(int len) { AddNotes(len); }

// With 100 notes held of 500, a len of 40 adds 40 notes, but 61 is over the one-by-one limit and
// fills all 400 free places. A negative len adds none. A full tower only plays one sound.
void CashStackingSystem::AddNotes(int len) {
  if (notesHeld() >= stackLimit) {
    PlayPopIn();
    return;
  }
  const int k = len <= kOneByOneLimit ? len : stackLimit - notesHeld();
  platform::Node* base = stackingPos ? stackingPos : &node();
  for (int i = 0; i < k; ++i) {
    platform::Node& note = Pool::Spawn(cashPrefab, base->position(), base->rotation(), base);
    note.SetLocalPosition(Vec3(0.0f));
    note.SetLocalRotation(kIdentity);
    // Room can run out partway through a small pile: with 490 held of 500 and a len of 40, ten
    // notes stay and thirty go back to the pool.
    if (notesHeld() < stackLimit) {
      PlayPopIn();
      AppendNote(note);
    } else {
      Pool::Despawn(note);
    }
    _followOffset.y = _curYPos;
  }
}

// Does not check the capacity, so callers must do it first. The scale is set because reward notes
// arrive here at scale 0. Saving after each note keeps the store right even if a longer fill is
// cut short.
void CashStackingSystem::AppendNote(platform::Node& note) {
  note.SetParent(stackingPivot ? stackingPivot : &node());
  note.SetLocalScale(Vec3(1.0f));
  stackedItems.emplace_back(note);
  totalCounter = SaturatedAdd(totalCounter, 1);
  SaveTheStack();
}

platform::Routine CashStackingSystem::FillTheStackInFakeOrder() {
  if (notesHeld() >= stackLimit) {
    PlayPopIn();
    co_return;
  }
  // Fixed at the start and not lowered as notes land. Notes still in the air are not in notesHeld,
  // so the landing step checks the capacity again.
  const int n = stackLimit - notesHeld();
  for (int i = 0; i < n; ++i) {
    platform::Node* base = stackingPos ? stackingPos : &node();
    platform::Node& note = Pool::Spawn(cashPrefab, base->position(), base->rotation(), base);
    note.SetLocalPosition(Vec3(0.0f));
    note.SetLocalScale(Vec3(0.0f));
    platform::Tweens::LocalJump(note, Vec3(0.0f), jumpPower, 1, tweenDelay)
        .SetEase(platform::Ease::Linear)
        .OnComplete(
            [self = platform::Ref<CashStackingSystem>(this), ref = platform::Ref<platform::Node>(note)] {
              // The jump outlives this frame, so the note or the tower may be gone when it ends;
              // the Refs detect that. Other notes may also have taken the last places meanwhile,
              // and then this one returns to the pool.
              platform::Node* landed = ref.get();
              if (!landed) return;
              if (!self || self->notesHeld() >= self->stackLimit) {
                Pool::Despawn(*landed);
                return;
              }
              self->PlayPopIn();
              self->AppendNote(*landed);
            });
    // One note starts per frame; without this wait they would all jump together.
    co_await platform::NextFrame();
  }
}

// Keeps one note for each started 5 cash. With 12 in the wallet and five notes held, the counter
// goes 0, 5, 10, 15, so three notes stay and two go. An empty wallet clears the tower. Notes are
// never added here.
void CashStackingSystem::RemoveItemsBasedOnCash() {
  auto* wallet = CashManager::Instance.get();
  if (!wallet) return;
  int cashCounter = 0;
  // Taken before the loop, since each removal shrinks notesHeld.
  const int held = notesHeld();
  for (int i = 0; i < held; ++i) {
    if (cashCounter < wallet->totalCash)
      cashCounter += kCashPerNote;
    else
      RemoveItemFromStack();
  }
}

void CashStackingSystem::RemoveItemFromStack() {
  if (stackedItems.empty()) return;
  totalCounter = std::max(0, totalCounter - 1);
  // Copied before pop_back destroys the entry. If the node itself is already gone, the entry and
  // the counts still drop.
  platform::Ref<platform::Node> top = stackedItems.back();
  stackedItems.pop_back();
  if (platform::Node* n = top.get()) Pool::Despawn(*n);
  SaveTheStack();
}

// Both counts are written together, because Awake compares them on the next start.
void CashStackingSystem::SaveTheStack() {
  PlayerPrefs::SetInt(PrefKeys::StackCount, notesHeld());
  PlayerPrefs::SetInt(PrefKeys::TotalCount, totalCounter);
}

// ----- motion ---------------------------------------------------------------------------------------------

void CashStackingSystem::SetSmoothness(bool toIncrease) {
  const float dt = platform::Time::deltaTime();
  const float t = std::clamp(dt * 5.0f, 0.0f, 1.0f);
  if (toIncrease) {
    // The lag starts to grow only after the timer has run from 0.5 s to below 0.1 s, about 0.4 s
    // of calls with toIncrease set. A call without it rearms the wait.
    if (_curSmoothTimer >= 0.1f) {
      _curSmoothTimer -= dt;
      return;
    }
    curSmoothness = glm::mix(curSmoothness, smoothTimeNormal, t);
  } else {
    _curSmoothTimer = 0.5f;
    curSmoothness = glm::mix(curSmoothness, smoothInStart, t);
  }
}

platform::Node& CashStackingSystem::notesTarget() {
  if (!_notesTarget || _notesTarget->destroyed()) {
    // A child of the stack's node, so it goes with it; placed in world space every frame.
    _notesTarget = &world().CreateNode("NotesTarget", &node());
    // Placed at once, so the caller does not get a node that waits for the next LateUpdate to be
    // moved.
    PlaceNotesTarget();
  }
  return *_notesTarget;
}

void CashStackingSystem::PlaceNotesTarget() {
  if (!_notesTarget || _notesTarget->destroyed()) return;
  const bool onFoot = _curPlayerState == Scripts::PlayerState::ByFoot;
  Vec3 at;
  // Riding without a backpack node falls through to the tower. A top note whose node is gone falls
  // through to the base.
  if (!onFoot && backPack) {
    at = backPack->position();
  } else if (platform::Node* top = stackedItems.empty() ? nullptr : stackedItems.back().get()) {
    at = top->position() + _followOffset;
  } else {
    at = (stackingPos ? stackingPos : &node())->position();
  }
  _notesTarget->SetPosition(at);
}

void CashStackingSystem::LateUpdate() {
  if (_stop) return;
  // The tower moves first, since the target is measured from the top note's new position.
  LateUpdateTower();
  PlaceNotesTarget();
}

void CashStackingSystem::LateUpdateTower() {
  const bool onFoot = _curPlayerState == Scripts::PlayerState::ByFoot;
  if (backPack) backPack->SetActive(!onFoot);
  if (stackedItems.empty()) {
    if (moneyStackedInBackpack) moneyStackedInBackpack->SetActive(false);
    return;
  }
  if (stackingPivot) stackingPivot->SetActive(onFoot);
  if (moneyStackedInBackpack) moneyStackedInBackpack->SetActive(!onFoot);

  const float dt = platform::Time::deltaTime();
  // The share of the turn made this frame: 2 * 10 * 0.02 s = 0.4. The cap at 1 keeps a long frame
  // from turning past the target.
  const float turn = std::clamp(stackFollowSpeed * 10.0f * dt, 0.0f, 1.0f);
  const platform::Node* base = stackingPos ? stackingPos : &node();
  Vec3 targetPos = base->position();
  Quat targetRot = base->rotation();
  bool first = true;
  for (const auto& ref : stackedItems) {
    platform::Node* note = ref.get();
    if (!note) continue;
    // Each note aims one step above the place the note below has just taken, so the lag adds up
    // towards the top. Entries without a node are skipped and leave no gap.
    if (!first) targetPos += _followOffset;
    first = false;
    const Vec3 pos = platform::SmoothDamp(note->position(), targetPos, _velocity, curSmoothness * dt, dt);
    note->SetPosition(pos);
    // The rotation blends toward the one below by a normalised lerp: the same blend as a spherical one for
    // the few degrees a note lags by, at a fraction of its cost (a tower is a hundred notes every frame).
    const Quat from = note->rotation();
    // A quaternion and its negative are the same rotation; flipping the sign makes the blend take
    // the shorter way round.
    const Quat to = glm::dot(from, targetRot) < 0.0f ? -targetRot : targetRot;
    const Quat rot = glm::normalize(from + (to - from) * turn);
    note->SetRotation(rot);
    targetPos = pos;
    targetRot = rot;
  }
}

// ----- rewards --------------------------------------------------------------------------------------------

Vec3 CashStackingSystem::PlayerPosition() const {
  return mover ? mover->node().position() : node().position();
}

void CashStackingSystem::PlayRewardEffects(int count) {
  auto* fx = Managers::IParticlesManager::Instance.get();
  if (!fx) return;
  const Vec3 at = PlayerPosition() + Vec3(0.0f, 1.0f, 0.0f);
  fx->PlayCashPickVfx(at, count, notesTarget());
  fx->PlayRewardedCashVfxAt(at);
}

// Only an Investment reward acts here. The money is added at once, and the later fill runs to
// capacity whatever the amount was.
void CashStackingSystem::GiveRewardToPlayer(RewardedType type) {
  if (type != RewardedType::Investment) return;
  PlayRewardEffects(kInvestmentVfxCount);
  if (auto* wallet = CashManager::Instance.get()) {
    const int level = PlayerPrefs::GetInt(PrefKeys::CurLevelCount, 0);
    wallet->AddCash(rewardData ? rewardData->GetRequiredAmount(level) : 0);
  }
  platform::DelayedCalls::After(*this, kRewardFillDelay, [this] {
    // The component may have been disabled during the delay; then only the notes are left out, as
    // the money is already paid.
    if (isActiveAndEnabled()) platform::StartRoutine(*this, FillTheStackInFakeOrder());
  });
}

void CashStackingSystem::GiveSomeBucksToThePlayer(int amount) {
  PlayRewardEffects(kBucksVfxCount);
  if (auto* wallet = CashManager::Instance.get()) wallet->AddCash(amount);
  // Whole notes only: 23 cash adds 23 to the wallet but 23 / 5 = 4 notes to the tower.
  platform::DelayedCalls::After(*this, kRewardFillDelay,
                                [this, amount] { AddNotesWithoutMoney(amount / kCashPerNote); });
}

void CashStackingSystem::GiveVipTip() {
  if (!myCashSystem || !col) return;
  // The units are added by hand because AddCashStack shows a note without counting one. Twenty
  // units are worth 100 cash, and the pile is picked up at once together with whatever it already
  // held.
  myCashSystem->curCashAmount = SaturatedAdd(myCashSystem->curCashAmount, kVipTipNotes);
  platform::Node& at = mover ? mover->node() : node();
  for (int i = 0; i < kVipTipNotes; ++i) myCashSystem->AddCashStack(at);
  myCashSystem->PickByPlayer(*col);
}

}  // namespace Scripts::Systems::Player

// The physics service: volume registration, the Physics stage (grid broadphase, pair diff, notices) and the
// queries. Bodies and the character controller are in physics_bodies.cpp, geometry in physics_shapes.cpp.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/physics_shapes.h"
#include "platform/time.h"

namespace platform {

namespace {
uint64_t PairKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b);
}
int KeyLow(uint64_t k) { return static_cast<int>(k >> 32); }
int KeyHigh(uint64_t k) { return static_cast<int>(k & 0xffffffffu); }
int LayerBit(int layer) { return layer & (PhysicsWorld::kLayers - 1); }
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Collider

Collider::~Collider() {
  if (physics_) physics_->Forget(*this);
}

void Collider::OnEnable() { world().Get<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  if (physics_) physics_->Unregister(*this);
}

void Collider::OnDestroy() {
  if (physics_) physics_->Unregister(*this);
}

void Collider::SetTrigger(bool value) {
  if (value == isTrigger_) return;
  isTrigger_ = value;
  if (!physics_ || slot_ < 0) return;
  ++physics_->changes_;
  if (!value) node().WatchTransform();  // a solid now: its moves matter to the character controller
}

void Collider::ShapeChanged() {
  ++version_;
  if (physics_ && slot_ >= 0) ++physics_->changes_;
}

Bounds Collider::bounds() const { return shapes::Compute(*this).aabb; }

Vec3 Collider::ClosestPoint(Vec3 p) const { return shapes::ClosestPoint(shapes::Compute(*this), p); }

// ---------------------------------------------------------------------------------------------------------
// PhysicsWorld: registration

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  std::fill(std::begin(layerMask_), std::end(layerMask_), kAllLayers);
  world.AddStageHook(Stage::Physics, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
  // Every node goes before the services, so this only matters for objects that outlive their world.
  for (Slot& s : slots_)
    if (s.collider) {
      s.collider->slot_ = -1;
      s.collider->physics_ = nullptr;
    }
  for (Rigidbody* b : bodies_) b->physics_ = nullptr;
  for (CharacterController* c : controllers_) c->physics_ = nullptr;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  a = LayerBit(a);
  b = LayerBit(b);
  if (collide) {
    layerMask_[a] |= 1u << b;
    layerMask_[b] |= 1u << a;
  } else {
    layerMask_[a] &= ~(1u << b);
    layerMask_[b] &= ~(1u << a);
  }
  everythingMoved_ = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return (layerMask_[LayerBit(a)] >> LayerBit(b)) & 1u; }

void PhysicsWorld::SetCellSize(float size) {
  if (size > 0.0f && std::isfinite(size) && size != cellSize_) {
    cellSize_ = size;
    everythingMoved_ = true;
  }
}

void PhysicsWorld::Register(Collider& c) {
  c.physics_ = this;
  if (c.slot_ >= 0) return;
  int s;
  if (!freeSlots_.empty()) {
    s = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    s = static_cast<int>(slots_.size());
    slots_.emplace_back();
    moved_.push_back(1);
  }
  Slot& slot = slots_[s];
  slot.collider = &c;
  slot.node = &c.node();
  slot.placed = false;
  slot.controller = c.characterCapsule_;
  ++slot.generation;
  c.slot_ = s;
  ++live_;
  ++changes_;
  if (!c.isTrigger() && !c.characterCapsule_) c.node().WatchTransform();
}

void PhysicsWorld::ReleaseSlot(Collider& c) {
  int s = c.slot_;
  slots_[s].collider = nullptr;
  slots_[s].node = nullptr;
  slots_[s].placed = false;
  ++slots_[s].generation;
  freeSlots_.push_back(s);
  c.slot_ = -1;
  --live_;
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.slot_ < 0) return;
  int s = c.slot_;
  ReleaseSlot(c);
  // Take the collider's pairs out first, so that whatever the leave handlers do sees a consistent table;
  // nested calls push their own leaves above ours on the same stack.
  size_t base = leaves_.size();
  auto out = pairs_.begin();
  for (const Pair& p : pairs_) {
    int lo = KeyLow(p.key), hi = KeyHigh(p.key);
    if (lo != s && hi != s) {
      *out++ = p;
      continue;
    }
    bool selfLow = lo == s;
    leaves_.push_back({slots_[selfLow ? hi : lo].collider, selfLow ? p.toldLow : p.toldHigh,
                       selfLow ? p.toldHigh : p.toldLow});
  }
  pairs_.erase(out, pairs_.end());
  std::sort(leaves_.begin() + static_cast<std::ptrdiff_t>(base), leaves_.end(),
            [](const PendingLeave& a, const PendingLeave& b) {
              return a.partner->creationIndex() < b.partner->creationIndex();
            });
  size_t end = leaves_.size();
  for (size_t k = base; k < end; ++k) {
    PendingLeave l = leaves_[k];
    bool selfFirst = c.creationIndex() < l.partner->creationIndex();
    if (selfFirst && l.tellSelf) Deliver(c, *l.partner, false, nullptr);
    if (l.tellPartner) Deliver(*l.partner, c, false, nullptr);
    if (!selfFirst && l.tellSelf) Deliver(c, *l.partner, false, nullptr);
  }
  leaves_.resize(base);
}

void PhysicsWorld::Forget(Collider& c) {
  if (c.slot_ >= 0) {
    int s = c.slot_;
    ReleaseSlot(c);
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                [s](const Pair& p) { return KeyLow(p.key) == s || KeyHigh(p.key) == s; }),
                 pairs_.end());
  }
  c.physics_ = nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  b.physics_ = this;
  if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) bodies_.push_back(&b);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end());
}

void PhysicsWorld::AddController(CharacterController& c) {
  c.physics_ = this;
  if (std::find(controllers_.begin(), controllers_.end(), &c) == controllers_.end())
    controllers_.push_back(&c);
}

void PhysicsWorld::RemoveController(CharacterController& c) {
  controllers_.erase(std::remove(controllers_.begin(), controllers_.end(), &c), controllers_.end());
}

// A controller's capsule follows its node's activity, not its own switch; the activations that reach no
// lifecycle step (the node switched while the controller is off) are caught here.
void PhysicsWorld::SyncControllers() {
  for (size_t i = 0; i < controllers_.size(); ++i) {
    CharacterController* cc = controllers_[i];
    bool want = !cc->destroyed() && cc->node().activeInHierarchy();
    bool has = cc->slot_ >= 0;
    if (want && !has)
      Register(*cc);
    else if (!want && has)
      Unregister(*cc);
  }
}

// ---------------------------------------------------------------------------------------------------------
// PhysicsWorld: the stage

void PhysicsWorld::Step() {
  SyncControllers();
  IntegrateBodies(world_.time().dt);
  UpdateShapes();
  FindPairs();
  DiffPairs();
  DeliverNotices();
}

void PhysicsWorld::CellRange(const Bounds& b, float cell, int& cx0, int& cz0, int& cx1, int& cz1,
                             bool& oversized) const {
  double inv = 1.0 / cell;
  double x0 = std::floor(b.min.x * inv), z0 = std::floor(b.min.z * inv);
  double x1 = std::floor(b.max.x * inv), z1 = std::floor(b.max.z * inv);
  const double lim = 1e9;
  if (!(std::abs(x0) < lim && std::abs(z0) < lim && std::abs(x1) < lim && std::abs(z1) < lim) ||
      (x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCellsPerVolume) {
    oversized = true;
    cx0 = cz0 = 0;
    cx1 = cz1 = -1;
    return;
  }
  oversized = false;
  cx0 = static_cast<int>(x0);
  cz0 = static_cast<int>(z0);
  cx1 = static_cast<int>(x1);
  cz1 = static_cast<int>(z1);
}

void PhysicsWorld::UpdateShapes() {
  cellEntries_ = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.collider) continue;
    const Collider& c = *s.collider;
    const Node& node = *s.node;
    bool trigger = c.isTrigger();
    int layer = LayerBit(node.layer());
    bool same = s.placed && c.version_ == s.version && trigger == s.trigger && layer == s.layer;
    // An unchanged transform version means the node and everything above it kept their values.
    if (!same || node.transformVersion() != s.nodeVersion) {
      shapes::Affine a = shapes::WorldAffine(node);
      s.nodeVersion = node.transformVersion();
      same = same && a.m == s.basis && a.t == s.origin;
      if (!same) {
        s.basis = a.m;
        s.origin = a.t;
        s.version = c.version_;
        s.trigger = trigger;
        s.layer = layer;
        s.shape = shapes::Compute(c, a);
        s.box = s.shape.aabb;
      }
    }
    bool moved = !same || everythingMoved_;
    moved_[i] = moved;
    if (moved) CellRange(s.box, cellSize_, s.cx0, s.cz0, s.cx1, s.cz1, s.oversized);
    if (!s.oversized)
      cellEntries_ += static_cast<size_t>(s.cx1 - s.cx0 + 1) * static_cast<size_t>(s.cz1 - s.cz0 + 1);
    s.placed = true;
  }
  everythingMoved_ = false;
  // Everything is where the grid is about to put it.
  for (int i : staleSolids_) slots_[i].stale = false;
  staleSolids_.clear();
  staleValid_ = true;
  staleChanges_ = changes_;
  staleWatched_ = world_.watchedTransformChanges();
}

int PhysicsWorld::CellIndex(int cx, int cz, bool insert) {
  uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32 | static_cast<uint32_t>(cz);
  size_t mask = cellKeys_.size() - 1;
  // Fibonacci hashing: the product's top bits mix both coordinates.
  size_t h = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> cellShift_);
  while (cellStamp_[h] == stamp_) {
    if (cellKeys_[h] == key) return static_cast<int>(h);
    h = (h + 1) & mask;
  }
  if (!insert) return -1;
  cellStamp_[h] = stamp_;
  cellKeys_[h] = key;
  cellHead_[h] = -1;
  return static_cast<int>(h);
}

int PhysicsWorld::FindCell(int cx, int cz) const {
  return const_cast<PhysicsWorld*>(this)->CellIndex(cx, cz, false);
}

void PhysicsWorld::FindPairs() {
  found_.clear();
  grid_.clear();
  oversized_.clear();
  // The cell table holds at most one cell per entry; keep it under half full. It only ever grows.
  size_t want = 1024;
  while (want < cellEntries_ * 2) want *= 2;
  if (cellKeys_.size() < want) {
    cellKeys_.assign(want, 0);
    cellStamp_.assign(want, 0);
    cellHead_.assign(want, -1);
    stamp_ = 0;
    cellShift_ = 64;
    for (size_t w = want; w > 1; w >>= 1) --cellShift_;
  }
  if (++stamp_ == 0) {
    std::fill(cellStamp_.begin(), cellStamp_.end(), 0u);
    stamp_ = 1;
  }
  int n = static_cast<int>(slots_.size());
  gridVolumes_.resize(slots_.size());
  // Inserted layer by layer (a counting sort), so each cell's list holds its layers in runs.
  size_t start[kLayers + 1] = {};
  for (int i = 0; i < n; ++i)
    if (slots_[i].collider) ++start[slots_[i].layer + 1];
  for (int l = 0; l < kLayers; ++l) start[l + 1] += start[l];
  layerOrder_.resize(start[kLayers]);
  for (int i = 0; i < n; ++i)
    if (slots_[i].collider) layerOrder_[start[slots_[i].layer]++] = i;
  for (int i : layerOrder_) {
    const Slot& s = slots_[i];
    gridVolumes_[i] = {s.box, s.cx0, s.cz0, s.layer, EntryFlags(s)};
    if (s.oversized) continue;
    for (int cx = s.cx0; cx <= s.cx1; ++cx)
      for (int cz = s.cz0; cz <= s.cz1; ++cz) {
        int cell = CellIndex(cx, cz, true);
        int head = cellHead_[cell];
        int nextLayer = head >= 0 && grid_[head].layer == s.layer ? grid_[head].nextLayer : head;
        grid_.push_back({i, head, nextLayer, s.layer});
        cellHead_[cell] = static_cast<int>(grid_.size()) - 1;
      }
  }
  for (int i = 0; i < n; ++i)
    if (slots_[i].collider && slots_[i].oversized) oversized_.push_back(i);
  gridBuilt_ = true;
  gridCell_ = cellSize_;

  // A pair of two unchanged volumes keeps its state; only pairs with a changed side are searched again.
  // The kept ones stay in key order; the few searched again are sorted and merged in.
  for (const Pair& p : pairs_)
    if (!moved_[KeyLow(p.key)] && !moved_[KeyHigh(p.key)]) found_.push_back(p.key);
  fresh_.clear();
  for (int i = 0; i < n; ++i)
    if (slots_[i].collider && moved_[i]) SearchFrom(i);
  std::sort(fresh_.begin(), fresh_.end());
  merged_.clear();
  std::merge(found_.begin(), found_.end(), fresh_.begin(), fresh_.end(), std::back_inserter(merged_));
  found_.swap(merged_);
}

// Tests a changed volume against its neighbours. A pair is tested once: from its changed side, or from the
// lower slot when both changed.
void PhysicsWorld::SearchFrom(int i) {
  const Slot& a = slots_[i];
  auto wanted = [&](int j) { return j != i && (!moved_[j] || i < j); };
  if (a.oversized) {
    for (int j = 0; j < static_cast<int>(slots_.size()); ++j)
      if (slots_[j].collider && wanted(j)) TestPair(i, j);
    return;
  }
  const uint32_t meets = layerMask_[a.layer];
  for (int cx = a.cx0; cx <= a.cx1; ++cx)
    for (int cz = a.cz0; cz <= a.cz1; ++cz) {
      int cell = CellIndex(cx, cz, false);
      for (int k = cellHead_[cell]; k >= 0;) {
        const GridEntry& e = grid_[k];
        if (!((meets >> e.layer) & 1u)) {
          k = e.nextLayer;
          continue;
        }
        k = e.next;
        int j = e.slot;
        const GridVolume& v = gridVolumes_[j];
        // A pair sharing several cells is tested in one: the cell of its overlap's lower corner.
        if (std::max(a.cx0, v.cx0) != cx || std::max(a.cz0, v.cz0) != cz) continue;
        // TestPair's first checks, on the dense copy: the slot itself is read only for a likely pair.
        if (!a.box.Intersects(v.box) || (!a.trigger && !(v.flags & kEntryTrigger))) continue;
        if (wanted(j)) TestPair(i, j);
      }
    }
  for (int o : oversized_)
    if (wanted(o)) TestPair(i, o);
}

void PhysicsWorld::TestPair(int i, int j) {
  const Slot& a = slots_[i];
  const Slot& b = slots_[j];
  if (!a.box.Intersects(b.box)) return;
  if (!a.trigger && !b.trigger) return;
  if (a.node == b.node) return;
  if (!((layerMask_[a.layer] >> b.layer) & 1u)) return;
  if (!shapes::Overlap(a.shape, b.shape)) return;
  fresh_.push_back(PairKey(i, j));
}

void PhysicsWorld::DiffPairs() {
  nextPairs_.clear();
  notices_.clear();
  auto makeNotice = [this](uint64_t key, bool enter, bool toldLow, bool toldHigh) {
    Collider* lo = slots_[KeyLow(key)].collider;
    Collider* hi = slots_[KeyHigh(key)].collider;
    bool loFirst = lo->creationIndex() < hi->creationIndex();
    Notice n;
    n.first = loFirst ? lo : hi;
    n.second = loFirst ? hi : lo;
    n.genFirst = slots_[n.first->slot_].generation;
    n.genSecond = slots_[n.second->slot_].generation;
    n.key = key;
    n.enter = enter;
    n.tellFirst = loFirst ? toldLow : toldHigh;
    n.tellSecond = loFirst ? toldHigh : toldLow;
    notices_.push_back(n);
  };
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < found_.size()) {
    if (j == found_.size() || (i < pairs_.size() && pairs_[i].key < found_[j])) {
      makeNotice(pairs_[i].key, false, pairs_[i].toldLow, pairs_[i].toldHigh);
      ++i;
    } else if (i == pairs_.size() || found_[j] < pairs_[i].key) {
      nextPairs_.push_back({found_[j], false, false});
      makeNotice(found_[j], true, false, false);
      ++j;
    } else {
      nextPairs_.push_back(pairs_[i]);
      ++i;
      ++j;
    }
  }
  pairs_.swap(nextPairs_);
  // Leaves before enters (walking from one spot onto the next leaves the first); then creation order.
  std::sort(notices_.begin(), notices_.end(), [](const Notice& a, const Notice& b) {
    if (a.enter != b.enter) return !a.enter;
    uint64_t a1 = a.first->creationIndex(), b1 = b.first->creationIndex();
    if (a1 != b1) return a1 < b1;
    return a.second->creationIndex() < b.second->creationIndex();
  });
}

bool PhysicsWorld::NoticeLive(const Notice& n) const {
  return n.first->slot_ >= 0 && n.second->slot_ >= 0 && slots_[n.first->slot_].generation == n.genFirst &&
         slots_[n.second->slot_].generation == n.genSecond;
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(uint64_t key) {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                             [](const Pair& p, uint64_t k) { return p.key < k; });
  return it != pairs_.end() && it->key == key ? &*it : nullptr;
}

const PhysicsWorld::Pair* PhysicsWorld::FindPair(uint64_t key) const {
  return const_cast<PhysicsWorld*>(this)->FindPair(key);
}

void PhysicsWorld::DeliverNotices() {
  // Objects are freed only at the end of the frame, so every pointer in the list stays valid here; a pair
  // undone by a handler (a volume switched off) shows up as a changed registration and is skipped.
  for (size_t k = 0; k < notices_.size(); ++k) {
    Notice n = notices_[k];
    if (!n.enter) {
      if (n.tellFirst) Deliver(*n.first, *n.second, false, nullptr);
      if (n.tellSecond) Deliver(*n.second, *n.first, false, nullptr);
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      if (!NoticeLive(n)) break;
      Pair* p = FindPair(n.key);
      if (!p) break;
      Collider& self = side == 0 ? *n.first : *n.second;
      Collider& other = side == 0 ? *n.second : *n.first;
      // Marked before the handlers run: a leave caused from inside them must reach this side too.
      (self.slot_ == KeyLow(n.key) ? p->toldLow : p->toldHigh) = true;
      Deliver(self, other, true, &n);
    }
  }
  notices_.clear();
}

void PhysicsWorld::Deliver(Collider& self, Collider& other, bool enter, const Notice* live) {
  Node& node = self.node();
  Collider* previousSelf = noticeSelf_;
  noticeSelf_ = &self;
  // Components added by a handler hear the next notice, not this one.
  size_t count = node.components().size();
  for (size_t i = 0; i < count && i < node.components().size(); ++i) {
    if (live && !NoticeLive(*live)) break;
    Component* c = node.components()[i].get();
    if (!c->enabled() || c->destroyed()) continue;
    if (enter)
      c->OnTriggerEnter(other);
    else
      c->OnTriggerExit(other);
  }
  noticeSelf_ = previousSelf;
}

bool PhysicsWorld::AreTouching(const Collider& a, const Collider& b) const {
  if (a.physics_ != this || b.physics_ != this || a.slot_ < 0 || b.slot_ < 0 || a.slot_ == b.slot_)
    return false;
  return FindPair(PairKey(a.slot_, b.slot_)) != nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// PhysicsWorld: queries

template <class Fn>
void PhysicsWorld::ForEachCandidate(const Bounds& box, Fn&& fn, uint8_t skipFlags) const {
  if (!gridBuilt_) return;
  int qx0, qz0, qx1, qz1;
  bool wide;
  CellRange(box, gridCell_, qx0, qz0, qx1, qz1, wide);
  // The grid's entries are as of the stage; a slot freed or taken by another volume since is not placed.
  auto visit = [&](int s) {
    const Slot& slot = slots_[s];
    if (slot.collider && slot.placed && slot.shape.aabb.Intersects(box)) fn(s);
  };
  auto visitSlot = [&](int s) {
    if (!(EntryFlags(slots_[s]) & skipFlags)) visit(s);
  };
  if (wide) {
    for (int s = 0; s < static_cast<int>(slots_.size()); ++s) visitSlot(s);
    return;
  }
  for (int cx = qx0; cx <= qx1; ++cx)
    for (int cz = qz0; cz <= qz1; ++cz) {
      int cell = FindCell(cx, cz);
      if (cell < 0) continue;
      for (int k = cellHead_[cell]; k >= 0; k = grid_[k].next) {
        int s = grid_[k].slot;
        const GridVolume& v = gridVolumes_[s];
        if (std::max(qx0, v.cx0) != cx || std::max(qz0, v.cz0) != cz) continue;
        if ((v.flags & skipFlags) || !v.box.Intersects(box)) continue;
        visit(s);
      }
    }
  for (int s : oversized_) visitSlot(s);
}

void PhysicsWorld::RefreshStaleSolids() {
  uint64_t watched = world_.watchedTransformChanges();
  if (staleValid_ && watched == staleWatched_ && changes_ == staleChanges_) return;
  for (int i : staleSolids_) slots_[i].stale = false;
  staleSolids_.clear();
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    Slot& s = slots_[i];
    const Collider* c = s.collider;
    if (!c || s.controller) continue;
    bool trigger = c->isTrigger();
    if (trigger && s.trigger) continue;  // never a solid since the stage
    if (s.placed && trigger == s.trigger && c->version_ == s.version &&
        s.node->transformVersion() == s.nodeVersion)
      continue;
    s.stale = true;
    staleSolids_.push_back(i);
  }
  staleValid_ = true;
  staleChanges_ = changes_;
  staleWatched_ = watched;
}

// The solids whose shape of this moment meets `sweep`, in slot order: those unchanged since the stage
// through the grid, the few changed since (a new wall, a door that swung) from their nodes as they are now.
void PhysicsWorld::CollectSolids(const CharacterController& cc, const Bounds& sweep) {
  RefreshStaleSolids();
  moveCandidates_.clear();
  ForEachCandidate(
      sweep,
      [this](int s) {
        if (!slots_[s].stale) moveCandidates_.push_back(s);
      },
      kEntryTrigger | kEntryController);
  for (int s : staleSolids_)
    if (slots_[s].collider) moveCandidates_.push_back(s);
  std::sort(moveCandidates_.begin(), moveCandidates_.end());
  moveSolids_.clear();
  const Node& node = cc.node();
  int layer = node.layer();
  for (int s : moveCandidates_) {
    const Slot& slot = slots_[s];
    const Collider* c = slot.collider;
    // Characters do not shove each other. A slot not stale is a trigger now if it was one at the stage.
    if (slot.controller || (slot.stale ? c->isTrigger() : slot.trigger) || slot.node == &node) continue;
    if (!LayersCollide(layer, slot.node->layer())) continue;
    if (!slot.stale) {
      moveSolids_.push_back(slot.shape);  // the grid already checked its box against the sweep
      continue;
    }
    WorldShape shape = shapes::Compute(*c);
    if (shape.aabb.Intersects(sweep)) moveSolids_.push_back(shape);
  }
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                                 bool includeTriggers) const {
  out.clear();
  WorldShape q;
  q.type = Collider::Shape::Sphere;
  q.center = center;
  q.radius = std::max(0.0f, radius);
  q.aabb = {center - Vec3(q.radius), center + Vec3(q.radius)};
  ForEachCandidate(q.aabb, [&](int s) {
    const Slot& slot = slots_[s];
    if (!((layerMask >> slot.layer) & 1u) || (slot.trigger && !includeTriggers)) return;
    if (shapes::Overlap(q, slot.shape)) out.push_back(slot.collider);
  });
  std::sort(out.begin(), out.end(),
            [](Collider* a, Collider* b) { return a->creationIndex() < b->creationIndex(); });
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                   bool includeTriggers) const {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, out, layerMask, includeTriggers);
  return out;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, bool includeTriggers) const {
  float len = std::sqrt(glm::dot(direction, direction));
  if (len < 1e-9f || !(maxDistance >= 0.0f)) return false;
  Vec3 dir = direction / len;
  Vec3 end = origin + dir * std::min(maxDistance, 1e6f);
  Bounds box{glm::min(origin, end), glm::max(origin, end)};
  bool any = false;
  ForEachCandidate(box, [&](int s) {
    const Slot& slot = slots_[s];
    if (!((layerMask >> slot.layer) & 1u) || (slot.trigger && !includeTriggers)) return;
    float t;
    if (!shapes::Ray(slot.shape, origin, dir, maxDistance, t)) return;
    if (!any || t < hit.distance ||
        (t == hit.distance && slot.collider->creationIndex() < hit.collider->creationIndex())) {
      any = true;
      hit.collider = slot.collider;
      hit.distance = t;
      hit.point = origin + dir * t;
    }
  });
  return any;
}

}  // namespace platform

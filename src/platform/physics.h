// physics.h — volumes that notice each other, bodies that fall and tumble, and the walking character.
//
// Sections:
//   1. Bounds             a world axis-aligned box (random points, containment)
//   2. Collider           a volume on a node: sphere, box, capsule; trigger or solid; enter/leave notices
//   3. Rigidbody          kinematic or simulated; impulses, gravity, the ground plane, sleep
//   4. CharacterController a capsule that walks by a displacement, stays on the ground, slides along solids
//   5. PhysicsWorld       the per-world service: the Physics stage, layers, queries
//
// Who calls it: the bus and its parts, obstacles, stops and checkpoints (driving), the player, cash piles,
// unlock/helper/service spots, the drinks car (park), visitors' limp bodies, and the content builders.
//
// The Physics stage (Stage::Physics, after Start and before Update) runs, in this order:
//   1. simulated bodies integrate (gravity, damping, the ground plane) and move their nodes;
//   2. every enabled volume takes its node's world transform (position, rotation, scale);
//   3. a uniform grid in the XZ plane finds the overlapping pairs; they are diffed against the last frame;
//   4. leave notices, then enter notices, are delivered, each set ordered by the volumes' creation order.
//
// Notices (Component::OnTriggerEnter / OnTriggerExit) go to every component of the node carrying a volume
// whose own switch is on and that is not destroyed, in component order; both sides are told, the volume
// created first first. Rules a game component may rely on:
//   - A pair gives notices only if at least one of the two volumes is a trigger. Solid against solid is a
//     plain contact: no notice at all (nothing in the game listens for contacts). Two volumes on the same
//     node never pair, and layers can be kept apart with PhysicsWorld::SetLayerCollision.
//   - Each side gets exactly one enter, then at most one leave, per pair per overlap. A volume enabled on top
//     of another gets its enter in its first Physics stage.
//   - Disabling a volume (its component switch), deactivating its node or destroying it delivers the leave to
//     both sides AT ONCE, inside that call (OnDisable): both objects are alive and, for a destroyed node,
//     before any OnDestroy of its components. A side that never heard the enter (the call came from the
//     other side's enter handler) hears no leave either.
//   - Switching a volume between trigger and solid, moving it or changing its size takes effect at the next
//     Physics stage (a pair that stops qualifying leaves then).
//   - CharacterController: its switch gates Move only; its capsule stays in contact while its node is active
//     (the player's "may move" flag does not make him leave and re-enter the spot he stands on).
//
// Bodies collide with the ground plane only (height PhysicsWorld::groundHeight), not with each other nor
// with volumes; a body's shape for the ground is the union of the volumes on its node (switched on or off,
// trigger or solid), or its node's origin when it has none. Volumes need no body to notice each other.
// Transforms are taken without shear: a non-uniform scale under a rotated parent is approximated.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene.h"

namespace platform {

class PhysicsWorld;

// ---------------------------------------------------------------------------------------------------------
// 1. Bounds
// ---------------------------------------------------------------------------------------------------------

struct Bounds {
  Vec3 min{0.0f};  ///< world units
  Vec3 max{0.0f};  ///< world units, >= min on every axis

  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  bool Contains(Vec3 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
  bool Intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
};

// ---------------------------------------------------------------------------------------------------------
// 2. Collider
// ---------------------------------------------------------------------------------------------------------

// A volume in world space, following its node's transform. Added as one of the shapes below; game code
// holds it as Collider (`node.GetComponent<Collider>()`). New volumes are triggers unless made solid.
class Collider : public Component {
 public:
  enum class Shape { Sphere, Box, Capsule };

  ~Collider() override;

  Shape shape() const { return shape_; }

  // Trigger (notices only) or solid (stops the character controller; still notices triggers).
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool value);

  // Shape, in the node's local space (scaled by the node's world scale).
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c) { center_ = c, ShapeChanged(); }
  float radius() const { return radius_; }                  // sphere, capsule
  void SetRadius(float r) { radius_ = r, ShapeChanged(); }  // [Limit: >= 0]
  float height() const { return height_; }                  // capsule: full height, caps included
  void SetHeight(float h) { height_ = h, ShapeChanged(); }  // [Limit: >= 0]
  Vec3 size() const { return size_; }                       // box: full size per local axis
  void SetSize(Vec3 s) { size_ = s, ShapeChanged(); }       // [Limit: >= 0 per axis]
  int direction() const { return direction_; }              // capsule: local axis 0 = x, 1 = y, 2 = z
  void SetDirection(int axis) { direction_ = axis < 0 || axis > 2 ? 1 : axis, ShapeChanged(); }

  // World axis-aligned box around the volume, from its node's transform now (not last stage's).
  Bounds bounds() const;
  // Nearest point of the volume to p (p itself when inside), from the node's transform now.
  Vec3 ClosestPoint(Vec3 p) const;
  bool CompareTag(std::string_view tag) const { return node().CompareTag(tag); }

  // Registered with the world's physics while running.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  explicit Collider(Shape shape) : shape_(shape) {}
  PhysicsWorld* physics_ = nullptr;  // set on first registration
  bool characterCapsule_ = false;    // a CharacterController's own capsule

 private:
  friend class PhysicsWorld;
  void ShapeChanged();
  Shape shape_;
  bool isTrigger_ = true;
  Vec3 center_{0.0f};
  float radius_ = 0.5f;  ///< world units before scale, >= 0
  float height_ = 2.0f;  ///< world units before scale, >= 0
  Vec3 size_{1.0f};      ///< world units before scale, >= 0
  int direction_ = 1;
  uint32_t version_ = 0;  // bumped by every shape setter
  int slot_ = -1;         // index in the physics world's table while registered
};

class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f, Vec3 center = Vec3(0.0f)) : Collider(Shape::Sphere) {
    SetRadius(radius);
    SetCenter(center);
  }
};

// Oriented with its node: a rotated node rotates the box.
class BoxCollider : public Collider {
 public:
  explicit BoxCollider(Vec3 size = Vec3(1.0f), Vec3 center = Vec3(0.0f)) : Collider(Shape::Box) {
    SetSize(size);
    SetCenter(center);
  }
};

class CapsuleCollider : public Collider {
 public:
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, Vec3 center = Vec3(0.0f),
                           int direction = 1)
      : Collider(Shape::Capsule) {
    SetRadius(radius);
    SetHeight(height);
    SetCenter(center);
    SetDirection(direction);
  }
};

// ---------------------------------------------------------------------------------------------------------
// 3. Rigidbody
// ---------------------------------------------------------------------------------------------------------

// A body on a node. Kinematic: moved only by the game. Simulated: gravity and impulses move its node (in
// world space) until it comes to rest on the ground and sleeps.
class Rigidbody : public Component {
 public:
  float mass = 1.0f;            ///< kg [Limit: > 0]
  float inertiaPerMass = 1.0f;  ///< m²: scalar inertia = mass × this [Limit: > 0]
  bool useGravity = true;
  float bounciness = 0.3f;       ///< share of the downward speed kept on hitting the ground [0, 1]
  float friction = 0.6f;         ///< ground friction coefficient (horizontal slowdown = friction × g) [>= 0]
  float linearDamping = 0.05f;   ///< 1/s, air drag on velocity [>= 0]
  float angularDamping = 0.05f;  ///< 1/s, air drag on spin [>= 0]
  float sleepSpeed = 0.05f;  ///< m/s (and rad/s for spin): below this on the ground for sleepDelay, it sleeps
  float sleepDelay = 0.5f;   ///< s [>= 0]

  bool isKinematic() const { return kinematic_; }
  // Switching to kinematic stops the body (zero velocities); switching to simulated wakes it.
  void SetKinematic(bool value);

  Vec3 velocity() const { return velocity_; }
  Vec3 angularVelocity() const { return angularVelocity_; }  // rad/s about the world axes
  void SetVelocity(Vec3 v);
  void SetAngularVelocity(Vec3 w);

  // Velocity change = impulse / mass (N·s); spin change = impulse / inertia. Ignored while kinematic.
  void AddImpulse(Vec3 impulse);
  void AddSpinImpulse(Vec3 impulse);

  bool sleeping() const { return sleeping_; }
  bool grounded() const { return grounded_; }  // touched the ground in the last Physics stage

  void OnEnable() override;
  void OnDisable() override;
  ~Rigidbody() override;

 private:
  friend class PhysicsWorld;
  void Wake() {
    sleeping_ = false;
    restTimer_ = 0.0f;
  }
  bool kinematic_ = false;
  bool sleeping_ = false;
  bool grounded_ = false;
  float restTimer_ = 0.0f;
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  PhysicsWorld* physics_ = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// 4. CharacterController
// ---------------------------------------------------------------------------------------------------------

// A solid capsule standing on its node's origin (centre (0, height / 2, 0) by default) that walks by
// displacements. Its switch is the "may move" flag: Move does nothing while it is off, but the capsule keeps
// its trigger contacts (see the header comment).
class CharacterController : public Collider {
 public:
  explicit CharacterController(float radius = 0.5f, float height = 2.0f);

  // Moves the node by the horizontal part of `displacement`, sliding along solid volumes (pushed out of
  // them in the XZ plane), then puts it on the ground (world height PhysicsWorld::groundHeight).
  void Move(Vec3 displacement);

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~CharacterController() override;
};

// ---------------------------------------------------------------------------------------------------------
// 5. PhysicsWorld
// ---------------------------------------------------------------------------------------------------------

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  float distance = 0.0f;  ///< world units from the ray's origin
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static constexpr int kLayers = 32;
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  Vec3 gravity{0.0f, -9.81f, 0.0f};  ///< m/s²
  float groundHeight = 0.0f;         ///< world y of the ground plane

  // Layer matrix (node layers 0..31): by default every layer meets every layer.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // Grid cell edge in the XZ plane. A volume covering more than kMaxCellsPerVolume cells is kept aside and
  // tested against every other volume.
  void SetCellSize(float size);  ///< world units [Limit: > 0]
  float cellSize() const { return cellSize_; }
  static constexpr int kMaxCellsPerVolume = 64;

  // Queries, against the volumes as placed in the last Physics stage (a volume enabled since is not seen
  // until the next). The layer mask is over node layers; triggers are included unless told otherwise.
  void OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask = kAllLayers,
                     bool includeTriggers = true) const;
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                       bool includeTriggers = true) const;
  // Nearest volume along the ray (direction need not be normalised), within maxDistance.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
               uint32_t layerMask = kAllLayers, bool includeTriggers = true) const;

  // While a notice is delivered: the receiving node's own volume the notice is about (a node may carry
  // several, e.g. the player's controller and his pick-up capsule). Null outside notices.
  Collider* noticeSelf() const { return noticeSelf_; }

  // Are the two volumes in contact (as of the last Physics stage, minus leaves delivered since)?
  bool AreTouching(const Collider& a, const Collider& b) const;
  size_t volumeCount() const { return live_; }
  size_t pairCount() const { return pairs_.size(); }

  // The Physics stage (registered as the world's Stage::Physics hook).
  void Step();

  // --- details ---------------------------------------------------------------------------------------------
  struct WorldShape {
    Collider::Shape type = Collider::Shape::Sphere;
    Vec3 center{0.0f};
    Vec3 axis[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};  // box: orthonormal axes
    Vec3 half{0.0f};                                               // box: half extents along axis[]
    float radius = 0.0f;                                           // sphere, capsule
    Vec3 p0{0.0f}, p1{0.0f};                                       // capsule: segment ends
    Bounds aabb;
  };
  static WorldShape ComputeShape(const Collider& c);
  static bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterController;

  struct Slot {
    // Hot: read by the broadphase for every neighbour (kept within one cache line).
    Bounds box;                                // = shape.aabb
    int cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;  // grid cell range
    const Node* node = nullptr;
    Collider* collider = nullptr;
    uint8_t layer = 0;
    bool trigger = false;
    bool oversized = false;
    bool placed = false;      // shape and cells are from the last stage
    bool stale = false;       // changed since the stage and solid then or now: in staleSolids_
    bool controller = false;  // a CharacterController's capsule
    // What the shape was built from, to see whether anything changed.
    uint32_t version = 0;
    uint32_t generation = 0;
    uint32_t nodeVersion = 0;  // Node::transformVersion() when the transform was last read
    glm::mat3 basis{1.0f};
    Vec3 origin{0.0f};
    // Cold.
    WorldShape shape;
  };
  struct Pair {
    uint64_t key;  // low slot << 32 | high slot
    bool toldLow;  // the low slot's side has heard the enter
    bool toldHigh;
  };
  struct Notice {
    Collider* first;  // created first: told first
    Collider* second;
    uint32_t genFirst, genSecond;
    uint64_t key;
    bool enter;
    bool tellFirst, tellSecond;  // leave: only sides that heard the enter
  };
  struct PendingLeave {
    Collider* partner;
    bool tellSelf, tellPartner;
  };
  // A cell's list holds its volumes layer by layer; `nextLayer` jumps over the rest of this entry's layer, so
  // a search skips a layer it does not meet (a crowd on a layer that meets only doors) in one step.
  struct GridEntry {
    int slot;
    int next;
    int nextLayer;
    uint8_t layer;
  };
  // What the searches filter on, per slot and dense, so walking a cell does not read the slots themselves.
  struct GridVolume {
    Bounds box;
    int cx0, cz0;  // the volume's first cell: a pair is looked at in the cell of its overlap's lower corner
    uint8_t layer;
    uint8_t flags;  // kEntryTrigger, kEntryController
  };
  static constexpr uint8_t kEntryTrigger = 1, kEntryController = 2;

  void Register(Collider& c);
  void Unregister(Collider& c);  // delivers leaves at once
  void Forget(Collider& c);      // silent (object going away without lifecycle)
  void ReleaseSlot(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void AddController(CharacterController& c);
  void RemoveController(CharacterController& c);
  void SyncControllers();
  void IntegrateBodies(float dt);
  void UpdateShapes();
  void FindPairs();
  void DiffPairs();
  void DeliverNotices();
  void TestPair(int i, int j);
  void SearchFrom(int i);
  void Deliver(Collider& self, Collider& other, bool enter, const Notice* live);
  bool NoticeLive(const Notice& n) const;
  Pair* FindPair(uint64_t key);
  const Pair* FindPair(uint64_t key) const;
  int CellIndex(int cx, int cz, bool insert);
  int FindCell(int cx, int cz) const;
  void CellRange(const Bounds& b, float cell, int& cx0, int& cz0, int& cx1, int& cz1, bool& oversized) const;
  void MoveController(CharacterController& cc, Vec3 displacement);
  void CollectSolids(const CharacterController& cc, const Bounds& sweep);
  void RefreshStaleSolids();
  template <class Fn>
  void ForEachCandidate(const Bounds& box, Fn&& fn, uint8_t skipFlags = 0) const;
  static uint8_t EntryFlags(const Slot& s) {
    return static_cast<uint8_t>((s.trigger ? kEntryTrigger : 0) | (s.controller ? kEntryController : 0));
  }

  World& world_;
  float cellSize_ = 4.0f;
  uint32_t layerMask_[kLayers];
  std::vector<Slot> slots_;
  std::vector<int> freeSlots_;
  size_t live_ = 0;
  std::vector<Pair> pairs_;      // sorted by key
  std::vector<Pair> nextPairs_;  // scratch for the diff
  std::vector<uint64_t> found_;  // this frame's overlapping keys
  std::vector<uint64_t> fresh_;  // of those, the ones searched again this frame
  std::vector<uint64_t> merged_;
  std::vector<uint8_t> moved_;  // per slot: shape, switches or layer changed this stage
  std::vector<Notice> notices_;
  std::vector<PendingLeave> leaves_;  // stack of leaves being delivered by Unregister
  std::vector<Rigidbody*> bodies_;
  std::vector<CharacterController*> controllers_;
  std::vector<int> oversized_;
  // Grid: open addressing over (cx, cz); a cell's entries are a list through grid_, rebuilt every stage.
  std::vector<uint64_t> cellKeys_;
  std::vector<uint32_t> cellStamp_;
  std::vector<int> cellHead_;
  uint32_t stamp_ = 0;
  int cellShift_ = 54;  // 64 - log2(cell table size)
  std::vector<GridEntry> grid_;
  std::vector<GridVolume> gridVolumes_;  // per slot, as of the stage
  std::vector<int> layerOrder_;          // scratch: the slots by layer, then slot, for the grid's lists
  size_t cellEntries_ = 0;
  std::vector<WorldShape> moveSolids_;  // scratch of MoveController
  std::vector<int> moveCandidates_;     // scratch of MoveController: slots, in slot order
  // Solids whose shape may differ from their place in the grid (made, moved or reshaped since the stage).
  // Rebuilt only when a solid's node moved (World::watchedTransformChanges) or a volume changed (changes_).
  std::vector<int> staleSolids_;
  uint32_t changes_ = 0;  // registrations, shape setters, trigger switches
  uint32_t staleChanges_ = 0;
  uint64_t staleWatched_ = 0;
  bool staleValid_ = false;
  float gridCell_ = 4.0f;  // the cell size the grid was built with
  bool gridBuilt_ = false;
  bool everythingMoved_ = false;  // layers or cell size changed: search every pair again
  bool delivering_ = false;
  Collider* noticeSelf_ = nullptr;
};

}  // namespace platform

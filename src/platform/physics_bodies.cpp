// Bodies (gravity, impulses, the ground plane, sleep) and the character controller (walk, slide, stay down).
#include <algorithm>
#include <cmath>

#include "platform/physics.h"
#include "platform/physics_shapes.h"

namespace platform {

namespace {
constexpr float kBounceMinSpeed = 0.5f;  // m/s: slower downward hits stop instead of bouncing
constexpr float kGroundSpinDrag = 4.0f;  // 1/s per unit of friction: spin dies out while on the ground
constexpr float kContactSlop = 1e-4f;    // world units: counts as touching the ground

float Len(Vec3 v) { return std::sqrt(glm::dot(v, v)); }

// The lowest point of a body: its node's volumes (whatever their switches), or the node's origin.
float LowestPoint(const Node& n, Vec3 origin) {
  float low = 0.0f;
  bool any = false;
  for (const auto& c : n.components()) {
    if (c->destroyed()) continue;
    auto* col = dynamic_cast<const Collider*>(c.get());
    if (!col) continue;
    float y = shapes::Compute(*col).aabb.min.y;
    low = any ? std::min(low, y) : y;
    any = true;
  }
  return any ? low : origin.y;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Rigidbody

void Rigidbody::OnEnable() { world().Get<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (physics_) physics_->RemoveBody(*this);
}

Rigidbody::~Rigidbody() {
  if (physics_) physics_->RemoveBody(*this);
}

void Rigidbody::SetKinematic(bool value) {
  kinematic_ = value;
  velocity_ = Vec3(0.0f);
  angularVelocity_ = Vec3(0.0f);
  grounded_ = false;
  Wake();
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (kinematic_) return;
  velocity_ = v;
  Wake();
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (kinematic_) return;
  angularVelocity_ = w;
  Wake();
}

void Rigidbody::AddImpulse(Vec3 impulse) {
  if (kinematic_) return;
  velocity_ += impulse / std::max(mass, 1e-6f);
  Wake();
}

void Rigidbody::AddSpinImpulse(Vec3 impulse) {
  if (kinematic_) return;
  angularVelocity_ += impulse / std::max(mass * inertiaPerMass, 1e-6f);
  Wake();
}

void PhysicsWorld::IntegrateBodies(float dt) {
  if (dt <= 0.0f) return;
  float g = Len(gravity);
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody& b = *bodies_[i];
    if (b.kinematic_ || b.sleeping_ || b.destroyed()) continue;
    Node& n = b.node();
    Vec3 v = b.velocity_, w = b.angularVelocity_;
    if (b.useGravity) v += gravity * dt;
    v /= 1.0f + std::max(0.0f, b.linearDamping) * dt;
    w /= 1.0f + std::max(0.0f, b.angularDamping) * dt;

    Vec3 pos = n.position() + v * dt;
    Quat rot = n.rotation();
    float spin = Len(w);
    if (spin > 1e-6f) rot = glm::normalize(glm::angleAxis(spin * dt, w / spin) * rot);
    n.SetPosition(pos);
    n.SetRotation(rot);

    float bottom = LowestPoint(n, pos);
    b.grounded_ = bottom <= groundHeight + kContactSlop;
    if (b.grounded_) {
      if (bottom < groundHeight) {
        pos.y += groundHeight - bottom;
        n.SetPosition(pos);
      }
      if (v.y < 0.0f) {
        v.y = -v.y * std::clamp(b.bounciness, 0.0f, 1.0f);
        if (v.y < kBounceMinSpeed) v.y = 0.0f;
      }
      // Sliding friction: a constant slowdown of friction × g along the ground.
      float slide = std::sqrt(v.x * v.x + v.z * v.z);
      float drop = std::max(0.0f, b.friction) * g * dt;
      float keep = slide > drop ? (slide - drop) / slide : 0.0f;
      v.x *= keep;
      v.z *= keep;
      w /= 1.0f + kGroundSpinDrag * std::max(0.0f, b.friction) * dt;
    }
    if (b.grounded_ && Len(v) < b.sleepSpeed && Len(w) < b.sleepSpeed) {
      b.restTimer_ += dt;
      if (b.restTimer_ >= b.sleepDelay) {
        b.sleeping_ = true;
        v = w = Vec3(0.0f);
      }
    } else {
      b.restTimer_ = 0.0f;
    }
    b.velocity_ = v;
    b.angularVelocity_ = w;
  }
}

// ---------------------------------------------------------------------------------------------------------
// CharacterController

CharacterController::CharacterController(float radius, float height) : Collider(Shape::Capsule) {
  characterCapsule_ = true;
  SetRadius(radius);
  SetHeight(height);
  SetCenter(Vec3(0.0f, height * 0.5f, 0.0f));
  SetTrigger(false);
}

CharacterController::~CharacterController() {
  if (physics_) physics_->RemoveController(*this);
}

void CharacterController::Awake() { world().Get<PhysicsWorld>().AddController(*this); }

void CharacterController::OnDisable() {
  // Only its own switch went off: the capsule keeps its contacts, Move stops.
  if (!enabled() && node().activeInHierarchy()) return;
  Collider::OnDisable();
}

void CharacterController::OnDestroy() {
  Collider::OnDestroy();
  if (physics_) physics_->RemoveController(*this);
}

void CharacterController::Move(Vec3 displacement) {
  if (!enabled() || destroyed() || !node().activeInHierarchy()) return;
  (physics_ ? *physics_ : world().Get<PhysicsWorld>()).MoveController(*this, displacement);
}

namespace {
Vec3 Flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

// Pushes a circle (centre p in XZ, radius r) out of a solid's footprint; true when it moved.
bool PushOut(const shapes::WorldShape& s, Vec3& p, float r) {
  auto pushFrom = [&](Vec3 nearest, float reach) {
    Vec3 d = Flat(p - nearest);
    float dist = Len(d);
    if (dist >= reach) return false;
    Vec3 dir = dist > 1e-6f ? d / dist : Vec3(1, 0, 0);
    p += dir * (reach - dist);
    return true;
  };
  switch (s.type) {
    case Collider::Shape::Sphere:
      return pushFrom(s.center, r + s.radius);
    case Collider::Shape::Capsule:
      return pushFrom(shapes::ClosestOnSegment(Flat(p), Flat(s.p0), Flat(s.p1)), r + s.radius);
    case Collider::Shape::Box: {
      // The footprint as a rectangle along the box's most level axis (exact for an upright box).
      int level = 0;
      for (int i = 1; i < 3; ++i)
        if (std::abs(s.axis[i].y) < std::abs(s.axis[level].y)) level = i;
      Vec3 u = Flat(s.axis[level]);
      u = Len(u) > 1e-6f ? u / Len(u) : Vec3(1, 0, 0);
      Vec3 v(-u.z, 0.0f, u.x);
      float hu = 0.0f, hv = 0.0f;
      for (int i = 0; i < 3; ++i) {
        hu += std::abs(glm::dot(Flat(s.axis[i]), u)) * s.half[i];
        hv += std::abs(glm::dot(Flat(s.axis[i]), v)) * s.half[i];
      }
      Vec3 rel = Flat(p - s.center);
      float a = glm::dot(rel, u), b = glm::dot(rel, v);
      float ca = std::clamp(a, -hu, hu), cb = std::clamp(b, -hv, hv);
      if (ca != a || cb != b) return pushFrom(Flat(s.center) + u * ca + v * cb, r);
      // Centre inside the footprint: out through the nearest side.
      float pa = hu - std::abs(a), pb = hv - std::abs(b);
      if (pa <= pb)
        p += u * ((a < 0.0f ? -1.0f : 1.0f) * (pa + r));
      else
        p += v * ((b < 0.0f ? -1.0f : 1.0f) * (pb + r));
      return true;
    }
  }
  return false;
}
}  // namespace

void PhysicsWorld::MoveController(CharacterController& cc, Vec3 displacement) {
  Node& node = cc.node();
  Vec3 start = node.position();
  start.y = groundHeight;
  WorldShape own = shapes::Compute(cc);
  Vec3 ownOffset = own.center - node.position();  // centre relative to the node, world space
  Vec3 step = Flat(displacement);
  float length = Len(step);
  float r = own.radius;
  Vec3 end = start + step;

  // The solids the walk could touch, taken once with their transforms of this moment.
  Bounds sweep{glm::min(start, end) + ownOffset - (own.aabb.max - own.aabb.min) * 0.5f - Vec3(r),
               glm::max(start, end) + ownOffset + (own.aabb.max - own.aabb.min) * 0.5f + Vec3(r)};
  CollectSolids(cc, sweep);

  // Small steps (half a radius) so a fast move cannot pass through a thin wall.
  int steps = 1;
  if (r > 1e-4f) steps = std::clamp(static_cast<int>(std::ceil(length / (r * 0.5f))), 1, 64);
  Vec3 pos = start;
  float bottom = start.y + own.aabb.min.y - node.position().y;
  float top = start.y + own.aabb.max.y - node.position().y;
  for (int k = 0; k < steps; ++k) {
    pos += step / static_cast<float>(steps);
    for (int pass = 0; pass < 3; ++pass) {
      bool moved = false;
      for (const WorldShape& s : moveSolids_) {
        if (s.aabb.max.y < bottom || s.aabb.min.y > top) continue;
        Vec3 centre = pos + ownOffset;
        if (PushOut(s, centre, r)) {
          pos = centre - ownOffset;
          moved = true;
        }
      }
      if (!moved) break;
    }
  }
  pos.y = groundHeight;
  node.SetPosition(pos);
}

}  // namespace platform

/*
 * Turns camera poses into viewport points, screen pixels, rays and matrices, and decides each
 * frame which view is shown. Virtual cameras register with their world's brain when enabled and
 * take a stamp from its counter, which settles ties of priority. In the camera stage the brain
 * moves the active ones, picks the live one, and blends its pose into the output if the live one
 * has just changed. That output is then copied to the real camera, if one is set. Projection
 * through the brain uses the output pose, while projection through a real camera uses that
 * camera's node.
 */
#include "platform/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "platform/time.h"
#include "platform/ui.h"

namespace platform {

namespace {

// A screen without height yet counts as square, which avoids a division by zero.
float ScreenAspect(World& w) {
  const Screen& s = w.Get<Screen>();
  return s.height() > 0.0f ? s.width() / s.height() : 1.0f;
}

// Slerp turns at an even rate along the arc; normalising keeps rounding errors out of the
// rotation.
CameraPose Mix(const CameraPose& a, const CameraPose& b, float w) {
  CameraPose out;
  out.position = glm::mix(a.position, b.position, w);
  out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, w));
  out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * w;
  return out;
}

}  // namespace

// EaseInOut starts and ends at zero speed: t = 0.25 gives 0.0625 * 2.5 = 0.156, and t = 0.5 gives
// 0.5. Cut is complete at every t.
float BlendWeight(BlendStyle style, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (style) {
    case BlendStyle::Cut:
      return 1.0f;
    case BlendStyle::Linear:
      return t;
    case BlendStyle::EaseInOut:
      return t * t * (3.0f - 2.0f * t);
  }
  return 1.0f;
}

// ---------------------------------------------------------------------------------------------------------
// Projection
// ---------------------------------------------------------------------------------------------------------

Vec3 WorldToViewportPoint(const CameraPose& pose, float aspect, Vec3 world) {
  // The inverse rotation brings the offset into camera axes, where z is depth. With a 90 degree
  // view tanHalf is 1, so local (0, 5, 10) gives ndcY 0.5 and viewport y 0.75.
  Vec3 local = glm::inverse(pose.rotation) * (world - pose.position);
  float tanHalf = std::tan(glm::radians(pose.fieldOfView) * 0.5f);
  // A point in the camera's own plane has no projection; nudge it so the result stays finite.
  float z = std::abs(local.z) < 1e-6f ? (local.z < 0.0f ? -1e-6f : 1e-6f) : local.z;
  float ndcX = local.x / (z * tanHalf * aspect);
  float ndcY = local.y / (z * tanHalf);
  // Depth is returned before the nudge and keeps its sign. Dividing by a negative z mirrors x and
  // y, so a point behind the camera can still land within 0..1 and callers must check z.
  return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, local.z};
}

// Undoes the projection at depth 1: viewport y 0.75 becomes 0.5 again, which a 90 degree view
// turns into local y 0.5.
Ray ViewportPointToRay(const CameraPose& pose, float aspect, Vec2 viewport) {
  float tanHalf = std::tan(glm::radians(pose.fieldOfView) * 0.5f);
  Vec2 ndc = viewport * 2.0f - 1.0f;
  Vec3 local(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f);
  return {pose.position, glm::normalize(pose.rotation * local)};
}

bool IsOnScreen(Vec3 p) { return p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f && p.z > 0.0f; }

// The up vector turns with the pose, so a rolled camera keeps its roll.
glm::mat4 ViewMatrix(const CameraPose& pose) {
  return glm::lookAtLH(pose.position, pose.position + pose.forward(), pose.rotation * Vec3(0, 1, 0));
}

glm::mat4 ProjectionMatrix(const CameraPose& pose, float aspect, float nearClip, float farClip) {
  return glm::perspectiveLH_NO(glm::radians(pose.fieldOfView), aspect, nearClip, farClip);
}

// ---------------------------------------------------------------------------------------------------------
// VirtualCamera
// ---------------------------------------------------------------------------------------------------------

void VirtualCamera::SetPriority(int value) {
  // Setting the same priority again takes no new stamp, so it does not change who wins a tie.
  if (value == priority_) return;
  priority_ = value;
  MoveToTopOfPrioritySubqueue();
}

void VirtualCamera::MoveToTopOfPrioritySubqueue() { stamp_ = node().world().Get<CameraBrain>().NextStamp(); }

void VirtualCamera::UpdatePose(float dt) {
  Node& n = node();
  if (Node* target = follow.get()) {
    Vec3 goal = target->position() + followOffset;
    // Compares this goal with the previous goal, not with the node, so a camera lagging far behind
    // through damping is not mistaken for a warp.
    const bool warped = warpDistance > 0.0f && glm::distance(goal, lastGoal_) > warpDistance;
    lastGoal_ = goal;
    if (followDamping > 0.0f && placedOnce_ && !warped) {
      // Exponential smoothing makes the result independent of frame rate for a resting goal. With
      // damping 0.5, one step of 0.1 s closes 18 % of the gap, the same as two steps of 0.05 s.
      float k = 1.0f - std::exp(-dt / followDamping);
      n.SetPosition(glm::mix(n.position(), goal, k));
    } else {
      n.SetPosition(goal);
    }
    placedOnce_ = true;
  }
  // Runs after the follow step so that the direction is taken from the new position. A target
  // practically at the camera's own position gives no direction, and the rotation is left alone.
  if (Node* target = lookAt.get()) {
    Vec3 to = target->position() - n.position();
    if (glm::dot(to, to) > 1e-10f) n.LookAt(target->position());
  }
}

CameraPose VirtualCamera::pose() const { return {node().position(), node().rotation(), fieldOfView}; }

void VirtualCamera::OnEnable() {
  CameraBrain& brain = node().world().Get<CameraBrain>();
  stamp_ = brain.NextStamp();
  brain.Register(*this);
}

void VirtualCamera::OnDisable() {
  // The next enabling snaps to the follow point instead of gliding from where the camera was
  // parked.
  placedOnce_ = false;
  node().world().Get<CameraBrain>().Unregister(*this);
}

// ---------------------------------------------------------------------------------------------------------
// Camera
// ---------------------------------------------------------------------------------------------------------

CameraPose Camera::pose() const { return {node().position(), node().rotation(), fieldOfView}; }

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  return platform::WorldToViewportPoint(pose(), ScreenAspect(node().world()), world);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Screen& s = node().world().Get<Screen>();
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * s.width(), v.y * s.height(), v.z};
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
  return platform::ViewportPointToRay(pose(), ScreenAspect(node().world()), viewport);
}

Ray Camera::ScreenPointToRay(Vec2 pixels) const {
  const Screen& s = node().world().Get<Screen>();
  return ViewportPointToRay(pixels / Vec2(s.width(), s.height()));
}

Camera* Camera::main() {
  for (Camera* c : World::Current().FindObjectsOfType<Camera>())
    if (c->enabled() && c->node().CompareTag("MainCamera")) return c;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// CameraBrain
// ---------------------------------------------------------------------------------------------------------

CameraBrain::CameraBrain(World& world) : world_(world) {
  cameras_.reserve(16);
  // The hook holds this pointer, so the brain must stay at the same address while the world runs
  // its stages.
  world.AddStageHook(Stage::Cameras, [this] { Settle(); });
}

CameraBrain& CameraBrain::Get() { return World::Current().Get<CameraBrain>(); }

void CameraBrain::SetDefaultBlend(BlendStyle style, float seconds) {
  defaultStyle_ = style;
  // A negative time becomes 0, which Settle treats as a cut. A running blend keeps the style and
  // time it started with.
  defaultTime_ = std::max(0.0f, seconds);
}

float CameraBrain::blendFraction() const {
  return blending_ && blendTime_ > 0.0f ? std::clamp(blendElapsed_ / blendTime_, 0.0f, 1.0f) : 1.0f;
}

void CameraBrain::Register(VirtualCamera& cam) {
  for (auto& c : cameras_)
    if (c.get() == &cam) return;
  cameras_.emplace_back(&cam);
}

void CameraBrain::Unregister(VirtualCamera& cam) {
  std::erase_if(cameras_, [&](const Ref<VirtualCamera>& c) { return c.get() == &cam || !c; });
}

VirtualCamera* CameraBrain::PickLive() const {
  VirtualCamera* best = nullptr;
  for (auto& ref : cameras_) {
    VirtualCamera* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    // Priority decides first, then the later stamp: among (10, stamp 3), (10, stamp 5) and (9,
    // stamp 8) the second wins.
    if (!best || c->priority() > best->priority() ||
        (c->priority() == best->priority() && c->raisedStamp() > best->raisedStamp()))
      best = c;
  }
  return best;
}

void CameraBrain::Settle() {
  float dt = world_.time().dt;
  std::erase_if(cameras_, [](const Ref<VirtualCamera>& c) { return !c; });
  // Parked cameras move too, so a change of view finds the new one already in place.
  for (auto& ref : cameras_)
    if (VirtualCamera* c = ref.get(); c && c->isActiveAndEnabled()) c->UpdatePose(dt);

  VirtualCamera* next = PickLive();
  if (next != live_.get()) {
    if (next && hasOutput_ && defaultStyle_ != BlendStyle::Cut && defaultTime_ > 0.0f) {
      // Blend from what is on screen now: the outgoing camera keeps moving if it is alive and the screen
      // showed it cleanly; an interrupted blend continues from its frozen mid-way pose.
      from_ = blending_ ? Ref<VirtualCamera>() : live_;
      // The last output is the starting point even if the outgoing camera is gone. Elapsed time
      // starts at 0 and grows from the next frame: a 2 s blend at 0.5 s per frame runs through t =
      // 0, 0.25, 0.5, 0.75 and 1.
      fromPose_ = output_;
      blending_ = true;
      blendStyle_ = defaultStyle_;
      blendTime_ = defaultTime_;
      blendElapsed_ = 0.0f;
    } else {
      blending_ = false;
      from_ = nullptr;
    }
    live_ = next;
  } else if (blending_) {
    blendElapsed_ += dt;
  }

  VirtualCamera* live = live_.get();
  if (!live) return;  // nothing live: keep showing the last output
  CameraPose target = live->pose();
  if (blending_) {
    // Refreshed while the outgoing camera exists; if it is destroyed mid-blend, its last pose
    // stays in use.
    if (VirtualCamera* from = from_.get()) fromPose_ = from->pose();
    float t = blendElapsed_ / blendTime_;
    if (t >= 1.0f - 1e-5f) {  // frame times summed in float fall a hair short of the blend time
      blending_ = false;
      from_ = nullptr;
      output_ = target;
    } else {
      output_ = Mix(fromPose_, target, BlendWeight(blendStyle_, t));
    }
  } else {
    output_ = target;
  }
  hasOutput_ = true;

  if (Camera* cam = outputCamera_.get()) {
    cam->node().SetPosition(output_.position);
    cam->node().SetRotation(output_.rotation);
    cam->fieldOfView = output_.fieldOfView;
  }
}

// Before the camera stage has run in a frame, this still projects with the previous frame's
// output.
Vec3 CameraBrain::WorldToViewportPoint(Vec3 world) const {
  return platform::WorldToViewportPoint(output_, ScreenAspect(world_), world);
}

Vec3 CameraBrain::WorldToScreenPoint(Vec3 world) const {
  const Screen& s = world_.Get<Screen>();
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * s.width(), v.y * s.height(), v.z};
}

Ray CameraBrain::ViewportPointToRay(Vec2 viewport) const {
  return platform::ViewportPointToRay(output_, ScreenAspect(world_), viewport);
}

Ray CameraBrain::ScreenPointToRay(Vec2 pixels) const {
  const Screen& s = world_.Get<Screen>();
  return ViewportPointToRay(pixels / Vec2(s.width(), s.height()));
}

}  // namespace platform

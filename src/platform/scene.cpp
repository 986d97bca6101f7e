#include "platform/scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/time.h"

namespace platform {

namespace {
thread_local World* tCurrent = nullptr;
thread_local std::vector<World*> tLive;  // worlds alive on this thread, so a freed one never becomes current

Quat QuatFromEuler(Vec3 deg) {
  Vec3 r = glm::radians(deg);
  // Applied z first, then x, then y (yaw last), the usual game-engine convention.
  return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
         glm::angleAxis(r.z, Vec3(0, 0, 1));
}

float Wrap360(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 359.9995f) d = 0.0f;
  return d;
}

Vec3 EulerFromQuat(Quat q) {
  glm::mat3 m = glm::mat3_cast(q);  // m[col][row]
  float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    z = 0.0f;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return Vec3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Component

World& Component::world() const { return node_->world(); }

bool Component::isActiveAndEnabled() const { return running_ && !destroyed_; }

void Component::SetEnabled(bool value) {
  if (enabled_ == value || destroyed_) return;
  enabled_ = value;
  if (!awoken_ || !node_->activeInHierarchy()) return;
  if (value) {
    running_ = true;
    OnEnable();
    node_->world().QueueStart(*this);
  } else if (running_) {
    running_ = false;
    ++runEpoch_;
    OnDisable();
  }
}

// ---------------------------------------------------------------------------------------------------------
// Node

Node::~Node() { components_.clear(); }

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->activeSelf_ || n->destroyed_) return false;
  return true;
}

void Node::SetActive(bool value) {
  if (activeSelf_ == value || destroyed_) return;
  bool before = activeInHierarchy();
  activeSelf_ = value;
  bool after = activeInHierarchy();
  if (before != after) PropagateActivation(after);
}

void Node::PropagateActivation(bool nowActive) {
  // Components added by a handler while this runs are handled by AttachComponent itself.
  size_t count = components_.size();
  for (size_t i = 0; i < count && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (nowActive) {
      if (!activeInHierarchy()) return;  // a handler switched us off again
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (c->enabled_ && !c->running_ && !c->destroyed_ && activeInHierarchy()) {
        c->running_ = true;
        c->OnEnable();
        world_->QueueStart(*c);
      }
    } else if (c->running_) {
      if (activeInHierarchy()) return;  // a handler switched us on again
      c->running_ = false;
      ++c->runEpoch_;
      c->OnDisable();
    }
  }
  std::vector<Node*> kids = children_;
  for (Node* ch : kids)
    if (ch->activeSelf_ && !ch->destroyed_ && ch->parent_ == this && activeInHierarchy() == nowActive)
      ch->PropagateActivation(nowActive);
}

void Node::AttachComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.node_ = this;
  components_.push_back(std::move(c));
  world_->RegisterComponent(ref);
  if (activeInHierarchy()) {
    ref.awoken_ = true;
    ref.Awake();
    if (ref.enabled_ && !ref.destroyed_ && activeInHierarchy()) {
      ref.running_ = true;
      ref.OnEnable();
      world_->QueueStart(ref);
    }
  }
}

Vec3 Node::localEulerAngles() const { return EulerFromQuat(localRotation_); }
void Node::SetLocalEulerAngles(Vec3 degrees) {
  Quat q = QuatFromEuler(degrees);  // a product of unit rotations: taken as it is, not normalised again
  bool same = q == localRotation_;
  localRotation_ = q;
  if (!same) TransformChanged();
}

// The subtree below a node that holds nothing holds nothing either, so the walk stops there: moving a node
// many times between two reads clears its subtree once.
void Node::InvalidateTransforms() {
  cached_ = 0;
  ++transformVersion_;
  if (watchTransform_) ++world_->watchedTransformChanges_;
  for (Node* c : children_)
    if (c->cached_) c->InvalidateTransforms();
}

namespace {
// translate(p) * mat4_cast(q) * scale(s), written out: the products with the identity's zeros and ones are
// left out, which changes no value (at most the sign of a zero).
glm::mat4 LocalMatrix(Vec3 p, Quat q, Vec3 s) {
  glm::mat3 r = glm::mat3_cast(q);
  return glm::mat4(glm::vec4(r[0] * s.x, 0.0f), glm::vec4(r[1] * s.y, 0.0f), glm::vec4(r[2] * s.z, 0.0f),
                   glm::vec4(p, 1.0f));
}

// parent * local for two affine matrices (last row 0 0 0 1), summed in the order of glm's product.
glm::mat4 ComposeAffine(const glm::mat4& a, const glm::mat4& b) {
  glm::mat4 out;
  for (int c = 0; c < 3; ++c)
    out[c] = glm::vec4(Vec3(a[0]) * b[c][0] + Vec3(a[1]) * b[c][1] + Vec3(a[2]) * b[c][2], 0.0f);
  out[3] = glm::vec4(Vec3(a[0]) * b[3][0] + Vec3(a[1]) * b[3][1] + Vec3(a[2]) * b[3][2] + Vec3(a[3]), 1.0f);
  return out;
}
}  // namespace

// Each world value composes the parent's cached one exactly as a walk up the chain would, so a cached
// value and a fresh one are the same numbers.
const glm::mat4& Node::ComputeWorldMatrix() const {
  glm::mat4 m = LocalMatrix(localPosition_, localRotation_, localScale_);
  worldMatrix_ = parent_ ? ComposeAffine(parent_->worldMatrix(), m) : m;
  cached_ |= kWorldMatrix;
  return worldMatrix_;
}

const glm::mat4& Node::worldInverse() const {
  if (!(cached_ & kWorldInverse)) {
    worldInverse_ = glm::inverse(worldMatrix());
    cached_ |= kWorldInverse;
  }
  return worldInverse_;
}

const Quat& Node::ComputeWorldRotation() const {
  worldRotation_ = parent_ ? parent_->worldRotation() * localRotation_ : localRotation_;
  cached_ |= kWorldRotation;
  return worldRotation_;
}

const Quat& Node::worldInverseRotation() const {
  if (!(cached_ & kWorldInverseRotation)) {
    worldInverseRotation_ = glm::inverse(worldRotation());
    cached_ |= kWorldInverseRotation;
  }
  return worldInverseRotation_;
}

const Vec3& Node::worldScale() const {
  if (!(cached_ & kWorldScale)) {
    worldScale_ = parent_ ? parent_->worldScale() * localScale_ : localScale_;
    cached_ |= kWorldScale;
  }
  return worldScale_;
}

glm::mat4 Node::localToWorld() const { return worldMatrix(); }

Vec3 Node::lossyScale() const { return parent_ ? parent_->worldScale() * localScale_ : localScale_; }

Vec3 Node::eulerAngles() const { return EulerFromQuat(rotation()); }
void Node::SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }

void Node::LookAt(Vec3 worldPoint, Vec3 worldUp) {
  Vec3 dir = worldPoint - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  if (std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.9999f) worldUp = Vec3(0, 0, 1);
  SetRotation(glm::quatLookAtLH(dir, worldUp));  // +z is forward
}

Vec3 Node::TransformPoint(Vec3 local) const { return Vec3(worldMatrix() * glm::vec4(local, 1.0f)); }
Vec3 Node::InverseTransformPoint(Vec3 w) const { return Vec3(worldInverse() * glm::vec4(w, 1.0f)); }

void Node::SetParent(Node* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  for (Node* n = newParent; n; n = n->parent_)
    if (n == this) throw std::logic_error("SetParent: '" + name_ + "' cannot become its own descendant");
  bool before = activeInHierarchy();
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  auto& oldList = parent_ ? parent_->children_ : world_->roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  parent_ = newParent;
  (parent_ ? parent_->children_ : world_->roots_).push_back(this);
  TransformChanged();  // what the subtree cached was composed with the old parent
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    SetLocalScale(
        Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  bool after = activeInHierarchy();
  if (before != after) PropagateActivation(after);
}

Node* Node::FindChild(std::string_view n) const {
  for (Node* c : children_)
    if (!c->destroyed_ && c->name_ == n) return c;
  return nullptr;
}

Node* Node::FindDescendant(std::string_view n) const {
  for (Node* c : children_) {
    if (c->destroyed_) continue;
    if (c->name_ == n) return c;
    if (Node* d = c->FindDescendant(n)) return d;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// World

World::World(WorldConfig config) : config_(std::move(config)) {
  previousCurrent_ = tCurrent;
  tCurrent = this;
  tLive.push_back(this);
  time_ = &Get<Time>();
  Get<WorldStatics>();
  staging_ = &CreateNode("__staging");
  staging_->SetActive(false);
}

World::~World() {
  {
    Scope scope(*this);
    if (abandoned_) {
      // Free everything without running a single lifecycle step.
      for (auto& n : nodes_) n->destroyed_ = true;
      for (Component* c : components_) c->destroyed_ = true;
      RunStage(
          Stage::EndOfFrame);  // services drop what refers to the objects (routine frames) before they go
      components_.clear();
      updaters_.clear();
      lateUpdaters_.clear();
      roots_.clear();
      for (auto& n : nodes_) n->components_.clear();
      nodes_.clear();
    } else {
      std::vector<Node*> roots = roots_;
      for (Node* r : roots) Destroy(*r);
      RunStage(
          Stage::EndOfFrame);  // as at the end of every frame: just before the destroyed objects are freed
      FreeDestroyed();
      RunStage(Stage::Commit);  // what the shutdown steps wrote is kept, as at the end of a frame
      for (auto& check : teardownChecks_) check();
    }
    // Services go in the reverse order of their creation, so a service may use those made before it.
    std::sort(serviceOrder_.begin(), serviceOrder_.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [order, key] : serviceOrder_) services_.erase(key);
  }
  // Only after the scope above has restored the caller's world: the freed world must not stay current.
  tLive.erase(std::remove(tLive.begin(), tLive.end(), this), tLive.end());
  auto alive = [](World* w) { return std::find(tLive.begin(), tLive.end(), w) != tLive.end(); };
  if (tCurrent == this) tCurrent = alive(previousCurrent_) ? previousCurrent_ : nullptr;
}

World& World::Current() {
  if (!tCurrent) throw std::logic_error("no world is current on this thread");
  return *tCurrent;
}

World* World::CurrentOrNull() { return tCurrent; }

World::Scope::Scope(World& w) : previous_(tCurrent) { tCurrent = &w; }
World::Scope::~Scope() {
  // The world that was current may have been freed inside the scope: it must not become current again.
  bool alive = std::find(tLive.begin(), tLive.end(), previous_) != tLive.end();
  tCurrent = alive ? previous_ : nullptr;
}

Node& World::CreateNode(std::string name, Node* parent) {
  auto node = std::unique_ptr<Node>(new Node(*this));
  Node& ref = *node;
  ref.name_ = std::move(name);
  ref.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&ref);
  nodes_.push_back(std::move(node));
  return ref;
}

void World::RegisterComponent(Component& c) {
  c.creationIndex_ = nextCreationIndex_++;
  components_.push_back(&c);
  updaters_.push_back(&c);
  lateUpdaters_.push_back(&c);
}

void World::Destroy(Node& node) {
  if (node.destroyed_) return;
  // Every running component of the subtree is disabled first, then every awoken one is destroyed.
  std::vector<Node*> subtree;
  std::vector<Node*> stack{&node};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (n->destroyed_) continue;
    subtree.push_back(n);
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(*it);
  }
  for (Node* n : subtree)
    for (size_t i = 0; i < n->components_.size(); ++i) {
      Component* c = n->components_[i].get();
      if (c->running_) {
        c->running_ = false;
        ++c->runEpoch_;
        c->OnDisable();
      }
    }
  for (Node* n : subtree) n->destroyed_ = true;
  for (Node* n : subtree)
    for (size_t i = 0; i < n->components_.size(); ++i) {
      Component* c = n->components_[i].get();
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      if (c->awoken_) c->OnDestroy();
    }
  anyDestroyed_ = true;
}

void World::Destroy(Component& c) {
  if (c.destroyed_) return;
  if (c.running_) {
    c.running_ = false;
    ++c.runEpoch_;
    c.OnDisable();
  }
  c.destroyed_ = true;
  if (c.awoken_) c.OnDestroy();
  anyDestroyed_ = true;
}

void World::FreeDestroyed() {
  while (anyDestroyed_) {
    anyDestroyed_ = false;
    auto destroyed = [](Component* c) { return c->destroyed_; };
    std::erase_if(components_, destroyed);
    std::erase_if(updaters_, destroyed);
    std::erase_if(lateUpdaters_, destroyed);
    for (auto& n : nodes_) {
      if (n->destroyed_) {
        if (!n->parent_ || !n->parent_->destroyed_) {
          auto& list = n->parent_ ? n->parent_->children_ : roots_;
          list.erase(std::remove(list.begin(), list.end(), n.get()), list.end());
        }
        continue;
      }
      auto& cs = n->components_;
      cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return c->destroyed_; }), cs.end());
    }
    // Freeing can run destructors that destroy more; the loop picks those up.
    std::vector<std::unique_ptr<Node>> dead;
    auto mid = std::stable_partition(nodes_.begin(), nodes_.end(), [](auto& n) { return !n->destroyed_; });
    std::move(mid, nodes_.end(), std::back_inserter(dead));
    nodes_.erase(mid, nodes_.end());
    for (auto& n : dead) n->components_.clear();
    dead.clear();
  }
}

Node* World::Find(std::string_view name) const {
  for (auto& n : nodes_)
    if (n->name_ == name && n->activeInHierarchy()) return n.get();
  return nullptr;
}

Node* World::FindWithTag(std::string_view tag) const {
  for (auto& n : nodes_)
    if (n->tag_ == tag && n->activeInHierarchy()) return n.get();
  return nullptr;
}

std::vector<Node*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<Node*> out;
  for (auto& n : nodes_)
    if (n->tag_ == tag && n->activeInHierarchy()) out.push_back(n.get());
  return out;
}

void World::RegisterTemplate(const std::string& name, Template builder) {
  templates_[name] = std::move(builder);
}

bool World::HasTemplate(std::string_view name) const { return templates_.count(std::string(name)) != 0; }

Node& World::Instantiate(std::string_view templateName, Vec3 position, Quat rotation, Node* parent) {
  auto it = templates_.find(std::string(templateName));
  if (it == templates_.end())
    throw std::invalid_argument("no template named '" + std::string(templateName) + "'");
  return Instantiate(it->second, position, rotation, parent);
}

Node& World::Instantiate(const Template& builder, Vec3 position, Quat rotation, Node* parent) {
  // The staging node sits at the origin with no rotation, so local values here are world values.
  Node& made = builder(*this, *staging_);
  made.SetLocalPosition(position);
  made.SetLocalRotation(rotation);
  made.SetParent(parent, true);
  return made;
}

void World::LoadScene(const std::function<void(World&)>& build) {
  std::vector<Node*> roots = roots_;
  for (Node* r : roots)
    if (r != staging_ && !r->surviveSceneLoad_) Destroy(*r);
  build(*this);
}

void World::AddStageHook(Stage stage, std::function<void()> hook) {
  hooks_[static_cast<int>(stage)].push_back(std::move(hook));
}

void World::RunStage(Stage s) {
  auto& list = hooks_[static_cast<int>(s)];
  for (size_t i = 0; i < list.size(); ++i) list[i]();
}

void World::Step(float dt) {
  Scope scope(*this);
  ++frame_;
  time_->Advance(dt);
  RunStage(Stage::Input);

  // Start for everything enabled since the last frame; anything enabled by a Start waits for the next frame.
  starting_.clear();
  starting_.swap(startQueue_);
  for (auto& ref : starting_) {
    Component* c = ref.get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->running_ && !c->started_ && !c->destroyed_) {
      c->started_ = true;
      c->Start();
    }
  }

  RunStage(Stage::Physics);
  bool dropped = false;
  for (size_t i = 0; i < updaters_.size(); ++i) {
    Component* c = updaters_[i];
    if (c->running_ && c->started_ && !c->destroyed_) {
      c->Update();
      dropped |= !c->hasUpdate_;
    }
  }
  if (dropped) std::erase_if(updaters_, [](Component* c) { return !c->hasUpdate_; });
  RunStage(Stage::Routines);
  RunStage(Stage::Tweens);
  RunStage(Stage::Navigation);
  dropped = false;
  for (size_t i = 0; i < lateUpdaters_.size(); ++i) {
    Component* c = lateUpdaters_[i];
    if (c->running_ && c->started_ && !c->destroyed_) {
      c->LateUpdate();
      dropped |= !c->hasLateUpdate_;
    }
  }
  if (dropped) std::erase_if(lateUpdaters_, [](Component* c) { return !c->hasLateUpdate_; });
  RunStage(Stage::Cameras);
  RunStage(Stage::EndOfFrame);
  FreeDestroyed();
  RunStage(Stage::Commit);
}

}  // namespace platform

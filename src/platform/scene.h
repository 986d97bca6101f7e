// scene.h — the scene graph every other part of the game lives in.
//
// Sections:
//   1. Ref<T>         a weak, checked reference to a node or component (null once it is freed)
//   2. Component      one behaviour on a node, with the lifecycle steps the game overrides
//   3. Node           position/rotation/scale, parent and children, activation, name/tag/layer
//   4. World          owns the nodes, runs one frame in a fixed order, holds per-world services
//   5. WorldStatic<T> "class-wide" state (Instance, event lists) whose storage lives in the current world
//
// Who calls it: every game component (src/<subsystem>), the content builders, the simulator and the frontend.
//
// Frame order of World::Step (the only order the game may rely on):
//   1. time advances, input events are applied                    (Stage::Input)
//   2. Start for components enabled since the last frame
//   3. physics: bodies, trigger pairs, enter/leave notices          (Stage::Physics)
//   4. Update on every active, enabled component, in creation order
//   5. routines resume                                              (Stage::Routines)
//   6. tweens and delayed calls advance                             (Stage::Tweens)
//   7. navigation agents move                                       (Stage::Navigation)
//   8. LateUpdate in creation order
//   9. cameras settle (Stage::Cameras); destroyed objects are freed (Stage::EndOfFrame runs just before)
//  10. what the frame wrote to the player's data becomes durable together   (Stage::Commit)
//
// Lifecycle: Awake when the component first exists on an active node (deferred while the node is inactive);
// OnEnable/OnDisable when it becomes active/inactive in the hierarchy; Start once, before its first Update;
// destroying runs OnDisable then OnDestroy at once and frees at the end of the frame, so code running later
// in the same frame still sees a live object (Ref<T> turns null only when the object is freed).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

class World;
class Node;
class Component;

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Color = glm::vec4;  // x, y, z, w = r, g, b, a in [0, 1]

// ---------------------------------------------------------------------------------------------------------
// 1. Ref<T>
// ---------------------------------------------------------------------------------------------------------

namespace detail {
struct Liveness {
  bool alive = true;
};
}  // namespace detail

// Base of Node and Component: carries the liveness token that Ref<T> checks.
class Object {
 public:
  Object() : liveness_(std::make_shared<detail::Liveness>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { liveness_->alive = false; }

  const std::shared_ptr<detail::Liveness>& liveness() const { return liveness_; }

 private:
  std::shared_ptr<detail::Liveness> liveness_;
};

namespace detail {
// The token of what is not an Object (a plain value outside the world): never freed by the world.
inline const std::shared_ptr<Liveness>& Untracked() {
  static const std::shared_ptr<Liveness> always = std::make_shared<Liveness>();
  return always;
}
}  // namespace detail

// A reference that knows when its object has been freed. Use it for any pointer kept across frames. T may
// be an interface: the reference follows the Object that implements it.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) liveness_ = LivenessOf(p);
  }
  Ref(T& p) : Ref(&p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.get()) {
    if (ptr_) liveness_ = LivenessOf(ptr_);
  }

  T* get() const { return liveness_ && liveness_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  static std::shared_ptr<detail::Liveness> LivenessOf(const T* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<const Object*>(p)->liveness();
    } else if constexpr (std::is_polymorphic_v<T>) {
      if (const auto* o = dynamic_cast<const Object*>(p)) return o->liveness();
    }
    return detail::Untracked();
  }

  T* ptr_ = nullptr;
  std::shared_ptr<detail::Liveness> liveness_;
};

// ---------------------------------------------------------------------------------------------------------
// 2. Component
// ---------------------------------------------------------------------------------------------------------

class Collider;  // physics.h

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  Node& node() const { return *node_; }
  World& world() const;

  // The component's own switch ("enabled"); it runs only while enabled and its node is active in the hierarchy.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }

  // Changes each time the component stops running (disabled, deactivated, destroyed); routines and delayed
  // calls remember it when they start and die when it moves on.
  uint64_t runEpoch() const { return runEpoch_; }
  uint64_t creationIndex() const { return creationIndex_; }

  // Lifecycle steps; see the header comment for when each runs.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A class that does not define Update (or LateUpdate) is called once and then left out of that step, so a
  // frame costs what the components that have the step do. Overrides never call these.
  virtual void Update() { hasUpdate_ = false; }
  virtual void LateUpdate() { hasLateUpdate_ = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Trigger notices from physics.h, delivered to every component of the node that carries the volume.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

 private:
  friend class Node;
  friend class World;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool running_ = false;  // OnEnable has run without a matching OnDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  uint64_t runEpoch_ = 0;
  uint64_t creationIndex_ = 0;
  bool hasUpdate_ = true;      // cleared by the base Update: the world stops calling it
  bool hasLateUpdate_ = true;  // the same for LateUpdate
};

// ---------------------------------------------------------------------------------------------------------
// 3. Node
// ---------------------------------------------------------------------------------------------------------

class Node : public Object {
 public:
  ~Node() override;

  World& world() const { return *world_; }

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  // Activation. activeSelf is the node's own switch; activeInHierarchy also needs every parent active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  bool destroyed() const { return destroyed_; }

  // Transform. Local values are relative to the parent; world values compose the parent chain. The world
  // values are cached per node and recomputed only after a change above them (see "Transform cache").
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) {
    bool same = p == localPosition_;
    localPosition_ = p;
    if (!same) TransformChanged();
  }
  void SetLocalRotation(Quat q) {
    q = glm::normalize(q);
    bool same = q == localRotation_;
    localRotation_ = q;
    if (!same) TransformChanged();
  }
  void SetLocalScale(Vec3 s) {
    bool same = s == localScale_;
    localScale_ = s;
    if (!same) TransformChanged();
  }
  Vec3 localEulerAngles() const;  // degrees
  void SetLocalEulerAngles(Vec3 degrees);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  Vec3 eulerAngles() const;  // degrees
  void SetEulerAngles(Vec3 degrees);
  glm::mat4 localToWorld() const;
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  void LookAt(Vec3 worldPoint, Vec3 worldUp = Vec3(0, 1, 0));
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Transform cache. Each node keeps its world matrix, its inverse, its world rotation and its lossy scale,
  // each computed on first use from the parent's and kept until a local value of the node or of a node
  // above it changes (or the node is re-parented); that change clears the node's subtree, stopping at nodes
  // that hold nothing (whose subtree holds nothing either). So a read costs what changed since the last one.
  //   transformVersion()  changes every time the node's world transform may have changed since it was last
  //                       read; a reader that keeps a value derived from it compares versions (physics).
  //   WatchTransform()    counts every such change of this node in World::watchedTransformChanges(), so a
  //                       service can tell "none of my nodes moved" without visiting them.
  uint32_t transformVersion() const { return transformVersion_; }
  void WatchTransform() { watchTransform_ = true; }
  const glm::mat4& worldMatrix() const;  // = localToWorld(), by reference

  // Hierarchy.
  Node* parent() const { return parent_; }
  const std::vector<Node*>& children() const { return children_; }
  // Re-parents the node (nullptr = a root). With worldPositionStays the world position/rotation/scale keep.
  void SetParent(Node* newParent, bool worldPositionStays = true);
  Node* FindChild(std::string_view name) const;       // direct children only
  Node* FindDescendant(std::string_view name) const;  // depth first, this node excluded

  // Components. AddComponent constructs T with the given arguments and runs Awake/OnEnable at once when
  // the node is active (Start comes at the next Start step).
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;  // this node first, then depth first
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Survive scene loads: World::LoadScene destroys every root node that is not marked.
  void DontDestroyOnLoad() { surviveSceneLoad_ = true; }
  bool survivesSceneLoad() const { return surviveSceneLoad_; }

 private:
  friend class World;
  explicit Node(World& w) : world_(&w) {}
  void AttachComponent(std::unique_ptr<Component> c);
  void PropagateActivation(bool nowActive);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
  void TransformChanged() {
    if (cached_) InvalidateTransforms();
  }
  void InvalidateTransforms();
  const glm::mat4& worldInverse() const;
  const Quat& worldRotation() const;
  const Quat& worldInverseRotation() const;
  const Vec3& worldScale() const;
  const glm::mat4& ComputeWorldMatrix() const;
  const Quat& ComputeWorldRotation() const;

  // The transform first: it is what a frame touches most, and it shares the node's first cache lines.
  Node* parent_ = nullptr;
  // The transform cache: a part is valid while its bit is set. A node with a bit set has the same bit set
  // on its parent (the inverses aside, which need only the node's own matrix or rotation).
  enum : uint8_t {
    kWorldMatrix = 1,
    kWorldInverse = 2,
    kWorldRotation = 4,
    kWorldInverseRotation = 8,
    kWorldScale = 16
  };
  mutable uint8_t cached_ = 0;
  bool watchTransform_ = false;
  uint32_t transformVersion_ = 0;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Quat worldInverseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 worldScale_{1.0f};
  mutable glm::mat4 worldMatrix_{1.0f};
  mutable glm::mat4 worldInverse_{1.0f};
  World* world_;
  std::vector<Node*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool surviveSceneLoad_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// 4. World
// ---------------------------------------------------------------------------------------------------------

// The points of a frame where a platform service may run its own work (see the frame order above).
// Commit runs last, also once at an orderly teardown (never after AbandonOnTeardown).
enum class Stage { Input, Physics, Routines, Tweens, Navigation, Cameras, EndOfFrame, Commit, Count };

// A template ("prefab"): a builder that makes a fresh copy of a node tree under `parent` each time it is
// instantiated. Instantiate builds under an inactive staging node, places the copy, then moves it to its
// real parent, so Awake/OnEnable already see the copy's final position.
using Template = std::function<Node&(World&, Node& parent)>;

struct WorldConfig {
  uint64_t seed = 1;
  std::string dataDir;    // where prefs.db and GameData/ live; empty = nothing is written to disk
  std::string assetsDir;  // where content is read from; empty = the source tree's assets/
  float fixedDeltaTime = 1.0f / 60.0f;
};

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world whose frame is running on this thread (the most recently constructed, unless a Scope says
  // otherwise). Class-wide game state resolves through it.
  static World& Current();
  static World* CurrentOrNull();
  class Scope {
   public:
    explicit Scope(World& w);
    ~Scope();

   private:
    World* previous_;
  };

  const WorldConfig& config() const { return config_; }

  // Nodes.
  Node& CreateNode(std::string name, Node* parent = nullptr);
  void Destroy(Node& node);  // OnDisable/OnDestroy now, freed at the end of the frame
  void Destroy(Component& component);
  Node* Find(std::string_view name) const;  // first live node with that name, in creation order
  Node* FindWithTag(std::string_view tag) const;
  std::vector<Node*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  const std::vector<Node*>& roots() const { return roots_; }
  size_t nodeCount() const { return nodes_.size(); }

  // Templates.
  void RegisterTemplate(const std::string& name, Template builder);
  bool HasTemplate(std::string_view name) const;
  Node& Instantiate(std::string_view templateName, Vec3 position, Quat rotation, Node* parent = nullptr);
  Node& Instantiate(const Template& builder, Vec3 position, Quat rotation, Node* parent = nullptr);

  // Scene loading: every root node not marked DontDestroyOnLoad is destroyed, then the loader builds.
  void LoadScene(const std::function<void(World&)>& build);

  // One frame, in the fixed order. dt is the frame time before time scale (the simulator passes 1/60).
  void Step(float dt);
  void Step() { Step(config_.fixedDeltaTime); }
  uint64_t frameCount() const { return frame_; }

  // Counts the changes of watched nodes' world transforms (Node::WatchTransform).
  uint64_t watchedTransformChanges() const { return watchedTransformChanges_; }

  // Per-world services (time, physics, tweens, prefs, event lists, ...): created on first use as T(World&)
  // and destroyed with the world after every node. Services that work in a stage register a hook.
  template <class T>
  T& Get();
  template <class T>
  T* TryGet() const;
  void AddStageHook(Stage stage, std::function<void()> hook);
  class Time& time() {
    return *time_;
  }

  // Runs when the world is torn down, after every node has been destroyed and before services go.
  void AddTeardownCheck(std::function<void()> check) { teardownChecks_.push_back(std::move(check)); }

  // Tear down as if the process were killed: no OnDisable/OnDestroy, no teardown checks. What the game
  // wrote through before this point is all that survives (the simulator's `restart`).
  void AbandonOnTeardown() { abandoned_ = true; }
  bool abandoned() const { return abandoned_; }

 private:
  friend class Node;
  friend class Component;
  void RegisterComponent(Component& c);
  void QueueStart(Component& c) {
    if (!c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(Ref<Component>(&c));
    }
  }
  void DestroyRecursive(Node& node);
  void FreeDestroyed();
  void RunStage(Stage s);

  struct ServiceSlot {
    std::shared_ptr<void> ptr;
    int order;
  };

  WorldConfig config_;
  World* previousCurrent_ = nullptr;
  class Time* time_ = nullptr;
  Node* staging_ = nullptr;
  std::vector<std::unique_ptr<Node>> nodes_;  // creation order
  std::vector<Node*> roots_;
  std::vector<Component*> components_;    // creation order; nulls are compacted at the end of a frame
  std::vector<Component*> updaters_;      // the components with an Update, creation order
  std::vector<Component*> lateUpdaters_;  // the components with a LateUpdate, creation order
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> starting_;  // the queue being started; swapped with startQueue_, keeps capacity
  bool anyDestroyed_ = false;
  bool abandoned_ = false;
  uint64_t nextCreationIndex_ = 1;
  uint64_t frame_ = 0;
  uint64_t watchedTransformChanges_ = 0;
  std::unordered_map<std::string, Template> templates_;
  std::unordered_map<std::type_index, ServiceSlot> services_;
  std::vector<std::pair<int, std::type_index>> serviceOrder_;
  int nextServiceOrder_ = 0;
  // A deque: a hook may create a service that adds a hook to the stage being run.
  std::deque<std::function<void()>> hooks_[static_cast<int>(Stage::Count)];
  std::vector<std::function<void()>> teardownChecks_;
};

// ---------------------------------------------------------------------------------------------------------
// 5. WorldStatic<T>
// ---------------------------------------------------------------------------------------------------------

// Storage for the game's class-wide fields: `static WorldStatic<CashManager*> Instance;` reads and writes a
// slot of the current world, so two worlds on two threads never share it.
class WorldStatics {
 public:
  explicit WorldStatics(World&) {}
  template <class T>
  T& Slot(const void* key) {
    auto it = slots_.find(key);
    if (it == slots_.end()) it = slots_.emplace(key, std::make_shared<T>()).first;
    return *static_cast<T*>(it->second.get());
  }

 private:
  std::unordered_map<const void*, std::shared_ptr<void>> slots_;
};

template <class T>
class WorldStatic {
 public:
  WorldStatic() = default;
  T& get() const { return World::Current().Get<WorldStatics>().Slot<T>(this); }
  operator T&() const { return get(); }
  WorldStatic& operator=(const T& v) {
    get() = v;
    return *this;
  }
  T& operator->() const requires std::is_pointer_v<T> { return get(); }
};

// ---------------------------------------------------------------------------------------------------------
// Inline and template definitions
// ---------------------------------------------------------------------------------------------------------

// The transform reads and writes a frame makes most, here so that a cached value costs no call.
inline const glm::mat4& Node::worldMatrix() const {
  return (cached_ & kWorldMatrix) ? worldMatrix_ : ComputeWorldMatrix();
}
inline const Quat& Node::worldRotation() const {
  return (cached_ & kWorldRotation) ? worldRotation_ : ComputeWorldRotation();
}
inline Vec3 Node::position() const {
  return parent_ ? Vec3(parent_->worldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}
inline Quat Node::rotation() const {
  return parent_ ? parent_->worldRotation() * localRotation_ : localRotation_;
}
inline void Node::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? Vec3(parent_->worldInverse() * glm::vec4(p, 1.0f)) : p);
}
inline void Node::SetRotation(Quat q) { SetLocalRotation(parent_ ? parent_->worldInverseRotation() * q : q); }

template <class T, class... Args>
T& Node::AddComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  AttachComponent(std::move(c));
  return ref;
}

template <class T>
T* Node::GetComponent() const {
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
void Node::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (Node* ch : children_)
    if (!ch->destroyed_) ch->CollectInChildren(out, includeInactive);
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive);
  return out;
}

template <class T>
T* Node::GetComponentInParent() const {
  for (const Node* n = this; n; n = n->parent_)
    if (T* t = n->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (Component* c : components_)
    if (c && !c->destroyed_ && (includeInactive || c->node().activeInHierarchy()))
      if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : components_)
    if (c && !c->destroyed_ && (includeInactive || c->node().activeInHierarchy()))
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  return out;
}

template <class T>
T& World::Get() {
  auto key = std::type_index(typeid(T));
  auto it = services_.find(key);
  if (it != services_.end()) return *static_cast<T*>(it->second.ptr.get());
  auto svc = std::make_shared<T>(*this);
  T& ref = *svc;
  int order = nextServiceOrder_++;
  services_.emplace(key, ServiceSlot{std::move(svc), order});
  serviceOrder_.emplace_back(order, key);
  return ref;
}

template <class T>
T* World::TryGet() const {
  auto it = services_.find(std::type_index(typeid(T)));
  return it == services_.end() ? nullptr : static_cast<T*>(it->second.ptr.get());
}

}  // namespace platform

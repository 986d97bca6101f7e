#include "platform/pool.h"

#include <algorithm>

#include "platform/tween.h"

namespace platform {

Pool::Pool(World& w) : world_(w) {}

Node& Pool::Spawn(std::string_view templateName, Vec3 position, Quat rotation, Node* parent) {
  return World::Current().Get<Pool>().SpawnNamed(templateName, position, rotation, parent);
}

Node& Pool::Spawn(const Template& tmpl, Vec3 position, Quat rotation, Node* parent) {
  return World::Current().Get<Pool>().SpawnTemplate(tmpl, position, rotation, parent);
}

void Pool::Despawn(Node& node) { node.world().Get<Pool>().Release(node); }

bool Pool::IsFromPool(const Node& node) { return node.world().Get<Pool>().Owns(node); }

Node& Pool::SpawnNamed(std::string_view templateName, Vec3 position, Quat rotation, Node* parent) {
  return Take(Key(std::string(templateName), nullptr), position, rotation, parent, nullptr);
}

Node& Pool::SpawnTemplate(const Template& tmpl, Vec3 position, Quat rotation, Node* parent) {
  return Take(Key(std::string(), &tmpl), position, rotation, parent, &tmpl);
}

Node& Pool::Root() {
  if (!root_ || root_->destroyed()) {
    Node& r = world_.CreateNode("__pool");
    r.SetActive(false);
    r.DontDestroyOnLoad();
    root_ = r;
  }
  return *root_;
}

Node& Pool::Take(const Key& key, Vec3 position, Quat rotation, Node* parent, const Template* tmpl) {
  Bucket& bucket = buckets_[key];
  while (!bucket.free.empty()) {
    Ref<Node> ref = bucket.free.back();
    bucket.free.pop_back();
    Node* n = ref.get();
    if (!n || n->destroyed()) {
      records_.erase(n);
      continue;
    }
    Record& rec = records_[n];
    rec.free = false;
    // Placed while still under the pool node (which sits at the origin), then moved out and woken, so
    // OnEnable already sees the final place, as with a new copy.
    n->SetLocalPosition(position);
    n->SetLocalRotation(rotation);
    n->SetLocalScale(rec.templateScale);
    n->SetParent(parent, true);
    n->SetActive(true);
    return *n;
  }
  Node& made = tmpl ? world_.Instantiate(*tmpl, position, rotation, parent)
                    : world_.Instantiate(key.first, position, rotation, parent);
  // Records of copies freed since are forgotten once the map has doubled since the last sweep, so a spawn
  // costs constant time on average however many copies are out. A stale record is harmless meanwhile: its
  // reference is null, and a new node at a reused address overwrites it below.
  if (records_.size() >= sweepAt_) {
    for (auto it = records_.begin(); it != records_.end();)
      it = it->second.node ? std::next(it) : records_.erase(it);
    sweepAt_ = std::max<size_t>(64, 2 * records_.size());
  }
  records_[&made] = Record{key, Ref<Node>(made), made.localScale(), false};
  return made;
}

void Pool::Release(Node& node) {
  auto it = records_.find(&node);
  if (it == records_.end() || !it->second.node || node.destroyed()) {
    if (it != records_.end()) records_.erase(it);
    world_.Destroy(node);
    return;
  }
  Record& rec = it->second;
  if (rec.free) return;
  world_.Get<Tweens>().KillInHierarchy(node);
  node.SetActive(false);
  node.SetParent(&Root(), true);
  rec.free = true;
  buckets_[rec.key].free.push_back(Ref<Node>(node));
}

bool Pool::Owns(const Node& node) const {
  auto it = records_.find(&node);
  return it != records_.end() && it->second.node;
}

size_t Pool::Count(const Key& key, bool free) const {
  size_t n = 0;
  for (auto& [ptr, rec] : records_)
    if (rec.key == key && rec.node && !rec.node->destroyed() && rec.free == free) ++n;
  return n;
}

size_t Pool::liveCount(std::string_view name) const { return Count(Key(std::string(name), nullptr), false); }
size_t Pool::freeCount(std::string_view name) const { return Count(Key(std::string(name), nullptr), true); }
size_t Pool::liveCount(const Template& tmpl) const { return Count(Key(std::string(), &tmpl), false); }
size_t Pool::freeCount(const Template& tmpl) const { return Count(Key(std::string(), &tmpl), true); }

}  // namespace platform

// pool.h — the object pool: reusable copies of templates.
//
// Notes, bottles, balloons, gifts and effects are spawned and despawned all the time; the pool keeps the
// despawned copies, inactive under a hidden node, and hands them out again instead of building new ones.
// Game components call the static spelling (the current world's pool).
//
//   Node& note = Pool::Spawn("CashNote", at.position(), at.rotation(), pile);
//   Pool::Despawn(note);
//
// API:
//   Pool::Spawn(templateName | template, position, rotation, parent = nullptr) -> Node&
//       a free copy of that template if there is one (placed at the world position and rotation, its
//       template scale restored, parented with the world placement kept, then activated), else a new copy
//       from World::Instantiate. A `Template` is keyed by its address: pass one that lives (a field).
//   Pool::Despawn(node)      kills the tweens of the copy's tree, deactivates it (its components' routines
//                            stop with that), and keeps it under the hidden pool node. A node that did not
//                            come from the pool is destroyed instead; a free copy despawned again is left as
//                            is.
//   Pool::IsFromPool(node), liveCount(key), freeCount(key)   for tests and checks
//
// Copies destroyed by someone else (a level torn down with notes below it) simply drop out of the pool.
// The pool node survives scene loads, so free copies are reused across them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene.h"

namespace platform {

class Pool {
 public:
  explicit Pool(World& w);

  static Node& Spawn(std::string_view templateName, Vec3 position, Quat rotation, Node* parent = nullptr);
  static Node& Spawn(const Template& tmpl, Vec3 position, Quat rotation, Node* parent = nullptr);
  static void Despawn(Node& node);
  static bool IsFromPool(const Node& node);

  Node& SpawnNamed(std::string_view templateName, Vec3 position, Quat rotation, Node* parent);
  Node& SpawnTemplate(const Template& tmpl, Vec3 position, Quat rotation, Node* parent);
  void Release(Node& node);
  bool Owns(const Node& node) const;

  // Copies of a template out in the game / waiting in the pool.
  size_t liveCount(std::string_view templateName) const;
  size_t freeCount(std::string_view templateName) const;
  size_t liveCount(const Template& tmpl) const;
  size_t freeCount(const Template& tmpl) const;
  Node* poolRoot() const { return root_.get(); }

 private:
  using Key = std::pair<std::string, const void*>;  // by name, or by the template's address
  struct Bucket {
    std::vector<Ref<Node>> free;  // last despawned first
  };
  struct Record {
    Key key;
    Ref<Node> node;
    Vec3 templateScale{1.0f};
    bool free = false;
  };

  Node& Take(const Key& key, Vec3 position, Quat rotation, Node* parent, const Template* tmpl);
  Node& Root();
  size_t Count(const Key& key, bool free) const;

  World& world_;
  Ref<Node> root_;
  std::map<Key, Bucket> buckets_;
  std::unordered_map<const Node*, Record> records_;
  size_t sweepAt_ = 64;  // records of freed copies are forgotten when the map reaches this size
};

}  // namespace platform

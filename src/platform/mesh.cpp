#include "platform/mesh.h"

namespace platform {

MeshRenderer::~MeshRenderer() {
  // A world torn down "as if killed" frees its components without OnDisable; the registry outlives them
  // (services go after every node), so a renderer still listed takes itself off here.
  if (registry_) registry_->Remove(*this);
}

void MeshRenderer::SetStatic(bool value) {
  if (value == static_) return;
  MeshRegistry* registry = registry_;
  if (registry) registry->Remove(*this);
  static_ = value;
  if (registry) registry->Add(*this);
}

void MeshRenderer::OnEnable() {
  if (!registry_) world().Get<MeshRegistry>().Add(*this);
}

void MeshRenderer::OnDisable() {
  if (registry_) registry_->Remove(*this);
}

MeshRegistry::~MeshRegistry() {
  for (auto* list : {&moving_, &static_})
    for (MeshRenderer* r : *list) r->registry_ = nullptr;
}

void MeshRegistry::Add(MeshRenderer& r) {
  auto& list = ListOf(r);
  r.registry_ = this;
  r.slot_ = list.size();
  list.push_back(&r);
  if (r.static_) ++staticVersion_;
}

void MeshRegistry::Remove(MeshRenderer& r) {
  auto& list = ListOf(r);
  // Swap with the last: O(1), and the order stays a function of the run's history.
  MeshRenderer* last = list.back();
  list[r.slot_] = last;
  last->slot_ = r.slot_;
  list.pop_back();
  r.registry_ = nullptr;
  if (r.static_) ++staticVersion_;
}

void MarkStatic(Node& root, bool value) {
  for (const auto& c : root.components())
    if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) r->SetStatic(value);
  for (Node* child : root.children()) MarkStatic(*child, value);
}

}  // namespace platform

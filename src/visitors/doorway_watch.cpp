#include "visitors/doorway_watch.h"

#include <algorithm>
#include <cmath>

#include "core/interfaces.h"
#include "platform/nav.h"
#include "visitors/customer_setter.h"

namespace Scripts::Systems::Customers {

void DoorwayWatch::Awake() {
  door_ = node().GetComponentInParent<Interfaces::IOpener>();
  doorPart_ = dynamic_cast<platform::Component*>(door_.get());
}

bool DoorwayWatch::OnFootprint(platform::Vec3 world) const {
  const platform::Vec3 local = node().InverseTransformPoint(world);
  return std::abs(local.x) <= size.x * 0.5f && std::abs(local.z) <= size.y * 0.5f;
}

void DoorwayWatch::Update() {
  if (!door_ || !doorPart_) return;
  auto* nav = platform::World::Current().TryGet<platform::Navigation>();
  if (!nav) return;
  // The footprint's corners in the world bound the question put to the navigation; the answer is then
  // checked against the footprint itself, which may stand at an angle.
  platform::Bounds box{platform::Vec3(INFINITY), platform::Vec3(-INFINITY)};
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.5f, 0.5f}) {
      const platform::Vec3 corner = node().TransformPoint(platform::Vec3(x * size.x, 0.0f, z * size.y));
      box.min = glm::min(box.min, corner);
      box.max = glm::max(box.max, corner);
    }
  box.min.y = -INFINITY;  // a doorway reaches every walker on its footprint, whatever the ground's height
  box.max.y = INFINITY;
  nav->AgentsIn(box, near_);
  now_.clear();
  for (platform::NavAgent* agent : near_) {
    auto* person = agent->node().GetComponent<CustomerSetter>();
    if (person && person->visitorPartOn() && OnFootprint(agent->node().position())) now_.emplace_back(person);
  }
  for (const auto& was : inside_)
    if (std::find(now_.begin(), now_.end(), was) == now_.end()) door_->Close();
  for (const auto& is : now_)
    if (std::find(inside_.begin(), inside_.end(), is) == inside_.end()) door_->Open();
  inside_.swap(now_);
}

void DoorwayWatch::OnDisable() {
  if (door_ && doorPart_)
    for (size_t i = 0; i < inside_.size(); ++i) door_->Close();
  inside_.clear();
}

}  // namespace Scripts::Systems::Customers

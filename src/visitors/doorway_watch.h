// doorway_watch.h — visitors hold open the doors they walk through.
//
// On a door's doorway node (under the IOpener's node): each frame it asks the navigation which walkers
// stand on the doorway's footprint and counts the visitors among them into the door, Open for each who
// stepped on, Close for each who stepped off, was switched to the bus's passenger part, or is gone. A
// person's place is a plain value of the navigation, so a thousand visitors cost the doors one pass over
// those places and the physics nothing; a bus passenger (its visitor part off) holds no door.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace Scripts::Interfaces {
class IOpener;
}
namespace platform {
class NavAgent;
}

namespace Scripts::Systems::Customers {

class CustomerSetter;

class DoorwayWatch : public platform::Component {
 public:
  platform::Vec2 size{
      1.0f};  ///< [units, > 0] the footprint across (x) and through (z) the doorway, centred on the node

  void Awake() override;  ///< finds the door on the node's parents
  void Update() override;
  void OnDisable() override;  ///< lets go of the door for everyone counted

  int counted() const { return static_cast<int>(inside_.size()); }

 private:
  bool OnFootprint(platform::Vec3 world) const;

  platform::Ref<Scripts::Interfaces::IOpener> door_;
  platform::Ref<platform::Component> doorPart_;  ///< the door as a component, to know it is still there
  std::vector<platform::Ref<CustomerSetter>>
      inside_;                             ///< those counted into the door, in the order they came
  std::vector<platform::NavAgent*> near_;  ///< reused for the navigation's answer
  std::vector<platform::Ref<CustomerSetter>> now_;
};

}  // namespace Scripts::Systems::Customers

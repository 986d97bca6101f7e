// doors.h — the two doors the player's contact volume opens on entering and closes on leaving.
#pragma once

#include "core/interfaces.h"
#include "platform/scene.h"

namespace Scripts::Profiles::Doors {

// Opens by scaling its pivot (a gate that folds away).
class DoorSystem : public platform::Component, public Scripts::Interfaces::IOpener {
 public:
  platform::Node* doorPivot = nullptr;
  platform::Vec3 openingScale{1.0f, 1.0f, 0.0f};  ///< local scale of the open door
  float delay = 0.3f;                             ///< [s, >= 0] opening and closing time

  void Open() override;
  void Close() override;

  void Awake() override;  ///< remembers the closed scale and closes

 private:
  platform::Vec3 startingScale{1.0f};
};

// Opens by sliding its pivot (the purple car's door).
class PurpleCarDoor : public platform::Component, public Scripts::Interfaces::IOpener {
 public:
  platform::Node* doorPivot = nullptr;
  float openingDelay = 0.3f;      ///< [s, >= 0]
  platform::Vec3 openPos{0.0f};   ///< local position of the open door
  platform::Vec3 closePos{0.0f};  ///< local position of the closed door

  void Open() override;
  void Close() override;
};

}  // namespace Scripts::Profiles::Doors

// doors.h — the doors that whoever walks up to them opens: the player's contact volume, and visitors'.
//
// Who calls it: IOpener's callers hold a door as Open on entering its volume and Close on leaving it (the
// player's PlayerCollisionDetection, the visitors' DoorwayWatch on the door's doorway). A door counts
// them: it opens on the first and closes after the last, so the player walking away leaves it open for a
// visitor still in it.
#pragma once

#include "core/interfaces.h"
#include "platform/scene.h"

namespace Scripts::Profiles::Doors {

// The counting shared by the doors; a door says only how it swings.
class CountedDoor : public platform::Component, public Scripts::Interfaces::IOpener {
 public:
  void Open() final;
  void Close() final;  ///< more Closes than Opens count as none in the doorway
  int openers() const { return openers_; }

 protected:
  virtual void Swing(bool open) = 0;

 private:
  int openers_ = 0;
};

// Opens by scaling its pivot (a gate that folds away).
class DoorSystem : public CountedDoor {
 public:
  platform::Node* doorPivot = nullptr;
  platform::Vec3 openingScale{1.0f, 1.0f, 0.0f};  ///< local scale of the open door
  float delay = 0.3f;                             ///< [s, >= 0] opening and closing time

  void Awake() override;  ///< remembers the closed scale and closes

 protected:
  void Swing(bool open) override;

 private:
  platform::Vec3 startingScale{1.0f};
};

// Opens by sliding its pivot (the purple car's door).
class PurpleCarDoor : public CountedDoor {
 public:
  platform::Node* doorPivot = nullptr;
  float openingDelay = 0.3f;      ///< [s, >= 0]
  platform::Vec3 openPos{0.0f};   ///< local position of the open door
  platform::Vec3 closePos{0.0f};  ///< local position of the closed door

 protected:
  void Swing(bool open) override;
};

}  // namespace Scripts::Profiles::Doors

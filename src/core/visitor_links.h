// visitor_links.h — what other subsystems ask of the visitors: the person's switch between bus passenger
// and park visitor, and the population's side of a bus trip.
//
// The bus (driving) hands its passengers over at the park: a passenger who reached its waiting point in
// front of the park raises PassengerUnLoadedEvent and switches its person to the visitor part through the
// person's ICustomerSetter (the visitors subsystem's CustomerSetter, found on the person's node with
// GetComponent<ICustomerSetter>()). On the first two routes the bus tells the population how many visitors
// it still owes (IPersonsManager::Instance; skipped while none is published); a start after a kill at a
// route's end hands over the visitors that route still owed with SpawnCustomersOutside.
#pragma once

#include "platform/scene.h"

namespace Scripts::Systems::Customers {

// On every person that can be a passenger or a visitor.
class ICustomerSetter {
 public:
  virtual ~ICustomerSetter() = default;
  virtual void EnablePassengerPart() = 0;  ///< passenger behaviour on, visitor behaviour off
  virtual void EnableCustomerPart() = 0;   ///< at ground height at once; passenger off, visitor on
  virtual void KeepIdle() = 0;             ///< both off
};

}  // namespace Scripts::Systems::Customers

namespace Scripts::Managers {

// The park's visitor population as the bus and the screens see it.
class IPersonsManager {
 public:
  static platform::WorldStatic<IPersonsManager*> Instance;
  virtual ~IPersonsManager() = default;
  // Visitors to add outside the park when the player next returns from a bus trip [Limit: >= 0].
  virtual int spawnCountAfterReachingEnd() const = 0;
  virtual void SetSpawnCountAfterReachingEnd(int count) = 0;
  virtual void SavePersonsData() = 0;
  // `count` visitors at once at random points of the waiting area outside the park [Limit: >= 0].
  virtual void SpawnCustomersOutside(int count) = 0;
};

}  // namespace Scripts::Managers

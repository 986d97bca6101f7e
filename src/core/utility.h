// utility.h — the spawn catalogue: every subsystem creates its moving pieces through one shared Utility
// (cash notes, bottles, people, happy effects, balloons, gifts). Templates are named world templates
// registered by the content builders; pooled pieces come from platform::Pool and go back to it through
// their owners, people are new copies destroyed by their owners.
//
// The people and the shop items are returned as nodes for now; the visitor, passenger and shop Parts turn
// them into their own components (the part switching and filling steps are theirs).
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace Scripts::Scriptables {

class Utility {
 public:
  std::string cashNote = "CashNote";              ///< pooled
  std::string bottle = "Bottle";                  ///< pooled
  std::vector<std::string> customerTemplates;     ///< people: visitor and passenger parts
  std::vector<std::string> vipCustomerTemplates;  ///< VIP visitors
  std::vector<std::string> happyEffects;          ///< pooled particle effects (ParticlePool names)
  std::string balloonItem = "BalloonItem";        ///< pooled
  std::string giftItem = "GiftItem";              ///< pooled

  // A cash note from the pool at the node's position and rotation.
  platform::Node& SpawnCashAt(const platform::Node& at) const;
  // A bottle from the pool at the node's position, no rotation.
  platform::Node& SpawnBottle(const platform::Node& at) const;
  // A new person from a template picked at random (uniform index in [0, count)), no rotation.
  platform::Node& SpawnCustomerNode(platform::Vec3 position) const;
  platform::Node& SpawnVipCustomerNode(platform::Vec3 position) const;
  // One of the happy effects at random, detached from any parent, at the node's position, played.
  void SpawnRandomHappyVfxAt(const platform::Node& at) const;
  // Balloons and gifts from the pool (the shop Parts fill, empty, open and close them).
  platform::Node& SpawnBalloonAt(const platform::Node& at, bool keepRotation) const;
  platform::Node& SpawnGiftItemAt(const platform::Node& at) const;
};

}  // namespace Scripts::Scriptables

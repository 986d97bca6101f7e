/*
 * Turns the template names a Utility holds into live nodes. Cash, bottles, balloons and gifts come
 * from the pool by a single name, while people are instantiated from a name that PickOne draws
 * from a list. Happy effects draw a name the same way, but hand it to the particle pool and return
 * nothing.
 */
#include "core/utility.h"

#include <stdexcept>

#include "platform/particles.h"
#include "platform/pool.h"
#include "platform/random.h"

namespace Scripts::Scriptables {

namespace {
const platform::Quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// The upper bound is exclusive, so 3 names give index 0, 1 or 2. The result refers into the
// caller's vector and must not outlive that entry; an empty list throws.
const std::string& PickOne(const std::vector<std::string>& names, const char* what) {
  if (names.empty()) throw std::logic_error(std::string("the spawn catalogue has no ") + what);
  return names[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(names.size())))];
}
}  // namespace

platform::Node& Utility::SpawnCashAt(const platform::Node& at) const {
  return platform::Pool::Spawn(cashNote, at.position(), at.rotation());
}

platform::Node& Utility::SpawnBottle(const platform::Node& at) const {
  return platform::Pool::Spawn(bottle, at.position(), kNoRotation);
}

platform::Node& Utility::SpawnCustomerNode(platform::Vec3 position) const {
  return platform::World::Current().Instantiate(PickOne(customerTemplates, "visitor templates"), position,
                                                kNoRotation);
}

platform::Node& Utility::SpawnVipCustomerNode(platform::Vec3 position) const {
  return platform::World::Current().Instantiate(PickOne(vipCustomerTemplates, "VIP visitor templates"),
                                                position, kNoRotation);
}

// The empty check has to come before PickOne, which would throw on an empty list.
void Utility::SpawnRandomHappyVfxAt(const platform::Node& at) const {
  if (happyEffects.empty()) return;  // effects are decoration: none configured, none played
  const std::string& name = PickOne(happyEffects, "happy effects");
  platform::World::Current().Get<platform::ParticlePool>().PlayAt(name, at.position());
}

platform::Node& Utility::SpawnBalloonAt(const platform::Node& at, bool keepRotation) const {
  return platform::Pool::Spawn(balloonItem, at.position(), keepRotation ? at.rotation() : kNoRotation);
}

platform::Node& Utility::SpawnGiftItemAt(const platform::Node& at) const {
  return platform::Pool::Spawn(giftItem, at.position(), at.rotation());
}

}  // namespace Scripts::Scriptables

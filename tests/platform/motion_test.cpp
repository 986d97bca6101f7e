/*
 * Steps a damped move through two seconds of 60 Hz frames and a capped rotation through single
 * calls, checking both against their targets.
 */
#include "platform/motion.h"

#include <gtest/gtest.h>

namespace {

using platform::Quat;
using platform::Vec3;

TEST(SmoothDamp, ApproachesWithoutOvershoot) {
  Vec3 v(0.0f), p(0.0f);
  const Vec3 target(1.0f, 2.0f, -1.0f);
  float last = glm::distance(p, target);
  for (int i = 0; i < 120; ++i) {
    p = platform::SmoothDamp(p, target, v, 0.1f, 1.0f / 60.0f);
    float d = glm::distance(p, target);
    EXPECT_LE(d, last + 1e-6f);
    // Distance alone can keep shrinking while p passes the target, so one axis is checked for
    // crossing.
    EXPECT_LE(p.y, 2.0f);
    last = d;
  }
  EXPECT_LT(last, 1e-3f);
}

TEST(RotateTowards, TurnsByAtMostTheStepTheShorterWayAndLandsExactly) {
  const Vec3 up(0, 1, 0);
  const Quat from = glm::angleAxis(0.0f, up), to = glm::angleAxis(glm::radians(90.0f), up);
  Quat q = platform::RotateTowards(from, to, 30.0f);
  EXPECT_NEAR(glm::degrees(glm::angle(q)), 30.0f, 1e-2f);
  // Only 60 degrees remain, so a step of 100 must stop at the target.
  q = platform::RotateTowards(q, to, 100.0f);
  // q and -q are the same rotation, hence the absolute dot product.
  EXPECT_NEAR(std::abs(glm::dot(q, to)), 1.0f, 1e-6f);
  // 350 degrees one way is 10 the other: one 15-degree step arrives.
  const Quat behind = glm::angleAxis(glm::radians(350.0f), up);
  EXPECT_NEAR(std::abs(glm::dot(platform::RotateTowards(from, behind, 15.0f), behind)), 1.0f, 1e-6f);
}

}  // namespace

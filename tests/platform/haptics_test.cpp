/*
 * Static Haptics calls act on the World that is current, so a pulse sent while a second World
 * lives must not show in the first one's count or last pulse frame.
 */
#include "platform/haptics.h"

#include <gtest/gtest.h>

#include "platform/scene.h"

using namespace platform;

namespace {

TEST(Haptics, CountsPulsesPerWorld) {
  World park;
  EXPECT_FALSE(park.Get<Haptics>().initialised());
  Haptics::Initialise();
  park.Step();
  Haptics::Pulse();
  Haptics::Pulse();
  {
    World other;  // current while it lives: its pulses are its own
    Haptics::Pulse();
    EXPECT_EQ(other.Get<Haptics>().pulseCount(), 1);
    EXPECT_FALSE(other.Get<Haptics>().initialised());
  }
  const Haptics& h = park.Get<Haptics>();
  EXPECT_TRUE(h.initialised());
  EXPECT_EQ(h.pulseCount(), 2);
  EXPECT_EQ(h.lastPulseFrame(), 1u);
}

}  // namespace

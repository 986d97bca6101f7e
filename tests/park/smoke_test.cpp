/*
 * Builds the park fixture, steps ten frames and expects an empty wallet.
 */
#include "support/park_fixture.h"

namespace park_test {
class Smoke : public ParkFixture {};
TEST_F(Smoke, Builds) {
  Build();
  Step(10);
  EXPECT_EQ(wallet->totalCash, 0);
}
}  // namespace park_test

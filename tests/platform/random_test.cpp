// The game's generator must give the C library's numbers: cutting and scattering depend on them.
#include <gtest/gtest.h>

#include "platform/random.h"

TEST(Random, FirstNumbersForSeedOne) {
  SeedRandom(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int e : expected) EXPECT_EQ(Random(), e);
  EXPECT_EQ(RandomDrawCount(), 10u);
  SeedRandom(1);
  EXPECT_EQ(Random(), 41);
  EXPECT_EQ(RandomDrawCount(), 1u);
}

// The game's generator must give the C library's numbers: cutting and scattering depend on them.
#include <gtest/gtest.h>

#include "platform/random.h"

TEST(Random, FirstNumbersForSeedOne) {
  RandomGenerator random;
  random.Seed(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int e : expected) EXPECT_EQ(random.Next(), e);
  EXPECT_EQ(random.DrawCount(), 10u);
  random.Seed(1);
  EXPECT_EQ(random.Next(), 41);
  EXPECT_EQ(random.DrawCount(), 1u);
  // A new generator starts as seeded with 1, and generators draw independently.
  RandomGenerator other;
  EXPECT_EQ(other.Next(), 41);
  EXPECT_EQ(random.Next(), 18467);
}

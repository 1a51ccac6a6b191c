// The library random generator: its first outputs as test vectors, seeding and
// the carries of its counter.
#include "randnum.h"

#include <gtest/gtest.h>

TEST(RandNum, FirstOutputsFromTheInitialStateAndSeeds) {
  // Without seeding the generator runs as if seeded with 0.
  const uint32_t unseeded[] = {0x559A51ED, 0x274EA7F5, 0xE827F7E0, 0x76B65632, 0x7F1B3FEB, 0xEAE8D5EE};
  for (uint32_t expected : unseeded) EXPECT_EQ(randomnum(), expected);
  seedrandomnum(0);
  for (uint32_t expected : unseeded) EXPECT_EQ(randomnum(), expected);

  struct row {
    uint32_t seed;
    uint32_t first[3];
  };
  const row rows[] = {
      {12345, {0x559B7343, 0x27529CA2, 0xE8328458}},
      {0xFFFFFFFF, {0x559A51E7, 0x274EA7E0, 0xE827F7A8}},
  };
  for (const row &r : rows) {
    seedrandomnum(r.seed);
    for (uint32_t expected : r.first) EXPECT_EQ(randomnum(), expected) << r.seed;
  }
}

TEST(RandNum, SeedingChainsTheOffsets) {
  const uint32_t offsets = 0x96041893u + 0x3DF3B646u + 0x40DDE76Du + 0x97327AE1u + 0xD1A9FBE7u;
  for (uint32_t seed : {0u, 1u, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    seedrandomnum(seed);
    EXPECT_EQ(randomstate[0], seed + 0xF22D0E56u);
    EXPECT_EQ(randomstate[5] - randomstate[0], offsets) << seed;
  }
}

TEST(RandNum, CounterCarriesIntoTheResult) {
  // The sums leave w1..w4 all ones, so the count in w5 wraps through every
  // word and adds one to the result.
  randomstate = {0x12345678, 0, 0, 0, 0, 0xFFFFFFFF};
  EXPECT_EQ(randomnum(), 0x12345678u);  // w0 + 0xFFFFFFFF, plus the wrap
  for (size_t i = 0; i < 6; i++) EXPECT_EQ(randomstate[i], i == 0 ? 0x12345678u : 0u) << i;

  // Carries out of the sums, and a count that stops at w4.
  randomstate = {0x11111111, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  EXPECT_EQ(randomnum(), 0x11111110u);
  const uint32_t after[] = {0x11111110, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFF, 0};
  for (size_t i = 0; i < 6; i++) EXPECT_EQ(randomstate[i], after[i]) << i;
}

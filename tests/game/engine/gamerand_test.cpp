// The game's random numbers and the 8-way direction code.
#include "engine/gamerand.h"

#include <gtest/gtest.h>

// Pins the generator: the state becomes state x 0xBB40E62D + 1 modulo 2^32, so 0 goes to 1 and
// then to 0xBB40E62E.
TEST(GameRand, SequenceFromStateZero) {
  setgamerand(0);
  EXPECT_EQ(gamerand(100), 0);
  EXPECT_EQ(getgamerand(), 1u);
  EXPECT_EQ(gamerand(100), 25);
  EXPECT_EQ(getgamerand(), 0xBB40E62Du + 1u);
  EXPECT_EQ(gamerand(100), 71);
  EXPECT_EQ(getgamerand(), 0x5EB5CA17u);
}

TEST(GameRand, EveryRangeAdvancesTheStateAlike) {
  // The state moves the same way whatever n is, and the result stays in 0..n-1,
  // also for n beyond 16 bits; n below 1 gives 0.
  const int32_t ranges[] = {1, 2, 7, 100, 32767, 32768, 40000, 65535, 65536, 100000, 0, -5};
  for (int32_t n : ranges) {
    // Starting again from the same seed shows that the range has no effect on the state, so two
    // runs stay in step as long as they make the same number of calls.
    setgamerand(0x12345678);
    uint32_t state = 0x12345678;
    for (int i = 0; i < 2000; i++) {
      int32_t r = gamerand(n);
      state = state * 0xBB40E62Du + 1u;
      ASSERT_EQ(getgamerand(), state) << "n " << n;
      if (n <= 1) {
        ASSERT_EQ(r, 0) << "n " << n;
      } else {
        ASSERT_GE(r, 0) << "n " << n;
        ASSERT_LT(r, n) << "n " << n;
      }
    }
  }
}

// 60000 does not fit in a signed 16-bit number. The fixed seed makes the outcome the same on each
// run.
TEST(GameRand, LargeRangesReachTheirTopHalf) {
  setgamerand(99);
  int32_t highest = 0;
  for (int i = 0; i < 5000; i++) highest = std::max(highest, gamerand(60000));
  EXPECT_GT(highest, 59000);
}

// Codes count eighths from +b through +a, and 8 means no direction. An axis wins when one part is
// at least twice the other: (10, 5) is 2 but (10, 6) is 1. The extreme rows need that doubling,
// and the negation of INT32_MIN, done without 32-bit overflow.
TEST(VectorOctant, Codes) {
  struct row {
    int32_t a, b, code;
  };
  const row rows[] = {
      {0, 0, 8},     {0, 5, 0},    {3, 3, 1},    {10, 5, 2},   {10, 6, 1},     {5, 0, 2},    {3, -3, 3},
      {0, -1, 4},    {-3, -3, 5},  {-5, 0, 6},   {-3, 3, 7},   {5, 10, 0},     {6, 10, 1},   {-10, 5, 6},
      {-10, -6, 5},  {1, -2, 4},   {INT32_MIN, 0, 6}, {INT32_MIN, INT32_MIN, 5}, {0, INT32_MIN, 4},
      {INT32_MAX, 1073741823, 2},  {INT32_MAX, 1073741824, 1},
  };
  for (const row &r : rows) EXPECT_EQ(vectoroctant(r.a, r.b), r.code) << r.a << ", " << r.b;
}

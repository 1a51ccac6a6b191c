// The game's allocation call.
#include "engine/gamemem.h"

#include <gtest/gtest.h>

#include "mem.h"

TEST(GameMem, ClassBySize) {
  struct row {
    int32_t size;
    uint32_t attributes, expected;
  };
  const row rows[] = {
      {100, 0x10, 0x10},          // small: much of its page unused, attributes kept
      {4096, 0x0710, 0x0710},     // a whole page: w = 256
      {200000, 0x10, 0x11},       // large: w = 0, class 1 from the high end
      {200000, 0x0F23, 0x0F21},   // the class bits replaced by class 1, other bits kept
      {20480, 0, 0},              // 5 pages: w = 4096 x 256 / 20480 = 51, kept
      {24576, 0, 1},              // 6 pages: w = 42
      {12192, 0x0100, 0x0101},    // 96 bytes short of 3 pages: w = 2
      {0, 0x80, 0x80},            // no size: no division, kept
      {-4, 0x80, 0x80},
  };
  for (const row &r : rows) EXPECT_EQ(memclassforsize(r.size, r.attributes), r.expected) << r.size;
}

TEST(GameMem, ReservesNamedBlocks) {
  defaultmemtype = 1;
  initmem(1 << 22);
  void *small = reservegamemem("small", 100, 0);
  void *large = reservegamemem("large", 300000, 0x10);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_STREQ(getmemname(large), "large");
  EXPECT_EQ(getmemflags(small) & MB_CLASS, 0u);
  EXPECT_EQ(getmemflags(large) & MB_CLASS, 1u);
  EXPECT_NE(getmemflags(large) & MB_HIGH, 0u);
  purgememadr(small);
  purgememadr(large);
}

#include "crc.h"

#include <gtest/gtest.h>

TEST(Crc, KnownValues) {
  EXPECT_EQ(crcblock("", 0), 0xFBEAu);
  EXPECT_EQ(crcblock("abc", 3), 0x535Au);
}

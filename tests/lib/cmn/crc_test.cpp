#include "crc.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Crc, KnownValues) {
  EXPECT_EQ(crcblock("", 0), 0xFBEAu);
  EXPECT_EQ(crcblock("abc", 3), 0x535Au);
}

// The eight-byte steps give the same CRC as the plain byte-at-a-time rule, for
// every length and starting offset.
TEST(Crc, MatchesTheBytewiseRule) {
  std::vector<uint8_t> data(300);
  uint32_t seed = 12345;
  for (auto &b : data) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  auto bytewise = [](const uint8_t *p, int n) {
    uint32_t crc = 0xFBEA;
    for (int i = 0; i < n; i++) {
      crc ^= p[i];
      for (int b = 0; b < 8; b++) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
  };
  for (int start = 0; start < 8; start++)
    for (int n = 0; n + start <= 300; n += 7)
      ASSERT_EQ(crcblock(data.data() + start, n), bytewise(data.data() + start, n)) << start << " " << n;
}

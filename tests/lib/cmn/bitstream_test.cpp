// The bit-stream cursor, reader and writer, and the model folder text.
#include "bitstream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "oridir.h"
#include "randnum.h"

TEST(BitStream, ReadsFromTheLeastSignificantBitOn) {
  std::array<uint8_t, 8> buffer = {0xA5, 0x00, 0x00, 0x00};
  setbitbuffer(buffer.data());
  EXPECT_EQ(readbits(4), 5u);
  EXPECT_EQ(readbits(4), 10u);
  EXPECT_EQ(bitstream.position, 8);

  // Fields across byte boundaries, up to 25 bits at any bit offset.
  buffer = {0x34, 0x12, 0xCD, 0xAB, 0xFF, 0x00, 0x00, 0x00};
  setbitpos(buffer.data(), 4);
  EXPECT_EQ(readbits(8), 0x23u);
  EXPECT_EQ(readbits(0), 0u);
  setbitpos(buffer.data(), 7);
  EXPECT_EQ(readbits(25), (0xFFABCD1234ull >> 7) & 0x1FFFFFF);
  // A position of whole bytes past the address.
  setbitpos(buffer.data(), 17);
  EXPECT_EQ(readbits(3), (0xCDu >> 1) & 7);
}

TEST(BitStream, WritesClampedValuesBitByBit) {
  std::array<uint8_t, 4> buffer = {0xF0, 0x0F, 0, 0};
  setbitbuffer(buffer.data());
  writebits(5, 2);  // clamped to 3: bits 1, 1
  EXPECT_EQ(buffer[0], 0xF3);
  writebits(-1, 4);  // negative: four zero bits
  EXPECT_EQ(buffer[0], 0xC3);
  writebits(2, 4);  // 0010 across the byte boundary; only those bits change
  EXPECT_EQ(buffer[0], 0x83);
  EXPECT_EQ(buffer[1], 0x0C);
  EXPECT_EQ(bitstream.position, 10);

  // What is written reads back.
  std::array<uint8_t, 160> field{};  // 40 fields of at most 25 bits, and 3 bytes to spare
  seedrandomnum(3);
  std::array<std::pair<int32_t, int32_t>, 40> written;
  setbitbuffer(field.data());
  for (auto &w : written) {
    int32_t n = int32_t(randomnum() % 25) + 1;
    w = {int32_t(randomnum() & ((1u << n) - 1)), n};
    writebits(w.first, n);
  }
  setbitbuffer(field.data());
  for (auto &w : written) ASSERT_EQ(readbits(w.second), uint32_t(w.first));
}

TEST(BitStream, FlushSaveAndRestore) {
  std::array<uint8_t, 16> buffer{};
  struct row {
    int32_t position, bytes;
  };
  for (row r : {row{9, 2}, row{8, 1}, row{0, 0}, row{1, 1}, row{15, 2}}) {
    setbitpos(buffer.data(), r.position);
    flushbits();
    EXPECT_EQ(bitstream.address, buffer.data() + r.bytes) << r.position;
    EXPECT_EQ(bitstream.position, 0);
  }
  setbitpos(buffer.data() + 1, 13);
  bitcursor saved;
  savebitpos(&saved);
  setbitbuffer(buffer.data());
  restorebitpos(&saved);
  EXPECT_EQ(bitstream.address, buffer.data() + 1);
  EXPECT_EQ(bitstream.position, 13);
}

TEST(BitStream, ModelFolderTextIsCutAndClosed) {
  EXPECT_EQ(oridir[0], 0);
  // The text is empty again after the test.
  struct emptied {
    ~emptied() { setoridir(""); }
  } after;
  setoridir("MODELS\\");
  EXPECT_STREQ(oridir, "MODELS\\");
  const std::string longer(50, 'X');
  setoridir(longer.c_str());
  EXPECT_EQ(std::string(oridir), longer.substr(0, 40));
  setoridir("A");
  EXPECT_STREQ(oridir, "A");
}

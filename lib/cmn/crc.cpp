// The library's 16-bit CRC: reflected polynomial 0xA001, least significant bit
// first, initial value 0xFBEA, no final exclusive-or.  Eight bytes are taken
// at a time through eight derived tables, which gives the same result as one
// byte at a time with fewer dependent steps.
#include "crc.h"

#include <array>
#include <cstring>

namespace {

using crctables = std::array<std::array<uint16_t, 256>, 8>;

constexpr crctables maketables() {
  crctables t{};
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t c = i;
    for (int b = 0; b < 8; b++) c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
    t[0][i] = static_cast<uint16_t>(c);
  }
  for (int k = 1; k < 8; k++)
    for (uint32_t i = 0; i < 256; i++) t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
  return t;
}
constexpr crctables crctable = maketables();

}  // namespace

uint32_t crcblock(const void *address, int32_t length) {
  uint32_t crc = 0xFBEA;
  const uint8_t *p = static_cast<const uint8_t *>(address);
  for (; length >= 8; length -= 8, p += 8) {
    uint32_t b0 = (p[0] ^ crc) & 0xFF, b1 = (p[1] ^ (crc >> 8)) & 0xFF;
    crc = crctable[7][b0] ^ crctable[6][b1] ^ crctable[5][p[2]] ^ crctable[4][p[3]] ^ crctable[3][p[4]] ^
          crctable[2][p[5]] ^ crctable[1][p[6]] ^ crctable[0][p[7]];
  }
  for (int32_t i = 0; i < length; i++) crc = (crc >> 8) ^ crctable[0][(crc ^ p[i]) & 0xFF];
  return crc;
}

// The library's 16-bit CRC: reflected polynomial 0xA001, least significant bit
// first, initial value 0xFBEA, no final exclusive-or.
#include "crc.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> maketable() {
  std::array<uint16_t, 256> t{};
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t c = i;
    for (int b = 0; b < 8; b++) c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
    t[i] = static_cast<uint16_t>(c);
  }
  return t;
}
constexpr std::array<uint16_t, 256> crctable = maketable();

}  // namespace

uint32_t crcblock(const void *address, int32_t length) {
  uint32_t crc = 0xFBEA;
  const uint8_t *p = static_cast<const uint8_t *>(address);
  for (int32_t i = 0; i < length; i++) crc = (crc >> 8) ^ crctable[(crc ^ p[i]) & 0xFF];
  return crc;
}

// 8-bit texels onto 16-bit pixels through the drawing's lookup, two pixels a
// 32-bit store where the destination is aligned.
#include "span8to16.h"

#include <cstring>

const uint32_t *span8to16table = nullptr;

namespace {
constexpr uint8_t keytexel = 255;
}

const uint8_t *span8to16(const uint8_t *texels, uint16_t *destination, int32_t count) {
  const uint32_t *table = span8to16table;
  if (table == nullptr || count <= 0) return texels;
  // The leading pixel up to a 4-byte boundary.
  if ((reinterpret_cast<uintptr_t>(destination) & 3) != 0) {
    if (*texels == keytexel) return texels;
    *destination++ = static_cast<uint16_t>(table[*texels++]);
    count--;
  }
  for (; count >= 2; count -= 2, texels += 2, destination += 2) {
    uint8_t a = texels[0], b = texels[1];
    if (a != keytexel && b != keytexel) {
      uint32_t pair = (table[a] & 0xFFFF) | (table[b] << 16);
      memcpy(destination, &pair, 4);
    } else {
      if (a != keytexel) destination[0] = static_cast<uint16_t>(table[a]);
      if (b != keytexel) destination[1] = static_cast<uint16_t>(table[b]);
    }
  }
  if (count == 1) {
    if (*texels == keytexel) return texels;
    *destination = static_cast<uint16_t>(table[*texels++]);
  }
  return texels;
}

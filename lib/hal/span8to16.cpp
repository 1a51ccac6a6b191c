// 8-bit texels onto 16-bit pixels through the drawing's lookup: eight or four
// pixels a time where none is the key, else two a 32-bit store, from an
// aligned destination.
#include "span8to16.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
  // Two pixels, a 32-bit store when neither is the key.
  auto pair = [table](const uint8_t *t, uint16_t *d) {
    uint8_t a = t[0], b = t[1];
    if (a != keytexel && b != keytexel) {
      uint32_t both = (table[a] & 0xFFFF) | (table[b] << 16);
      memcpy(d, &both, 4);
    } else {
      if (a != keytexel) d[0] = static_cast<uint16_t>(table[a]);
      if (b != keytexel) d[1] = static_cast<uint16_t>(table[b]);
    }
  };
  // Eight pixels two 64-bit stores while none of the eight is the key.
  for (; count >= 8; count -= 8, texels += 8, destination += 8) {
    uint64_t eight;
    memcpy(&eight, texels, 8);
    const uint64_t inverted = ~eight;
    if (((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0) {
      for (int32_t k = 0; k < 8; k += 2) pair(texels + k, destination + k);
      continue;
    }
#ifdef __SSE2__
    // Each entry's low half (its first two bytes) straight into its lane.
    auto half = [table](uint8_t t) {
      uint16_t h;
      memcpy(&h, table + t, 2);
      return int(h);
    };
    __m128i out = _mm_cvtsi32_si128(half(texels[0]));
    out = _mm_insert_epi16(out, half(texels[1]), 1);
    out = _mm_insert_epi16(out, half(texels[2]), 2);
    out = _mm_insert_epi16(out, half(texels[3]), 3);
    out = _mm_insert_epi16(out, half(texels[4]), 4);
    out = _mm_insert_epi16(out, half(texels[5]), 5);
    out = _mm_insert_epi16(out, half(texels[6]), 6);
    out = _mm_insert_epi16(out, half(texels[7]), 7);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(destination), out);
#else
    uint16_t out[8];
    for (int32_t k = 0; k < 8; k++) out[k] = static_cast<uint16_t>(table[texels[k]]);
    memcpy(destination, out, 16);
#endif
  }
  // Then four pixels a 64-bit store while none of the four is the key.
  for (; count >= 4; count -= 4, texels += 4, destination += 4) {
    uint32_t quad;
    memcpy(&quad, texels, 4);
    const uint32_t inverted = ~quad;
    if (((inverted - 0x01010101u) & ~inverted & 0x80808080u) != 0) {  // a key texel among them
      pair(texels, destination);
      pair(texels + 2, destination + 2);
      continue;
    }
    const uint64_t four = uint64_t(table[texels[0]] & 0xFFFF) | uint64_t(table[texels[1]] & 0xFFFF) << 16 |
                          uint64_t(table[texels[2]] & 0xFFFF) << 32 | uint64_t(table[texels[3]] & 0xFFFF) << 48;
    memcpy(destination, &four, 8);
  }
  for (; count >= 2; count -= 2, texels += 2, destination += 2) pair(texels, destination);
  if (count == 1) {
    if (*texels == keytexel) return texels;
    *destination = static_cast<uint16_t>(table[*texels++]);
  }
  return texels;
}

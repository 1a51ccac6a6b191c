// Anti-aliased glyph rows: 4-bit coverage blended into 8-bit pixels through a
// 16 x 256 table of blended indices.
#include "pixel.h"

void blendcoverage4(const uint8_t *table, const uint8_t *source, uint8_t *destination, int32_t bytesperrow,
                    int32_t rows, int32_t sourceskip, int32_t destinationskip) {
  auto blend = [table](uint8_t coverage, uint8_t d) { return table[coverage * 256 + d]; };
  for (int32_t row = 0; row < rows; row++) {
    int32_t i = 0;
    // Two source bytes (four pixels) make one 32-bit store.
    for (; i + 1 < bytesperrow; i += 2) {
      uint8_t a = source[i], b = source[i + 1];
      uint8_t *d = destination + 2 * i;
      uint32_t out = uint32_t(blend(a >> 4, d[0])) | uint32_t(blend(a & 15, d[1])) << 8 |
                     uint32_t(blend(b >> 4, d[2])) << 16 | uint32_t(blend(b & 15, d[3])) << 24;
      store32(d, out);
    }
    // An odd last byte: one 16-bit store.
    if (i < bytesperrow) {
      uint8_t a = source[i];
      uint8_t *d = destination + 2 * i;
      store16(d, static_cast<uint16_t>(blend(a >> 4, d[0]) | blend(a & 15, d[1]) << 8));
    }
    source += bytesperrow + sourceskip;
    destination += 2 * bytesperrow + destinationskip;
  }
}

// Writing and blending one pixel of the current window.
#include <algorithm>

#include "createw.h"
#include "errors.h"
#include "pixel.h"

namespace {

// The upper edges are exclusive. This is also the only bound on the row and column lookups, so the
// clip must lie within the window.
bool inclip(int32_t x, int32_t y) {
  const window &w = currentwindow;
  return x >= w.minx && x < w.maxx && y >= w.miny && y < w.maxy;
}

}  // namespace

void writepixel(int32_t x, int32_t y, uint32_t v) {
  if (!inclip(x, y)) return;
  const window &w = currentwindow;
  uint8_t *p = static_cast<uint8_t *>(w.base) + w.rows[y] + w.columns[x];
  switch (w.bpp) {
    // Two pixels share a byte, the even x in the low half and the odd x in the high half, so the
    // neighbour's half is kept.
    case 4:
      *p = (x & 1) ? static_cast<uint8_t>((*p & 0x0F) | ((v & 15) << 4)) : static_cast<uint8_t>((*p & 0xF0) | (v & 15));
      return;
    case 8:
      *p = static_cast<uint8_t>(v);
      return;
    case 15:
    case 16:
      store16(p, static_cast<uint16_t>(v));
      return;
    case 24:
      // Lowest byte first: 0x112233 is stored as 33, 22, 11.
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      return;
    case 32:
      store32(p, v);
      return;
    default:
      seterrorcontext("win\\writepix", "writepixel", __LINE__);
      abortmessage("writepixel - INVALID CURRENTWINDOW. BPP %d\n", w.bpp);
      return;
  }
}

void blendpixel(int32_t x, int32_t y, uint32_t colour) {
  if (!inclip(x, y)) return;
  const window &w = currentwindow;
  uint32_t alpha = colour >> 24;
  if (w.bpp == 16 && w.kind == memorywindow) {
    uint8_t *p = static_cast<uint8_t *>(w.base) + w.rows[y] + w.columns[x];
    store16(p, blend565(load16(p), colour));
    return;
  }
  if (alpha == 0) return;
  if (alpha == 255) {
    writepixel(x, y, getcolour(colour));
    return;
  }
  uint32_t d = getargb(readpixel(x, y));
  // The destination's share in 65536ths: alpha 128 gives 32768, one half.
  uint32_t f = 65536 - alpha * 256;
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t s = (colour >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    // The source is added unscaled, so its channels must already be multiplied by alpha. With
    // alpha 128, source 100 over 200 gives 200.
    uint32_t c = std::min<uint32_t>(255, s + (dc * f + 32768) / 65536);
    result |= c << shift;
  }
  uint32_t da = d >> 24;
  // Combines the coverages: 128 over 128 gives 255 - 127 * 127 / 255 = 192.
  uint32_t a = 255 - (255 - alpha) * (255 - da) / 255;
  writepixel(x, y, getcolour(result | a << 24));
}

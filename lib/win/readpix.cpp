// Reading one pixel of the current window.
#include "createw.h"
#include "errors.h"
#include "pixel.h"

uint32_t readpixel(int32_t x, int32_t y) {
  const window &w = currentwindow;
  // The clip box is half open: maxx and maxy lie outside. Outside reads give 0, which is also a
  // valid pixel value.
  if (x < w.minx || x >= w.maxx || y < w.miny || y >= w.maxy) return 0;
  const uint8_t *p = static_cast<const uint8_t *>(w.base) + w.rows[y] + w.columns[x];
  switch (w.bpp) {
    case 4:
      // The even pixel sits in the low nibble: byte 0xA3 gives 3 at even x and 10 at odd x.
      return (x & 1) ? uint32_t(*p >> 4) : uint32_t(*p & 15);
    case 8:
      return *p;
    case 15:
    case 16:
      return load16(p);
    case 24:
      return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    case 32:
      return load32(p);
    default:
      seterrorcontext("win\\readpix", "readpixel", __LINE__);
      abortmessage("readpixel - INVALID CURRENTWINDOW. BPP %d\n", w.bpp);
      return 0;
  }
}

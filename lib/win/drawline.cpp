// One-pixel lines in the current window, clipped to its clip box; the end
// point is not drawn.
#include <cstdlib>
#include <utility>

#include "createw.h"
#include "pixel.h"

// Cuts a line to the half-open clip box of currentwindow and plots what is left pixel by pixel.
// drawline2d passes its ends to clipline by pointer, gives up on 0, and otherwise steps along the
// longer axis with whole-number error terms. A line whose two ends coincide draws nothing.
int32_t clipline(int32_t *px0, int32_t *py0, int32_t *px1, int32_t *py1) {
  const window &w = currentwindow;
  int32_t x0 = *px0, y0 = *py0, x1 = *px1, y1 = *py1;
  auto inside = [&](int32_t x, int32_t y) { return x >= w.minx && x < w.maxx && y >= w.miny && y < w.maxy; };
  if (inside(x0, y0) && inside(x1, y1)) return 1;
  if ((x0 >= w.maxx && x1 >= w.maxx) || (x0 < w.minx && x1 < w.minx) || (y0 >= w.maxy && y1 >= w.maxy) ||
      (y0 < w.miny && y1 < w.miny))
    return 0;
  // Products in 64 bits: far ends of long lines would overflow 32.
  auto scaled = [](int32_t a, int32_t b, int32_t c) {
    return static_cast<int32_t>(static_cast<int64_t>(a) * b / c);
  };
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  if (x0 < w.minx && x0 != x1) {
    y0 += scaled(y1 - y0, w.minx - x0, x1 - x0);
    x0 = w.minx;
  }
  if (x1 >= w.maxx && x1 != x0) {
    y1 = y0 + scaled(y1 - y0, w.maxx - x0, x1 - x0);
    x1 = w.maxx - 1;
  }
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  if (y0 < w.miny && y0 != y1) {
    x0 += scaled(x1 - x0, w.miny - y0, y1 - y0);
    y0 = w.miny;
  }
  if (y1 >= w.maxy && y1 != y0) {
    x1 = x0 + scaled(w.maxy - y0, x1 - x0, y1 - y0);
    y1 = w.maxy - 1;
  }
  *px0 = x0;
  *py0 = y0;
  *px1 = x1;
  *py1 = y1;
  // Even after cutting, a line that passes a corner can lie outside. With a box of 0 to 9 both
  // ways, (-5, 8) to (3, 16) meets column 0 at y 13, and this test returns 0.
  return inside(x0, y0) && inside(x1, y1) ? 1 : 0;
}

void drawline2d(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t v) {
  if (clipline(&x0, &y0, &x1, &y1) == 0) return;
  const window &w = currentwindow;
  uint8_t *base = static_cast<uint8_t *>(w.base);
  auto plot = [&](int32_t x, int32_t y) {
    if (w.bpp == 8)
      base[w.rows[y] + x] = static_cast<uint8_t>(v);
    else if (w.bpp == 15 || w.bpp == 16)
      store16(base + w.rows[y] + 2 * x, static_cast<uint16_t>(v));
    else
      writepixel(x, y, v);
  };
  int32_t dx = 2 * std::abs(x1 - x0), dy = 2 * std::abs(y1 - y0);
  int32_t sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
  int32_t x = x0, y = y0;
  if (dy < dx) {
    // e tells when the short axis is due a step; the deltas are doubled so that the half stays
    // whole. From (0, 0) to (5, 2), dx is 10, dy is 4 and e starts at -1, giving (0, 0), (1, 0),
    // (2, 1), (3, 1) and (4, 2).
    int32_t e = dy - dx / 2;
    while (x != x1) {
      plot(x, y);
      x += sx;
      if (e >= 0) {
        y += sy;
        e -= dx;
      }
      e += dy;
    }
  } else {
    int32_t e = dx - dy / 2;
    while (y != y1) {
      plot(x, y);
      y += sy;
      if (e >= 0) {
        x += sx;
        e -= dy;
      }
      e += dx;
    }
  }
}

// The front end's drawing primitives.
#include "frontend/primitives.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "blit.h"
#include "createw.h"
#include "fillpoly.h"
#include "mem.h"
#include "pixel.h"
#include "shape.h"
#include "vecmath.h"

namespace {

// The channel masks of two pixels in one word: the first holds the low
// pixel's red and blue and the high pixel's green, the second the others.
struct blendmasks {
  uint32_t first, second;
};
constexpr blendmasks masks565 = {0x07E0F81F, 0xF81F07E0};
constexpr blendmasks masks555 = {0x03E07C1F, 0x7C1F03E0};

// (k x c + (32 - k) x p) / 32 for each channel of both pixels of a word.  The
// second half is taken down 5 bits before its products so that its top
// channel stays inside the word.
inline uint32_t blendword(uint32_t p, uint32_t c, uint32_t k, const blendmasks &m) {
  const uint32_t first = ((k * (c & m.first) + (32 - k) * (p & m.first)) >> 5) & m.first;
  const uint32_t second = (k * ((c & m.second) >> 5) + (32 - k) * ((p & m.second) >> 5)) & m.second;
  return first | second;
}

}  // namespace

int32_t blendrect16(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t packed) {
  const window &w = currentwindow;
  const uint32_t weight = packed >> 16;
  if (w.base == nullptr || (w.bpp != 15 && w.bpp != 16) || weight == 0) return 1;
  const int32_t x0 = std::max(x, w.minx), y0 = std::max(y, w.miny);
  const int32_t x1 = std::min<int64_t>(int64_t(x) + width, w.maxx), y1 = std::min<int64_t>(int64_t(y) + height, w.maxy);
  if (x0 >= x1 || y0 >= y1) return 0;
  const uint32_t pixel = packed & 0xFFFF;
  if (weight >= 32) {
    fillrect(x0, y0, x1 - x0, y1 - y0, pixel);
    return 0;
  }
  const blendmasks &m = w.bpp == 16 ? masks565 : masks555;
  const uint32_t pair = pixel | pixel << 16;
  uint8_t *base = static_cast<uint8_t *>(w.base);
  for (int32_t row = y0; row < y1; row++) {
    uint8_t *line = base + w.rows[row];
    uint8_t *p = line + w.columns[x0];
    int32_t n = x1 - x0;
    if ((reinterpret_cast<uintptr_t>(p) & 3) != 0) {
      store16(p, static_cast<uint16_t>(blendword(load16(p), pair, weight, m)));
      p += 2;
      n--;
    }
    for (; n >= 2; n -= 2, p += 4) store32(p, blendword(load32(p), pair, weight, m));
    if (n == 1) store16(p, static_cast<uint16_t>(blendword(load16(p), pair, weight, m)));
  }
  return 0;
}

int32_t translucentrect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  const uint32_t alpha = colour >> 24;
  if (alpha == 0) return 0;
  const uint32_t weight = (alpha + 1) / 8;
  return blendrect16(x, y, width, height, weight << 16 | (getcolour(colour) & 0xFFFF));
}

void translucentpolygon(uint32_t colour, int32_t count, const screenpointint *points, int32_t opacity) {
  if (points == nullptr || count < 3 || currentwindow.base == nullptr) return;
  int32_t minx = points[0].x, maxx = points[0].x, miny = points[0].y, maxy = points[0].y;
  for (int32_t i = 1; i < count; i++) {
    minx = std::min(minx, points[i].x);
    maxx = std::max(maxx, points[i].x);
    miny = std::min(miny, points[i].y);
    maxy = std::max(maxy, points[i].y);
  }
  // The box is cut to the window: the temporary window never outgrows what can show.
  minx = std::max(minx, currentwindow.minx);
  miny = std::max(miny, currentwindow.miny);
  maxx = std::min(maxx, currentwindow.maxx);
  maxy = std::min(maxy, currentwindow.maxy);
  if (maxx <= minx || maxy <= miny) return;
  std::vector<screenpointint> moved(points, points + count);
  for (screenpointint &p : moved) {
    p.x -= minx;
    p.y -= miny;
  }
  alignas(8) uint8_t saved[windowsavesize];
  savewindows(saved);
  window *temporary = createwindowdefadr(maxx - minx, maxy - miny, defaultmemtype);
  if (temporary == nullptr) return;
  setcurrentwindow(temporary);
  fillwindow(0);
  fillpoly(getcolour(colour), count, moved.data(), 0, 0);
  restorewindows(saved);
  drawshapetranslucent(temporary->base, minx, miny, opacity);
  removewindow(temporary);
}

void shapereplacecolour(void *shape, uint32_t oldcolour, uint32_t newcolour, int32_t convert) {
  if (shape == nullptr) return;
  const int32_t bits = shapetypebits(shapetypebyte(shape));
  if (convert != 0 && bits != 32) {
    oldcolour = getcolour(oldcolour);
    newcolour = getcolour(newcolour);
  }
  const int64_t count = int64_t(shapewidth(shape)) * shapeheight(shape);
  uint8_t *p = shapepixels(shape);
  switch (bits) {
    case 8:
      for (int64_t i = 0; i < count; i++)
        if (p[i] == static_cast<uint8_t>(oldcolour)) p[i] = static_cast<uint8_t>(newcolour);
      break;
    case 15:
    case 16:
      for (int64_t i = 0; i < count; i++)
        if (load16(p + 2 * i) == static_cast<uint16_t>(oldcolour)) store16(p + 2 * i, static_cast<uint16_t>(newcolour));
      break;
    case 32:
      for (int64_t i = 0; i < count; i++)
        if (load32(p + 4 * i) == oldcolour) store32(p + 4 * i, newcolour);
      break;
    default:
      break;
  }
}

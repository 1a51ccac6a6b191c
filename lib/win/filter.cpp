// Filtered drawing: the blend operators, the filtered spans and the filtered
// draw of a shape at another size.
#include "filter.h"

#include <algorithm>
#include <cstdlib>

#include "convshp.h"
#include "createw.h"
#include "mem.h"
#include "palette.h"
#include "pixel.h"
#include "shape.h"

// Draws shapes at another size by blending each sample with its right, lower and diagonal
// neighbours, in weights of eighths. drawshapefiltered turns the shape into 32-bit pixels, works
// out the source steps, clips to currentwindow and draws one span per row. A span picks a
// ready-made blend operator by the fractions of its source position and hands the result to
// writefiltered, which stores it in the window's pixel format. 8-bit sources get their colours
// through filterpalette. The spans do no clipping of their own, so a direct caller must stay
// inside the window.
const uint32_t *filterpalette = palette.data();

namespace {

// A weight of k eighths on all four bytes at once: each shifted copy is
// masked so no byte spills into the next.
template <int k>
constexpr uint32_t weighted(uint32_t p) {
  // Each shifted part is rounded down: for a byte of 255, five eighths give 127 + 31 = 158. The
  // weights of an operator add up to 8, so the summed bytes stay within 255 and never carry into
  // the next byte; 7 and 1 give 224 + 31 = 255.
  constexpr uint32_t half = 0x7F7F7F7F, quarter = 0x3F3F3F3F, eighth = 0x1F1F1F1F;
  if constexpr (k == 8) return p;
  if constexpr (k == 7) return p - ((p >> 3) & eighth);
  if constexpr (k == 6) return ((p >> 1) & half) + ((p >> 2) & quarter);
  if constexpr (k == 5) return ((p >> 1) & half) + ((p >> 3) & eighth);
  if constexpr (k == 4) return (p >> 1) & half;
  if constexpr (k == 3) return ((p >> 2) & quarter) + ((p >> 3) & eighth);
  if constexpr (k == 2) return (p >> 2) & quarter;
  if constexpr (k == 1) return (p >> 3) & eighth;
  return 0;
}

uint32_t at32(const uint8_t *p) { return load32(p); }
uint32_t at8(const uint8_t *p) { return filterpalette[*p]; }

// Only neighbours of non-zero weight are read.
template <int w00, int w01, int w10, int w11, uint32_t (*pixel)(const uint8_t *), int bytes>
uint32_t op(uint32_t p00, const uint8_t *at, int32_t right, int32_t down) {
  // right and down are byte distances. A distance of 0 reads the same column or row again, which
  // is how the edges of a shape are handled.
  uint32_t sum = weighted<w00>(p00);
  if constexpr (w01 != 0) sum += weighted<w01>(pixel(at + right));
  if constexpr (w10 != 0) sum += weighted<w10>(pixel(at + down));
  if constexpr (w11 != 0) sum += weighted<w11>(pixel(at + down + right));
  return sum;
}

// clang-format off
#define BLENDWEIGHTS(X)                                                                                      \
  X(8,0,0,0) X(7,1,0,0) X(6,2,0,0) X(5,3,0,0) X(4,4,0,0) X(3,5,0,0) X(2,6,0,0) X(1,7,0,0)                  \
  X(7,0,1,0) X(6,1,1,0) X(5,2,1,0) X(4,3,1,0) X(4,4,0,0) X(3,4,0,1) X(2,5,0,1) X(1,6,0,1)                  \
  X(6,0,2,0) X(5,1,2,0) X(4,2,2,0) X(4,2,1,1) X(3,3,1,1) X(2,4,1,1) X(2,4,0,2) X(1,5,0,2)                  \
  X(5,0,3,0) X(4,1,3,0) X(4,1,2,1) X(3,2,2,1) X(2,2,2,2) X(2,3,1,2) X(1,4,1,2) X(1,4,0,3)                  \
  X(4,0,4,0) X(4,0,4,0) X(3,1,3,1) X(2,2,2,2) X(2,2,2,2) X(2,2,2,2) X(1,3,1,3) X(0,4,0,4)                  \
  X(3,0,5,0) X(3,0,4,1) X(2,1,4,1) X(2,1,3,2) X(2,2,2,2) X(1,2,2,3) X(1,2,1,4) X(0,3,1,4)                  \
  X(2,0,6,0) X(2,0,5,1) X(2,0,4,2) X(1,1,4,2) X(1,1,3,3) X(1,1,2,4) X(0,2,2,4) X(0,2,1,5)                  \
  X(1,0,7,0) X(1,0,6,1) X(1,0,5,2) X(1,0,4,3) X(0,0,4,4) X(0,1,3,4) X(0,1,2,5) X(0,1,1,6)
// clang-format on
#define WEIGHTENTRY(a, b, c, d) std::array<uint8_t, 4>{a, b, c, d},
#define OP32(a, b, c, d) op<a, b, c, d, at32, 4>,
#define OP8(a, b, c, d) op<a, b, c, d, at8, 1>,

}  // namespace

// All three tables come from one list and share the index fy * 8 + fx, so its order must not
// change. Each entry holds the weights of the sample, its right, lower and diagonal neighbour.
// Index 11, for fy 1 and fx 3, is 4, 3, 1, 0.
const std::array<std::array<uint8_t, 4>, 64> blendweights = {BLENDWEIGHTS(WEIGHTENTRY)};
const std::array<blendop, 64> blendops32 = {BLENDWEIGHTS(OP32)};
const std::array<blendop, 64> blendops8 = {BLENDWEIGHTS(OP8)};

namespace {

// Takes colours already multiplied by their alpha, and does not check x and y against the window.
void writefiltered(int32_t x, int32_t y, uint32_t value) {
  const window &w = currentwindow;
  uint32_t a = value >> 24;
  if (w.bpp == 15 || w.bpp == 16) {
    // Alpha below 16 draws nothing and 240 or more overwrites. Rounding makes the upper margin
    // matter: four opaque samples weighted 3, 3, 1, 1 give an alpha of 94 + 94 + 31 + 31 = 250,
    // which still counts as opaque.
    if (a < 16) return;
    uint8_t *p = static_cast<uint8_t *>(w.base) + w.rows[y] + w.columns[x];
    uint32_t r = (value >> 16) & 0xFF, g = (value >> 8) & 0xFF, b = value & 0xFF;
    if (w.bpp == 16)
      store16(p, a >= 240 ? static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)) : over565(load16(p), value));
    else
      store16(p, a >= 240 ? static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)) : over555(load16(p), value));
    return;
  }
  if (w.bpp == 8) {
    if (a == 0) return;
    uint8_t *p = static_cast<uint8_t *>(w.base) + w.rows[y] + w.columns[x];
    uint32_t colour = value;
    if (a < 255) {
      // f is the share of the old pixel in 65536ths. With alpha 128 it is 32640, so an old value
      // of 200 adds 100 to the source, and the sum is capped at 255.
      uint32_t d = palette[*p], f = 65536 - a * 257;
      colour = 0;
      for (int shift = 0; shift < 24; shift += 8)
        colour |= std::min<uint32_t>(255, ((value >> shift) & 0xFF) + (((d >> shift) & 0xFF) * f + 32768) / 65536)
                  << shift;
    }
    // Without an inverse table the nearest palette entry is looked up for each pixel.
    uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    *p = inversetable != nullptr ? inversetable[inverseindex(r, g, b)]
                                 : static_cast<uint8_t>(nearestcolour(palette.data(), colour));
    return;
  }
  // 1-bit windows have no pixel routines: nothing is drawn into them.
  if (w.bpp != 1) blendpixel(x, y, value);
}

// The span over one source: neighbours past the last column or row are the
// last one's, so no sample reads outside the shape.
template <int32_t bytes>
void filteredspan(const void *shape, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t x, int32_t y,
                  int32_t count) {
  const std::array<blendop, 64> &ops = bytes == 4 ? blendops32 : blendops8;
  const uint8_t *pixels = shapepixels(shape);
  int32_t sw = shapewidth(shape), sh = shapeheight(shape);
  // An empty shape has no last column or row to clamp to.
  if (sw <= 0 || sh <= 0) return;
  int32_t length = shaperowbytes(shape);
  for (int32_t i = 0; i < count; i++, u += du, v += dv) {
    // u and v are 16.16 fixed point: the upper bits choose the pixel and the top three fraction
    // bits choose the operator. For u = 0x2C000, or 2.75, column is 2 and fx is 6, so with fy 0
    // the weights are 2 and 6.
    int32_t column = std::clamp(u >> 16, 0, sw - 1), row = std::clamp(v >> 16, 0, sh - 1);
    // The shared row table is used only if it holds this row and was made for the same row length;
    // otherwise the offset is multiplied out, so a span also works without the table.
    int32_t offset = row < shaperowtbl.held && length == shaperowtbl.rowlength ? shaperowtbl.rows[static_cast<size_t>(row)]
                                                                               : row * length;
    const uint8_t *at = pixels + offset + column * bytes;
    int32_t right = column + 1 < sw ? bytes : 0, down = row + 1 < sh ? length : 0;
    uint32_t p00 = bytes == 4 ? load32(at) : filterpalette[*at];
    int32_t fy = (v >> 13) & 7, fx = (u >> 13) & 7;
    writefiltered(x + i, y, ops[static_cast<size_t>(fy * 8 + fx)](p00, at, right, down));
  }
}

}  // namespace

// The shape must hold four bytes per pixel, which is not checked here.
void filteredspan32(const void *shape, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t x, int32_t y,
                    int32_t count) {
  filteredspan<4>(shape, u, v, du, dv, x, y, count);
}

void filteredspan8(const void *shape, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t x, int32_t y,
                   int32_t count) {
  filteredspan<1>(shape, u, v, du, dv, x, y, count);
}

// w and h are the target size, and a negative value mirrors that axis. The converted copy belongs
// to this function and has to be purged on each way out after it is made.
void drawshapefiltered(const void *shape, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (shape == nullptr) return;
  const void *source = shape;
  void *temporary = nullptr;
  if (shapetypebits(shapetypebyte(shape)) != 32) {
    temporary = convertshapedepth(shape, 32);
    if (temporary == nullptr) return;
    source = temporary;
  }
  int32_t sw = shapewidth(source), sh = shapeheight(source);
  // The width ratio in 16.16, with 64 bits so that the shift cannot overflow. Below 656, about one
  // hundredth, nothing is drawn: a shape 200 wide gives 655 at width 2 and is skipped, but 983 at
  // width 3. The test also keeps zero out of the division below.
  int64_t scale = sw > 0 ? (static_cast<int64_t>(w) << 16) / sw : 0;
  const window &win = currentwindow;
  if (std::llabs(scale) >= 656 && sh > 0) {
    // A negative size mirrors: the samples run from the far edge back.
    bool mirrorx = w < 0, mirrory = h < 0;
    // At least 2, because the steps are divided by w - 1 and h - 1. The signs must be taken before
    // this.
    w = std::max(std::abs(w), 2);
    h = std::max(std::abs(h), 2);
    initshaperowtbl(source);
    // Half a target pixel's width in the source, less half a source pixel, so that shrinking
    // samples around pixel centres. From 100 to 50 wide, inset is 0.5, u runs from 0.5 to 98.5 and
    // du is 2. Enlarging gives an inset of 0. The rows use the same inset, taken from the width
    // ratio.
    int64_t inset = ((int64_t(1) << 32) / std::llabs(scale)) / 2;
    inset = inset > 0x7FFF ? inset - 0x8000 : 0;
    int64_t ustart = inset, uend = (static_cast<int64_t>(sw) << 16) - inset - 0x10000;
    int64_t vstart = inset, vend = (static_cast<int64_t>(sh) << 16) - inset - 0x10000;
    // Swapping the ends makes the step negative, so the 100 to -50 case starts at 98.5 and steps
    // by -2.
    if (mirrorx) std::swap(ustart, uend);
    if (mirrory) std::swap(vstart, vend);
    int32_t du = static_cast<int32_t>((uend - ustart) / (w - 1)), dv = static_cast<int32_t>((vend - vstart) / (h - 1));
    int32_t u = static_cast<int32_t>(ustart), v = static_cast<int32_t>(vstart);
    // Sums are widened to 64 bits so that a far-off position cannot wrap around. maxx and maxy lie
    // just outside the window.
    if (int64_t(x) + w <= win.minx || int64_t(y) + h <= win.miny || x >= win.maxx || y >= win.maxy) {
      if (temporary != nullptr) purgememadr(temporary);
      return;
    }
    int32_t left = x, top = y, right = x + w, bottom = y + h;
    if (left < win.minx) {
      // Skipped columns still advance the source: with minx 0 and x -10, u moves on by ten steps,
      // and the visible part looks the same as when unclipped. Cutting the right or bottom needs
      // no such change.
      u += (win.minx - left) * du;
      left = win.minx;
    }
    if (top < win.miny) {
      v += (win.miny - top) * dv;
      top = win.miny;
    }
    if (bottom > win.maxy) bottom = win.maxy;
    if (right > win.maxx) right = win.maxx;
    // v moves once per row, and the span gets a dv of 0 because its source row does not change
    // along the line.
    for (int32_t row = top; row < bottom && left < right; row++, v += dv)
      filteredspan32(source, u, v, du, 0, left, row, right - left);
  }
  if (temporary != nullptr) purgememadr(temporary);
}

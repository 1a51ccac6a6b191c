// Scaled drawing: point sampling through a column table, mirrored for
// negative sizes, with copy, keyed and 8-bit palette spans.
#include "scaled.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "convshp.h"
#include "cpu.h"
#include "createw.h"
#include "mem.h"
#include "pixel.h"
#include "shape.h"

const uint8_t *const *blendtable = nullptr;
// A negative value lets copyspan choose by processor. 0 forces the plain 16-bit copy, 1 the 8-byte
// aligned one and 2 the 4-byte aligned one.
int32_t scaledcopyforce = -1;

void setblendtable(const uint8_t *const *table) { blendtable = table; }

namespace {

// Maps each destination pixel of the current piece to a source column, counted in pixels, not
// bytes. drawscaled refills it before the spans run and they read it as shared state, so two
// scaled draws must not overlap in time.
std::array<int32_t, columntablesize> columntable{};
// The 16-bit colours for 8-bit shapes, also shared and rebuilt for each draw that needs them.
std::array<uint16_t, 256> lookup{};

// A span: count destination pixels from one source row through the table.
using spanop = void (*)(uint8_t *destination, const uint8_t *row, int32_t count);

void copy8(uint8_t *d, const uint8_t *row, int32_t count) {
  for (int32_t i = 0; i < count; i++) d[i] = row[columntable[static_cast<size_t>(i)]];
}
void key8(uint8_t *d, const uint8_t *row, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint8_t v = row[columntable[static_cast<size_t>(i)]];
    // Index 255 is the transparent one and leaves the destination untouched.
    if (v != 255) d[i] = v;
  }
}
// The default 16-bit copy: 16 pixels an iteration.
void copy16(uint8_t *d, const uint8_t *row, int32_t count) {
  int32_t i = 0;
  for (; i + 16 <= count; i += 16)
    for (int32_t k = 0; k < 16; k++) store16(d + 2 * (i + k), load16(row + 2 * columntable[static_cast<size_t>(i + k)]));
  // Handles the up to 15 pixels left after the blocks of 16.
  for (; i < count; i++) store16(d + 2 * i, load16(row + 2 * columntable[static_cast<size_t>(i)]));
}
// The family-6 copies: single pixels up to an 8- (or 4-) byte boundary, then
// whole words of pixels.
template <int32_t alignment>
void copy16aligned(uint8_t *d, const uint8_t *row, int32_t count) {
  int32_t i = 0;
  auto pixel = [&](int32_t k) { return uint64_t(load16(row + 2 * columntable[static_cast<size_t>(k)])); };
  // Steps two bytes at a time, so an address 4 past an 8-byte boundary takes two single pixels. An
  // odd address never becomes aligned, and then this loop draws the whole span.
  for (; i < count && (reinterpret_cast<uintptr_t>(d + 2 * i) % alignment) != 0; i++) store16(d + 2 * i, static_cast<uint16_t>(pixel(i)));
  constexpr int32_t per = alignment / 2;
  for (; i + per <= count; i += per) {
    uint64_t word = 0;
    // The first pixel goes into the lowest 16 bits, so on a little-endian machine the memcpy below
    // stores the pixels in order. With 4-byte alignment only the low half of the word is filled
    // and copied.
    for (int32_t k = 0; k < per; k++) word |= pixel(i + k) << (16 * k);
    memcpy(d + 2 * i, &word, alignment);
  }
  for (; i < count; i++) store16(d + 2 * i, static_cast<uint16_t>(pixel(i)));
}
void key16(uint8_t *d, const uint8_t *row, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint16_t v = load16(row + 2 * columntable[static_cast<size_t>(i)]);
    if (v != 0) store16(d + 2 * i, v);
  }
}
void copy24(uint8_t *d, const uint8_t *row, int32_t count) {
  for (int32_t i = 0; i < count; i++) memcpy(d + 3 * i, row + 3 * columntable[static_cast<size_t>(i)], 3);
}
void key24(uint8_t *d, const uint8_t *row, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    const uint8_t *p = row + 3 * columntable[static_cast<size_t>(i)];
    // Black in all three bytes is the key.
    if ((p[0] | p[1] | p[2]) != 0) memcpy(d + 3 * i, p, 3);
  }
}
void copy32(uint8_t *d, const uint8_t *row, int32_t count) {
  for (int32_t i = 0; i < count; i++) store32(d + 4 * i, load32(row + 4 * columntable[static_cast<size_t>(i)]));
}
void key32(uint8_t *d, const uint8_t *row, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint32_t v = load32(row + 4 * columntable[static_cast<size_t>(i)]);
    // Only an all-zero word is skipped; opaque black 0xFF000000 is drawn.
    if (v != 0) store32(d + 4 * i, v);
  }
}
void palette16(uint8_t *d, const uint8_t *row, int32_t count) {
  for (int32_t i = 0; i < count; i++) store16(d + 2 * i, lookup[row[columntable[static_cast<size_t>(i)]]]);
}
void palette16key(uint8_t *d, const uint8_t *row, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint8_t v = row[columntable[static_cast<size_t>(i)]];
    // The key is tested on the index, before the lookup, so another index whose colour is 0 still
    // gets drawn.
    if (v != 255) store16(d + 2 * i, lookup[v]);
  }
}

spanop copyspan(int32_t bpp) {
  switch (bpp) {
    case 8:
      return copy8;
    case 15:
    case 16: {
      // Without a forced choice, processors with isp6 at 0 take the plain copy; the others take
      // 8-byte words with MMX and 4-byte words without it.
      int32_t which = scaledcopyforce >= 0 ? scaledcopyforce : isp6 == 0 ? 0 : ismmx != 0 ? 1 : 2;
      return which == 1 ? copy16aligned<8> : which == 2 ? copy16aligned<4> : copy16;
    }
    case 24:
      return copy24;
    case 32:
      return copy32;
    default:
      return nullptr;  // 1 and 4-bit windows have no span
  }
}

spanop keyspan(int32_t bpp) {
  switch (bpp) {
    case 8:
      return key8;
    case 15:
    case 16:
      return key16;
    case 24:
      return key24;
    case 32:
      return key32;
    default:
      return nullptr;
  }
}

// Draws the shape into the current window, clipped, with a negative width or height mirroring that
// axis. x and y are the left and top edges of the drawn box even when mirrored.
void drawscaled(const void *shape, int32_t x, int32_t y, int32_t w, int32_t h, bool keyed) {
  if (w == 0 || h == 0 || shape == nullptr) return;
  const window &win = currentwindow;
  spanop span = keyed ? keyspan(win.bpp) : copyspan(win.bpp);
  if (span == nullptr) return;
  const void *source = shape;
  void *temporary = nullptr;
  // A shape in the window's own type is read directly. An 8-bit shape on a 15-bit or 16-bit window
  // goes through lookup without a converted copy; other pairs need a temporary shape.
  if (shapetypebyte(shape) != win.type) {
    if (shapetypebyte(shape) == SHAPE_8 && (win.bpp == 15 || win.bpp == 16)) {
      const uint16_t *clut = getclut16ptr(shape, lookup.data());
      // The colours may lie in a table other than lookup. Copying them first means the 5-5-5
      // change below works on this private table and not on the one returned.
      if (clut != lookup.data()) memcpy(lookup.data(), clut, sizeof lookup);
      // Drops green's lowest bit and shifts red down, turning 5-6-5 entries into 5-5-5 for a
      // 15-bit window.
      if (win.bpp == 15)
        for (uint16_t &p : lookup) p = static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 0x1F));
      span = keyed ? palette16key : palette16;
    } else {
      temporary = convertshapetypex(shape, win.type, 0, keyed ? 1 : 0);
      if (temporary == nullptr) return;
      source = temporary;
    }
  }
  int32_t sw = shapewidth(source), sh = shapeheight(source);
  int32_t aw = std::abs(w), ah = std::abs(h);
  // Skips empty shapes and boxes wholly outside the clip box, so the clipping below leaves at
  // least one pixel for a normal clip box.
  if (sw > 0 && sh > 0 && x < win.maxx && y < win.maxy && x + aw > win.minx && y + ah > win.miny) {
    // Source pixels per destination pixel in 16.16 fixed point, negative when mirrored. A source
    // width of 4 drawn 8 wide gives 0x8000, half a pixel a step.
    int32_t xstep = static_cast<int32_t>((static_cast<int64_t>(sw) << 16) / w);
    int32_t ystep = static_cast<int32_t>((static_cast<int64_t>(sh) << 16) / h);
    // Starting half a step in samples at pixel centres: with step 0x8000 the positions 0.25, 0.75,
    // 1.25 and so on give columns 0, 0, 1, 1, 2, 2, 3, 3.
    int32_t u = xstep / 2, v = ystep / 2;
    // A mirrored axis starts from the far end: 4 pixels drawn at width -8 begin at 3.75, then
    // 3.25, 2.75, which gives columns 3, 3, 2.
    if (w < 0) u += sw << 16;
    if (h < 0) v += sh << 16;
    int32_t left = x, top = y, right = x + aw, bottom = y + ah;
    if (top < win.miny) {
      // The source position moves on by the rows clipped away, so the visible part looks the same
      // as in an unclipped draw. The left edge below does likewise.
      v += (win.miny - top) * ystep;
      top = win.miny;
    }
    if (bottom > win.maxy) bottom = win.maxy;
    if (left < win.minx) {
      u += (win.minx - left) * xstep;
      left = win.minx;
    }
    if (right > win.maxx) right = win.maxx;
    const uint8_t *pixels = shapepixels(source);
    int32_t stride = shaperowbytes(source);
    uint8_t *base = static_cast<uint8_t *>(win.base);
    // Spans wider than the column table are drawn in pieces.
    for (int32_t piece = left; piece < right; piece += columntablesize) {
      int32_t count = std::min(columntablesize, right - piece);
      // Measured from the left edge rather than from the previous piece, so sampling runs on
      // without a seam.
      int32_t start = u + (piece - left) * xstep;
      for (int32_t i = 0; i < count; i++) {
        int32_t column = (start + i * xstep) >> 16;
        // Keeps the rounding of the fixed-point step from reaching a column outside the source
        // row.
        columntable[static_cast<size_t>(i)] = std::clamp(column, 0, sw - 1);
      }
      // Each piece covers the full height, so the row position starts again from the clipped top.
      int32_t rv = v;
      for (int32_t row = top; row < bottom; row++, rv += ystep) {
        int32_t sourcerow = std::clamp(rv >> 16, 0, sh - 1);
        // The column table starts at 0 for each piece, so the destination pointer has to be
        // advanced to the piece's first pixel.
        span(base + win.rows[row] + win.columns[piece], pixels + static_cast<ptrdiff_t>(sourcerow) * stride, count);
      }
    }
  }
  // Frees only the converted copy; the caller's shape is never released here.
  if (temporary != nullptr) purgememadr(temporary);
}

// The centre measured from the near edge, or from the far edge when mirrored.
int32_t centred(int32_t at, int32_t size, int32_t sourcesize, int32_t centre) {
  // A source size of 0 would divide by zero below; the position is then returned unchanged.
  if (sourcesize == 0) return at;
  int64_t scale = (static_cast<int64_t>(size) << 16) / sourcesize;
  // Shifts the box so that the scaled centre lands on the given point: size 8 from source size 4
  // with centre 1 scales by 2 and moves back by trunc(2.5) = 2.
  if (scale >= 0) return at - static_cast<int32_t>(std::trunc(static_cast<double>(scale) * centre / 65536.0 + 0.5));
  return at + static_cast<int32_t>(std::trunc(static_cast<double>(scale) * (sourcesize - centre) / 65536.0 + 0.5));
}

}  // namespace

void drawshapescaled(const void *shape, int32_t x, int32_t y, int32_t width, int32_t height) {
  drawscaled(shape, x, y, width, height, false);
}
// Takes the position stored with the shape and uses it unscaled; only the size changes.
void drawshapescaledpos(const void *shape, int32_t width, int32_t height) {
  drawscaled(shape, shapeposx(shape), shapeposy(shape), width, height, false);
}
void drawshapescaledcentred(const void *shape, int32_t x, int32_t y, int32_t width, int32_t height) {
  drawscaled(shape, centred(x, width, shapewidth(shape), shapecentrex(shape)),
             centred(y, height, shapeheight(shape), shapecentrey(shape)), width, height, false);
}
// The keyed draws skip transparent source pixels: index 255 for 8-bit data and 0 for the deeper
// types.
void drawshapescaledtrans(const void *shape, int32_t x, int32_t y, int32_t width, int32_t height) {
  drawscaled(shape, x, y, width, height, true);
}
void drawshapescaledtranspos(const void *shape, int32_t width, int32_t height) {
  drawscaled(shape, shapeposx(shape), shapeposy(shape), width, height, true);
}
void drawshapescaledtranscentred(const void *shape, int32_t x, int32_t y, int32_t width, int32_t height) {
  drawscaled(shape, centred(x, width, shapewidth(shape), shapecentrex(shape)),
             centred(y, height, shapeheight(shape), shapecentrey(shape)), width, height, true);
}
// The scaleshape functions take the size before the shape and only reorder the arguments, so
// clipping, mirroring and conversion are those of the matching drawshapescaled call.
void scaleshape(int32_t width, int32_t height, const void *shape, int32_t x, int32_t y) {
  drawshapescaled(shape, x, y, width, height);
}
void scaleshapecentred(int32_t width, int32_t height, const void *shape, int32_t x, int32_t y) {
  drawshapescaledcentred(shape, x, y, width, height);
}
void scaleshapetrans(int32_t width, int32_t height, const void *shape, int32_t x, int32_t y) {
  drawshapescaledtrans(shape, x, y, width, height);
}
void scaleshapetranscentred(int32_t width, int32_t height, const void *shape, int32_t x, int32_t y) {
  drawshapescaledtranscentred(shape, x, y, width, height);
}
void scaleshapepos(int32_t width, int32_t height, const void *shape) { drawshapescaledpos(shape, width, height); }
void scaleshapetranspos(int32_t width, int32_t height, const void *shape) {
  drawshapescaledtranspos(shape, width, height);
}

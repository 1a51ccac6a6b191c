// The blit engine and the opaque draws: copies, overlap-safe copies and fills.
#include <algorithm>
#include <cstring>

#include "blit.h"
#include "blockmove.h"
#include "convshp.h"
#include "cpu.h"
#include "createw.h"
#include "errors.h"
#include "mem.h"
#include "pending.h"
#include "pixel.h"
#include "shape.h"

// Draws shapes and fills into the current window, one row operation at a time. movdfl takes a
// table of row operations, settles any type conversion, clips, and then walks the visible rows;
// the draw, put and fill functions mostly differ in the table they hand it. fillrect goes round
// the engine for 8-bit memory windows. The converter, row buffer and fill pattern are file-wide
// state set just before the rows run, so two draws must not overlap in time.
int32_t movdflrowcalls = 0;

namespace {

const char movdflmodule[] = "win\\movdfl";

// The on-the-fly conversion of one draw: each row goes through the converter
// into the row buffer, then through the depth's row operation.
rowconverter bufferconverter = nullptr;
rowop bufferedrow = nullptr;
alignas(8) uint8_t rowbuffer[rowbuffersize];

// Has the signature of a row operation, so movdfl can use it as one. movdfl must set both pointers
// first and has checked that a full converted row fits the buffer; count never exceeds the shape's
// width.
void throughbuffer(const void *source, void *destination, int32_t count) {
  bufferconverter(source, rowbuffer, count);
  bufferedrow(rowbuffer, destination, count);
}

rowop depthop(const pixelops *t, int32_t bpp) {
  switch (bpp) {
    case 4:
      return t->row4;
    case 8:
      return t->row8;
    case 15:
      return t->row15;
    case 16:
      return t->row16;
    case 24:
      return t->row24;
    case 32:
      return t->row32;
    default:
      return nullptr;  // no row operation: 1-bit windows draw nothing
  }
}

// 15-bit pixels occupy two bytes, so strides and offsets must count 16 bits for them.
int32_t memorybits(int32_t type) {
  int32_t bits = shapetypebits(type);
  return bits == 15 ? 16 : bits;
}

}  // namespace

void movdfl(const void *shape, int32_t x, int32_t y, const pixelops *t) {
  int32_t type = shapetypebyte(shape);
  if (shapetypebits(type) == 0) {
    seterrorcontext(movdflmodule, "movdfl", __LINE__);
    abortmessage("movdfl - INVALID SHAPE TYPE ($%02x)\n", type);
    return;
  }
  // A table may name its own target type; 0 means the type of the current window.
  int32_t target = t->targettype != 0 ? t->targettype : currentwindow.type;
  if (target == 0) {
    seterrorcontext(movdflmodule, "movdfl", __LINE__);
    abortmessage("movdfl - INVALID TARGET (WINDOW) TYPE %d\n", target);
    return;
  }
  const void *source = shape;
  void *temporary = nullptr;
  // An override takes the rows as they are: the depth choice and all conversion below are skipped.
  rowop op = t->override;
  bool buffered = false;
  if (op == nullptr) {
    op = depthop(t, currentwindow.bpp);
    if (type != target) {
      rowconverter converter = getrowconverter(shape, target, t->mode != 2 ? 1 : 0);
      // Rounded up to whole bytes: 5 pixels of 4 bits are (20 + 7) / 8 = 3 bytes.
      int32_t convertedrow = (shapewidth(shape) * memorybits(target) + 7) / 8;
      // In mode 2 the converter writes straight into the window and replaces the row operation. In
      // the other modes the converted pixels must still pass through the table's operation, hence
      // the buffer.
      if (converter != nullptr && t->mode == 2) {
        op = converter;
      } else if (converter != nullptr && convertedrow <= rowbuffersize) {
        bufferconverter = converter;
        bufferedrow = op;
        op = throughbuffer;
        buffered = true;
      } else {
        // No single converter, or a row too wide for the row buffer: the
        // whole shape is converted first.
        temporary = convertshapetypex(shape, target, t->mode == 1 ? 1 : 0, t->mode != 2 ? 1 : 0);
        if (temporary == nullptr) return;
        source = temporary;
      }
    }
  }
  // With buffering op is throughbuffer and never null, so the operation behind it has to be tested
  // as well. A converted copy is released on this way out too.
  if (op == nullptr || (buffered && bufferedrow == nullptr)) {
    if (temporary != nullptr) purgememadr(temporary);
    return;
  }
  // The source: the shape's own rows with a row converter, else the
  // (converted) shape's.
  int32_t sourcetype = shapetypebyte(source);
  // Bits and stride describe the rows actually read: the original type when a row converter is at
  // work, the converted type when the whole shape was converted.
  int32_t bits = memorybits(sourcetype);
  int32_t stride = shaperowbytes(source);
  int32_t width = shapewidth(source), height = shapeheight(source);
  const uint8_t *pixels = shapepixels(source);
  const window &w = currentwindow;
  // Clipped in 64 bits: a place near the ends of the integer range must
  // clip to nothing, not wrap round into the window.
  const int64_t left = std::max<int64_t>(x, w.minx), top = std::max<int64_t>(y, w.miny);
  // With x = 2147483000 and width 1000 the 64-bit sum is 2147484000, past the 32-bit limit; right
  // becomes maxx, which lies left of x, and visible is 0.
  const int64_t right = std::min<int64_t>(int64_t(x) + width, w.maxx);
  const int64_t bottom = std::min<int64_t>(int64_t(y) + height, w.maxy);
  const int32_t visible = right > left ? int32_t(right - left) : 0;
  const int32_t rows = bottom > top ? int32_t(bottom - top) : 0;
  if (visible > 0 && rows > 0) {
    // Skips the clipped rows and pixels in the source: a 16-bit shape at x = -3 in a window
    // starting at 0 begins 3 * 16 / 8 = 6 bytes into its row.
    pixels += static_cast<ptrdiff_t>(top - y) * stride + static_cast<ptrdiff_t>(left - x) * bits / 8;
    uint8_t *base = static_cast<uint8_t *>(w.base);
    uint8_t *destination = base + w.rows[top] + w.columns[left];
    if (w.surface != nullptr) {
      int32_t drawn = 0;
      for (int32_t row = 0; row < rows; row++) {
        op(pixels + static_cast<ptrdiff_t>(row) * stride, base + w.rows[top + row] + w.columns[left], visible);
        movdflrowcalls++;
        drawn += visible;
        // The budget counts pixels, not bytes, and starts again after each relock. If the relock
        // returns 0 the remaining rows are given up, by break rather than return, because a
        // temporary shape still has to be released below.
        if (drawn > relockbudget) {
          drawn = 0;
          if (relockwindow() == 0) break;
        }
      }
    } else {
      int32_t destbits = windowbits(w.bpp);
      // All rows can go in one call only if neither side has gaps: the visible row fills the
      // window's pitch, nothing is clipped sideways, the source has no padding and the window's
      // rows follow each other upwards in memory. A buffered draw is excluded because the buffer
      // is sized for one row. A 320 by 200 fit at 8 bits becomes a single call for 64000 pixels.
      bool contiguous = visible * destbits / 8 == w.pitch && visible == width && stride * 8 == width * bits &&
                        !buffered && (rows == 1 || w.rows[top + 1] - w.rows[top] == w.pitch);
      if (contiguous) {
        op(pixels, destination, visible * rows);
        movdflrowcalls++;
      } else {
        for (int32_t row = 0; row < rows; row++) {
          op(pixels + static_cast<ptrdiff_t>(row) * stride, base + w.rows[top + row] + w.columns[left], visible);
          movdflrowcalls++;
        }
      }
    }
  }
  if (temporary != nullptr) purgememadr(temporary);
}

// ---- the opaque tables -----------------------------------------------------------

namespace {

// Counting per pair keeps 4-bit pixels in whole numbers: the values 1, 2, 4, 6 and 8 stand for 4,
// 8, 16, 24 and 32 bits. Five 24-bit pixels are 5 * 6 / 2 = 15 bytes.
template <int32_t bytesper2>  // bytes a pair of pixels takes
void copyop(const void *s, void *d, int32_t count) {
  int32_t bytes = bytesper2 == 1 ? count / 2 : count * bytesper2 / 2;
  if (bytes > 0) copyrowmmx(s, d, bytes);
}
template <int32_t bytesper2>
void fpuop(const void *s, void *d, int32_t count) {
  int32_t bytes = bytesper2 == 1 ? count / 2 : count * bytesper2 / 2;
  if (bytes > 0) fastmove(s, d, bytes);
}
// memmove allows source and destination to overlap within the call.
template <int32_t bytesper2>
void putop(const void *s, void *d, int32_t count) {
  int32_t bytes = bytesper2 == 1 ? count / 2 : count * bytesper2 / 2;
  if (bytes > 0) memmove(d, s, static_cast<size_t>(bytes));
}

// The fill's pattern, replicated for the window's depth.
uint32_t fillpattern = 0;

// Both halves of the pattern byte hold the same colour, so one memset serves: colour 5 is stored
// as 0x55, two pixels a byte.
void fill4(const void *, void *d, int32_t count) {
  if (count / 2 > 0) memset(d, static_cast<int>(fillpattern & 0xFF), static_cast<size_t>(count / 2));
}
// Short rows (the sides of boxes) are stored directly, two overlapping words
// at most, without a call.
void fill8(const void *, void *d, int32_t count) {
  uint8_t *p = static_cast<uint8_t *>(d);
  const uint32_t pattern = (fillpattern & 0xFF) * 0x01010101u;
  if (count > 16) {
    memset(p, static_cast<int>(pattern & 0xFF), static_cast<size_t>(count));
  } else if (count >= 8) {
    // For count 11 the stores cover bytes 0 to 7 and 3 to 10. Every byte of the pattern is equal,
    // so the overlap does no harm and nothing past the row is written.
    const uint64_t v = uint64_t(pattern) << 32 | pattern;
    memcpy(p, &v, 8);
    memcpy(p + count - 8, &v, 8);
  } else if (count >= 4) {
    memcpy(p, &pattern, 4);
    memcpy(p + count - 4, &pattern, 4);
  } else if (count >= 2) {
    memcpy(p, &pattern, 2);
    memcpy(p + count - 2, &pattern, 2);
  } else if (count == 1) {
    p[0] = static_cast<uint8_t>(pattern);
  }
}
void fill16(const void *, void *d, int32_t count) {
  uint8_t *p = static_cast<uint8_t *>(d);
  for (int32_t i = 0; i < count; i++) store16(p + 2 * i, static_cast<uint16_t>(fillpattern));
}
// Stored a byte at a time, lowest first, since three-byte pixels do not line up with the 32-bit
// pattern.
void fill24(const void *, void *d, int32_t count) {
  uint8_t *p = static_cast<uint8_t *>(d);
  for (int32_t i = 0; i < count; i++, p += 3) {
    p[0] = static_cast<uint8_t>(fillpattern);
    p[1] = static_cast<uint8_t>(fillpattern >> 8);
    p[2] = static_cast<uint8_t>(fillpattern >> 16);
  }
}
void fill32(const void *, void *d, int32_t count) {
  uint8_t *p = static_cast<uint8_t *>(d);
  for (int32_t i = 0; i < count; i++) store32(p + 4 * i, fillpattern);
}

// 15 and 16-bit windows share an entry because both store two bytes a pixel.
const pixelops puttable = {putop<1>, putop<2>, putop<4>, putop<4>, putop<6>, putop<8>, nullptr, 0, 0};
const pixelops filltable = {fill4, fill8, fill16, fill16, fill24, fill32, nullptr, 0, 0};

// Each coordinate has the low 12 bits of its header word and the top 4 bits are kept: a word of
// 0x3005 with x = -1 becomes 0x3FFF.
void setposition(void *shape, int32_t x, int32_t y) {
  uint8_t *p = static_cast<uint8_t *>(shape);
  put16le(p + 12, static_cast<uint16_t>((get16le(p + 12) & 0xF000) | (x & 0xFFF)));
  put16le(p + 14, static_cast<uint16_t>((get16le(p + 14) & 0xF000) | (y & 0xFFF)));
}

}  // namespace

const pixelops mmxcopytable = {copyop<1>, copyop<2>, copyop<4>, copyop<4>, copyop<6>, copyop<8>, nullptr, 2, 0};
const pixelops fpucopytable = {fpuop<1>, fpuop<2>, fpuop<4>, fpuop<4>, fpuop<6>, fpuop<8>, nullptr, 2, 0};
const pixelops *copytable = nullptr;

void drawshape(const void *shape, int32_t x, int32_t y) {
  // Chosen on the first draw and then kept; a table already set is left alone.
  if (copytable == nullptr) copytable = ismmx != 0 ? &mmxcopytable : &fpucopytable;
  movdfl(shape, x, y, copytable);
  // (The MMX state needs no reset: the copies are plain integer moves here.)
}

void drawshapepos(const void *shape) { drawshape(shape, shapeposx(shape), shapeposy(shape)); }
void drawshapecentred(const void *shape, int32_t x, int32_t y) {
  drawshape(shape, x - shapecentrex(shape), y - shapecentrey(shape));
}

// The position is stored after the draw as it was given, not as clipped, even when nothing was
// visible.
void putshape(void *shape, int32_t x, int32_t y) {
  movdfl(shape, x, y, &puttable);
  setposition(shape, x, y);
}
void putshapepos(void *shape) { putshape(shape, shapeposx(shape), shapeposy(shape)); }
// What gets stored is the corner, not the centre: x = 100 with a centre of 16 records 84.
void putshapecentred(void *shape, int32_t x, int32_t y) {
  putshape(shape, x - shapecentrex(shape), y - shapecentrey(shape));
}

namespace {

// Rows of 1 to 16 bytes: two overlapping stores of size bytes a row.
template <size_t size>
void fillshortrows(uint8_t *base, const int32_t *rowstarts, int32_t column, int32_t top, int32_t bottom,
                   int32_t visible, uint8_t value) {
  const uint64_t v = uint64_t(value) * 0x0101010101010101u;
  // Needs size <= visible <= 2 * size, or the two stores would leave a gap or start before the
  // row. For visible 11 and size 8 the second store starts at byte 3.
  const size_t second = size_t(visible) - size;
  for (int32_t row = top; row < bottom; row++) {
    uint8_t *p = base + rowstarts[row] + column;
    memcpy(p, &v, size);
    memcpy(p + second, &v, size);
  }
}

// A fill of an 8-bit memory window, the rows stored here rather than through
// the engine's call a row: the same clipping, the same bytes.
void fill8rows(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t value) {
  const window &w = currentwindow;
  const int32_t left = std::max(x, w.minx), top = std::max(y, w.miny);
  const int64_t right = std::min<int64_t>(int64_t(x) + width, w.maxx);
  const int64_t bottom = std::min<int64_t>(int64_t(y) + height, w.maxy);
  if (right <= left || bottom <= top) return;
  const int32_t visible = int32_t(right - left), rows = int32_t(bottom - top);
  uint8_t *const base = static_cast<uint8_t *>(w.base);
  const int32_t *const rowstarts = w.rows;
  const int32_t column = w.columns[left];
  // One byte is one pixel here, so a visible width equal to the pitch means the rows touch and a
  // single memset covers them all.
  if (visible == w.pitch && (rows == 1 || rowstarts[top + 1] - rowstarts[top] == w.pitch)) {
    memset(base + rowstarts[top] + column, value, static_cast<size_t>(visible) * static_cast<size_t>(rows));
    movdflrowcalls++;
    return;
  }
  movdflrowcalls += rows;
  if (visible > 16) {
    for (int32_t row = top; row < bottom; row++) memset(base + rowstarts[row] + column, value, size_t(visible));
    return;
  }
  // Short rows (the sides of boxes).
  if (visible >= 8)
    fillshortrows<8>(base, rowstarts, column, top, bottom, visible, value);
  else if (visible >= 4)
    fillshortrows<4>(base, rowstarts, column, top, bottom, visible, value);
  else if (visible >= 2)
    fillshortrows<2>(base, rowstarts, column, top, bottom, visible, value);
  else
    fillshortrows<1>(base, rowstarts, column, top, bottom, visible, value);
}

}  // namespace

void fillrect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  // Nothing to fill, also while no window is selected (its type is 0).
  if (width <= 0 || height <= 0) return;
  // The short way needs plain memory, since fill8rows never relocks a surface, and a window type
  // that agrees with the 8-bit depth.
  if (currentwindow.bpp == 8 && currentwindow.surface == nullptr && currentwindow.type != 0 &&
      shapetypebits(currentwindow.type) == 8) {
    fill8rows(x, y, width, height, static_cast<uint8_t>(colour));
    return;
  }
  // Repeats the colour across 32 bits so that each fill operation can take its low part: 5 at 4
  // bits gives 0x55555555, 0x7FFF at 15 bits gives 0x7FFF7FFF.
  switch (currentwindow.bpp) {
    case 4:
      fillpattern = (colour & 15) * 0x11111111u;
      break;
    case 8:
      fillpattern = (colour & 0xFF) * 0x01010101u;
      break;
    case 15:
    case 16:
      fillpattern = (colour & 0xFFFF) * 0x00010001u;
      break;
    default:
      fillpattern = colour;
  }
  // A shape that is only a header gives movdfl a type and size to clip. It has no pixels, which is
  // fine because the fill operations ignore their source, and its type is the window's own, so no
  // conversion is tried that would read them.
  alignas(4) uint8_t header[shapeheadersize] = {};
  setshapetype(header, currentwindow.type);
  setshapesize(header, width, height);
  movdfl(header, x, y, &filltable);
}

void fillwindow(uint32_t colour) {
  const window &w = currentwindow;
  // Covers the clipping bounds, whose upper ends are exclusive: minx 10 and maxx 50 fill 40
  // columns.
  fillrect(w.minx, w.miny, w.maxx - w.minx, w.maxy - w.miny, colour);
}

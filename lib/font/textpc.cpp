// The software glyph writers and the text draw buffer: the buffer ramp and
// the 8-bit blend tables, 1-bit glyphs in the foreground colour, 4-bit glyphs
// blended through the ramp or written with the text state's ramp entries.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "createw.h"
#include "errors.h"
#include "mem.h"
#include "palette.h"
#include "pixel.h"
#include "shape.h"
#include "text.h"
#include "textdraw.h"

namespace {

constexpr const char *textpcmodule = "font\\textpc";

uint32_t rampentry(const uint8_t *fontdraw, int32_t k) { return load32(fontdraw + 4 * k); }

// The glyph rectangle cut to the glyph shape, so that no writer reads past it.
bool cuttoshape(const uint8_t *shape, int32_t glyphx, int32_t glyphy, int32_t *width, int32_t *height) {
  if (glyphx < 0 || glyphy < 0) return false;
  *width = std::min(*width, shapewidth(shape) - glyphx);
  *height = std::min(*height, shapeheight(shape) - glyphy);
  return *width > 0 && *height > 0;
}

constexpr std::array<uint8_t, 256> identitytable = [] {
  std::array<uint8_t, 256> t{};
  for (int32_t p = 0; p < 256; p++) t[size_t(p)] = static_cast<uint8_t>(p);
  return t;
}();

inline int32_t nibble(const uint8_t *pixels, int32_t rowbytes, int32_t px, int32_t py) {
  uint8_t b = pixels[static_cast<ptrdiff_t>(py) * rowbytes + px / 2];
  return (px & 1) ? (b & 15) : (b >> 4);
}

// The draw buffer last built and which of its 16 tables hold the identity
// map: a clear ramp entry finds its table made and leaves it, since a buffer
// is remade for every font and every colour.  Forgotten where the library
// makes, clears or frees a draw buffer.
struct identitytables {
  const uint8_t *fontdraw = nullptr;
  uint32_t made = 0;  // bit k: table k is the identity map
};
identitytables identities;

}  // namespace

void forgetblendtables(const uint8_t *fontdraw) {
  if (identities.fontdraw == fontdraw) identities = identitytables{};
}

void buildblendtables(uint8_t *fontdraw) {
  if (identities.fontdraw != fontdraw) identities = identitytables{fontdraw, 0};
  uint32_t clear = 0;
  for (int32_t k = 0; k < 16; k++) clear |= (rampentry(fontdraw, k) >> 24 == 0 ? 1u : 0u) << k;
  if (clear == 0xFFFFu && identities.made == 0xFFFFu) return;  // every table the identity already
  for (int32_t k = 0; k < 16; k++) {
    uint32_t e = rampentry(fontdraw, k);
    uint32_t a = e >> 24;
    uint8_t *table = fontdraw + fontdrawtables + 256 * k;
    const uint32_t bit = 1u << k;
    if (a == 0) {  // a clear entry leaves every pixel
      if ((identities.made & bit) == 0) memcpy(table, identitytable.data(), identitytable.size());
      identities.made |= bit;
      continue;
    }
    identities.made &= ~bit;
    for (int32_t p = 0; p < 256; p++) {
      uint32_t c = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        uint32_t pc = (palette[p] >> shift) & 0xFF, ec = (e >> shift) & 0xFF;
        c |= std::min<uint32_t>(255, pc * (255 - a) / 255 + ec) << shift;
      }
      table[p] = static_cast<uint8_t>(getcolour(c));
    }
  }
}

void updatetextramp() {
  uint8_t *buffer = text.fontdraw;
  if (buffer == nullptr) return;
  if (text.rampgiven == 0) {
    if (text.blend != 0 && text.glyphbits == 4) {
      uint32_t f = getargb(text.foreground);
      for (uint32_t i = 0; i < 16; i++) {
        uint32_t e = (255 * i / 15) << 24;
        for (int shift = 0; shift < 24; shift += 8) e |= (((f >> shift) & 0xFF) * i / 15) << shift;
        store32(buffer + 4 * i, e);
      }
    }
  } else {
    for (int32_t i = 0; i < 16; i++) store32(buffer + 4 * i, text.ramp[i]);
  }
  if (currentwindow.bpp <= 8) buildblendtables(buffer);
  fontdrawchanged();
}

void inittextdraw() {
  if (text.fontdraw == nullptr) {
    seterrorcontext(textpcmodule, "inittextdraw", __LINE__);
    text.fontdraw = static_cast<uint8_t *>(reservememadr("fontdraw", fontdrawsize, defaultmemtype));
    if (text.fontdraw != nullptr) memset(text.fontdraw, 0, fontdrawsize);
    forgetblendtables(text.fontdraw);
  }
  updatetextramp();
  if (text.glyphbits == 1)
    text.writer = fortext1;
  else if (text.blend != 0)
    text.writer = blitglyphaa;
  else
    text.writer = blitglyphpixels;
  text.begin = nullptr;
  text.end = nullptr;
}

void removetextdraw() {
  forgetblendtables(text.fontdraw);
  if (text.fontdraw != nullptr) purgememadr(text.fontdraw);
  text.fontdraw = nullptr;
  text.writer = nullptr;
}

namespace {

// One pixel of a 1-bit glyph in the colour, at the window's depth.
template <int32_t bpp>
inline void plot1(uint8_t *p, uint32_t colour) {
  if constexpr (bpp == 8) {
    *p = static_cast<uint8_t>(colour);
  } else if constexpr (bpp == 16) {
    store16(p, static_cast<uint16_t>(colour));
  } else if constexpr (bpp == 24) {  // the colour's low three bytes, as every 24-bit pixel is stored
    p[0] = static_cast<uint8_t>(colour);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour >> 16);
  } else {
    store32(p, colour);
  }
}

// Rows top .. bottom - 1 of a 1-bit glyph, columns left .. right - 1: a glyph
// byte at a time, only its set bits visited.
template <int32_t bpp>
void blitglyph1(const window &w, int32_t x, int32_t y, const uint8_t *pixels, int32_t rowbytes, int32_t glyphx,
                int32_t glyphy, int32_t left, int32_t right, int32_t top, int32_t bottom, uint32_t colour) {
  uint8_t *const base = static_cast<uint8_t *>(w.base);
  const int32_t *const rows = w.rows;
  const int32_t *const columns = w.columns;
  const int32_t shift = x - glyphx;  // glyph pixel px lies in window column px + shift
  const int32_t first = glyphx + left, last = glyphx + right;  // glyph pixels first .. last - 1
  const int32_t firstbyte = first >> 3, lastbyte = (last - 1) >> 3;
  const uint32_t headmask = 0xFFu >> (first & 7), tailmask = (0xFF00u >> (((last - 1) & 7) + 1)) & 0xFFu;
  for (int32_t j = top; j < bottom; j++) {
    const uint8_t *row = pixels + static_cast<ptrdiff_t>(glyphy + j) * rowbytes;
    uint8_t *line = base + rows[y + j];
    for (int32_t b = firstbyte; b <= lastbyte; b++) {
      uint32_t bits = row[b];
      if (b == firstbyte) bits &= headmask;
      if (b == lastbyte) bits &= tailmask;
      while (bits != 0) {
        const int32_t n = __builtin_clz(bits) - 24;  // the leftmost set bit: pixel 8 b + n
        bits &= ~(0x80u >> n);
        plot1<bpp>(line + columns[8 * b + n + shift], colour);
      }
    }
  }
}

// The window bytes of 8 glyph pixels (the first in the lowest byte) from the
// byte of their bits (the first in the top bit).
static_assert(std::endian::native == std::endian::little, "the masks take the first pixel as the lowest byte");
constexpr std::array<uint64_t, 256> bytemasks = [] {
  std::array<uint64_t, 256> t{};
  for (uint32_t v = 0; v < 256; v++)
    for (uint32_t k = 0; k < 8; k++)
      if (v & (0x80u >> k)) t[v] |= uint64_t(0xFF) << (8 * k);
  return t;
}();

constexpr int32_t maskedwidth = 56;  // the widest glyph row taken in one word

// 1 when columns from .. from + count - 1 lie side by side, a byte apart.
bool bytecolumns(const int32_t *columns, int32_t from, int32_t count) {
  const int32_t first = columns[from];
  int32_t apart = 0;  // the columns all looked at, without a branch each
  for (int32_t i = 1; i < count; i++) apart |= columns[from + i] ^ (first + i);
  return apart == 0;
}

// An 8-bit window whose columns lie side by side across the glyph, rows of at
// most maskedwidth pixels: each row's bits in one word, eight pixels at a
// time through a mask; the pixels the glyph leaves keep their value.  The
// eight-byte steps stay inside the clip box.
void blitglyph1masked(const window &w, int32_t x, int32_t y, const uint8_t *pixels, int32_t rowbytes, int32_t glyphx,
                      int32_t glyphy, int32_t left, int32_t right, int32_t top, int32_t bottom, uint32_t colour) {
  uint8_t *const base = static_cast<uint8_t *>(w.base);
  const int32_t *const rows = w.rows;
  const int32_t column = w.columns[x + left];
  const int32_t count = right - left, steps = (count + 7) / 8;
  const int32_t first = glyphx + left, last = glyphx + right;
  const int32_t firstbyte = first >> 3, bytes = ((last - 1) >> 3) - firstbyte + 1;
  const int32_t align = 64 - 8 * bytes + (first & 7);
  const uint64_t keep = ~(~uint64_t(0) >> count);
  const uint64_t fill = uint64_t(colour & 0xFF) * 0x0101010101010101u;
  for (int32_t j = top; j < bottom; j++) {
    const uint8_t *row = pixels + static_cast<ptrdiff_t>(glyphy + j) * rowbytes + firstbyte;
    uint64_t bits = row[0];
    for (int32_t b = 1; b < bytes; b++) bits = bits << 8 | row[b];
    bits = (bits << align) & keep;  // pixel first in the top bit
    uint8_t *p = base + rows[y + j] + column;
    for (int32_t k = 0; k < steps; k++, p += 8, bits <<= 8) {
      const uint64_t m = bytemasks[bits >> 56];
      if (m == 0) continue;  // no glyph pixel in these eight: the window is not read
      uint64_t v;
      memcpy(&v, p, 8);
      v = (v & ~m) | (fill & m);
      memcpy(p, &v, 8);
    }
  }
}

#if defined(__SSE2__)
constexpr int32_t widewidth = 16;  // the widest glyph row taken in one 16-byte step

// As blitglyph1masked for rows of at most 16 pixels, whose bits lie in bytes
// glyph bytes: each row's 16 window bytes read, the glyph's pixels set through
// the row's mask and the 16 bytes written back, every row so, without a branch
// on its bits.  The 16 bytes stay inside the clip box.
template <int32_t bytes>
void blitglyph1wide(const window &w, int32_t x, int32_t y, const uint8_t *pixels, int32_t rowbytes, int32_t glyphx,
                    int32_t glyphy, int32_t left, int32_t right, int32_t top, int32_t bottom, uint32_t colour) {
  uint8_t *const base = static_cast<uint8_t *>(w.base) + w.columns[x + left];
  const int32_t *const rows = w.rows + y;
  const int32_t first = glyphx + left;
  const uint32_t align = uint32_t(first & 7);
  const uint32_t keep = ~(~0u >> (right - left));  // the row's pixels from the top bit
  const __m128i fill = _mm_set1_epi8(static_cast<char>(colour & 0xFF));
  const uint8_t *row = pixels + static_cast<ptrdiff_t>(glyphy + top) * rowbytes + (first >> 3);
  for (int32_t j = top; j < bottom; j++, row += rowbytes) {
    uint32_t bits;
    if constexpr (bytes == 1) {
      bits = uint32_t(row[0]) << 24;
    } else {
      uint16_t pair;
      memcpy(&pair, row, 2);
      bits = uint32_t(__builtin_bswap16(pair)) << 16;
      if constexpr (bytes == 3) bits |= uint32_t(row[2]) << 8;
    }
    bits = (bits << align) & keep;  // pixel first in the top bit
    const __m128i m = _mm_set_epi64x(static_cast<int64_t>(bytemasks[(bits >> 16) & 0xFF]),
                                     static_cast<int64_t>(bytemasks[bits >> 24]));
    auto *p = reinterpret_cast<__m128i *>(base + rows[j]);
    const __m128i v = _mm_loadu_si128(p);
    _mm_storeu_si128(p, _mm_or_si128(_mm_andnot_si128(m, v), _mm_and_si128(m, fill)));
  }
}
#endif

}  // namespace

void fortext1(int32_t x, int32_t y, const uint8_t *shape, int32_t glyphx, int32_t glyphy, int32_t width,
              int32_t height, int32_t rowbytes) {
  const window &w = currentwindow;
  if (w.bpp != 8 && w.bpp != 15 && w.bpp != 16 && w.bpp != 24 && w.bpp != 32) {
    seterrorcontext(textpcmodule, "fortext1", __LINE__);
    abortmessage("fortext1 - BLIT TO %d BPP NOT IMPLEMENTED.\n", w.bpp);
    return;
  }
  if (!cuttoshape(shape, glyphx, glyphy, &width, &height)) return;
  const uint8_t *pixels = shape + shapeheadersize;
  const uint32_t colour = text.foreground;
  int32_t left = std::max(0, w.minx - x), right = std::min(width, w.maxx - x);
  int32_t top = std::max(0, w.miny - y), bottom = std::min(height, w.maxy - y);
  if (left >= right || top >= bottom) return;
#if defined(__SSE2__)
  if (w.bpp == 8 && right - left <= widewidth && x + left + widewidth <= w.maxx &&
      bytecolumns(w.columns, x + left, widewidth)) {
    const int32_t first = glyphx + left, bytes = ((glyphx + right - 1) >> 3) - (first >> 3) + 1;
    if (bytes == 1)
      blitglyph1wide<1>(w, x, y, pixels, rowbytes, glyphx, glyphy, left, right, top, bottom, colour);
    else if (bytes == 2)
      blitglyph1wide<2>(w, x, y, pixels, rowbytes, glyphx, glyphy, left, right, top, bottom, colour);
    else
      blitglyph1wide<3>(w, x, y, pixels, rowbytes, glyphx, glyphy, left, right, top, bottom, colour);
    return;
  }
#endif
  if (w.bpp == 8 && right - left <= maskedwidth) {
    const int32_t span = (right - left + 7) / 8 * 8;
    if (x + left + span <= w.maxx && bytecolumns(w.columns, x + left, span)) {
      blitglyph1masked(w, x, y, pixels, rowbytes, glyphx, glyphy, left, right, top, bottom, colour);
      return;
    }
  }
  switch (w.bpp) {
    case 8:
      blitglyph1<8>(w, x, y, pixels, rowbytes, glyphx, glyphy, left, right, top, bottom, colour);
      break;
    case 15:
    case 16:
      blitglyph1<16>(w, x, y, pixels, rowbytes, glyphx, glyphy, left, right, top, bottom, colour);
      break;
    case 24:
      blitglyph1<24>(w, x, y, pixels, rowbytes, glyphx, glyphy, left, right, top, bottom, colour);
      break;
    default:
      blitglyph1<32>(w, x, y, pixels, rowbytes, glyphx, glyphy, left, right, top, bottom, colour);
      break;
  }
}

namespace {

// A draw buffer's ramp prepared for 16-bit windows: for each entry and each
// value of a destination channel, the channel the entry leaves there, packed
// in place (the destination itself below alpha 16, the entry's colour from
// 252, else the premultiplied over), so that a pixel is three look-ups.
// Made again when a ramp changes.
struct preparedramp {
  const uint8_t *fontdraw = nullptr;
  uint32_t generation = 0;
  uint16_t red[16][32], green[16][64], blue[16][32];
  bool zeroleaves;  // nibble 0 leaves the pixel
};
preparedramp prepared;
uint32_t rampgeneration = 1;

const preparedramp &prepare(const uint8_t *fontdraw) {
  if (prepared.fontdraw == fontdraw && prepared.generation == rampgeneration) return prepared;
  for (int32_t k = 0; k < 16; k++) {
    const uint32_t e = rampentry(fontdraw, k);
    for (uint32_t v = 0; v < 64; v++) {
      // The whole pixel with this value in every channel, through the same
      // blend as the single pixel.
      const uint16_t d = static_cast<uint16_t>((v & 31) << 11 | v << 5 | (v & 31));
      const uint16_t out = blend565(d, e);
      if (v < 32) {
        prepared.red[k][v] = out & 0xF800;
        prepared.blue[k][v] = out & 0x001F;
      }
      prepared.green[k][v] = out & 0x07E0;
    }
  }
  prepared.zeroleaves = (rampentry(fontdraw, 0) >> 24) < 0x10;
  prepared.fontdraw = fontdraw;
  prepared.generation = rampgeneration;
  return prepared;
}

inline void blend565pixel(const preparedramp &r, uint8_t *out, int32_t n) {
  const uint16_t d = load16(out);
  store16(out, static_cast<uint16_t>(r.red[n][d >> 11] | r.green[n][(d >> 5) & 63] | r.blue[n][d & 31]));
}

// The common case: a glyph wholly inside a 16-bit window with side-by-side
// pixels, two pixels a glyph byte.
void blitglyph565(const preparedramp &r, uint8_t *const *lines, int32_t xoffset, const uint8_t *pixels,
                  int32_t rowbytes, int32_t glyphx, int32_t glyphy, int32_t width, int32_t height) {
  for (int32_t j = 0; j < height; j++) {
    uint8_t *out = lines[j] + xoffset;
    const uint8_t *source = pixels + static_cast<ptrdiff_t>(glyphy + j) * rowbytes + (glyphx >> 1);
    int32_t i = 0;
    if (glyphx & 1) {
      blend565pixel(r, out, *source++ & 15);
      out += 2;
      i = 1;
    }
    for (; i + 1 < width; i += 2, out += 4) {
      const uint8_t b = *source++;
      if (b == 0 && r.zeroleaves) continue;
      blend565pixel(r, out, b >> 4);
      blend565pixel(r, out + 2, b & 15);
    }
    if (i < width) blend565pixel(r, out, *source >> 4);
  }
}

}  // namespace

void fontdrawchanged() { rampgeneration++; }

void blitglyphramp(const uint8_t *fontdraw, int32_t x, int32_t y, const uint8_t *shape, int32_t glyphx,
                   int32_t glyphy, int32_t width, int32_t height, int32_t rowbytes) {
  if (fontdraw == nullptr || !cuttoshape(shape, glyphx, glyphy, &width, &height)) return;
  const window &w = currentwindow;
  const uint8_t *pixels = shape + shapeheadersize;
  uint32_t ramp[16];
  for (int32_t k = 0; k < 16; k++) ramp[k] = rampentry(fontdraw, k);
  bool inside = x >= w.minx && y >= w.miny && int64_t(x) + width <= w.maxx && int64_t(y) + height <= w.maxy;
  if (inside && (w.bpp == 16 || w.bpp == 15 || w.bpp == 8)) {
    // The window's fields in locals: the pixel stores may alias them.
    const int32_t bpp = w.bpp;
    uint8_t *const base = static_cast<uint8_t *>(w.base);
    const int32_t *const rows = w.rows;
    const int32_t *const columns = w.columns;
    const int32_t step = bpp == 8 ? 1 : 2;
    // Pixels of a row lie side by side when the column table is linear.
    const bool linear = columns[x + width - 1] - columns[x] == (width - 1) * step;
    const uint8_t *tables = fontdraw + fontdrawtables;
    if (bpp == 16 && linear && height <= 256) {
      uint8_t *lines[256];
      for (int32_t j = 0; j < height; j++) lines[j] = base + rows[y + j];
      blitglyph565(prepare(fontdraw), lines, columns[x], pixels, rowbytes, glyphx, glyphy, width, height);
      return;
    }
    for (int32_t j = 0; j < height; j++) {
      uint8_t *const line = base + rows[y + j];
      const uint8_t *source = pixels + static_cast<ptrdiff_t>(glyphy + j) * rowbytes;
      uint8_t *out = line + columns[x];
      for (int32_t i = 0; i < width; i++, out += step) {
        const int32_t px = glyphx + i;
        const int32_t n = (px & 1) ? (source[px >> 1] & 15) : (source[px >> 1] >> 4);
        uint8_t *p = linear ? out : line + columns[x + i];
        if (bpp == 8) {
          *p = tables[256 * n + *p];
          continue;
        }
        const uint32_t e = ramp[n];
        const uint32_t a = e >> 24;
        if (a < 0x10) continue;
        if (bpp == 16) {
          store16(p, a >= 0xFC ? static_cast<uint16_t>((((e >> 16) & 0xFF) >> 3) << 11 | (((e >> 8) & 0xFF) >> 2) << 5 |
                                                        ((e & 0xFF) >> 3))
                               : over565(load16(p), e));
        } else if (a >= 0xFC) {
          store16(p, static_cast<uint16_t>((((e >> 16) & 0xFF) >> 3) << 10 | (((e >> 8) & 0xFF) >> 3) << 5 |
                                           ((e & 0xFF) >> 3)));
        } else {
          store16(p, over555(load16(p), e));
        }
      }
    }
    return;
  }
  for (int32_t j = 0; j < height; j++)
    for (int32_t i = 0; i < width; i++) {
      int32_t n = nibble(pixels, rowbytes, glyphx + i, glyphy + j);
      if (n != 0) blendpixel(x + i, y + j, ramp[n]);
    }
}

void blitglyphaa(int32_t x, int32_t y, const uint8_t *shape, int32_t glyphx, int32_t glyphy, int32_t width,
                 int32_t height, int32_t rowbytes) {
  blitglyphramp(text.fontdraw, x, y, shape, glyphx, glyphy, width, height, rowbytes);
}

void blitglyphpixels(int32_t x, int32_t y, const uint8_t *shape, int32_t glyphx, int32_t glyphy, int32_t width,
                     int32_t height, int32_t rowbytes) {
  if (!cuttoshape(shape, glyphx, glyphy, &width, &height)) return;
  const uint8_t *pixels = shape + shapeheadersize;
  for (int32_t j = 0; j < height; j++)
    for (int32_t i = 0; i < width; i++) {
      int32_t n = nibble(pixels, rowbytes, glyphx + i, glyphy + j);
      if (n != 0) writepixel(x + i, y + j, text.ramp[n]);
    }
}

// The front end's drawing primitives.
#include "frontend/primitives.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "blit.h"
#include "createw.h"
#include "fillpoly.h"
#include "mem.h"
#include "pixel.h"
#include "shape.h"
#include "vecmath.h"

namespace {

// Blends a run of pixels of a layout (red from bit RS, green from bit GS):
// each channel becomes (k x c + (32 - k) x p) / 32, k x c being the same for
// every pixel.  Sixteen pixels go at once in 16-bit lanes (no channel
// product exceeds 32 x 63), the rest one at a time.
typedef uint16_t pixellanes __attribute__((vector_size(32)));

template <int RS, int GS, uint16_t RM, uint16_t GM>
inline __attribute__((always_inline)) void blendbody(uint16_t *row, int32_t count, uint32_t pixel, uint32_t k) {
  const uint16_t kr = static_cast<uint16_t>(k * ((pixel >> RS) & RM));
  const uint16_t kg = static_cast<uint16_t>(k * ((pixel >> GS) & GM));
  const uint16_t kb = static_cast<uint16_t>(k * (pixel & 0x1F));
  const uint16_t rest = static_cast<uint16_t>(32 - k);
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    pixellanes p;
    memcpy(&p, row + i, sizeof p);
    const pixellanes r = (kr + rest * ((p >> RS) & RM)) >> 5;
    const pixellanes g = (kg + rest * ((p >> GS) & GM)) >> 5;
    const pixellanes b = (kb + rest * (p & 0x1F)) >> 5;
    const pixellanes out = (r << RS) | (g << GS) | b;
    memcpy(row + i, &out, sizeof out);
  }
  for (; i < count; i++) {
    const uint32_t p = row[i];
    const uint32_t r = (kr + rest * ((p >> RS) & RM)) >> 5;
    const uint32_t g = (kg + rest * ((p >> GS) & GM)) >> 5;
    const uint32_t b = (kb + rest * (p & 0x1F)) >> 5;
    row[i] = static_cast<uint16_t>(r << RS | g << GS | b);
  }
}

template <int RS, int GS, uint16_t RM, uint16_t GM>
void blendrun(uint16_t *row, int32_t count, uint32_t pixel, uint32_t k) {
  blendbody<RS, GS, RM, GM>(row, count, pixel, k);
}

#if defined(__x86_64__) || defined(__i386__)
// The same on processors with 256-bit integer lanes, two pixels to a 32-bit
// lane, in eleven operations per sixteen pixels.  A lane's channels split
// into two sets whose fields lie far enough apart that no sum k c + rest p
// reaches the next field: red and blue of the low pixel with green of the
// high one, and the other three shifted down by 5.  One 32-bit multiply by
// rest forms the three products of a set, k c of the same fields is added,
// and a shift and the set's mask take the floors / 32 into place.
struct blendlanes {
  __m256i even, odd, oddlow, rest, keven, kodd;
};

__attribute__((target("avx2"))) inline __m256i blend16(__m256i p, const blendlanes &l) {
  const __m256i even = _mm256_mullo_epi32(_mm256_and_si256(p, l.even), l.rest);
  const __m256i odd = _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(p, 5), l.oddlow), l.rest);
  return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(_mm256_add_epi32(even, l.keven), 5), l.even),
                         _mm256_and_si256(_mm256_add_epi32(odd, l.kodd), l.odd));
}

template <int RS, uint16_t GMASK>
__attribute__((target("avx2"))) void blendrunwide(uint16_t *row, int32_t count, uint32_t pixel, uint32_t k) {
  constexpr uint32_t rb = (0x1Fu << RS) | 0x1F, even = rb | uint32_t(GMASK) << 16, odd = GMASK | rb << 16;
  const uint32_t pair = pixel | pixel << 16;
  const blendlanes l = {_mm256_set1_epi32(static_cast<int32_t>(even)),
                        _mm256_set1_epi32(static_cast<int32_t>(odd)),
                        _mm256_set1_epi32(static_cast<int32_t>(odd >> 5)),
                        _mm256_set1_epi32(static_cast<int32_t>(32 - k)),
                        _mm256_set1_epi32(static_cast<int32_t>((pair & even) * k)),
                        _mm256_set1_epi32(static_cast<int32_t>(((pair & odd) >> 5) * k))};
  // Pixels up to a 32-byte boundary go one at a time, so that no load or
  // store of the loop straddles two cache lines.
  int32_t i = std::min<int32_t>(count, static_cast<int32_t>((32 - (reinterpret_cast<uintptr_t>(row) & 31)) & 31) / 2);
  blendbody<RS, 5, 0x1F, GMASK / 32>(row, i, pixel, k);
  // Four vectors a step, all loaded before any is worked on.
  for (; i + 64 <= count; i += 64) {
    auto *at = reinterpret_cast<__m256i *>(row + i);
    const __m256i p0 = _mm256_loadu_si256(at), p1 = _mm256_loadu_si256(at + 1);
    const __m256i p2 = _mm256_loadu_si256(at + 2), p3 = _mm256_loadu_si256(at + 3);
    _mm256_storeu_si256(at, blend16(p0, l));
    _mm256_storeu_si256(at + 1, blend16(p1, l));
    _mm256_storeu_si256(at + 2, blend16(p2, l));
    _mm256_storeu_si256(at + 3, blend16(p3, l));
  }
  for (; i + 16 <= count; i += 16) {
    auto *at = reinterpret_cast<__m256i *>(row + i);
    _mm256_storeu_si256(at, blend16(_mm256_loadu_si256(at), l));
  }
  blendbody<RS, 5, 0x1F, GMASK / 32>(row + i, count - i, pixel, k);
}
#endif

using blendrunproc = void (*)(uint16_t *, int32_t, uint32_t, uint32_t);
blendrunproc blendrunof(int32_t bpp) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) return bpp == 16 ? blendrunwide<11, 0x07E0> : blendrunwide<10, 0x03E0>;
#endif
  return bpp == 16 ? blendrun<11, 5, 0x1F, 0x3F> : blendrun<10, 5, 0x1F, 0x1F>;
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
  const blendrunproc blend = blendrunof(w.bpp);
  uint8_t *base = static_cast<uint8_t *>(w.base);
  // Rows of a memory window hold their pixels side by side; a window whose
  // columns lie apart is blended a pixel at a time.
  const bool sidebyside = w.columns[x1 - 1] - w.columns[x0] == 2 * (x1 - 1 - x0);
  if (!sidebyside) {
    for (int32_t row = y0; row < y1; row++)
      for (int32_t x = x0; x < x1; x++)
        blend(reinterpret_cast<uint16_t *>(base + w.rows[row] + w.columns[x]), 1, pixel, weight);
    return 0;
  }
  // Rows that follow each other in memory (a box as wide as the window's
  // rows) are blended as one run.
  const int32_t span = x1 - x0;
  uint8_t *run = base + w.rows[y0] + w.columns[x0];
  int64_t runpixels = span;
  for (int32_t row = y0 + 1; row <= y1; row++) {
    uint8_t *next = row < y1 ? base + w.rows[row] + w.columns[x0] : nullptr;
    if (next == run + 2 * runpixels && runpixels + span <= INT32_MAX) {
      runpixels += span;
      continue;
    }
    blend(reinterpret_cast<uint16_t *>(run), static_cast<int32_t>(runpixels), pixel, weight);
    run = next;
    runpixels = span;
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

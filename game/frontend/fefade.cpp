// The cross-fade between two front-end screens: 33 blends of the old and the
// new picture written to the display one every duration / 32 milliseconds,
// two 16-bit pixels to a 32-bit word, with shortcuts for the levels 0, 16
// and 32; a wider path for processors with 256-bit integer lanes gives the
// same pixels.
#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "bytes.h"
#include "createw.h"
#include "data/activate.h"
#include "data/config.h"
#include "display.h"
#include "frontend/fehardware.h"
#include "frontend/felook.h"
#include "graphics.h"
#include "mad.h"
#include "systask.h"
#include "timer.h"

int32_t fefadecalls = 0;

namespace {

// A pixel layout: the masks of the two halves of a word of two pixels, red
// and blue of the low pixel with green of the high one, and the rest; and
// the mask that keeps every component's top bits after a shift right by one.
struct fadelayout {
  uint32_t evenmask, oddmask;
  uint16_t halfmask;
};
constexpr fadelayout layout565 = {0x07E0F81Fu, 0xF81F07E0u, 0x7BEF};
constexpr fadelayout layout555 = {0x03E07C1Fu, 0x7C1F03E0u, 0x3DEF};

// b x new + (32 - b) x old over 32, per component, for the two pixels of a
// word: the components in each half of the mask lie 5 bits or more apart,
// so the products of 0..32 cannot carry into the next one.
inline uint32_t blendword(uint32_t n, uint32_t o, uint32_t b, const fadelayout &l) {
  const uint32_t rest = 32 - b;
  const uint32_t even = (((n & l.evenmask) * b + (o & l.evenmask) * rest) >> 5) & l.evenmask;
  const uint32_t odd = (((n & l.oddmask) >> 5) * b + ((o & l.oddmask) >> 5) * rest) & l.oddmask;
  return even | odd;
}

inline uint16_t blendpixel(uint16_t n, uint16_t o, uint32_t b, const fadelayout &l) {
  return static_cast<uint16_t>(blendword(n, o, b, l));
}

void blendscalar(uint16_t *out, const uint16_t *n, const uint16_t *o, int32_t count, uint32_t b,
                 const fadelayout &l) {
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    uint32_t wn, wo;
    memcpy(&wn, n + i, 4);
    memcpy(&wo, o + i, 4);
    const uint32_t w = blendword(wn, wo, b, l);
    memcpy(out + i, &w, 4);
  }
  for (; i < count; i++) out[i] = blendpixel(n[i], o[i], b, l);
}

// Level 16: each component of both pictures halved, then added.
void halvescalar(uint16_t *out, const uint16_t *n, const uint16_t *o, int32_t count, const fadelayout &l) {
  const uint32_t half = l.halfmask | static_cast<uint32_t>(l.halfmask) << 16;
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    uint32_t wn, wo;
    memcpy(&wn, n + i, 4);
    memcpy(&wo, o + i, 4);
    const uint32_t w = ((wn >> 1) & half) + ((wo >> 1) & half);
    memcpy(out + i, &w, 4);
  }
  for (; i < count; i++) out[i] = static_cast<uint16_t>(((n[i] >> 1) & l.halfmask) + ((o[i] >> 1) & l.halfmask));
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen pixels at a time in 16-bit lanes, exact to blendword.  Red and blue
// (the low half of the even mask: blue in the low byte, red in the high one)
// go as bytes: old and new interleaved, each pair multiplied by (32 - b, b)
// and summed in one step (the sums stay under 8,192, so the step never
// saturates), then shifted down by 5 and packed back into place, where the
// mask drops what lay below red.  Green stays in place: its 16-bit lanes
// times weight x 2048, high half, are green x weight, and the sum of both
// over 32 lands at green's place with the mask.  Levels 0, 16 and 32 never
// come here, so both weights lie in 1..31 and weight x 2048 fits in 16 bits.
struct blendlanes {
  __m256i weights, rb, g, go, gn;
  __attribute__((target("avx2"))) blendlanes(uint32_t b, const fadelayout &l)
      : weights(_mm256_set1_epi16(static_cast<int16_t>((32 - b) | b << 8))),
        rb(_mm256_set1_epi16(static_cast<int16_t>(l.evenmask & 0xFFFF))),
        g(_mm256_set1_epi16(static_cast<int16_t>(l.oddmask & 0xFFFF))),
        go(_mm256_set1_epi16(static_cast<int16_t>((32 - b) << 11))),
        gn(_mm256_set1_epi16(static_cast<int16_t>(b << 11))) {}
  __attribute__((target("avx2"))) __m256i operator()(__m256i pn, __m256i po) const {
    const __m256i ro = _mm256_and_si256(po, rb), rn = _mm256_and_si256(pn, rb);
    const __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(ro, rn), weights);
    const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(ro, rn), weights);
    const __m256i redblue =
        _mm256_and_si256(_mm256_packus_epi16(_mm256_srli_epi16(low, 5), _mm256_srli_epi16(high, 5)), rb);
    const __m256i green = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(po, g), go),
                                           _mm256_mulhi_epu16(_mm256_and_si256(pn, g), gn));
    return _mm256_or_si256(redblue, _mm256_and_si256(green, g));
  }
};

// Level 16 on sixteen pixels: each component of both halved, then added.
// With every component's lowest bit cleared, one rounding average of the two
// does both: a component's sum carries into the cleared lowest bit of the one
// above it, the top one's into the bit above the pixel (the unused bit 15 at
// 5-5-5, the average's 17th bit at 5-6-5), and the shift brings each back, so
// that no carry reaches a neighbour; the average's +1 falls on a cleared bit.
struct halvelanes {
  __m256i keep;
  __attribute__((target("avx2"))) explicit halvelanes(const fadelayout &l)
      : keep(_mm256_set1_epi16(static_cast<int16_t>(l.halfmask << 1))) {}
  __attribute__((target("avx2"))) __m256i operator()(__m256i pn, __m256i po) const {
    return _mm256_avg_epu16(_mm256_and_si256(pn, keep), _mm256_and_si256(po, keep));
  }
};

// Runs lanes over the vectors of a run and answers the pixels done (the
// rest, fewer than 16, is the caller's).  The run goes as four parts side
// by side, a vector of each a step with every load before the work: the
// loads then run ahead of the stores of each part four times less far, so
// when the output lies a little after an input in memory fewer of them
// wait on a store to an address that matches theirs in its low bits.
template <typename lanes>
__attribute__((target("avx2"))) inline int32_t widerun(uint16_t *out, const uint16_t *n, const uint16_t *o,
                                                       int32_t count, const lanes &blend) {
  const int32_t part = count / 64 * 16;
  for (int32_t i = 0; i < part; i += 16) {
    __m256i pn[4], po[4];
    for (int32_t k = 0; k < 4; k++) {
      pn[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(n + k * part + i));
      po[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(o + k * part + i));
    }
    for (int32_t k = 0; k < 4; k++)
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + k * part + i), blend(pn[k], po[k]));
  }
  int32_t i = 4 * part;
  for (; i + 16 <= count; i += 16) {
    const __m256i pn = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(n + i));
    const __m256i po = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(o + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), blend(pn, po));
  }
  return i;
}

__attribute__((target("avx2"))) void blendwide(uint16_t *out, const uint16_t *n, const uint16_t *o, int32_t count,
                                               uint32_t b, const fadelayout &l) {
  const int32_t i = widerun(out, n, o, count, blendlanes(b, l));
  blendscalar(out + i, n + i, o + i, count - i, b, l);
}

__attribute__((target("avx2"))) void halvewide(uint16_t *out, const uint16_t *n, const uint16_t *o, int32_t count,
                                               const fadelayout &l) {
  const int32_t i = widerun(out, n, o, count, halvelanes(l));
  halvescalar(out + i, n + i, o + i, count - i, l);
}

bool wide() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#else
bool wide() { return false; }
#endif

// Row y of a window of 16 bits a pixel.
uint16_t *row16(const window &w, int32_t y) {
  return reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(w.base) + w.rows[y] + w.columns[0]);
}

// Copies a picture to the display at once.  A Mode X display takes only
// copies between video windows; a picture in memory reaches it with the
// next present of the back buffer.
void showpicture(window *picture) {
  if (isdisplaymodex() != 0) {
    if (picture->kind == videowindow)
      copyvideowindow(picture, 0, 0, picture->width, picture->height, getdisplaywindow(), 0, 0, 0x10000, 0);
    return;
  }
  alignas(window) uint8_t saved[windowsavesize];
  savewindows(saved);
  displaywindow();
  fullclip();
  drawshape(picture->base, 0, 0);
  restorewindows(saved);
}

// The display takes the software fade: a display window with pixels of 15
// or 16 bits that both pictures cover, not a Mode X display.
bool softwarefade(const window *n, const window *o) {
  const window &d = displaywindowrecord;
  if (d.id != windowid || isdisplaymodex() != 0) return false;
  if (d.bpp != 15 && d.bpp != 16) return false;
  for (const window *w : {n, o})
    if (w->id != windowid || windowbits(w->bpp) != 16 || w->width < d.width || w->height < d.height) return false;
  return true;
}

}  // namespace

void FEfadepixels(uint16_t *out, const uint16_t *newpixels, const uint16_t *oldpixels, int32_t count, int32_t b,
                  int32_t fifteen) {
  if (count <= 0) return;
  const fadelayout &l = fifteen != 0 ? layout555 : layout565;
  if (b <= 0) {
    memmove(out, oldpixels, static_cast<size_t>(count) * 2);
  } else if (b >= FEfadesteps) {
    memmove(out, newpixels, static_cast<size_t>(count) * 2);
  } else if (b == FEfadesteps / 2) {
    if (wide()) halvewide(out, newpixels, oldpixels, count, l);
    else halvescalar(out, newpixels, oldpixels, count, l);
  } else {
    if (wide()) blendwide(out, newpixels, oldpixels, count, static_cast<uint32_t>(b), l);
    else blendscalar(out, newpixels, oldpixels, count, static_cast<uint32_t>(b), l);
  }
}

void FEfadepixelsscalar(uint16_t *out, const uint16_t *newpixels, const uint16_t *oldpixels, int32_t count,
                       int32_t b, int32_t fifteen) {
  if (count <= 0) return;
  const fadelayout &l = fifteen != 0 ? layout555 : layout565;
  if (b <= 0) memmove(out, oldpixels, static_cast<size_t>(count) * 2);
  else if (b >= FEfadesteps) memmove(out, newpixels, static_cast<size_t>(count) * 2);
  else if (b == FEfadesteps / 2) halvescalar(out, newpixels, oldpixels, count, l);
  else blendscalar(out, newpixels, oldpixels, count, static_cast<uint32_t>(b), l);
}

void FEfadestep(const window &display, const window &newpicture, const window &oldpicture, int32_t b) {
  const int32_t fifteen = display.bpp == 15 ? 1 : 0;
  const int32_t width = display.width;
  int32_t first = 0;
  for (int32_t y = 1; y <= display.height; y++) {
    // The run of rows from first on ends where a row of any window does not
    // follow the one before it in memory.
    if (y < display.height) {
      bool follows = true;
      for (const window *w : {&display, &newpicture, &oldpicture})
        follows = follows && row16(*w, y) == row16(*w, y - 1) + width;
      if (follows && int64_t(y + 1 - first) * width <= INT32_MAX) continue;
    }
    FEfadepixels(row16(display, first), row16(newpicture, first), row16(oldpicture, first), (y - first) * width, b,
                 fifteen);
    first = y;
  }
}

void FEfade(window *newpicture, window *oldpicture, int32_t duration) {
  fefadecalls++;
  if (newpicture == nullptr || oldpicture == nullptr) return;
  if (config.hardwareacceleration != 0) {
    if (appactivecheckfe(config.hardwareacceleration) == 1) return;
    // Without room in the driver for the pictures the software fade stands in.
    if (FEhardwarefade(newpicture, oldpicture, duration)) return;
  }
  if (!softwarefade(newpicture, oldpicture)) {
    if (displaywindowrecord.id == windowid) showpicture(newpicture);
    return;
  }
  const int32_t step = duration > 0 ? duration / FEfadesteps : 0;
  const uint32_t start = getmsticks();
  alignas(window) uint8_t saved[windowsavesize];
  savewindows(saved);
  for (int32_t b = 0; b <= FEfadesteps; b++) {
    // The system tasks run with no window current: a display window held
    // current keeps the display surface locked, and the sound library's
    // tasks among them may not run then (the caller may hold the display).
    setcurrentwindow(nullptr);
    // Each pass gives the time a millisecond, so that a hand-driven clock
    // moves on too.
    while (static_cast<int64_t>(getmsticks() - start) < static_cast<int64_t>(b) * step) {
      systemtask(0);
      timersleep(1);
    }
    displaywindow();
    if (currentwindow.base != nullptr) FEfadestep(currentwindow, *newpicture, *oldpicture, b);
  }
  restorewindows(saved);
}

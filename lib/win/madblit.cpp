// Movie frames into the current window: the colour tables from 7-bit
// samples to 15 or 16-bit pixels (partial sums packed in one word, so that one
// addition and three look-ups give both the rounded and the truncated pixel),
// and the four output modes (1:1, doubled with rows between left, blended or
// blended and widened).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MAD_HAVE_X86 1
#endif

#include "blit.h"
#include "createw.h"
#include "mad.h"
#include "pixel.h"

int32_t movierelocks = 0;
int32_t madvector = 1;

namespace {

// Above this many pixels a doubled frame gives the surface lock up once
// between its two passes.
constexpr int64_t relockpixels = 153600;

std::array<uint32_t, 128> lumasums{}, cbsums{}, crsums{};
std::array<uint32_t, 512> redpixels{}, greenpixels{}, bluepixels{};
// Both chroma partial sums of every (Cb, Cr) pair, by Cb << 7 | Cr.
std::array<uint32_t, 128 * 128> chromasums{};
int32_t tabledepth = 0;

inline int32_t roundeven(float v) { return static_cast<int32_t>(std::nearbyint(v)); }
inline uint32_t field(int32_t v) { return static_cast<uint32_t>(v) & 511; }
inline int32_t clamp255(int32_t c) { return std::clamp(c, 0, 255); }

int32_t chromared(int32_t v) { return roundeven(1.402f * (static_cast<float>(v) - 63.5f)); }
int32_t chromagreenu(int32_t u) { return roundeven(-0.3441f * (static_cast<float>(u) - 63.5f)); }
int32_t chromagreenv(int32_t v) { return roundeven(-0.7141f * (static_cast<float>(v) - 63.5f)); }
int32_t chromablue(int32_t u) { return roundeven(1.772f * (static_cast<float>(u) - 63.5f)); }

// Both pixel forms of a channel: rounded in the low 16 bits, truncated in the
// high 16 bits, at its place in the pixel.
uint32_t channelpair(int32_t c, int32_t bits, int32_t shift) {
  const int32_t top = (1 << bits) - 1, half = 1 << (7 - bits);
  const uint32_t rounded = static_cast<uint32_t>(std::min((c + half) >> (8 - bits), top));
  const uint32_t truncated = static_cast<uint32_t>(c >> (8 - bits));
  return rounded << shift | (truncated << shift) << 16;
}

inline uint32_t pixelpair(uint32_t luma, uint32_t chroma) {
  const uint32_t s = luma + chroma;
  return redpixels[s >> 23] + greenpixels[(s >> 11) & 511] + bluepixels[s & 511];
}
inline uint32_t chromaof(uint32_t word) { return chromasums[((word >> 1) & 0x3F80) | (word & 0x7F)]; }
inline uint32_t lumaof(uint32_t sample) { return lumasums[sample & 0x7F]; }
// The per-byte average of two frame words.
inline uint32_t averageword(uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7F); }

uint8_t *pixelat(const window &w, int32_t x, int32_t y) {
  return static_cast<uint8_t *>(w.base) + w.rows[y] + w.columns[x];
}

// A frame row drawn doubled: every pixel becomes two (rounded, truncated).
void doubledrow(uint8_t *out, const uint32_t *words, int32_t count) {
  for (int32_t k = 0; k < count; k++) {
    const uint32_t c = chromaof(words[k]);
    const uint32_t left = pixelpair(lumaof(words[k] >> 24), c), right = pixelpair(lumaof(words[k] >> 16), c);
    store32(out + 8 * k, left);
    store32(out + 8 * k + 4, right);
  }
}

// A frame row widened: each word and the first luma of the next give four
// pixels; the second pair takes the two words' average chroma.
void widenedrow(uint8_t *out, const uint32_t *words, int32_t count) {
  for (int32_t k = 0; k < count; k++) {
    const uint32_t w = words[k], n = words[k + 1];
    const uint32_t y0 = w >> 24, y1 = (w >> 16) & 0xFF, y2 = n >> 24;
    const uint32_t c = chromaof(w), c2 = chromaof(averageword(w, n));
    const uint32_t a = pixelpair(lumaof(y0), c), b = pixelpair(lumaof((y0 + y1) >> 1), c);
    const uint32_t d = pixelpair(lumaof(y1), c2), e = pixelpair(lumaof((y1 + y2) >> 1), c2);
    store32(out + 8 * k, (a & 0xFFFF) | (b & 0xFFFF0000));
    store32(out + 8 * k + 4, (d & 0xFFFF) | (e & 0xFFFF0000));
  }
}

// A frame row at its size, the table way: each word gives two pixels, the
// first rounded and the second truncated.
void plainrow(uint8_t *out, const uint32_t *words, int32_t count) {
  for (int32_t k = 0; k < count; k++) {
    const uint32_t c = chromaof(words[k]);
    const uint32_t a = pixelpair(lumaof(words[k] >> 24), c), b = pixelpair(lumaof(words[k] >> 16), c);
    store32(out + 4 * k, (a & 0xFFFF) | (b & 0xFFFF0000));
  }
}

#ifdef MAD_HAVE_X86
// The same row sixteen words at a time with 256-bit integer arithmetic, equal
// to the tables pixel for pixel.  With s = y + t, where t is a channel's
// rounded chroma term, the tables' channel is clamp(2s + 1, 0, 255); a 5-bit
// channel is then clamp(s, 0, 127) >> 2 (truncated) or clamp(s + 2, 0, 127) >> 2
// (rounded), a 6-bit one clamp(s, 0, 127) >> 1 or clamp(s + 1, 0, 127) >> 1.
// So every sum fits a byte:
// - the terms come from a rounding 16-bit multiply of 2u - 127 or 2v - 127
//   whose constants give the tables' rounding for all 128 values, and each
//   word's term is copied to the bytes of both its pixels;
// - a signed saturating byte add of (y - 128 + half a step) and t gives
//   s - 128, stuck at -128 where s is 0 or less;
// - a signed minimum with -1 stops it at 127; the byte is then s + 128, whose
//   top bit the masks that place the channel bits drop.
// Returns the words it did.
template <bool sixteen>
__attribute__((target("avx2"))) int32_t vectorrow(uint8_t *out, const uint32_t *words, int32_t count) {
  // Each lane's four chroma halves then its four luma halves (first sample
  // low), and the other way round for the second load; two dword blends then
  // give all sixteen chroma halves in one register and all luma halves in
  // another, the second load's words first in the luma.
  const __m256i split0 = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 3, 2, 7, 6, 11, 10, 15, 14, 0, 1, 4, 5, 8, 9, 12,
                                          13, 3, 2, 7, 6, 11, 10, 15, 14);
  const __m256i split1 = _mm256_setr_epi8(3, 2, 7, 6, 11, 10, 15, 14, 0, 1, 4, 5, 8, 9, 12, 13, 3, 2, 7, 6, 11, 10, 15,
                                          14, 0, 1, 4, 5, 8, 9, 12, 13);
  // A word's term (the low byte of its chroma lane) to both bytes of its luma
  // lane, in the luma's word order.
  const __m256i twice = _mm256_setr_epi8(8, 8, 10, 10, 12, 12, 14, 14, 0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12,
                                         14, 14, 0, 0, 2, 2, 4, 4, 6, 6);
  __m256i top = _mm256_set1_epi8(int8_t(0x80)), low7 = _mm256_set1_epi8(0x7F), k127 = _mm256_set1_epi8(127);
  // Half a step for the first (rounded) pixel: 2 for 5-bit channels, 1 for
  // the 6-bit green.
  __m256i halfrb = _mm256_set1_epi16(2), halfg = _mm256_set1_epi16(sixteen ? 1 : 2);
  __m256i pickv = _mm256_set1_epi16(0x0001), picku = _mm256_set1_epi16(0x0100);
  __m256i kred = _mm256_set1_epi16(22939), kgreenu = _mm256_set1_epi16(-5639);
  __m256i kgreenv = _mm256_set1_epi16(-11701), kblue = _mm256_set1_epi16(29033);
  __m256i ceiling = _mm256_set1_epi8(-1);
  __m256i redbits = _mm256_set1_epi8(sixteen ? int8_t(0xF8) : 0x7C);
  __m256i greenhigh = _mm256_set1_epi8(sixteen ? 0x07 : 0x03), greenlow = _mm256_set1_epi8(int8_t(0xE0));
  __m256i bluebits = _mm256_set1_epi8(0x1F);
  // The loop has too few registers for every constant; hidden from the
  // compiler, a spilled one is read back as a memory operand instead of
  // being built again from its value.
  __asm__("" : "+x"(top), "+x"(low7), "+x"(k127), "+x"(halfrb), "+x"(halfg), "+x"(pickv), "+x"(picku), "+x"(kred));
  __asm__("" : "+x"(kgreenu), "+x"(kgreenv), "+x"(kblue), "+x"(ceiling), "+x"(redbits), "+x"(greenhigh),
          "+x"(greenlow), "+x"(bluebits));
  int32_t k = 0;
  for (; k + 16 <= count; k += 16) {
    const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(words + k));
    const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(words + k + 8));
    const __m256i s0 = _mm256_shuffle_epi8(w0, split0), s1 = _mm256_shuffle_epi8(w1, split1);
    const __m256i chroma = _mm256_blend_epi32(s0, s1, 0xCC), luma = _mm256_blend_epi32(s0, s1, 0x33);
    // y - 128 (the unused top bit set), then half a step for the first pixel.
    const __m256i y = _mm256_or_si256(luma, top);
    const __m256i yrb = _mm256_add_epi8(y, halfrb);
    const __m256i yg = sixteen ? _mm256_add_epi8(y, halfg) : yrb;
    // 2v - 127 and 2u - 127 as signed bytes, widened to the chroma lanes.
    const __m256i samples = _mm256_and_si256(chroma, low7);
    const __m256i centred = _mm256_sub_epi8(_mm256_add_epi8(samples, samples), k127);
    const __m256i xv = _mm256_maddubs_epi16(pickv, centred), xu = _mm256_maddubs_epi16(picku, centred);
    const __m256i tr = _mm256_mulhrs_epi16(xv, kred);
    const __m256i tg = _mm256_add_epi16(_mm256_mulhrs_epi16(xu, kgreenu), _mm256_mulhrs_epi16(xv, kgreenv));
    const __m256i tb = _mm256_mulhrs_epi16(xu, kblue);
    const __m256i r = _mm256_min_epi8(_mm256_adds_epi8(yrb, _mm256_shuffle_epi8(tr, twice)), ceiling);
    const __m256i g = _mm256_min_epi8(_mm256_adds_epi8(yg, _mm256_shuffle_epi8(tg, twice)), ceiling);
    const __m256i b = _mm256_min_epi8(_mm256_adds_epi8(yrb, _mm256_shuffle_epi8(tb, twice)), ceiling);
    // The high and low byte of every pixel.
    const __m256i blue = _mm256_and_si256(_mm256_srli_epi16(b, 2), bluebits);
    __m256i high, low;
    if (sixteen) {
      high = _mm256_or_si256(_mm256_and_si256(_mm256_add_epi8(r, r), redbits),
                             _mm256_and_si256(_mm256_srli_epi16(g, 4), greenhigh));
      low = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(g, 4), greenlow), blue);
    } else {
      high = _mm256_or_si256(_mm256_and_si256(r, redbits), _mm256_and_si256(_mm256_srli_epi16(g, 5), greenhigh));
      low = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(g, 3), greenlow), blue);
    }
    // Each luma lane is a word's two pixels; the second load's words come first.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 4 * k), _mm256_unpackhi_epi8(low, high));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 4 * k + 32), _mm256_unpacklo_epi8(low, high));
  }
  return k;
}

bool vectorready() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#endif

// A frame row at its size: the vector way where the processor has it, the
// tables for the rest.
void mode0row(uint8_t *out, const uint32_t *words, int32_t count, int32_t depth) {
  int32_t done = 0;
#ifdef MAD_HAVE_X86
  if (madvector != 0 && vectorready()) {
    // Words up to a 32-byte boundary of the output go through the tables, so
    // that no store of the loop straddles two cache lines.
    done = std::min<int32_t>(count, static_cast<int32_t>((32 - (reinterpret_cast<uintptr_t>(out) & 31)) & 31) / 4);
    plainrow(out, words, done);
    done += depth == 16 ? vectorrow<true>(out + 4 * done, words + done, count - done)
                        : vectorrow<false>(out + 4 * done, words + done, count - done);
  }
#endif
  plainrow(out + 4 * done, words + done, count - done);
}

}  // namespace

void madyuvtorgb(int32_t y, int32_t u, int32_t v, int32_t *r, int32_t *g, int32_t *b) {
  const int32_t rs = y + 89 + chromared(v), gs = y + 67 + chromagreenu(u) + chromagreenv(v),
                bs = y + 113 + chromablue(u);
  *r = clamp255(2 * rs - 177);
  *g = clamp255(2 * gs - 133);
  *b = clamp255(2 * bs - 225);
}

void buildyuvtables(int32_t depth) {
  for (int32_t i = 0; i < 128; i++) {
    lumasums[i] = field(i + 89) << 23 | field(i + 67) << 11 | field(i + 113);
    cbsums[i] = field(chromagreenu(i)) << 11 | field(chromablue(i));
    crsums[i] = field(chromared(i)) << 23 | field(chromagreenv(i)) << 11;
  }
  for (int32_t u = 0; u < 128; u++)
    for (int32_t v = 0; v < 128; v++) chromasums[u << 7 | v] = cbsums[u] + crsums[v];
  const bool sixteen = depth == 16;
  for (int32_t s = 0; s < 512; s++) {
    redpixels[s] = channelpair(clamp255(2 * s - 177), 5, sixteen ? 11 : 10);
    greenpixels[s] = channelpair(clamp255(2 * s - 133), sixteen ? 6 : 5, 5);
    bluepixels[s] = channelpair(clamp255(2 * s - 225), 5, 0);
  }
  tabledepth = depth;
}

uint32_t madpixelpair(int32_t y, int32_t u, int32_t v) {
  return pixelpair(lumaof(static_cast<uint32_t>(y)), cbsums[u & 0x7F] + crsums[v & 0x7F]);
}

int32_t blitmovieframe(int32_t x, int32_t y, const uint32_t *frame, int32_t width, int32_t height, int32_t mode) {
  if (mode < 0 || mode > 3) return -1;
  const window &w = currentwindow;
  if (w.bpp != 15 && w.bpp != 16) return -2;
  if (frame == nullptr || width < 4 || height < 1 || width > madmaxwidth) return 0;
  if (tabledepth != w.bpp) buildyuvtables(w.bpp);
  const int32_t s = mode == 0 ? 1 : 2, wordpixels = 2 * s, h = width / 2;
  x &= ~1;
  int32_t first = x < w.minx ? (w.minx - x + wordpixels - 1) / wordpixels : 0;
  int32_t last = std::min(h - (mode == 3 ? 1 : 0), (w.maxx - x) / wordpixels);
  int32_t top = y < w.miny ? (w.miny - y + s - 1) / s : 0;
  int32_t bottom = std::min(height, (w.maxy - y) / s);
  const int32_t words = last - first;
  if (words < 2 || bottom <= top) return 0;
  const int32_t left = x + first * wordpixels;
  if (mode == 0) {
    // Rows that follow each other both in the frame and in the window (a
    // frame as wide as the window's rows) are drawn as one run.
    uint8_t *out = pixelat(w, left, y + top);
    const uint32_t *in = frame + static_cast<ptrdiff_t>(top) * h + first;
    int64_t run = words;
    for (int32_t r = top + 1; r <= bottom; r++) {
      uint8_t *nextout = r < bottom ? pixelat(w, left, y + r) : nullptr;
      const uint32_t *nextin = r < bottom ? frame + static_cast<ptrdiff_t>(r) * h + first : nullptr;
      if (nextout != nullptr && nextout == out + 4 * run && nextin == in + run && run + words <= INT32_MAX) {
        run += words;
        continue;
      }
      mode0row(out, in, static_cast<int32_t>(run), w.bpp);
      out = nextout;
      in = nextin;
      run = words;
    }
    return 0;
  }
  auto drawrow = mode == 3 ? widenedrow : doubledrow;
  for (int32_t r = top; r < bottom; r++) drawrow(pixelat(w, left, y + 2 * r), frame + static_cast<ptrdiff_t>(r) * h + first, words);
  if (mode == 1) return 0;
  if (int64_t(words) * wordpixels * (bottom - top) * 2 > relockpixels) {
    movierelocks++;
    if (relockwindow() == 0) return 0;
  }
  uint32_t between[madmaxwidth / 2 + 1];
  for (int32_t r = top; r < bottom && r + 1 < height; r++) {
    const uint32_t *a = frame + static_cast<ptrdiff_t>(r) * h, *b = a + h;
    const int32_t count = std::min(words + (mode == 3 ? 1 : 0), h - first);
    for (int32_t k = 0; k < count && k <= madmaxwidth / 2; k++) between[k] = averageword(a[first + k], b[first + k]);
    drawrow(pixelat(w, left, y + 2 * r + 1), between, words);
  }
  return 0;
}

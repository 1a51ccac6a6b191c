// Movie frames into the current window: the colour tables from 7-bit
// samples to 15 or 16-bit pixels (partial sums packed in one word, so that one
// addition and three look-ups give both the rounded and the truncated pixel),
// and the four output modes (1:1, doubled with rows between left, blended or
// blended and widened).
#include <algorithm>
#include <cmath>

#include "blit.h"
#include "createw.h"
#include "mad.h"
#include "pixel.h"

int32_t movierelocks = 0;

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
    for (int32_t r = top; r < bottom; r++) {
      const uint32_t *row = frame + static_cast<ptrdiff_t>(r) * h + first;
      uint8_t *out = pixelat(w, left, y + r);
      for (int32_t k = 0; k < words; k++) {
        const uint32_t c = chromaof(row[k]);
        const uint32_t a = pixelpair(lumaof(row[k] >> 24), c), b = pixelpair(lumaof(row[k] >> 16), c);
        store32(out + 4 * k, (a & 0xFFFF) | (b & 0xFFFF0000));
      }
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

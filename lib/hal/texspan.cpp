// The span routines of the textured fill.
#include "texspan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "filter.h"
#include "pixel.h"
#include "pixtab.h"
#include "scaled.h"
#include "polywalk.h"
#include "texpoly.h"

// Asked at start-up, possibly before the library's own look at the processor.
#if defined(__x86_64__) || defined(__i386__)
bool spanbyteshuffles = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
#else
bool spanbyteshuffles = false;
#endif
#if defined(__x86_64__)
bool spaneightwide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#else
bool spaneightwide = false;
#endif

namespace {

// The texel row and column of (u, v), kept inside the texture: a span's
// rounded step can carry the interpolation a little past a coordinate that
// was clamped to the last row or column, which would read the texels behind
// the texture (past the end of its block on the last row).
inline int32_t texrow(int32_t v) {
  int32_t row = v >> 16;
  if (row >= spantexheight) row = spantexheight - 1;
  return row < 0 ? 0 : row;
}
inline int32_t texcolumn(int32_t u) {
  int32_t column = u >> 16;
  if (column >= spantexwidth) column = spantexwidth - 1;
  return column < 0 ? 0 : column;
}
// The texel at (u, v) of an 8-bit texture, through the row table.
inline const uint8_t *texel8(int32_t u, int32_t v) {
  return spantexels + texrowtable[size_t((spanrowstart >> 16) + texrow(v))] + texcolumn(u);
}
inline uint16_t texel16(int32_t u, int32_t v) {
  return load16(spantexels + texrowtable[size_t((spanrowstart >> 16) + texrow(v))] + 2 * texcolumn(u));
}
inline int32_t step(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// The rules of the 8-bit spans: what a texel does to a destination pixel;
// false leaves the pixel alone.
struct copyrule {
  static bool apply(uint8_t t, uint8_t, uint8_t &out) {
    out = t;
    return true;
  }
};
struct keyrule {
  static bool apply(uint8_t t, uint8_t, uint8_t &out) {
    if (t == transparenttexel) return false;
    out = t;
    return true;
  }
};
struct shaderule {
  static bool apply(uint8_t t, uint8_t d, uint8_t &out) {
    if (t == transparenttexel) return false;
    out = t == shadetexel ? remaptable[d] : t;
    return true;
  }
};
struct maprule {
  static bool apply(uint8_t t, uint8_t, uint8_t &out) {
    out = colourremaptable[t];
    return true;
  }
};
struct mapkeyrule {
  static bool apply(uint8_t t, uint8_t, uint8_t &out) {
    uint8_t m = colourremaptable[t];
    if (m == transparenttexel) return false;
    out = m;
    return true;
  }
};
struct mapshaderule {
  static bool apply(uint8_t t, uint8_t d, uint8_t &out) {
    uint8_t m = colourremaptable[t];
    if (m == transparenttexel) return false;
    out = m == shadetexel ? remaptable[d] : m;
    return true;
  }
};
// The per-colour blend tables of the scaled drawing (setblendtable): a colour
// with a table blends into the destination, one without is drawn opaque.
struct blendrule {
  static bool apply(uint8_t t, uint8_t d, uint8_t &out) {
    const uint8_t *table = blendtable != nullptr ? blendtable[t] : nullptr;
    out = table != nullptr ? table[d] : t;
    return true;
  }
};

// The texel walk of the word paths: each texel through the clamped look-up,
// u and v stepped by the span's steps.
struct texwalk {
  int32_t u, v, du, dv;
  texwalk(int32_t u0, int32_t v0) : u(u0), v(v0), du(spandu), dv(spandv) {}
  uint8_t next() {
    uint8_t t = *texel8(u, v);
    u = step(u, du);
    v = step(v, dv);
    return t;
  }
};

// True when every texel of an n-texel span from (u, v) lies inside the
// texture: both ends are, and the steps never wrap, so the clamps of the
// look-up change nothing along it.
bool spaninside(int32_t u, int32_t v, int32_t n) {
  const int64_t ul = int64_t(u) + int64_t(n - 1) * spandu, vl = int64_t(v) + int64_t(n - 1) * spandv;
  if (ul < INT32_MIN || ul > INT32_MAX || vl < INT32_MIN || vl > INT32_MAX) return false;
  auto incolumn = [](int64_t x) { return x >= 0 && (x >> 16) < spantexwidth; };
  auto inrow = [](int64_t y) { return y >= 0 && (y >> 16) < spantexheight; };
  return incolumn(u) && incolumn(ul) && inrow(v) && inrow(vl);
}

template <typename Rule>
void span8(int32_t u, int32_t v, uint8_t *d, int32_t n) {
  int32_t du = spandu, dv = spandv;
  if (n > 0 && spaninside(u, v, n)) {
    // Inside the texture the look-up needs no clamps.
    const uint8_t *texels = spantexels;
    const int32_t *rows = texrowtable.data() + (spanrowstart >> 16);
    for (int32_t i = 0; i < n; i++, u += du, v += dv) {
      uint8_t out;
      if (Rule::apply(texels[rows[v >> 16] + (u >> 16)], d[i], out)) d[i] = out;
    }
    return;
  }
  if (n < 12) {
    for (int32_t i = 0; i < n; i++, u = step(u, du), v = step(v, dv)) {
      uint8_t out;
      if (Rule::apply(*texel8(u, v), d[i], out)) d[i] = out;
    }
    return;
  }
  // Single bytes up to the first word boundary.
  while ((reinterpret_cast<uintptr_t>(d) & 3) != 0) {
    uint8_t out;
    if (Rule::apply(*texel8(u, v), *d, out)) *d = out;
    d++;
    n--;
    u = step(u, du);
    v = step(v, dv);
  }
  texwalk w(u, v);
  for (; n >= 4; n -= 4, d += 4) {
    uint32_t old = load32(d), word = old;
    int32_t written = 0;
    for (int32_t k = 0; k < 4; k++) {
      uint8_t out, t = w.next();
      if (Rule::apply(t, uint8_t(old >> (8 * k)), out)) {
        word = (word & ~(0xFFu << (8 * k))) | (uint32_t(out) << (8 * k));
        written |= 1 << k;
      }
    }
    if (written == 15) {
      store32(d, word);
    } else {
      for (int32_t k = 0; k < 4; k++)
        if (written & (1 << k)) d[k] = uint8_t(word >> (8 * k));
    }
  }
  for (; n > 0; n--, d++) {
    uint8_t out, t = w.next();
    if (Rule::apply(t, *d, out)) *d = out;
  }
}

template <typename Rule>
void span8slow(int32_t u, int32_t v, uint8_t *d, int32_t n) {
  for (int32_t i = 0; i < n; i++, u = step(u, spandu), v = step(v, spandv)) {
    uint8_t out;
    if (Rule::apply(*texel8(u, v), d[i], out)) d[i] = out;
  }
}

}  // namespace

namespace {

// Pixels from a fraction (the low 16 bits of a 16.16 value) until a step s
// (0 < |s| <= 0x8000) carries it over a whole: up (s > 0) or below 0.  The
// first count takes a division; after one, the fraction lies within a step of
// the whole, where the count is one of two known ones.
struct wrapcount {
  int32_t s, c, t;
  // The counts of a slack of 1 (a wrap every 65,536 pixels) without the
  // division, for spans that count no pieces.
  wrapcount() : s(1), c(0x10000), t(1) {}
  explicit wrapcount(int32_t slack) : s(slack) {
    if (s > 0) {
      c = (0x10000 + s - 1) / s;
      t = 0x10000 - (c - 1) * s;
    } else {
      c = 0x10000 / -s;
      t = c * -s;
    }
  }
  int32_t at(int32_t frac) const {
    if (s > 0) return frac < s ? (frac < t ? c : c - 1) : (0x10000 - frac + s - 1) / s;
    return frac >= 0x10000 + s ? (frac >= t ? c + 1 : c) : frac / -s + 1;
  }
};

// The steps within which runs pay: a row kept at least 16 pixels (shorter
// runs cost more in finding their ends than the texel walk), a column that
// follows the pixel one to one for at least 16.
constexpr int32_t rowrunstep = 0x1000, columnrunslack = 0x1000;
// The row steps past which the eight-wide gather beats copying pieces and
// shrunk rows run by run.
constexpr int32_t piecegatherstep = 0x800, shrunkgatherstep = 0x300;

// k bytes of a texel row: pieces of 8 to 32 bytes as overlapping 8-byte
// moves, every byte read before any is stored, without the call.
inline void copypiece(uint8_t *d, const uint8_t *s, int32_t k) {
  if (k >= 8 && k <= 16) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + k - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + k - 8, &b, 8);
  } else if (k > 16 && k <= 32) {
    uint64_t a, b, c, e;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + 8, 8);
    std::memcpy(&c, s + k - 16, 8);
    std::memcpy(&e, s + k - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + 8, &b, 8);
    std::memcpy(d + k - 16, &c, 8);
    std::memcpy(d + k - 8, &e, 8);
  } else {
    std::memcpy(d, s, size_t(k));
  }
}

#if defined(__x86_64__) || defined(__i386__)
// A row shrunk by up to a half, eight pixels at once: their eight texels lie
// within sixteen bytes from the first one's column, so they are picked from
// one load by a byte shuffle.  Stops before a load would pass the row's end;
// the pixels done.
__attribute__((target("ssse3"))) int32_t shrunkrow(const uint8_t *row, uint32_t u, uint32_t du, uint8_t *d, int32_t n) {
  const __m128i first = _mm_setr_epi32(0, int32_t(du), int32_t(2 * du), int32_t(3 * du));
  const __m128i second = _mm_add_epi32(first, _mm_set1_epi32(int32_t(4 * du)));
  int32_t done = 0;
  for (; n - done >= 8; done += 8, u += 8 * du) {
    const uint32_t column = u >> 16;
    if (column + 16 > uint32_t(spanrowbytes)) break;
    // Each pixel's column less the first one's: (fraction + k du) >> 16, at most 15.
    const __m128i fraction = _mm_set1_epi32(int32_t(u & 0xFFFF));
    const __m128i low = _mm_srli_epi32(_mm_add_epi32(fraction, first), 16);
    const __m128i high = _mm_srli_epi32(_mm_add_epi32(fraction, second), 16);
    const __m128i picks = _mm_packus_epi16(_mm_packs_epi32(low, high), _mm_setzero_si128());
    const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + column));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d + done), _mm_shuffle_epi8(texels, picks));
  }
  return done;
}

#endif

// n pixels of one texel row from column u (16.16) stepping du: stretches
// where the column follows the pixel one to one are copied whole, pieces
// counting them (made once a span for the step's slack, du - 0x10000).
void copyrow(const uint8_t *row, int32_t u, int32_t du, uint8_t *d, int32_t n, const wrapcount &pieces) {
  const int32_t slack = du - 0x10000;
  if (slack == 0) {
    std::memcpy(d, row + (u >> 16), size_t(n));
    return;
  }
  if (slack > columnrunslack || slack < -columnrunslack) {
    // Scaled: a texel a pixel, four pixels a word.  Inside the texture u
    // stays at or above 0, so its column needs no sign.
    uint32_t uu = uint32_t(u);
    const uint32_t ud = uint32_t(du);
#if defined(__x86_64__) || defined(__i386__)
    if (ud > 0x10000 && ud <= 0x20000 && n >= 8 && spanbyteshuffles) {
      const int32_t done = shrunkrow(row, uu, ud, d, n);
      d += done;
      n -= done;
      uu += uint32_t(done) * ud;
    }
#endif
    for (; n >= 4; n -= 4, d += 4) {
      const uint32_t u1 = uu + ud, u2 = u1 + ud, u3 = u2 + ud;
      store32(d, uint32_t(row[uu >> 16]) | uint32_t(row[u1 >> 16]) << 8 | uint32_t(row[u2 >> 16]) << 16 |
                     uint32_t(row[u3 >> 16]) << 24);
      uu = u3 + ud;
    }
    for (int32_t i = 0; i < n; i++, uu += ud) d[i] = row[uu >> 16];
    return;
  }
  while (n > 0) {
    // The column moves one texel off the pixel once the fraction wraps.
    int32_t k = pieces.at(u & 0xFFFF);
    if (k > n) k = n;
    copypiece(d, row + (u >> 16), k);
    d += k;
    n -= k;
    u = step(u, int32_t(uint32_t(k) * uint32_t(du)));
  }
}

#if defined(__x86_64__)
// The texel offsets of eight pixels: column and row as 16-bit halves, one
// multiply-add by (1, the row bytes).
__attribute__((target("avx2"), always_inline)) inline __m256i steepoffsets(__m256i us, __m256i vs, __m256i factors) {
  const __m256i rowhalf = _mm256_set1_epi32(int32_t(0xFFFF0000u));
  return _mm256_madd_epi16(_mm256_or_si256(_mm256_srli_epi32(us, 16), _mm256_and_si256(vs, rowhalf)), factors);
}

// The eight texels at eight offsets put into bytes b .. b + 7 of word; two
// offsets a move out of the vector register.
template <int b>
__attribute__((target("avx2"), always_inline)) inline __m128i steeptexels(const uint8_t *texels, __m256i offsets,
                                                                        __m128i word) {
  const __m128i first = _mm256_castsi256_si128(offsets), second = _mm256_extracti128_si256(offsets, 1);
  const uint64_t o0 = uint64_t(_mm_cvtsi128_si64(first)), o1 = uint64_t(_mm_extract_epi64(first, 1));
  const uint64_t o2 = uint64_t(_mm_cvtsi128_si64(second)), o3 = uint64_t(_mm_extract_epi64(second, 1));
  if constexpr (b == 0)
    word = _mm_cvtsi32_si128(texels[uint32_t(o0)]);
  else
    word = _mm_insert_epi8(word, texels[uint32_t(o0)], b);
  word = _mm_insert_epi8(word, texels[o0 >> 32], b + 1);
  word = _mm_insert_epi8(word, texels[uint32_t(o1)], b + 2);
  word = _mm_insert_epi8(word, texels[o1 >> 32], b + 3);
  word = _mm_insert_epi8(word, texels[uint32_t(o2)], b + 4);
  word = _mm_insert_epi8(word, texels[o2 >> 32], b + 5);
  word = _mm_insert_epi8(word, texels[uint32_t(o3)], b + 6);
  word = _mm_insert_epi8(word, texels[o3 >> 32], b + 7);
  return word;
}

// Eight pixels of a steep span at once, their offsets found as the SSE2 path
// finds them (column and row as 16-bit halves, one multiply-add) eight to a
// register.  The pixels done.
__attribute__((target("avx2"))) int32_t steepeight(const uint8_t *texels, uint32_t uu, uint32_t vv, uint32_t ud,
                                                   uint32_t vd, uint8_t *d, int32_t n) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i us = _mm256_add_epi32(_mm256_set1_epi32(int32_t(uu)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int32_t(ud))));
  __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(int32_t(vv)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int32_t(vd))));
  const __m256i ustep = _mm256_set1_epi32(int32_t(8 * ud)), vstep = _mm256_set1_epi32(int32_t(8 * vd));
  const __m256i factors = _mm256_set1_epi32(int32_t((uint32_t(spanrowbytes) << 16) | 1));
  int32_t done = 0;
  // Sixteen pixels a step, stored at once, while they last.
  if (n >= 16) {
    __m256i us2 = _mm256_add_epi32(us, ustep), vs2 = _mm256_add_epi32(vs, vstep);
    const __m256i ustep2 = _mm256_add_epi32(ustep, ustep), vstep2 = _mm256_add_epi32(vstep, vstep);
    for (; n - done >= 16; done += 16) {
      __m128i word = steeptexels<0>(texels, steepoffsets(us, vs, factors), _mm_setzero_si128());
      word = steeptexels<8>(texels, steepoffsets(us2, vs2, factors), word);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(d + done), word);
      us = _mm256_add_epi32(us, ustep2);
      vs = _mm256_add_epi32(vs, vstep2);
      us2 = _mm256_add_epi32(us2, ustep2);
      vs2 = _mm256_add_epi32(vs2, vstep2);
    }
  }
  for (; n - done >= 8; done += 8) {
    // The eight texels gathered into one register, stored at once.
    const __m128i word = steeptexels<0>(texels, steepoffsets(us, vs, factors), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d + done), word);
    us = _mm256_add_epi32(us, ustep);
    vs = _mm256_add_epi32(vs, vstep);
  }
  if (done < n) {
    // The last pixels as the eight that end the span: the ones stored twice
    // get the same texels again.
    const uint32_t back = uint32_t(8 - (n - done));
    us = _mm256_sub_epi32(us, _mm256_set1_epi32(int32_t(back * ud)));
    vs = _mm256_sub_epi32(vs, _mm256_set1_epi32(int32_t(back * vd)));
    const __m128i word = steeptexels<0>(texels, steepoffsets(us, vs, factors), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i *>(d + n - 8), word);
    done = n;
  }
  return done;
}

#endif

// A steep span inside the texture: a texel a pixel, four pixels a word, each
// row found through the row-offset table (a load costs less than the
// multiply by the row bytes).
// Inside the texture u, v and the row offsets are at or above 0, so the
// look-up needs no sign extension.
void copysteep(int32_t u, int32_t v, int32_t du, int32_t dv, uint8_t *d, int32_t n) {
  const uint8_t *texels = spantexels;
  const int32_t *rows = texrowtable.data() + (spanrowstart >> 16);
  auto at = [&](uint32_t uu, uint32_t vv) { return uint32_t(texels[uint32_t(rows[vv >> 16]) + (uu >> 16)]); };
  uint32_t uu = uint32_t(u), vv = uint32_t(v);
  const uint32_t ud = uint32_t(du), vd = uint32_t(dv);
#if defined(__x86_64__)
  if (spaneightwide && spanrowbytes < 32768 && spantexwidth < 32768 && spantexheight < 32768 && n >= 8) {
    const int32_t done = steepeight(texels, uu, vv, ud, vd, d, n);
    d += done;
    n -= done;
    uu += uint32_t(done) * ud;
    vv += uint32_t(done) * vd;
  }
#endif
#ifdef __SSE2__
  // Four texels at once: each row offset is the row times the row bytes, so
  // with column and row as 16-bit halves one multiply-add gives the offset.
  if (spanrowbytes < 32768 && spantexwidth < 32768 && spantexheight < 32768 && n >= 8) {
    __m128i us = _mm_setr_epi32(int32_t(uu), int32_t(uu + ud), int32_t(uu + 2 * ud), int32_t(uu + 3 * ud));
    __m128i vs = _mm_setr_epi32(int32_t(vv), int32_t(vv + vd), int32_t(vv + 2 * vd), int32_t(vv + 3 * vd));
    const __m128i ustep = _mm_set1_epi32(int32_t(4 * ud)), vstep = _mm_set1_epi32(int32_t(4 * vd));
    const __m128i factors = _mm_set1_epi32(int32_t((uint32_t(spanrowbytes) << 16) | 1));
    const __m128i rowhalf = _mm_set1_epi32(int32_t(0xFFFF0000u));
    const int32_t quads = n / 4;
    for (int32_t q = 0; q < quads; q++, d += 4) {
      const __m128i halves = _mm_or_si128(_mm_srli_epi32(us, 16), _mm_and_si128(vs, rowhalf));
      const __m128i offsets = _mm_madd_epi16(halves, factors);
#if defined(__x86_64__)
      // Two offsets a move out of the vector register: the moves, not the
      // loads, bound this loop.
      const uint64_t low = uint64_t(_mm_cvtsi128_si64(offsets));
      const uint64_t high = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(offsets, offsets)));
      d[0] = texels[uint32_t(low)];
      d[1] = texels[low >> 32];
      d[2] = texels[uint32_t(high)];
      d[3] = texels[high >> 32];
#else
      alignas(16) uint32_t offset[4];
      _mm_store_si128(reinterpret_cast<__m128i *>(offset), offsets);
      store32(d, uint32_t(texels[offset[0]]) | uint32_t(texels[offset[1]]) << 8 | uint32_t(texels[offset[2]]) << 16 |
                     uint32_t(texels[offset[3]]) << 24);
#endif
      us = _mm_add_epi32(us, ustep);
      vs = _mm_add_epi32(vs, vstep);
    }
    uu += uint32_t(4 * quads) * ud;
    vv += uint32_t(4 * quads) * vd;
    n -= 4 * quads;
  }
#endif
  for (; n >= 4; n -= 4, d += 4) {
    const uint32_t u1 = uu + ud, v1 = vv + vd, u2 = u1 + ud, v2 = v1 + vd, u3 = u2 + ud, v3 = v2 + vd;
    store32(d, at(uu, vv) | at(u1, v1) << 8 | at(u2, v2) << 16 | at(u3, v3) << 24);
    uu = u3 + ud;
    vv = v3 + vd;
  }
  for (int32_t i = 0; i < n; i++, uu += ud, vv += vd) d[i] = uint8_t(at(uu, vv));
}

// Whether a span's texel rows copied run by run beat the eight-wide gather,
// which costs the same whatever the steps: whole runs of one texel a pixel
// do, and so do pieces and shrunk rows while the texel row is kept for long
// enough (row runs of at least 32 and 85 pixels); rows stepped backwards,
// magnified or shrunk past a half take a texel at a time and do not.  A
// texture too large for the gather's 16-bit halves keeps the rows.
bool rowspays(int32_t du, int32_t dv, bool inpieces) {
  if (du == 0x10000 || spanrowbytes >= 32768 || spantexwidth >= 32768 || spantexheight >= 32768) return true;
  if (inpieces) return dv <= piecegatherstep && dv >= -piecegatherstep;
  if (du > 0x10000 && du <= 0x20000 && spanbyteshuffles) return dv <= shrunkgatherstep && dv >= -shrunkgatherstep;
  return false;
}

}  // namespace

void span8copy(int32_t u, int32_t v, uint8_t *d, int32_t n) {
  const int32_t du = spandu, dv = spandv;
  if (n <= 0 || !spaninside(u, v, n)) {
    span8<copyrule>(u, v, d, n);
    return;
  }
  const int32_t slack = du - 0x10000;
  // The piece counts serve only a step a little off one texel a pixel.
  const bool inpieces = slack != 0 && slack <= columnrunslack && slack >= -columnrunslack;
  if (dv > rowrunstep || dv < -rowrunstep || (spaneightwide && !rowspays(du, dv, inpieces))) {
    copysteep(u, v, du, dv, d, n);
    return;
  }
  // Inside the texture every texel is the one the pixel walk reads: the row
  // of v and the column of u, taken run by run.
  const int32_t *rows = texrowtable.data() + (spanrowstart >> 16);
  const wrapcount pieces = inpieces ? wrapcount(slack) : wrapcount();
  if (dv == 0) {
    copyrow(spantexels + rows[v >> 16], u, du, d, n, pieces);
    return;
  }
  // A row's texels are copied in runs: the pixels before the texel row changes.
  const wrapcount runs(dv);
  if (inpieces) {
    // Pieces where both the row and the column follow the pixel: each ends
    // where the row changes or the column steps off, both counted down from
    // one count each, so that a run does not count its column from an
    // arbitrary fraction (a division) again.
    int32_t rowleft = runs.at(v & 0xFFFF), columnleft = pieces.at(u & 0xFFFF);
    while (n > 0) {
      const int32_t k = std::min(n, std::min(rowleft, columnleft));
      copypiece(d, spantexels + rows[v >> 16] + (u >> 16), k);
      d += k;
      n -= k;
      u = step(u, int32_t(uint32_t(k) * uint32_t(du)));
      v = step(v, int32_t(uint32_t(k) * uint32_t(dv)));
      rowleft -= k;
      columnleft -= k;
      if (rowleft == 0) rowleft = runs.at(v & 0xFFFF);
      if (columnleft == 0) columnleft = pieces.at(u & 0xFFFF);
    }
    return;
  }
  while (n > 0) {
    const int32_t k = std::min(n, runs.at(v & 0xFFFF));
    copyrow(spantexels + rows[v >> 16], u, du, d, k, pieces);
    d += k;
    n -= k;
    u = step(u, int32_t(uint32_t(k) * uint32_t(du)));
    v = step(v, int32_t(uint32_t(k) * uint32_t(dv)));
  }
}
void span8key(int32_t u, int32_t v, uint8_t *d, int32_t n) { span8<keyrule>(u, v, d, n); }
void span8shade(int32_t u, int32_t v, uint8_t *d, int32_t n) { span8<shaderule>(u, v, d, n); }
void span8map(int32_t u, int32_t v, uint8_t *d, int32_t n) { span8<maprule>(u, v, d, n); }
void span8mapkey(int32_t u, int32_t v, uint8_t *d, int32_t n) { span8<mapkeyrule>(u, v, d, n); }
void span8mapshade(int32_t u, int32_t v, uint8_t *d, int32_t n) { span8<mapshaderule>(u, v, d, n); }

// The blend: the span's texels are gathered by the copy's runs into a strip,
// then each pixel takes its colour's blend table, or the texel where the
// colour has none. Without tables every colour is drawn opaque: the copy.
void span8blend(int32_t u, int32_t v, uint8_t *d, int32_t n) {
  const uint8_t *const *tables = blendtable;
  if (tables == nullptr) {
    span8copy(u, v, d, n);
    return;
  }
  constexpr int32_t strip = 256;
  std::array<uint8_t, strip> texels;
  while (n > 0) {
    const int32_t k = std::min(n, strip);
    span8copy(u, v, texels.data(), k);
    int32_t i = 0;
    // Eight pixels at a time: where none of their colours has a table the
    // eight texels are stored as they are.
    for (; i + 8 <= k; i += 8) {
      const uint8_t *t = texels.data() + i;
      std::array<const uint8_t *, 8> row;
      uintptr_t any = 0;
      for (size_t j = 0; j < 8; j++) {
        row[j] = tables[t[j]];
        any |= reinterpret_cast<uintptr_t>(row[j]);
      }
      if (any == 0) {
        std::memcpy(d + i, t, 8);
        continue;
      }
      for (size_t j = 0; j < 8; j++) d[i + int32_t(j)] = row[j] != nullptr ? row[j][d[i + int32_t(j)]] : t[j];
    }
    for (; i < k; i++) {
      const uint8_t t = texels[size_t(i)];
      const uint8_t *table = tables[t];
      d[i] = table != nullptr ? table[d[i]] : t;
    }
    d += k;
    n -= k;
    u = step(u, int32_t(uint32_t(k) * uint32_t(spandu)));
    v = step(v, int32_t(uint32_t(k) * uint32_t(spandv)));
  }
}

namespace {

// 8-bit texels onto 16-bit pixels: the rule gives the new pixel from the
// texel and the old one, or false to leave it.
template <typename Rule>
void span16of8(int32_t u, int32_t v, uint8_t *d, int32_t n) {
  for (int32_t i = 0; i < n; i++, u = step(u, spandu), v = step(v, spandv)) {
    uint16_t out;
    if (Rule::apply(*texel8(u, v), load16(d + 2 * i), out)) store16(d + 2 * i, out);
  }
}

struct palrule {
  static bool apply(uint8_t t, uint16_t, uint16_t &out) {
    out = uint16_t(pixeltable[t]);
    return true;
  }
};
struct palkeyrule {
  static bool apply(uint8_t t, uint16_t, uint16_t &out) {
    if (t == transparenttexel) return false;
    out = uint16_t(pixeltable[t]);
    return true;
  }
};
template <bool fifteen>
struct palshaderule {
  static bool apply(uint8_t t, uint16_t d, uint16_t &out) {
    if (t == transparenttexel) return false;
    if (t == shadetexel)
      out = fifteen ? applyramp555(currentramp.data(), d) : applyramp565(currentramp.data(), d);
    else
      out = uint16_t(pixeltable[t]);
    return true;
  }
};
template <bool fifteen>
struct palramprule {
  static bool apply(uint8_t t, uint16_t d, uint16_t &out) {
    if (t == transparenttexel) return false;
    if (t >= rampfirsttexel) {
      const uint16_t *ramp = colourramps[size_t(t - rampfirsttexel)].data();
      out = fifteen ? applyramp555(ramp, d) : applyramp565(ramp, d);
    } else {
      out = uint16_t(pixeltable[t]);
    }
    return true;
  }
};

}  // namespace

void span16pal(int32_t u, int32_t v, uint8_t *d, int32_t n) { span16of8<palrule>(u, v, d, n); }
void span16palkey(int32_t u, int32_t v, uint8_t *d, int32_t n) { span16of8<palkeyrule>(u, v, d, n); }
void span16palshade(int32_t u, int32_t v, uint8_t *d, int32_t n) { span16of8<palshaderule<false>>(u, v, d, n); }
void span15palshade(int32_t u, int32_t v, uint8_t *d, int32_t n) { span16of8<palshaderule<true>>(u, v, d, n); }
void span16palramp(int32_t u, int32_t v, uint8_t *d, int32_t n) { span16of8<palramprule<false>>(u, v, d, n); }
void span15palramp(int32_t u, int32_t v, uint8_t *d, int32_t n) { span16of8<palramprule<true>>(u, v, d, n); }

void span16copy(int32_t u, int32_t v, uint8_t *d, int32_t n) {
  for (int32_t i = 0; i < n; i++, u = step(u, spandu), v = step(v, spandv)) store16(d + 2 * i, texel16(u, v));
}

void span16key(int32_t u, int32_t v, uint8_t *d, int32_t n) {
  for (int32_t i = 0; i < n; i++, u = step(u, spandu), v = step(v, spandv)) {
    uint16_t t = texel16(u, v);
    if (t != 0) store16(d + 2 * i, t);
  }
}

void span8perpixel(int32_t mode, int32_t u, int32_t v, uint8_t *d, int32_t n) {
  switch (mode) {
    case 0: span8slow<copyrule>(u, v, d, n); break;
    case 1:
    case 3: span8slow<keyrule>(u, v, d, n); break;
    case 2: span8slow<shaderule>(u, v, d, n); break;
    case 4: span8slow<maprule>(u, v, d, n); break;
    case 5: span8slow<mapkeyrule>(u, v, d, n); break;
    case 6: span8slow<mapshaderule>(u, v, d, n); break;
    case 7: span8slow<blendrule>(u, v, d, n); break;
    default: break;
  }
}

// A 5:6:5 texel as premultiplied ARGB: 0 stays 0 (transparent), any other
// value is opaque with its channels widened.
uint32_t rgb565toargb(uint16_t t) {
  if (t == 0) return 0;
  return 0xFF000000u | (uint32_t(t >> 11) << 19) | (uint32_t((t >> 5) & 63) << 10) | (uint32_t(t & 31) << 3);
}

void span16filter(int32_t u, int32_t v, uint8_t *d, int32_t n) {
  for (int32_t i = 0; i < n; i++, u = step(u, spandu), v = step(v, spandv)) {
    // The four texels around (u, v); a neighbour past the last column or row
    // is the last one, so nothing outside the texture is read.
    int32_t x = texcolumn(u), y = texrow(v);
    int32_t right = x + 1 < spantexwidth ? 1 : 0;
    int32_t down = y + 1 < spantexheight ? 1 : 0;
    const uint8_t *row = spantexels + texrowtable[size_t((spanrowstart >> 16) + y)];
    const uint8_t *below = row + down * spanrowbytes;
    // An 8-bit texture (the mode's entry of the 8-bit-texture column) is read
    // a byte a texel, through the pixel table, 255 transparent.
    auto texel = [](const uint8_t *r, int32_t c) -> uint32_t {
      if (spantexbytes == 1) return r[c] == transparenttexel ? 0u : rgb565toargb(uint16_t(pixeltable[r[c]]));
      return rgb565toargb(load16(r + 2 * c));
    };
    std::array<uint32_t, 4> q = {texel(row, x), texel(row, x + right), texel(below, x), texel(below, x + right)};
    int32_t op = ((v >> 13) & 7) * 8 + ((u >> 13) & 7);
    uint32_t argb = blendops32[size_t(op)](q[0], reinterpret_cast<const uint8_t *>(q.data()), 4, 8);
    // Below alpha 16 the pixel stays, from 252 the colour replaces it, between they mix.
    store16(d + 2 * i, blend565(load16(d + 2 * i), argb));
  }
}

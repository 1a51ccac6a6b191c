// The raster core: coverage on a 1/16-pixel integer grid with a top-left fill
// rule, attributes from plane equations, perspective-correct texturing with
// point or bilinear filters, the combine units, chroma key, alpha test, table
// fog, the depth test and blending into RGB 565.
#include "plat/raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::raster {
namespace {

bool fastrows = true, fourpixelrows = true, eightpixelrows = true;

counters drawn;

// a x b / 255, rounded, for a and b in 0..255.
inline int32_t mul255(int32_t a, int32_t b) {
  int32_t p = a * b + 128;
  return (p + (p >> 8)) >> 8;
}

inline int32_t clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

inline int32_t clampchannel(float v) {
  float c = v > 0.0f ? v : 0.0f;  // also a NaN
  c = c < 255.0f ? c : 255.0f;
  return static_cast<int32_t>(c);
}

struct argb {
  int32_t a, r, g, b;
};

inline argb unpack(uint32_t c) {
  return {static_cast<int32_t>(c >> 24), static_cast<int32_t>((c >> 16) & 0xFF), static_cast<int32_t>((c >> 8) & 0xFF),
          static_cast<int32_t>(c & 0xFF)};
}

inline bool passes(int32_t function, int32_t value, int32_t reference) {
  switch (function) {
    case cmp_never: return false;
    case cmp_less: return value < reference;
    case cmp_equal: return value == reference;
    case cmp_lessequal: return value <= reference;
    case cmp_greater: return value > reference;
    case cmp_notequal: return value != reference;
    case cmp_greaterequal: return value >= reference;
    default: return true;
  }
}

// The factor of a combine unit for one channel.  local, other and the alphas
// are the unit's inputs; lodfraction is the level-of-detail fraction 0..255.
inline int32_t factorof(int32_t factor, int32_t local, int32_t localalpha, int32_t otheralpha, int32_t texalpha,
                        int32_t lodfraction) {
  switch (factor) {
    case 0: return 0;
    case 1: return local;
    case 2: return otheralpha;
    case 3: return localalpha;
    case 4: return texalpha;
    case 5: return lodfraction;
    case 8: return 255;
    case 9: return 255 - local;
    case 10: return 255 - otheralpha;
    case 11: return 255 - localalpha;
    case 12: return 255 - texalpha;
    case 13: return 255 - lodfraction;
    default: return 0;
  }
}

// A combine function of local, other and factor f for one channel.
inline int32_t combine(int32_t function, int32_t f, int32_t local, int32_t localalpha, int32_t other) {
  switch (function) {
    case 0: return 0;
    case 1: return local;
    case 2: return localalpha;
    case 3: return mul255(other, f);
    case 4: return clamp255(mul255(other, f) + local);
    case 5: return clamp255(mul255(other, f) + localalpha);
    case 6: return clamp255((other - local) * f / 255);
    case 7: return clamp255((other - local) * f / 255 + local);
    case 8: return clamp255((other - local) * f / 255 + localalpha);
    case 9: return clamp255(local - mul255(local, f));
    case 16: return clamp255(localalpha - mul255(local, f));
    default: return local;
  }
}

inline int32_t wrapcoordinate(int32_t v, int32_t size, int32_t clampmode) {
  if (clampmode != 0) return v < 0 ? 0 : (v >= size ? size - 1 : v);
  return v & (size - 1);
}

// floor of a float as an integer, held inside +-2^30 (also for a NaN), so
// that far-off texture coordinates wrap or clamp instead of overflowing.
inline int32_t floorint(float f) {
  float c = f > -1073741824.0f ? f : -1073741824.0f;  // also a NaN
  c = c < 1073741824.0f ? c : 1073741824.0f;
  int32_t i = static_cast<int32_t>(c);
  return i - (static_cast<float>(i) > c ? 1 : 0);
}

inline uint32_t word16(const uint8_t *p, size_t index) {
  uint16_t w;
  std::memcpy(&w, p + index * 2, 2);
  return w;
}

inline uint32_t fromindex(const uint32_t *palette, uint32_t i) { return palette != nullptr ? palette[i & 0xFF] : 0; }

// A texel of a format as 0xAARRGGBB.
template <texelformat F>
inline uint32_t decode(const uint8_t *p, size_t index, const uint32_t *palette) {
  if constexpr (F == texel_rgb332) {
    uint32_t v = p[index];
    uint32_t r = ((v >> 5) & 7) * 255 / 7, g = ((v >> 2) & 7) * 255 / 7, b = (v & 3) * 85;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
  } else if constexpr (F == texel_alpha8) {
    return (static_cast<uint32_t>(p[index]) << 24) | 0xFFFFFF;
  } else if constexpr (F == texel_intensity8) {
    uint32_t i = p[index];
    return 0xFF000000u | (i << 16) | (i << 8) | i;
  } else if constexpr (F == texel_ai44) {
    uint32_t v = p[index];
    uint32_t a = expand4(v >> 4), i = expand4(v & 15);
    return (a << 24) | (i << 16) | (i << 8) | i;
  } else if constexpr (F == texel_index8) {
    return 0xFF000000u | (fromindex(palette, p[index]) & 0xFFFFFF);
  } else if constexpr (F == texel_rgb565) {
    uint32_t v = word16(p, index);
    return 0xFF000000u | (expand5(v >> 11) << 16) | (expand6((v >> 5) & 0x3F) << 8) | expand5(v & 0x1F);
  } else if constexpr (F == texel_argb1555) {
    uint32_t v = word16(p, index);
    uint32_t a = (v & 0x8000) != 0 ? 0xFF : 0;
    return (a << 24) | (expand5((v >> 10) & 0x1F) << 16) | (expand5((v >> 5) & 0x1F) << 8) | expand5(v & 0x1F);
  } else if constexpr (F == texel_argb4444) {
    uint32_t v = word16(p, index);
    return (expand4(v >> 12) << 24) | (expand4((v >> 8) & 15) << 16) | (expand4((v >> 4) & 15) << 8) |
           expand4(v & 15);
  } else if constexpr (F == texel_ai88) {
    uint32_t v = word16(p, index);
    uint32_t i = v & 0xFF;
    return ((v >> 8) << 24) | (i << 16) | (i << 8) | i;
  } else if constexpr (F == texel_ap88) {
    uint32_t v = word16(p, index);
    return ((v >> 8) << 24) | (fromindex(palette, v & 0xFF) & 0xFFFFFF);
  } else if constexpr (F == texel_index4) {
    uint32_t v = p[index >> 1];
    return 0xFF000000u | (fromindex(palette, (index & 1) != 0 ? v & 15 : v >> 4) & 0xFFFFFF);
  } else if constexpr (F == texel_rgb555) {
    uint32_t v = word16(p, index);
    return 0xFF000000u | (expand5((v >> 10) & 0x1F) << 16) | (expand5((v >> 5) & 0x1F) << 8) | expand5(v & 0x1F);
  } else {
    uint32_t v;
    std::memcpy(&v, p + index * 4, 4);
    return v;
  }
}

// The bilinear weighting of four texels, two channels at a time (red and
// blue, alpha and green, each in a 16-bit lane): across with the x weight,
// rounded to 8 bits, then down with the y weight, rounded again.
inline uint32_t lerppair(uint32_t a, uint32_t b, uint32_t w) {
  return (((a * (256 - w) + b * w + 0x00800080u) >> 8) & 0x00FF00FFu);
}
inline uint32_t bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, int32_t wx, int32_t wy) {
  const uint32_t x = static_cast<uint32_t>(wx), y = static_cast<uint32_t>(wy);
  constexpr uint32_t m = 0x00FF00FFu;
  uint32_t rb = lerppair(lerppair(c00 & m, c10 & m, x), lerppair(c01 & m, c11 & m, x), y);
  uint32_t ag = lerppair(lerppair((c00 >> 8) & m, (c10 >> 8) & m, x), lerppair((c01 >> 8) & m, (c11 >> 8) & m, x), y);
  return rb | (ag << 8);
}

// One filtered texel of a level at texel coordinates (s, t) (texel units of
// that level, centres at .5).
template <texelformat F>
__attribute__((always_inline)) inline uint32_t sampleof(const texture &tex, int32_t level, float s, float t,
                                                        int32_t filter, int32_t clamps, int32_t clampt) {
  const texture::level &l = tex.levels[level];
  const auto *p = static_cast<const uint8_t *>(l.texels);
  auto at = [&](int32_t x, int32_t y) {
    return decode<F>(p, static_cast<size_t>(y) * static_cast<size_t>(l.width) + static_cast<size_t>(x), tex.palette);
  };
  if (filter == 0) {
    int32_t x = floorint(s);
    int32_t y = floorint(t);
    return at(wrapcoordinate(x, l.width, clamps), wrapcoordinate(y, l.height, clampt));
  }
  // Bilinear: weights in 1/256 steps of the position less half a texel.
  float fs = s * 256.0f - 128.0f, ft = t * 256.0f - 128.0f;
  int32_t is = floorint(fs), it = floorint(ft);
  int32_t wx = is & 0xFF, wy = it & 0xFF;
  int32_t x0 = is >> 8, y0 = it >> 8;
  int32_t xa = wrapcoordinate(x0, l.width, clamps), xb = wrapcoordinate(x0 + 1, l.width, clamps);
  int32_t ya = wrapcoordinate(y0, l.height, clampt), yb = wrapcoordinate(y0 + 1, l.height, clampt);
  return bilinear(at(xa, ya), at(xb, ya), at(xa, yb), at(xb, yb), wx, wy);
}

#define RASTER_FORMATS(X)                                                                                     \
  X(texel_rgb332) X(texel_alpha8) X(texel_intensity8) X(texel_ai44) X(texel_index8) X(texel_rgb565)          \
  X(texel_argb1555) X(texel_argb4444) X(texel_ai88) X(texel_ap88) X(texel_argb8888) X(texel_index4)           \
  X(texel_rgb555)

// The filtered texel of one format, and the one of a texture's format
// (chosen once a primitive).
using sampleproc = uint32_t (*)(const texture &tex, int32_t level, float s, float t, int32_t filter, int32_t clamps,
                                int32_t clampt);
template <texelformat F>
uint32_t sampleformat(const texture &tex, int32_t level, float s, float t, int32_t filter, int32_t clamps,
                      int32_t clampt) {
  return sampleof<F>(tex, level, s, t, filter, clamps, clampt);
}
sampleproc samplerof(texelformat format) {
  switch (format) {
#define RASTER_SAMPLE(f) \
  case f: return sampleformat<f>;
    RASTER_FORMATS(RASTER_SAMPLE)
#undef RASTER_SAMPLE
  }
  return [](const texture &, int32_t, float, float, int32_t, int32_t, int32_t) { return 0u; };  // no texels
}

// What stays fixed for one primitive.
struct setup {
  const target *t;
  const state *s;
  bool textured;
  bool sampled = false;  // the combine units read the texture unit's output
  sampleproc sampler = nullptr;  // of the texture's format, when sampled
  bool plaintexel = false;       // the texture unit passes its texel through
  int32_t levelfirst = 0, levelsecond = 0;  // levels for the lod fraction factors
  int32_t lodfraction = 0;
  int32_t filter = 0;
  float scalefirst = 1.0f, scalesecond = 1.0f;  // texture units to texels of the levels
  argb constant{};
  int32_t fogon = 0;
  argb fog{};
  bool needw = false;
};

// With the level-of-detail fraction as the factor, the fraction weights the
// finer level and its complement the coarser one (two passes blend them):
// whether the texture unit samples the second level.
inline bool samplessecond(const setup &u) { return u.s->texrgbfactor == 13 || u.s->texalphafactor == 13; }
inline int32_t unitlevel(const setup &u) { return samplessecond(u) ? u.levelsecond : u.levelfirst; }
inline float unitscale(const setup &u) { return samplessecond(u) ? u.scalesecond : u.scalefirst; }

// The texture unit's output for the coordinates (s, t) in texture units.
argb textureunit(const setup &u, float s, float t) {
  const state &st = *u.s;
  const texture &tex = *st.source;
  const int32_t level = unitlevel(u);
  const float scale = unitscale(u);
  argb texel = unpack(u.sampler(tex, level, s * scale, t * scale, u.filter, st.clamps, st.clampt));
  if (u.plaintexel) return texel;
  argb out;
  int32_t fr = factorof(st.texrgbfactor, texel.r, texel.a, 0, texel.a, u.lodfraction);
  int32_t fg = factorof(st.texrgbfactor, texel.g, texel.a, 0, texel.a, u.lodfraction);
  int32_t fb = factorof(st.texrgbfactor, texel.b, texel.a, 0, texel.a, u.lodfraction);
  out.r = combine(st.texrgbfunction, fr, texel.r, texel.a, 0);
  out.g = combine(st.texrgbfunction, fg, texel.g, texel.a, 0);
  out.b = combine(st.texrgbfunction, fb, texel.b, texel.a, 0);
  int32_t fa = factorof(st.texalphafactor, texel.a, texel.a, 0, texel.a, u.lodfraction);
  out.a = combine(st.texalphafunction, fa, texel.a, texel.a, 0);
  if (st.texrgbinvert != 0) out.r = 255 - out.r, out.g = 255 - out.g, out.b = 255 - out.b;
  if (st.texalphainvert != 0) out.a = 255 - out.a;
  return out;
}

// Shades and writes one pixel; the attributes are those at its centre.
void shade(const setup &u, int32_t x, int32_t y, float depth, float oow, float r, float g, float b, float a, float sow,
           float tow, float fog) {
  const state &st = *u.s;
  const target &tg = *u.t;
  uint16_t *zp = nullptr;
  int32_t z = 0;
  if (st.depthmode != 0 && tg.depth != nullptr) {
    zp = tg.depth + static_cast<ptrdiff_t>(y) * tg.pitch + x;
    if (st.depthmode == 2) {
      z = wdepth(oow > 0.0f ? 1.0f / oow : 65536.0f);
    } else {
      z = !(depth > 0.0f) ? 0 : (depth >= 65535.0f ? 65535 : static_cast<int32_t>(depth));
    }
    z = std::clamp(z + st.depthbias, 0, 65535);
    if (!passes(st.depthfunction, z, *zp)) return;
  }
  argb iterated{clampchannel(a), clampchannel(r), clampchannel(g), clampchannel(b)};
  argb tex{255, 255, 255, 255};
  if (u.sampled) {
    float w = oow != 0.0f ? 1.0f / oow : 0.0f;
    tex = textureunit(u, sow * w, tow * w);
  }
  auto input = [&](int32_t which, bool other) -> argb {
    if (which == 0) return iterated;
    if (other && which == 1) return tex;
    return u.constant;
  };
  argb cl = input(st.colourlocal, false), co = input(st.colourother, true);
  if (st.chromakeymode != 0) {
    uint32_t rgb = (static_cast<uint32_t>(co.r) << 16) | (static_cast<uint32_t>(co.g) << 8) | static_cast<uint32_t>(co.b);
    if (rgb == (st.chromakey & 0xFFFFFF)) return;
  }
  int32_t alocal = st.alphalocal == 0 ? iterated.a : u.constant.a;
  int32_t aother = st.alphaother == 0 ? iterated.a : (st.alphaother == 1 ? tex.a : u.constant.a);
  int32_t outa = combine(st.alphafunction, factorof(st.alphafactor, alocal, alocal, aother, tex.a, u.lodfraction),
                         alocal, alocal, aother);
  if (st.alphainvert != 0) outa = 255 - outa;
  int32_t outr = combine(st.colourfunction, factorof(st.colourfactor, cl.r, cl.a, co.a, tex.a, u.lodfraction), cl.r,
                         cl.a, co.r);
  int32_t outg = combine(st.colourfunction, factorof(st.colourfactor, cl.g, cl.a, co.a, tex.a, u.lodfraction), cl.g,
                         cl.a, co.g);
  int32_t outb = combine(st.colourfunction, factorof(st.colourfactor, cl.b, cl.a, co.a, tex.a, u.lodfraction), cl.b,
                         cl.a, co.b);
  if (st.colourinvert != 0) outr = 255 - outr, outg = 255 - outg, outb = 255 - outb;
  if (!passes(st.alphatest, outa, st.alpharef & 0xFF)) return;
  if (u.fogon != 0) {
    int32_t f = st.fogmode == 3 ? 255 - clampchannel(fog + 0.5f) : fogamount(st.fogtable, oow > 0.0f ? 1.0f / oow : 65536.0f);
    outr = outr + mul255(u.fog.r - outr, f);
    outg = outg + mul255(u.fog.g - outg, f);
    outb = outb + mul255(u.fog.b - outb, f);
  }
  uint16_t *cp = tg.colour + static_cast<ptrdiff_t>(y) * tg.pitch + x;
  uint8_t *cp32 = reinterpret_cast<uint8_t *>(tg.colour) + (static_cast<ptrdiff_t>(y) * tg.pitch + x) * 4;
  if (st.blendsource != 4 || st.blenddestination != 0) {
    int32_t dr, dg, db, da = 255;  // a 16-bit buffer keeps no alpha: destination alpha is 1
    if (tg.format == target_argb8888) {
      uint32_t d;
      std::memcpy(&d, cp32, 4);
      argb dc = unpack(d);
      dr = dc.r, dg = dc.g, db = dc.b, da = dc.a;
    } else if (tg.format == target_rgb555) {
      uint16_t d = *cp;
      dr = static_cast<int32_t>(expand5((d >> 10) & 0x1F)), dg = static_cast<int32_t>(expand5((d >> 5) & 0x1F));
      db = static_cast<int32_t>(expand5(d & 0x1F));
    } else {
      uint16_t d = *cp;
      dr = static_cast<int32_t>(expand5(d >> 11)), dg = static_cast<int32_t>(expand6((d >> 5) & 0x3F));
      db = static_cast<int32_t>(expand5(d & 0x1F));
    }
    // The factor of a channel: src and dst are that channel's source and
    // destination values.
    auto colourfactor = [&](int32_t code, int32_t src, int32_t dst) -> int32_t {
      switch (code) {
        case blend_sourcecolour: return src;
        case blend_invsourcecolour: return 255 - src;
        case blend_destinationcolour: return dst;
        case blend_invdestinationcolour: return 255 - dst;
        default: return -1;
      }
    };
    auto sourcefactor = [&](int32_t src, int32_t dst) -> int32_t {
      int32_t c = colourfactor(st.blendsource, src, dst);
      if (c >= 0) return c;
      switch (st.blendsource) {
        case 0: return 0;
        case 1: return outa;
        case 2: return dst;
        case 3: return da;
        case 4: return 255;
        case 5: return 255 - outa;
        case 6: return 255 - dst;
        case 7: return 255 - da;
        case 15: return std::min(outa, 255 - da);
        default: return 255;
      }
    };
    auto destinationfactor = [&](int32_t src, int32_t dst) -> int32_t {
      int32_t c = colourfactor(st.blenddestination, src, dst);
      if (c >= 0) return c;
      switch (st.blenddestination) {
        case 0: return 0;
        case 1: return outa;
        case 2: return src;
        case 3: return da;
        case 4: return 255;
        case 5: return 255 - outa;
        case 6: return 255 - src;
        case 7: return 255 - da;
        default: return 0;
      }
    };
    int32_t sr = outr, sg = outg, sb = outb;
    outr = clamp255(mul255(sr, sourcefactor(sr, dr)) + mul255(dr, destinationfactor(sr, dr)));
    outg = clamp255(mul255(sg, sourcefactor(sg, dg)) + mul255(dg, destinationfactor(sg, dg)));
    outb = clamp255(mul255(sb, sourcefactor(sb, db)) + mul255(db, destinationfactor(sb, db)));
    outa = clamp255(mul255(outa, sourcefactor(outa, da)) + mul255(da, destinationfactor(outa, da)));
  }
  if (tg.format == target_argb8888) {
    uint32_t v = (static_cast<uint32_t>(outa) << 24) | (static_cast<uint32_t>(outr) << 16) |
                 (static_cast<uint32_t>(outg) << 8) | static_cast<uint32_t>(outb);
    std::memcpy(cp32, &v, 4);
  } else if (tg.format == target_rgb555) {
    *cp = pack555(static_cast<uint32_t>(outr), static_cast<uint32_t>(outg), static_cast<uint32_t>(outb));
  } else {
    *cp = pack565(static_cast<uint32_t>(outr), static_cast<uint32_t>(outg), static_cast<uint32_t>(outb));
  }
  if (zp != nullptr && st.depthmask != 0) *zp = static_cast<uint16_t>(z);
  drawn.pixels++;
}

// The common pipelines without the general one's switches: the texture
// times the iterated colour (or the iterated colour alone, a texture bound
// and unread included), no chroma key and no fog, opaque, alpha-blended or
// added (by one or by the source alpha).  Results are the general pipeline's.
// A triangle's rows: the pixel box, the edge values at (minx, miny) with
// their steps across and down, and the attribute planes.
struct rowplan {
  int32_t minx, maxx, miny, maxy;
  int64_t ec[3], ea[3], eb[3];
  float base[9], dx[9], dy[9];
};
using triangleproc = void (*)(const setup &u, const rowplan &plan);

using rowproc = void (*)(const setup &u, int32_t y, int32_t minx, int32_t first, int32_t last, const float *row,
                         const float *dx);

// The pixels of a row inside all three edges, from e (the edge values at
// minx) stepping by ea a pixel: false when none, else the first and last.
// n / d rounded down, for n >= 0 and d > 0 (a double quotient corrected to
// the exact integer one; integer division is slow on the row path).
inline int64_t floordiv(int64_t n, int64_t d) {
  int64_t q = static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(d));
  while (q > 0 && q * d > n) q--;
  while ((q + 1) * d <= n) q++;
  return q;
}

inline bool rowspan(const int64_t *e, const int64_t *ea, int32_t minx, int32_t maxx, int32_t *first, int32_t *last) {
  int64_t lo = 0, hi = static_cast<int64_t>(maxx) - minx;
  for (int32_t i = 0; i < 3; i++) {
    if (e[i] < 0) {
      if (ea[i] <= 0) return false;
      lo = std::max(lo, floordiv(-e[i] + ea[i] - 1, ea[i]));
    } else if (ea[i] < 0) {
      hi = std::min(hi, floordiv(e[i], -ea[i]));
    }
  }
  if (lo > hi) return false;
  *first = minx + static_cast<int32_t>(lo);
  *last = minx + static_cast<int32_t>(hi);
  return true;
}

// How a fast row writes: over the destination, blended by the source alpha,
// added to it (the second pass of a two-pass blend of levels), or added to
// it weighted by the source alpha (lights and glows).
enum fastblend { blend_opaque, blend_alpha, blend_add, blend_alphaadd };

// The fast blend of a state's blend factors; false for the others.
inline bool fastblendof(const state &st, fastblend *blend) {
  const int32_t source = st.blendsource, destination = st.blenddestination;
  if (source == 4 && destination == 0) return *blend = blend_opaque, true;
  if (source == 1 && destination == 5) return *blend = blend_alpha, true;
  if (source == 4 && destination == 4) return *blend = blend_add, true;
  if (source == 1 && destination == 4) return *blend = blend_alphaadd, true;
  return false;
}

// Blends a fast row's pixel (r, g, b of alpha a) with the 5:6:5 destination
// at cp, as the general pipeline's blend factors give it.
template <fastblend blend>
inline void blendinto(const uint16_t *cp, int32_t a, int32_t &r, int32_t &g, int32_t &b) {
  if constexpr (blend == blend_opaque) return;
  if (blend == blend_alpha && a == 255) return;  // opaque: the blend gives the source exactly
  const uint16_t d = *cp;
  const int32_t dr = static_cast<int32_t>(expand5(d >> 11)), dg = static_cast<int32_t>(expand6((d >> 5) & 0x3F));
  const int32_t db = static_cast<int32_t>(expand5(d & 0x1F));
  if constexpr (blend == blend_alpha) {
    r = clamp255(mul255(r, a) + mul255(dr, 255 - a));
    g = clamp255(mul255(g, a) + mul255(dg, 255 - a));
    b = clamp255(mul255(b, a) + mul255(db, 255 - a));
  } else if constexpr (blend == blend_alphaadd) {
    r = clamp255(mul255(r, a) + mul255(dr, 255));
    g = clamp255(mul255(g, a) + mul255(dg, 255));
    b = clamp255(mul255(b, a) + mul255(db, 255));
  } else {
    r = clamp255(mul255(r, 255) + mul255(dr, 255));
    g = clamp255(mul255(g, 255) + mul255(dg, 255));
    b = clamp255(mul255(b, 255) + mul255(db, 255));
  }
}

// Whether a fast row reads or writes the depth buffer: a test that always
// passes and writes nothing is none.
inline bool depthused(const state &st, const target &tg) {
  return st.depthmode != 0 && tg.depth != nullptr && (st.depthfunction != cmp_always || st.depthmask != 0);
}

// lodweighted: the texture unit scales each texel by the level-of-detail
// fraction or its complement (the two passes of a blend of levels).
template <texelformat F, bool textured, bool bilinear, fastblend blend, bool lodweighted = false>
void fastrow(const setup &u, int32_t y, int32_t minx, int32_t first, int32_t last, const float *row,
             const float *dx) {
  const state &st = *u.s;
  const target &tg = *u.t;
  int32_t x = first;
  uint16_t *colourrow = tg.colour + static_cast<ptrdiff_t>(y) * tg.pitch;
  uint16_t *depthrow = depthused(st, tg) ? tg.depth + static_cast<ptrdiff_t>(y) * tg.pitch : nullptr;
  const int32_t depthmode = st.depthmode, depthfunction = st.depthfunction, depthbias = st.depthbias;
  const bool depthwrite = st.depthmask != 0, alphatest = st.alphatest != cmp_always;
  const int32_t clamps = st.clamps, clampt = st.clampt, level = unitlevel(u);
  const float scale = unitscale(u);
  const int32_t weight = samplessecond(u) ? 255 - u.lodfraction : u.lodfraction;
  uint64_t written = 0;
  for (; x <= last; x++) {
    const float fx0 = static_cast<float>(x - minx);
    const float depth = row[0] + dx[0] * fx0, oow = row[1] + dx[1] * fx0;
    const float ar = row[2] + dx[2] * fx0, ag = row[3] + dx[3] * fx0, ab = row[4] + dx[4] * fx0;
    const float aa = row[5] + dx[5] * fx0, sow = row[6] + dx[6] * fx0, tow = row[7] + dx[7] * fx0;
    int32_t z = 0;
    if (depthrow != nullptr) {
      if (depthmode == 2) {
        z = wdepth(oow > 0.0f ? 1.0f / oow : 65536.0f);
      } else {
        z = !(depth > 0.0f) ? 0 : (depth >= 65535.0f ? 65535 : static_cast<int32_t>(depth));
      }
      z = std::clamp(z + depthbias, 0, 65535);
      if (!passes(depthfunction, z, depthrow[x])) continue;
    }
    int32_t ir = clampchannel(ar), ig = clampchannel(ag), ib = clampchannel(ab), ia = clampchannel(aa);
    int32_t outr = ir, outg = ig, outb = ib, outa = ia;
    if constexpr (textured) {
      float w = oow != 0.0f ? 1.0f / oow : 0.0f;
      uint32_t texel = sampleof<F>(*st.source, level, sow * w * scale, tow * w * scale, bilinear ? 1 : 0, clamps, clampt);
      int32_t tr = static_cast<int32_t>((texel >> 16) & 0xFF), tg = static_cast<int32_t>((texel >> 8) & 0xFF);
      int32_t tb = static_cast<int32_t>(texel & 0xFF), ta = static_cast<int32_t>(texel >> 24);
      if constexpr (lodweighted) {
        tr = combine(9, weight, tr, ta, 0);
        tg = combine(9, weight, tg, ta, 0);
        tb = combine(9, weight, tb, ta, 0);
        ta = combine(9, weight, ta, ta, 0);
      }
      outr = mul255(tr, ir);
      outg = mul255(tg, ig);
      outb = mul255(tb, ib);
      outa = mul255(ta, ia);
    }
    if (alphatest && !passes(st.alphatest, outa, st.alpharef & 0xFF)) continue;
    uint16_t *cp = colourrow + x;
    blendinto<blend>(cp, outa, outr, outg, outb);
    *cp = pack565(static_cast<uint32_t>(outr), static_cast<uint32_t>(outg), static_cast<uint32_t>(outb));
    if (depthrow != nullptr && depthwrite) depthrow[x] = static_cast<uint16_t>(z);
    written++;
  }
  drawn.pixels += written;
}

// The general pipeline's row: the same walk, every pixel through shade.
void generalrow(const setup &u, int32_t y, int32_t minx, int32_t first, int32_t last, const float *row,
                const float *dx) {
  int32_t x = first;
  for (; x <= last; x++) {
    const float fx0 = static_cast<float>(x - minx);
    shade(u, x, y, row[0] + dx[0] * fx0, row[1] + dx[1] * fx0, row[2] + dx[2] * fx0, row[3] + dx[3] * fx0,
          row[4] + dx[4] * fx0, row[5] + dx[5] * fx0, row[6] + dx[6] * fx0, row[7] + dx[7] * fx0,
          row[8] + dx[8] * fx0);
  }
}

#if defined(__SSE2__)
// The tests of a row of the vector pipelines.
struct rowtests {
  int32_t depthfunction, depthbias;
  bool depthwrite, alphatest;
  int32_t alphatestfunction, alpharef;
};

// Pixels x .. x + count - 1 of a vector block one at a time, from their
// depths before the bias and their combined colours (0xAARRGGBB): the depth
// and alpha tests, the blend and the writes as the scalar row does them.
// Returns the pixels written.
template <fastblend blend>
inline uint64_t lanesbyone(const rowtests &k, uint16_t *colourrow, uint16_t *depthrow, int32_t x, int32_t count,
                           const int32_t *z, const uint32_t *out) {
  uint64_t written = 0;
  for (int32_t j = 0; j < count; j++) {
    const int32_t px = x + j;
    int32_t zj = 0;
    if (depthrow != nullptr) {
      zj = std::clamp(z[j] + k.depthbias, 0, 65535);
      if (!passes(k.depthfunction, zj, depthrow[px])) continue;
    }
    const uint32_t o = out[j];
    int32_t outa = static_cast<int32_t>(o >> 24);
    if (k.alphatest && !passes(k.alphatestfunction, outa, k.alpharef)) continue;
    uint16_t *cp = colourrow + px;
    int32_t outr = static_cast<int32_t>((o >> 16) & 0xFF), outg = static_cast<int32_t>((o >> 8) & 0xFF);
    int32_t outb = static_cast<int32_t>(o & 0xFF);
    blendinto<blend>(cp, outa, outr, outg, outb);
    *cp = pack565(static_cast<uint32_t>(outr), static_cast<uint32_t>(outg), static_cast<uint32_t>(outb));
    if (depthrow != nullptr && k.depthwrite) depthrow[px] = static_cast<uint16_t>(zj);
    written++;
  }
  return written;
}
#endif

#if defined(__SSE2__)
// What the vector rows read as the level of an untextured pipeline.
constexpr texture::level untexturedlevel{nullptr, 1, 1};

// Four pixels at a time for the commonest pipelines: 32-bit texels (as the
// board decodes them) times the iterated colour, or that colour alone; no
// depth test or the Z buffer.  Every lane computes exactly what the scalar
// row computes for its pixel.
template <bool bilinearfilter, fastblend blend, bool lodweighted, bool textured>
void simdrows(const setup &u, const rowplan &plan) {
  const state &st = *u.s;
  const target &tg = *u.t;
  const int32_t minx = plan.minx;
  const bool depthon = depthused(st, tg);
  const int32_t depthfunction = st.depthfunction, depthbias = st.depthbias;
  const bool depthwrite = st.depthmask != 0, alphatest = st.alphatest != cmp_always;
  const int32_t alphatestfunction = st.alphatest, alpharef = st.alpharef & 0xFF;
  const rowtests tests{depthfunction, depthbias, depthwrite, alphatest, alphatestfunction, alpharef};
  const texture::level &lv = textured ? st.source->levels[unitlevel(u)] : untexturedlevel;
  const auto *texels = static_cast<const uint32_t *>(lv.texels);
  const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(samplessecond(u) ? 255 - u.lodfraction : u.lodfraction));
  int32_t wshift = 0;
  while ((1 << wshift) < lv.width) wshift++;
  const __m128i widthmask = _mm_set1_epi32(lv.width - 1), heightmask = _mm_set1_epi32(lv.height - 1);
  const __m128i widthtop = _mm_set1_epi32(lv.width - 1), heighttop = _mm_set1_epi32(lv.height - 1);
  const bool clamps = st.clamps != 0, clampt = st.clampt != 0;
  const __m128 scale = _mm_set1_ps(unitscale(u));
  const __m128 lanes = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
  const __m128 zero = _mm_setzero_ps(), top255 = _mm_set1_ps(255.0f), top65535 = _mm_set1_ps(65535.0f);
  const __m128 low30 = _mm_set1_ps(-1073741824.0f), high30 = _mm_set1_ps(1073741824.0f);
  const __m128 s256 = _mm_set1_ps(256.0f), s128 = _mm_set1_ps(128.0f), one = _mm_set1_ps(1.0f);
  const __m128i ones = _mm_set1_epi32(1), zeroi = _mm_setzero_si128();
  __m128 r0[8], d0[8];
  for (int32_t k = 0; k < 8; k++) d0[k] = _mm_set1_ps(plan.dx[k]);
  auto floorv = [&](__m128 f) {
    __m128 c = _mm_min_ps(_mm_max_ps(f, low30), high30);  // also a NaN (to the low end)
    __m128i i = _mm_cvttps_epi32(c);
    __m128 back = _mm_cvtepi32_ps(i);
    return _mm_sub_epi32(i, _mm_and_si128(_mm_castps_si128(_mm_cmpgt_ps(back, c)), ones));
  };
  auto wrapv = [&](__m128i v, bool clampmode, __m128i mask, __m128i topv) {
    if (!clampmode) return _mm_and_si128(v, mask);
    __m128i below = _mm_cmplt_epi32(v, zeroi), above = _mm_cmpgt_epi32(v, topv);
    v = _mm_andnot_si128(below, v);
    return _mm_or_si128(_mm_andnot_si128(above, v), _mm_and_si128(above, topv));
  };
  uint64_t written = 0;
  int64_t ec[3] = {plan.ec[0], plan.ec[1], plan.ec[2]};
  for (int32_t y = plan.miny; y <= plan.maxy; y++, ec[0] += plan.eb[0], ec[1] += plan.eb[1], ec[2] += plan.eb[2]) {
  int32_t first, last;
  if (!rowspan(ec, plan.ea, plan.minx, plan.maxx, &first, &last)) continue;
  const float fy0 = static_cast<float>(y - plan.miny);
  for (int32_t k = 0; k < 8; k++) r0[k] = _mm_set1_ps(plan.base[k] + plan.dy[k] * fy0);
  uint16_t *colourrow = tg.colour + static_cast<ptrdiff_t>(y) * tg.pitch;
  uint16_t *depthrow = depthon ? tg.depth + static_cast<ptrdiff_t>(y) * tg.pitch : nullptr;
  for (int32_t x = first; x <= last; x += 4) {
    const int32_t count = std::min(4, last - x + 1);
    const __m128 fx = _mm_add_ps(_mm_set1_ps(static_cast<float>(x - minx)), lanes);
    __m128 at[8];
    for (int32_t k = 0; k < 8; k++) at[k] = _mm_add_ps(r0[k], _mm_mul_ps(d0[k], fx));
    alignas(16) int32_t z[4] = {0, 0, 0, 0};
    if (depthrow != nullptr) {
      __m128i zi = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(at[0], zero), top65535));
      _mm_store_si128(reinterpret_cast<__m128i *>(z), zi);
    }
    __m128i colourv[4];
    for (int32_t k = 0; k < 4; k++) colourv[k] = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(at[2 + k], zero), top255));
    // The texels of the four lanes, as 16-bit channels: pixels 0 and 1, 2 and 3.
    __m128i texlo = _mm_setzero_si128(), texhi = _mm_setzero_si128();
    if constexpr (textured) {
      __m128 oow = at[1];
      __m128 w = _mm_and_ps(_mm_div_ps(one, oow), _mm_cmpneq_ps(oow, zero));
      __m128 sc = _mm_mul_ps(_mm_mul_ps(at[6], w), scale), tc = _mm_mul_ps(_mm_mul_ps(at[7], w), scale);
      if constexpr (bilinearfilter) {
        __m128i is = floorv(_mm_sub_ps(_mm_mul_ps(sc, s256), s128));
        __m128i it = floorv(_mm_sub_ps(_mm_mul_ps(tc, s256), s128));
        alignas(16) int32_t i00[4], i10[4], i01[4], i11[4];
        __m128i wx = _mm_and_si128(is, _mm_set1_epi32(0xFF)), wy = _mm_and_si128(it, _mm_set1_epi32(0xFF));
        __m128i x0 = _mm_srai_epi32(is, 8), y0 = _mm_srai_epi32(it, 8);
        __m128i xa = wrapv(x0, clamps, widthmask, widthtop), xb = wrapv(_mm_add_epi32(x0, ones), clamps, widthmask, widthtop);
        __m128i ya = _mm_slli_epi32(wrapv(y0, clampt, heightmask, heighttop), wshift);
        __m128i yb = _mm_slli_epi32(wrapv(_mm_add_epi32(y0, ones), clampt, heightmask, heighttop), wshift);
        _mm_store_si128(reinterpret_cast<__m128i *>(i00), _mm_add_epi32(ya, xa));
        _mm_store_si128(reinterpret_cast<__m128i *>(i10), _mm_add_epi32(ya, xb));
        _mm_store_si128(reinterpret_cast<__m128i *>(i01), _mm_add_epi32(yb, xa));
        _mm_store_si128(reinterpret_cast<__m128i *>(i11), _mm_add_epi32(yb, xb));
        auto gather = [&](const int32_t *index) {
          return _mm_set_epi32(static_cast<int32_t>(texels[index[3]]), static_cast<int32_t>(texels[index[2]]),
                               static_cast<int32_t>(texels[index[1]]), static_cast<int32_t>(texels[index[0]]));
        };
        __m128i c00, c10, c01, c11;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(xb, _mm_add_epi32(xa, ones))) == 0xFFFF) {
          // No lane wraps across: each lane's two texels of a row lie side by side.
          auto pairs = [&](const int32_t *index, __m128i *left, __m128i *right) {
            __m128i p0 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(texels + index[0]));
            __m128i p1 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(texels + index[1]));
            __m128i p2 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(texels + index[2]));
            __m128i p3 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(texels + index[3]));
            __m128 a = _mm_castsi128_ps(_mm_unpacklo_epi64(p0, p1)), b = _mm_castsi128_ps(_mm_unpacklo_epi64(p2, p3));
            *left = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
            *right = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
          };
          pairs(i00, &c00, &c10);
          pairs(i01, &c01, &c11);
        } else {
          c00 = gather(i00), c10 = gather(i10), c01 = gather(i01), c11 = gather(i11);
        }
        // Each pixel's weights in the four 16-bit lanes of its channels.
        auto spread = [&](__m128i wv, bool high) {
          __m128i w16 = _mm_packs_epi32(wv, zeroi);                      // w0 w1 w2 w3 0 0 0 0
          __m128i pairs = _mm_unpacklo_epi16(w16, w16);                  // w0 w0 w1 w1 w2 w2 w3 w3
          __m128i quads = high ? _mm_unpackhi_epi32(pairs, pairs) : _mm_unpacklo_epi32(pairs, pairs);
          return quads;                                                  // w w w w of two pixels
        };
        const __m128i w256 = _mm_set1_epi16(256), round = _mm_set1_epi16(0x80);
        auto lerp = [&](__m128i p, __m128i q, __m128i wv) {
          __m128i ap = _mm_mullo_epi16(p, _mm_sub_epi16(w256, wv)), bq = _mm_mullo_epi16(q, wv);
          return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(ap, bq), round), 8);
        };
        for (int32_t half = 0; half < 2; half++) {
          auto widen = [&](__m128i c) { return half == 0 ? _mm_unpacklo_epi8(c, zeroi) : _mm_unpackhi_epi8(c, zeroi); };
          __m128i wxh = spread(wx, half == 1), wyh = spread(wy, half == 1);
          __m128i topv = lerp(widen(c00), widen(c10), wxh), bottomv = lerp(widen(c01), widen(c11), wxh);
          if (half == 0)
            texlo = lerp(topv, bottomv, wyh);
          else
            texhi = lerp(topv, bottomv, wyh);
        }
      } else {
        __m128i xi = wrapv(floorv(sc), clamps, widthmask, widthtop);
        __m128i yi = _mm_slli_epi32(wrapv(floorv(tc), clampt, heightmask, heighttop), wshift);
        alignas(16) int32_t index[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(index), _mm_add_epi32(yi, xi));
        __m128i c = _mm_set_epi32(static_cast<int32_t>(texels[index[3]]), static_cast<int32_t>(texels[index[2]]),
                                  static_cast<int32_t>(texels[index[1]]), static_cast<int32_t>(texels[index[0]]));
        texlo = _mm_unpacklo_epi8(c, zeroi);
        texhi = _mm_unpackhi_epi8(c, zeroi);
      }
    }
    // mul255: p = t c + 128, (p + (p >> 8)) >> 8.
    const __m128i r128 = _mm_set1_epi16(128);
    auto modulate = [&](__m128i t, __m128i c) {
      __m128i p = _mm_add_epi16(_mm_mullo_epi16(t, c), r128);
      return _mm_srli_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 8)), 8);
    };
    if constexpr (lodweighted) {
      texlo = _mm_sub_epi16(texlo, modulate(texlo, weight));
      texhi = _mm_sub_epi16(texhi, modulate(texhi, weight));
    }
    // The iterated colours in the same order (blue, green, red, alpha a pixel).
    __m128i b16 = _mm_packs_epi32(colourv[2], zeroi), g16 = _mm_packs_epi32(colourv[1], zeroi);
    __m128i r16 = _mm_packs_epi32(colourv[0], zeroi), a16 = _mm_packs_epi32(colourv[3], zeroi);
    __m128i bg = _mm_unpacklo_epi16(b16, g16), ra = _mm_unpacklo_epi16(r16, a16);
    __m128i itlo = _mm_unpacklo_epi32(bg, ra), ithi = _mm_unpackhi_epi32(bg, ra);
    // Four 0xAARRGGBB: the texels times the iterated colours, or those alone.
    __m128i argb = _mm_packus_epi16(itlo, ithi);
    if constexpr (textured) argb = _mm_packus_epi16(modulate(texlo, itlo), modulate(texhi, ithi));
    if (count == 4) {
      // All four lanes inside the span: the tests, the pack and the stores as vectors,
      // unless a lane needs blending.
      const __m128i all = _mm_set1_epi32(-1);
      auto comparev = [&](int32_t function, __m128i a, __m128i b) -> __m128i {
        switch (function) {
          case cmp_never: return zeroi;
          case cmp_less: return _mm_cmplt_epi32(a, b);
          case cmp_equal: return _mm_cmpeq_epi32(a, b);
          case cmp_lessequal: return _mm_andnot_si128(_mm_cmpgt_epi32(a, b), all);
          case cmp_greater: return _mm_cmpgt_epi32(a, b);
          case cmp_notequal: return _mm_andnot_si128(_mm_cmpeq_epi32(a, b), all);
          case cmp_greaterequal: return _mm_andnot_si128(_mm_cmplt_epi32(a, b), all);
          default: return all;
        }
      };
      __m128i mask = all, zv = zeroi, stored = zeroi;
      if (depthrow != nullptr) {
        zv = _mm_add_epi32(_mm_load_si128(reinterpret_cast<const __m128i *>(z)), _mm_set1_epi32(depthbias));
        zv = _mm_and_si128(zv, _mm_cmpgt_epi32(zv, zeroi));  // below 0: 0
        __m128i over = _mm_cmpgt_epi32(zv, _mm_set1_epi32(65535));
        zv = _mm_or_si128(_mm_andnot_si128(over, zv), _mm_and_si128(over, _mm_set1_epi32(65535)));
        stored = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(depthrow + x)), zeroi);
        mask = comparev(depthfunction, zv, stored);
      }
      __m128i alphav = _mm_srli_epi32(argb, 24);
      if (alphatest) mask = _mm_and_si128(mask, comparev(alphatestfunction, alphav, _mm_set1_epi32(alpharef)));
      bool blendneeded = blend == blend_add || blend == blend_alphaadd;
      if constexpr (blend == blend_alpha) {
        __m128i translucent = _mm_andnot_si128(_mm_cmpeq_epi32(alphav, _mm_set1_epi32(255)), mask);
        blendneeded = _mm_movemask_epi8(translucent) != 0;
      }
      if (!blendneeded) {
        __m128i c565 = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_srli_epi32(argb, 8), _mm_set1_epi32(0xF800)),
                         _mm_and_si128(_mm_srli_epi32(argb, 5), _mm_set1_epi32(0x07E0))),
            _mm_and_si128(_mm_srli_epi32(argb, 3), _mm_set1_epi32(0x001F)));
        const int32_t lanesset = _mm_movemask_ps(_mm_castsi128_ps(mask)) & 15;
        auto store16 = [&](uint16_t *to, __m128i values, __m128i old) {
          __m128i v = lanesset == 15 ? values : _mm_or_si128(_mm_and_si128(mask, values), _mm_andnot_si128(mask, old));
          __m128i packed = _mm_packs_epi32(_mm_sub_epi32(v, _mm_set1_epi32(32768)), zeroi);
          _mm_storel_epi64(reinterpret_cast<__m128i *>(to), _mm_xor_si128(packed, _mm_set1_epi16(-32768)));
        };
        if (lanesset != 0) {
          __m128i oldcolour = lanesset == 15 ? zeroi
                                             : _mm_unpacklo_epi16(
                                                   _mm_loadl_epi64(reinterpret_cast<const __m128i *>(colourrow + x)), zeroi);
          store16(colourrow + x, c565, oldcolour);
          if (depthrow != nullptr && depthwrite) store16(depthrow + x, zv, stored);
        }
        static constexpr uint8_t lanecount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
        written += lanecount[lanesset];
        continue;
      }
    }
    alignas(16) uint32_t out[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(out), argb);
    written += lanesbyone<blend>(tests, colourrow, depthrow, x, count, z, out);
  }
  }
  drawn.pixels += written;
}
#endif

#if defined(__x86_64__)
// Eight pixels at a time on processors with 256-bit integer lanes: the same
// pipelines as the four-pixel rows, every lane computing exactly what the
// scalar row computes for its pixel.
#define RASTER_WIDE __attribute__((target("avx2"), always_inline)) inline

// floor of eight floats held inside +-2^30 (a NaN to the low end); rounding
// down is exact on that range, so this is floorint lane by lane.
RASTER_WIDE __m256i floor8(__m256 f) {
  const __m256 c = _mm256_min_ps(_mm256_max_ps(f, _mm256_set1_ps(-1073741824.0f)), _mm256_set1_ps(1073741824.0f));
  return _mm256_cvttps_epi32(_mm256_round_ps(c, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
}

// Texel coordinates wrapped or clamped to 0..mask (the level's size less one).
RASTER_WIDE __m256i wrap8(__m256i v, bool clampmode, __m256i mask) {
  if (!clampmode) return _mm256_and_si256(v, mask);
  return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), mask);
}

// a compare b for the depth and alpha test codes, all ones where it passes.
RASTER_WIDE __m256i compare8(int32_t function, __m256i a, __m256i b) {
  const __m256i all = _mm256_set1_epi32(-1);
  switch (function) {
    case cmp_never: return _mm256_setzero_si256();
    case cmp_less: return _mm256_cmpgt_epi32(b, a);
    case cmp_equal: return _mm256_cmpeq_epi32(a, b);
    case cmp_lessequal: return _mm256_xor_si256(_mm256_cmpgt_epi32(a, b), all);
    case cmp_greater: return _mm256_cmpgt_epi32(a, b);
    case cmp_notequal: return _mm256_xor_si256(_mm256_cmpeq_epi32(a, b), all);
    case cmp_greaterequal: return _mm256_xor_si256(_mm256_cmpgt_epi32(b, a), all);
    default: return all;
  }
}

// p (256 - w) + q w, rounded to 8 bits, on 16-bit channels.
RASTER_WIDE __m256i lerp8(__m256i p, __m256i q, __m256i w) {
  const __m256i ap = _mm256_mullo_epi16(p, _mm256_sub_epi16(_mm256_set1_epi16(256), w));
  const __m256i bq = _mm256_mullo_epi16(q, w);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(ap, bq), _mm256_set1_epi16(0x80)), 8);
}

// mul255 on 16-bit channels: p = t c + 128, (p + (p >> 8)) >> 8.
RASTER_WIDE __m256i modulate8(__m256i t, __m256i c) {
  const __m256i p = _mm256_add_epi16(_mm256_mullo_epi16(t, c), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(p, _mm256_srli_epi16(p, 8)), 8);
}

// Eight 32-bit values 0..65535 as eight 16-bit ones.
RASTER_WIDE __m128i narrow8(__m256i v) {
  return _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// The 16-bit channels of eight 0xAARRGGBB pixels are kept as two vectors:
// the low one holds pixels 0, 1 and 4, 5, the high one 2, 3 and 6, 7 (the
// byte unpacking works within each 128-bit half).  A weight of each pixel
// (0..255 in a 32-bit lane) spread over its four channels in the same order.
RASTER_WIDE __m256i spreadlow8(__m256i w) {
  const __m256i pick = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1,  //
                                        0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
  return _mm256_shuffle_epi8(w, pick);
}
RASTER_WIDE __m256i spreadhigh8(__m256i w) {
  const __m256i pick = _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1,  //
                                        8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
  return _mm256_shuffle_epi8(w, pick);
}

// The indices of eight lanes, two at a time (they are never negative).  The
// texels are read one by one: the processor's gathers are slow on some parts.
struct lanepairs {
  uint64_t i01, i23, i45, i67;
};
RASTER_WIDE lanepairs indicesof(__m256i index) {
  const __m128i low = _mm256_castsi256_si128(index), high = _mm256_extracti128_si256(index, 1);
  return {static_cast<uint64_t>(_mm_cvtsi128_si64(low)), static_cast<uint64_t>(_mm_extract_epi64(low, 1)),
          static_cast<uint64_t>(_mm_cvtsi128_si64(high)), static_cast<uint64_t>(_mm_extract_epi64(high, 1))};
}

// The 32-bit texels at the indices of eight lanes.
RASTER_WIDE __m256i texels8(const uint32_t *texels, __m256i index) {
  const lanepairs i = indicesof(index);
  auto at = [texels](uint64_t k) { return static_cast<int32_t>(texels[k]); };
  return _mm256_setr_epi32(at(i.i01 & 0xFFFFFFFFu), at(i.i01 >> 32), at(i.i23 & 0xFFFFFFFFu), at(i.i23 >> 32),
                           at(i.i45 & 0xFFFFFFFFu), at(i.i45 >> 32), at(i.i67 & 0xFFFFFFFFu), at(i.i67 >> 32));
}

// The two 32-bit texels side by side at index and index + 1 of eight lanes:
// the left ones and the right ones, each in pixel order.
RASTER_WIDE void pairs8(const uint32_t *texels, __m256i index, __m256i *left, __m256i *right) {
  const lanepairs i = indicesof(index);
  auto pairat = [texels](uint64_t k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(texels + k)); };
  auto two = [&](uint64_t k) { return _mm_unpacklo_epi64(pairat(k & 0xFFFFFFFFu), pairat(k >> 32)); };
  // Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7, each pixel's left and right texel side by side.
  const __m256 a = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(two(i.i01)), two(i.i45), 1));
  const __m256 b = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(two(i.i23)), two(i.i67), 1));
  *left = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
  *right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Eight 5:6:5 pixels widened to 0x00RRGGBB as the scalar row widens them.
RASTER_WIDE __m256i widen565(const uint16_t *p) {
  const __m256i d = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
  const __m256i r5 = _mm256_srli_epi32(d, 11), g6 = _mm256_and_si256(_mm256_srli_epi32(d, 5), _mm256_set1_epi32(0x3F));
  const __m256i b5 = _mm256_and_si256(d, _mm256_set1_epi32(0x1F));
  const __m256i r8 = _mm256_or_si256(_mm256_slli_epi32(r5, 3), _mm256_srli_epi32(r5, 2));
  const __m256i g8 = _mm256_or_si256(_mm256_slli_epi32(g6, 2), _mm256_srli_epi32(g6, 4));
  const __m256i b8 = _mm256_or_si256(_mm256_slli_epi32(b5, 3), _mm256_srli_epi32(b5, 2));
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r8, 16), _mm256_slli_epi32(g8, 8)), b8);
}

template <bool bilinearfilter, fastblend blend, bool lodweighted, bool textured>
__attribute__((target("avx2"))) void widerows(const setup &u, const rowplan &plan) {
  const state &st = *u.s;
  const target &tg = *u.t;
  const int32_t minx = plan.minx;
  const bool depthon = depthused(st, tg);
  const rowtests tests{st.depthfunction, st.depthbias, st.depthmask != 0, st.alphatest != cmp_always, st.alphatest,
                       st.alpharef & 0xFF};
  const texture::level &lv = textured ? st.source->levels[unitlevel(u)] : untexturedlevel;
  const auto *texels = static_cast<const uint32_t *>(lv.texels);
  const __m256i weight = _mm256_set1_epi16(static_cast<int16_t>(samplessecond(u) ? 255 - u.lodfraction : u.lodfraction));
  int32_t wshift = 0;
  while ((1 << wshift) < lv.width) wshift++;
  const __m256i widthmask = _mm256_set1_epi32(lv.width - 1), heightmask = _mm256_set1_epi32(lv.height - 1);
  const bool clamps = st.clamps != 0, clampt = st.clampt != 0;
  const __m256 scale = _mm256_set1_ps(unitscale(u));
  const __m256 lanes = _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
  const __m256 zero = _mm256_setzero_ps(), top255 = _mm256_set1_ps(255.0f), top65535 = _mm256_set1_ps(65535.0f);
  const __m256 s256 = _mm256_set1_ps(256.0f), s128 = _mm256_set1_ps(128.0f), one = _mm256_set1_ps(1.0f);
  const __m256i ones = _mm256_set1_epi32(1), zeroi = _mm256_setzero_si256();
  const __m256i bias = _mm256_set1_epi32(tests.depthbias), depthtop = _mm256_set1_epi32(65535);
  const __m256i reference = _mm256_set1_epi32(tests.alpharef), opaque = _mm256_set1_epi32(255);
  const __m256i laneindex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // The iterated channels' bytes (blue, green, red, alpha of four pixels in
  // each half, as the packing leaves them) regrouped pixel by pixel.
  const __m256i regroup = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                           0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  __m256 r0[8], d0[8];
  for (int32_t k = 0; k < 8; k++) d0[k] = _mm256_set1_ps(plan.dx[k]);
  uint64_t written = 0;
  int64_t ec[3] = {plan.ec[0], plan.ec[1], plan.ec[2]};
  for (int32_t y = plan.miny; y <= plan.maxy; y++, ec[0] += plan.eb[0], ec[1] += plan.eb[1], ec[2] += plan.eb[2]) {
    int32_t first, last;
    if (!rowspan(ec, plan.ea, plan.minx, plan.maxx, &first, &last)) continue;
    const float fy0 = static_cast<float>(y - plan.miny);
    for (int32_t k = 0; k < 8; k++) r0[k] = _mm256_set1_ps(plan.base[k] + plan.dy[k] * fy0);
    uint16_t *colourrow = tg.colour + static_cast<ptrdiff_t>(y) * tg.pitch;
    uint16_t *depthrow = depthon ? tg.depth + static_cast<ptrdiff_t>(y) * tg.pitch : nullptr;
    for (int32_t x = first; x <= last; x += 8) {
      const int32_t count = std::min(8, last - x + 1);
      const __m256 fx = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(x - minx)), lanes);
      __m256 at[8];
      for (int32_t k = 0; k < 8; k++) at[k] = _mm256_add_ps(r0[k], _mm256_mul_ps(d0[k], fx));
      // The lanes inside the span that pass the depth test (and below, the alpha test).
      __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), laneindex);
      __m256i zv = zeroi, zraw = zeroi;
      // A short block works on copies of its pixels, so that no read or write
      // goes past the span.
      alignas(16) uint16_t colourcopy[8] = {}, depthcopy[8] = {};
      uint16_t *cp = colourrow + x, *zp = depthrow != nullptr ? depthrow + x : nullptr;
      if (count < 8) {
        std::memcpy(colourcopy, cp, static_cast<size_t>(count) * 2);
        cp = colourcopy;
        if (zp != nullptr) std::memcpy(depthcopy, zp, static_cast<size_t>(count) * 2), zp = depthcopy;
      }
      __m256i stored = zeroi;
      if (zp != nullptr) {
        zraw = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(at[0], zero), top65535));
        zv = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(zraw, bias), zeroi), depthtop);
        stored = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(zp)));
        mask = _mm256_and_si256(mask, compare8(tests.depthfunction, zv, stored));
        // Hidden behind the depth buffer: nothing of the block is written.
        if (_mm256_movemask_ps(_mm256_castsi256_ps(mask)) == 0) continue;
      }
      // The filtered texels as 16-bit channels (pixels 0, 1, 4, 5 and 2, 3, 6, 7).
      __m256i texlo = _mm256_setzero_si256(), texhi = _mm256_setzero_si256();
      if constexpr (textured) {
        const __m256 oow = at[1];
        const __m256 w = _mm256_and_ps(_mm256_div_ps(one, oow), _mm256_cmp_ps(oow, zero, _CMP_NEQ_UQ));
        const __m256 sc = _mm256_mul_ps(_mm256_mul_ps(at[6], w), scale);
        const __m256 tc = _mm256_mul_ps(_mm256_mul_ps(at[7], w), scale);
        if constexpr (bilinearfilter) {
          const __m256i is = floor8(_mm256_sub_ps(_mm256_mul_ps(sc, s256), s128));
          const __m256i it = floor8(_mm256_sub_ps(_mm256_mul_ps(tc, s256), s128));
          const __m256i wx = _mm256_and_si256(is, opaque), wy = _mm256_and_si256(it, opaque);
          const __m256i x0 = _mm256_srai_epi32(is, 8), y0 = _mm256_srai_epi32(it, 8);
          const __m256i xa = wrap8(x0, clamps, widthmask), xb = wrap8(_mm256_add_epi32(x0, ones), clamps, widthmask);
          const __m256i ya = _mm256_slli_epi32(wrap8(y0, clampt, heightmask), wshift);
          const __m256i yb = _mm256_slli_epi32(wrap8(_mm256_add_epi32(y0, ones), clampt, heightmask), wshift);
          __m256i c00, c10, c01, c11;
          if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(xb, _mm256_add_epi32(xa, ones))) == -1) {
            // No lane wraps across: each lane's two texels of a row lie side by side.
            pairs8(texels, _mm256_add_epi32(ya, xa), &c00, &c10);
            pairs8(texels, _mm256_add_epi32(yb, xa), &c01, &c11);
          } else {
            c00 = texels8(texels, _mm256_add_epi32(ya, xa));
            c10 = texels8(texels, _mm256_add_epi32(ya, xb));
            c01 = texels8(texels, _mm256_add_epi32(yb, xa));
            c11 = texels8(texels, _mm256_add_epi32(yb, xb));
          }
          const __m256i wxl = spreadlow8(wx), wyl = spreadlow8(wy), wxh = spreadhigh8(wx), wyh = spreadhigh8(wy);
          texlo = lerp8(lerp8(_mm256_unpacklo_epi8(c00, zeroi), _mm256_unpacklo_epi8(c10, zeroi), wxl),
                        lerp8(_mm256_unpacklo_epi8(c01, zeroi), _mm256_unpacklo_epi8(c11, zeroi), wxl), wyl);
          texhi = lerp8(lerp8(_mm256_unpackhi_epi8(c00, zeroi), _mm256_unpackhi_epi8(c10, zeroi), wxh),
                        lerp8(_mm256_unpackhi_epi8(c01, zeroi), _mm256_unpackhi_epi8(c11, zeroi), wxh), wyh);
        } else {
          const __m256i xi = wrap8(floor8(sc), clamps, widthmask);
          const __m256i yi = _mm256_slli_epi32(wrap8(floor8(tc), clampt, heightmask), wshift);
          const __m256i c = texels8(texels, _mm256_add_epi32(yi, xi));
          texlo = _mm256_unpacklo_epi8(c, zeroi);
          texhi = _mm256_unpackhi_epi8(c, zeroi);
        }
        if constexpr (lodweighted) {
          texlo = _mm256_sub_epi16(texlo, modulate8(texlo, weight));
          texhi = _mm256_sub_epi16(texhi, modulate8(texhi, weight));
        }
      }
      // The iterated colours in the same order.
      __m256i colourv[4];
      for (int32_t k = 0; k < 4; k++) colourv[k] = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(at[2 + k], zero), top255));
      const __m256i bg = _mm256_packs_epi32(colourv[2], colourv[1]), ra = _mm256_packs_epi32(colourv[0], colourv[3]);
      const __m256i iterated = _mm256_shuffle_epi8(_mm256_packus_epi16(bg, ra), regroup);
      const __m256i itlo = _mm256_unpacklo_epi8(iterated, zeroi), ithi = _mm256_unpackhi_epi8(iterated, zeroi);
      // The texels times the iterated colours, or those alone, in pixel order.
      __m256i argb = iterated;
      if constexpr (textured) argb = _mm256_packus_epi16(modulate8(texlo, itlo), modulate8(texhi, ithi));
      const __m256i alphav = _mm256_srli_epi32(argb, 24);
      if (tests.alphatest) mask = _mm256_and_si256(mask, compare8(tests.alphatestfunction, alphav, reference));
      const int32_t lanesset = _mm256_movemask_ps(_mm256_castsi256_ps(mask));
      if (lanesset != 0) {
        __m256i result = argb;
        if constexpr (blend == blend_add) {
          // One times each side, held at 255: a saturating add.
          result = _mm256_adds_epu8(argb, widen565(cp));
        } else if constexpr (blend == blend_alpha || blend == blend_alphaadd) {
          // The source times its alpha plus the destination times one less
          // that alpha (or one), each product rounded, the sum held at 255.
          // An opaque source gives itself, as the scalar row's shortcut does.
          const __m256i destination = widen565(cp);
          const __m256i alo = spreadlow8(alphav), ahi = spreadhigh8(alphav);
          __m256i lo = modulate8(_mm256_unpacklo_epi8(argb, zeroi), alo);
          __m256i hi = modulate8(_mm256_unpackhi_epi8(argb, zeroi), ahi);
          __m256i dlo = _mm256_unpacklo_epi8(destination, zeroi), dhi = _mm256_unpackhi_epi8(destination, zeroi);
          if constexpr (blend == blend_alpha) {
            const __m256i top = _mm256_set1_epi16(255);
            dlo = modulate8(dlo, _mm256_sub_epi16(top, alo));
            dhi = modulate8(dhi, _mm256_sub_epi16(top, ahi));
          }
          result = _mm256_packus_epi16(_mm256_add_epi16(lo, dlo), _mm256_add_epi16(hi, dhi));
        }
        const __m256i c565 = _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(result, 8), _mm256_set1_epi32(0xF800)),
                            _mm256_and_si256(_mm256_srli_epi32(result, 5), _mm256_set1_epi32(0x07E0))),
            _mm256_and_si256(_mm256_srli_epi32(result, 3), _mm256_set1_epi32(0x001F)));
        __m256i colourout = c565;
        if (lanesset != 255) {
          const __m256i old = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(cp)));
          colourout = _mm256_blendv_epi8(old, c565, mask);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(cp), narrow8(colourout));
        if (zp != nullptr && tests.depthwrite)
          _mm_storeu_si128(reinterpret_cast<__m128i *>(zp), narrow8(_mm256_blendv_epi8(stored, zv, mask)));
        if (count < 8) {
          std::memcpy(colourrow + x, colourcopy, static_cast<size_t>(count) * 2);
          if (zp != nullptr && tests.depthwrite) std::memcpy(depthrow + x, depthcopy, static_cast<size_t>(count) * 2);
        }
        written += static_cast<uint64_t>(__builtin_popcount(static_cast<unsigned>(lanesset)));
      }
    }
  }
  drawn.pixels += written;
}
#undef RASTER_WIDE
#endif

// The four-pixel pipeline of a primitive, or null.
triangleproc choosesimd(const setup &u, rowproc fast) {
#if defined(__SSE2__)
  const state &st = *u.s;
  if (!fourpixelrows || fast == nullptr || (st.depthmode == 2 && depthused(st, *u.t))) return nullptr;
  fastblend blend;
  if (!fastblendof(st, &blend)) return nullptr;
  if (u.sampled) {
    const texture::level &lv = st.source->levels[unitlevel(u)];
    bool powers = lv.width > 0 && lv.height > 0 && (lv.width & (lv.width - 1)) == 0 && (lv.height & (lv.height - 1)) == 0;
    if (st.source->format != texel_argb8888 || !powers) return nullptr;
  }
  // The fast row chosen says which pipeline: the iterated colour alone, plain
  // texels, or a pass of a blend of levels; and how it writes.
  const bool lod = u.sampled && st.texrgbfunction == 9, bilinear = u.filter != 0;
#define RASTER_ROWS(rows)                                                                                   \
  if (!u.sampled) {                                                                                         \
    switch (blend) {                                                                                        \
      case blend_opaque: return rows<false, blend_opaque, false, false>;                                    \
      case blend_alpha: return rows<false, blend_alpha, false, false>;                                      \
      case blend_add: return rows<false, blend_add, false, false>;                                          \
      case blend_alphaadd: return rows<false, blend_alphaadd, false, false>;                                \
    }                                                                                                       \
    return nullptr;                                                                                         \
  }                                                                                                         \
  if (lod) {                                                                                                \
    if (bilinear) return blend == blend_add ? rows<true, blend_add, true, true> : rows<true, blend_opaque, true, true>; \
    return blend == blend_add ? rows<false, blend_add, true, true> : rows<false, blend_opaque, true, true>;  \
  }                                                                                                         \
  if (blend == blend_alpha) return bilinear ? rows<true, blend_alpha, false, true> : rows<false, blend_alpha, false, true>; \
  if (blend == blend_alphaadd)                                                                              \
    return bilinear ? rows<true, blend_alphaadd, false, true> : rows<false, blend_alphaadd, false, true>;   \
  return bilinear ? rows<true, blend_opaque, false, true> : rows<false, blend_opaque, false, true>;
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide && eightpixelrows) {
    RASTER_ROWS(widerows)
  }
#endif
  RASTER_ROWS(simdrows)
#undef RASTER_ROWS
#else
  (void)u;
  (void)fast;
  return nullptr;
#endif
}

// The fast row of a primitive's pipeline, or null for the general one.
rowproc choosefastrow(const setup &u) {
  const state &st = *u.s;
  if (!fastrows) return nullptr;
  if (st.chromakeymode != 0 || st.fogmode != 0 || u.t->format != target_rgb565) return nullptr;
  fastblend blend;
  if (!fastblendof(st, &blend)) return nullptr;
  const bool opaque = blend == blend_opaque, alpha = blend == blend_alpha, add = blend == blend_add;
  if (!u.sampled) {
    // The iterated colour and alpha alone (a texture bound and not read included).
    bool iterated = st.colourfunction == 1 && st.colourlocal == 0 && st.colourinvert == 0 && st.alphafunction == 1 &&
                    st.alphalocal == 0 && st.alphainvert == 0;
    if (!iterated) return nullptr;
    switch (blend) {
      case blend_opaque: return fastrow<texel_rgb565, false, false, blend_opaque>;
      case blend_alpha: return fastrow<texel_rgb565, false, false, blend_alpha>;
      case blend_add: return fastrow<texel_rgb565, false, false, blend_add>;
      case blend_alphaadd: return fastrow<texel_rgb565, false, false, blend_alphaadd>;
    }
    return nullptr;
  }
  bool modulate = st.colourfunction == 3 && st.colourfactor == 1 && st.colourlocal == 0 && st.colourother == 1 &&
                  st.colourinvert == 0 && st.alphafunction == 3 && st.alphafactor == 1 && st.alphalocal == 0 &&
                  st.alphaother == 1 && st.alphainvert == 0 && st.texrgbinvert == 0 && st.texalphainvert == 0;
  if (!modulate) return nullptr;
  bool plain = st.texrgbfunction == 1 && st.texalphafunction == 1 && st.texrgbfactor != 13 && st.texalphafactor != 13;
  // One pass of a blend of two levels: each texel less its share of the
  // fraction (or of its complement), written or added.
  bool lodpass = st.texrgbfunction == 9 && st.texalphafunction == 9 && st.texrgbfactor == st.texalphafactor &&
                 (st.texrgbfactor == 5 || st.texrgbfactor == 13);
  bool bilinear = u.filter != 0;
  if (plain && !add) {
    switch (st.source->format) {
#define RASTER_FAST(f)                                                                                             \
  case f:                                                                                                          \
    if (bilinear) {                                                                                                \
      if (opaque) return fastrow<f, true, true, blend_opaque>;                                                     \
      return alpha ? fastrow<f, true, true, blend_alpha> : fastrow<f, true, true, blend_alphaadd>;                 \
    }                                                                                                              \
    if (opaque) return fastrow<f, true, false, blend_opaque>;                                                      \
    return alpha ? fastrow<f, true, false, blend_alpha> : fastrow<f, true, false, blend_alphaadd>;
      RASTER_FORMATS(RASTER_FAST)
#undef RASTER_FAST
    }
  }
  if (lodpass && (opaque || add)) {
    switch (st.source->format) {
#define RASTER_FASTLOD(f)                                                                                  \
  case f:                                                                                                  \
    if (bilinear) return add ? fastrow<f, true, true, blend_add, true> : fastrow<f, true, true, blend_opaque, true>; \
    return add ? fastrow<f, true, false, blend_add, true> : fastrow<f, true, false, blend_opaque, true>;
      RASTER_FORMATS(RASTER_FASTLOD)
#undef RASTER_FASTLOD
    }
  }
  return nullptr;
}

// Chooses the texture levels of a primitive from its texel area against its
// screen area (texel coordinates of the largest level).
void chooselevels(setup &u, const vertex *const v[3], float screenarea) {
  const state &st = *u.s;
  const texture &tex = *st.source;
  u.filter = st.minfilter;
  int32_t top = tex.levelcount - 1;
  float lod = 0.0f;
  if (st.mipmapmode != 0 && top > 0 && screenarea > 0.0f) {
    float k = static_cast<float>(tex.longside) / 256.0f;
    float s[3], t[3];
    for (int32_t i = 0; i < 3; i++) {
      float w = v[i]->oow != 0.0f ? 1.0f / v[i]->oow : 0.0f;
      s[i] = v[i]->sow * w * k;
      t[i] = v[i]->tow * w * k;
    }
    float texarea = std::fabs((s[1] - s[0]) * (t[2] - t[0]) - (s[2] - s[0]) * (t[1] - t[0]));
    if (texarea > 0.0f) lod = 0.5f * std::log2(texarea / screenarea);
  } else if (screenarea > 0.0f && tex.levelcount > 0) {
    lod = 0.0f;
  }
  lod += st.lodbias;
  if (st.mipmapmode == 0 || top <= 0) lod = std::min(lod, 0.0f);
  if (lod < 0.0f) u.filter = st.magfilter;
  float base = std::floor(std::max(lod, 0.0f));
  int32_t first = std::min(static_cast<int32_t>(base), std::max(top, 0));
  if (st.mipmapmode == 0) first = 0;
  if (st.lodblend != 0 && st.mipmapmode != 0) {
    u.levelfirst = first;
    u.levelsecond = std::min(first + 1, std::max(top, 0));
    float fraction = first < top ? std::max(lod, 0.0f) - base : 0.0f;
    u.lodfraction = static_cast<int32_t>(fraction * 255.0f);
  } else {
    if (st.mipmapmode != 0) first = std::min(static_cast<int32_t>(std::floor(std::max(lod, 0.0f) + 0.5f)), top);
    u.levelfirst = u.levelsecond = std::max(first, 0);
    u.lodfraction = 0;
  }
  float k = static_cast<float>(tex.longside) / 256.0f;
  u.scalefirst = k / static_cast<float>(1 << u.levelfirst);
  u.scalesecond = k / static_cast<float>(1 << u.levelsecond);
}

// Whether the combine units read the texture unit: as the other input of
// either unit, or through the texture alpha factor.  A texture bound and not
// read is never sampled (its texels could not change a pixel).
bool readstexture(const state &s) {
  auto texalpha = [](int32_t factor) { return factor == 4 || factor == 12; };
  return s.colourother == 1 || s.alphaother == 1 || texalpha(s.colourfactor) || texalpha(s.alphafactor);
}

void prepare(setup &u, const target &t, const state &s) {
  u.t = &t;
  u.s = &s;
  u.textured = s.source != nullptr && s.source->levelcount > 0 && s.source->longside > 0;
  u.sampled = u.textured && readstexture(s);
  if (u.sampled) {
    u.sampler = samplerof(s.source->format);
    u.plaintexel = s.texrgbfunction == 1 && s.texalphafunction == 1 && s.texrgbinvert == 0 && s.texalphainvert == 0;
  }
  u.constant = unpack(s.constantcolour);
  u.fogon = s.fogmode != 0 ? 1 : 0;
  u.fog = unpack(s.fogcolour);
}

// The clip window inside the target.
void cliparea(const target &t, const state &s, int32_t *x0, int32_t *y0, int32_t *x1, int32_t *y1) {
  *x0 = std::max(s.clipminx, 0);
  *y0 = std::max(s.clipminy, 0);
  *x1 = std::min(s.clipmaxx, t.width);
  *y1 = std::min(s.clipmaxy, t.height);
}

int32_t snap(float v) {
  if (!(v > -32768.0f)) return -32768 * 16;  // also a NaN
  if (v > 32767.0f) return 32767 * 16;
  return static_cast<int32_t>(std::lrint(v * 16.0f));
}

}  // namespace

counters &drawcounters() { return drawn; }

void usefastrows(bool on) { fastrows = on; }
void usefourpixelrows(bool on) { fourpixelrows = on; }
void useeightpixelrows(bool on) { eightpixelrows = on; }

int32_t texelbytes(texelformat format) {
  switch (format) {
    case texel_rgb332:
    case texel_alpha8:
    case texel_intensity8:
    case texel_ai44:
    case texel_index8:
    case texel_index4: return 1;
    case texel_argb8888: return 4;
    default: return 2;
  }
}

uint32_t fetchtexel(const texture &tex, int32_t level, int32_t x, int32_t y) {
  const texture::level &l = tex.levels[level];
  size_t index = static_cast<size_t>(y) * static_cast<size_t>(l.width) + static_cast<size_t>(x);
  const auto *p = static_cast<const uint8_t *>(l.texels);
  switch (tex.format) {
#define RASTER_FETCH(f) \
  case f: return decode<f>(p, index, tex.palette);
    RASTER_FORMATS(RASTER_FETCH)
#undef RASTER_FETCH
  }
  return 0;
}

uint16_t wdepth(float w) {
  if (!(w >= 1.0f)) return 0;  // also a NaN
  if (w >= 65536.0f) return 0xFFFF;
  int32_t exponent;
  float mantissa = std::frexp(w, &exponent);  // w = mantissa x 2^exponent, mantissa in [0.5, 1)
  int32_t e = exponent - 1;                   // w in [2^e, 2^(e + 1))
  int32_t fraction = static_cast<int32_t>((mantissa * 2.0f - 1.0f) * 4096.0f);
  return static_cast<uint16_t>((e << 12) | std::min(fraction, 4095));
}

float fogindextow(int32_t index) {
  return static_cast<float>(1 << (3 + (index >> 2))) / static_cast<float>(8 - (index & 3));
}

int32_t fogamount(const std::array<uint8_t, 64> &table, float w) {
  if (!(w > fogindextow(0))) return table[0];
  if (w >= fogindextow(63)) return table[63];
  int32_t i = 0;
  while (i < 62 && fogindextow(i + 1) <= w) i++;
  float w0 = fogindextow(i), w1 = fogindextow(i + 1);
  float f = (w - w0) / (w1 - w0);
  float v = static_cast<float>(table[i]) + (static_cast<float>(table[i + 1]) - static_cast<float>(table[i])) * f;
  return clampchannel(v + 0.5f);
}

void drawtriangle(const target &t, const state &s, const vertex &a, const vertex &b, const vertex &c) {
  if (t.colour == nullptr) return;
  int32_t X[3] = {snap(a.x), snap(b.x), snap(c.x)};
  int32_t Y[3] = {snap(a.y), snap(b.y), snap(c.y)};
  const vertex *v[3] = {&a, &b, &c};
  int64_t area = static_cast<int64_t>(X[1] - X[0]) * (Y[2] - Y[0]) - static_cast<int64_t>(X[2] - X[0]) * (Y[1] - Y[0]);
  if (area == 0) return;
  if ((s.cullmode == 1 && area < 0) || (s.cullmode == 2 && area > 0)) return;
  if (area < 0) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    std::swap(v[1], v[2]);
    area = -area;
  }
  drawn.triangles++;
  int32_t cx0, cy0, cx1, cy1;
  cliparea(t, s, &cx0, &cy0, &cx1, &cy1);
  // Pixels whose centre (16 x + 8) may lie inside.
  int32_t minx = std::max(cx0, (std::min({X[0], X[1], X[2]}) - 8 + 15) >> 4);
  int32_t maxx = std::min(cx1 - 1, (std::max({X[0], X[1], X[2]}) - 8) >> 4);
  int32_t miny = std::max(cy0, (std::min({Y[0], Y[1], Y[2]}) - 8 + 15) >> 4);
  int32_t maxy = std::min(cy1 - 1, (std::max({Y[0], Y[1], Y[2]}) - 8) >> 4);
  if (minx > maxx || miny > maxy) return;

  // Edge i runs from vertex i to vertex i + 1; inside is E >= 0 on a top or
  // left edge and E > 0 on the others.
  int64_t ea[3], eb[3], ec[3];
  for (int32_t i = 0; i < 3; i++) {
    int32_t j = (i + 1) % 3;
    int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
    bool topleft = dy < 0 || (dy == 0 && dx > 0);
    ea[i] = -dy * 16;  // per pixel in x
    eb[i] = dx * 16;   // per pixel in y
    int64_t px = 16 * static_cast<int64_t>(minx) + 8, py = 16 * static_cast<int64_t>(miny) + 8;
    ec[i] = dx * (py - Y[i]) - dy * (px - X[i]) - (topleft ? 0 : 1);
  }

  setup u;
  prepare(u, t, s);
  // Attribute planes over the snapped positions.
  float fx[3], fy[3];
  for (int32_t i = 0; i < 3; i++) fx[i] = static_cast<float>(X[i]) / 16.0f, fy[i] = static_cast<float>(Y[i]) / 16.0f;
  float farea = (fx[1] - fx[0]) * (fy[2] - fy[0]) - (fx[2] - fx[0]) * (fy[1] - fy[0]);
  if (u.textured) chooselevels(u, v, farea * 0.5f);
  constexpr int32_t attributes = 9;
  float values[3][attributes];
  for (int32_t i = 0; i < 3; i++) {
    const vertex &p = *v[i];
    float row[attributes] = {p.depth, p.oow, p.red, p.green, p.blue, p.alpha, p.sow, p.tow, p.fog};
    std::memcpy(values[i], row, sizeof row);
  }
  float dx[attributes], dy[attributes], base[attributes];
  float ox = static_cast<float>(minx) + 0.5f - fx[0], oy = static_cast<float>(miny) + 0.5f - fy[0];
  for (int32_t k = 0; k < attributes; k++) {
    float d1 = values[1][k] - values[0][k], d2 = values[2][k] - values[0][k];
    dx[k] = (d1 * (fy[2] - fy[0]) - d2 * (fy[1] - fy[0])) / farea;
    dy[k] = (d2 * (fx[1] - fx[0]) - d1 * (fx[2] - fx[0])) / farea;
    base[k] = values[0][k] + dx[k] * ox + dy[k] * oy;
  }

  rowproc walk = choosefastrow(u);
  if (triangleproc four = choosesimd(u, walk); four != nullptr) {
    rowplan plan{minx, maxx, miny, maxy, {ec[0], ec[1], ec[2]}, {ea[0], ea[1], ea[2]}, {eb[0], eb[1], eb[2]}, {}, {}, {}};
    for (int32_t k = 0; k < attributes; k++) plan.base[k] = base[k], plan.dx[k] = dx[k], plan.dy[k] = dy[k];
    four(u, plan);
    return;
  }
  if (walk == nullptr) walk = generalrow;
  for (int32_t y = miny; y <= maxy; y++) {
    float row[attributes];
    float fy0 = static_cast<float>(y - miny);
    for (int32_t k = 0; k < attributes; k++) row[k] = base[k] + dy[k] * fy0;
    int32_t first, last;
    if (rowspan(ec, ea, minx, maxx, &first, &last)) walk(u, y, minx, first, last, row, dx);
    ec[0] += eb[0];
    ec[1] += eb[1];
    ec[2] += eb[2];
  }
}

void drawline(const target &t, const state &s, const vertex &a, const vertex &b) {
  if (t.colour == nullptr) return;
  int32_t cx0, cy0, cx1, cy1;
  cliparea(t, s, &cx0, &cy0, &cx1, &cy1);
  setup u;
  prepare(u, t, s);
  if (u.textured) {
    u.filter = s.magfilter;
    float k = static_cast<float>(s.source->longside) / 256.0f;
    u.scalefirst = u.scalesecond = k;
  }
  float ax = static_cast<float>(snap(a.x)) / 16.0f, ay = static_cast<float>(snap(a.y)) / 16.0f;
  float bx = static_cast<float>(snap(b.x)) / 16.0f, by = static_cast<float>(snap(b.y)) / 16.0f;
  float length = std::max(std::fabs(bx - ax), std::fabs(by - ay));
  int32_t steps = static_cast<int32_t>(std::ceil(length));
  for (int32_t i = 0; i <= steps; i++) {
    float f = steps == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(steps);
    auto at = [&](float p, float q) { return p + (q - p) * f; };
    int32_t x = static_cast<int32_t>(std::floor(at(ax, bx)));
    int32_t y = static_cast<int32_t>(std::floor(at(ay, by)));
    if (x < cx0 || x >= cx1 || y < cy0 || y >= cy1) continue;
    shade(u, x, y, at(a.depth, b.depth), at(a.oow, b.oow), at(a.red, b.red), at(a.green, b.green), at(a.blue, b.blue),
          at(a.alpha, b.alpha), at(a.sow, b.sow), at(a.tow, b.tow), at(a.fog, b.fog));
  }
}

void drawpoint(const target &t, const state &s, const vertex &a) {
  if (t.colour == nullptr) return;
  int32_t cx0, cy0, cx1, cy1;
  cliparea(t, s, &cx0, &cy0, &cx1, &cy1);
  int32_t x = snap(a.x) >> 4, y = snap(a.y) >> 4;
  if (x < cx0 || x >= cx1 || y < cy0 || y >= cy1) return;
  setup u;
  prepare(u, t, s);
  if (u.textured) {
    u.filter = s.magfilter;
    u.scalefirst = u.scalesecond = static_cast<float>(s.source->longside) / 256.0f;
  }
  shade(u, x, y, a.depth, a.oow, a.red, a.green, a.blue, a.alpha, a.sow, a.tow, a.fog);
}

}  // namespace plat::raster

// The raster core: coverage on a 1/16-pixel integer grid with a top-left fill
// rule, attributes from plane equations, perspective-correct texturing with
// point or bilinear filters, the combine units, chroma key, alpha test, table
// fog, the depth test and blending into RGB 565.
#include "plat/raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace plat::raster {
namespace {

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
  X(texel_argb1555) X(texel_argb4444) X(texel_ai88) X(texel_ap88) X(texel_argb8888)

uint32_t sample(const texture &tex, int32_t level, float s, float t, int32_t filter, int32_t clamps, int32_t clampt) {
  switch (tex.format) {
#define RASTER_SAMPLE(f) \
  case f: return sampleof<f>(tex, level, s, t, filter, clamps, clampt);
    RASTER_FORMATS(RASTER_SAMPLE)
#undef RASTER_SAMPLE
  }
  return 0;
}

// What stays fixed for one primitive.
struct setup {
  const target *t;
  const state *s;
  bool textured;
  int32_t levelfirst = 0, levelsecond = 0;  // levels for the lod fraction factors
  int32_t lodfraction = 0;
  int32_t filter = 0;
  float scalefirst = 1.0f, scalesecond = 1.0f;  // texture units to texels of the levels
  argb constant{};
  int32_t fogon = 0;
  argb fog{};
  bool needw = false;
};

// The texture unit's output for the coordinates (s, t) in texture units.
argb textureunit(const setup &u, float s, float t) {
  const state &st = *u.s;
  const texture &tex = *st.source;
  // With the level-of-detail fraction as the factor, the fraction weights the
  // finer level and its complement the coarser one (two passes blend them).
  int32_t level = u.levelfirst;
  float scale = u.scalefirst;
  if (st.texrgbfactor == 13 || st.texalphafactor == 13) {
    level = u.levelsecond;
    scale = u.scalesecond;
  }
  argb texel = unpack(sample(tex, level, s * scale, t * scale, u.filter, st.clamps, st.clampt));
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
           float tow) {
  const state &st = *u.s;
  const target &tg = *u.t;
  uint16_t *zp = nullptr;
  int32_t z = 0;
  if (st.depthmode != 0 && tg.depth != nullptr) {
    zp = tg.depth + static_cast<ptrdiff_t>(y) * tg.pitch + x;
    if (st.depthmode == 2) {
      z = wdepth(oow > 0.0f ? 1.0f / oow : 65536.0f);
    } else {
      z = depth <= 0.0f ? 0 : (depth >= 65535.0f ? 65535 : static_cast<int32_t>(depth));
    }
    z = std::clamp(z + st.depthbias, 0, 65535);
    if (!passes(st.depthfunction, z, *zp)) return;
  }
  argb iterated{clampchannel(a), clampchannel(r), clampchannel(g), clampchannel(b)};
  argb tex{255, 255, 255, 255};
  if (u.textured) {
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
    int32_t f = fogamount(st.fogtable, oow > 0.0f ? 1.0f / oow : 65536.0f);
    outr = outr + mul255(u.fog.r - outr, f);
    outg = outg + mul255(u.fog.g - outg, f);
    outb = outb + mul255(u.fog.b - outb, f);
  }
  uint16_t *cp = tg.colour + static_cast<ptrdiff_t>(y) * tg.pitch + x;
  if (st.blendsource != 4 || st.blenddestination != 0) {
    uint16_t d = *cp;
    int32_t dr = static_cast<int32_t>(expand5(d >> 11)), dg = static_cast<int32_t>(expand6((d >> 5) & 0x3F));
    int32_t db = static_cast<int32_t>(expand5(d & 0x1F));
    auto sourcefactor = [&](int32_t dst) -> int32_t {
      switch (st.blendsource) {
        case 0: return 0;
        case 1: return outa;
        case 2: return dst;
        case 3: return 255;  // the colour buffer keeps no alpha: destination alpha is 1
        case 4: return 255;
        case 5: return 255 - outa;
        case 6: return 255 - dst;
        case 7: return 0;
        case 15: return 0;  // min(source alpha, 1 - destination alpha) with destination alpha 1
        default: return 255;
      }
    };
    auto destinationfactor = [&](int32_t src) -> int32_t {
      switch (st.blenddestination) {
        case 0: return 0;
        case 1: return outa;
        case 2: return src;
        case 3: return 255;
        case 4: return 255;
        case 5: return 255 - outa;
        case 6: return 255 - src;
        case 7: return 0;
        default: return 0;
      }
    };
    outr = clamp255(mul255(outr, sourcefactor(dr)) + mul255(dr, destinationfactor(outr)));
    outg = clamp255(mul255(outg, sourcefactor(dg)) + mul255(dg, destinationfactor(outg)));
    outb = clamp255(mul255(outb, sourcefactor(db)) + mul255(db, destinationfactor(outb)));
  }
  *cp = pack565(static_cast<uint32_t>(outr), static_cast<uint32_t>(outg), static_cast<uint32_t>(outb));
  if (zp != nullptr && st.depthmask != 0) *zp = static_cast<uint16_t>(z);
  drawn.pixels++;
}

// The common pipelines without the general one's switches: the texture
// times the iterated colour (or the iterated colour alone), no chroma key
// and no fog, opaque or alpha-blended.  Results are the general pipeline's.
using rowproc = void (*)(const setup &u, int32_t y, int32_t minx, int32_t maxx, int64_t e0, int64_t e1, int64_t e2,
                         const int64_t *ea, const float *row, const float *dx);

template <texelformat F, bool textured, bool bilinear, bool alphablend>
void fastrow(const setup &u, int32_t y, int32_t minx, int32_t maxx, int64_t e0, int64_t e1, int64_t e2,
             const int64_t *ea, const float *row, const float *dx) {
  const state &st = *u.s;
  const target &tg = *u.t;
  int32_t x = minx;
  while (x <= maxx && (e0 | e1 | e2) < 0) x++, e0 += ea[0], e1 += ea[1], e2 += ea[2];
  if (x > maxx) return;
  uint16_t *colourrow = tg.colour + static_cast<ptrdiff_t>(y) * tg.pitch;
  uint16_t *depthrow = st.depthmode != 0 && tg.depth != nullptr ? tg.depth + static_cast<ptrdiff_t>(y) * tg.pitch : nullptr;
  const int32_t depthmode = st.depthmode, depthfunction = st.depthfunction, depthbias = st.depthbias;
  const bool depthwrite = st.depthmask != 0, alphatest = st.alphatest != cmp_always;
  const int32_t clamps = st.clamps, clampt = st.clampt, level = u.levelfirst;
  const float scale = u.scalefirst;
  float a[8];
  const float start = static_cast<float>(x - minx);
  for (int32_t k = 0; k < 8; k++) a[k] = row[k] + dx[k] * start;
  uint64_t written = 0;
  for (; x <= maxx && (e0 | e1 | e2) >= 0; x++, e0 += ea[0], e1 += ea[1], e2 += ea[2]) {
    const float depth = a[0], oow = a[1];
    const float ar = a[2], ag = a[3], ab = a[4], aa = a[5], sow = a[6], tow = a[7];
    for (int32_t k = 0; k < 8; k++) a[k] += dx[k];
    int32_t z = 0;
    if (depthrow != nullptr) {
      if (depthmode == 2) {
        z = wdepth(oow > 0.0f ? 1.0f / oow : 65536.0f);
      } else {
        z = depth <= 0.0f ? 0 : (depth >= 65535.0f ? 65535 : static_cast<int32_t>(depth));
      }
      z = std::clamp(z + depthbias, 0, 65535);
      if (!passes(depthfunction, z, depthrow[x])) continue;
    }
    int32_t ir = clampchannel(ar), ig = clampchannel(ag), ib = clampchannel(ab), ia = clampchannel(aa);
    int32_t outr = ir, outg = ig, outb = ib, outa = ia;
    if constexpr (textured) {
      float w = oow != 0.0f ? 1.0f / oow : 0.0f;
      uint32_t texel = sampleof<F>(*st.source, level, sow * w * scale, tow * w * scale, bilinear ? 1 : 0, clamps, clampt);
      outr = mul255(static_cast<int32_t>((texel >> 16) & 0xFF), ir);
      outg = mul255(static_cast<int32_t>((texel >> 8) & 0xFF), ig);
      outb = mul255(static_cast<int32_t>(texel & 0xFF), ib);
      outa = mul255(static_cast<int32_t>(texel >> 24), ia);
    }
    if (alphatest && !passes(st.alphatest, outa, st.alpharef & 0xFF)) continue;
    uint16_t *cp = colourrow + x;
    if constexpr (alphablend) {
      if (outa != 255) {  // opaque: the blend gives the source exactly
        uint16_t d = *cp;
        int32_t dr = static_cast<int32_t>(expand5(d >> 11)), dg = static_cast<int32_t>(expand6((d >> 5) & 0x3F));
        int32_t db = static_cast<int32_t>(expand5(d & 0x1F));
        outr = clamp255(mul255(outr, outa) + mul255(dr, 255 - outa));
        outg = clamp255(mul255(outg, outa) + mul255(dg, 255 - outa));
        outb = clamp255(mul255(outb, outa) + mul255(db, 255 - outa));
      }
    }
    *cp = pack565(static_cast<uint32_t>(outr), static_cast<uint32_t>(outg), static_cast<uint32_t>(outb));
    if (depthrow != nullptr && depthwrite) depthrow[x] = static_cast<uint16_t>(z);
    written++;
  }
  drawn.pixels += written;
}

// The general pipeline's row: the same walk, every pixel through shade.
void generalrow(const setup &u, int32_t y, int32_t minx, int32_t maxx, int64_t e0, int64_t e1, int64_t e2,
                const int64_t *ea, const float *row, const float *dx) {
  int32_t x = minx;
  while (x <= maxx && (e0 | e1 | e2) < 0) x++, e0 += ea[0], e1 += ea[1], e2 += ea[2];
  if (x > maxx) return;
  float a[8];
  const float start = static_cast<float>(x - minx);
  for (int32_t k = 0; k < 8; k++) a[k] = row[k] + dx[k] * start;
  for (; x <= maxx && (e0 | e1 | e2) >= 0; x++, e0 += ea[0], e1 += ea[1], e2 += ea[2]) {
    shade(u, x, y, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    for (int32_t k = 0; k < 8; k++) a[k] += dx[k];
  }
}

// The fast row of a primitive's pipeline, or null for the general one.
rowproc choosefastrow(const setup &u) {
  const state &st = *u.s;
  if (st.chromakeymode != 0 || st.fogmode != 0) return nullptr;
  bool opaque = st.blendsource == 4 && st.blenddestination == 0;
  bool alpha = st.blendsource == 1 && st.blenddestination == 5;
  if (!opaque && !alpha) return nullptr;
  if (!u.textured) {
    bool iterated = st.colourfunction == 1 && st.colourlocal == 0 && st.colourinvert == 0 && st.alphafunction == 1 &&
                    st.alphalocal == 0 && st.alphainvert == 0;
    if (!iterated) return nullptr;
    return alpha ? fastrow<texel_rgb565, false, false, true> : fastrow<texel_rgb565, false, false, false>;
  }
  bool modulate = st.colourfunction == 3 && st.colourfactor == 1 && st.colourlocal == 0 && st.colourother == 1 &&
                  st.colourinvert == 0 && st.alphafunction == 3 && st.alphafactor == 1 && st.alphalocal == 0 &&
                  st.alphaother == 1 && st.alphainvert == 0 && st.texrgbfunction == 1 && st.texalphafunction == 1 &&
                  st.texrgbinvert == 0 && st.texalphainvert == 0 && st.texrgbfactor != 13 && st.texalphafactor != 13;
  if (!modulate) return nullptr;
  bool bilinear = u.filter != 0;
  switch (st.source->format) {
#define RASTER_FAST(f)                                                                       \
  case f:                                                                                    \
    if (bilinear) return alpha ? fastrow<f, true, true, true> : fastrow<f, true, true, false>; \
    return alpha ? fastrow<f, true, false, true> : fastrow<f, true, false, false>;
    RASTER_FORMATS(RASTER_FAST)
#undef RASTER_FAST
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

void prepare(setup &u, const target &t, const state &s) {
  u.t = &t;
  u.s = &s;
  u.textured = s.source != nullptr && s.source->levelcount > 0 && s.source->longside > 0;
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

int32_t texelbytes(texelformat format) {
  switch (format) {
    case texel_rgb332:
    case texel_alpha8:
    case texel_intensity8:
    case texel_ai44:
    case texel_index8: return 1;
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
    float row[attributes] = {p.depth, p.oow, p.red, p.green, p.blue, p.alpha, p.sow, p.tow, 0.0f};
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
  if (walk == nullptr) walk = generalrow;
  for (int32_t y = miny; y <= maxy; y++) {
    float row[attributes];
    float fy0 = static_cast<float>(y - miny);
    for (int32_t k = 0; k < attributes; k++) row[k] = base[k] + dy[k] * fy0;
    walk(u, y, minx, maxx, ec[0], ec[1], ec[2], ea, row, dx);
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
          at(a.alpha, b.alpha), at(a.sow, b.sow), at(a.tow, b.tow));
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
  shade(u, x, y, a.depth, a.oow, a.red, a.green, a.blue, a.alpha, a.sow, a.tow);
}

}  // namespace plat::raster

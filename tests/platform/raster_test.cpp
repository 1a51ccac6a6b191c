// The raster core: coverage and the fill rule, interpolation, texturing and
// filters, the tests, blending and fog, and a golden picture as a hash.
#include "plat/raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace plat::raster;

struct canvas {
  int32_t width, height;
  std::vector<uint16_t> colour, depth;
  canvas(int32_t w, int32_t h) : width(w), height(h), colour(size_t(w) * h, 0), depth(size_t(w) * h, 0xFFFF) {}
  target tg() { return {colour.data(), depth.data(), width, height, width}; }
  uint16_t at(int32_t x, int32_t y) const { return colour[size_t(y) * width + x]; }
  int32_t count(uint16_t value) const {
    int32_t n = 0;
    for (uint16_t c : colour) n += c == value ? 1 : 0;
    return n;
  }
};

state plain(int32_t w, int32_t h) {
  state s;
  s.clipmaxx = w;
  s.clipmaxy = h;
  return s;
}

vertex at(float x, float y, uint32_t argbcolour = 0xFFFFFFFF, float depth = 0.0f) {
  return {x,
          y,
          depth,
          1.0f,
          float((argbcolour >> 16) & 0xFF),
          float((argbcolour >> 8) & 0xFF),
          float(argbcolour & 0xFF),
          float(argbcolour >> 24),
          0.0f,
          0.0f};
}

uint64_t fnv(const std::vector<uint16_t> &pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint16_t p : pixels) {
    h = (h ^ (p & 0xFF)) * 1099511628211ull;
    h = (h ^ (p >> 8)) * 1099511628211ull;
  }
  return h;
}

TEST(Raster, SharedEdgesCoverEveryPixelOnce) {
  // Additive blending shows a pixel drawn twice.  Quads split along both
  // diagonals, at whole and fractional positions, fan triangles round a centre.
  struct quad {
    float x0, y0, x1, y1;
  };
  for (quad q : {quad{2, 2, 10, 9}, quad{1.25f, 0.5f, 13.75f, 7.4375f}, quad{-3.5f, -2, 5.0625f, 4.5f}}) {
    canvas c(16, 12);
    state s = plain(16, 12);
    s.blendsource = 4;
    s.blenddestination = 4;
    vertex p0 = at(q.x0, q.y0, 0xFF080808), p1 = at(q.x1, q.y0, 0xFF080808), p2 = at(q.x1, q.y1, 0xFF080808),
           p3 = at(q.x0, q.y1, 0xFF080808);
    drawtriangle(c.tg(), s, p0, p1, p2);
    drawtriangle(c.tg(), s, p2, p3, p0);
    vertex m = at((q.x0 + q.x1) / 2, (q.y0 + q.y1) / 2, 0xFF080808);
    canvas d(16, 12);
    drawtriangle(d.tg(), s, p0, p1, m);
    drawtriangle(d.tg(), s, p1, p2, m);
    drawtriangle(d.tg(), s, p2, p3, m);
    drawtriangle(d.tg(), s, p3, p0, m);
    uint16_t once = pack565(8, 8, 8);
    int32_t inside = 0;
    for (int32_t y = 0; y < 12; y++)
      for (int32_t x = 0; x < 16; x++) {
        float cx = x + 0.5f, cy = y + 0.5f;
        bool in = cx >= q.x0 && cx < q.x1 && cy >= q.y0 && cy < q.y1;  // top and left edges included
        inside += in ? 1 : 0;
        EXPECT_EQ(c.at(x, y), in ? once : 0) << x << "," << y;
        EXPECT_EQ(d.at(x, y), in ? once : 0) << x << "," << y;
      }
    EXPECT_GT(inside, 0);
  }
}

TEST(Raster, CullingAndDegenerateTriangles) {
  canvas c(8, 8);
  state s = plain(8, 8);
  vertex a = at(0, 0), b = at(8, 0), d = at(0, 8);  // positive area with y down
  s.cullmode = 2;
  drawtriangle(c.tg(), s, a, b, d);
  EXPECT_EQ(c.count(0), 64);
  drawtriangle(c.tg(), s, a, d, b);
  EXPECT_GT(c.count(0xFFFF), 0);
  canvas e(8, 8);
  s.cullmode = 0;
  drawtriangle(e.tg(), s, a, a, b);              // no area
  drawtriangle(e.tg(), s, at(0, 0), at(4, 4), at(8, 8));  // a line
  vertex nan = at(std::nanf(""), 1);
  drawtriangle(e.tg(), s, nan, b, d);            // a NaN position stays on the grid's edge
  state clipped = plain(8, 8);
  clipped.clipminx = 2, clipped.clipmaxx = 4, clipped.clipminy = 1, clipped.clipmaxy = 3;
  canvas f(8, 8);
  drawtriangle(f.tg(), clipped, at(-100, -100), at(300, -100), at(-100, 300));
  EXPECT_EQ(f.count(0xFFFF), 4);
  EXPECT_EQ(f.at(2, 1), 0xFFFF);
  EXPECT_EQ(f.at(4, 1), 0);
}

TEST(Raster, GouraudColourIsInterpolatedAtPixelCentres) {
  canvas c(16, 4);
  state s = plain(16, 4);
  // Red runs from 0 at x 0 to 256 at x 16: pixel x has 16 x + 8.
  vertex a = at(0, 0, 0xFF000000), b = at(16, 0, 0xFF000000), d = at(0, 4, 0xFF000000), e = at(16, 4, 0xFF000000);
  b.red = 256, e.red = 256;
  drawtriangle(c.tg(), s, a, b, e);
  drawtriangle(c.tg(), s, e, d, a);
  for (int32_t x = 0; x < 16; x++) {
    uint32_t red = std::min(16 * x + 8, 255);
    EXPECT_EQ(c.at(x, 2), pack565(red, 0, 0)) << x;
  }
}

struct texturefixture {
  std::vector<uint16_t> texels;
  texture tex;
  texturefixture(int32_t w, int32_t h, uint16_t (*pattern)(int32_t, int32_t)) {
    texels.resize(size_t(w) * h);
    for (int32_t y = 0; y < h; y++)
      for (int32_t x = 0; x < w; x++) texels[size_t(y) * w + x] = pattern(x, y);
    tex.format = texel_rgb565;
    tex.levelcount = 1;
    tex.levels[0] = {texels.data(), w, h};
    tex.longside = std::max(w, h);
  }
};

// A textured rectangle over the whole canvas with coordinates (s, t) 0..256
// at its corners and the given w at the left and right.
void texturedrect(canvas &c, const state &s, float wleft, float wright, float smax = 256, float tmax = 256) {
  auto v = [&](float x, float y, float sc, float tc, float w) {
    vertex p = at(x, y);
    p.oow = 1.0f / w;
    p.sow = sc / w;
    p.tow = tc / w;
    return p;
  };
  float W = float(c.width), H = float(c.height);
  vertex a = v(0, 0, 0, 0, wleft), b = v(W, 0, smax, 0, wright), d = v(W, H, smax, tmax, wright),
         e = v(0, H, 0, tmax, wleft);
  drawtriangle(c.tg(), s, a, b, d);
  drawtriangle(c.tg(), s, d, e, a);
}

state texturing(int32_t w, int32_t h, const texture &t) {
  state s = plain(w, h);
  s.source = &t;
  s.colourfunction = 3;  // the texture times the iterated colour (white)
  s.colourfactor = 1;
  s.colourother = 1;
  return s;
}

TEST(Raster, PointSamplingMapsTexelsOneToOne) {
  texturefixture f(8, 8, [](int32_t x, int32_t y) { return uint16_t(pack565(x * 32, y * 32, 0)); });
  canvas c(8, 8);
  texturedrect(c, texturing(8, 8, f.tex), 1, 1);
  for (int32_t y = 0; y < 8; y++)
    for (int32_t x = 0; x < 8; x++) EXPECT_EQ(c.at(x, y), f.texels[size_t(y) * 8 + x]) << x << "," << y;
}

TEST(Raster, PerspectiveDivisionFollowsW) {
  // With w 1 on the left and 3 on the right, s / w and 1 / w run linearly
  // across the screen, so the texel column at screen fraction t is
  // 8 t / (3 - 2 t); affine interpolation would give 8 t.
  texturefixture f(8, 1, [](int32_t x, int32_t) { return uint16_t(pack565(x * 32, 0, 0)); });
  canvas c(64, 1);
  texturedrect(c, texturing(64, 1, f.tex), 1, 3, 256, 32);
  for (int32_t px = 0; px < 64; px++) {
    double t = (px + 0.5) / 64.0;
    int32_t column = int32_t(std::floor(8.0 * t / (3.0 - 2.0 * t)));
    EXPECT_EQ(c.at(px, 0), pack565(column * 32, 0, 0)) << px;
  }
}

TEST(Raster, BilinearFilterAndAddressModes) {
  // Two texels: black and white.  Bilinear sampling between their centres
  // mixes them; at the outer edges wrapping mixes in the other texel and
  // clamping does not.
  texturefixture f(2, 1, [](int32_t x, int32_t) { return uint16_t(x == 0 ? 0x0000 : 0xFFFF); });
  struct row {
    int32_t clamp;
    int32_t pixel;
    uint16_t expected;
  };
  // Pixel p samples s = (p + 0.5) / 4 texels; the weights come in 1/256 steps.
  for (row r : {row{0, 3, pack565(96, 96, 96)}, row{1, 3, pack565(96, 96, 96)},      // between the centres
                row{0, 4, pack565(159, 159, 159)}, row{1, 4, pack565(159, 159, 159)},
                row{1, 0, 0x0000}, row{1, 7, 0xFFFF},                                 // clamped edges
                row{0, 0, pack565(96, 96, 96)}, row{0, 7, pack565(159, 159, 159)}}) {  // wrapped edges
    canvas c(8, 1);
    state s = texturing(8, 1, f.tex);
    s.minfilter = s.magfilter = 1;
    s.clamps = s.clampt = r.clamp;
    texturedrect(c, s, 1, 1, 256, 128);
    EXPECT_EQ(c.at(r.pixel, 0), r.expected) << r.clamp << " " << r.pixel;
  }
  // Coordinates past the texture: wrap repeats it, clamp holds the edge texel.
  for (int32_t clamp : {0, 1}) {
    canvas c(8, 1);
    state s = texturing(8, 1, f.tex);
    s.clamps = s.clampt = clamp;
    texturedrect(c, s, 1, 1, 512, 128);
    EXPECT_EQ(c.at(4, 0), clamp != 0 ? 0xFFFF : 0x0000);
  }
}

TEST(Raster, DepthTestKeepsTheNearestWhateverTheOrder) {
  for (int32_t mode : {1, 2}) {
    for (bool nearfirst : {true, false}) {
      canvas c(8, 8);
      state s = plain(8, 8);
      s.depthmode = mode;
      s.depthfunction = cmp_lessequal;
      s.depthmask = 1;
      auto square = [&](uint32_t colour, float depth, float w) {
        vertex a = at(0, 0, colour, depth), b = at(8, 0, colour, depth), d = at(8, 8, colour, depth),
               e = at(0, 8, colour, depth);
        for (vertex *p : {&a, &b, &d, &e}) p->oow = 1.0f / w;
        drawtriangle(c.tg(), s, a, b, d);
        drawtriangle(c.tg(), s, d, e, a);
      };
      if (nearfirst) {
        square(0xFFFF0000, 1000, 2);
        square(0xFF0000FF, 2000, 4);
      } else {
        square(0xFF0000FF, 2000, 4);
        square(0xFFFF0000, 1000, 2);
      }
      EXPECT_EQ(c.count(pack565(255, 0, 0)), 64) << mode << nearfirst;
      EXPECT_EQ(c.depth[0], mode == 1 ? 1000 : wdepth(2.0f));
    }
  }
  EXPECT_EQ(wdepth(1.0f), 0);
  EXPECT_EQ(wdepth(2.0f), 0x1000);
  EXPECT_EQ(wdepth(3.0f), 0x1800);
  EXPECT_EQ(wdepth(70000.0f), 0xFFFF);
  EXPECT_LT(wdepth(100.0f), wdepth(101.0f));
}

TEST(Raster, BlendAlphaTestAndChromaKey) {
  // Source colour (200, 100, 40) with alpha 128 over a destination that the
  // buffer holds as (82, 162, 247).  Each row gives the source and destination
  // factors and the blend expected per channel from source s and destination d.
  auto mix = [](int32_t a, int32_t b) { return (2 * a * b + 255) / 510; };  // a x b / 255 rounded
  struct row {
    int32_t source, destination;
    int32_t (*expected)(int32_t s, int32_t d, int32_t (*mix)(int32_t, int32_t));
  };
  const row rows[] = {
      {1, 5, [](int32_t s, int32_t d, int32_t (*m)(int32_t, int32_t)) { return m(s, 128) + m(d, 127); }},  // alpha
      {1, 4, [](int32_t s, int32_t d, int32_t (*m)(int32_t, int32_t)) { return std::min(m(s, 128) + d, 255); }},
      {0, 5, [](int32_t, int32_t d, int32_t (*m)(int32_t, int32_t)) { return m(d, 127); }},  // darken
      {2, 0, [](int32_t s, int32_t d, int32_t (*m)(int32_t, int32_t)) { return m(s, d); }},  // modulate
  };
  uint16_t background = pack565(80, 160, 240);
  int32_t dr = int32_t(expand5(background >> 11)), dg = int32_t(expand6((background >> 5) & 63)),
          db = int32_t(expand5(background & 31));
  ASSERT_EQ(dr, 82);
  for (const row &r : rows) {
    canvas c(4, 4);
    std::fill(c.colour.begin(), c.colour.end(), background);
    state s = plain(4, 4);
    s.blendsource = r.source;
    s.blenddestination = r.destination;
    drawtriangle(c.tg(), s, at(0, 0, 0x80C86428), at(4, 0, 0x80C86428), at(0, 4, 0x80C86428));
    int32_t (*m)(int32_t, int32_t) = mix;
    EXPECT_EQ(c.at(0, 0), pack565(uint32_t(r.expected(200, dr, m)), uint32_t(r.expected(100, dg, m)),
                                  uint32_t(r.expected(40, db, m))))
        << r.source << "," << r.destination;
    EXPECT_EQ(c.at(3, 3), background);  // outside the triangle
  }
  // Alpha test: alpha 128 passes greater-or-equal 128, fails 129.
  for (int32_t reference : {128, 129}) {
    canvas c(4, 4);
    state s = plain(4, 4);
    s.alphatest = cmp_greaterequal;
    s.alpharef = reference;
    drawtriangle(c.tg(), s, at(0, 0, 0x80FFFFFF), at(4, 0, 0x80FFFFFF), at(0, 4, 0x80FFFFFF));
    EXPECT_EQ(c.at(0, 0), reference == 128 ? 0xFFFF : 0);
  }
  // Chroma key: texels of the key colour leave the pixel alone.
  texturefixture f(2, 1, [](int32_t x, int32_t) { return uint16_t(x == 0 ? 0xF81F : 0x07E0); });
  canvas c(8, 1);
  state s = texturing(8, 1, f.tex);
  s.chromakeymode = 1;
  s.chromakey = 0x00FF00FF;
  texturedrect(c, s, 1, 1, 256, 128);
  EXPECT_EQ(c.at(0, 0), 0);
  EXPECT_EQ(c.at(7, 0), 0x07E0);
}

TEST(Raster, TableFogByW) {
  EXPECT_FLOAT_EQ(fogindextow(0), 1.0f);
  EXPECT_FLOAT_EQ(fogindextow(3), 8.0f / 5.0f);
  EXPECT_FLOAT_EQ(fogindextow(4), 2.0f);
  EXPECT_FLOAT_EQ(fogindextow(63), float(1 << 18) / 5.0f);
  std::array<uint8_t, 64> table{};
  for (int32_t i = 0; i < 64; i++) table[size_t(i)] = uint8_t(i * 4);
  EXPECT_EQ(fogamount(table, 0.5f), 0);
  EXPECT_EQ(fogamount(table, 2.0f), 16);
  EXPECT_EQ(fogamount(table, 1e9f), 252);
  EXPECT_EQ(fogamount(table, (fogindextow(4) + fogindextow(5)) / 2), 18);
  // Full fog paints the fog colour.
  canvas c(4, 4);
  state s = plain(4, 4);
  s.fogmode = 2;
  s.fogcolour = 0x0000FF00;
  s.fogtable.fill(255);
  drawtriangle(c.tg(), s, at(0, 0), at(4, 0), at(0, 4));
  EXPECT_EQ(c.at(0, 0), pack565(0, 255, 0));
}

TEST(Raster, TexelFormatsDecode) {
  uint32_t palette[256] = {};
  palette[7] = 0xFF102030;
  struct row {
    texelformat format;
    uint32_t raw;
    uint32_t expected;
  };
  const row rows[] = {
      {texel_rgb565, 0xF800, 0xFFFF0000},   {texel_argb1555, 0x7C00, 0x00FF0000}, {texel_argb1555, 0x801F, 0xFF0000FF},
      {texel_argb4444, 0x8F00, 0x88FF0000}, {texel_ai44, 0xF3, 0xFF333333},        {texel_index8, 7, 0xFF102030},
      {texel_ap88, 0x4007, 0x40102030},     {texel_ai88, 0x80FF, 0x80FFFFFF},       {texel_alpha8, 0x12, 0x12FFFFFF},
      {texel_intensity8, 0x12, 0xFF121212}, {texel_rgb332, 0xE0, 0xFFFF0000},
  };
  for (const row &r : rows) {
    uint32_t store = r.raw;
    texture t;
    t.format = r.format;
    t.levelcount = 1;
    t.levels[0] = {&store, 1, 1};
    t.longside = 1;
    t.palette = palette;
    EXPECT_EQ(fetchtexel(t, 0, 0, 0), r.expected) << int(r.format);
  }
}

TEST(Raster, GoldenTexturedDepthTestedScene) {
  // Three overlapping, perspective-textured, bilinear, Gouraud-shaded and
  // depth-tested triangles; the picture's hash is pinned.
  texturefixture f(16, 16, [](int32_t x, int32_t y) {
    return uint16_t(((x ^ y) & 4) != 0 ? pack565(240, 200, 40) : pack565(20, 60, 220));
  });
  canvas c(64, 48);
  state s = texturing(64, 48, f.tex);
  s.minfilter = s.magfilter = 1;
  s.colourlocal = 0;
  s.colourfactor = 1;
  s.depthmode = 1;
  s.depthfunction = cmp_lessequal;
  s.depthmask = 1;
  auto v = [](float x, float y, float z, float w, float sc, float tc, uint32_t colour) {
    vertex p = at(x, y, colour, z);
    p.oow = 1.0f / w;
    p.sow = sc / w;
    p.tow = tc / w;
    return p;
  };
  drawtriangle(c.tg(), s, v(2, 3, 30000, 1, 0, 0, 0xFFFFFFFF), v(60, 8, 10000, 3, 512, 0, 0xFFFF8080),
               v(10, 44, 50000, 2, 0, 384, 0xFF80FF80));
  drawtriangle(c.tg(), s, v(30.3f, 1.7f, 20000, 1.5f, 256, 0, 0xFF8080FF), v(63, 40, 20000, 1, 256, 256, 0xFFFFFFFF),
               v(5, 30, 20000, 1, 0, 256, 0xFFFFFF00));
  s.clamps = s.clampt = 1;
  drawtriangle(c.tg(), s, v(0, 47, 5000, 4, -64, 300, 0xFFFFFFFF), v(40, 20, 60000, 1, 128, 0, 0xFF404040),
               v(64, 48, 5000, 4, 300, 300, 0xFFFFFFFF));
  EXPECT_EQ(fnv(c.colour), 18298746066431682159ull);
  EXPECT_EQ(fnv(c.depth), 12884112786456449398ull);
}

TEST(Raster, FourPixelRowsDrawWhatSinglePixelsDraw) {
  // Random triangles, far-off coordinates and out-of-range colours included,
  // over every filter, address mode, depth and blend choice the four- and
  // eight-pixel rows take (the eight-pixel ones where the processor has
  // them), with short spans ending on the target's last pixel; every way the
  // pictures and depth buffers agree with single pixels.
  std::vector<uint32_t> texels(64 * 32);
  uint32_t seed = 5;
  auto next = [&]() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (uint32_t &t : texels) t = next() * 2654435761u;
  texture tex;
  tex.format = texel_argb8888;
  tex.levelcount = 1;
  tex.levels[0] = {texels.data(), 64, 32};
  tex.longside = 64;
  struct tests {
    int32_t depthfunction, depthbias, alphatest, alpharef;
  };
  const tests kinds[] = {{cmp_lessequal, 5, cmp_greaterequal, 40}, {cmp_greater, -3, cmp_less, 200},
                         {cmp_notequal, 0, cmp_equal, 255},       {cmp_less, 70000, cmp_notequal, 0},
                         {cmp_greaterequal, -70000, cmp_greater, 128}, {cmp_equal, 0, cmp_lessequal, 100}};
  for (const tests &kind : kinds) {
    for (int32_t config = 0; config < 16; config++) {
      if (&kind != &kinds[0] && (config & 12) == 0) continue;  // neither test on: the same for every kind
      // pass 0 single pixels, 1 four-pixel rows, 2 eight-pixel rows
      std::vector<uint16_t> colour[3], depth[3];
      for (int32_t pass = 0; pass < 3; pass++) {
        usefourpixelrows(pass != 0);
        useeightpixelrows(pass == 2);
        colour[pass].assign(200 * 150, 0x1234);
        depth[pass].assign(200 * 150, 0x8000);
        target t{colour[pass].data(), depth[pass].data(), 200, 150, 200};
        state s = texturing(200, 150, tex);
        s.alphafunction = 3, s.alphafactor = 1, s.alphaother = 1;
        s.minfilter = s.magfilter = config & 1;
        s.clamps = s.clampt = (config >> 1) & 1;
        if ((config & 4) != 0)
          s.depthmode = 1, s.depthfunction = kind.depthfunction, s.depthmask = 1, s.depthbias = kind.depthbias;
        if ((config & 8) != 0)
          s.blendsource = 1, s.blenddestination = 5, s.alphatest = kind.alphatest, s.alpharef = kind.alpharef;
        seed = uint32_t(config) + 1;
        for (int32_t i = 0; i < 300; i++) {
          vertex v[3];
          for (vertex &p : v) {
            float w = 0.5f + float(next() % 1000) / 200.0f;
            p = vertex{float(next() % 2400) / 10 - 20, float(next() % 1800) / 10 - 15, float(next() % 70000) - 2000,
                       1.0f / w, float(next() % 300) - 20, float(next() % 300) - 20, float(next() % 300) - 20,
                       float(next() % 300) - 20, (float(next() % 1200) - 300) / w, (float(next() % 1200) - 300) / w};
          }
          drawtriangle(t, s, v[0], v[1], v[2]);
        }
        // Thin slivers: spans of one to a few pixels, some ending at the last pixel.
        for (int32_t i = 0; i < 40; i++) {
          float x = float(next() % 2000) / 10, y = float(next() % 1500) / 10, width = float(next() % 90) / 10;
          vertex a{x, y, 30000, 1, 255, 255, 255, 255, 0, 0}, b{x + width, y + 6, 20000, 0.5f, 200, 100, 50, 255, 90, 40};
          vertex c{x + width * 0.5f, y + 12, 40000, 0.25f, 10, 20, 30, 128, 30, 120};
          drawtriangle(t, s, a, b, c);
        }
        drawtriangle(t, s, vertex{195.2f, 140, 100, 1, 255, 255, 255, 255, 0, 0},
                     vertex{200, 140, 100, 1, 255, 255, 255, 255, 20, 0}, vertex{200, 150, 100, 1, 255, 255, 255, 255, 20, 20});
      }
      usefourpixelrows(true);
      useeightpixelrows(true);
      for (int32_t pass = 1; pass < 3; pass++) {
        EXPECT_EQ(colour[pass], colour[0]) << "configuration " << config << " depth " << kind.depthfunction << " pass " << pass;
        EXPECT_EQ(depth[pass], depth[0]) << "configuration " << config << " depth " << kind.depthfunction << " pass " << pass;
      }
    }
  }
}

}  // namespace

namespace {

using namespace plat::raster;

// A 32-bit canvas (with its own 16-bit depth buffer).
struct canvas32 {
  int32_t width, height;
  std::vector<uint32_t> colour;
  std::vector<uint16_t> depth;
  canvas32(int32_t w, int32_t h, uint32_t fill) : width(w), height(h), colour(size_t(w) * h, fill), depth(size_t(w) * h, 0xFFFF) {}
  target tg() {
    target t{reinterpret_cast<uint16_t *>(colour.data()), depth.data(), width, height, width};
    t.format = target_argb8888;
    return t;
  }
  uint32_t at(int32_t x, int32_t y) const { return colour[size_t(y) * width + x]; }
};

vertex coloured(float x, float y, uint32_t argbcolour) {
  vertex v{x, y, 0.0f, 1.0f, float((argbcolour >> 16) & 0xFF), float((argbcolour >> 8) & 0xFF), float(argbcolour & 0xFF),
           float(argbcolour >> 24), 0.0f, 0.0f};
  return v;
}

TEST(Raster, TargetFormatsPackTheirPixels) {
  // One opaque colour into each layout.
  const uint32_t colour = 0xFFF08040;
  state s = plain(4, 4);
  canvas c565(4, 4);
  drawtriangle(c565.tg(), s, coloured(0, 0, colour), coloured(8, 0, colour), coloured(0, 8, colour));
  EXPECT_EQ(c565.at(0, 0), pack565(0xF0, 0x80, 0x40));
  canvas c555(4, 4);
  target t555 = c555.tg();
  t555.format = target_rgb555;
  drawtriangle(t555, s, coloured(0, 0, colour), coloured(8, 0, colour), coloured(0, 8, colour));
  EXPECT_EQ(c555.at(0, 0), pack555(0xF0, 0x80, 0x40));
  EXPECT_EQ(c555.at(0, 0), (0xF0 >> 3) << 10 | (0x80 >> 3) << 5 | (0x40 >> 3));
  canvas32 c32(4, 4, 0);
  drawtriangle(c32.tg(), s, coloured(0, 0, colour), coloured(8, 0, colour), coloured(0, 8, colour));
  EXPECT_EQ(c32.at(0, 0), colour);
  // Lines and points go the same way.
  canvas32 l32(4, 4, 0);
  drawline(l32.tg(), s, coloured(0, 1, 0x80112233), coloured(3, 1, 0x80112233));
  drawpoint(l32.tg(), s, coloured(2, 3, 0xFF445566));
  EXPECT_EQ(l32.at(1, 1), 0x80112233u);
  EXPECT_EQ(l32.at(2, 3), 0xFF445566u);
}

TEST(Raster, BlendFactorsOfEitherSidesColourAndDestinationAlpha) {
  // Source 0x80 grey with alpha 0x40 over a destination 0xC0 grey with alpha 0x20.
  struct row {
    const char *name;
    int32_t source, destination;
    int32_t channel;  // the expected result per channel
  } rows[] = {
      {"source colour, zero", blend_sourcecolour, 0, 0x80 * 0x80 / 255},
      {"one, destination colour", 4, blend_destinationcolour, std::min(255, 0x80 + (0xC0 * 0xC0 + 127) / 255)},
      {"inverse source colour, zero", blend_invsourcecolour, 0, (0x80 * 0x7F + 127) / 255},
      {"zero, inverse destination colour", 0, blend_invdestinationcolour, (0xC0 * 0x3F + 127) / 255},
      {"destination alpha, zero", 3, 0, (0x80 * 0x20 + 127) / 255},
      {"inverse destination alpha, zero", 7, 0, (0x80 * 0xDF + 127) / 255},
  };
  for (const row &r : rows) {
    canvas32 c(2, 2, 0x20C0C0C0);
    state s = plain(2, 2);
    s.blendsource = r.source;
    s.blenddestination = r.destination;
    drawtriangle(c.tg(), s, coloured(0, 0, 0x40808080), coloured(4, 0, 0x40808080), coloured(0, 4, 0x40808080));
    EXPECT_NEAR(int32_t(c.at(0, 0) & 0xFF), r.channel, 1) << r.name;
  }
  // On a 16-bit buffer destination alpha is one.
  canvas c(2, 2);
  c.colour.assign(4, pack565(0xFF, 0xFF, 0xFF));
  state s = plain(2, 2);
  s.blendsource = 3;
  s.blenddestination = 0;
  drawtriangle(c.tg(), s, coloured(0, 0, 0x40808080), coloured(4, 0, 0x40808080), coloured(0, 4, 0x40808080));
  EXPECT_EQ(c.at(0, 0), pack565(0x80, 0x80, 0x80));
}

TEST(Raster, VertexFogBlendsTowardTheFogColour) {
  // Fog factor 255 at the left edge (no fog), 0 at the right (all fog).
  canvas c(64, 2);
  state s = plain(64, 2);
  s.fogmode = 3;
  s.fogcolour = 0x00FFFFFF;
  vertex a = coloured(0, 0, 0xFF000000), b = coloured(64, 0, 0xFF000000), d = coloured(0, 4, 0xFF000000),
         e = coloured(64, 4, 0xFF000000);
  a.fog = d.fog = 255.0f;
  b.fog = e.fog = 0.0f;
  drawtriangle(c.tg(), s, a, b, d);
  drawtriangle(c.tg(), s, b, e, d);
  EXPECT_EQ(c.at(0, 0), 0);
  EXPECT_EQ(c.at(63, 1), pack565(0xFC, 0xFC, 0xFC));
  EXPECT_GT(c.at(40, 0) >> 11, c.at(20, 0) >> 11);
  // A vertex without a fog factor is not fogged.
  canvas plainfog(4, 4);
  drawtriangle(plainfog.tg(), s, coloured(0, 0, 0xFF000000), coloured(8, 0, 0xFF000000), coloured(0, 8, 0xFF000000));
  EXPECT_EQ(plainfog.at(0, 0), 0);
}

TEST(Raster, FourBitAndFiveFiveFiveTexels) {
  const uint32_t palette[256] = {0xFF000000, 0xFF112233, 0xFF445566, 0xFF778899};
  const uint8_t index4[2] = {0x12, 0x30};  // texels 1, 2, 3, 0
  texture t4;
  t4.format = texel_index4;
  t4.levelcount = 1;
  t4.levels[0] = {index4, 4, 1};
  t4.palette = palette;
  EXPECT_EQ(fetchtexel(t4, 0, 0, 0), 0xFF112233u);
  EXPECT_EQ(fetchtexel(t4, 0, 1, 0), 0xFF445566u);
  EXPECT_EQ(fetchtexel(t4, 0, 2, 0), 0xFF778899u);
  EXPECT_EQ(fetchtexel(t4, 0, 3, 0), 0xFF000000u);
  const uint16_t rgb555[2] = {0x7C00, 0x801F};  // the top bit is no alpha
  texture t5;
  t5.format = texel_rgb555;
  t5.levelcount = 1;
  t5.levels[0] = {rgb555, 2, 1};
  EXPECT_EQ(fetchtexel(t5, 0, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(fetchtexel(t5, 0, 1, 0), 0xFF0000FFu);
  EXPECT_EQ(texelbytes(texel_index4), 1);
  EXPECT_EQ(texelbytes(texel_rgb555), 2);
}

}  // namespace

namespace {

using namespace plat::raster;

TEST(Raster, ANotANumberDepthIsTheNearest) {
  // Depth-tested, on both the general pipeline (fog on) and the fast one.
  for (int32_t fog : {0, 3}) {
    canvas c(8, 8);
    state s = plain(8, 8);
    s.depthmode = 1;
    s.depthfunction = cmp_lessequal;
    s.depthmask = 1;
    s.fogmode = fog;
    vertex a = at(0, 0), b = at(16, 0), d = at(0, 16);
    a.depth = b.depth = d.depth = std::nanf("");
    drawtriangle(c.tg(), s, a, b, d);
    EXPECT_EQ(c.at(1, 1), 0xFFFF) << fog;
    EXPECT_EQ(c.depth[9], 0) << fog;
  }
}

}  // namespace

namespace {

using namespace plat::raster;

// Mip-mapped levels of one format from 64 x 64 down to 1 x 1, of random texels.
struct levelset {
  std::vector<std::vector<uint8_t>> levels;
  texture tex;
  levelset(texelformat format, uint32_t seed) {
    tex.format = format;
    tex.longside = 64;
    for (int32_t side = 64, l = 0; side >= 1; side /= 2, l++) {
      std::vector<uint8_t> texels(size_t(side) * side * size_t(texelbytes(format)));
      for (uint8_t &b : texels) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
      levels.push_back(std::move(texels));
      tex.levels[size_t(l)] = {levels.back().data(), side, side};
      tex.levelcount = l + 1;
    }
  }
};

// Pass 0 draws through the general pipeline, 1 the single-pixel fast rows,
// 2 the four-pixel rows, 3 the eight-pixel rows; the buffers start alike.
void selectpass(int32_t pass, std::vector<uint16_t> &colour, std::vector<uint16_t> &depth) {
  usefastrows(pass != 0);
  usefourpixelrows(pass >= 2);
  useeightpixelrows(pass == 3);
  colour.assign(160 * 120, 0x2345);
  depth.assign(160 * 120, 0x9000);
}

}  // namespace

TEST(Raster, FastRowsDrawWhatTheGeneralPipelineDraws) {
  // Random perspective triangles through the modulated pipelines and both
  // passes of a blend of two levels (the finer level less its fraction,
  // written; the coarser one less the complement, added), over filters,
  // depth and blends: the fast rows (single pixels, four and eight at a time)
  // and the general pipeline agree exactly.
  const texelformat formats[] = {texel_rgb565, texel_argb8888, texel_argb4444};
  for (texelformat format : formats) {
    levelset levels(format, 11 + uint32_t(format));
    for (int32_t config = 0; config < 16; config++) {
      // pass 0 the general pipeline, 1 single pixels, 2 four-pixel rows, 3 eight-pixel rows
      std::vector<uint16_t> colour[4], depth[4];
      for (int32_t pass = 0; pass < 4; pass++) {
        selectpass(pass, colour[pass], depth[pass]);
        target t{colour[pass].data(), depth[pass].data(), 160, 120, 160};
        state s = texturing(160, 120, levels.tex);
        s.alphafunction = 3, s.alphafactor = 1, s.alphaother = 1;
        s.minfilter = s.magfilter = config & 1;
        s.mipmapmode = 1;
        if ((config & 2) != 0) s.depthmode = 1, s.depthfunction = cmp_lessequal, s.depthmask = 1;
        const bool blended = (config & 4) != 0, alpha = (config & 8) != 0;
        if (blended) s.lodblend = 1;
        uint32_t seed = uint32_t(config) * 7 + 3;
        auto next = [&]() { return (seed = seed * 1103515245u + 12345u) >> 8; };
        for (int32_t i = 0; i < 200; i++) {
          vertex v[3];
          for (vertex &p : v) {
            float w = 0.5f + float(next() % 1000) / 100.0f;
            p = vertex{float(next() % 1900) / 10 - 15, float(next() % 1400) / 10 - 10, float(next() % 60000),
                       1.0f / w, float(next() % 256), float(next() % 256), float(next() % 256), float(next() % 256),
                       (float(next() % 2000) - 500) / w, (float(next() % 2000) - 500) / w};
          }
          if (blended) {
            s.texrgbfunction = s.texalphafunction = 9;
            s.texrgbfactor = s.texalphafactor = 5;
            s.blendsource = 4, s.blenddestination = 0;
            drawtriangle(t, s, v[0], v[1], v[2]);
            s.texrgbfactor = s.texalphafactor = 13;
            s.blenddestination = 4;
            drawtriangle(t, s, v[0], v[1], v[2]);
          } else {
            if (alpha) s.blendsource = 1, s.blenddestination = 5;
            drawtriangle(t, s, v[0], v[1], v[2]);
          }
        }
      }
      usefastrows(true);
      usefourpixelrows(true);
      useeightpixelrows(true);
      for (int32_t pass = 1; pass < 4; pass++) {
        EXPECT_EQ(colour[pass], colour[0]) << "format " << format << " configuration " << config << " pass " << pass;
        EXPECT_EQ(depth[pass], depth[0]) << "format " << format << " configuration " << config << " pass " << pass;
      }
    }
  }
}

namespace {

using namespace plat::raster;

// A pipeline the fast rows take, as a row of the table below.
struct fastcase {
  const char *name;
  bool modulated;      // the texture times the iterated colour, else the iterated colour alone
  bool bound;          // a texture bound (read only when modulated)
  texelformat format;  // of the bound texture
  int32_t filter;
  int32_t blendsource, blenddestination;
  int32_t depthmode, depthfunction, depthmask;
  int32_t alphatest, alpharef;
};

}  // namespace

TEST(Raster, FastRowsOfEveryBlendDrawWhatTheGeneralPipelineDraws) {
  // Random perspective triangles over one another (so that every blend reads
  // changing destinations), colours and alphas running past both ends; each
  // pipeline drawn by the general pipeline, the single-pixel fast rows and
  // the four- and eight-pixel rows: pictures and depth buffers agree byte for
  // byte.  The shaded pipelines bind a texture they do not read, as the match
  // draws its shadows and haze.
  const fastcase cases[] = {
      {"shaded alpha, depth always, alpha test", false, true, texel_argb8888, 1, 1, 5, 1, cmp_always, 0, cmp_greaterequal, 16},
      {"shaded alpha, depth tested", false, true, texel_argb8888, 1, 1, 5, 1, cmp_lessequal, 1, cmp_greaterequal, 16},
      {"shaded alpha, no texture", false, false, texel_argb8888, 0, 1, 5, 1, cmp_less, 1, cmp_always, 0},
      {"shaded alpha, W buffer", false, true, texel_argb8888, 0, 1, 5, 2, cmp_lessequal, 1, cmp_always, 0},
      {"shaded opaque", false, true, texel_argb8888, 0, 4, 0, 1, cmp_less, 1, cmp_notequal, 0},
      {"shaded added", false, true, texel_argb8888, 0, 4, 4, 1, cmp_lessequal, 0, cmp_always, 0},
      {"shaded light", false, true, texel_argb8888, 1, 1, 4, 1, cmp_always, 0, cmp_greaterequal, 16},
      {"light, bilinear, depth always", true, true, texel_argb8888, 1, 1, 4, 1, cmp_always, 0, cmp_greaterequal, 16},
      {"light, point, depth tested", true, true, texel_argb8888, 0, 1, 4, 1, cmp_lessequal, 1, cmp_less, 200},
      {"light, 16-bit texels", true, true, texel_argb4444, 1, 1, 4, 1, cmp_less, 1, cmp_always, 0},
      {"alpha, bilinear, alpha test", true, true, texel_argb8888, 1, 1, 5, 1, cmp_lessequal, 1, cmp_greater, 100},
      {"alpha, point, depth always", true, true, texel_argb8888, 0, 1, 5, 1, cmp_always, 0, cmp_always, 0},
      {"alpha, W buffer always passing", true, true, texel_argb8888, 1, 1, 5, 2, cmp_always, 0, cmp_greater, 0},
      {"shaded, W buffer always passing, written", false, true, texel_argb8888, 1, 1, 5, 2, cmp_always, 1, cmp_always, 0},
  };
  levelset levels(texel_argb8888, 23), levels16(texel_argb4444, 29);
  for (const fastcase &k : cases) {
    // pass 0 the general pipeline, 1 single pixels, 2 four-pixel rows, 3 eight-pixel rows
    std::vector<uint16_t> colour[4], depth[4];
    for (int32_t pass = 0; pass < 4; pass++) {
      selectpass(pass, colour[pass], depth[pass]);
      target t{colour[pass].data(), depth[pass].data(), 160, 120, 160};
      state s = plain(160, 120);
      if (k.bound) s.source = k.format == texel_argb4444 ? &levels16.tex : &levels.tex;
      if (k.modulated) {
        s.colourfunction = s.alphafunction = 3;
        s.colourfactor = s.alphafactor = 1;
        s.colourother = s.alphaother = 1;
      } else {
        s.colourother = s.alphaother = 2;  // the constant: neither unit reads the texture
      }
      s.minfilter = s.magfilter = k.filter;
      s.mipmapmode = 1;
      s.blendsource = k.blendsource, s.blenddestination = k.blenddestination;
      s.depthmode = k.depthmode, s.depthfunction = k.depthfunction, s.depthmask = k.depthmask;
      s.alphatest = k.alphatest, s.alpharef = k.alpharef;
      uint32_t seed = 41;
      auto next = [&]() { return (seed = seed * 1103515245u + 12345u) >> 8; };
      for (int32_t i = 0; i < 240; i++) {
        vertex v[3];
        for (vertex &p : v) {
          float w = 0.5f + float(next() % 1000) / 100.0f;
          p = vertex{float(next() % 1900) / 10 - 15, float(next() % 1400) / 10 - 10, float(next() % 60000),
                     1.0f / w, float(next() % 320) - 30, float(next() % 320) - 30, float(next() % 320) - 30,
                     float(next() % 320) - 30, (float(next() % 2000) - 500) / w, (float(next() % 2000) - 500) / w};
        }
        drawtriangle(t, s, v[0], v[1], v[2]);
      }
      // An opaque strip and slivers of one to a few pixels at the right edge.
      for (int32_t i = 0; i < 30; i++) {
        float y = float(next() % 1100) / 10, width = float(next() % 60) / 10;
        vertex a{160 - width, y, 30000, 1, 255, 255, 255, 255, 0, 0}, b{160, y + 4, 20000, 0.5f, 200, 100, 50, 255, 90, 40};
        vertex c{160 - width * 0.5f, y + 9, 40000, 0.25f, 10, 20, 30, 255, 30, 120};
        drawtriangle(t, s, a, b, c);
      }
    }
    usefastrows(true);
    usefourpixelrows(true);
    useeightpixelrows(true);
    for (int32_t pass = 1; pass < 4; pass++) {
      EXPECT_EQ(colour[pass], colour[0]) << k.name << " pass " << pass;
      EXPECT_EQ(depth[pass], depth[0]) << k.name << " pass " << pass;
    }
  }
}

TEST(Raster, ATextureReadOnlyThroughItsAlphaStillShades) {
  // The colour unit's other input is the constant (white) and its factor the
  // texture's alpha; the alpha unit takes the iterated alpha.  The texels'
  // alpha 0x40 must reach the pixel, which a texture taken as unread would
  // leave white.
  std::vector<uint32_t> texels(4 * 4, 0x40102030u);
  texture tex;
  tex.format = texel_argb8888;
  tex.levelcount = 1;
  tex.levels[0] = {texels.data(), 4, 4};
  tex.longside = 4;
  for (int32_t unit = 0; unit < 2; unit++) {
    canvas c(4, 4);
    state s = plain(4, 4);
    s.source = &tex;
    s.colourfunction = 3, s.colourother = 2, s.colourfactor = 4;  // other times the texture alpha
    s.alphafunction = 1;
    if (unit == 1) {
      // the same through the alpha unit, its colour the iterated white
      s.colourfunction = 1, s.colourother = 0, s.colourfactor = 0;
      s.alphafunction = 3, s.alphaother = 2, s.alphafactor = 4;
      s.blendsource = 1, s.blenddestination = 5;  // over black: white times the alpha
    }
    drawtriangle(c.tg(), s, at(0, 0), at(8, 0), at(0, 8));
    EXPECT_EQ(c.at(1, 1), pack565(0x40, 0x40, 0x40)) << "unit " << unit;
  }
}

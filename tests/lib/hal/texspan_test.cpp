// The span routines of the textured fill: every mode on an 8 x 8 quad of a
// 4 x 4 texture at 8 and 16 bits against the per-pixel rules, the 15-bit
// replacements, the flat fill's shade kind, and the word-at-a-time 8-bit
// paths against the per-pixel rule on random spans.
#include "texspan.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "fillpoly.h"
#include "golden.h"
#include "filter.h"
#include "pixel.h"
#include "pixtab.h"
#include "scaled.h"
#include "rasterfixture.h"
#include "texpoly.h"

namespace {

// The texels: plain colours with the key, the shade texel and two ramp texels.
constexpr uint8_t texels8[4][4] = {
    {3, 255, 3, 254},
    {246, 3, 253, 3},
    {3, 254, 0, 255},
    {250, 3, 0, 3},
};

// The 8 x 8 quad over the whole 4 x 4 texture samples column x / 2 and these
// rows: v steps by (0x3FFFF / 8) truncated, u by the same rounded.
constexpr int32_t sampledrow[8] = {0, 0, 0, 1, 1, 2, 2, 3};

struct spantest : testing::Test {
  drawingstate state;
  void SetUp() override {
    maketextables();
    for (int32_t i = 0; i < 256; i++) {
      remaptable[size_t(i)] = uint8_t(i + 1);  // visible
      pixeltable[size_t(i)] = 0x1000u + uint32_t(i);
    }
    colourremaptable[3] = 7;
    colourremaptable[253] = 255;  // becomes the key in the mapped modes
    colourremaptable[0] = 254;    // becomes the shade
    displaydepth.store(16);
    for (int32_t k = 0; k < rampslots; k++) setcolourramp(k, 0x80000000u | uint32_t(k * 0x1F0F03));
    makecolourramp(0xC0FF8000u, currentramp.data());
  }
  void TearDown() override {
    displaydepth.store(0);
    maketextables();
  }
};

rastertexture texture8() {
  rastertexture t(4, 4, 8);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 4; x++) t.set(x, y, texels8[y][x]);
  return t;
}

const screenpointint quad[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};

// The 8-bit window rule of each mode: the new pixel, or -1 to leave it.
int32_t rule8(int32_t mode, uint8_t t, uint8_t d) {
  auto shade = [&](uint8_t m) { return m == 255 ? -1 : m == 254 ? remaptable[d] : m; };
  switch (mode) {
    case 0: return t;
    case 1:
    case 3: return t == 255 ? -1 : t;
    case 2: return shade(t);
    case 4: return colourremaptable[t];
    case 5: return colourremaptable[t] == 255 ? -1 : colourremaptable[t];
    case 6: return shade(colourremaptable[t]);
    case 7: {
      const uint8_t *table = blendtable != nullptr ? blendtable[t] : nullptr;
      return table != nullptr ? table[d] : t;  // a colour without a table is opaque
    }
  }
  return -1;
}

// The 8-bit-texture column on 16 bits (fifteen: 5:5:5 pixels).
int32_t rule16(int32_t mode, uint8_t t, uint16_t d, bool fifteen) {
  auto ramp = [&](const colourramp &r) { return fifteen ? applyramp555(r.data(), d) : applyramp565(r.data(), d); };
  switch (mode) {
    case 0:
    case 4: return int32_t(pixeltable[t]);
    case 1:
    case 5: return t == 255 ? -1 : int32_t(pixeltable[t]);
    case 2:
    case 6: return t == 255 ? -1 : t == 254 ? ramp(currentramp) : int32_t(pixeltable[t]);
    case 7:
      return t == 255 ? -1 : t >= 246 ? ramp(colourramps[size_t(t - 246)]) : int32_t(pixeltable[t]);
  }
  return -1;
}

}  // namespace

TEST_F(spantest, EveryModeOnEightBitWindows) {
  rastertexture t = texture8();
  // Blend tables for colours 3 and 246; the others have none.
  std::array<uint8_t, 256> inverted, halved;
  for (int32_t i = 0; i < 256; i++) {
    inverted[size_t(i)] = uint8_t(255 - i);
    halved[size_t(i)] = uint8_t(i / 2);
  }
  std::array<const uint8_t *, 256> tables{};
  tables[3] = inverted.data();
  tables[246] = halved.data();
  const uint8_t *const *savedtables = blendtable;
  setblendtable(tables.data());
  for (int32_t mode = 0; mode < 8; mode++) {
    rasterwindow rw(8, 8, 8, 0x40);
    for (int32_t y = 0; y < 8; y++)
      for (int32_t x = 0; x < 8; x++) rw.setpixel(x, y, uint32_t(0x40 + x + 8 * y));
    ASSERT_EQ(texpolyquad(t.shape(), quad, 0, mode), 1);
    for (int32_t y = 0; y < 8; y++)
      for (int32_t x = 0; x < 8; x++) {
        uint8_t d = uint8_t(0x40 + x + 8 * y);
        int32_t r = rule8(mode, texels8[sampledrow[y]][x / 2], d);
        EXPECT_EQ(rw.pixel(x, y), uint32_t(r < 0 ? d : r)) << "mode " << mode << " at " << x << "," << y;
      }
  }
  setblendtable(savedtables);
}

TEST_F(spantest, TheBilinearFilterKeepsMixesOrReplaces) {
  // Opaque red at (0, 0) and (1, 0), transparent elsewhere.
  rastertexture t(4, 4, 16);
  t.set(0, 0, 0xF800);
  t.set(1, 0, 0xF800);
  selecttexture(t.shape());
  spandu = spandv = 0;
  struct cas {
    int32_t u, v;
    const char *result;  // "kept", "mixed" or "replaced"
  };
  const cas table[] = {
      {0, 0, "replaced"},                 // all weight on an opaque texel
      {0x8000, 0, "replaced"},            // between two opaque texels
      {0x18000, 0, "mixed"},              // half opaque, half transparent: alpha 127
      {0, 0x8000, "mixed"},
      {0x20000, 0x20000, "kept"},         // four transparent texels: alpha 0
      {0x1E000, 0, "mixed"},
      {0x3E000, 0x3E000, "kept"},         // the last column and row stand in for the missing neighbours
  };
  for (const cas &c : table) {
    uint8_t d[2];
    store16(d, 0x001F);  // blue
    span16filter(c.u, c.v, d, 1);
    uint16_t p = load16(d);
    std::string what = p == 0x001F ? "kept" : p == 0xF800 ? "replaced" : "mixed";
    EXPECT_EQ(what, c.result) << c.u << "," << c.v << " gave " << p;
  }
  EXPECT_EQ(rgb565toargb(0), 0u);
  EXPECT_EQ(rgb565toargb(1), 0xFF000008u);
  EXPECT_EQ(rgb565toargb(0xFFFF), 0xFFF8FCF8u);
  // Mode 3 of both 16-bit columns is the filter; an 8-bit texture is read through the pixel table.
  rastertexture t8(4, 4, 8);
  pixeltable[9] = 0xF800;
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 4; x++) t8.set(x, y, x < 2 ? 9u : 255u);
  rasterwindow rw(8, 8, 16, 0x001F);
  EXPECT_EQ(texpolyquad(t8.shape(), quad, 0, 3), 1);
  EXPECT_EQ(rw.pixel(0, 0), 0xF800u);
  EXPECT_EQ(rw.pixel(7, 0), 0x001Fu);
}

TEST_F(spantest, EveryModeOnSixteenBitWindowsWithEightBitTextures) {
  rastertexture t = texture8();
  for (bool fifteen : {false, true}) {
    displaydepth.store(fifteen ? 15 : 16);
    maketextables();
    for (int32_t mode = 0; mode < 8; mode++) {
      if (mode == 3) continue;  // the filtered mode
      rasterwindow rw(8, 8, fifteen ? 15 : 16, 0);
      for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++) rw.setpixel(x, y, uint32_t(0x4210 + 0x0841 * (x + y)));
      ASSERT_EQ(texpolyquad(t.shape(), quad, 0, mode), 1);
      for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++) {
          uint16_t d = uint16_t(0x4210 + 0x0841 * (x + y));
          // On a 15-bit display only modes 2 and 7 unpack 5:5:5.
          bool unpack555 = fifteen && (mode == 2 || mode == 7);
          int32_t r = rule16(mode, texels8[sampledrow[y]][x / 2], d, unpack555);
          EXPECT_EQ(rw.pixel(x, y), uint32_t(r < 0 ? d : r)) << fifteen << " mode " << mode << " at " << x << "," << y;
        }
    }
  }
  EXPECT_EQ(span16paltable[2], &span15palshade);
  EXPECT_EQ(span16paltable[7], &span15palramp);
  EXPECT_EQ(span16paltable[6], &span16palshade);
}

TEST_F(spantest, SixteenBitTexturesKeyZero) {
  rastertexture t(4, 4, 16);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 4; x++) t.set(x, y, (x + y) % 3 == 0 ? 0u : uint32_t(0x1234 + x + 4 * y));
  for (int32_t mode : {0, 1, 2, 4, 5, 6, 7}) {
    rasterwindow rw(8, 8, 16, 0x7777);
    texpolyquad(t.shape(), quad, 0, mode);
    bool copy = mode == 0 || mode == 4;
    for (int32_t y = 0; y < 8; y++)
      for (int32_t x = 0; x < 8; x++) {
        int32_t tx = x / 2, ty = sampledrow[y];
        uint32_t texel = (tx + ty) % 3 == 0 ? 0u : uint32_t(0x1234 + tx + 4 * ty);
        EXPECT_EQ(rw.pixel(x, y), texel == 0 && !copy ? 0x7777u : texel) << mode << " " << x << "," << y;
      }
  }
}

TEST_F(spantest, ShadeFillByDepth) {
  const screenpointint q[4] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  struct cas {
    int32_t bpp;
    uint32_t before;
    std::function<uint32_t(uint32_t)> after;
  };
  const cas table[] = {
      {8, 0x21, [](uint32_t p) { return uint32_t(remaptable[p]); }},
      {16, 0xF81F, [](uint32_t p) { return uint32_t(applyramp565(currentramp.data(), uint16_t(p))); }},
      {15, 0x7C1F, [](uint32_t p) { return uint32_t(applyramp555(currentramp.data(), uint16_t(p))); }},
      {32, 0xFF80FE03, [](uint32_t p) { return (p >> 1) & 0x7F7F7F7Fu; }},
  };
  for (const cas &c : table) {
    rasterwindow rw(4, 2, c.bpp, c.before);
    EXPECT_EQ(fillpoly(0x99, 4, q, 0, fillshade), 1);
    EXPECT_EQ(rw.pixel(0, 0), c.after(c.before)) << c.bpp;
    EXPECT_NE(rw.pixel(0, 0), c.before) << c.bpp;
    EXPECT_EQ(rw.pixel(2, 0), c.before) << c.bpp;
  }
}

TEST_F(spantest, FlatFaceDrawers) {
  rasterwindow rw(16, 16, 8, 0x20);
  setnearz(50.0f);
  vector3 cam[4] = {{0, 0, 100}, {0, 0, 100}, {0, 0, 100}, {0, 0, 100}};
  screenpointint scr[4] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
  setfacetables(cam, scr, nullptr);
  const int32_t idx[4] = {0, 1, 2, 3};
  drawflatpoly(4, idx);  // shade kind: remap of the background
  EXPECT_EQ(rw.pixel(5, 5), uint32_t(remaptable[0x20]));
  EXPECT_EQ(rw.pixel(1, 1), 0x20u);
  rw.fill(0x20);
  // One vertex behind: the near clip cuts the quad; the new vertices lie on
  // the axis and project to the centre, (8, 8).
  setaspect(1.0f);
  viewprojection.centrexf = viewprojection.centreyf = 8.5f;
  viewprojection.scale = viewprojection.scaley = 100.0f;
  cam[2].z = 10;
  drawflatpoly(4, idx);
  EXPECT_EQ(rw.pixel(3, 3), uint32_t(remaptable[0x20]));
  EXPECT_EQ(rw.pixel(9, 9), 0x20u);
  for (vector3 &c : cam) c.z = 40;  // all behind: nothing
  rw.fill(0x20);
  drawflatpoly(4, idx);
  drawfacenear(5, 4, idx);
  EXPECT_EQ(rw.grid(), std::vector<std::string>(16, std::string(16, '.')));
  // Two indices draw a line.
  drawfacecolour(6, 2, idx);
  EXPECT_EQ(rw.grid()[2], "..66666666......");
  EXPECT_EQ(rw.grid()[3], std::string(16, '.'));
  drawfacecolour(7, 3, idx);
  EXPECT_EQ(rw.pixel(3, 3), 7u);
}

TEST_F(spantest, WordPathsEqualThePerPixelRule) {
  rastertexture t(64, 64, 8);
  std::mt19937 random(2024);
  const uint8_t values[] = {0, 3, 7, 100, 246, 250, 253, 254, 255};
  for (int32_t y = 0; y < 64; y++)
    for (int32_t x = 0; x < 64; x++) t.set(x, y, values[random() % 9]);
  selecttexture(t.shape());
  const spanproc routines[8] = {span8copy, span8key, span8shade, span8key, span8map, span8mapkey, span8mapshade,
                                span8blend};
  for (int32_t trial = 0; trial < 400; trial++) {
    int32_t mode = trial % 8;
    int32_t length = 1 + int32_t(random() % 60), offset = int32_t(random() % 4);
    int32_t u = int32_t(random() % (8 << 16)), v = int32_t(random() % (8 << 16));
    // Steps that stay inside the texture over the whole span.
    spandu = int32_t(random() % 0x8000) - 0x4000;
    spandv = int32_t(random() % 0x8000) - 0x4000;
    u += 24 << 16;
    v += 24 << 16;
    std::vector<uint8_t> a(80), b(80);
    for (size_t i = 0; i < a.size(); i++) a[i] = b[i] = uint8_t(random());
    routines[mode](u, v, a.data() + offset, length);
    span8perpixel(mode, u, v, b.data() + offset, length);
    ASSERT_EQ(a, b) << "mode " << mode << " length " << length << " offset " << offset;
  }
}

namespace {

// A texture block as a draw call gets it: the 16-byte header and the texels,
// followed by room bytes (0: the block ends with the texture, so that a read
// past it shows under the address sanitizer) filled with a marker texel.
std::vector<uint8_t> textureblock(const rastertexture &t, int32_t room, uint8_t marker) {
  const uint8_t *shape = static_cast<const uint8_t *>(t.shape());
  size_t texels = size_t(t.width * t.height * (t.bpp == 8 ? 1 : 2));
  std::vector<uint8_t> block(16 + texels + size_t(room), marker);
  memcpy(block.data(), shape, 16 + texels);
  return block;
}

}  // namespace

// A row whose coordinate ends on the texture's last row (or column) and whose
// rounded step carries the interpolation past it: each span reads only the
// texture's own texels (the last row or column), never the bytes behind it.
TEST_F(spantest, RoundedStepsPastTheLastRowOrColumnStayInsideTheTexture) {
  struct overshoot {
    const char *what;
    int32_t windowbpp, texturebpp, mode;
    bool alongv;  // v runs up to the last row; else u up to the last column
    int32_t room;
  };
  const overshoot cases[] = {
      {"16-bit texels, v, no room", 16, 16, 0, true, 0},
      {"16-bit texels, v, a marker row behind", 16, 16, 0, true, 8},
      {"16-bit texels, u, no room", 16, 16, 0, false, 0},
      {"16-bit keyed texels, v", 16, 16, 1, true, 0},
      {"16-bit filtered texels, v", 16, 16, 3, true, 0},
      {"8-bit texels on 16 bits, v", 16, 8, 0, true, 0},
      {"8-bit texels on 16 bits, v, a marker row behind", 16, 8, 0, true, 4},
      {"8-bit texels filtered on 16 bits, u", 16, 8, 3, false, 0},
      {"8-bit texels on 8 bits (word path), v", 8, 8, 0, true, 0},
      {"8-bit texels on 8 bits (word path), u", 8, 8, 0, false, 0},
      {"8-bit texels on 8 bits (word path), v, a marker row behind", 8, 8, 0, true, 4},
  };
  constexpr int32_t size = 4;
  const uint32_t inside = 0x0841, edge = 0x07E0;  // 16-bit texels: the rest, the last row or column
  const uint8_t inside8 = 3, edge8 = 7, marker = 0x5A;
  for (const overshoot &c : cases) {
    rastertexture t(size, size, c.texturebpp);
    for (int32_t y = 0; y < size; y++)
      for (int32_t x = 0; x < size; x++) {
        bool last = c.alongv ? y == size - 1 : x == size - 1;
        t.set(x, y, c.texturebpp == 8 ? (last ? edge8 : inside8) : (last ? edge : inside));
      }
    std::vector<uint8_t> block = textureblock(t, c.room, marker);
    rasterwindow rw(128, 4, c.windowbpp, 0);
    // 100 pixels across while the coordinate climbs 60 sixty-five-thousandths
    // to the last one: the step rounds up to 1, so the span's last pixels would
    // sample 38 past it, the next row or column.
    // The other coordinate stays on the last row or column, so that the texel
    // one past is past the block.
    const int32_t end = (size << 16) - 1, start = end - 60, across = ((size - 1) << 16) + 0x8000;
    const screenpointint points[4] = {{0, 0}, {100, 0}, {100, 2}, {0, 2}};
    texcoord uv[4];
    for (int32_t i = 0; i < 4; i++) {
      int32_t along = (i == 1 || i == 2) ? end : start;
      uv[i] = c.alongv ? texcoord{across, along} : texcoord{along, across};
    }
    ASSERT_EQ(texpoly(block.data(), 4, uv, points, 0, c.mode), 1) << c.what;
    uint32_t expected = c.texturebpp == 16 ? edge : c.windowbpp == 8 ? edge8 : pixeltable[edge8];
    for (int32_t y = 0; y < 2; y++)
      for (int32_t x = 0; x < 100; x++) ASSERT_EQ(rw.pixel(x, y), expected) << c.what << " at " << x << "," << y;
  }
}

// The opaque copy takes the texture row by row and column runs whole: for
// every kind of step (one texel a pixel, close to it either way, scaled, a
// row kept or changing at every pixel, backwards, either side of where the
// runs give way to the gather) it writes what the pixel walk reads, on a
// texture whose rows use the variable offset table.
TEST_F(spantest, TheCopysRunsEqualThePixelWalk) {
  constexpr int32_t width = 300, height = 90;
  rastertexture t(width, height, 8);
  std::mt19937 random(77);
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) t.set(x, y, uint8_t(random()));
  selecttexture(t.shape());
  struct steps {
    const char *what;
    int32_t du, dv;
  };
  const steps cases[] = {
      {"one to one", 0x10000, 0},
      {"one to one, falling row", 0x10000, -0x300},
      {"a little short of one", 0x10000 - 0x37, 0},
      {"a little past one, rising row", 0x10000 + 0x121, 0x800},
      {"past one, many pieces, falling row", 0x10000 + 0xC35, -0x6F1},
      {"short of one, many pieces, rising row", 0x10000 - 0xA01, 0x5C3},
      {"just inside the run slack", 0x10000 - 0x1000, 0x3FFF},
      {"just outside the run slack", 0x10000 + 0x1001, -0x4000},
      {"rows at the row-run limit", 0x10000 + 0x300, 0x1000},
      {"rows just past the row-run limit", 0x10000 - 0x300, -0x1001},
      {"magnified", 0x5A3C, 0},
      {"shrunk", 0x2C000, 0x1234},
      {"shrunk to a little under a half", 0x1F3C1, 0},
      {"shrunk to a half, rising row", 0x20000, 0x900},
      {"shrunk a little, falling row", 0x11800, -0x200},
      {"backwards", -0x10000, 0},
      {"backwards, near one", -0xFF00, 0x2000},
      {"steep, down", 0x9000, 0x4001},
      {"steep, up", 0x13000, -0x9ABC},
      {"steep, left and up", -0x7000, -0xB000},
      {"steep, nearly a row a pixel", 0x3000, 0xE000},
      {"column kept, rows only", 0, 0x8000},
      // Where copying run by run gives way to the gather, either side.
      {"pieces, rows at the gather limit", 0x10000 + 0x400, 0x800},
      {"pieces, rows just past the gather limit", 0x10000 - 0x400, -0x801},
      {"shrunk, rows at the gather limit", 0x14000, -0x300},
      {"shrunk, rows just past the gather limit", 0x1C000, 0x301},
      {"one to one, short row runs", 0x10000, 0xFFF},
      {"magnified, rising row", 0x9000, 0x200},
      {"backwards and shrunk, falling row", -0x14000, -0x300},
      {"shrunk past a half, rising row", 0x2A000, 0x40},
  };
  // Each path the processor allows, then the narrower ones it would take
  // without AVX2 and without SSSE3; the switches are put back however the
  // test ends.
  struct pathhold {
    bool shuffles = spanbyteshuffles, eightwide = spaneightwide;
    ~pathhold() {
      spanbyteshuffles = shuffles;
      spaneightwide = eightwide;
    }
  } held;
  struct pathcase {
    const char *what;
    bool shuffles, eightwide;
  };
  const pathcase paths[] = {
      {"the processor's paths", held.shuffles, held.eightwide},
      {"without eight steep pixels", held.shuffles, false},
      {"without either", false, false},
  };
  for (int32_t k = 0; k < int32_t(std::size(paths)) * int32_t(std::size(cases)); k++) {
    const pathcase &path = paths[size_t(k) / std::size(cases)];
    const steps &c = cases[size_t(k) % std::size(cases)];
    SCOPED_TRACE(path.what);
    SCOPED_TRACE(c.what);
    spanbyteshuffles = path.shuffles;
    spaneightwide = path.eightwide;
    spandu = c.du;
    spandv = c.dv;
    for (int32_t trial = 0; trial < 60; trial++) {
      // Up to a few of the steep path's eight-pixel steps and their tails.
      const int32_t length = 1 + int32_t(random() % 100);
      // A start from which the whole span stays inside the texture.
      auto start = [&](int32_t d, int32_t size) {
        const int64_t span = int64_t(d) * (length - 1);
        const int64_t low = span < 0 ? -span : 0, high = (int64_t(size) << 16) - 1 - (span > 0 ? span : 0);
        return int32_t(low + int64_t(random()) % (high - low + 1));
      };
      const int32_t u = start(c.du, width), v = start(c.dv, height);
      const int32_t offset = int32_t(random() % 4);
      std::vector<uint8_t> a(112), b(112);
      for (size_t i = 0; i < a.size(); i++) a[i] = b[i] = uint8_t(random());
      span8copy(u, v, a.data() + offset, length);
      span8perpixel(0, u, v, b.data() + offset, length);
      ASSERT_EQ(a, b) << "length " << length << " from " << u << ", " << v;
    }
  }
}

// The blend gathers its texels in strips and takes eight pixels at a time:
// against the per-pixel rule over spans of every length up to a few strips,
// inside the texture and walking past its edges (the clamped look-up), with
// colours that have tables scattered among many that have none.
TEST_F(spantest, TheBlendEqualsThePerPixelRule) {
  constexpr int32_t size = 64;
  rastertexture t(size, size, 8);
  std::mt19937 random(4242);
  const uint8_t plain[] = {0, 3, 7, 100}, tabled[] = {3, 246, 250, 254, 255};
  for (int32_t y = 0; y < size; y++)
    for (int32_t x = 0; x < size; x++) t.set(x, y, random() % 8 == 0 ? tabled[random() % 5] : plain[random() % 4]);
  selecttexture(t.shape());
  std::array<uint8_t, 256> inverted, halved, shifted;
  for (int32_t i = 0; i < 256; i++) {
    inverted[size_t(i)] = uint8_t(255 - i);
    halved[size_t(i)] = uint8_t(i / 2);
    shifted[size_t(i)] = uint8_t(i + 17);
  }
  std::array<const uint8_t *, 256> tables{};
  tables[3] = inverted.data();
  tables[246] = halved.data();
  tables[250] = shifted.data();
  tables[254] = halved.data();
  tables[255] = inverted.data();
  // The tables are put back however the test ends.
  struct keeptables {
    const uint8_t *const *saved = blendtable;
    ~keeptables() { setblendtable(saved); }
  } kept;
  struct steps {
    const char *what;
    int32_t du, dv;
    bool inside;  // the start keeps the whole span inside the texture
  };
  const steps cases[] = {
      {"one to one", 0x10000, 0, true},
      {"rotated, shallow", 0xE000, 0x2300, true},
      {"rotated, steep", 0x3000, -0x9000, true},
      {"shrunk, walking out", 0x24000, 0x1100, false},
      {"backwards, walking out", -0x18000, 0x5000, false},
      {"tiny steps", 0x400, -0x300, false},
  };
  for (const bool withtables : {true, false}) {
    setblendtable(withtables ? tables.data() : nullptr);
    for (const steps &c : cases) {
      SCOPED_TRACE(c.what);
      spandu = c.du;
      spandv = c.dv;
      for (int32_t trial = 0; trial < 80; trial++) {
        const int32_t length = 1 + int32_t(random() % 700);
        auto start = [&](int32_t d) {
          if (!c.inside) return int32_t(random() % (uint32_t(size) << 16));
          const int64_t span = int64_t(d) * (length - 1), room = (int64_t(size) << 16) - 1 - std::abs(span);
          if (room < 0) return int32_t(-1);
          return int32_t((span < 0 ? -span : 0) + int64_t(random()) % (room + 1));
        };
        const int32_t u = start(c.du), v = start(c.dv);
        if (u < 0 || v < 0) continue;  // this length cannot stay inside
        const int32_t offset = int32_t(random() % 8);
        std::vector<uint8_t> a(size_t(length) + 16), b(a.size());
        for (size_t i = 0; i < a.size(); i++) a[i] = b[i] = uint8_t(random());
        span8blend(u, v, a.data() + offset, length);
        span8perpixel(7, u, v, b.data() + offset, length);
        ASSERT_EQ(a, b) << "tables " << withtables << " length " << length << " from " << u << ", " << v;
      }
    }
  }
}

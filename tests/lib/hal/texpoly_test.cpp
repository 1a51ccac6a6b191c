// The textured fill: the row-offset tables, the edge set-up's rounding, one-row
// polygons, the whole-shape quad, clipping, the point-in-polygon test.
#include "texpoly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "clippoly.h"
#include "rasterfixture.h"
#include "quad.h"
#include "texspan.h"

namespace {

struct textest : testing::Test {
  void SetUp() override { maketextables(); }
  void TearDown() override { maketextables(); }
};

// A texture whose texel at (x, y) is x + 16 y (8 bits) or 0x100 + x + 16 y (16 bits).
rastertexture numbered(int32_t width, int32_t height, int32_t bpp) {
  rastertexture t(width, height, bpp);
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) t.set(x, y, uint32_t((bpp == 8 ? 0 : 0x100) + ((x + 16 * y) & 0xFF)));
  return t;
}

}  // namespace

TEST_F(textest, PowerOfTwoRowsUseTheirPartsAndOthersTheVariablePart) {
  struct cas {
    int32_t width, height;
    int32_t part;  // -1: the variable part
  };
  const cas table[] = {
      {1, 4, 0},    {2, 8, 1},     {4, 16, 2},   {8, 32, 3},     {16, 64, 4},  {32, 128, 5}, {64, 256, 6},
      {128, 512, 7}, {256, 4, -1}, {64, 300, -1}, {48, 8, -1},  {128, 513, -1},
  };
  for (const cas &c : table) {
    rastertexture t(c.width, c.height, 8);
    selecttexture(t.shape());
    int32_t start = c.part >= 0 ? texrowstarts[size_t(c.part)] : texrowstarts[10];
    EXPECT_EQ(spanrowstart, start) << c.width << "x" << c.height;
    EXPECT_EQ(spanrowbytes, c.width);
    size_t at = size_t(start >> 16);
    EXPECT_EQ(texrowtable[at - 1], 0);  // the guard before row 0
    for (int32_t k = 0; k <= c.height; k++) ASSERT_EQ(texrowtable[at + size_t(k)], k * c.width) << c.width << " " << k;
  }
  EXPECT_EQ(texrowstarts[8], -1);
  EXPECT_EQ(texrowstarts[9], -1);
}

TEST_F(textest, TheVariablePartGrowsFourRowsAtATimeAndIsRebuiltOnANewLength) {
  size_t at = size_t(texrowstarts[10] >> 16);
  makerowtable(64, 300);  // rows 0 .. 303
  EXPECT_EQ(texrowtable[at + 303], 303 * 64);
  makerowtable(64, 303);  // rows 0 .. 303 are enough
  EXPECT_EQ(texrowtable[at + 304], 0);
  makerowtable(64, 304);  // rows 304 .. 307 added
  EXPECT_EQ(texrowtable[at + 307], 307 * 64);
  EXPECT_EQ(texrowtable[at + 308], 0);
  makerowtable(32, 2);  // a new length: rows 0 .. 3 again
  EXPECT_EQ(texrowtable[at + 3], 3 * 32);
  EXPECT_EQ(texrowtable[at + 4], 4 * 64);  // not rebuilt past what was asked
  // Taller than the 2,070-entry table: the part grows with the texture.
  makerowtable(16, 5000);
  EXPECT_EQ(texrowtable[at + 5001], 5001 * 16);
}

TEST_F(textest, EdgeStepsAreFlooredAndTexelStepsTruncated) {
  rasterwindow rw(16, 16, 8, 0xEE);
  rastertexture t = numbered(4, 4, 8);
  // Edge 1 runs right to left from (10, 0) to (0, 3).
  const screenpointint p[3] = {{10, 0}, {0, 3}, {10, 3}};
  const texcoord uv[3] = {{0x10000, 0}, {0, 0x10000}, {0x10000, 0x10000}};
  texpoly(t.shape(), 3, uv, p, 0, 0);
  const texedge &e = edgearray[1];
  EXPECT_EQ(e.xstep, int32_t(std::floor(-10.0 * 65536.0 * double(1.0f / 3.0f))));
  EXPECT_EQ(e.xstep, -218454);
  EXPECT_EQ(e.du, -21845);  // -21845.33 towards zero
  EXPECT_EQ(e.dv, 21845);
}

// Each row's steps come from its own length and the differences of its two
// ends, however many rows before it had the same: polygons whose left edge
// keeps u = v = 0 and whose right edge changes one of the row's length, u or
// v (or none) from row to row, against the rows worked out here from the
// edges' rounded steps.
TEST_F(textest, EachRowTakesTheStepsOfItsOwnLengthAndEnds) {
  struct shape {
    const char *what;
    int32_t topright, bottomright;  // x of the right edge's ends
    int32_t bottomu, bottomv;       // u and v at its lower end (at the top: the last column, row 0)
  };
  constexpr int32_t rows = 16, last = (16 << 16) - 1;
  const shape shapes[] = {
      {"a parallelogram, every row alike", 9, 9, last, 0},
      {"rows lengthening, the same ends", 8, 24, last, 0},
      {"the same length, u closing in", 12, 12, last / 3, 0},
      {"the same length, v opening out", 12, 12, last, last},
      {"rows shortening while v opens", 20, 6, last, last / 2},
  };
  rastertexture t = numbered(16, 16, 8);
  for (const shape &c : shapes) {
    SCOPED_TRACE(c.what);
    rasterwindow rw(32, rows + 2, 8, 0xEE);
    const screenpointint p[4] = {{0, 0}, {c.topright, 0}, {c.bottomright, rows}, {0, rows}};
    const texcoord uv[4] = {{0, 0}, {last, 0}, {c.bottomu, c.bottomv}, {0, 0}};
    ASSERT_EQ(texpoly(t.shape(), 4, uv, p, 0, 0), 1);
    // The right edge from its top as the fill steps it: x floored, u and v truncated.
    const double r = reciprocals[rows];
    const int64_t xstep = int64_t(std::floor(double(c.bottomright - c.topright) * 65536.0 * r));
    const int64_t ustep = int64_t(std::trunc((double(c.bottomu) - last) * r)), vstep = int64_t(std::trunc(c.bottomv * r));
    for (int32_t y = 0; y < rows; y++) {
      const int64_t xr = (int64_t(c.topright) << 16) + y * xstep, ur = last + y * ustep, vr = y * vstep;
      const int32_t n = int32_t(xr >> 16);
      const int64_t su = int64_t(std::nearbyint(double(ur) * double(reciprocals[size_t(n)])));
      const int64_t sv = int64_t(std::nearbyint(double(vr) * double(reciprocals[size_t(n)])));
      for (int32_t x = 0; x < 32; x++) {
        uint32_t expected = 0xEE;
        if (x < n) expected = uint32_t(std::min<int64_t>((x * su) >> 16, 15) + 16 * std::min<int64_t>((x * sv) >> 16, 15));
        ASSERT_EQ(rw.pixel(x, y), expected & 0xFF) << "row " << y << " column " << x;
      }
    }
  }
}

TEST_F(textest, OneRowPolygonsSpanTheirLeftmostToRightmostVertex) {
  rasterwindow rw(16, 16, 8, 0xEE);
  rastertexture t = numbered(16, 1, 8);
  const screenpointint p[3] = {{6, 5}, {10, 5}, {2, 5}};
  const texcoord uv[3] = {{0x50000, 0}, {0x80000, 0}, {0, 0}};
  EXPECT_EQ(texpoly(t.shape(), 3, uv, p, 0, 0), 1);
  // Columns 2 .. 9, u from 0 to 8 over 8 pixels.
  EXPECT_EQ(rw.grid()[5], "..01234567......");
}

TEST_F(textest, WholeShapeQuadsAndModesWithoutTables) {
  for (int32_t bpp : {8, 16}) {
    rasterwindow rw(16, 16, bpp, 0xEE);
    rastertexture t = numbered(4, 4, bpp);
    t.set(1, 0, bpp == 8 ? 255 : 0);  // transparent in the keyed modes
    const screenpointint quad[4] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    EXPECT_EQ(texpolyquad(t.shape(), quad, 0, 0), 1);
    // u steps by (W = 0x3FFFF) / 4 rounded: 0x10000; v by H / 4 truncated: 0xFFFF.
    uint32_t base = bpp == 8 ? 0 : 0x100;
    EXPECT_EQ(rw.pixel(2, 2), base + 0);
    EXPECT_EQ(rw.pixel(5, 2), base + 3);
    EXPECT_EQ(rw.pixel(2, 3), base + 0);   // v = 0xFFFF is still row 0
    EXPECT_EQ(rw.pixel(2, 4), base + 16);  // 0x1FFFE
    EXPECT_EQ(rw.pixel(3, 2), bpp == 8 ? 255u : 0u);  // mode 0 copies the key
    rw.fill(0xEE);
    texpolyquad(t.shape(), quad, 0, 1);
    EXPECT_EQ(rw.pixel(3, 2), 0xEEu);  // mode 1 leaves it
    EXPECT_EQ(rw.pixel(4, 2), base + 2);
  }
}

TEST_F(textest, ResultsAndClipping) {
  rasterwindow rw(16, 16, 8, 0xEE);
  rastertexture t = numbered(16, 16, 8);
  setclip(4, 4, 12, 12);
  const screenpointint big[4] = {{-4, -4}, {20, -4}, {20, 20}, {-4, 20}};
  const texcoord uv[4] = {{0, 0}, {0x100000 - 1, 0}, {0x100000 - 1, 0x100000 - 1}, {0, 0x100000 - 1}};
  EXPECT_EQ(texpoly(t.shape(), 4, uv, big, 0, 0), 1);
  for (int32_t y = 0; y < 16; y++)
    for (int32_t x = 0; x < 16; x++) {
      bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
      EXPECT_EQ(rw.pixel(x, y) != 0xEE, inside) << x << "," << y;
    }
  // The clipped corner samples the texel where the clip line crosses: 24 / 24 of 16 texels.
  EXPECT_EQ(rw.pixel(4, 4), uint32_t(5 + 16 * 5));
  const screenpointint off[3] = {{20, 0}, {30, 0}, {30, 9}};
  EXPECT_EQ(texpoly(t.shape(), 3, uv, off, 0, 0), 0);
  EXPECT_EQ(texpoly(t.shape(), 2, uv, big, 0, 0), 0);
  EXPECT_EQ(texpoly(t.shape(), 4, uv, big, 0, 8), 0);  // no mode 8
  rasterwindow deep(4, 4, 32, 0);
  EXPECT_EQ(texpoly(t.shape(), 4, uv, big, 0, 0), 0);  // no spans for 32 bits
}

TEST_F(textest, AWholeShapeThroughTheFilteredQuadMapper) {
  rastertexture t = numbered(8, 8, 16);
  const screenpointint corners[4] = {{1, 1}, {14, 2}, {13, 13}, {2, 12}};
  rasterwindow a(16, 16, 16, 0xEEEE);
  mapshapeonquad(t.shape(), corners);
  uint64_t mapped = a.hash();
  EXPECT_NE(a.pixel(7, 7), 0xEEEEu);
  rasterwindow b(16, 16, 16, 0xEEEE);
  const int32_t source[8] = {0, 0, 7 << 16, 0, 7 << 16, 7 << 16, 0, 7 << 16};
  const int32_t screen[8] = {1, 1, 14, 2, 13, 13, 2, 12};
  mapshapequad(t.shape(), source, screen);
  EXPECT_EQ(b.hash(), mapped);
}

TEST(PointInPoly, EveryEdgeTest) {
  const screenpointint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct cas {
    int32_t x, y, inside;
  };
  const cas table[] = {{5, 5, 1}, {0, 0, 1}, {10, 5, 1}, {11, 5, 0}, {5, -1, 0}, {-1, -1, 0}};
  for (const cas &c : table) EXPECT_EQ(pointinpoly(c.x, c.y, 4, square), c.inside) << c.x << "," << c.y;
  // The other winding counts every point as outside but those on all edges.
  const screenpointint reversed[4] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
  EXPECT_EQ(pointinpoly(5, 5, 4, reversed), 0);
}

// The rows' two steps are rounded side by side; each must come out as the
// nearest integer, ties to even, and INT32_MIN where that lies outside the
// 32-bit integers (or for NaN): ties on both signs, the ends of the range and
// past them, infinities, and many products of the kind the rows make (a
// difference of two 16.16 values times a reciprocal).
TEST(NearestTwo, EachIsTheNearestTiesToEven) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  auto nearestlong = [](double v) {
    if (!(v > -2147483648.5 && v < 2147483647.5)) return INT32_MIN;
    return int32_t(std::nearbyint(v));
  };
  const double table[] = {
      0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994, 0.5000000000000001,
      -0.5000000000000001, 1e-300, -1e-300, 3.4999999999999996, 7.5, -7.5, 65535.5, 65536.5, -65535.5,
      2147483646.5, 2147483647.0, 2147483647.4999998, 2147483647.5, 2147483648.0, -2147483647.5,
      -2147483648.0, -2147483648.4999998, -2147483648.5, -2147483649.0, 4.6e18, -4.6e18, 1e300, -1e300,
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()};
  auto check = [&](double a, double b) -> testing::AssertionResult {
    int32_t ra = 0, rb = 0;
    nearesttwo(a, b, ra, rb);
    if (ra == nearestlong(a) && rb == nearestlong(b)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hexfloat << a << " gave " << ra << ", " << b << " gave " << rb;
  };
  for (double a : table)
    for (double b : table) ASSERT_TRUE(check(a, b));
  std::mt19937_64 random(77);
  for (int32_t i = 0; i < 200000; i++) {
    const int64_t da = int64_t(random() % (uint64_t(1) << 34)) - (int64_t(1) << 33);
    const int64_t db = int64_t(random() % (uint64_t(1) << 34)) - (int64_t(1) << 33);
    const double r = double(1.0f / float(1 + random() % 2048));
    ASSERT_TRUE(check(double(da) * r, double(db) * r));
    // Halves exactly, and their neighbours.
    const double h = double(int32_t(random())) + 0.5;
    ASSERT_TRUE(check(h, std::nextafter(h, 0.0)));
    ASSERT_TRUE(check(std::nextafter(h, 1e10), -h));
  }
}

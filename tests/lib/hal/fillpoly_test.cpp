// The flat fill: goldens in a 16 x 16 8-bit window, clipping, results, the
// span kinds by depth, and the face drawers.
#include "fillpoly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rasterfixture.h"

namespace {

using grid = std::vector<std::string>;

// A grid of the background with a rectangle of value c (columns x0..x1-1, rows y0..y1-1).
grid rectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, char c) {
  // The grid starts as background and the bounds are half open, so rectangle(0, 0, 0, 0, '.')
  // changes no cell and stands for a blank window below.
  grid g(16, std::string(16, '.'));
  for (int32_t y = y0; y < y1; y++)
    for (int32_t x = x0; x < x1; x++) g[size_t(y)][size_t(x)] = c;
  return g;
}

}  // namespace

TEST(FillPoly, AxisQuadFillsItsColumnsAndRowsInEitherWinding) {
  const std::vector<std::vector<screenpointint>> quads = {
      {{2, 2}, {10, 2}, {10, 6}, {2, 6}},
      {{2, 6}, {10, 6}, {10, 2}, {2, 2}},  // corners reversed
      {{10, 6}, {2, 6}, {2, 2}, {10, 2}},
  };
  for (const auto &q : quads) {
    rasterwindow rw(16, 16, 8, 0xEE);
    // Orientation 0 has to work for both windings and for any starting corner. The right and
    // bottom edges are exclusive: corners at x 10 and y 6 fill columns 2 to 9 and rows 2 to 5.
    EXPECT_EQ(fillpoly(5, 4, q.data(), 0, fillsolid), 1);
    EXPECT_EQ(rw.grid(), rectangle(2, 2, 10, 6, '5')) << gridtext(rw.grid());
  }
  // A wrong orientation still fills every row (spans drawn from their other end).
  for (int32_t orientation : {1, -1}) {
    rasterwindow rw(16, 16, 8, 0xEE);
    fillpoly(5, 4, quads[0].data(), orientation, fillsolid);
    EXPECT_EQ(rw.grid(), rectangle(2, 2, 10, 6, '5'));
  }
}

TEST(FillPoly, TrianglesAndThinRows) {
  rasterwindow rw(16, 16, 8, 0xEE);
  // A right triangle with a horizontal top edge from its top row.
  const screenpointint tri[3] = {{2, 2}, {10, 2}, {2, 10}};
  // The slanted edge from (10, 2) to (2, 10) moves one column left per row. Row 2 fills columns 2
  // to 9, eight pixels, row 9 fills column 2 alone, and row 10 is empty.
  EXPECT_EQ(fillpoly(3, 3, tri, 0, fillsolid), 1);
  const grid expected = {
      "................", "................", "..33333333......", "..3333333.......",
      "..333333........", "..33333.........", "..3333..........", "..333...........",
      "..33............", "..3.............", "................", "................",
      "................", "................", "................", "................",
  };
  EXPECT_EQ(rw.grid(), expected) << gridtext(rw.grid());
  // Rows whose two ends fall in one column draw nothing.
  rw.fill(0xEE);
  // All three points have x 5, so every span would start and end at column 5, which is zero pixels
  // with an exclusive right end.
  const screenpointint sliver[3] = {{5, 1}, {5, 9}, {5, 5}};
  fillpoly(3, 3, sliver, 0, fillsolid);
  EXPECT_EQ(rw.grid(), rectangle(0, 0, 0, 0, '.'));
}

TEST(FillPoly, ClipsAtEveryEdgeOfTheBox) {
  struct cas {
    const char *name;
    std::vector<screenpointint> poly;
    int32_t x0, y0, x1, y1;  // the filled part
  };
  // The clip box set below holds columns 4 to 11 and rows 4 to 12. In the first case columns -5 to
  // 5 and rows 3 to 7 are cut to columns 4 and 5 and rows 4 to 7.
  const cas table[] = {
      {"left", {{-5, 3}, {6, 3}, {6, 8}, {-5, 8}}, 4, 4, 6, 8},
      {"right", {{9, 3}, {30, 3}, {30, 8}, {9, 8}}, 9, 4, 12, 8},
      {"top", {{5, -8}, {9, -8}, {9, 7}, {5, 7}}, 5, 4, 9, 7},
      {"bottom", {{5, 6}, {9, 6}, {9, 40}, {5, 40}}, 5, 6, 9, 13},
      {"all four", {{-20, -20}, {40, -20}, {40, 40}, {-20, 40}}, 4, 4, 12, 13},
  };
  for (const cas &c : table) {
    rasterwindow rw(16, 16, 8, 0xEE);
    setclip(4, 4, 12, 13);
    EXPECT_EQ(fillpoly(7, int32_t(c.poly.size()), c.poly.data(), 0, fillsolid), 1) << c.name;
    EXPECT_EQ(rw.grid(), rectangle(c.x0, c.y0, c.x1, c.y1, '7')) << c.name << "\n" << gridtext(rw.grid());
  }
}

TEST(FillPoly, Results) {
  rasterwindow rw(16, 16, 8, 0xEE);
  setclip(2, 2, 12, 12);
  struct cas {
    const char *name;
    std::vector<screenpointint> poly;
    int32_t result;
  };
  // The box holds 2 to 11 both ways, so a polygon whose least x or y is 12 already misses it.
  // Result 0 means nothing to draw and 1 a finished fill. In the last case (7, 7) lies above both
  // its neighbours, (3, 11) and (11, 11), and that notch gives -1.
  const cas table[] = {
      {"above", {{3, -5}, {8, -5}, {8, 1}}, 0},
      {"below (the bottom line is outside)", {{3, 12}, {8, 12}, {8, 20}}, 0},
      {"left", {{-3, 4}, {1, 4}, {1, 8}}, 0},
      {"right", {{12, 4}, {14, 4}, {14, 8}}, 0},
      {"two points", {{3, 3}, {8, 8}}, 0},
      {"clipped away", {{-10, 0}, {0, 14}, {-10, 14}}, 0},
      {"inside", {{3, 3}, {8, 3}, {8, 8}}, 1},
      {"concave: an edge starts above the row", {{7, 3}, {11, 11}, {7, 7}, {3, 11}}, -1},
  };
  // All cases share one window, so a stray write by any of them is still there when the border is
  // checked afterwards.
  for (const cas &c : table)
    EXPECT_EQ(fillpoly(1, int32_t(c.poly.size()), c.poly.data(), 0, fillsolid), c.result) << c.name;
  // Outside the clip box nothing was written.
  for (int32_t y = 0; y < 16; y++)
    for (int32_t x = 0; x < 16; x++)
      if (x < 2 || x >= 12 || y < 2 || y >= 12) {
        EXPECT_EQ(rw.pixel(x, y), 0xEEu) << x << "," << y;
      }
}

TEST(FillPoly, TooManyVerticesDrawNothing) {
  rasterwindow rw(64, 64, 8, 0xEE);
  const grid blank = rw.grid();
  // A convex 61-gon and a 60-gon around the centre.
  for (int32_t n : {61, 60}) {
    std::vector<screenpointint> poly;
    for (int32_t i = 0; i < n; i++) {
      double a = 6.283185307179586 * i / n;
      // A radius of 40 about (32, 32) reaches past the 64 x 64 window on all sides, so the centre
      // pixel lies well inside the polygon. The conversion to whole coordinates truncates and can
      // dent the outline slightly.
      poly.push_back({int32_t(32 + 40 * std::cos(a)), int32_t(32 + 40 * std::sin(a))});
    }
    rw.fill(0xEE);
    int32_t r = fillpoly(1, n, poly.data(), 0, fillsolid);
    if (n == 61) {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(rw.grid(), blank);
    } else {
      // The test asks for a nonzero result, which lets -1 pass as well as 1.
      EXPECT_NE(r, 0);
      EXPECT_EQ(rw.pixel(32, 32), 1u);
    }
  }
}

TEST(FillPoly, SolidSpansByDepth) {
  const screenpointint quad[4] = {{1, 1}, {3, 1}, {3, 2}, {1, 2}};
  struct cas {
    int32_t bpp;
    uint32_t colour, written;
  };
  // The low bits of the colour are what reaches the pixel: 0x12345678 leaves 0x78 at 8 bits and
  // 0x5678 at 15.
  const cas table[] = {
      {8, 0x12345678, 0x78}, {15, 0x12345678, 0x5678}, {16, 0xABCD, 0xABCD}, {32, 0x12345678, 0x12345678},
      {24, 0x123456, 0xEEEEEE},  // no span for 24 bits
  };
  for (const cas &c : table) {
    // At 24 bits the background fills the whole pixel, so untouched pixels read back as the
    // 0xEEEEEE in the table.
    rasterwindow rw(4, 4, c.bpp, c.bpp == 24 ? 0xEEEEEE : 0xEE);
    fillpoly(c.colour, 4, quad, 0, fillsolid);
    EXPECT_EQ(rw.pixel(1, 1), c.written) << c.bpp;
    EXPECT_EQ(rw.pixel(2, 1), c.written) << c.bpp;
    EXPECT_EQ(rw.pixel(3, 1), rw.background) << c.bpp;
  }
}

TEST(FaceDrawers, TexturedTrianglesOfTheFaceTableDrawNothing) {
  rasterwindow rw(16, 16, 8, 0xEE);
  screenpointint scr[4] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}};
  texcoord uv[4] = {};
  setfacetables(nullptr, scr, uv);
  const int32_t idx[4] = {0, 1, 2, 3};
  // One index list serves as both point and texture indices. The first argument is null, so a
  // drawer that read through it would crash here.
  for (size_t e : {0u, 1u, 2u, 6u, 7u, 8u, 12u, 13u, 14u}) facetextable[e](nullptr, idx, idx);
  EXPECT_EQ(rw.grid(), rectangle(0, 0, 0, 0, '.'));
}

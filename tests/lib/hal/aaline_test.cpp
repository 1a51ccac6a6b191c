// Anti-aliased wide lines: the coverage table, short lines, the edge pixels'
// coverage, the entry into the fixed clip box, one-sided bands, and no writes
// outside the window's clip box.
#include "aaline.h"
#include "createw.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixmath.h"
#include "golden.h"
#include "mem.h"
#include "palette.h"
#include "pixel.h"
#include "rasterfixture.h"

namespace {

constexpr int32_t one = 0x10000;

// A table whose level k turns any pixel into 0x20 + k; the colour is 0x50.
std::vector<uint8_t> leveltable() {
  std::vector<uint8_t> t(aaliassize);
  t[0] = 0x50;
  for (int32_t k = 0; k < 16; k++)
    for (int32_t i = 0; i < 256; i++) t[size_t(aaliaslevels + k * 256 + i)] = uint8_t(0x20 + k);
  return t;
}

struct linetest : testing::Test {
  drawingstate state;
  rasterwindow rw{16, 16, 8, 0xEE};
  fixedbox saved = fixedclipbox;
  std::vector<uint8_t> t = leveltable();
  void SetUp() override { fixedclipbox = {0, 0, 16 * one, 16 * one}; }
  void TearDown() override { fixedclipbox = saved; }
  int32_t changed() const {
    int32_t n = 0;
    for (int32_t y = 0; y < 16; y++)
      for (int32_t x = 0; x < 16; x++) n += rw.pixel(x, y) != 0xEE ? 1 : 0;
    return n;
  }
};

}  // namespace

TEST_F(linetest, TheCoverageTableHoldsTheNearestIndices) {
  std::vector<uint8_t> rgb(768);
  for (int32_t i = 0; i < 256; i++) {
    rgb[size_t(3 * i)] = rgb[size_t(3 * i + 1)] = rgb[size_t(3 * i + 2)] = uint8_t(i);
    palette[size_t(i)] = 0xFF000000u | uint32_t(i) * 0x010101u;
  }
  uint8_t *table = makeaalias(200, 40, 40, rgb.data(), defaultmemtype);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(getmemsize(table), aaliassize);
  EXPECT_STREQ(getmemname(table), "AALIAS");
  EXPECT_EQ(table[0], uint8_t(nearestcolour(nullptr, 0xFFC82828u)));
  EXPECT_EQ(table[1], 200);
  EXPECT_EQ(table[2], 40);
  EXPECT_EQ(table[3], 40);
  for (int32_t k : {1, 8, 16})
    for (int32_t i : {0, 100, 253}) {
      uint32_t r = uint32_t(fixlerp(i, 200, k * 0x1000)), g = uint32_t(fixlerp(i, 40, k * 0x1000));
      EXPECT_EQ(table[aaliaslevels + (k - 1) * 256 + i], uint8_t(nearestcolour(nullptr, 0xFF000000u | r << 16 | g << 8 | g)))
          << k << " " << i;
    }
  EXPECT_EQ(table[aaliaslevels + 15 * 256 + 7], table[0]);  // the whole way: the line colour
  purgememadr(table);
}

TEST_F(linetest, LinesShorterThanAPixelBothWaysDrawNothing) {
  aaline(0, 0, one / 2, one / 2, t.data(), 4 * one, 4 * one);
  aaline(3 * one, 3 * one, 3 * one + one - 1, 3 * one - one + 1, t.data(), 4 * one, 4 * one);
  EXPECT_EQ(changed(), 0);
}

// An end of a point that did not project (a saturated conversion) draws
// nothing and steps no edge out of range, on either side of the band.
TEST_F(linetest, EndsFromPointsThatDidNotProjectDrawNothing) {
  for (int32_t side : {0, 1}) {
    aalineclip(INT32_MIN, 5 * one, 20 * one, 9 * one, t.data(), 4 * one, 4 * one, side);
    aalineclip(3 * one, 3 * one, 12 * one, INT32_MAX, t.data(), one, one, side);
  }
  aaline(INT32_MIN, INT32_MIN, 10 * one, 10 * one, t.data(), 2 * one, 2 * one);
  aaline(2 * one, 2 * one, 12 * one, 12 * one, t.data(), INT32_MAX, one);
  EXPECT_EQ(changed(), 0);
}

TEST_F(linetest, EdgePixelsTakeTheirCoverage) {
  // A vertical band 1.0 wide centred on x = 10.5: pixel 10 wholly covered, 11 not.
  aaline(10 * one + one / 2, 0, 10 * one + one / 2, 16 * one, t.data(), one, one);
  for (int32_t y = 0; y < 16; y++) {
    EXPECT_EQ(rw.pixel(10, y), 0x20u + 15) << y;
    EXPECT_EQ(rw.pixel(11, y), 0xEEu) << y;
    EXPECT_EQ(rw.pixel(9, y), 0xEEu) << y;
  }
  // A horizontal band 2.5 wide centred on y = 5.0: rows 3 (a quarter), 4, 5 inside, 6 (a quarter).
  rw.fill(0xEE);
  aaline(0, 5 * one, 16 * one, 5 * one, t.data(), 5 * one / 2, 5 * one / 2);
  EXPECT_EQ(rw.pixel(7, 3), 0x20u + 3);  // c1 = (1 - 0.75) x 16 = 4
  EXPECT_EQ(rw.pixel(7, 4), 0x50u);
  EXPECT_EQ(rw.pixel(7, 5), 0x50u);
  EXPECT_EQ(rw.pixel(7, 6), 0x20u + 3);  // c2 = 0.25 x 16 = 4
  EXPECT_EQ(rw.pixel(7, 7), 0xEEu);
  // Both edges in one pixel: covered by c1 + c2 - 16 sixteenths.
  rw.fill(0xEE);
  aaline(4 * one + one / 2, 0, 4 * one + one / 2, 8 * one, t.data(), one / 2, one / 2);
  EXPECT_EQ(rw.pixel(4, 2), 0x20u + 7);  // c1 = 12, c2 = 12: level 8
}

TEST_F(linetest, OneSidedBands) {
  // Travelling down the screen, side 1 is +x and side 0 is -x.
  aalineclip(10 * one, 0, 10 * one, 16 * one, t.data(), 2 * one, 2 * one, 1);
  EXPECT_EQ(rw.pixel(10, 4), 0x20u + 15);
  EXPECT_EQ(rw.pixel(11, 4), 0x50u);
  EXPECT_EQ(rw.pixel(12, 4), 0xEEu);
  EXPECT_EQ(rw.pixel(9, 4), 0xEEu);
  rw.fill(0xEE);
  aalineclip(10 * one, 0, 10 * one, 16 * one, t.data(), 2 * one, 2 * one, 0);
  EXPECT_EQ(rw.pixel(8, 4), 0x20u + 15);
  EXPECT_EQ(rw.pixel(9, 4), 0x50u);
  EXPECT_EQ(rw.pixel(10, 4), 0xEEu);
  // Travelling up, the sides swap.
  rw.fill(0xEE);
  aalineclip(10 * one, 16 * one, 10 * one, 0, t.data(), 2 * one, 2 * one, 1);
  EXPECT_EQ(rw.pixel(9, 4), 0x50u);
  EXPECT_EQ(rw.pixel(11, 4), 0xEEu);
}

TEST_F(linetest, ABandEnteringTheBoxFromTheLeftStartsWhereItsRightEdgeCrosses) {
  setclip(4, 0, 16, 16);
  fixedclipbox = {4 * one, 0, 16 * one, 16 * one};
  // Right edge from 1.0, half a pixel a row: at 4.0 on row 6.
  aaline(one / 2, 0, 8 * one + one / 2, 16 * one, t.data(), one, one);
  for (int32_t y = 0; y < 6; y++)
    for (int32_t x = 0; x < 16; x++) EXPECT_EQ(rw.pixel(x, y), 0xEEu) << x << "," << y;
  EXPECT_EQ(rw.pixel(4, 7), 0x20u + 7);  // right edge 4.5 on row 7
  EXPECT_GT(changed(), 8);
  // A band that moves away from the box draws nothing.
  rw.fill(0xEE);
  aaline(2 * one, 0, 0, 16 * one, t.data(), one, one);
  EXPECT_EQ(changed(), 0);
}

TEST_F(linetest, NothingIsWrittenOutsideTheWindowsClipBox) {
  setclip(4, 4, 12, 12);
  struct line {
    int32_t x0, y0, x1, y1, w0, w1;
  };
  const line lines[] = {
      {-4 * one, 2 * one, 20 * one, 14 * one, 3 * one, 5 * one}, {8 * one, -5 * one, 9 * one, 30 * one, 6 * one, one},
      {0, 0, 16 * one, 16 * one, 8 * one, 8 * one},              {15 * one, 1 * one, 1 * one, 9 * one, 2 * one, 2 * one},
  };
  for (const line &l : lines) aaline(l.x0, l.y0, l.x1, l.y1, t.data(), l.w0, l.w1);
  for (const line &l : lines) aalineclip(l.x0, l.y0, l.x1, l.y1, t.data(), l.w0, l.w1, 1);
  for (int32_t y = 0; y < 16; y++)
    for (int32_t x = 0; x < 16; x++) {
      if (x < 4 || x >= 12 || y < 4 || y >= 12) {
        EXPECT_EQ(rw.pixel(x, y), 0xEEu) << x << "," << y;
      }
    }
  EXPECT_GT(changed(), 20);
}

TEST_F(linetest, OnlyEightBitWindows) {
  rasterwindow deep(16, 16, 16, 0x1234);
  aaline(0, 5 * one, 16 * one, 5 * one, t.data(), 2 * one, 2 * one);
  for (int32_t x = 0; x < 16; x++) EXPECT_EQ(deep.pixel(x, 5), 0x1234u);
}

TEST_F(linetest, TheCarefulWalkFillsItsInsideRun) {
  // A band poking out of the clip box across its axis is drawn pixel by pixel
  // at its edges and with fillrect inside.
  setclip(4, 4, 12, 12);
  aaline(0, 4 * one + one / 2, 16 * one, 4 * one + one / 2, t.data(), 5 * one, 5 * one);  // y from 2.0 to 7.0
  EXPECT_EQ(rw.pixel(6, 4), 0x50u);
  EXPECT_EQ(rw.pixel(6, 6), 0x50u);
  EXPECT_EQ(rw.pixel(6, 7), 0xEEu);
  EXPECT_EQ(rw.pixel(6, 3), 0xEEu);  // outside the clip box
  EXPECT_EQ(rw.pixel(2, 5), 0xEEu);
}

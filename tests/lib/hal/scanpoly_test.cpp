// The anti-aliased fill: coverage of each pixel through a table whose row k
// maps every pixel to k + 1.
#include <gtest/gtest.h>

#include <vector>

#include "aaline.h"
#include "fillpoly.h"
#include "rasterfixture.h"

namespace {

std::vector<uint8_t> coveragetable() {
  std::vector<uint8_t> t(4 + 16 * 256);
  t[0] = 0x10;  // solid
  for (int32_t k = 0; k < 16; k++)
    for (int32_t i = 0; i < 256; i++) t[size_t(4 + k * 256 + i)] = uint8_t(k + 1);
  return t;
}

struct scantest : testing::Test {
  rasterwindow rw{16, 16, 8, 0xEE};
  fixedbox saved = fixedclipbox;
  void SetUp() override { fixedclipbox = {0, 0, 16 << 16, 16 << 16}; }
  void TearDown() override { fixedclipbox = saved; }
};

}  // namespace

TEST_F(scantest, ATriangleShowsEachPixelsCoverage) {
  const std::vector<uint8_t> t = coveragetable();
  const screenpointint p[3] = {{2 << 16, 2 << 16}, {12 << 16, 2 << 16}, {2 << 16, 12 << 16}};
  const int32_t idx[3] = {0, 1, 2};
  scanpoly(p, 3, idx, t.data());
  const std::vector<std::string> expected = {
      "................", "................", "..#########A....", "..########A.....",
      "..#######A......", "..######A.......", "..#####A........", "..####A.........",
      "..###A..........", "..##A...........", "..#A............", "..#.............",
      "................", "................", "................", "................",
  };
  EXPECT_EQ(rw.grid(), expected) << gridtext(rw.grid());
  // The diagonal's pixels are half covered: 10 of 16, the table row 9.
  EXPECT_EQ(rw.pixel(11, 2), 10u);
  EXPECT_EQ(rw.pixel(2, 2), 16u);  // a full left fringe pixel: row 15
  EXPECT_EQ(rw.pixel(5, 5), 0x10u);
  // A row of 1 to 3 sub-rows fills its inside with table row 4n.
  rw.fill(0xEE);
  const screenpointint band[4] = {{2 << 16, 0x24000}, {12 << 16, 0x24000}, {12 << 16, 0x30000}, {2 << 16, 0x30000}};
  const int32_t four[4] = {0, 1, 2, 3};
  scanpoly(band, 4, four, t.data());
  EXPECT_EQ(rw.pixel(6, 2), uint32_t(4 * 3 + 1));
  EXPECT_EQ(rw.pixel(6, 3), 0xEEu);
}

TEST_F(scantest, ClippedToTheBoxesAndDegenerateInput) {
  const std::vector<uint8_t> t = coveragetable();
  const screenpointint p[3] = {{-8 << 16, -8 << 16}, {30 << 16, 4 << 16}, {4 << 16, 30 << 16}};
  const int32_t idx[3] = {0, 1, 2};
  setclip(2, 3, 10, 9);
  scanpoly(p, 3, idx, t.data());
  for (int32_t y = 0; y < 16; y++)
    for (int32_t x = 0; x < 16; x++) {
      bool inside = x >= 2 && x < 10 && y >= 3 && y < 9;
      if (!inside) {
        EXPECT_EQ(rw.pixel(x, y), 0xEEu) << x << "," << y;
      }
    }
  EXPECT_EQ(rw.pixel(5, 5), 0x10u);
  rw.fill(0xEE);
  fullclip();
  scanpoly(p, 2, idx, t.data());  // two points
  fixedclipbox = {20 << 16, 0, 30 << 16, 16 << 16};
  scanpoly(p, 3, idx, t.data());  // misses the box
  EXPECT_EQ(rw.grid(), std::vector<std::string>(16, std::string(16, '.')));
}

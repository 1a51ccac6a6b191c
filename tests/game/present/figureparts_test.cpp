// The body-part order by quadrant and the turn count of shadow polygons.
#include "present/figureparts.h"

#include <gtest/gtest.h>

#include "present/figure.h"

namespace {

TEST(figureparts_test, QuadrantIsTheBearingAgainstTheFacingToTheNearestQuarter) {
  struct quadcase {
    int32_t bearing, facing, quadrant;
  };
  const quadcase cases[] = {
      {0, 0, 0},           {0x1FFF, 0, 0},      {0x2000, 0, 1},      {0x4000, 0, 1},
      {0x8000, 0, 2},      {0xC000, 0, 3},      {0xE000, 0, 0},      {0, 0x4000, 3},
      {0x10000, 0x8000, 2}, {-0x4000, 0x4000, 2}, {0x3000, 0x1000, 1}, {0x5FFF, 0x0000, 1},
  };
  for (const quadcase &c : cases) {
    figure f{};
    f.viewbearing = c.bearing;
    f.facing = c.facing;
    EXPECT_EQ(figurequadrant(f), c.quadrant) << std::hex << c.bearing << " " << c.facing;
  }
}

TEST(figureparts_test, OrderRowsKeepTheirOffsets) {
  // Spot checks across rows: the first and last columns of each quadrant.
  EXPECT_EQ(figurepartorder[0][1][0], -30);
  EXPECT_EQ(figurepartorder[0][1][13], 70);
  EXPECT_EQ(figurepartorder[0][3][9], -30);
  EXPECT_EQ(figurepartorder[1][0][11], 50);
  EXPECT_EQ(figurepartorder[1][3][4], 80);
  EXPECT_EQ(figurepartorder[1][1][9], 0);
}

TEST(figureparts_test, ConvexPolygonsTurnTwiceABowTieMore) {
  const float square[] = {0, 0, 10, 0, 10, 10, 0, 10};
  const float diamond[] = {5, 0, 10, 5, 5, 10, 0, 5};
  const float bowtie[] = {0, 0, 10, 10, 10, 0, 0, 10};
  const float zigzag[] = {0, 0, 5, 10, 10, 0, 15, 10, 20, 0, 10, 20};
  EXPECT_EQ(polyturns(4, square), 2);
  EXPECT_EQ(polyturns(4, diamond), 2);
  EXPECT_EQ(polyturns(4, bowtie), 4);
  EXPECT_GT(polyturns(6, zigzag), 2);
  const float flat[] = {0, 5, 10, 5, 20, 5};
  EXPECT_EQ(polyturns(3, flat), 0);
  EXPECT_EQ(polyturns(1, square), 0);
}

}  // namespace

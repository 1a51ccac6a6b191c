// The floor mapper: row depths by hand for a fixed camera, the near point, the
// no-rows flag, rows below the clip box, and quads mapped with them.
#include "shape3d.h"

#include <gtest/gtest.h>

#include "golden.h"
#include "pixtab.h"
#include "rasterfixture.h"
#include "texpoly.h"

namespace {

// Screen x = 8 + 20 x / z, y = 8 - 20 y / z (no rounding ties on the test points).
void floorview() {
  setaspect(1.0f);
  viewprojection.centrexf = viewprojection.centreyf = 8.0f;
  viewprojection.scale = viewprojection.scaley = 20.0f;
  setnearz(50.0f);
}

// A quad of the floor 20 below the eye, from depth 100 to 400.
struct floorquad {
  vector3 camera[4] = {{-50, -20, 100}, {50, -20, 100}, {50, -20, 400}, {-50, -20, 400}};
  screenpointint screen[4];
  floorquad() { projectpoints(4, camera, screen); }
};

struct floortest : testing::Test {
  rasterwindow rw{16, 16, 8, 0xEE};
  void SetUp() override {
    floorview();
    floortablesmade = 0;
    floornorows = 0;
  }
  void TearDown() override {
    floortablesmade = 0;
    floornorows = 0;
    rowdepth.fill(1000.0f);
  }
};

}  // namespace

TEST_F(floortest, RowDepthsOfAFixedCamera) {
  floorquad q;
  ASSERT_EQ(q.screen[0].y, 12);
  ASSERT_EQ(q.screen[2].y, 9);
  rowdepth.fill(0.0f);  // the first call fills the table with 1000.0
  setrowdepths(4, q.camera, q.screen);
  EXPECT_EQ(floornorows, 0);
  // w runs from 1/100 in (1/400 - 1/100) / 4 steps, from row 12 up to row 9.
  EXPECT_FLOAT_EQ(rowdepth[12], 100.0f);
  EXPECT_FLOAT_EQ(rowdepth[11], 1.0f / 0.008125f);
  EXPECT_FLOAT_EQ(rowdepth[10], 160.0f);
  EXPECT_FLOAT_EQ(rowdepth[9], 1.0f / 0.004375f);
  EXPECT_EQ(rowdepth[8], 1000.0f);
  EXPECT_EQ(rowdepth[13], 1000.0f);
}

TEST_F(floortest, RowsBelowTheClipBoxAreSkippedButTheStepsStartAtTheNearRow) {
  floorquad q;
  setclip(0, 10, 16, 11);
  setrowdepths(4, q.camera, q.screen);
  EXPECT_FLOAT_EQ(rowdepth[10], 160.0f);  // two steps on from row 12
  EXPECT_EQ(rowdepth[11], 1000.0f);
  EXPECT_EQ(rowdepth[12], 1000.0f);
  EXPECT_EQ(rowdepth[9], 1000.0f);  // above the box
}

TEST_F(floortest, ANearVertexCloserThanHalfTheNearDistanceIsReplaced) {
  vector3 camera[3] = {{0, -20, 20}, {0, -20, 400}, {10, -20, 400}};
  screenpointint screen[3];
  projectpoints(3, camera, screen);
  setrowdepths(3, camera, screen);
  // The near point is (0, -20, 25), on row 8 + 400 / 25 = 24, below the window:
  // row 15 gets 1 / (1/25 + 9 (1/400 - 1/25) / 16).
  EXPECT_FLOAT_EQ(rowdepth[15], float(1.0 / (0.04 + 9 * (0.0025 - 0.04) / 16)));
}

TEST_F(floortest, APlaneSeenFromBelowDrawsNoFloorUntilTheNextCall) {
  rastertexture tex(8, 8, 8);
  floorquad below;
  setrowdepths(4, below.camera, below.screen);
  vector3 ceiling[4];
  screenpointint screen[4];
  for (int32_t i = 0; i < 4; i++) ceiling[i] = {below.camera[i].x, 20, below.camera[i].z};
  projectpoints(4, ceiling, screen);
  setrowdepths(4, ceiling, screen);
  EXPECT_EQ(floornorows, 1);
  drawshape3d(tex.shape(), below.screen, below.camera, 0);
  EXPECT_EQ(rw.grid(), std::vector<std::string>(16, std::string(16, '.')));
  setrowdepths(4, below.camera, below.screen);
  EXPECT_EQ(floornorows, 0);
  drawshape3d(tex.shape(), below.screen, below.camera, 0);
  EXPECT_EQ(rw.pixel(8, 10), 0u);
}

TEST_F(floortest, QuadsMapWithTheRowDepths) {
  rastertexture tex(16, 16, 8);
  for (int32_t y = 0; y < 16; y++)
    for (int32_t x = 0; x < 16; x++) tex.set(x, y, uint32_t(x));
  floorquad q;
  setrowdepths(4, q.camera, q.screen);
  // u equal along the left edge keeps it: the left end of every row is column 2.
  const texcoord uv[4] = {{0x20000, 0}, {0xE0000, 0}, {0xE0000, 0xF0000}, {0x20000, 0xF0000}};
  drawshape3duv(tex.shape(), 4, uv, q.screen, q.camera, 0);
  for (int32_t y = 9; y < 12; y++) {
    int32_t x = 0;
    while (x < 16 && rw.pixel(x, y) == 0xEE) x++;
    ASSERT_LT(x, 16) << y;
    EXPECT_EQ(rw.pixel(x, y), 2u) << y;
  }
  EXPECT_EQ(rw.grid()[12], std::string(16, '.'));  // the bottom row is not drawn
  const std::vector<std::string> expected = {
      "................", "................", "................", "................",
      "................", "................", "................", "................",
      "................", "......258B......", "...2345679ABC...", "22345567889ABBCD",
      "................", "................", "................", "................",
  };
  EXPECT_EQ(rw.grid(), expected) << gridtext(rw.grid());
  uint64_t h = rw.hash();
  rw.fill(0xEE);
  drawshape3d(tex.shape(), q.screen, q.camera, 0);
  EXPECT_NE(rw.hash(), h);
}

TEST_F(floortest, SixteenBitWindowsTakeThePixelTable) {
  drawingstate state;
  for (int32_t i = 0; i < 256; i++) pixeltable[size_t(i)] = 0x2000u + uint32_t(i);
  rastertexture tex(16, 16, 8);
  for (int32_t y = 0; y < 16; y++)
    for (int32_t x = 0; x < 16; x++) tex.set(x, y, uint32_t(x));
  floorquad q;
  setrowdepths(4, q.camera, q.screen);
  rasterwindow deep(16, 16, 16, 0xEEEE);
  drawshape3d(tex.shape(), q.screen, q.camera, 0);
  EXPECT_EQ(deep.pixel(6, 9), 0x2000u);
  rasterwindow wide(16, 16, 32, 0xEEEEEEEE);  // no floor spans for 32 bits
  drawshape3d(tex.shape(), q.screen, q.camera, 0);
  EXPECT_EQ(wide.pixel(6, 9), 0xEEEEEEEEu);
}
